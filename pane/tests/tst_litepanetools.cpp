#include "findbar.h"
#include "findhighlights.h"
#include "litefinder.h"
#include "litepageview.h"
#include "litepane.h"
#include "panezoom.h"
#include "pagetesting.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace pagetesting;
using webpane::LitePane;
using webpane::LitePageView;

// What the light pane's find and zoom show on the page itself: the marks
// drawn, the current match scrolled into view, the marks of a search hit
// kept for its own page, and the zoom's new layout.
class TestLitePaneTools final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void marksAreDrawnAndEscTakesThemAway();
    void f3ScrollsTheCurrentMatchIntoView();
    void phraseAcrossInlineElementsIsOneMatch();
    void searchHitMarksOnlyItsOwnPage();
    void searchHitMarksItsOtherWordsWhileItsTextIsSought();
    void zoomLaysTheTextOutLargerAndWrapsIt();
    void zoomKeepsTheTextAtTheTop();
    void marksFollowTheZoom();

private:
    QString page(const QString &name) const { return m_dir.filePath(name); }
    bool loadAndWait(const QString &pathText);
    void press(QKeyCombination keys);
    void findInBar(const QString &text);
    LitePageView *view() const { return m_pane->view(); }
    // The current match's box on the screen, in the view's viewport.
    QRect currentMatchOnScreen() const;
    QRect firstMatchOnScreen(int index) const;
    QString topWord() const;

    QTemporaryDir m_dir;
    QWidget *m_window = nullptr;
    LitePane *m_pane = nullptr;
};

void TestLitePaneTools::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(writeFile(page("marken.htm"),
                      "<html><body style=\"background:white;color:black;font-size:40px\">"
                      "<p>Heron und Heron</p></body></html>"));
    QByteArray longPage = "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>";
    for (int i = 0; i < 150; ++i)
        longPage += "<p>Zeile " + QByteArray::number(i) + "</p>";
    longPage += "<p id=\"mitte\">Die Formel des Heron.</p>";
    for (int i = 0; i < 150; ++i)
        longPage += "<p>Nachtrag " + QByteArray::number(i) + "</p>";
    longPage += "<p>Noch einmal Heron am Ende.</p></body></html>";
    QVERIFY(writeFile(page("lang.htm"), longPage));
    QVERIFY(writeFile(page("wurzel.htm"), "<html><body><p>Die Qua<b>drat</b>wurzel aus 2</p></body></html>"));
    QVERIFY(writeFile(page("andere.htm"), "<html><body><p>Heron steht auch hier.</p></body></html>"));
    QByteArray text = "<html><body><p>";
    for (int i = 0; i < 60; ++i)
        text += "Fläche Umfang Radius ";
    text += "</p></body></html>";
    QVERIFY(writeFile(page("absatz.htm"), text));
}

void TestLitePaneTools::init()
{
    m_window = new QWidget;
    auto *column = new QVBoxLayout(m_window);
    m_pane = new LitePane(m_window);
    column->addWidget(m_pane);
    m_window->resize(600, 400);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestLitePaneTools::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

bool TestLitePaneTools::loadAndWait(const QString &pathText)
{
    QSignalSpy loaded(m_pane, &LitePane::loadFinished);
    m_pane->navigate(pathText);
    return loaded.wait(5000) && loaded.last().value(0).toBool();
}

void TestLitePaneTools::press(QKeyCombination keys)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : m_window, keys.key(), keys.keyboardModifiers());
}

void TestLitePaneTools::findInBar(const QString &text)
{
    view()->setFocus();
    press(Qt::CTRL | Qt::Key_F);
    auto *box = m_pane->findChild<QLineEdit *>("findText");
    QVERIFY(box);
    QTest::keyClicks(box, text);
}

QRect TestLitePaneTools::firstMatchOnScreen(int index) const
{
    const QRect box = webpane::matchBounds(view()->textRuns(), view()->findHighlights().at(index));
    const qreal scale = view()->scale();
    return QRect(QPoint(int(box.left() * scale), int(box.top() * scale) - view()->scrollY()),
                 QSize(int(box.width() * scale), int(box.height() * scale)));
}

QRect TestLitePaneTools::currentMatchOnScreen() const
{
    return firstMatchOnScreen(m_pane->finder().currentMatch() - 1);
}

