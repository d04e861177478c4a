/*
 * Works the pane's tools as a user would, by sending keys and wheel turns to the widget that has
 * the focus. Each test gets a new window holding a line edit above the pane, so the focus can be
 * put inside the pane or outside it. Pages are loaded first, then keys are pressed; searches and
 * zooming reach the engine with a delay, so their results are polled.
 */
#include "findbar.h"
#include "pagefinder.h"
#include "pagetesting.h"
#include "pagezoom.h"
#include "webpane.h"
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
using webpane::WebPane;

// The pane's own tools on the real engine: the find bar and its keys, the
// highlight a search hit asks for, the zoom and its keys and wheel, and the
// history keys; all of them only while the focus is inside the pane.
class TestWebPaneTools final : public QObject {
    Q_OBJECT
public:
    // The attribute counts only if it is set before the application is constructed, and QTEST_MAIN
    // calls initMain() that early.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void findBarCountsAndWalksTheMatches();
    void findBarSaysWhenNothingIsFound();
    void keysBelongToThePaneOnly();
    void highlightWaitsForThePage_data();
    void highlightWaitsForThePage();
    void zoomStepsStayInRange();
    void zoomKeysAndWheelZoomAndTheZoomStays();
    void altArrowsWalkTheHistory();

private:
    QString page(const QString &name) const { return m_dir.filePath(name); }
    bool loadAndWait(const QString &pathText);
    void press(QKeyCombination keys);

    QTemporaryDir m_dir;
    QWidget *m_window = nullptr;
    // Stands for the rest of the program's window: with the focus here, the pane's keys must do
    // nothing.
    QLineEdit *m_outside = nullptr;
    WebPane *m_pane = nullptr;
};

void TestWebPaneTools::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QByteArray longPage = "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>";
    for (int i = 0; i < 150; ++i)
        longPage += "<p>Zeile " + QByteArray::number(i) + "</p>";
    // The word stands here three times, once in capitals, and nowhere else on the page. The tests'
    // count of 3 therefore also shows that the search ignores case; changing this text changes
    // their numbers.
    longPage += "<h2 id=\"dreieck\">Dreieck</h2><p>Die Formel des Heron: Heron fand sie, "
                "und HERON schrieb sie auf.</p>";
    for (int i = 0; i < 150; ++i)
        longPage += "<p>Nachtrag " + QByteArray::number(i) + "</p>";
    longPage += "</body></html>";
    QVERIFY(writeFile(page("figuren.htm"), longPage));
    QVERIFY(writeFile(page("erste.htm"), "<html><body>Erste Seite</body></html>"));
}

