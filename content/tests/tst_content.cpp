// The bundled sample pages below content/: every page and anchor that a
// program's tree and index open exists, letter case included, every bundled
// page is opened by something, and every page is a small, self-contained,
// well-formed German page whose own links and pictures lead somewhere; every
// drawing is a stand-alone SVG file that a page shows.

#include "formoraprofile.h"
#include "ratgeboprofile.h"
#include "scenereader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// What the checks need to know of one page.
struct Page {
    bool read = false;
    QString error;
    QString lang;
    QString charset;
    QString title;
    QSet<QString> anchors; // every id, and every name of an <a>
    QStringList duplicateIds;
    QStringList links; // href and src values
    QStringList images; // src values of <img>
    QStringList imagesWithoutAlt;
    int inlineDrawings = 0; // <svg> elements in the page itself
    QStringList scripts;
};

Page readPage(const QDir &folder, const QString &fileName)
{
    Page page;
    QFile file(folder.filePath(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        page.error = file.errorString();
        return page;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        page.error = QStringLiteral("not UTF-8");
        return page;
    }

    QSet<QString> ids;
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView element = xml.name();
        if (element == u"html")
            page.lang = attributes.value(QLatin1StringView("lang")).toString();
        if (element == u"meta" && attributes.hasAttribute(QLatin1StringView("charset")))
            page.charset = attributes.value(QLatin1StringView("charset")).toString();
        if (element == u"script")
            page.scripts << QStringLiteral("<script>");
        if (element == u"svg")
            ++page.inlineDrawings;
        if (element == u"img") {
            const QString source = attributes.value(QLatin1StringView("src")).toString();
            page.images << source;
            if (attributes.value(QLatin1StringView("alt")).trimmed().isEmpty())
                page.imagesWithoutAlt << source;
        }
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.name().startsWith(u"on"))
                page.scripts << attribute.name().toString();
        }
        if (attributes.hasAttribute(QLatin1StringView("id"))) {
            const QString id = attributes.value(QLatin1StringView("id")).toString();
            if (ids.contains(id))
                page.duplicateIds << id;
            ids << id;
            page.anchors << id;
        }
        if (element == u"a" && attributes.hasAttribute(QLatin1StringView("name")))
            page.anchors << attributes.value(QLatin1StringView("name")).toString();
        for (const QLatin1StringView link : {QLatin1StringView("href"), QLatin1StringView("src")}) {
            if (attributes.hasAttribute(link))
                page.links << attributes.value(link).toString();
        }
        if (element == u"title")
            page.title = xml.readElementText();
    }
    if (xml.hasError())
        page.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    page.read = page.error.isEmpty();
    return page;
}

// Exact file name match, also where the file system ignores letter case.
bool fileExists(const QDir &folder, const QString &fileName)
{
    return folder.entryList(QDir::Files).contains(fileName);
}

// A program's pages: its content folder and the pages it opens besides
// those of its tables (start and manual page).
struct Program {
    const char *name;
    const viewer::ViewerProfile &profile;
    QString folder;
    QStringList fixedPages;
};

QList<Program> programs()
{
    return {
        {"formora", formoraProfile(), QStringLiteral("Formel"), {QStringLiteral("formora0.htm")}},
        {"ratgebo", ratgeboProfile(), QStringLiteral("HTML"), {QStringLiteral("hilfe0.htm"), QStringLiteral("buch.htm")}},
    };
}

QDir folderOf(const QString &name) { return QDir(QStringLiteral(KALKORA_CONTENT_DIR "/") + name); }

// The file a page reference names: without the anchor and without the
// separator that joins it to the page folder.
QString fileOf(QStringView reference)
{
    QString file = reference.toString().section(u'#', 0, 0);
    if (file.startsWith(u'\\'))
        file.remove(0, 1);
    return file;
}

QSet<QString> referencesOf(const viewer::ViewerProfile &profile)
{
    QSet<QString> references;
    for (const auto &table : {profile.treePageTable, profile.keywordPageTable}) {
        for (const viewer::PageLink &row : table)
            references << row.pageReference.toString();
    }
    return references;
}

} // namespace

