// The bundled pages as the page pane lays them out: every drawing is drawn,
// in a narrow pane the drawings go below their section's text instead of
// squeezing it beside them, a root's bar runs above all of its radicand, and
// on a dark desktop the pages are dark with light text.

#include "pagetesting.h"
#include "webpane.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

using namespace pagetesting;

class TestContentLayout final : public QObject {
    Q_OBJECT
public:
    static void initMain()
    {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        // The desktop's dark preference, as the engine takes it.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--force-dark-mode");
    }

private Q_SLOTS:
    void drawingsGoBelowTheTextInANarrowPane_data();
    void drawingsGoBelowTheTextInANarrowPane();
    void everyDrawingIsDrawn_data();
    void everyDrawingIsDrawn();
    void rootBarRunsAboveTheRadicand_data();
    void rootBarRunsAboveTheRadicand();
    void darkDesktopGetsDarkPages_data();
    void darkDesktopGetsDarkPages();

private:
    bool show(webpane::WebPane &pane, const QString &page, int width);

    std::unique_ptr<webpane::WebPane> m_pane; // one pane for the many pages of a table
};

namespace {

QString contentPage(const QString &name)
{
    return QDir(QStringLiteral(KALKORA_CONTENT_DIR)).filePath(name);
}

// The drawings shown (a page holds a second copy of each for narrow panes,
// and shows one of the two).
const QString shownDrawings = QStringLiteral(R"(
    [...document.querySelectorAll('img.bild')].filter(img => img.getClientRects().length > 0))");

const QString shownDrawingCount = shownDrawings + QStringLiteral(".length");

// The pictures of the page that could not be read, by their file names.
const QString brokenDrawings = QStringLiteral(R"(
    [...document.querySelectorAll('img')].filter(img => !img.complete || img.naturalWidth === 0)
        .map(img => img.getAttribute('src')).join(' '))");

// Drawings whose section has text beside them: some text of the section
// shares lines with the drawing.
const QString drawingsBesideText = shownDrawings + QStringLiteral(R"(.filter(svg => {
        const d = svg.getBoundingClientRect();
        return [...svg.closest('section').querySelectorAll('p, h3, ul, table')].some(e => {
            const r = e.getBoundingClientRect();
            return r.bottom > d.top + 1 && r.top < d.bottom - 1;
        });
    }).length)");

const QString drawingsAboveText = shownDrawings + QStringLiteral(R"(.filter(svg => {
        const d = svg.getBoundingClientRect();
        return [...svg.closest('section').querySelectorAll('p, h3, ul, table')].some(
            e => e.getBoundingClientRect().top >= d.bottom - 1);
    }).length)");

// Roots whose bar (their top edge) lies below some part of the radicand.
const QString rootsCrossingTheirRadicand = QStringLiteral(R"(
    [...document.querySelectorAll('.wurzel')].filter(w => {
        const top = w.getBoundingClientRect().top;
        return [...w.querySelectorAll('*')].some(part => part.getBoundingClientRect().top < top + 1);
    }).length)");

// The lightness of a computed colour, "rgb(r, g, b)"; -1 for anything else.
double lightness(const QString &cssColour)
{
    const QString inner = cssColour.section(u'(', 1).section(u')', 0, 0);
    const QStringList parts = inner.split(u',');
    if (!cssColour.startsWith(QLatin1StringView("rgb(")) || parts.size() != 3)
        return -1;
    return QColor(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt()).lightnessF();
}

} // namespace

bool TestContentLayout::show(webpane::WebPane &pane, const QString &page, int width)
{
    pane.resize(width, 700);
    pane.show();
    if (!QTest::qWaitForWindowExposed(&pane))
        return false;
    QSignalSpy loaded(&pane, &webpane::WebPane::loadFinished);
    pane.navigate(windowsForm(contentPage(page)));
    return loaded.wait(15000) && loaded.last().value(0).toBool();
}

