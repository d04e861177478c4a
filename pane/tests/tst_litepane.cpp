/*
 * Drives a real light pane through pages written for the purpose and checks what comes out: the
 * words it lays out, the pixels it draws, its history, and its answers to mouse and keys. Most
 * tests follow one path: write a page into the temporary folder, navigate and wait for
 * loadFinished, look up words as text runs, then compare their boxes or a grabbed picture of the
 * viewport. The pane is new for every test and data row, while the folder, its files and the link
 * recorder live for the whole run. A file written by one test is therefore still there for the
 * next, so tests write their pages before loading them.
 */
#include "litepageview.h"
#include "litepane.h"
#include "pagesource.h"
#include "pagetesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace pagetesting;
using webpane::LitePane;
using webpane::TextRun;

// Records the links handed to the desktop instead of starting a browser.
class LinkRecorder final : public QObject {
    Q_OBJECT
public:
    // Holds the links in the order they were opened. init() empties it before every test and data
    // row, so a comparison with a list of one link also proves that the link was opened just once.
    QList<QUrl> opened;
public Q_SLOTS:
    // Called by name: initTestCase() registers the string "open" with QDesktopServices, which
    // looks the method up at run time. Renaming it, or taking it out of the slots, still compiles
    // but no link would be recorded.
    void open(const QUrl &url) { opened << url; }
};

// The light pane on its own: how it reads pages, draws what CSS asks for
// (checked in the pixels of the real pane), and what the reader's mouse and
// keys do in it.
class TestLitePane final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs initTestCase and cleanupTestCase once for the whole class, but init and cleanup
    // around every test, and for a test with a table around every row.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a test with its table by name alone: the function with the suffix _data fills
    // the rows, then the test runs once for each row. Both names have to change together, or the
    // test runs without its columns.
    void decodesPagesAsBrowsersDo_data();
    void decodesPagesAsBrowsersDo();
    void drawsCssLitehtmlLacks_data();
    void drawsCssLitehtmlLacks();
    void drawsFontsAsStyled_data();
    void drawsFontsAsStyled();
    void drawsBorderStyles_data();
    void drawsBorderStyles();

    void drawsBorderWhereCssPutsIt();
    void roundsBracketBorders();
    void drawsSvgImage();
    void drawsSvgLabelsAtTheirSize();
    void drawsSvgLabelsSizedByClass();
    void drawsFractionBarBetweenNumeratorAndDenominator();
    void forcedBreaksBeginLines_data();
    void forcedBreaksBeginLines();
    void unbreakableFormulaMovesWhole();
    void indexInExponentStaysAboveTheLine();
    void tableMovesBelowDrawingItDoesNotFitBeside();
    void marginsCollapseAsInABrowser_data();
    void marginsCollapseAsInABrowser();
    void drawsListMarkers_data();
    void drawsListMarkers();
    void stylesheetsComeFromVisibleRegularFilesOnly_data();
    void stylesheetsComeFromVisibleRegularFilesOnly();

    void pagesItCannotShowAreNamedInThePane_data();
    void pagesItCannotShowAreNamedInThePane();
    void lastOfSeveralNavigationsIsShown();
    void anchorHoldsThroughResizeUntilReaderScrolls();
    void clickOnLinkNavigates();
    void anchorLinkScrollsWithoutReloading();
    void otherProgramsLinksAskFirst_data();
    void otherProgramsLinksAskFirst();
    void historyFollowsMouseButtonsAndAltArrows_data();
    void historyFollowsMouseButtonsAndAltArrows();
    void mediaQueriesFollowThePaneWidth();
    void contextMenuCopiesAndSelectsAll();
    void keysScrollThePage_data();
    void keysScrollThePage();
    void tabWalksLinksThenLeaves();
    void dragSelectsTextAndCtrlCCopiesIt();
    void doubleClickSelectsWord();
    void selectionLooksLikeTheDesktops();
    void scenesShareTheHistoryWithPages();

private:
    QString page(const QString &name) const { return m_dir.filePath(name); }
    // False stands for two things: nothing was reported within five seconds, or the pane reported
    // that the page could not be shown. Tests that expect a refusal watch loadFinished themselves,
    // to tell the two apart.
    bool loadAndWait(const QString &pathText);
    // Grabs the viewport rather than the pane, so that the picture's (0, 0) is the page's top left
    // corner. Pixels can be looked up straight from run boxes as long as the page is not scrolled
    // and is drawn at scale 1.
    QImage shot() const { return m_pane->view()->viewport()->grab().toImage(); }
    // The result points into the view's own list of runs and is good only for the present layout.
    // After a resize or another page the tests look the word up again. It is null when the word is
    // not on the page.
    const TextRun *run(const QString &text) const;
    // The fraction runs along the word: 0 is its left edge, 0.5 its middle, 1 its right edge.
    QPoint onScreen(const TextRun &run, qreal fraction = 0.5) const;

    // Shared by all tests and removed with its contents when the test object goes. Several tests
    // write the same name, such as bild.svg, each with its own content.
    QTemporaryDir m_dir;
    // Null outside a running test. A test that gives the pane to a parent widget has to see to it
    // that the pane is not deleted twice, as tabWalksLinksThenLeaves() does.
    LitePane *m_pane = nullptr;
    // QDesktopServices keeps a pointer to this object from initTestCase() until cleanupTestCase()
    // takes the handlers away, so it has to stay alive in between.
    LinkRecorder m_links;
};

void TestLitePane::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Every scheme that a test may really open needs its handler here, and the same list stands in
    // cleanupTestCase(). A scheme left out would go to the desktop's own program in the middle of
    // the run.
    for (const char *scheme : {"http", "https", "mailto", "ssh"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_links, "open");
    QVERIFY(writeFile(page("erste.htm"), "<html><body><p>Erste Seite</p></body></html>"));
    QVERIFY(writeFile(page("zweite.htm"), "<html><body><p>Zweite Seite</p></body></html>"));
    QVERIFY(writeFile(page("dritte.htm"), "<html><body><p>Dritte Seite</p></body></html>"));
    QByteArray longPage = "<html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">"
                          "<p><a href=\"#unten\">Nach unten</a></p>";
    // A hundred paragraphs are many times the pane's 300 pixels, so the heading at the end can
    // only be reached by scrolling.
    for (int i = 0; i < 100; ++i)
        longPage += "<p>Zeile " + QByteArray::number(i) + "</p>";
    longPage += "<h2 id=\"unten\">Unten</h2></body></html>";
    QVERIFY(writeFile(page("lang.htm"), longPage));
}

