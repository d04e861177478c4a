/*
 * Drives the find bar, the zoom and the history keys of a pane by simulated key presses and wheel
 * turns, as a user would. Most tests run once for each pane kind: makePane puts a new pane into a
 * window beside a text box, press sends keys to whichever widget has the focus, and cleanup takes
 * the window down again. What a key does therefore depends on where the test has put the focus
 * beforehand. The two pages loaded are written once and shared. The tests of zoom steps and wheel
 * turns call the calculating functions directly and need no pane.
 */
#include "panetesting.h"
#include "zoomsteps.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWheelEvent>

using namespace pagetesting;
using webpane::LitePane;
using webpane::WebPane;

using panetesting::PaneKind;
using PaneUnderTest = panetesting::TestedPane;

// The pane's own tools on both panes: the find bar and its keys, the
// highlight a search hit asks for, the zoom and its keys and wheel, and the
// history keys; all of them only while the focus is inside the pane.
class TestWebPaneTools final : public QObject {
    Q_OBJECT
public:
    // Qt WebEngine needs this set before the application object is created, and QTEST_MAIN calls
    // initMain early enough for that.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void findBarCountsAndWalksTheMatches_data() { panetesting::addPaneKinds(); }
    void findBarCountsAndWalksTheMatches();
    void findBarSaysWhenNothingIsFound_data() { panetesting::addPaneKinds(); }
    void findBarSaysWhenNothingIsFound();
    void keysBelongToThePaneOnly_data() { panetesting::addPaneKinds(); }
    void keysBelongToThePaneOnly();
    void highlightWaitsForThePage_data();
    void highlightWaitsForThePage();
    void zoomStepsStayInRange();
    void wheelTurnsMakeZoomSteps_data();
    void wheelTurnsMakeZoomSteps();
    void zoomKeysAndWheelZoomAndTheZoomStays_data() { panetesting::addPaneKinds(); }
    void zoomKeysAndWheelZoomAndTheZoomStays();
    void altArrowsWalkTheHistory_data() { panetesting::addPaneKinds(); }
    void altArrowsWalkTheHistory();

private:
    QString page(const QString &name) const { return m_dir.filePath(name); }
    PaneUnderTest &makePane();
    void press(QKeyCombination keys);

    QTemporaryDir m_dir;
    // Owns the text box and is the parent given to the pane. It exists from makePane to cleanup
    // and is null outside of that.
    QWidget *m_window = nullptr;
    QLineEdit *m_outside = nullptr;
    std::unique_ptr<PaneUnderTest> m_subject;
};

void TestWebPaneTools::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The heading lies between two runs of 150 paragraphs, so it is well out of sight when the
    // page opens. "Heron" stands in the text three times in two spellings, which is where the
    // count of 3 in the tests comes from.
    QByteArray longPage = "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>";
    for (int i = 0; i < 150; ++i)
        longPage += "<p>Zeile " + QByteArray::number(i) + "</p>";
    longPage += "<h2 id=\"dreieck\">Dreieck</h2><p>Die Formel des Heron: Heron fand sie, "
                "und HERON schrieb sie auf.</p>";
    for (int i = 0; i < 150; ++i)
        longPage += "<p>Nachtrag " + QByteArray::number(i) + "</p>";
    longPage += "</body></html>";
    QVERIFY(writeFile(page("figuren.htm"), longPage));
    QVERIFY(writeFile(page("erste.htm"), "<html><body>Erste Seite</body></html>"));
}

// A window with a text box beside the pane, so the focus can be elsewhere.
PaneUnderTest &TestWebPaneTools::makePane()
{
    QFETCH(PaneKind, kind);
    m_window = new QWidget;
    auto *column = new QVBoxLayout(m_window);
    m_outside = new QLineEdit(m_window);
    m_subject = std::make_unique<PaneUnderTest>(kind, m_window);
    column->addWidget(m_outside);
    column->addWidget(m_subject->widget(), 1);
    m_window->resize(700, 500);
    m_window->show();
    // Only warns, because QVERIFY returns without a value and cannot be used in a function that
    // returns a reference.
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("The test window was not shown");
    m_window->activateWindow();
    // Keyboard focus depends on the window being active; otherwise QApplication::focusWidget() may
    // be null and press would send its keys to the window.
    if (!QTest::qWaitForWindowActive(m_window))
        qWarning("The test window did not become active");
    return *m_subject;
}

void TestWebPaneTools::cleanup()
{
    // The pane has to go before the window: its widget was created with the window as parent, and
    // deleting the window first would destroy that widget while m_subject still uses it. The text
    // box goes with the window.
    m_subject.reset();
    delete m_window;
    m_window = nullptr;
}