void TestContentLayout::drawingsGoBelowTheTextInANarrowPane_data()
{
    QTest::addColumn<QString>("page");
    for (const char *page : {"Formel/figuren.htm", "Formel/koerper.htm", "Formel/funktion.htm"})
        QTest::newRow(page) << QString::fromLatin1(page);
}

void TestContentLayout::drawingsGoBelowTheTextInANarrowPane()
{
    QFETCH(QString, page);
    webpane::WebPane pane;
    QVERIFY(show(pane, page, 1100));
    QTRY_VERIFY(evaluate(pane.page(), drawingsBesideText).toInt() > 0); // wide: beside the text
    const int drawings = evaluate(pane.page(), shownDrawingCount).toInt();

    pane.resize(400, 700);
    QTRY_COMPARE(evaluate(pane.page(), QStringLiteral("window.innerWidth")).toInt(), 400);
    QCOMPARE(evaluate(pane.page(), shownDrawingCount).toInt(), drawings); // each once, none lost
    QCOMPARE(evaluate(pane.page(), drawingsBesideText).toInt(), 0);
    QCOMPARE(evaluate(pane.page(), drawingsAboveText).toInt(), 0);
}

void TestContentLayout::everyDrawingIsDrawn_data()
{
    QTest::addColumn<QString>("page");
    const QDir content(QStringLiteral(KALKORA_CONTENT_DIR));
    for (const QString &folder : QStringList{QStringLiteral("Formel"), QStringLiteral("HTML")}) {
        for (const QString &fileName : QDir(content.filePath(folder)).entryList({QStringLiteral("*.htm")})) {
            QFile file(content.filePath(folder + u'/' + fileName));
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains("<img "))
                QTest::newRow(qPrintable(fileName)) << folder + u'/' + fileName;
        }
    }
}

// The engine reads every drawing of the page as a picture (a file it cannot
// take for SVG, say without its namespace, stays empty).
void TestContentLayout::everyDrawingIsDrawn()
{
    QFETCH(QString, page);
    if (!m_pane)
        m_pane = std::make_unique<webpane::WebPane>();
    QVERIFY(show(*m_pane, page, 900));
    QTRY_COMPARE(evaluate(m_pane->page(), brokenDrawings).toString(), QString());
}

void TestContentLayout::rootBarRunsAboveTheRadicand_data()
{
    QTest::addColumn<QString>("page");
    for (const char *page : {"Formel/figuren.htm", "Formel/algebra.htm", "Formel/gleichung.htm"})
        QTest::newRow(page) << QString::fromLatin1(page);
}

void TestContentLayout::rootBarRunsAboveTheRadicand()
{
    QFETCH(QString, page);
    webpane::WebPane pane;
    QVERIFY(show(pane, page, 900));
    QVERIFY(evaluate(pane.page(), QStringLiteral("document.querySelectorAll('.wurzel .bruch').length")).toInt() > 0);
    QCOMPARE(evaluate(pane.page(), rootsCrossingTheirRadicand).toInt(), 0);
}

void TestContentLayout::darkDesktopGetsDarkPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("formora") << "Formel/formora0.htm";
    QTest::newRow("ratgebo") << "HTML/hilfe0.htm";
}

void TestContentLayout::darkDesktopGetsDarkPages()
{
    QFETCH(QString, page);
    webpane::WebPane pane;
    QVERIFY(show(pane, page, 900));
    QVERIFY(evaluate(pane.page(), QStringLiteral("matchMedia('(prefers-color-scheme: dark)').matches")).toBool());
    const QString paper = evaluate(pane.page(), QStringLiteral("getComputedStyle(document.body).backgroundColor")).toString();
    const QString ink = evaluate(pane.page(), QStringLiteral("getComputedStyle(document.body).color")).toString();
    QVERIFY2(lightness(paper) >= 0 && lightness(paper) < 0.2, qPrintable(paper));
    QVERIFY2(lightness(ink) > 0.8, qPrintable(ink));
}

QTEST_MAIN(TestContentLayout)
#include "tst_contentlayout.moc"