// The handlers are global to the process and point at a member of this object, so they are taken
// away before it is destroyed.
void TestLitePane::cleanupTestCase()
{
    for (const char *scheme : {"http", "https", "mailto", "ssh"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void TestLitePane::init()
{
    // The clipboard outlives a test. Without this, a text copied by an earlier test could make a
    // later copy look successful.
    QApplication::clipboard()->clear();
    m_links.opened.clear();
    m_pane = new LitePane;
    m_pane->resize(400, 300);
    m_pane->show();
    // A shown window is not on the screen at once. The grabs, the focus and the simulated mouse
    // all work on the window, so no test starts before it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_pane));
}

// Qt Test calls this after a failed test too, so a check that returns early does not leak the
// pane. Deleting a null pointer does nothing, which covers the test that has already deleted it.
void TestLitePane::cleanup()
{
    delete m_pane;
    m_pane = nullptr;
}

bool TestLitePane::loadAndWait(const QString &pathText)
{
    // The spy has to exist before navigate() is called. Its wait() counts only signals that come
    // while it is waiting, so this also relies on the pane reporting from the event loop and not
    // from within navigate().
    QSignalSpy loaded(m_pane, &LitePane::loadFinished);
    m_pane->navigate(pathText);
    return loaded.wait(5000) && loaded.first().first().toBool();
}

const TextRun *TestLitePane::run(const QString &text) const
{
    // The text must match a run exactly, and the first match in the list wins. Runs are single
    // words with their punctuation: "Alpha Beta" would find nothing, "(prefers-color-scheme:" is
    // one run.
    for (const TextRun &r : m_pane->view()->textRuns())
        if (r.text == text)
            return &r;
    return nullptr;
}

// Where a run is on the viewport (the document is scrolled to the top).
QPoint TestLitePane::onScreen(const TextRun &run, qreal fraction) const
{
    const int scrollY = m_pane->view()->scrollY();
    // Takes off the vertical scroll only and applies no scale. A run at left 8 that is 40 wide
    // gives x = 8 + 20 = 28 for the fraction 0.5.
    return QPoint(run.box.left() + int(run.box.width() * fraction), run.box.center().y() - scrollY);
}

void TestLitePane::decodesPagesAsBrowsersDo_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The two bytes are "ä€" in windows-1252. They are not valid UTF-8, because 0xE4 opens a
    // sequence of three bytes and a "<" follows in place of the third. The undeclared row can
    // therefore be told from UTF-8 by its bytes.
    const QByteArray body = "<p>\xE4\x80</p>";
    QTest::newRow("utf-8 declared") << QByteArray("<meta charset=\"utf-8\"><p>\xC3\xA4\xE2\x82\xAC</p>") << "ä€";
    QTest::newRow("windows-1252 declared") << "<meta charset=\"windows-1252\">" + body << "ä€";
    // In true Latin-1 the byte 0x80 is a control character. Browsers read this label as
    // windows-1252, where it is the euro sign, so the euro is what tells the two readings apart.
    QTest::newRow("latin-1 read as windows-1252") << "<meta charset=ISO-8859-1>" + body << "ä€";
    QTest::newRow("http-equiv") << "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">" + body
                                << "ä€";
    QTest::newRow("undeclared legacy bytes") << body << "ä€";
    QTest::newRow("undeclared utf-8") << QByteArray("<p>\xC3\xA4\xE2\x82\xAC</p>") << "ä€";
    // The declaration contradicts the mark on purpose: read as windows-1252, the five bytes of the
    // two letters would come out as five other characters.
    QTest::newRow("byte order mark wins") << QByteArray("\xEF\xBB\xBF<meta charset=\"windows-1252\"><p>\xC3\xA4\xE2\x82\xAC</p>")
                                          << "ä€";
}

void TestLitePane::decodesPagesAsBrowsersDo()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString decoded = webpane::decodePage(bytes);
    QVERIFY2(decoded.contains("<p>" + text + "</p>"), qPrintable(decoded));
    // The mark only names the encoding. Left in the text it would stand in front of the page's
    // first tag as an invisible character.
    QVERIFY(!decoded.startsWith(QChar(0xFEFF)));
}

// What litehtml cannot read itself (colour-scheme queries, flow-root,
// viewport units) is laid out as a browser lays it out. Only the style
// sheets change: text that looks like CSS stays as written.
void TestLitePane::drawsCssLitehtmlLacks_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("css");
    QTest::addColumn<QPointF>("at"); // the text's top left: a fraction of the viewport, plus the body's 8 px margin
    // The margin of half the viewport makes the answer visible in the layout: the word stands near
    // the middle if the query matched and at the body's margin if it did not.
    const QString darkQuery = "@media screen and (prefers-color-scheme: dark) { p { margin-left: 50vw } }";
    QTest::newRow("dark query, dark desktop") << true << darkQuery << QPointF(0.5, 0);
    QTest::newRow("dark query, light desktop") << false << darkQuery << QPointF(0, 0);
    // Written without spaces and without "screen and", so that the query is also recognised in its
    // shortest spelling.
    QTest::newRow("light query, light desktop") << false << "@media (prefers-color-scheme:light){ p { margin-left: 50vw } }"
                                                << QPointF(0.5, 0);
    QTest::newRow("flow-root is a block") << false << "div { display:flow-root; margin-left: 25vw } p { margin: 0 }"
                                          << QPointF(0.25, 0);
    // The four lengths go top, right, bottom, left: half the viewport's height above the text and
    // a quarter of its width to the left of it.
    QTest::newRow("viewport lengths") << false << "div { padding: 50vh 0 0 25vw }" << QPointF(0.25, 0.5);
}

void TestLitePane::drawsCssLitehtmlLacks()
{
    QFETCH(bool, dark);
    QFETCH(QString, css);
    QFETCH(QPointF, at);
    const QPalette light = QApplication::palette();
    QPalette palette = light;
    if (dark) {
        palette.setColor(QPalette::Window, Qt::black);
        palette.setColor(QPalette::WindowText, Qt::white);
    }
    // The palette belongs to the whole application and serves here as the desktop's colour scheme.
    // It is set before the page is loaded, so the page is laid out under it from the start.
    QApplication::setPalette(palette);
    // QVERIFY leaves the function when it fails. The guard puts the light palette back on that way
    // too, so that a failed dark row does not darken the tests after it.
    const auto restore = qScopeGuard([&light] { QApplication::setPalette(light); });
    // The paragraph's own text contains a viewport length and a colour-scheme query. They are
    // there to catch a rewriting of the CSS that reaches beyond the style element.
    QVERIFY(writeFile(page("css.htm"), QString("<html><head><style>body { margin: 8px } p { margin: 0 } " + css
                                               + "</style></head><body><div><p>Wort 50vh (prefers-color-scheme: dark)</p>"
                                                 "</div></body></html>").toUtf8()));
    QVERIFY(loadAndWait(page("css.htm")));
    const TextRun *word = run(QStringLiteral("Wort"));
    QVERIFY(word);
    const QSize viewport = m_pane->view()->viewport()->size();
    // Measured against the viewport's real size, not the pane's. With a viewport 400 wide, the
    // fraction 0.5 expects the word at 8 + 200 = 208, give or take a pixel for rounding.
    QVERIFY(qAbs(word->box.left() - (8 + at.x() * viewport.width())) <= 1);
    QVERIFY2(qAbs(word->box.top() - (8 + at.y() * viewport.height())) <= 2,
             qPrintable(QStringLiteral("%1 in %2").arg(word->box.top()).arg(viewport.height())));
    // The run is found only if the query in the paragraph is still spelled as it was written.
    QVERIFY(run(QStringLiteral("(prefers-color-scheme:")));
}

// A font is drawn as the page styles it: its families in order (generic
// names as Qt knows them, each once), size, weight, slant and lines.
void TestLitePane::drawsFontsAsStyled_data()
{
    QTest::addColumn<QString>("families");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("quoted and generic") << "\"DejaVu Serif\", 'Times New Roman', serif"
                                        << QStringList{"DejaVu Serif", "Times New Roman", "serif"};
    // Blanks around the commas do not belong to the names, and a generic name counts in any case:
    // SANS-SERIF has to arrive as "sans-serif", while Verdana and Arial keep their capitals.
    QTest::newRow("bare names") << " Verdana ,Arial,SANS-SERIF" << QStringList{"Verdana", "Arial", "sans-serif"};
    QTest::newRow("repeats once") << "monospace, monospace" << QStringList{"monospace"};
}

void TestLitePane::drawsFontsAsStyled()
{
    QFETCH(QString, families);
    QFETCH(QStringList, expected);
    // The family list can contain double quotes and goes into an attribute that is itself in
    // double quotes. Escaping keeps the first quoted name from ending the style attribute.
    QVERIFY(writeFile(page("schrift.htm"),
                      QString("<html><body><p style=\"font-family: " + families.toHtmlEscaped()
                              + "; font-size: 21px\"><span style=\"font-weight: bold; font-style: italic;"
                              " text-decoration: underline line-through\">Fett</span> schlicht</p></body></html>").toUtf8()));
    QVERIFY(loadAndWait(page("schrift.htm")));
    const TextRun *styled = run(QStringLiteral("Fett"));
    // The unstyled word in the same paragraph shows that bold, italic and the lines end with the
    // span and do not carry over to the text after it.
    const TextRun *plain = run(QStringLiteral("schlicht"));
    QVERIFY(styled && plain);
    QCOMPARE(styled->font.families(), expected);
    QCOMPARE(styled->font.pixelSize(), 21);
    QCOMPARE(styled->font.weight(), QFont::Bold);
    QVERIFY(styled->font.italic() && styled->font.underline() && styled->font.strikeOut());
    QCOMPARE(plain->font.weight(), QFont::Normal);
    QVERIFY(!plain->font.italic() && !plain->font.underline() && !plain->font.strikeOut());
}

// Border styles as drawn along a 200 px top border: the share of it in the
// border's colour.
void TestLitePane::drawsBorderStyles_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<double>("least");
    QTest::addColumn<double>("most");
    // Just short of all pixels, which allows for one odd pixel at an end of the line. Of 200
    // pixels at least 198 have to be in the colour.
    QTest::newRow("solid") << "solid" << 0.99 << 1.0;
    // The wide range leaves the lengths of dashes and gaps open. It only excludes a line that is
    // drawn solid and one that is hardly there.
    QTest::newRow("dashed") << "dashed" << 0.3 << 0.8;
    QTest::newRow("dotted") << "dotted" << 0.2 << 0.8;
    QTest::newRow("none") << "none" << 0.0 << 0.0;
    QTest::newRow("hidden") << "hidden" << 0.0 << 0.0;
}

void TestLitePane::drawsBorderStyles()
{
    QFETCH(QString, style);
    QFETCH(double, least);
    QFETCH(double, most);
    QVERIFY(writeFile(page("linie.htm"), QString("<html><body style=\"margin:0; padding:10px\"><div style=\"width:200px;"
                                                 " height:20px; border-top:4px " + style + " rgb(0,0,255)\"></div></body></html>").toUtf8()));
    QVERIFY(loadAndWait(page("linie.htm")));
    const QImage image = shot();
    int coloured = 0;
    // The padding of 10 puts the border at x = 10 to 209 and y = 10 to 13, so row 11 lies inside
    // it. Only the exact blue counts: pixels blended at the edge of a dot are taken as gaps.
    for (int x = 10; x < 210; ++x)
        coloured += image.pixelColor(x, 11) == QColor(0, 0, 255);
    const double share = coloured / 200.0;
    QVERIFY2(share >= least && share <= most, qPrintable(QString::number(share)));
}