void TestWebPaneTools::init()
{
    m_window = new QWidget;
    auto *column = new QVBoxLayout(m_window);
    m_outside = new QLineEdit(m_window);
    m_pane = new WebPane(m_window);
    column->addWidget(m_outside);
    column->addWidget(m_pane, 1);
    m_window->resize(700, 500);
    m_window->show();
    // Shortcuts and focus work only in an active window, so no test may start before the window is
    // exposed and active.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestWebPaneTools::cleanup()
{
    // The window is the parent of the line edit and the pane, so both go with it. Their pointers
    // must not be used again until init() has set them anew.
    delete m_window;
    m_window = nullptr;
}

bool TestWebPaneTools::loadAndWait(const QString &pathText)
{
    QSignalSpy loaded(m_pane, &WebPane::loadFinished);
    m_pane->navigate(pathText);
    // Judges by the latest signal, in case more than one arrived during the wait.
    return loaded.wait(15000) && loaded.last().value(0).toBool();
}

// A key as the user presses it, where the focus is.
void TestWebPaneTools::press(QKeyCombination keys)
{
    // Looked up for each key, since keys such as Ctrl+F and Escape can move the focus. Without a
    // focused widget the key goes to the window.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : m_window, keys.key(), keys.keyboardModifiers());
}

// Walks through the three matches: typing selects 1, F3 goes to 2, Return to 3 and Shift+F3 back
// to 2. Escape then closes the bar, and F3 in the page goes on from 2 to 3.
void TestWebPaneTools::findBarCountsAndWalksTheMatches()
{
    QVERIFY(loadAndWait(windowsForm(page("figuren.htm"))));
    m_pane->setFocus();
    auto *bar = m_pane->findChild<webpane::FindBar *>("findBar");
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());
    press(Qt::CTRL | Qt::Key_F);
    QTRY_VERIFY(bar->isVisible());
    auto *text = bar->findChild<QLineEdit *>("findText");
    // Opening the bar must also move the focus into its text field, or the following keys would go
    // to the page.
    QCOMPARE(QApplication::focusWidget(), text);
    QTest::keyClicks(text, "heron");
    QTRY_COMPARE(bar->matchesText(), "1 von 3");
    press(Qt::Key_F3);
    QTRY_COMPARE(bar->matchesText(), "2 von 3");
    press(Qt::Key_Return);
    QTRY_COMPARE(bar->matchesText(), "3 von 3");
    press(Qt::SHIFT | Qt::Key_F3);
    QTRY_COMPARE(bar->matchesText(), "2 von 3");
    press(Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    // Closed, the bar keeps its text: F3 in the page goes on with it.
    m_pane->view()->setFocus();
    press(Qt::Key_F3);
    // The bar is hidden now, so the position is asked of the finder and not read from the bar's
    // text.
    QTRY_COMPARE(m_pane->finder().currentMatch(), 3);
}

void TestWebPaneTools::findBarSaysWhenNothingIsFound()
{
    QVERIFY(loadAndWait(windowsForm(page("figuren.htm"))));
    m_pane->setFocus();
    press(Qt::CTRL | Qt::Key_F);
    auto *bar = m_pane->findChild<webpane::FindBar *>("findBar");
    // The word occurs nowhere on the page.
    QTest::keyClicks(bar->findChild<QLineEdit *>("findText"), "Zylinder");
    QTRY_COMPARE(bar->matchesText(), "Keine Treffer");
}

void TestWebPaneTools::keysBelongToThePaneOnly()
{
    QVERIFY(loadAndWait(windowsForm(page("figuren.htm"))));
    m_outside->setFocus();
    press(Qt::CTRL | Qt::Key_F);
    press(Qt::CTRL | Qt::Key_Plus);
    // Nothing is expected to happen, so there is nothing to poll for; the pause lets a wrong
    // reaction come through before the checks.
    QTest::qWait(100);
    QVERIFY(!m_pane->finder().bar()->isVisible());
    QCOMPARE(m_pane->zoom().factor(), webpane::defaultZoom);
}

void TestWebPaneTools::highlightWaitsForThePage_data()
{
    // Going to another page loads a document, while another anchor on the page already shown only
    // moves within it. The highlight has to work in both cases.
    QTest::addColumn<bool>("samePage");
    QTest::newRow("another page") << false;
    QTest::newRow("the page shown, another anchor") << true;
}

void TestWebPaneTools::highlightWaitsForThePage()
{
    QFETCH(bool, samePage);
    QVERIFY(loadAndWait(windowsForm(page(samePage ? "figuren.htm" : "erste.htm"))));
    m_pane->navigate(windowsForm(page("figuren.htm")) + "#dreieck");
    // Asked for right after navigate(), without waiting. The order matters, because the pane ties
    // the highlight to the address navigate() has just stored. In the first row erste.htm may
    // still be showing, which has no "Heron", so a search made too early would find nothing.
    m_pane->highlightWhenShown(QStringLiteral("Heron"));
    QTRY_COMPARE_WITH_TIMEOUT(m_pane->finder().matchCount(), 3, 15000);
    QCOMPARE(m_pane->finder().currentMatch(), 1);
    QTRY_COMPARE(m_pane->url().fragment(), "dreieck");
}

void TestWebPaneTools::zoomStepsStayInRange()
{
    QCOMPARE(webpane::zoomedIn(1.0), 1.1);
    QCOMPARE(webpane::zoomedOut(1.0), 0.9);
    QCOMPARE(webpane::zoomedIn(1.05), 1.1);
    QCOMPARE(webpane::zoomedOut(1.05), 1.0);
    QCOMPARE(webpane::zoomedIn(5.0), 5.0);
    QCOMPARE(webpane::zoomedOut(0.25), 0.25);
}

void TestWebPaneTools::zoomKeysAndWheelZoomAndTheZoomStays()
{
    QVERIFY(loadAndWait(windowsForm(page("erste.htm"))));
    m_pane->view()->setFocus();
    // Two steps up from 1.0 lead over 1.1 to 1.25. The pane knows the new factor at once, while
    // the engine's page is polled for it.
    press(Qt::CTRL | Qt::Key_Plus);
    press(Qt::CTRL | Qt::Key_Plus);
    QCOMPARE(m_pane->zoom().factor(), 1.25);
    QTRY_COMPARE(m_pane->page()->zoomFactor(), 1.25);
    QVERIFY(loadAndWait(windowsForm(page("figuren.htm"))));
    // The factor belongs to the pane, so a newly loaded page must take it on.
    QTRY_COMPARE(m_pane->page()->zoomFactor(), 1.25);
    press(Qt::CTRL | Qt::Key_Minus);
    QTRY_COMPARE(m_pane->page()->zoomFactor(), 1.1);
    press(Qt::CTRL | Qt::Key_0);
    QTRY_COMPARE(m_pane->page()->zoomFactor(), 1.0);

    // The wheel event goes to the engine's inner widget, which the view names as its focus proxy,
    // because that is where real wheel events over the page arrive.
    QWidget *engineWidget = m_pane->view()->focusProxy();
    QVERIFY(engineWidget);
    const QPointF at(50, 50);
    // An angle of 120 is one notch of an ordinary wheel, turned away from the user; with Ctrl held
    // it must zoom one step, from 1.0 to 1.1.
    QWheelEvent wheel(at, engineWidget->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(engineWidget, &wheel);
    QTRY_COMPARE(m_pane->page()->zoomFactor(), 1.1);
    QVERIFY(m_pane->goBack());
    QSignalSpy loaded(m_pane, &WebPane::loadFinished);
    QVERIFY(loaded.wait(15000));
    // Going back to erste.htm must not bring back the 1.25 that was in force when that page was
    // left.
    QTRY_COMPARE(m_pane->page()->zoomFactor(), 1.1);
}

void TestWebPaneTools::altArrowsWalkTheHistory()
{
    const QUrl first = QUrl::fromLocalFile(page("erste.htm"));
    const QUrl second = QUrl::fromLocalFile(page("figuren.htm"));
    QVERIFY(loadAndWait(windowsForm(page("erste.htm"))));
    QVERIFY(loadAndWait(windowsForm(page("figuren.htm"))));
    // The keys act only with the focus in the pane, and the view is inside it.
    m_pane->view()->setFocus();
    press(Qt::ALT | Qt::Key_Left);
    // The address changes only once the engine has made the step. Alt+Right needs that step
    // finished, as there is no later entry to go to before.
    QTRY_COMPARE_WITH_TIMEOUT(m_pane->url(), first, 15000);
    press(Qt::ALT | Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(m_pane->url(), second, 15000);
}

QTEST_MAIN(TestWebPaneTools)
#include "tst_webpanetools.moc"
