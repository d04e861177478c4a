// The print job as the print dialog sets it up (a PDF file or a printer,
// some pages), drawing a real page of the light pane, and the words it finds
// for each way it ends.

#include "liteprintout.h"
#include "pagesource.h"
#include "printjob.h"
#include "printserver.h"
#include "printtesting.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace printtesting;
using webpane::PrintJob;

// Each row prints the page that initTestCase wrote once, with its own printer settings, and then
// compares the job's final report and the PDF file, if one is expected.
class TestPrintJob final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void dialogChoicesAreCarriedOut_data();
    void dialogChoicesAreCarriedOut();
    void serverWithoutPrintersIsNamed();

private:
    QTemporaryDir m_dir;
    // Full path of the page file; set in initTestCase and only read afterwards.
    QString m_page;
};

void TestPrintJob::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QByteArray body = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Zeilen</title></head><body>";
    // The numbers let a test tell from the printed text which part of the page came out. The
    // length matters: the rows need at least three sheets, so that the second holds neither the
    // first nor the last line, and fewer than seven, so that sheets 7-9 do not exist.
    for (int i = 0; i < 150; ++i)
        body += "<p>Zeile " + QByteArray::number(i) + "</p>";
    m_page = m_dir.filePath(QStringLiteral("zeilen.htm"));
    QFile file(m_page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is flushed and closed when the function returns, before a row reads it.
    file.write(body + "</body></html>");
}

void TestPrintJob::dialogChoicesAreCarriedOut_data()
{
    QTest::addColumn<QString>("file"); // empty: the default printer
    QTest::addColumn<QString>("pages");
    // Kept as an int so that -1 can stand for no trouble; other values are cast back to
    // PrintTrouble.
    QTest::addColumn<int>("trouble"); // a PrintTrouble, or -1
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("cause"); // %1: the file
    QTest::addColumn<int>("sheets");    // in the file written: -1 none, 0 several

    const QString written = QStringLiteral("In die Datei \u201e%1\u201c gedruckt");
    QTest::newRow("PDF file") << "blatt.pdf" << "" << -1 << true << written << 0;
    QTest::newRow("PDF file, the second sheet") << "zwei.pdf" << "2" << -1 << true << written << 1;
    // A range outside the page has to fail with a reason and leave no file, not an empty PDF.
    QTest::newRow("PDF file, sheets the page lacks") << "fehlt.pdf" << "7-9" << -1 << false
                                                     << QStringLiteral("Die gewählten Seiten gibt es nicht.") << -1;
    // The folder "nirgends" is never created, so the job cannot write its file there.
    QTest::newRow("PDF file in a missing folder")
        << "nirgends/blatt.pdf" << "" << -1 << false
        << QStringLiteral("Die Datei \u201e%1\u201c konnte nicht gespeichert werden.") << -1;
    QTest::newRow("printer, print server gone") << "" << "" << int(PrintTrouble::ServerSilent) << false
                                                << QStringLiteral("Der Druckdienst antwortet nicht.") << -1;
    QTest::newRow("printer, no lp") << "" << "" << int(PrintTrouble::NoPrintPrograms) << false
                                    << QStringLiteral("Das Druckprogramm \u201elp\u201c ist nicht installiert.") << -1;
}

