/*
 * Drives a real WebPane through loading, history, refresh, sizing and printing, and compares what
 * it reports with what the engine's page holds. The pages are written once into a temporary folder
 * that the tests share, while each test gets a new pane and so an empty history. The engine works
 * asynchronously, so results are awaited through loadFinished or polled.
 */
#include "pagetesting.h"
#include "webpane.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineHistory>

using namespace pagetesting;
using webpane::WebPane;

class TestWebPane final : public QObject {
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it constructs the application; the sharing of OpenGL contexts
    // has to be set by then.
    static void initMain()
    {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        // No print server for these tests: printing must find no printer.
        qputenv("CUPS_SERVER", "/nonexistent/kalkora-print-server");
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void navigateScrollsToAnchor();
    void emptyAnchorLoadsPageTop();
    void backAndForwardWalkTheHistory();
    void backWithoutEarlierPageChangesNothing();
    void refreshShowsRewrittenFile();
    void missingFileIsHandedOver();
    void negativeSizesAreRefused();
    void printWithoutPageDoesNothing();
    void printWithoutPrinterDoesNothing();

private:
    // Only builds the path; the file need not exist, which the test with the missing file uses.
    QString page(const QString &name) const { return m_dir.filePath(name); }
    bool loadAndWait(const QString &pathText);

    QTemporaryDir m_dir;
    WebPane *m_pane = nullptr;
};

void TestWebPane::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QByteArray longPage = "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>";
    // 200 paragraphs put the heading far below the 300 pixels of the pane, so reaching it takes
    // scrolling. The 200 after it leave room to scroll it up to the top edge.
    for (int i = 0; i < 200; ++i)
        longPage += "<p>Zeile " + QByteArray::number(i) + "</p>";
    longPage += "<h2 id=\"kreis\">Kreis</h2><p>Fläche A = π r²</p>";
    for (int i = 0; i < 200; ++i)
        longPage += "<p>Nachtrag " + QByteArray::number(i) + "</p>";
    longPage += "</body></html>";
    QVERIFY(writeFile(page("figuren.htm"), longPage));
    QVERIFY(writeFile(page("erste.htm"), "<html><body>Erste Seite</body></html>"));
    QVERIFY(writeFile(page("zweite.htm"), "<html><body>Zweite Seite</body></html>"));
}

void TestWebPane::init()
{
    m_pane = new WebPane;
    m_pane->resize(400, 300);
    m_pane->show();
}

// Runs after a failed test too, so no pane or history carries over into the next one.
void TestWebPane::cleanup()
{
    delete m_pane;
    m_pane = nullptr;
}

bool TestWebPane::loadAndWait(const QString &pathText)
{
    // The spy has to listen before navigate(), or an early signal would be lost. The result is
    // false both when no signal comes within 15 seconds and when the load reports failure.
    QSignalSpy loaded(m_pane, &webpane::WebPane::loadFinished);
    m_pane->navigate(pathText);
    return loaded.wait(15000) && loaded.first().first().toBool();
}

void TestWebPane::navigateScrollsToAnchor()
{
    QVERIFY(loadAndWait(windowsForm(page("figuren.htm")) + "#kreis"));
    // Path and anchor are checked apart: the anchor must end up in the URL's fragment and not in
    // the file name.
    QCOMPARE(m_pane->url().fragment(), QStringLiteral("kreis"));
    QCOMPARE(m_pane->url().toLocalFile(), page("figuren.htm"));
    // The engine may scroll only after it has reported the load as finished.
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(m_pane->page(), "window.scrollY").toDouble() > 0, 10000);
}

void TestWebPane::emptyAnchorLoadsPageTop()
{
    QVERIFY(loadAndWait(windowsForm(page("figuren.htm")) + "#"));
    // A bare "#" gives a fragment that is present but empty, which isEmpty() alone could not tell
    // from no fragment.
    QVERIFY(m_pane->url().hasFragment());
    QVERIFY(m_pane->url().fragment().isEmpty());
    QCOMPARE(evaluate(m_pane->page(), "window.scrollY").toDouble(), 0.0);
    QVERIFY(bodyText(m_pane->page()).startsWith("Zeile 0"));
}