// The first word whose box reaches below the view's top.
QString TestLitePaneTools::topWord() const
{
    const qreal top = view()->scrollY() / view()->scale();
    for (const webpane::TextRun &run : view()->textRuns())
        if (!run.text.trimmed().isEmpty() && run.box.bottom() >= top)
            return run.text;
    return QString();
}

namespace {

// How many pixels of the box have the colour: red strong, blue weak, green
// in the given range (yellow: high, orange: middling).
int pixelsColoured(const QImage &image, const QRect &box, int greenFrom, int greenTo)
{
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.blue() < 140 && c.green() >= greenFrom && c.green() <= greenTo)
                ++count;
        }
    return count;
}

} // namespace

void TestLitePaneTools::marksAreDrawnAndEscTakesThemAway()
{
    QVERIFY(loadAndWait(page("marken.htm")));
    findInBar("heron");
    QTRY_COMPARE(m_pane->finder().matchCount(), 2);
    QCOMPARE(m_pane->finder().currentMatch(), 1);
    const QRect current = firstMatchOnScreen(0);
    const QRect other = firstMatchOnScreen(1);
    QVERIFY(current.width() > 40);

    const QImage marked = view()->viewport()->grab().toImage();
    const int area = current.width() * current.height();
    QVERIFY2(pixelsColoured(marked, current, 120, 200) > area / 2, "the current match is orange");
    QVERIFY2(pixelsColoured(marked, other, 201, 255) > area / 2, "another match is yellow");

    press(Qt::Key_Escape);
    QVERIFY(!m_pane->finder().bar()->isVisible());
    QVERIFY(view()->findHighlights().isEmpty());
    const QImage plain = view()->viewport()->grab().toImage();
    QCOMPARE(pixelsColoured(plain, current, 0, 255), 0);
    QCOMPARE(pixelsColoured(plain, other, 0, 255), 0);
}

void TestLitePaneTools::f3ScrollsTheCurrentMatchIntoView()
{
    QVERIFY(loadAndWait(page("lang.htm")));
    findInBar("heron");
    QTRY_COMPARE(m_pane->finder().matchCount(), 2);
    const QRect viewport = view()->viewport()->rect();
    QVERIFY(view()->scrollY() > 0);
    QVERIFY(viewport.contains(currentMatchOnScreen()));
    const int firstScroll = view()->scrollY();
    press(Qt::Key_F3);
    QCOMPARE(m_pane->finder().currentMatch(), 2);
    QVERIFY(view()->scrollY() > firstScroll);
    QVERIFY(viewport.contains(currentMatchOnScreen()));
    press(Qt::Key_F3); // wraps to the first
    QCOMPARE(m_pane->finder().currentMatch(), 1);
    QCOMPARE(view()->scrollY(), firstScroll);
}

void TestLitePaneTools::phraseAcrossInlineElementsIsOneMatch()
{
    QVERIFY(loadAndWait(page("wurzel.htm")));
    findInBar("Quadratwurzel aus");
    QTRY_COMPARE(matchesShown(m_pane->finder().bar()), "1 von 1");
    const webpane::RunMatch match = view()->findHighlights().at(0);
    QCOMPARE(webpane::matchBoxes(view()->textRuns(), match).size(), 5); // Qua, drat, wurzel, blank, aus
}

// The hit's words wait for its page: neither the page shown when the search
// asked nor a page shown in its place gets them.
void TestLitePaneTools::searchHitMarksOnlyItsOwnPage()
{
    QVERIFY(loadAndWait(page("andere.htm")));
    m_pane->navigate(page("lang.htm") + "#mitte");
    m_pane->highlightWhenShown(QStringLiteral("Heron"));
    QCOMPARE(m_pane->finder().matchCount(), 0);
    QVERIFY(view()->findHighlights().isEmpty());

    m_pane->navigate(page("andere.htm")); // asked for before the hit's page was shown
    QSignalSpy loaded(m_pane, &LitePane::loadFinished);
    QVERIFY(loaded.wait(5000));
    QCOMPARE(m_pane->url().toLocalFile(), page("andere.htm"));
    QCOMPARE(m_pane->finder().matchCount(), 0);
    QVERIFY(view()->findHighlights().isEmpty());

    QVERIFY(loadAndWait(page("lang.htm") + "#mitte"));
    QCOMPARE(m_pane->finder().matchCount(), 2);
    QCOMPARE(view()->findHighlights().size(), 2);
    QCOMPARE(m_pane->finder().currentMatch(), 1); // the one at the anchor, in view
    QVERIFY(view()->viewport()->rect().contains(currentMatchOnScreen()));
    QCOMPARE(m_pane->finder().bar()->text(), "Heron"); // F3 goes on with it
}

