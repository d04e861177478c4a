// "Drucken" sends the page of the browser pane to the default printer with
// no dialog, also while only the text pane is shown and its text is edited.

#include "browsertesting.h"
#include "printtesting.h"

using namespace browsertesting;
using namespace printtesting;

class TestBrowserPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printsThePageShown();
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
    QVERIFY(done.first().first().toBool());

    QTRY_VERIFY_WITH_TIMEOUT(!(pdfsIn(outputFolder()) - before).isEmpty(), 30000);
    const QString pdf = *(pdfsIn(outputFolder()) - before).begin();
    QString printed;
    QTRY_VERIFY_WITH_TIMEOUT((printed = pdfText(pdf)).contains(QStringLiteral("Radius 4712")), 15000);
    QVERIFY(printed.contains(QStringLiteral("Kreisumfang")));
    QVERIFY(!printed.contains(QStringLiteral("nicht gespeichert")));
}

QTEST_MAIN(TestBrowserPrint)
#include "tst_browserprint.moc"