void TestLitePane::drawsBorderWhereCssPutsIt()
{
    QVERIFY(writeFile(page("rahmen.htm"),
                      "<html><body style=\"margin:0; padding:10px\"><div style=\"width:100px; height:60px;"
                      " border-left:6px solid rgb(255,0,0); border-top:4px solid rgb(0,0,255)\"></div></body></html>"));
    QVERIFY(loadAndWait(page("rahmen.htm")));
    const QImage image = shot();
    // The box starts at (10, 10). Its left border covers x = 10 to 15, its top border y = 10 to
    // 13, and it ends at y = 10 + 4 + 60 = 74, so the last check at y = 80 lies below it.
    QCOMPARE(image.pixelColor(12, 40), QColor(255, 0, 0));   // left side
    QCOMPARE(image.pixelColor(60, 11), QColor(0, 0, 255));   // top side
    QCOMPARE(image.pixelColor(60, 40), QColor(Qt::white));   // inside
    QCOMPARE(image.pixelColor(5, 40), QColor(Qt::white));    // the margin outside
    QCOMPARE(image.pixelColor(60, 80), QColor(Qt::white));   // no bottom border
}

// A column vector's brackets: left and right borders only, with a radius.
// They curve at the corners like "(" and ")" and do not stand straight
// like a determinant's bars.
void TestLitePane::roundsBracketBorders()
{
    QVERIFY(writeFile(page("klammer.htm"),
                      "<html><body style=\"margin:0; padding:10px\"><div style=\"width:100px; height:100px;"
                      " border-left:6px solid rgb(255,0,0); border-right:6px solid rgb(255,0,0);"
                      " border-radius:30px\"></div></body></html>"));
    QVERIFY(loadAndWait(page("klammer.htm")));
    const QImage image = shot();
    // With its borders the box is 6 + 100 + 6 = 112 wide and covers x = 10 to 121 and y = 10 to
    // 109. The right border is therefore x = 116 to 121, and both middles are sampled at half the
    // height.
    QCOMPARE(image.pixelColor(12, 60), QColor(255, 0, 0));  // the left bracket's middle
    QCOMPARE(image.pixelColor(119, 60), QColor(255, 0, 0)); // the right bracket's middle
    // Both points would be red if the borders ran straight into the corners. One is taken at the
    // top left and one at the bottom right, so both brackets are checked.
    QCOMPARE(image.pixelColor(12, 11), QColor(Qt::white)); // its corners curve inwards
    QCOMPARE(image.pixelColor(120, 108), QColor(Qt::white));
    QCOMPARE(image.pixelColor(60, 60), QColor(Qt::white));  // inside
}

void TestLitePane::drawsSvgImage()
{
    QVERIFY(writeFile(page("bild.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">"
                                        "<rect width=\"40\" height=\"30\" fill=\"#00ff00\"/></svg>"));
    // Aligned at the top, both pictures start at y = 0. On the text's base line the smaller one
    // would hang lower and the sampled points would miss it.
    QVERIFY(writeFile(page("mitbild.htm"), "<html><head><style>img { vertical-align: top; }</style></head><body style=\"margin:0\">"
                                           "<img src=\"bild.svg\" alt=\"Bild\"><img src=\"bild.svg\" width=\"80\" "
                                           "height=\"60\" alt=\"gross\"></body></html>"));
    QVERIFY(loadAndWait(page("mitbild.htm")));
    const QImage image = shot();
    // The first picture covers x = 0 to 39 and y = 0 to 29, the second x = 40 to 119 and y = 0 to
    // 59. The green point at (115, 55) exists only when the second one is enlarged; the two white
    // points lie just outside a picture.
    QCOMPARE(image.pixelColor(20, 15), QColor(0, 255, 0));  // at its own size
    QCOMPARE(image.pixelColor(40 + 75, 55), QColor(0, 255, 0)); // enlarged as the attributes say
    QCOMPARE(image.pixelColor(40 + 85, 30), QColor(Qt::white));
    QCOMPARE(image.pixelColor(20, 35), QColor(Qt::white));
}

// A drawing's label keeps the size the drawing gives it, whatever font the
// page's text was drawn in before it (a page's last font once shrank the
// labels of the bundled drawings to dots).
void TestLitePane::drawsSvgLabelsAtTheirSize()
{
    // The labels stand below the curves, from y = 78 to 92 of the drawing.
    QVERIFY(QFile::copy(QStringLiteral(KALKORA_CONTENT_DIR "/HTML/hilfe5-koch-kurve.svg"), page("koch.svg")));
    // The paragraph before the drawing is there to leave a font of the page behind in the painter,
    // which the labels must not pick up.
    QVERIFY(writeFile(page("beschriftung.htm"),
                      "<html><body style=\"margin:0; font: 15px 'DejaVu Sans'\"><p style=\"margin:0\">Text davor</p>"
                      "<img src=\"koch.svg\" alt=\"Koch-Kurve\" style=\"vertical-align: top\"></body></html>"));
    QVERIFY(loadAndWait(page("beschriftung.htm")));
    const QImage image = shot();
    const TextRun *before = run(QStringLiteral("davor"));
    QVERIFY(before);
    // bottom() of a QRect is its last row, not the one after it, so the drawing's first row is one
    // further down.
    const int top = before->box.bottom() + 1;
    int inkRows = 0;
    // Takes the rows where the labels stand, with a few rows to spare on either side, and counts
    // each row once as soon as it has one dark pixel. The count is thus the height of the letters,
    // whatever their shapes.
    for (int y = top + 74; y < top + 98 && y < image.height(); ++y) {
        for (int x = 60; x < 140; ++x) { // "Stufe 0"
            if (image.pixelColor(x, y).lightness() < 200) {
                ++inkRows;
                break;
            }
        }
    }
    QVERIFY2(inkRows >= 7, qPrintable(QString::number(inkRows))); // letters, not dots
}

// A label sized by a class rule of the drawing's stylesheet is drawn at that
// size, also when it has attributes of its own (Qt's renderer alone then
// drops the rule's font and takes the painter's).
void TestLitePane::drawsSvgLabelsSizedByClass()
{
    QVERIFY(writeFile(page("gross.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"40\">"
                                         "<style>.gross { font-size: 30px; fill: #000 }</style>"
                                         "<text class=\"gross\" x=\"5\" y=\"32\" text-anchor=\"start\">H</text></svg>"));
    // The page's own font is 9 pixels high. If the label took that instead of its class rule's 30,
    // the H would cover far fewer rows than the check at the end asks for.
    QVERIFY(writeFile(page("gross.htm"), "<html><body style=\"margin:0; font-size: 9px\"><p style=\"margin:0\">"
                                         "<img src=\"gross.svg\" alt=\"H\"></p></body></html>"));
    QVERIFY(loadAndWait(page("gross.htm")));
    const QImage image = shot();
    int inkRows = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (image.pixelColor(x, y).lightness() < 100) {
                ++inkRows;
                break;
            }
        }
    }
    QVERIFY2(inkRows >= 18, qPrintable(QString::number(inkRows))); // a 30 px capital is over 20 px high
}

void TestLitePane::drawsFractionBarBetweenNumeratorAndDenominator()
{
    // Links the stylesheet the content really uses, by a file address, so the test also notices
    // when a change to that sheet spoils the fraction.
    const QString css = QUrl::fromLocalFile(QStringLiteral(KALKORA_CONTENT_DIR "/Formel/formel.css")).toString();
    QVERIFY(writeFile(page("bruch.htm"), "<html><head><link rel=\"stylesheet\" href=\"" + css.toUtf8()
                                             + "\"></head><body><p class=\"formel\">x = <span class=\"bruch\">"
                                               "<span>1</span><span>2</span></span></p></body></html>"));
    QVERIFY(loadAndWait(page("bruch.htm")));
    const TextRun *numerator = run("1");
    const TextRun *denominator = run("2");
    QVERIFY(numerator && denominator);
    // Stacked and centred over each other: the two digits do not overlap in height, and their
    // middles differ by a pixel at most.
    QVERIFY(denominator->box.top() >= numerator->box.bottom());
    QVERIFY(qAbs(numerator->box.center().x() - denominator->box.center().x()) <= 1);

    const QImage image = shot();
    const int x = onScreen(*numerator).x();
    int bar = -1;
    // Searches downwards from just inside the numerator's box to just inside the denominator's and
    // stops at the first hit. The pixel in the middle and the one 4 to its left both have to be
    // dark, so the upright stroke of the 1 alone is not taken for the bar.
    for (int y = numerator->box.bottom() - 2; y <= denominator->box.top() + 2 && bar < 0; ++y)
        if (image.pixelColor(x, y).lightness() < 100 && image.pixelColor(x - 4, y).lightness() < 100)
            bar = y;
    QVERIFY2(bar >= 0, "no bar between numerator and denominator");
    QVERIFY(bar >= numerator->box.center().y() && bar <= denominator->box.center().y());
}