class TestContent final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void referencedPagesAndAnchorsExist_data();
    void referencedPagesAndAnchorsExist();
    void everyPageIsUsed_data();
    void everyPageIsUsed();
    void pagesAreSmallValidGermanPages_data();
    void pagesAreSmallValidGermanPages();
    void drawingsAreStandAloneSvgFilesShownByAPage_data();
    void drawingsAreStandAloneSvgFilesShownByAPage();
    void formulaPagesLinkToAndFromTheStartPage();
    void primeTableHoldsExactlyThePrimesUpTo1000();
};

void TestContent::referencedPagesAndAnchorsExist_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reference");
    for (const Program &program : programs()) {
        QStringList references = referencesOf(program.profile).values();
        references.sort();
        references += program.fixedPages;
        for (const QString &reference : references)
            QTest::addRow("%s %s", program.name, qPrintable(reference)) << program.folder << reference;
    }
}

void TestContent::referencedPagesAndAnchorsExist()
{
    QFETCH(QString, folder);
    QFETCH(QString, reference);
    const QDir dir = folderOf(folder);
    const QString fileName = fileOf(reference);
    const QString anchor = reference.section(u'#', 1);
    QVERIFY2(fileExists(dir, fileName), qPrintable(fileName));
    if (anchor.isEmpty())
        return;
    const Page page = readPage(dir, fileName);
    QVERIFY2(page.read, qPrintable(page.error));
    QVERIFY2(page.anchors.contains(anchor), qPrintable(fileName + u'#' + anchor));
}

void TestContent::everyPageIsUsed_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("used");
    for (const Program &program : programs()) {
        QStringList used = program.fixedPages;
        for (const QString &reference : referencesOf(program.profile))
            used << fileOf(reference);
        QTest::addRow("%s", program.name) << program.folder << used;
    }
}

void TestContent::everyPageIsUsed()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, used);
    const QStringList pages = folderOf(folder).entryList({QStringLiteral("*.htm"), QStringLiteral("*.html")});
    QVERIFY(!pages.isEmpty());
    for (const QString &page : pages)
        QVERIFY2(used.contains(page), qPrintable(page));
}

void TestContent::pagesAreSmallValidGermanPages_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fileName");
    for (const Program &program : programs()) {
        for (const QString &fileName : folderOf(program.folder).entryList({QStringLiteral("*.htm")}))
            QTest::addRow("%s %s", qPrintable(program.folder), qPrintable(fileName)) << program.folder << fileName;
    }
}

void TestContent::pagesAreSmallValidGermanPages()
{
    QFETCH(QString, folder);
    QFETCH(QString, fileName);
    const QDir dir = folderOf(folder);
    const Page page = readPage(dir, fileName);
    QVERIFY2(page.read, qPrintable(page.error));
    QCOMPARE(page.lang, "de");
    QCOMPARE(page.charset.toLower(), "utf-8");
    QVERIFY(!page.title.isEmpty());
    QVERIFY2(QFileInfo(dir.filePath(fileName)).size() <= 80 * 1024, "larger than 80 KB");
    QCOMPARE(page.scripts, QStringList());
    QCOMPARE(page.duplicateIds, QStringList());
    // Drawings are pictures of their own, each with a text for those who
    // cannot see it (and for panes that cannot draw inline SVG).
    QCOMPARE(page.inlineDrawings, 0);
    QCOMPARE(page.imagesWithoutAlt, QStringList());

    // Links stay inside the folder and lead to existing files and anchors.
    for (const QString &link : page.links) {
        const QUrl url(link);
        QVERIFY2(url.isRelative() && url.host().isEmpty() && !link.startsWith(u"//"), qPrintable(link));
        const QString target = url.path().isEmpty() ? fileName : url.path();
        QVERIFY2(fileExists(dir, target), qPrintable(link));
        if (target.endsWith(u".wrl")) {
            // A scene: readable, and an anchor names one of its viewpoints.
            const scene::SceneReading reading = scene::readSceneFile(dir.filePath(target));
            QVERIFY2(reading.mesh, qPrintable(link + u' ' + reading.error));
            if (url.hasFragment()) {
                QStringList names;
                for (const scene::Viewpoint &viewpoint : reading.mesh->viewpoints)
                    names << viewpoint.name;
                QVERIFY2(names.contains(url.fragment()), qPrintable(link));
            }
        } else if (url.hasFragment() && !url.fragment().isEmpty()) {
            const Page linked = readPage(dir, target);
            QVERIFY2(linked.anchors.contains(url.fragment()), qPrintable(link));
        }
    }
}

