/*
 * Drives the page panes through loading, history, titles, character sets, sizes and failed
 * printing, with most tests run once per pane kind. A test's data function fills the "kind"
 * column, makePane() builds the pane from it, and cleanup() destroys that pane after the row. The
 * pages are files in one temporary folder: initTestCase() writes the shared ones, and some tests
 * add their own. Loading finishes in the event loop, so the tests wait for the load or poll until
 * the expected state appears.
 */
#include "litepageview.h"
#include "litepane.h"
#include "pagetesting.h"
#include "panetesting.h"
#include "webpane.h"

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineHistory>

#include <memory>

#include <sys/stat.h>

using namespace pagetesting;
using webpane::LitePane;
using webpane::WebPane;

using panetesting::PaneKind;
using PaneUnderTest = panetesting::TestedPane;

class TestWebPane final : public QObject {
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it creates the application. Sharing OpenGL contexts, which Qt
    // WebEngine relies on, can only be switched on that early.
    static void initMain()
    {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        // No print server for these tests: printing must find no printer.
        qputenv("CUPS_SERVER", "/nonexistent/kalkora-print-server");
    }

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void navigateScrollsToAnchor_data() { bothPanes(); }
    void navigateScrollsToAnchor();
    void emptyAnchorLoadsPageTop_data() { bothPanes(); }
    void emptyAnchorLoadsPageTop();
    void backAndForwardWalkTheHistory_data() { bothPanes(); }
    void backAndForwardWalkTheHistory();
    void backRightAfterNavigateReturns_data();
    void backRightAfterNavigateReturns();
    void backWithoutEarlierPageChangesNothing_data() { bothPanes(); }
    void backWithoutEarlierPageChangesNothing();
    void refreshShowsRewrittenFile_data() { bothPanes(); }
    void refreshShowsRewrittenFile();
    void titleIsThePagesTitle_data() { bothPanes(); }
    void titleIsThePagesTitle();
    void missingFileIsHandedOver_data() { bothPanes(); }
    void missingFileIsHandedOver();
    void folderIsNamedNotShown_data();
    void folderIsNamedNotShown();
    void pagesWithoutCharsetReadAlike_data();
    void pagesWithoutCharsetReadAlike();
    void negativeSizesAreRefused_data() { bothPanes(); }
    void negativeSizesAreRefused();
    void printWithoutPageDoesNothing_data() { bothPanes(); }
    void printWithoutPageDoesNothing();
    void printWithoutPrintServerSaysWhy();

private:
    static void bothPanes();
    QString page(const QString &name) const { return m_dir.filePath(name); }
    PaneUnderTest &makePane();

    QTemporaryDir m_dir;
    // A member rather than a local, so that cleanup() can destroy it even when a failed check
    // leaves the test early. Declared after m_dir, it also goes before the folder does.
    std::unique_ptr<PaneUnderTest> m_subject;
};

void TestWebPane::bothPanes()
{
    QTest::addColumn<PaneKind>("kind");
    QTest::newRow("web") << PaneKind::Web;
    QTest::newRow("lite") << PaneKind::Lite;
}

// Needs a "kind" column in the current test's data. A second call within one test destroys the
// first pane and leaves its reference dangling.
PaneUnderTest &TestWebPane::makePane()
{
    QFETCH(PaneKind, kind);
    m_subject = std::make_unique<PaneUnderTest>(kind);
    return *m_subject;
}

void TestWebPane::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QByteArray longPage = "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>";
    // Enough text above the heading to push it out of view, and as much again below it so that the
    // page can scroll that far.
    for (int i = 0; i < 200; ++i)
        longPage += "<p>Zeile " + QByteArray::number(i) + "</p>";
    longPage += "<h2 id=\"kreis\">Kreis</h2><p>Fläche A = π r²</p>";
    for (int i = 0; i < 200; ++i)
        longPage += "<p>Nachtrag " + QByteArray::number(i) + "</p>";
    longPage += "</body></html>";
    QVERIFY(writeFile(page("figuren.htm"), longPage));
    QVERIFY(writeFile(page("erste.htm"), "<html><body>Erste Seite</body></html>"));
    QVERIFY(writeFile(page("zweite.htm"), "<html><body>Zweite Seite</body></html>"));
    // Folder and FIFO both end in .htm, so the name alone cannot tell them from a page.
    QVERIFY(QDir(m_dir.path()).mkpath("ordner.htm"));
    // Opening a FIFO for reading blocks until a writer comes, and none does here: a pane that
    // tried would hang.
    QCOMPARE(::mkfifo(QFile::encodeName(page("fifo.htm")).constData(), 0600), 0);
}