// Formula lines: a <br> begins a new line wherever it stands, also inside a
// formula that must not wrap (separate equations once ran into one line).
void TestLitePane::forcedBreaksBeginLines_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("lines"); // from "eins" down to "zwei"
    QTest::newRow("in a paragraph") << QByteArray("<p>eins<br>zwei</p>") << 1;
    QTest::newRow("in an unbreakable formula")
        << QByteArray("<p><span style=\"white-space:nowrap\">x + 1 = eins<br>zwei = x</span></p>") << 1;
    // The break sits inside an element within the formula and the bold text goes on after it, so
    // the break has to be found below the level of the unbreakable span.
    QTest::newRow("deeper inside the formula")
        << QByteArray("<p><span style=\"white-space:nowrap\">x = <b>eins<br>zwei</b> + 1</span></p>") << 1;
    QTest::newRow("two make an empty line") << QByteArray("<p>eins<br><br>zwei</p>") << 2;
    QTest::newRow("in a nowrap paragraph") << QByteArray("<p style=\"white-space:nowrap\">eins<br>zwei</p>") << 1;
}

void TestLitePane::forcedBreaksBeginLines()
{
    QFETCH(QByteArray, body);
    QFETCH(int, lines);
    // A fixed line height of 20 pixels turns the expected number of lines into an exact distance
    // that does not depend on the font.
    QVERIFY(writeFile(page("umbruch.htm"), "<html><body style=\"font: 16px/20px serif\">" + body + "</body></html>"));
    QVERIFY(loadAndWait(page("umbruch.htm")));
    const TextRun *first = run(QStringLiteral("eins"));
    const TextRun *second = run(QStringLiteral("zwei"));
    QVERIFY(first && second);
    QCOMPARE(second->box.top() - first->box.top(), 20 * lines);
    // The body has no margin of its own here, so 8 is the default margin of a page.
    QCOMPARE(second->box.left(), 8); // at the line's start
    const QImage image = shot();
    bool ink = false;
    // The boxes alone prove only the layout. One row of pixels through the middle of the word
    // shows that it was also painted there.
    for (int x = second->box.left(); x <= second->box.right() && !ink; ++x)
        ink = image.pixelColor(x, onScreen(*second).y()).lightness() < 128;
    QVERIFY2(ink, "the second line is not drawn where its words are");
}

// A formula marked unbreakable moves to the next line as a whole; the
// text around it still wraps.
void TestLitePane::unbreakableFormulaMovesWhole()
{
    QVERIFY(writeFile(page("formel.htm"),
                      "<html><body style=\"font: 16px/20px serif\"><p>Es gilt hier wie immer "
                      "<span style=\"white-space:nowrap\">s = a + b + c + d</span> und so weiter fort</p></body></html>"));
    // Narrow enough that the formula no longer fits behind "immer". The size is set before
    // loading, so the first layout already has to decide where to break.
    m_pane->resize(260, 300);
    QVERIFY(loadAndWait(page("formel.htm")));
    // The formula's first and last words stand for the whole of it: if both are on the same line,
    // nothing in between has wrapped. The lookup is exact, so "s" does not find "so".
    const TextRun *s = run(QStringLiteral("s"));
    const TextRun *d = run(QStringLiteral("d"));
    const TextRun *before = run(QStringLiteral("immer"));
    QVERIFY(s && d && before);
    QCOMPARE(s->box.top(), d->box.top());
    QVERIFY(s->box.top() > before->box.top()); // the whole formula moved down
    QCOMPARE(s->box.left(), 8);
    // At a width where it fits beside "immer", it stays there.
    m_pane->resize(700, 300);
    // The new layout may come some time after the resize, so the comparison is repeated until it
    // holds. The runs are looked up anew in every round, because the pointers from the narrow
    // layout are out of date.
    QTRY_COMPARE(run(QStringLiteral("s"))->box.top(), run(QStringLiteral("immer"))->box.top());
}

// An index inside an exponent (a to the power log_a x) rides with the
// exponent: its letters stand above the base line's, not at an index's
// place below the line.
void TestLitePane::indexInExponentStaysAboveTheLine()
{
    QVERIFY(writeFile(page("hoch.htm"), "<html><body style=\"font: 20px serif\"><p>Q<sup>log<sub>W</sub> x</sup> "
                                        "= M<sub>W</sub></p></body></html>"));
    QVERIFY(loadAndWait(page("hoch.htm")));
    const TextRun *base = run(QStringLiteral("Q"));
    const TextRun *exponent = run(QStringLiteral("log"));
    QVERIFY(base && exponent);
    // run() returns only the first match, but the page has two runs "W", so all of them are
    // collected. They come in document order: the one in the exponent first, then the one on the
    // line.
    QList<const TextRun *> indices;
    for (const TextRun &r : m_pane->view()->textRuns())
        if (r.text == u"W")
            indices << &r;
    QCOMPARE(indices.size(), 2);
    const TextRun *inExponent = indices[0];
    const TextRun *onLine = indices[1];
    // Raised with the exponent, lowered within it, and far above the line's own index.
    QVERIFY(inExponent->box.top() > exponent->box.top());
    // The comparisons with the exponent and with the base shut the index in from both sides: it is
    // lower than "log", yet ends above the bottom of the Q.
    QVERIFY2(inExponent->box.bottom() < base->box.bottom(), "the index fell to the line");
    QVERIFY2(onLine->box.bottom() - inExponent->box.bottom() >= 6,
             qPrintable(QStringLiteral("%1 %2").arg(onLine->box.bottom()).arg(inExponent->box.bottom())));
    // And its ink is drawn there: dark pixels in its box above the base's bottom.
    const QImage image = shot();
    int dark = 0;
    // Stops 4 rows above the bottom of the base, so that ink of an index drawn down on the line
    // does not count for the one in the exponent.
    for (int y = inExponent->box.top(); y < base->box.bottom() - 4; ++y)
        for (int x = inExponent->box.left(); x <= inExponent->box.right(); ++x)
            dark += image.pixelColor(x, y).lightness() < 128;
    QVERIFY(dark > 5);
}

// A table beside a floated drawing that leaves it too little room moves
// below the drawing at its natural width, as in a browser: never under the
// drawing, never squeezed.
void TestLitePane::tableMovesBelowDrawingItDoesNotFitBeside()
{
    QVERIFY(writeFile(page("bild.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
                                        "<rect width=\"200\" height=\"100\" fill=\"#ff0000\"/></svg>"));
    // The no-break spaces hold the formula's cell together, which gives the table a natural width
    // that cannot fit into the 420 - 200 = 220 pixels beside the drawing.
    QVERIFY(writeFile(page("tabelle.htm"),
                      "<html><body style=\"margin:0; font: 16px/20px serif\">"
                      "<img src=\"bild.svg\" width=\"200\" height=\"100\" style=\"float:right\">"
                      "<table><tr><td>Definitionsmenge</td><td>x&#160;≠&#160;π/2&#160;+&#160;kπ</td>"
                      "<td>zum Ursprung</td></tr></table><p>Danach</p></body></html>"));
    m_pane->resize(420, 300);
    QVERIFY(loadAndWait(page("tabelle.htm")));
    const QImage image = shot();
    QRect drawing;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(0xff, 0, 0))
                drawing |= QRect(x, y, 1, 1);
    // The rectangle has grown around every pixel in the drawing's exact red. Its size shows that
    // the drawing reaches the edges the attributes give it, and its last row is then the mark the
    // table has to stay below.
    QCOMPARE(drawing.size(), QSize(200, 100)); // whole: no text drawn into it
    const TextRun *cell = run(QStringLiteral("Ursprung"));
    const TextRun *after = run(QStringLiteral("Danach"));
    QVERIFY(cell && after);
    QVERIFY2(cell->box.top() >= drawing.bottom(), "the table stays beside the drawing");
    // A squeezed table would break "zum Ursprung" between its two words, so their common line
    // shows that the column kept its natural width.
    QCOMPARE(run(QStringLiteral("zum"))->box.top(), cell->box.top()); // not squeezed into two lines
    QVERIFY(after->box.top() > cell->box.bottom());
}

// Top margins that collapse through a block count once, as a browser
// counts them; each row's place is the one Chromium gives the word (the
// line's top, in CSS pixels from the page's top), measured from a word on
// a page's first line.
void TestLitePane::marginsCollapseAsInABrowser_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("top");
    const QByteArray first = "<p style=\"margin:0\">Anfang</p>"; // one line of 20 px
    const QByteArray firstWithMargin = "<p style=\"margin:0 0 30px\">Anfang</p>";
    // The margins of body, block and paragraph all touch, so only the largest counts: the larger
    // of 8 and 100, not 108.
    QTest::newRow("through a block at the body's top")
        << QByteArray("<body style=\"margin:8px\"><div><p style=\"margin-top:100px\">Wort</p></div>") << "Wort" << 100;
    QTest::newRow("through a block after a line") << first + "<div><p style=\"margin-top:100px\">Wort</p></div>"
                                                  << "Wort" << 120;
    // The margin below the first line joins in as well: 20 for the line plus the larger of 30 and
    // 100 makes 120. Adding them up would give 150.
    QTest::newRow("through two blocks, the larger of two margins")
        << firstWithMargin + "<div><div><p style=\"margin-top:100px\">Wort</p></div></div>" << "Wort" << 120;
    QTest::newRow("through a block with a margin of its own")
        << firstWithMargin + "<div style=\"margin-top:10px\"><p style=\"margin-top:100px\">Wort</p></div>" << "Wort"
        << 120;
    // Here the block's own margin is the largest of 30, 50 and 20, so the word stands at 20 + 50 =
    // 70.
    QTest::newRow("the block's own margin is larger")
        << firstWithMargin + "<div style=\"margin-top:50px\"><p style=\"margin-top:20px\">Wort</p></div>" << "Wort"
        << 70;
    QTest::newRow("paragraphs, one in a block")
        << QByteArray("<p style=\"margin:0 0 16px\">Anfang</p><div><p style=\"margin:16px 0\">Wort</p></div>") << "Wort"
        << 36;
    // A single pixel of padding parts the block's edge from the paragraph's margin. Nothing
    // collapses and everything adds up: 20 + 1 + 100 = 121.
    QTest::newRow("a padding keeps them apart")
        << first + "<div style=\"padding-top:1px\"><p style=\"margin-top:100px\">Wort</p></div>" << "Wort" << 121;
    // The inner margin of 40 moves the whole block down, so it covers 60 to 360 and the next
    // paragraph starts at 360. Counting the margin once more inside the block, or not at all,
    // would miss that number.
    QTest::newRow("not out of a block of fixed height")
        << first + "<div style=\"height:300px\"><div><p style=\"margin-top:40px\">Wort</p></div></div>"
                   "<p style=\"margin:0\">Zweite</p>"
        << "Zweite" << 360;
}