void TestWebPane::backAndForwardWalkTheHistory()
{
    QVERIFY(loadAndWait(page("erste.htm")));
    QVERIFY(loadAndWait(page("zweite.htm")));

    QVERIFY(m_pane->goBack());
    // goBack() returns true as soon as the step is started; address and text follow later.
    QTRY_COMPARE(m_pane->url().toLocalFile(), page("erste.htm"));
    QTRY_COMPARE(bodyText(m_pane->page()), QStringLiteral("Erste Seite"));

    QVERIFY(m_pane->goForward());
    QTRY_COMPARE(m_pane->url().toLocalFile(), page("zweite.htm"));
    QTRY_COMPARE(bodyText(m_pane->page()), QStringLiteral("Zweite Seite"));

    // The newest entry is shown again, so there is nowhere to go and the page must stay.
    QVERIFY(!m_pane->goForward());
    QCOMPARE(m_pane->url().toLocalFile(), page("zweite.htm"));
}

void TestWebPane::backWithoutEarlierPageChangesNothing()
{
    QVERIFY(!m_pane->goBack());
    QVERIFY(!m_pane->goForward());
    QVERIFY(m_pane->url().isEmpty());

    QVERIFY(loadAndWait(page("erste.htm")));
    QVERIFY(!m_pane->goBack());
    // There is no signal to wait for when nothing happens; the pause gives an unwanted navigation
    // time to show itself.
    QTest::qWait(200);
    QCOMPARE(m_pane->url().toLocalFile(), page("erste.htm"));
    QCOMPARE(m_pane->history()->count(), 1);
}

void TestWebPane::refreshShowsRewrittenFile()
{
    // A file of its own, because the test rewrites it and the other pages are shared.
    const QString file = page("wechsel.htm");
    QVERIFY(writeFile(file, "<html><body>alter Text</body></html>"));
    QVERIFY(loadAndWait(file));
    QCOMPARE(bodyText(m_pane->page()), QStringLiteral("alter Text"));

    QVERIFY(writeFile(file, "<html><body>neuer Text</body></html>"));
    QSignalSpy loaded(m_pane, &webpane::WebPane::loadFinished);
    m_pane->refresh();
    QVERIFY(loaded.wait(15000));
    QCOMPARE(bodyText(m_pane->page()), QStringLiteral("neuer Text"));
    // Reloading must renew the current entry, not add a second one for the same file.
    QCOMPARE(m_pane->history()->count(), 1);
}

void TestWebPane::missingFileIsHandedOver()
{
    const QString missing = page("fehlt.htm");
    QSignalSpy loaded(m_pane, &webpane::WebPane::loadFinished);
    m_pane->navigate(windowsForm(missing) + "#anker");
    // Only the end of loading is awaited, not its success; the pane must still name the file that
    // was asked for.
    QVERIFY(loaded.wait(15000));
    QCOMPARE(m_pane->url().toLocalFile(), missing);

    QVERIFY(loadAndWait(page("erste.htm"))); // the pane goes on working
}

void TestWebPane::negativeSizesAreRefused()
{
    // 15 twips make one pixel here: 4500 / 15 = 300 and 3000 / 15 = 200.
    QVERIFY(m_pane->setWidthInTwips(4500));
    QVERIFY(m_pane->setHeightInTwips(3000));
    QCOMPARE(m_pane->size(), QSize(300, 200));

    QVERIFY(!m_pane->setWidthInTwips(-15));
    // -1 twip is less than a pixel: whole-number division by 15 would make it 0, which is an
    // allowed size, so the sign has to be judged on the twips.
    QVERIFY(!m_pane->setHeightInTwips(-1));
    QCOMPARE(m_pane->size(), QSize(300, 200));
    QCOMPARE(m_pane->widthInTwips(), 4500);
    QCOMPARE(m_pane->heightInTwips(), 3000);

    // Zero is the smallest size accepted.
    QVERIFY(m_pane->setHeightInTwips(0));
    QCOMPARE(m_pane->size(), QSize(300, 0));
}

void TestWebPane::printWithoutPageDoesNothing()
{
    // The pane's URL is still empty, so print() refuses before it looks for a printer.
    QVERIFY(!m_pane->print());
    QVERIFY(!m_pane->isPrinting());
}

void TestWebPane::printWithoutPrinterDoesNothing()
{
    QVERIFY(loadAndWait(page("erste.htm")));
    // With a page loaded, the lack of a default printer is what stops print(). It must return
    // before the pane counts as printing, since no job would ever end that state.
    QVERIFY(!m_pane->print());
    QVERIFY(!m_pane->isPrinting());
    QCOMPARE(bodyText(m_pane->page()), QStringLiteral("Erste Seite"));
}

QTEST_MAIN(TestWebPane)
#include "tst_webpane.moc"
