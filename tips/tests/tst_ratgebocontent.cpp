// The bundled pages of the tips and hints, content/HTML: every page and
// anchor that the tree and the index open exists, letter case included, and
// every bundled page is a small, self-contained, well-formed German page.

#include "ratgebotables.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// The macro has to be a string literal, since the compiler joins it with "/HTML"; a variable would
// not build here.
QDir contentFolder() { return QDir(QStringLiteral(KALKORA_CONTENT_DIR "/HTML")); }

// What the checks need to know of one page.
struct Page {
    // Set only when the file was opened, decoded and parsed to its end without error. Check it
    // before the other fields, which may be half filled after a parse error.
    bool read = false;
    QString error;
    QString lang;
    QString charset;
    QString title;
    QSet<QString> anchors; // every id, and every name of an <a>
    QStringList duplicateIds;
    QStringList links; // href and src values
    QStringList scripts;
};

// Parses the page as XML, not as forgiving HTML, so an unclosed <br> already ends in an error.
// Failures are returned in the page's error text and leave read false.
Page readPage(const QString &fileName)
{
    Page page;
    QFile file(contentFolder().filePath(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        page.error = file.errorString();
        return page;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // Invalid bytes would otherwise turn into replacement characters and be parsed as ordinary
    // text.
    if (utf8.hasError()) {
        page.error = QStringLiteral("not UTF-8");
        return page;
    }

    // Kept apart from the anchors, which also hold the names of <a> elements: <a id="x" name="x">
    // is one anchor and no duplicate.
    QSet<QString> ids;
    QXmlStreamReader xml(text);
    // atEnd() also becomes true after a parse error, so a malformed page ends the loop.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView element = xml.name();
        // The comparison is exact: an <HTML> tag would not match, lang would stay empty and the
        // page would fail its test.
        if (element == u"html")
            page.lang = attributes.value(QLatin1StringView("lang")).toString();
        if (element == u"meta" && attributes.hasAttribute(QLatin1StringView("charset")))
            page.charset = attributes.value(QLatin1StringView("charset")).toString();
        if (element == u"script")
            page.scripts << QStringLiteral("<script>");
        // Event handlers such as onclick count as scripts on whatever element they stand.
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
        // Taken from every element, so stylesheets and images are checked like links in the text.
        for (const QLatin1StringView link : {QLatin1StringView("href"), QLatin1StringView("src")}) {
            if (attributes.hasAttribute(link))
                page.links << attributes.value(link).toString();
        }
        // This stays the last step for an element: readElementText() moves the reader on to the
        // end tag, and the view in element is only good until the reader moves. Markup inside the
        // title is a parse error.
        if (element == u"title")
            page.title = xml.readElementText();
    }
    if (xml.hasError())
        page.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    page.read = page.error.isEmpty();
    return page;
}

// Exact file name match, also where the file system ignores letter case.
bool fileExists(const QString &fileName)
{
    // entryList() gives bare names from this folder alone, so a reference into a subfolder never
    // matches.
    return contentFolder().entryList(QDir::Files).contains(fileName);
}

// A page opened from both tables appears once, but anchors are kept: hilfe34.htm and
// hilfe34.htm#potenz are two references.
QSet<QString> referencesOfBothTables()
{
    QSet<QString> references;
    for (const auto &table : {ratgebo::treePageTable(), ratgebo::keywordPageTable()}) {
        for (const viewer::PageLink &row : table)
            references << row.pageReference.toString();
    }
    return references;
}

} // namespace

class RatgeboContent : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest fills the rows of a test from the slot of the same name ending in _data, and runs the
    // test once for each row.
    void referencedPagesAndAnchorsExist_data();
    void referencedPagesAndAnchorsExist();
    void startAndManualPagesExist_data();
    void startAndManualPagesExist();
    void everyPageIsUsed();
    void pagesAreSmallValidGermanPages_data();
    void pagesAreSmallValidGermanPages();
};