void TestLitePane::marginsCollapseAsInABrowser()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, word);
    QFETCH(int, top);
    // The doctype selects the standard layout, in which these margin rules hold. With lines of 20
    // pixels, the places in the table can be added up by hand.
    const QByteArray head = "<!DOCTYPE html><html><head><style>body { margin: 0; font: 16px/20px serif }</style></head>";
    m_pane->resize(600, 400);
    QVERIFY(writeFile(page("oben.htm"), head + "<body><p style=\"margin:0\">Anfang</p></body></html>"));
    QVERIFY(loadAndWait(page("oben.htm")));
    QVERIFY(run(QStringLiteral("Anfang")));
    // A run's box need not begin exactly where its line does. Subtracting the place of a word on a
    // first line takes that difference out. The number is kept, not the run, because the next page
    // replaces the runs.
    const int origin = run(QStringLiteral("Anfang"))->box.top();
    // A row that needs a margin on the body brings its own body tag; all others get a plain one.
    QVERIFY(writeFile(page("raender.htm"), head + (body.startsWith("<body") ? body : "<body>" + body) + "</body></html>"));
    QVERIFY(loadAndWait(page("raender.htm")));
    const TextRun *found = run(word);
    QVERIFY(found);
    QCOMPARE(found->box.top() - origin, top);
}

void TestLitePane::drawsListMarkers_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("centreInked");
    QTest::addColumn<bool>("cornersInked");
    QTest::addColumn<bool>("wide"); // wider than high: "17."
    // Shapes are told apart by three traits of their ink: a disc is filled but has empty corners,
    // a circle is hollow, a square is filled up to the corners. A number is the only one wider
    // than it is high.
    QTest::newRow("disc") << "disc" << true << false << false;
    QTest::newRow("circle") << "circle" << false << false << false;
    QTest::newRow("square") << "square" << true << true << false;
    QTest::newRow("decimal") << "decimal" << false << false << true;
}

// The ink left of the item's text, on its line, is the marker.
void TestLitePane::drawsListMarkers()
{
    QFETCH(QString, type);
    QFETCH(bool, centreInked);
    QFETCH(bool, cornersInked);
    QFETCH(bool, wide);
    // Large type makes the markers big enough to tell their shapes from pixels, and the padding of
    // 80 leaves room for them inside the picture. Starting at 17 gives a marker with two digits.
    QVERIFY(writeFile(page("liste.htm"), "<html><body style=\"margin:0; font-size:32px\"><ol start=\"17\" style=\"margin:0; "
                                         "padding-left:80px; list-style-type:" + type.toUtf8()
                                             + "\"><li>Punkt</li></ol></body></html>"));
    QVERIFY(loadAndWait(page("liste.htm")));
    const TextRun *item = run("Punkt");
    QVERIFY(item);
    const QImage image = shot();
    auto inked = [&](int x, int y) { return image.pixelColor(x, y).lightness() < 128; };
    QRect ink;
    // Only the rows of the item's own line and the columns left of its text are searched. The
    // rectangle ends up as the tightest box around the marker.
    for (int y = item->box.top(); y <= item->box.bottom(); ++y)
        for (int x = 0; x < item->box.left(); ++x)
            if (inked(x, y))
                ink |= QRect(x, y, 1, 1);
    QVERIFY2(!ink.isEmpty(), "no marker");
    QVERIFY(ink.right() < item->box.left() - 2);
    QCOMPARE(inked(ink.center().x(), ink.center().y()), centreInked);
    // Two opposite corners of the tight box are enough: a round shape touches the middles of its
    // sides, never the corners.
    QCOMPARE(inked(ink.left(), ink.top()) && inked(ink.right(), ink.bottom()), cornersInked);
    QCOMPARE(ink.width() > ink.height(), wide);
}

void TestLitePane::stylesheetsComeFromVisibleRegularFilesOnly_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("applied");
    QTest::newRow("beside the page") << "farbe.css" << true;
    QTest::newRow("hidden file") << ".farbe.css" << false;
    QTest::newRow("inside a hidden folder") << ".geheim/farbe.css" << false;
    // This name belongs to a folder that the test creates, so a link can point at something that
    // exists and ends in .css and still is no stylesheet.
    QTest::newRow("folder") << "ordner.css" << false;
    QTest::newRow("missing") << "fehlt.css" << false;
}

void TestLitePane::stylesheetsComeFromVisibleRegularFilesOnly()
{
    QFETCH(QString, sheet);
    QFETCH(bool, applied);
    const QByteArray green = "body { background: #00ff00; }";
    QVERIFY(writeFile(page("farbe.css"), green));
    QVERIFY(writeFile(page(".farbe.css"), green));
    // mkpath() also succeeds when the folder is already there, as it is from the second row on.
    QVERIFY(QDir(m_dir.path()).mkpath(".geheim") && QDir(m_dir.path()).mkpath("ordner.css"));
    QVERIFY(writeFile(page(".geheim/farbe.css"), green));
    QVERIFY(writeFile(page("stil.htm"), "<html><head><link rel=\"stylesheet\" href=\"" + sheet.toUtf8()
                                            + "\"></head><body><p>Text</p></body></html>"));
    QVERIFY(loadAndWait(page("stil.htm")));
    // The point lies well below the one line of text, so it shows the page's background. White
    // there means that the sheet was not applied.
    QCOMPARE(shot().pixelColor(200, 200) == QColor(0, 255, 0), applied);
}

// A page the pane cannot show says why, in the pane, naming the file. Pages
// that would cost the HTML parser minutes and gigabytes (it copies all open
// elements for every error) are refused before it sees them, however they
// hide their depth; a deep page within bounds is shown.
void TestLitePane::pagesItCannotShowAreNamedInThePane_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no such file
    QTest::addColumn<QString>("reason");   // empty: shown
    const auto repeated = [](const char *piece, int times) { return QByteArray(piece).repeated(times); };
    QTest::newRow("missing") << QByteArray() << QStringLiteral("nicht gefunden");
    QTest::newRow("unclosed divs") << repeated("<div>", 100000) << QStringLiteral("zu tief verschachtelt");
    // The end tag matches nothing that is open, so each pair leaves one more element open.
    // Counting end tags against start tags would arrive at a depth of zero here.
    QTest::newRow("end tags of what is not open") << repeated("<b></i>", 50000)
                                                  << QStringLiteral("zu tief verschachtelt");
    // On an HTML element the slash means nothing, and the div stays open. The row with the
    // drawing's circles is the counterpart: inside svg the slash does close, and 20000 shapes in a
    // row are not deep.
    QTest::newRow("self-closing HTML elements stay open") << repeated("<div/>", 50000)
                                                          << QStringLiteral("zu tief verschachtelt");
    // In HTML the comment is already over after these five characters. A scan that went on looking
    // for a later end of the comment would skip all the spans.
    QTest::newRow("inside an empty comment") << "<!-->" + repeated("<span>", 50000)
                                             << QStringLiteral("zu tief verschachtelt");
    // The tag's name reaches to the ">" and is therefore not "p". A real paragraph would be closed
    // by the next one, but these pile up inside each other.
    QTest::newRow("unknown elements named like closing ones") << repeated("<p$>", 50000)
                                                              << QStringLiteral("zu tief verschachtelt");
    // The depth of 900 is allowed, as the row after this one shows. It is the number of errors at
    // that depth that makes the page too costly.
    QTest::newRow("many errors deep down") << repeated("<div>", 900) + repeated("</x>", 200000)
                                           << QStringLiteral("zu viele Fehler");
    QTest::newRow("deep within bounds") << repeated("<div>", 900) + "innen" << QString();
    QTest::newRow("a drawing's many closed shapes")
        << "<svg width=\"10\" height=\"10\">" + repeated("<circle r=\"1\"/>", 20000) + "</svg><p>innen</p>" << QString();
}