// A hit's other words are marked beside its text, but for those inside a
// match of it; F3 walks the text alone, and another text in the bar drops
// them.
void TestLitePaneTools::searchHitMarksItsOtherWordsWhileItsTextIsSought()
{
    QVERIFY(loadAndWait(page("wurzel.htm"))); // "Die Quadratwurzel aus 2"
    m_pane->highlightWhenShown(QStringLiteral("aus"), {QStringLiteral("die"), QStringLiteral("Wurzel")});
    QCOMPARE(m_pane->finder().matchCount(), 1);
    QCOMPARE(view()->findHighlights().size(), 3);
    m_pane->finder().findNext();
    QCOMPARE(view()->findHighlights().size(), 3);

    m_pane->highlightWhenShown(QStringLiteral("Quadratwurzel aus"), {QStringLiteral("wurzel")});
    QCOMPARE(view()->findHighlights().size(), 1);

    findInBar("Die");
    QTRY_COMPARE(matchesShown(m_pane->finder().bar()), "1 von 1");
    QCOMPARE(view()->findHighlights().size(), 1);
}

void TestLitePaneTools::zoomLaysTheTextOutLargerAndWrapsIt()
{
    QVERIFY(loadAndWait(page("absatz.htm")));
    const auto lineCount = [this] {
        QSet<int> tops;
        for (const webpane::TextRun &run : view()->textRuns())
            tops.insert(run.box.top());
        return tops.size();
    };
    const int wordHeight = view()->textRuns().front().box.height();
    const int lines = lineCount();
    const int width = view()->documentSize().width();
    view()->setFocus();
    for (int i = 0; i < 4; ++i) // 1.1, 1.25, 1.5, 1.75
        press(Qt::CTRL | Qt::Key_Plus);
    QCOMPARE(m_pane->zoom().factor(), 1.75);
    QCOMPARE(view()->scale(), 1.75);
    QCOMPARE(view()->textRuns().front().box.height(), wordHeight); // the same font, drawn larger
    QVERIFY(view()->documentSize().width() <= qCeil(width / 1.75) + 1);
    QVERIFY2(lineCount() >= int(lines * 1.5), "the text wraps to the narrower width");
    QCOMPARE(view()->horizontalScrollBar()->maximum(), 0);
    press(Qt::CTRL | Qt::Key_0);
    QCOMPARE(view()->scale(), 1.0);
    QCOMPARE(lineCount(), lines);
}

void TestLitePaneTools::zoomKeepsTheTextAtTheTop()
{
    QVERIFY(loadAndWait(page("lang.htm") + "#mitte"));
    const QString before = topWord();
    QCOMPARE(before, "Die");
    view()->setFocus();
    press(Qt::CTRL | Qt::Key_Plus);
    press(Qt::CTRL | Qt::Key_Plus);
    QCOMPARE(topWord(), before);
    press(Qt::CTRL | Qt::Key_Minus);
    press(Qt::CTRL | Qt::Key_Minus);
    press(Qt::CTRL | Qt::Key_Minus);
    QCOMPARE(topWord(), before);
}

void TestLitePaneTools::marksFollowTheZoom()
{
    QVERIFY(loadAndWait(page("marken.htm")));
    findInBar("heron");
    QTRY_COMPARE(m_pane->finder().matchCount(), 2);
    press(Qt::Key_F3);
    QCOMPARE(m_pane->finder().currentMatch(), 2);
    view()->setFocus();
    press(Qt::CTRL | Qt::Key_Plus);
    QCOMPARE(view()->scale(), 1.1);
    QCOMPARE(view()->findHighlights().size(), 2);
    QCOMPARE(m_pane->finder().currentMatch(), 2);
    const QImage marked = view()->viewport()->grab().toImage();
    const QRect current = currentMatchOnScreen();
    QVERIFY(pixelsColoured(marked, current, 120, 200) > current.width() * current.height() / 2);
}

QTEST_MAIN(TestLitePaneTools)
#include "tst_litepanetools.moc"