// A key as the user presses it, where the focus is.
void TestWebPaneTools::press(QKeyCombination keys)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : m_window, keys.key(), keys.keyboardModifiers());
}

void TestWebPaneTools::findBarCountsAndWalksTheMatches()
{
    PaneUnderTest &p = makePane();
    QVERIFY(p.loadAndWait(windowsForm(page("figuren.htm"))));
    p.widget()->setFocus();
    webpane::FindBar *bar = p.findBar();
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());
    press(Qt::CTRL | Qt::Key_F);
    QTRY_VERIFY(bar->isVisible());
    auto *text = bar->findChild<QLineEdit *>("findText");
    QCOMPARE(QApplication::focusWidget(), text);
    // Typed in small letters, the word has to match "Heron" and "HERON" alike to reach three
    // matches.
    QTest::keyClicks(text, "heron");
    QTRY_COMPARE(matchesShown(bar), "1 von 3");
    press(Qt::Key_F3);
    QTRY_COMPARE(matchesShown(bar), "2 von 3");
    press(Qt::Key_Return);
    QTRY_COMPARE(matchesShown(bar), "3 von 3");
    // Walking on from the last match wraps round to the first, and walking back from the first
    // wraps to the last. The bar is then left at match 2.
    press(Qt::Key_F3);
    QTRY_COMPARE(matchesShown(bar), "1 von 3");
    press(Qt::SHIFT | Qt::Key_F3);
    QTRY_COMPARE(matchesShown(bar), "3 von 3");
    press(Qt::SHIFT | Qt::Key_Return);
    QTRY_COMPARE(matchesShown(bar), "2 von 3");
    press(Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    // Closed, the bar keeps its text: F3 in the page goes on with it.
    p.pageView()->setFocus();
    press(Qt::Key_F3);
    // The bar was closed at match 2, so F3 has to arrive at 3; a search begun afresh would show 1.
    QTRY_COMPARE(p.currentMatch(), 3);
}

void TestWebPaneTools::findBarSaysWhenNothingIsFound()
{
    PaneUnderTest &p = makePane();
    QVERIFY(p.loadAndWait(windowsForm(page("figuren.htm"))));
    p.widget()->setFocus();
    press(Qt::CTRL | Qt::Key_F);
    webpane::FindBar *bar = p.findBar();
    QTest::keyClicks(bar->findChild<QLineEdit *>("findText"), "Zylinder");
    QTRY_COMPARE(matchesShown(bar), "Keine Treffer");
}

void TestWebPaneTools::keysBelongToThePaneOnly()
{
    PaneUnderTest &p = makePane();
    QVERIFY(p.loadAndWait(windowsForm(page("figuren.htm"))));
    m_outside->setFocus();
    press(Qt::CTRL | Qt::Key_F);
    press(Qt::CTRL | Qt::Key_Plus);
    // Gives a wrongly accepted key time to take effect, since the checks below expect that nothing
    // happens and would otherwise pass too early.
    QTest::qWait(100);
    QVERIFY(!p.findBar()->isVisible());
    QCOMPARE(p.zoom(), webpane::defaultZoom);
}

void TestWebPaneTools::highlightWaitsForThePage_data()
{
    QTest::addColumn<PaneKind>("kind");
    QTest::addColumn<bool>("samePage");
    for (auto [kind, name] : {std::pair{PaneKind::Web, "web"}, std::pair{PaneKind::Lite, "lite"}}) {
        QTest::addRow("%s, another page", name) << kind << false;
        QTest::addRow("%s, the page shown, another anchor", name) << kind << true;
    }
}

void TestWebPaneTools::highlightWaitsForThePage()
{
    QFETCH(bool, samePage);
    PaneUnderTest &p = makePane();
    // In one case a different page is loaded first, which does not contain the word: a highlight
    // applied too early would find nothing there. In the other the page is already shown and just
    // the anchor changes, and the highlight has to come about all the same.
    QVERIFY(p.loadAndWait(windowsForm(page(samePage ? "figuren.htm" : "erste.htm"))));
    p.pane().navigate(windowsForm(page("figuren.htm")) + "#dreieck");
    p.pane().highlightWhenShown(QStringLiteral("Heron"));
    QTRY_COMPARE_WITH_TIMEOUT(p.matchCount(), 3, 15000);
    QCOMPARE(p.currentMatch(), 1);
    QTRY_COMPARE(p.url().fragment(), "dreieck");
}