void TestLitePane::pagesItCannotShowAreNamedInThePane()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = page(QStringLiteral("schwer.htm"));
    // Every row uses the same file name, so the page of the row before has to go. For the row
    // without bytes, the file then stays missing.
    QFile::remove(path);
    if (!bytes.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QSignalSpy loaded(m_pane, &LitePane::loadFinished);
    QElapsedTimer clock;
    clock.start();
    m_pane->navigate(path);
    // The wait is also the time limit: parsing such a page in full would take far longer, so a
    // refusal that comes too late fails here.
    QVERIFY(loaded.wait(10000));
    qInfo("answered in %lld ms", clock.elapsed());
    if (reason.isEmpty()) {
        QCOMPARE(loaded.first().first().toBool(), true);
        QVERIFY(run(QStringLiteral("innen")));
        return;
    }
    QCOMPARE(loaded.first().first().toBool(), false);
    // The reader sees the path with the separators of the system, so it is converted before the
    // comparison.
    QVERIFY(m_pane->message().contains(QDir::toNativeSeparators(path)));
    QVERIFY2(m_pane->message().contains(reason), qPrintable(m_pane->message()));
}

// The anchor's heading stands at the top of the view (its margin above it
// is not shown), and stays there while the pane changes its size, as the
// window does while it finds its size at start; once the reader scrolls,
// a new size keeps the reader's place instead.
void TestLitePane::anchorHoldsThroughResizeUntilReaderScrolls()
{
    QByteArray body;
    for (int i = 0; i < 40; ++i)
        body += "<p>Ein Absatz mit einigen Wörtern, die im schmalen Fenster umbrechen, Nummer "
                + QByteArray::number(i) + ".</p>";
    body += "<h2 id=\"ziel\" style=\"margin-top:60px\">Zielüberschrift</h2>";
    // Enough text has to follow the heading to fill the view below it. Otherwise the page would
    // end too early for the heading to reach the top.
    for (int i = 0; i < 80; ++i)
        body += "<p>Danach " + QByteArray::number(i) + "</p>";
    QVERIFY(writeFile(page("anker.htm"), "<html><head><meta charset=\"utf-8\"></head><body>" + body
                                              + "</body></html>"));
    QVERIFY(loadAndWait(page("anker.htm") + QStringLiteral("#ziel")));
    webpane::LitePageView &view = *m_pane->view();
    const auto headingOnScreen = [&] {
        const TextRun *heading = run(QStringLiteral("Zielüberschrift"));
        // A box is in the page's own pixels and the scroll position in the pane's, hence the
        // scale. The value for a missing heading lies outside the range expected at the top of the
        // view.
        return heading ? int(heading->box.top() * view.scale()) - view.scrollY() : -1000;
    };
    QVERIFY(headingOnScreen() >= 0);
    // The heading's margin is 60 pixels. If the view stopped at the margin's edge, the heading
    // would stand about 60 down and fail this limit.
    QVERIFY(headingOnScreen() < 20); // the heading, not the room above it

    m_pane->resize(250, 300); // the text wraps into more lines above the anchor
    QTRY_VERIFY(headingOnScreen() >= 0 && headingOnScreen() < 20);
    m_pane->resize(600, 300);
    QTRY_VERIFY(headingOnScreen() >= 0 && headingOnScreen() < 20);

    QTest::keyClick(&view, Qt::Key_Down);
    // One press of the key scrolls far enough to push the top of the heading out of the view. It
    // also ends the hold on the anchor, which the next resize then puts to the test.
    QVERIFY(headingOnScreen() < 0);
    m_pane->resize(250, 300);
    // The check that follows is that something does not happen. There is no state to wait for, so
    // the pane gets a fixed time to lay the page out again.
    QTest::qWait(50);
    const int after = headingOnScreen();
    QVERIFY2(after < 0 || after >= 20, qPrintable(QString::number(after))); // not pulled back to the anchor
}

void TestLitePane::lastOfSeveralNavigationsIsShown()
{
    QSignalSpy loaded(m_pane, &LitePane::loadFinished);
    m_pane->navigate(page("erste.htm"));
    m_pane->navigate(page("zweite.htm"));
    m_pane->navigate(page("dritte.htm"));
    // url() names the newest target as soon as navigate() returns, although none of the three
    // pages has been read yet.
    QCOMPARE(m_pane->url().toLocalFile(), page("dritte.htm")); // returned at once, loads later
    QVERIFY(loaded.wait(5000));
    // The wait above ends with the first signal. This gives a page that was overtaken the time to
    // report late, which the count of one would then reveal.
    QTest::qWait(50);
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(m_pane->view()->plainText().trimmed(), QStringLiteral("Dritte Seite"));
    // Navigations that were overtaken before they loaded leave no entry behind, so going back does
    // not lead to pages the reader never saw.
    QCOMPARE(m_pane->historyCount(), 1);
}

void TestLitePane::clickOnLinkNavigates()
{
    QVERIFY(writeFile(page("verweis.htm"), "<html><body><p>Vor <a href=\"zweite.htm\">Weiter</a></p></body></html>"));
    QVERIFY(loadAndWait(page("verweis.htm")));
    const TextRun *link = run("Weiter");
    QVERIFY(link);
    QSignalSpy loaded(m_pane, &LitePane::loadFinished);
    QTest::mouseMove(m_pane->view()->viewport(), onScreen(*link));
    // Moving over the link first and waiting for the hand shows that the page finds the link under
    // the mouse before anything is clicked.
    QTRY_COMPARE(m_pane->view()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(m_pane->view()->viewport(), Qt::LeftButton, {}, onScreen(*link));
    QVERIFY(loaded.wait(5000));
    QCOMPARE(m_pane->url().toLocalFile(), page("zweite.htm"));
    QCOMPARE(m_pane->view()->plainText().trimmed(), QStringLiteral("Zweite Seite"));
    QCOMPARE(m_pane->historyCount(), 2);
}

void TestLitePane::anchorLinkScrollsWithoutReloading()
{
    QVERIFY(loadAndWait(page("lang.htm")));
    const QString shown = m_pane->view()->plainText();
    // Replaces the long page from initTestCase() on the disk while the pane still shows it. If the
    // jump to the anchor read the file again, the text compared below would be "anders".
    QVERIFY(writeFile(page("lang.htm"), "<html><body><p>anders</p></body></html>")); // not read again
    const TextRun *link = run("Nach");
    QVERIFY(link);
    QSignalSpy loaded(m_pane, &LitePane::loadFinished);
    QTest::mouseClick(m_pane->view()->viewport(), Qt::LeftButton, {}, onScreen(*link));
    // A jump within the page reports loadFinished as a real load does, so callers can wait for
    // both in the same way.
    QVERIFY(loaded.wait(5000));
    QCOMPARE(m_pane->url().fragment(), QStringLiteral("unten"));
    QVERIFY(m_pane->view()->scrollY() > 0);
    QCOMPARE(m_pane->view()->plainText(), shown);
    // The jump counts as a step of its own, so going back leads to the top of the same page and
    // not away from it.
    QCOMPARE(m_pane->historyCount(), 2);

    QVERIFY(m_pane->goBack());
    QVERIFY(loaded.wait(5000));
    QCOMPARE(m_pane->view()->scrollY(), 0);
    QVERIFY(!m_pane->url().hasFragment());
    QCOMPARE(m_pane->view()->plainText(), shown);
    QVERIFY(writeFile(page("lang.htm"), "")); // the next test writes its own page
}

void TestLitePane::otherProgramsLinksAskFirst_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("web page") << "https://example.org/seite" << false << QMessageBox::NoButton << true;
    QTest::newRow("plain http") << "http://example.org/" << false << QMessageBox::NoButton << true;
    QTest::newRow("mail, yes") << "mailto:info@example.org" << true << QMessageBox::Yes << true;
    QTest::newRow("other program, no") << "ssh://example.org" << true << QMessageBox::No << false;
    QTest::newRow("other program, yes") << "ssh://example.org" << true << QMessageBox::Yes << true;
    // A script link neither asks nor opens anything, and the page stays where it is.
    QTest::newRow("script") << "javascript:alert(1)" << false << QMessageBox::NoButton << false;
}

void TestLitePane::otherProgramsLinksAskFirst()
{
    QFETCH(QString, href);
    QFETCH(bool, asks);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, opened);
    QVERIFY(writeFile(page("aussen.htm"), "<html><body><p><a href=\"" + href.toUtf8() + "\">Hinaus</a></p></body></html>"));
    QVERIFY(loadAndWait(page("aussen.htm")));
    const TextRun *link = run("Hinaus");
    QVERIFY(link);
    bool asked = false;
    // The question may keep the mouse click from returning until it is answered. A repeating timer
    // can answer from within the question's own event loop, which code after the click could not.
    QTimer answering;
    connect(&answering, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (box && box->isVisible() && box->objectName() == u"otherProgramQuestion") {
                asked = box->text().contains(QStringLiteral("Soll dieser Link mit einem anderen Programm geöffnet werden?"));
                // Rows that expect no question still press No if one turns up. The test then fails
                // on the comparison of asked and asks and does not hang in the dialog.
                box->button(answer == QMessageBox::NoButton ? QMessageBox::No : answer)->click();
            }
        }
    });
    answering.start(20);
    QTest::mouseClick(m_pane->view()->viewport(), Qt::LeftButton, {}, onScreen(*link));
    // Long enough for about fifteen rounds of the timer, so a question or an opened link that
    // comes late is still seen.
    QTest::qWait(300);
    QCOMPARE(asked, asks);
    QCOMPARE(m_links.opened, opened ? QList<QUrl>{QUrl(href)} : QList<QUrl>{});
    QCOMPARE(m_pane->url().toLocalFile(), page("aussen.htm"));
    // A link that goes to another program is no navigation: the pane keeps its page and its
    // history, whatever the answer was.
    QCOMPARE(m_pane->historyCount(), 1);
}