void TestWebPane::cleanup()
{
    m_subject.reset();
}

void TestWebPane::navigateScrollsToAnchor()
{
    PaneUnderTest &p = makePane();
    QVERIFY(p.loadAndWait(windowsForm(page("figuren.htm")) + "#kreis"));
    QCOMPARE(p.url().fragment(), QStringLiteral("kreis"));
    QCOMPARE(p.url().toLocalFile(), page("figuren.htm"));
    // Scrolling may follow the end of loading, so the position is polled.
    QTRY_VERIFY_WITH_TIMEOUT(p.scrollY() > 0, 10000);
}

void TestWebPane::emptyAnchorLoadsPageTop()
{
    PaneUnderTest &p = makePane();
    QVERIFY(p.loadAndWait(windowsForm(page("figuren.htm")) + "#"));
    // QUrl tells an empty fragment from none: the bare "#" must survive in the address.
    QVERIFY(p.url().hasFragment());
    QVERIFY(p.url().fragment().isEmpty());
    QCOMPARE(p.scrollY(), 0.0);
    QVERIFY(p.text().startsWith("Zeile 0"));
}

void TestWebPane::backAndForwardWalkTheHistory()
{
    PaneUnderTest &p = makePane();
    QVERIFY(p.loadAndWait(page("erste.htm")));
    QVERIFY(p.loadAndWait(page("zweite.htm")));

    // The return value only says that there is a page to go to. The page itself arrives later, so
    // address and text are each polled.
    QVERIFY(p.pane().goBack());
    QTRY_COMPARE(p.url().toLocalFile(), page("erste.htm"));
    QTRY_COMPARE(p.text(), QStringLiteral("Erste Seite"));

    QVERIFY(p.pane().goForward());
    QTRY_COMPARE(p.url().toLocalFile(), page("zweite.htm"));
    QTRY_COMPARE(p.text(), QStringLiteral("Zweite Seite"));

    // At the newest entry Forward refuses, and the page stays.
    QVERIFY(!p.pane().goForward());
    QCOMPARE(p.url().toLocalFile(), page("zweite.htm"));
}

// The light pane only: the engine has no entry to go back from until the
// new page has committed (blickel, its user, has no Back button).
void TestWebPane::backRightAfterNavigateReturns_data()
{
    QTest::addColumn<PaneKind>("kind");
    QTest::newRow("lite") << PaneKind::Lite;
}

// The reader clicks Back at once, before the page asked for has shown: the
// page shown before comes back, and Forward leads to the new one.
void TestWebPane::backRightAfterNavigateReturns()
{
    PaneUnderTest &p = makePane();
    QVERIFY(p.loadAndWait(page("erste.htm")));
    // Deliberately not waited for: Back follows before the event loop has run again.
    p.pane().navigate(page("zweite.htm"));
    QVERIFY(p.pane().goBack());
    QTRY_COMPARE(p.url().toLocalFile(), page("erste.htm"));
    QTRY_COMPARE(p.text(), QStringLiteral("Erste Seite"));
    QVERIFY(p.pane().goForward());
    QTRY_COMPARE(p.url().toLocalFile(), page("zweite.htm"));
    QTRY_COMPARE(p.text(), QStringLiteral("Zweite Seite"));
}

void TestWebPane::backWithoutEarlierPageChangesNothing()
{
    PaneUnderTest &p = makePane();
    // With nothing loaded yet, both directions refuse and the address stays empty.
    QVERIFY(!p.pane().goBack());
    QVERIFY(!p.pane().goForward());
    QVERIFY(p.url().isEmpty());

    QVERIFY(p.loadAndWait(page("erste.htm")));
    QVERIFY(!p.pane().goBack());
    // Leaves time for a wrongly started navigation to show itself before the address is checked.
    QTest::qWait(200);
    QCOMPARE(p.url().toLocalFile(), page("erste.htm"));
    QCOMPARE(p.historyCount(), 1);
}