void TestPrintJob::dialogChoicesAreCarriedOut()
{
    QFETCH(QString, file);
    QFETCH(QString, pages);
    QFETCH(int, trouble);
    QFETCH(bool, success);
    QFETCH(QString, cause);
    QFETCH(int, sheets);
    // Comes before the split into file and printer, so the printer rows are skipped as well when
    // pdfinfo is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdfinfo is not installed (poppler-utils)");

    QPrinter choices(QPrinter::HighResolution);
    const QString path = file.isEmpty() ? QString() : m_dir.filePath(file);
    if (file.isEmpty()) {
        // A printer the dialog offered, which then fails.
        if (const QString reason = whyNoPrinting(); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        choices.setPrinterName(QPrinterInfo::defaultPrinterName());
        // QPrinter falls back to PDF output when it has no usable printer. This makes sure that
        // the row really goes to a printer.
        QCOMPARE(choices.outputFormat(), QPrinter::NativeFormat);
    } else {
        choices.setOutputFileName(path);
    }
    // An empty QPrinterInfo stands for no particular printer, so file and printer rows start from
    // the same layout.
    choices.setPageLayout(PrintJob::pageLayout(QPrinterInfo()));
    if (!pages.isEmpty()) {
        // The ranges go together with the PageRange mode, as they do when the dialog's user picks
        // some pages.
        choices.setPrintRange(QPrinter::PageRange);
        choices.setPageRanges(QPageRanges::fromString(pages));
    }

    // Declared before the job because the callback below holds a reference to it: locals are
    // destroyed in reverse order, so the printout outlives the job.
    webpane::LitePrintout printout(webpane::readPage(m_page).text, QUrl::fromLocalFile(m_page));
    PrintJob job;
    QSignalSpy finished(&job, &PrintJob::finished);
    // Filled only when the row asks for trouble, and after the default printer was looked up
    // above. Held here, it stays alive until the function returns, past the end of the job.
    std::unique_ptr<PrintTroubleMaker> troubleMaker;
    if (trouble >= 0)
        troubleMaker = std::make_unique<PrintTroubleMaker>(PrintTrouble(trouble));
    // True means only that the job has started. It is expected in the failing rows too, whose
    // failure arrives later with the finished signal.
    QVERIFY(job.print(choices, QStringLiteral("Zeilen"),
                      [&printout](QPagedPaintDevice &device) { return printout.draw(device); }));
    // wait counts only signals that arrive after it is called, so the job must report from the
    // event loop and not from within print.
    QVERIFY(finished.wait(40000));
    const QString report = finished.first().at(1).toString();
    QCOMPARE(finished.first().first().toBool(), success);
    // Only the file messages contain "%1"; calling arg on a text without it would print a warning.
    QCOMPARE(causeOf(report), cause.contains(QLatin1String("%1")) ? cause.arg(QDir::toNativeSeparators(path)) : cause);
    // When the printer fails, the report adds the system's own message to the cause. The file rows
    // have trouble -1 and are not checked for it.
    if (!success && trouble >= 0)
        QVERIFY2(systemWordsOf(report).startsWith(QStringLiteral("Meldung des")), qPrintable(report));
    if (sheets < 0) {
        // A failed file row must leave nothing behind. Printer rows have an empty path and pass at
        // once.
        QVERIFY(path.isEmpty() || !QFile::exists(path));
        return;
    }
    if (sheets > 0)
        QCOMPARE(pageCount(path), sheets);
    else
        QVERIFY(pageCount(path) >= 2);
    const QString text = pdfText(path);
    // Anchored to a whole line, so that "Zeile 1" would not be found in "Zeile 149".
    const auto holds = [&text](int line) {
        return text.contains(QRegularExpression(QStringLiteral("^Zeile %1$").arg(line), QRegularExpression::MultilineOption));
    };
    QVERIFY(text.contains(QStringLiteral("Zeile ")));
    // A full print has the first and the last line, the second sheet alone has neither. Together
    // they show that the range was applied and that nothing was cut off without one.
    QCOMPARE(holds(0), pages.isEmpty());
    QCOMPARE(holds(149), pages.isEmpty());
}

// A print server without any printer, in lpstat's own words (it says so on
// its error channel), is named as such, not as a missing default.
void TestPrintJob::serverWithoutPrintersIsNamed()
{
    // The first argument is what lpstat prints normally, the second its error output. The missing
    // default is in the first and the missing printers in the second, and the latter has to win.
    const webpane::PrintServerState state = webpane::readPrintServerState(
        "scheduler is running\nno system default destination\n", "lpstat: No destinations added.\n");
    QCOMPARE(webpane::printwords::problemWith(state),
             QStringLiteral("Es ist kein Drucker eingerichtet.\n"
                            "Meldung des Druckdienstes: lpstat: No destinations added."));
    // The dialog is given the same words for this state as a failed job.
    QCOMPARE(webpane::printwords::problemForDialog(state), webpane::printwords::problemWith(state));
}

QTEST_MAIN(TestPrintJob)
#include "tst_printjob.moc"