void TestLitePane::historyFollowsMouseButtonsAndAltArrows_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::newRow("mouse buttons") << true;
    QTest::newRow("Alt+Left, Alt+Right") << false;
}

void TestLitePane::historyFollowsMouseButtonsAndAltArrows()
{
    QFETCH(bool, mouse);
    QVERIFY(loadAndWait(page("erste.htm")));
    QVERIFY(loadAndWait(page("zweite.htm")));
    // Created after the two loads, so it sees only the signals of going back and forward.
    QSignalSpy loaded(m_pane, &LitePane::loadFinished);
    m_pane->view()->setFocus();
    QWidget *area = m_pane->view()->viewport();
    // The mouse buttons work on the press, without a release, and go to the viewport, which lies
    // under the mouse. The keys go to the view, which has the focus.
    if (mouse)
        QTest::mousePress(area, Qt::BackButton, {}, QPoint(50, 50));
    else
        QTest::keyClick(m_pane->view(), Qt::Key_Left, Qt::AltModifier);
    QVERIFY(loaded.wait(5000));
    QCOMPARE(m_pane->url().toLocalFile(), page("erste.htm"));
    if (mouse)
        QTest::mousePress(area, Qt::ForwardButton, {}, QPoint(50, 50));
    else
        QTest::keyClick(m_pane->view(), Qt::Key_Right, Qt::AltModifier);
    QVERIFY(loaded.wait(5000));
    QCOMPARE(m_pane->url().toLocalFile(), page("zweite.htm"));
    // Going back and forward only moves within the history; it neither adds entries nor drops any.
    QCOMPARE(m_pane->historyCount(), 2);
}

// A narrow pane gets the narrow layout the page's CSS asks for, and loses
// it when it grows again.
void TestLitePane::mediaQueriesFollowThePaneWidth()
{
    QVERIFY(writeFile(page("schmal.htm"), "<html><head><style>@media (max-width: 40em) { body { background: #00ff00; } }"
                                          "</style></head><body><p>Text</p></body></html>"));
    // An em in a media query is the default 16 pixels, so the limit is 40 * 16 = 640. The widths
    // 500 and 600 lie below it, 900 above.
    m_pane->resize(500, 300);
    QVERIFY(loadAndWait(page("schmal.htm")));
    QCOMPARE(shot().pixelColor(250, 200), QColor(0, 255, 0));
    m_pane->resize(900, 300);
    // The new layout may follow the resize with a delay, so a new picture is taken until the
    // colour is right.
    QTRY_COMPARE(shot().pixelColor(250, 200), QColor(Qt::white));
    m_pane->resize(600, 300);
    QTRY_COMPARE(shot().pixelColor(250, 200), QColor(0, 255, 0));
}