void TestWebPane::refreshShowsRewrittenFile()
{
    PaneUnderTest &p = makePane();
    // One file per row, such as wechsel-web.htm and wechsel-lite.htm, so the rows do not share a
    // page.
    const QString file = page(QStringLiteral("wechsel-%1.htm").arg(QTest::currentDataTag()));
    QVERIFY(writeFile(file, "<html><body>alter Text</body></html>"));
    QVERIFY(p.loadAndWait(file));
    QCOMPARE(p.text(), QStringLiteral("alter Text"));

    QVERIFY(writeFile(file, "<html><body>neuer Text</body></html>"));
    // The signal is looked up by name at run time, so one line serves both pane kinds. wait()
    // counts only signals that arrive after it is called, so refresh() has to report its end from
    // the event loop.
    QSignalSpy loaded(p.widget(), SIGNAL(loadFinished(bool)));
    p.pane().refresh();
    QVERIFY(loaded.wait(15000));
    QCOMPARE(p.text(), QStringLiteral("neuer Text"));
    // Reloading keeps the single history entry instead of adding a second.
    QCOMPARE(p.historyCount(), 1);
}

void TestWebPane::titleIsThePagesTitle()
{
    PaneUnderTest &p = makePane();
    QVERIFY(writeFile(page("titel.htm"), "<html><head><meta charset=\"utf-8\"><title>Fläche &amp; Umfang</title></head>"
                                         "<body>Text</body></html>"));
    QVERIFY(p.loadAndWait(page("titel.htm")));
    // The entity must arrive decoded, as a plain &. The title is polled because it may come after
    // the load has finished.
    QTRY_COMPARE(p.title(), QStringLiteral("Fläche & Umfang"));
    QCOMPARE(p.text(), QStringLiteral("Text"));
}

void TestWebPane::missingFileIsHandedOver()
{
    PaneUnderTest &p = makePane();
    const QString missing = page("fehlt.htm");
    QSignalSpy loaded(p.widget(), SIGNAL(loadFinished(bool)));
    p.pane().navigate(windowsForm(missing) + "#anker");
    // Only the end of the load matters; its success flag is not checked.
    QVERIFY(loaded.wait(15000));
    QCOMPARE(p.url().toLocalFile(), missing);

    QVERIFY(p.loadAndWait(page("erste.htm"))); // the pane goes on working
    QVERIFY(p.message().isEmpty());
}

void TestWebPane::folderIsNamedNotShown_data()
{
    QTest::addColumn<PaneKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // Two kinds times two targets gives four rows, tagged from "web: folder" to "lite: FIFO".
    for (auto [tag, kind] : {std::pair{"web", PaneKind::Web}, std::pair{"lite", PaneKind::Lite}}) {
        QTest::addRow("%s: folder", tag) << kind << "ordner.htm" << "ist ein Ordner";
        QTest::addRow("%s: FIFO", tag) << kind << "fifo.htm" << "ist keine gewöhnliche Datei";
    }
}

// A folder, FIFO or device is never read: the pane names it instead.
void TestWebPane::folderIsNamedNotShown()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    PaneUnderTest &p = makePane();
    QVERIFY(p.loadAndWait(page("erste.htm")));
    p.pane().navigate(page(name));
    QTRY_VERIFY(p.message().contains(QDir::toNativeSeparators(page(name))));
    QVERIFY(p.message().contains(reason));
    QTest::qWait(200);
    // The refused target must not become a history entry, not even after the short wait.
    QCOMPARE(p.historyCount(), 1);
}