void TestContent::drawingsAreStandAloneSvgFilesShownByAPage_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fileName");
    for (const Program &program : programs()) {
        const QStringList drawings = folderOf(program.folder).entryList({QStringLiteral("*.svg")});
        QVERIFY2(!drawings.isEmpty(), program.name);
        for (const QString &fileName : drawings)
            QTest::addRow("%s %s", qPrintable(program.folder), qPrintable(fileName)) << program.folder << fileName;
    }
}

// A drawing is well-formed SVG that needs nothing of the page that shows it
// (own namespace and size), its file name is plain lowercase ASCII, and some
// page of its folder shows it.
void TestContent::drawingsAreStandAloneSvgFilesShownByAPage()
{
    QFETCH(QString, folder);
    QFETCH(QString, fileName);
    const QDir dir = folderOf(folder);
    static const QRegularExpression plainName(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*\\.svg$"));
    QVERIFY2(plainName.match(fileName).hasMatch(), qPrintable(fileName));

    QFile file(dir.filePath(fileName));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    QXmlStreamReader xml(&file);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), u"svg");
    QCOMPARE(xml.namespaceUri(), u"http://www.w3.org/2000/svg");
    const QXmlStreamAttributes root = xml.attributes();
    for (const char *attribute : {"width", "height", "viewBox"})
        QVERIFY2(!root.value(QLatin1StringView(attribute)).isEmpty(), attribute);
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString())));

    bool shown = false;
    for (const QString &page : dir.entryList({QStringLiteral("*.htm")}))
        shown = shown || readPage(dir, page).images.contains(fileName);
    QVERIFY2(shown, "no page shows it");
}

// The start page leads to every page of the collection, and every page leads back.
void TestContent::formulaPagesLinkToAndFromTheStartPage()
{
    const QDir dir = folderOf(QStringLiteral("Formel"));
    const QString start = QStringLiteral("formora0.htm");
    const auto linkedFiles = [&dir](const QString &fileName) {
        QSet<QString> files;
        for (const QString &link : readPage(dir, fileName).links)
            files << QUrl(link).path();
        return files;
    };
    const QSet<QString> fromStart = linkedFiles(start);
    for (const QString &fileName : dir.entryList({QStringLiteral("*.htm")})) {
        if (fileName == start)
            continue;
        QVERIFY2(fromStart.contains(fileName), qPrintable(fileName));
        QVERIFY2(linkedFiles(fileName).contains(start), qPrintable(fileName));
    }
}

namespace {

// The numbers in the cells of the page's prime table (<table class="prim">).
QList<int> primeTableCells(const QDir &dir)
{
    QFile file(dir.filePath(QStringLiteral("primzahl.htm")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<int> numbers;
    int tableDepth = 0; // > 0 inside the prime table
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == u"table") {
            if (tableDepth > 0 || xml.attributes().value(QLatin1StringView("class")) == u"prim")
                ++tableDepth;
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"table" && tableDepth > 0) {
            --tableDepth;
        } else if (token == QXmlStreamReader::StartElement && xml.name() == u"td" && tableDepth > 0) {
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            if (!text.isEmpty())
                numbers << text.toInt();
        }
    }
    return numbers;
}

QList<int> primesUpTo(int limit)
{
    QList<bool> composite(limit + 1, false);
    QList<int> primes;
    for (int n = 2; n <= limit; ++n) {
        if (composite.at(n))
            continue;
        primes << n;
        for (int multiple = n * n; multiple <= limit; multiple += n)
            composite[multiple] = true;
    }
    return primes;
}

} // namespace

// The table of primes is generated, not typed; a cell lost or changed by an
// edit shows here.
void TestContent::primeTableHoldsExactlyThePrimesUpTo1000()
{
    QCOMPARE(primeTableCells(folderOf(QStringLiteral("Formel"))), primesUpTo(1000));
}

QTEST_GUILESS_MAIN(TestContent)
#include "tst_content.moc"