void TestLitePane::contextMenuCopiesAndSelectsAll()
{
    QVERIFY(writeFile(page("menue.htm"), "<html><body><p>Alpha Beta</p><p>Gamma</p></body></html>"));
    QVERIFY(loadAndWait(page("menue.htm")));
    QStringList entries;
    bool copyEnabled = true;
    // The menu keeps sendEvent() below from returning while it is open. Everything that looks at
    // the open menu therefore has to run from a timer that is started beforehand.
    QTimer::singleShot(100, this, [&] {
        auto *menu = m_pane->view()->findChild<QMenu *>(QStringLiteral("pageContextMenu"));
        QVERIFY(menu);
        for (QAction *action : menu->actions())
            entries << action->text();
        copyEnabled = menu->findChild<QAction *>(QStringLiteral("copyAction"))->isEnabled();
        menu->findChild<QAction *>(QStringLiteral("selectAllAction"))->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), m_pane->view()->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(m_pane->view()->viewport(), &event);
    // The empty text is the separator between the entries for the text and those for printing.
    // Each "&" marks the letter that chooses the entry by keyboard.
    QCOMPARE(entries, (QStringList{"&Kopieren", "Alles &markieren", "", "&Drucken \u2026", "Druck&vorschau"}));
    QVERIFY(!copyEnabled); // nothing selected yet
    // Triggered through the menu, the selection takes in both paragraphs and puts a line break
    // between them.
    QCOMPARE(m_pane->view()->selectedText(), QStringLiteral("Alpha Beta\nGamma"));
    QTest::keyClick(m_pane->view(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Alpha Beta\nGamma"));
}

void TestLitePane::keysScrollThePage_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("fromBottom");
    QTest::addColumn<QString>("expected"); // "down", "page", "end", "top", "up"
    QTest::newRow("arrow down") << int(Qt::Key_Down) << false << "down";
    QTest::newRow("page down") << int(Qt::Key_PageDown) << false << "page";
    QTest::newRow("space") << int(Qt::Key_Space) << false << "page";
    QTest::newRow("end") << int(Qt::Key_End) << false << "end";
    QTest::newRow("home") << int(Qt::Key_Home) << true << "top";
    QTest::newRow("arrow up") << int(Qt::Key_Up) << true << "up";
    QTest::newRow("page up") << int(Qt::Key_PageUp) << true << "up";
}

void TestLitePane::keysScrollThePage()
{
    QFETCH(int, key);
    QFETCH(bool, fromBottom);
    QFETCH(QString, expected);
    QByteArray longPage = "<html><body>";
    for (int i = 0; i < 100; ++i)
        longPage += "<p>Zeile " + QByteArray::number(i) + "</p>";
    QVERIFY(writeFile(page("tasten.htm"), longPage + "</body></html>"));
    QVERIFY(loadAndWait(page("tasten.htm")));
    QScrollBar *bar = m_pane->view()->verticalScrollBar();
    // The page has to be more than two screens longer than the view. Then one page down from the
    // top cannot reach the end, and one page up from the end cannot reach the top, so "page" and
    // "up" stay distinct from "end" and "top".
    QVERIFY(bar->maximum() > 2 * bar->pageStep());
    if (fromBottom)
        bar->setValue(bar->maximum());
    const int before = bar->value();
    m_pane->view()->setFocus();
    QTest::keyClick(m_pane->view(), Qt::Key(key));
    // An arrow key moves by some lines, so the result is only bounded: more than nothing, less
    // than a page. Page keys and the space bar have to hit the page step exactly.
    if (expected == u"down")
        QVERIFY(bar->value() > before && bar->value() < bar->pageStep());
    else if (expected == u"page")
        QCOMPARE(bar->value(), bar->pageStep());
    else if (expected == u"end")
        QCOMPARE(bar->value(), bar->maximum());
    else if (expected == u"top")
        QCOMPARE(bar->value(), 0);
    else
        QVERIFY(bar->value() < before && bar->value() > 0);
}

// Without a mouse: Tab from the control before the page goes to its first
// link, on from link to link in document order, and past the last to the
// control after it; Shift+Tab comes back to the last. The link the
// keyboard is on is scrolled into view, and Space or Enter follows it. The
// page's pictures are named for screen readers by their alt text, else by
// their file's name.
void TestLitePane::tabWalksLinksThenLeaves()
{
    QByteArray html = "<html><body><p><a href=\"eins.htm\">Eins</a> und <a href=\"zwei.htm\">Zwei</a></p>"
                      "<img src=\"bild.svg\" alt=\"Ein Kreis\"><img src=\"sub/ohne.svg\">";
    // These lines push the third link far below the view, so that reaching it with Tab has to
    // scroll.
    for (int i = 0; i < 60; ++i)
        html += "<p>Zeile " + QByteArray::number(i) + "</p>";
    QVERIFY(writeFile(page("verweise.htm"), html + "<p><a href=\"drei.htm\">Drei</a></p></body></html>"));
    QVERIFY(writeFile(page("drei.htm"), "<html><body><p>Dritte</p></body></html>"));
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    auto *before = new QLineEdit(holder);
    auto *after = new QLineEdit(holder);
    layout->addWidget(before);
    layout->addWidget(m_pane);
    layout->addWidget(after);
    // The layout makes the holder the pane's parent, so deleting the holder deletes the pane too.
    // The pointer is cleared so that cleanup() does not delete it again, also when a check fails
    // on the way.
    const auto release = qScopeGuard([&] { delete holder; m_pane = nullptr; });
    holder->resize(400, 300);
    holder->show();
    QVERIFY(QTest::qWaitForWindowExposed(holder));
    QVERIFY(loadAndWait(page("verweise.htm")));
    webpane::LitePageView *view = m_pane->view();
    QWidget::setTabOrder(before, view); // the pane came into the holder last
    QWidget::setTabOrder(view, after);
    QStringList pictures;
    for (const webpane::PagePart &part : view->parts())
        if (part.kind == webpane::PagePart::Kind::Image)
            pictures << part.name;
    // The second picture has no alt text, so it goes by the last part of its address, without the
    // folder.
    QCOMPARE(pictures, QStringList({"Ein Kreis", "ohne.svg"}));

    // Gives the name of the link the keyboard is on, and an empty text when the focus is elsewhere
    // or no link is chosen.
    const auto linkOn = [view]() -> QString {
        return view->hasFocus() && view->focusedLink() >= 0 ? view->parts()[size_t(view->focusedLink())].name
                                                            : QString();
    };
    before->setFocus(Qt::OtherFocusReason);
    QStringList walked;
    for (int i = 0; i < 4; ++i) {
        // Each key goes to the widget that has the focus at that moment: the field before the
        // page, three times the view, and by then the focus has left the page.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << (QApplication::focusWidget() == after ? QStringLiteral("danach") : linkOn());
    }
    QCOMPARE(walked, QStringList({"Eins", "Zwei", "Drei", "danach"}));
    QTest::keyClick(after, Qt::Key_Backtab);
    QCOMPARE(linkOn(), QStringLiteral("Drei"));
    // Scrolled down to it, with room around it.
    const QRect box = view->viewportBox(view->parts()[size_t(view->focusedLink())].box);
    QVERIFY(view->verticalScrollBar()->value() > 0);
    // The whole box of the link has to be inside the viewport, not just its top edge.
    QVERIFY(view->viewport()->rect().contains(box));
    QTest::keyClick(view, Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(m_pane->url().toLocalFile(), page("drei.htm"), 5000);
    QTRY_VERIFY(view->plainText().contains(QStringLiteral("Dritte")));
    QCOMPARE(linkOn(), QString()); // the new page starts without a link chosen
}

void TestLitePane::dragSelectsTextAndCtrlCCopiesIt()
{
    QVERIFY(writeFile(page("auswahl.htm"), "<html><body><p>Alpha Beta Gamma</p><p>Delta</p></body></html>"));
    QVERIFY(loadAndWait(page("auswahl.htm")));
    const TextRun *alpha = run("Alpha");
    const TextRun *beta = run("Beta");
    const TextRun *delta = run("Delta");
    QVERIFY(alpha && beta && delta);
    QWidget *area = m_pane->view()->viewport();
    const QImage before = shot();

    QTest::mousePress(area, Qt::LeftButton, {}, onScreen(*alpha, 0.0) + QPoint(-1, 0));
    // A drag needs moves between press and release. The first stops in the middle of the word, the
    // second goes a pixel past its end so that the last letter is included.
    QTest::mouseMove(area, onScreen(*beta, 0.5));
    QTest::mouseMove(area, onScreen(*beta, 1.0) + QPoint(1, 0));
    QTest::mouseRelease(area, Qt::LeftButton, {}, onScreen(*beta, 1.0) + QPoint(1, 0));
    QCOMPARE(m_pane->view()->selectedText(), QStringLiteral("Alpha Beta"));
    QVERIFY(shot() != before); // the selection is drawn
    QTest::keyClick(m_pane->view(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Alpha Beta"));

    // Across paragraphs, the lines keep their break.
    QTest::mousePress(area, Qt::LeftButton, {}, onScreen(*beta, 0.0));
    QTest::mouseMove(area, onScreen(*delta, 0.5));
    QTest::mouseRelease(area, Qt::LeftButton, {}, onScreen(*delta, 1.0) + QPoint(1, 0));
    QTest::keyClick(m_pane->view(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Beta Gamma\nDelta"));
}

// Selected text looks as it does in the desktop's own text fields: the
// palette's highlight behind it, its letters in the highlighted-text
// colour, one band from word to word.
void TestLitePane::selectionLooksLikeTheDesktops()
{
    QPalette palette = m_pane->view()->palette();
    // Colours that no page text has, so that neither the page's white nor its black can be
    // mistaken for the selection. The blue value differs most between the two, and the blend below
    // is computed from it.
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0x30, 0x60, 0xc0));
    palette.setColor(QPalette::Active, QPalette::HighlightedText, QColor(0xff, 0xff, 0x00));
    m_pane->view()->setPalette(palette);
    QVERIFY(writeFile(page("markiert.htm"), "<html><body style=\"font: 20px serif\"><p>Alpha Beta</p></body></html>"));
    QVERIFY(loadAndWait(page("markiert.htm")));
    const TextRun *alpha = run(QStringLiteral("Alpha"));
    const TextRun *beta = run(QStringLiteral("Beta"));
    QVERIFY(alpha && beta);
    m_pane->view()->selectAll();
    const QImage image = shot();
    // Every pixel is the band, the letters, or a blend of the two at a
    // letter's edge: none is the page's white or its black ink.
    const auto blend = [](const QColor &c) {
        // The share of letter colour follows from the blue, which falls from 0xc0 to 0, and red
        // and green have to fit it. Half and half means blue 96, red about 151, green about 175.
        // White gives a share of -0.33 and is refused; black gives 1, but its red is 0 where 255
        // is due.
        const double t = (0xc0 - c.blue()) / double(0xc0);
        return t >= -0.05 && t <= 1.05 && qAbs(c.red() - (0x30 + 0xcf * t)) <= 40
            && qAbs(c.green() - (0x60 + 0x9f * t)) <= 40;
    };
    int highlight = 0, letters = 0, other = 0;
    for (int y = alpha->box.top() + 1; y < alpha->box.bottom(); ++y) {
        // Runs from the first word through to the end of the second, so the gap between them is
        // checked as well. A highlight drawn word by word would leave white pixels there.
        for (int x = alpha->box.left() + 1; x < beta->box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == QColor(0x30, 0x60, 0xc0))
                ++highlight;
            else if (c == QColor(0xff, 0xff, 0x00))
                ++letters;
            else if (!blend(c))
                ++other;
        }
    }
    QVERIFY2(highlight > 0 && letters > 0, qPrintable(QStringLiteral("%1 %2").arg(highlight).arg(letters)));
    QVERIFY2(other == 0, qPrintable(QString::number(other)));
}

void TestLitePane::doubleClickSelectsWord()
{
    QVERIFY(writeFile(page("wort.htm"), "<html><body><p>Alpha Beta Gamma</p></body></html>"));
    QVERIFY(loadAndWait(page("wort.htm")));
    const TextRun *beta = run("Beta");
    QVERIFY(beta);
    // Clicks at a third of the word, well inside it. The copied text has to be the word alone,
    // without the blanks on either side.
    QTest::mouseDClick(m_pane->view()->viewport(), Qt::LeftButton, {}, onScreen(*beta, 0.3));
    QTest::keyClick(m_pane->view(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Beta"));
}

// Scenes show in place of the page, one history across both, as in the web
// pane; a link to a scene opens it.
void TestLitePane::scenesShareTheHistoryWithPages()
{
    // A red box in front of a blue background: red in the middle of the pane proves that the shape
    // itself is drawn and not just the empty scene.
    QVERIFY(writeFile(page("rot.wrl"), "#VRML V2.0 utf8\nBackground { skyColor [ 0 0 1 ] }\n"
                                        "Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } }"
                                        " geometry Box { size 2 2 2 } }\n"));
    QVERIFY(writeFile(page("szene.htm"), "<html><body><p><a href=\"rot.wrl\">Szene</a></p></body></html>"));
    auto centre = [this] {
        // Grabs the whole pane, not the page's viewport as shot() does, because the scene takes
        // the place of the page view.
        const QImage image = m_pane->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };
    QVERIFY(loadAndWait(page("szene.htm")));
    const TextRun *link = run("Szene");
    QVERIFY(link);
    QTest::mouseClick(m_pane->view()->viewport(), Qt::LeftButton, {}, onScreen(*link));
    QTRY_VERIFY(m_pane->isShowingScene());
    QCOMPARE(m_pane->url().toLocalFile(), page("rot.wrl"));
    // The first picture of a scene may take a while, so the pane is grabbed again until the colour
    // is right, for up to ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(centre(), QColor(255, 0, 0), 10000);
    QCOMPARE(m_pane->title(), QStringLiteral("rot.wrl"));
    QCOMPARE(m_pane->historyCount(), 2);

    QVERIFY(m_pane->goBack());
    QTRY_VERIFY(!m_pane->isShowingScene());
    // Leaving the scene has two sides: the scene is no longer shown, and the page view is visible
    // again with its text in place.
    QTRY_VERIFY(m_pane->view()->isVisible());
    QCOMPARE(m_pane->view()->plainText().trimmed(), QStringLiteral("Szene"));
    QVERIFY(m_pane->goForward());
    QTRY_VERIFY(m_pane->isShowingScene());
    QTRY_COMPARE_WITH_TIMEOUT(centre(), QColor(255, 0, 0), 10000);
    // The scene is the last entry of the history, so there is nothing to go forward to, and the
    // pane answers false.
    QVERIFY(!m_pane->goForward());
}

// Supplies main() with the application object that the widgets need. The include after it is
// required because both classes with Q_OBJECT are defined in this source and not in a header.
QTEST_MAIN(TestLitePane)
#include "tst_litepane.moc"
