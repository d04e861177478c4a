// Prints a page through the pane to the default printer of the local print
// server. scripts/start-print-server sets up a PDF printer as the default;
// the PDF it writes must hold the page's text.

#include "pagetesting.h"
#include "printtesting.h"
#include "webpane.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pagetesting;
using namespace printtesting;
using webpane::WebPane;

// Both tests find their output by comparing the printer's folder before and after the job, and
// both are skipped with a reason where the machine cannot print.
class TestWebPanePrint final : public QObject {
    Q_OBJECT
public:
    // Has to be set before the application object exists, which is why it stands in initMain().
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private Q_SLOTS:
    void printsShownPageToDefaultPrinter();
    void printsShownSceneAsPicture();
};

// Follows one job all the way: the engine turns the page into a PDF, the print job sends it off,
// printingDone reports the result, and the text is read back from the file the printer wrote.
void TestWebPanePrint::printsShownPageToDefaultPrinter()
{
    if (const QString reason = whyNoPrinting(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    const QString outDir = outputFolder();
    // The folder may hold PDFs of earlier runs; what is there now is subtracted later, so only the
    // new file is looked at.
    const QSet<QString> before = pdfsIn(outDir);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("druck.htm"));
    QVERIFY(writeFile(file, "<html><head><meta charset=\"utf-8\"><title>Druckprobe</title></head>"
                            "<body><h1>Satz des Pythagoras</h1><p>Hypotenusenquadrat 4711</p></body></html>"));

    WebPane pane;
    pane.resize(500, 400);
    pane.show();
    QSignalSpy loaded(&pane, &webpane::WebPane::loadFinished);
    pane.navigate(windowsForm(file));
    QVERIFY(loaded.wait(15000));

    QSignalSpy done(&pane, &WebPane::printingDone);
    // print() returns before the PDF exists: the engine delivers it through a callback, so the
    // pane still counts as printing on the next line.
    QVERIFY(pane.print());
    QVERIFY(pane.isPrinting());
    QVERIFY(!pane.print()); // one job at a time
    QVERIFY(done.wait(30000));
    QVERIFY(done.first().first().toBool());
    QVERIFY(!pane.isPrinting());

    QString printed;
    // printingDone tells that the job is over for the pane; the printer may write its file later,
    // so the folder is polled.
    QTRY_VERIFY_WITH_TIMEOUT(!(pdfsIn(outDir) - before).isEmpty(), 30000);
    const QString pdf = *(pdfsIn(outDir) - before).begin();
    // The file can appear before it is complete. Its text is read anew on each try until the
    // number turns up, and the last reading stays in `printed` for the check below.
    QTRY_VERIFY_WITH_TIMEOUT((printed = pdfText(pdf)).contains(QStringLiteral("Hypotenusenquadrat 4711")), 15000);
    QVERIFY(printed.contains(QStringLiteral("Satz des Pythagoras")));
}

// A scene goes to the printer as a picture of the current view, on one page.
void TestWebPanePrint::printsShownSceneAsPicture()
{
    if (const QString reason = whyNoPrinting(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        QSKIP("pdfimages is not installed (poppler-utils)");
    const QString outDir = outputFolder();
    const QSet<QString> before = pdfsIn(outDir);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kiste.wrl"));
    QVERIFY(writeFile(file, "#VRML V2.0 utf8\nShape { appearance Appearance { material Material { diffuseColor 1 0 0 } } "
                            "geometry Box { } }\n"));
    WebPane pane;
    pane.resize(500, 400);
    pane.show();
    // The URL is empty before the first navigate(), so there is nothing to print.
    QVERIFY(!pane.print()); // nothing shown yet
    pane.navigate(windowsForm(file));
    // (250, 200) is the middle of the 500 x 400 pane, where the red box is drawn. Waiting for its
    // colour proves that the scene is on view, not merely asked for.
    QTRY_COMPARE_WITH_TIMEOUT(pane.grab().toImage().pixelColor(250, 200), QColor(255, 0, 0), 15000); // the scene is read
    QVERIFY(pane.print());

    QSignalSpy done(&pane, &WebPane::printingDone);
    QVERIFY(done.wait(30000));
    QVERIFY(done.first().first().toBool());
    QTRY_VERIFY_WITH_TIMEOUT(!(pdfsIn(outDir) - before).isEmpty(), 30000);
    const QString pdf = *(pdfsIn(outDir) - before).begin();
    QString images;
    // The macro evaluates the lambda again on each try, so pdfimages runs anew until the finished
    // file lists at least one image.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QProcess list;
            list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
            list.waitForFinished(30000);
            images = QString::fromUtf8(list.readAllStandardOutput());
            return images.count(u'\n') >= 3; // two header lines, then one per image
        }(),
        15000);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    // The \b after the 1 keeps "Pages: 10" or "Pages: 12" from passing as a single page.
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
}

// Builds the application after initMain() and then runs the private slots in the order they are
// declared.
QTEST_MAIN(TestWebPanePrint)
#include "tst_webpaneprint.moc"