void TestWebPane::pagesWithoutCharsetReadAlike_data()
{
    QTest::addColumn<PaneKind>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    for (auto [tag, kind] : {std::pair{"web", PaneKind::Web}, std::pair{"lite", PaneKind::Lite}}) {
        // The literal is split after \xDF because a hex escape runs on over every hex digit and
        // would swallow the "e". Byte 80 is the euro sign in windows-1252 but a control character
        // in real Latin-1, so it shows which table was used.
        QTest::addRow("%s: legacy bytes", tag) << kind << QByteArray("<html><body>Gr\xF6\xDF" "e 5 \x80</body></html>")
                                                << QStringLiteral("Größe 5 €");
        // The same text as UTF-8, also undeclared: the pane has to tell the two encodings apart by
        // the bytes.
        QTest::addRow("%s: utf-8 bytes", tag) << kind << QByteArray("<html><body>Gr\xC3\xB6\xC3\x9F" "e 5 \xE2\x82\xAC</body></html>")
                                              << QStringLiteral("Größe 5 €");
        // Browsers treat the label iso-8859-1 as windows-1252, so byte 80 must still read as the
        // euro sign.
        QTest::addRow("%s: latin-1 declared", tag)
            << kind << QByteArray("<html><head><meta charset=\"iso-8859-1\"></head><body>Gr\xF6\xDF" "e 5 \x80</body></html>")
            << QStringLiteral("Größe 5 €");
    }
}

// A page that names no charset, or Latin-1, reads as the browsers read it.
void TestWebPane::pagesWithoutCharsetReadAlike()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    PaneUnderTest &p = makePane();
    // The tags contain a colon and spaces, so a hash of the tag makes the file name.
    const QString file = page(QStringLiteral("zeichen-%1.htm").arg(QString::number(qHash(QTest::currentDataTag()))));
    QVERIFY(writeFile(file, bytes));
    QVERIFY(p.loadAndWait(file));
    QCOMPARE(p.text(), text);
}

void TestWebPane::negativeSizesAreRefused()
{
    PaneUnderTest &p = makePane();
    QVERIFY(p.pane().setWidthInTwips(4500));
    QVERIFY(p.pane().setHeightInTwips(3000));
    // At 1440 twips to the inch and 96 pixels to the inch, a pixel is 15 twips: 4500 / 15 = 300
    // and 3000 / 15 = 200.
    QCOMPARE(p.widget()->size(), QSize(300, 200));

    QVERIFY(!p.pane().setWidthInTwips(-15));
    // Less than one pixel: integer division would turn -1 into 0, a height that is allowed. The
    // sign has to be checked in twips, before converting.
    QVERIFY(!p.pane().setHeightInTwips(-1));
    QCOMPARE(p.widget()->size(), QSize(300, 200));
    QCOMPARE(p.pane().widthInTwips(), 4500);
    QCOMPARE(p.pane().heightInTwips(), 3000);

    // Zero is the lower limit and is accepted.
    QVERIFY(p.pane().setHeightInTwips(0));
    QCOMPARE(p.widget()->size(), QSize(300, 0));
}

void TestWebPane::printWithoutPageDoesNothing()
{
    PaneUnderTest &p = makePane();
    // With no page, print() refuses at once and no job starts; the reason is in the report.
    QVERIFY(!p.pane().print());
    QVERIFY(!p.isPrinting());
    QCOMPARE(p.pane().printReport(), QStringLiteral("Es wird keine Seite gezeigt, die gedruckt werden könnte."));
}

// The print server is asked for the default printer and does not answer:
// nothing is printed, the page stays, and the pane says why.
void TestWebPane::printWithoutPrintServerSaysWhy()
{
    // Built directly, since this test has no "kind" column for makePane() to read.
    WebPane pane;
    pane.resize(400, 300);
    pane.show();
    QSignalSpy loaded(&pane, &WebPane::loadFinished);
    pane.navigate(page("erste.htm"));
    QVERIFY(loaded.wait(15000));
    QSignalSpy done(&pane, &WebPane::printingDone);
    // True means only that the job has begun. The failure comes later, as printingDone with false.
    QVERIFY(pane.print());
    QVERIFY(done.wait(30000));
    QVERIFY(!done.first().first().toBool());
    QVERIFY(!pane.isPrinting());
    // Only the report's first line is compared, so further lines may change freely.
    QCOMPARE(pane.printReport().section(u'\n', 0, 0), QStringLiteral("Der Druckdienst antwortet nicht."));
    QCOMPARE(bodyText(pane.page()), QStringLiteral("Erste Seite"));
}

QTEST_MAIN(TestWebPane)
#include "tst_webpane.moc"
