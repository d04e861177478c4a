// "Drucken" sends the page of the browser pane to the default printer with
// no dialog, also while only the text pane is shown and its text is edited,
// and the window says where it went; when printing cannot work, the window
// says why.

#include "browsertesting.h"
#include "printtesting.h"

#include <QLabel>

using namespace browsertesting;
using namespace printtesting;

namespace {

// The print note at the foot of the window, as shown.
QString notice(const Window &window)
{
    auto *note = window.form.findChild<QWidget *>(QStringLiteral("printNotice"));
    auto *text = window.form.findChild<QLabel *>(QStringLiteral("printNoticeText"));
    return note && text && note->isVisible() ? text->text() : QString();
}

} // namespace

class TestBrowserPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printsThePageShown();
    void problemsAreToldInTheWindow_data();
    void problemsAreToldInTheWindow();
};

void TestBrowserPrint::printsThePageShown()
{
    if (const QString reason = whyNoPrinting(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    const QSet<QString> before = pdfsIn(outputFolder());

    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("druck.htm"), "<html><head><meta charset=\"utf-8\"><title>Druck</title></head>"
                                                  "<body><h1>Kreisumfang</h1><p>Radius 4712</p></body></html>\n"));
    Window window(QStringLiteral("druck.htm"));
    QVERIFY(window.waitForLoad());
    window.action("ntext")->trigger();
    window.textPane()->setPlainText(QStringLiteral("nicht gespeichert"));

    QSignalSpy done(window.pane, &webpane::WebPane::printingDone);
    window.action("Drucken")->trigger();
    QVERIFY(done.wait(30000));
    QVERIFY2(done.first().first().toBool(), qPrintable(window.pane->printReport()));
    QCOMPARE(notice(window), QStringLiteral("An Drucker \u201e%1\u201c gesendet").arg(QPrinterInfo::defaultPrinterName()));

    QTRY_VERIFY_WITH_TIMEOUT(!(pdfsIn(outputFolder()) - before).isEmpty(), 30000);
    const QString pdf = *(pdfsIn(outputFolder()) - before).begin();
    QString printed;
    QTRY_VERIFY_WITH_TIMEOUT((printed = pdfText(pdf)).contains(QStringLiteral("Radius 4712")), 15000);
    QVERIFY(printed.contains(QStringLiteral("Kreisumfang")));
    QVERIFY(!printed.contains(QStringLiteral("nicht gespeichert")));
}

void TestBrowserPrint::problemsAreToldInTheWindow_data()
{
    QTest::addColumn<PrintTrouble>("trouble");
    QTest::addColumn<bool>("needsPrintServer");
    QTest::addColumn<QString>("cause");

    QTest::newRow("print server silent") << PrintTrouble::ServerSilent << false
                                         << QStringLiteral("Der Druckdienst antwortet nicht.");
    QTest::newRow("no default printer") << PrintTrouble::NoDefaultPrinter << true
                                        << QStringLiteral("Es ist kein Drucker als Standarddrucker eingerichtet.");
    QTest::newRow("no lp") << PrintTrouble::NoPrintPrograms << false
                           << QStringLiteral("Das Druckprogramm \u201elpstat\u201c ist nicht installiert.");
}

// Nothing is printed, the page stays, and the window names the cause with
// the system's own words on a second line.
void TestBrowserPrint::problemsAreToldInTheWindow()
{
    QFETCH(PrintTrouble, trouble);
    QFETCH(bool, needsPrintServer);
    QFETCH(QString, cause);
    if (const QString reason = whyNoPrinting(); needsPrintServer && !reason.isEmpty())
        QSKIP(qPrintable(reason));

    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("druck.htm"), "<html><body><h1>Kreisumfang</h1></body></html>\n"));
    Window window(QStringLiteral("druck.htm"));
    QVERIFY(window.waitForLoad());

    PrintTroubleMaker troubleMaker(trouble);
    QSignalSpy done(window.pane, &webpane::WebPane::printingDone);
    window.action("Drucken")->trigger();
    QVERIFY(done.wait(30000));
    QVERIFY(!done.first().first().toBool());
    QCOMPARE(causeOf(notice(window)), cause);
    QVERIFY2(systemWordsOf(notice(window)).startsWith(QStringLiteral("Meldung des")), qPrintable(notice(window)));
    QVERIFY(window.dialogs->told.isEmpty()); // a note in the window, no box to click away
}

QTEST_MAIN(TestBrowserPrint)
#include "tst_browserprint.moc"
