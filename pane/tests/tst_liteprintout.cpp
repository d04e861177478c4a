// The light pane's printout read back from its PDF (no printer needed): the
// page's print styles apply, paper stays light on a dark desktop, and page
// breaks keep together what the print styles keep together.

#include "liteprintout.h"
#include "printjob.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page's lines; a page of A4 holds 1009 CSS pixels, 50 of these lines.
QByteArray lines(const char *stem, int count)
{
    QByteArray html;
    for (int i = 0; i < count; ++i)
        html += "<p>" + QByteArray(stem) + ' ' + QByteArray::number(i) + "</p>";
    return html;
}

const QByteArray head = "<html><head><meta charset=\"utf-8\"><style>"
                        "body { margin: 0; } p, h2 { margin: 0; font-size: 16px; line-height: 20px; }"
                        "</style></head><body>";

} // namespace

class TestLitePrintout final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void printStylesApply_data();
    void printStylesApply();
    void breaksKeepTogetherWhatStylesAsk_data();
    void breaksKeepTogetherWhatStylesAsk();
    void darkDesktopPrintsDarkInkOnLightPaper();
    void wideDocumentIsMadeToFit();

private:
    // Prints the page to a PDF and returns its file.
    QString print(const QByteArray &body);
    QStringList pageTexts(const QString &pdf) const;

    QTemporaryDir m_dir;
    int m_printed = 0;
};

void TestLitePrintout::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed (poppler-utils)");
}

QString TestLitePrintout::print(const QByteArray &body)
{
    const QString page = m_dir.filePath(QStringLiteral("seite%1.htm").arg(++m_printed));
    QFile file(page);
    if (!file.open(QIODevice::WriteOnly) || file.write(head + body + "</body></html>") < 0)
        return {};
    file.close();
    const QString pdf = page + QStringLiteral(".pdf");
    QPdfWriter writer(pdf);
    writer.setPageLayout(webpane::PrintJob::pageLayout(QPrinterInfo()));
    webpane::LitePrintout printout(QString::fromUtf8(head + body + "</body></html>"), QUrl::fromLocalFile(page));
    return printout.draw(writer) ? pdf : QString();
}

QStringList TestLitePrintout::pageTexts(const QString &pdf) const
{
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    QStringList texts;
    for (int page = 1; page <= pages.captured(1).toInt(); ++page) {
        const QString number = QString::number(page);
        texts.append(run(QStringLiteral("pdftotext"),
                         {QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, QStringLiteral("-")}));
    }
    return texts;
}

void TestLitePrintout::printStylesApply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("printed");
    QTest::newRow("hidden on paper") << QByteArray("<style>@media print { nav { display: none } }</style>"
                                                   "<nav>Inhaltsverzeichnis</nav><p>Formel</p>")
                                     << "Inhaltsverzeichnis" << false;
    QTest::newRow("shown on paper only") << QByteArray("<style>.p { display: none } @media print { .p { display: block } }</style>"
                                                       "<div class=\"p\">Seitenfuss</div><p>Formel</p>")
                                         << "Seitenfuss" << true;
    QTest::newRow("screen styles left out") << QByteArray("<style>@media screen { .s { display: none } }</style>"
                                                          "<div class=\"s\">Papiertext</div>")
                                            << "Papiertext" << true;
}

void TestLitePrintout::printStylesApply()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(bool, printed);
    const QString pdf = print(body);
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(pageTexts(pdf).join(QString()).contains(text), printed);
}

void TestLitePrintout::breaksKeepTogetherWhatStylesAsk_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // 48 lines fill 960 of the first page's 1009 pixels; the block's six
    // lines would cross its end.
    QTest::newRow("break-inside") << lines("Zeile", 48) + "<div style=\"break-inside: avoid\">" + lines("Block", 6) + "</div>"
                                  << "Block 0" << "Block 5";
    QTest::newRow("page-break-inside") << lines("Zeile", 48) + "<div style=\"page-break-inside: avoid\">" + lines("Block", 6)
            + "</div>"
                                       << "Block 0" << "Block 5";
    // The heading would end the first page, its first line start the next.
    QTest::newRow("break-after") << lines("Zeile", 49) + "<h2 style=\"break-after: avoid\">Kopf</h2><p>Folgezeile</p>"
                                 << "Kopf" << "Folgezeile";
}

// Both texts on the same page, the second one.
void TestLitePrintout::breaksKeepTogetherWhatStylesAsk()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const QStringList pages = pageTexts(print(body));
    QCOMPARE(pages.size(), 2);
    QVERIFY2(pages[1].contains(first) && pages[1].contains(last), qPrintable(pages[1]));
    QVERIFY(!pages[0].contains(first));
}

void TestLitePrintout::darkDesktopPrintsDarkInkOnLightPaper()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm is not installed (poppler-utils)");
    const QPalette old = QApplication::palette();
    QPalette dark = old;
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    const QString pdf = print("<style>@media (prefers-color-scheme: dark) { body { background: black; color: white } }"
                              "p { font-size: 40px; line-height: 48px }</style><p>████████</p>");
    QApplication::setPalette(old);
    QVERIFY(!pdf.isEmpty());
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-singlefile"),
                                     QStringLiteral("-png"), pdf, pdf});
    const QImage page(pdf + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    int darkPixels = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            darkPixels += page.pixelColor(x, y).lightness() < 80;
    QVERIFY(darkPixels > 0); // the ink
    // Beside the text, on its line, the paper: no dark page background.
    const QColor paper = page.pixelColor(page.width() * 3 / 4, page.height() * 16 / 297);
    QVERIFY2(paper.lightness() > 200, qPrintable(paper.name()));
}

// A block wider than the paper is made smaller, not cut off at the margin.
void TestLitePrintout::wideDocumentIsMadeToFit()
{
    const QString pdf = print("<p style=\"width: 1300px; text-align: right\">Rechtsaussen</p>");
    QVERIFY(!pdf.isEmpty());
    const QString boxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpressionMatch page = QRegularExpression(QStringLiteral("<page width=\"([0-9.]+)\"")).match(boxes);
    const QRegularExpressionMatch word =
        QRegularExpression(QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>Rechtsaussen<")).match(boxes);
    QVERIFY2(page.hasMatch() && word.hasMatch(), qPrintable(boxes));
    const double margin = 15 / 25.4 * 72; // points
    QVERIFY2(word.captured(1).toDouble() <= page.captured(1).toDouble() - margin + 1, qPrintable(boxes));
    QVERIFY(word.captured(1).toDouble() > page.captured(1).toDouble() / 2); // still on the right
}

QTEST_MAIN(TestLitePrintout)
#include "tst_liteprintout.moc"