void TestWebPaneTools::zoomStepsStayInRange()
{
    QCOMPARE(webpane::zoomedIn(1.0), 1.1);
    QCOMPARE(webpane::zoomedOut(1.0), 0.9);
    // A factor between two steps moves to the neighbouring step and not by a fixed amount: 1.05
    // becomes 1.1 or 1.0. At the ends, 5.0 and 0.25, it stays where it is.
    QCOMPARE(webpane::zoomedIn(1.05), 1.1);
    QCOMPARE(webpane::zoomedOut(1.05), 1.0);
    QCOMPARE(webpane::zoomedIn(5.0), 5.0);
    QCOMPARE(webpane::zoomedOut(0.25), 0.25);
}

void TestWebPaneTools::wheelTurnsMakeZoomSteps_data()
{
    QTest::addColumn<QList<int>>("turns");
    QTest::addColumn<QList<int>>("steps");
    QTest::newRow("one notch up") << QList<int>{120} << QList<int>{1};
    QTest::newRow("one notch down") << QList<int>{-120} << QList<int>{-1};
    QTest::newRow("two notches at once") << QList<int>{240} << QList<int>{2};
    // A full notch is 120. After two turns of 50 the sum is 100 and gives no step; the third
    // brings it to 150 and gives one.
    QTest::newRow("touchpad turns add up") << QList<int>{50, 50, 50} << QList<int>{0, 0, 1};
    QTest::newRow("a turn back cancels") << QList<int>{100, -100, 100} << QList<int>{0, 0, 0};
    QTest::newRow("touchpad downwards") << QList<int>{-80, -80} << QList<int>{0, -1};
}

void TestWebPaneTools::wheelTurnsMakeZoomSteps()
{
    QFETCH(QList<int>, turns);
    QFETCH(QList<int>, steps);
    // Carries the part of a turn not yet used from one call to the next, so it must be set to 0
    // once and not inside the loop.
    int turn = 0;
    QList<int> made;
    for (int delta : turns)
        made.append(webpane::wheelZoomSteps(turn, delta));
    QCOMPARE(made, steps);
}

void TestWebPaneTools::zoomKeysAndWheelZoomAndTheZoomStays()
{
    PaneUnderTest &p = makePane();
    QVERIFY(p.loadAndWait(windowsForm(page("erste.htm"))));
    p.pageView()->setFocus();
    press(Qt::CTRL | Qt::Key_Plus);
    press(Qt::CTRL | Qt::Key_Plus);
    // Two steps up from 1.0 pass 1.1 and reach 1.25. The value is set at once, while the page may
    // be drawn with it a little later, hence the retry below.
    QCOMPARE(p.zoom(), 1.25);
    QTRY_COMPARE(p.drawnZoom(), 1.25);
    QVERIFY(p.loadAndWait(windowsForm(page("figuren.htm"))));
    QTRY_COMPARE(p.drawnZoom(), 1.25);
    press(Qt::CTRL | Qt::Key_Minus);
    QTRY_COMPARE(p.drawnZoom(), 1.1);
    press(Qt::CTRL | Qt::Key_0);
    QTRY_COMPARE(p.drawnZoom(), 1.0);

    QWidget *area = p.pageArea();
    QVERIFY(area);
    const QPointF at(50, 50);
    QWheelEvent wheel(at, area->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &wheel);
    QTRY_COMPARE(p.drawnZoom(), 1.1);
    // The signal is named as text because widget() is not known here as a type that declares it.
    // The spy is set up before goBack, so a quick load cannot finish unnoticed.
    QSignalSpy loaded(p.widget(), SIGNAL(loadFinished(bool)));
    QVERIFY(p.pane().goBack());
    QVERIFY(loaded.wait(15000));
    QTRY_COMPARE(p.drawnZoom(), 1.1);
}

void TestWebPaneTools::altArrowsWalkTheHistory()
{
    PaneUnderTest &p = makePane();
    const QUrl first = QUrl::fromLocalFile(page("erste.htm"));
    const QUrl second = QUrl::fromLocalFile(page("figuren.htm"));
    QVERIFY(p.loadAndWait(windowsForm(page("erste.htm"))));
    QVERIFY(p.loadAndWait(windowsForm(page("figuren.htm"))));
    // The history keys work with the focus inside the pane, so it is put there before they are
    // pressed.
    p.pageView()->setFocus();
    press(Qt::ALT | Qt::Key_Left);
    QTRY_COMPARE_WITH_TIMEOUT(p.url(), first, 15000);
    press(Qt::ALT | Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(p.url(), second, 15000);
}

QTEST_MAIN(TestWebPaneTools)
#include "tst_webpanetools.moc"