void RatgeboContent::referencedPagesAndAnchorsExist_data()
{
    QTest::addColumn<QString>("reference");
    QStringList references = referencesOfBothTables().values();
    // The order of a QSet can differ between runs; sorting keeps the test rows in a stable order.
    references.sort();
    for (const QString &reference : references)
        QTest::newRow(qPrintable(reference)) << reference;
}

void RatgeboContent::referencedPagesAndAnchorsExist()
{
    QFETCH(QString, reference);
    QVERIFY(!reference.startsWith(u'\\'));
    // "hilfe34.htm#potenz" gives "hilfe34.htm" and "potenz". Without a "#" the anchor is empty,
    // and the file's existence is enough.
    const QString fileName = reference.section(u'#', 0, 0);
    const QString anchor = reference.section(u'#', 1);
    QVERIFY2(fileExists(fileName), qPrintable(fileName));
    if (anchor.isEmpty())
        return;
    const Page page = readPage(fileName);
    QVERIFY2(page.read, qPrintable(page.error));
    QVERIFY2(page.anchors.contains(anchor), qPrintable(fileName + u'#' + anchor));
}

void RatgeboContent::startAndManualPagesExist_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("start") << "hilfe0.htm";
    QTest::newRow("manual") << "buch.htm";
}

void RatgeboContent::startAndManualPagesExist()
{
    QFETCH(QString, fileName);
    QVERIFY(fileExists(fileName));
}

void RatgeboContent::everyPageIsUsed()
{
    // No table row leads to these two; the profile names them as start and manual page.
    QSet<QString> used{QStringLiteral("hilfe0.htm"), QStringLiteral("buch.htm")};
    for (const QString &reference : referencesOfBothTables())
        used << reference.section(u'#', 0, 0);
    const QStringList pages = contentFolder().entryList({QStringLiteral("*.htm"), QStringLiteral("*.html")});
    for (const QString &page : pages)
        QVERIFY2(used.contains(page), qPrintable(page));
    // The tables use 34 pages, and the start page and the manual make 36. Adding or removing a
    // page means changing this number.
    QCOMPARE(pages.size(), 36);
}

void RatgeboContent::pagesAreSmallValidGermanPages_data()
{
    QTest::addColumn<QString>("fileName");
    for (const QString &fileName : contentFolder().entryList({QStringLiteral("*.htm")}))
        QTest::newRow(qPrintable(fileName)) << fileName;
}

void RatgeboContent::pagesAreSmallValidGermanPages()
{
    QFETCH(QString, fileName);
    const Page page = readPage(fileName);
    QVERIFY2(page.read, qPrintable(page.error));
    QCOMPARE(page.lang, "de");
    QCOMPARE(page.charset.toLower(), "utf-8");
    QVERIFY(!page.title.isEmpty());
    QCOMPARE(page.scripts, QStringList());
    QCOMPARE(page.duplicateIds, QStringList());

    // Links stay inside the folder and lead to existing files and anchors.
    for (const QString &link : page.links) {
        const QUrl url(link);
        // isRelative() only says that there is no scheme, so "//host/a.htm" would pass it; the
        // other two conditions catch that form.
        QVERIFY2(url.isRelative() && url.host().isEmpty() && !link.startsWith(u"//"), qPrintable(link));
        // A link such as "#oben" has no path and means the page it stands on.
        const QString target = url.path().isEmpty() ? fileName : url.path();
        QVERIFY2(fileExists(target), qPrintable(link));
        // The target is parsed anew to look up the anchor; a bare "#" at the end asks for the file
        // alone.
        if (url.hasFragment() && !url.fragment().isEmpty()) {
            const Page linked = readPage(target);
            QVERIFY2(linked.anchors.contains(url.fragment()), qPrintable(link));
        }
    }
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it. No window is needed, hence the main without a GUI.
QTEST_GUILESS_MAIN(RatgeboContent)
#include "tst_ratgebocontent.moc"
