// Prints through both page panes to the default printer of the local print
// server. scripts/start-print-server sets up a PDF printer as the default;
// the PDF it writes is read back: its text, its pages, its pictures.

#include "panetesting.h"
#include "printtesting.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pagetesting;
using namespace panetesting;
using namespace printtesting;

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pageText(const QString &pdf, int page)
{
    const QString number = QString::number(page);
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, QStringLiteral("-")});
}

// The pictures in the PDF: `pdfimages -list` prints two header lines, then one per picture.
int pictureCount(const QString &pdf)
{
    const QString list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    return list.isEmpty() ? -1 : int(list.count(u'\n')) - 2;
}

// The share of the first page, drawn small, in the drawing's fill colour.
double drawingColourShare(const QString &pdf)
{
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("seite"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-singlefile"),
                                     QStringLiteral("-png"), pdf, stem});
    const QImage page(stem + QStringLiteral(".png"));
    if (page.isNull())
        return 0;
    int filled = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            filled += qAbs(c.red() - 0xcc) < 12 && qAbs(c.green() - 0xdd) < 12 && qAbs(c.blue() - 0xee) < 12;
        }
    return double(filled) / (page.width() * page.height());
}

} // namespace

class TestWebPanePrint final : public QObject {
    Q_OBJECT
public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private Q_SLOTS:
    void initTestCase();
    void init();

    void printsShownPageToDefaultPrinter_data() { addPaneKinds(); }
    void printsShownPageToDefaultPrinter();
    void longPageSpansPagesWithoutCutLines_data() { addPaneKinds(); }
    void longPageSpansPagesWithoutCutLines();
    void drawingPrintsAsVectors_data() { addPaneKinds(); }
    void drawingPrintsAsVectors();
    void printsShownSceneAsPicture_data() { addPaneKinds(); }
    void equationStepsPrintLineByLine_data() { addPaneKinds(); }
    void equationStepsPrintLineByLine();
    void printsShownSceneAsPicture();

private:
    // A name for this case's job that no other printing test uses.
    QString jobName(const char *stem) const;
    // Prints what the pane shows and returns the PDF the print server wrote
    // for the job named `job` (empty when none came).
    QString printAndCollect(TestedPane &p, const QString &job);

    QTemporaryDir m_dir;
    QString m_outDir;
};

void TestWebPanePrint::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_outDir = outputFolder();
}

void TestWebPanePrint::init()
{
    if (const QString reason = whyNoPrinting(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
}

QString TestWebPanePrint::jobName(const char *stem) const
{
    return QStringLiteral("%1-%2-%3").arg(QLatin1String(stem), QLatin1String(QTest::currentDataTag()))
        .arg(QCoreApplication::applicationPid());
}

QString TestWebPanePrint::printAndCollect(TestedPane &p, const QString &job)
{
    const QSet<QString> before = pdfsIn(m_outDir);
    QSignalSpy done(p.widget(), SIGNAL(printingDone(bool)));
    if (!p.pane().print() || !p.isPrinting())
        return {};
    if (p.pane().print()) // one job at a time
        return {};
    if (!done.wait(60000) || !done.first().first().toBool() || p.isPrinting())
        return {};
    QString pdf;
    QDeadlineTimer deadline(45000);
    while (pdf.isEmpty() && !deadline.hasExpired()) {
        for (const QString &file : pdfsIn(m_outDir) - before)
            if (QFileInfo(file).fileName().contains(job))
                pdf = file;
        QTest::qWait(100);
    }
    // The server may list the file before it has written it all.
    while (!pdf.isEmpty() && pageCount(pdf) == 0 && !deadline.hasExpired())
        QTest::qWait(100);
    return pdf;
}

void TestWebPanePrint::printsShownPageToDefaultPrinter()
{
    QFETCH(PaneKind, kind);
    const QString job = jobName("Druckprobe");
    const QString file = m_dir.filePath(job + ".htm");
    QVERIFY(writeFile(file, "<html><head><meta charset=\"utf-8\"><title>" + job.toUtf8() + "</title></head>"
                            "<body><h1>Satz des Pythagoras</h1><p>Hypotenusenquadrat 4711</p>"
                            "<p>Die Summe der Kathetenquadrate ist gleich dem Hypotenusenquadrat.</p></body></html>"));
    TestedPane p(kind, QSize(300, 400)); // narrower than the paper
    QVERIFY(p.loadAndWait(windowsForm(file)));

    const QString pdf = printAndCollect(p, job);
    QVERIFY(!pdf.isEmpty());
    QString printed;
    QTRY_VERIFY_WITH_TIMEOUT((printed = pdfText(pdf)).contains(QStringLiteral("Hypotenusenquadrat 4711")), 15000);
    QVERIFY(printed.contains(QStringLiteral("Satz des Pythagoras")));
    // Laid out to the paper's width, not the pane's: the sentence stays on one line.
    QVERIFY2(printed.contains(QStringLiteral("Die Summe der Kathetenquadrate ist gleich dem Hypotenusenquadrat.")),
             qPrintable(printed));
    QCOMPARE(pageCount(pdf), 1);
}

// Lines of several sizes, so that a page full to the paper's height would
// end inside one of them; a line cut in half shows on both pages.
void TestWebPanePrint::longPageSpansPagesWithoutCutLines()
{
    QFETCH(PaneKind, kind);
    const QString job = jobName("Langseite");
    QByteArray html = "<html><head><meta charset=\"utf-8\"><title>" + job.toUtf8() + "</title></head><body>";
    const int lines = 240;
    for (int i = 0; i < lines; ++i) {
        if (i % 40 == 0)
            html += "<h2>Abschnitt " + QByteArray::number(i / 40) + "</h2>";
        html += "<p style=\"margin: 0; font-size: " + QByteArray::number(13 + i % 5 * 3) + "px\">Zeile "
            + QByteArray::number(i) + " Pythagoras Dreieck Hypotenuse</p>";
    }
    html += "</body></html>";
    const QString file = m_dir.filePath(job + ".htm");
    QVERIFY(writeFile(file, html));
    TestedPane p(kind, QSize(500, 400));
    QVERIFY(p.loadAndWait(file));

    const QString pdf = printAndCollect(p, job);
    QVERIFY(!pdf.isEmpty());
    const int pages = pageCount(pdf);
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    QStringList found; // every whole line, page by page
    for (int page = 1; page <= pages; ++page)
        for (const QString &line : pageText(pdf, page).split(u'\n'))
            if (line.startsWith(QStringLiteral("Zeile ")))
                found.append(line.trimmed());
    QStringList expected;
    for (int i = 0; i < lines; ++i)
        expected.append(QStringLiteral("Zeile %1 Pythagoras Dreieck Hypotenuse").arg(i));
    QCOMPARE(found, expected);
}

// A drawing on a page reaches the paper as lines and areas, not as a picture.
void TestWebPanePrint::drawingPrintsAsVectors()
{
    QFETCH(PaneKind, kind);
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        QSKIP("pdfimages is not installed (poppler-utils)");
    const QString job = jobName("Zeichnung");
    QVERIFY(writeFile(m_dir.filePath(job + ".svg"),
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"200\" viewBox=\"0 0 300 200\">"
                      "<polygon points=\"20,180 280,180 20,20\" fill=\"#cde\" stroke=\"#004\" stroke-width=\"2\"/>"
                      "<circle cx=\"150\" cy=\"100\" r=\"30\" fill=\"none\" stroke=\"red\"/>"
                      "<text x=\"120\" y=\"195\" font-family=\"sans-serif\" font-size=\"14\">Kathete b</text></svg>"));
    const QString file = m_dir.filePath(job + ".htm");
    QVERIFY(writeFile(file, "<html><head><meta charset=\"utf-8\"><title>" + job.toUtf8() + "</title></head><body>"
                            "<p>Ein rechtwinkliges Dreieck:</p><p><img src=\"" + job.toUtf8() + ".svg\" alt=\"Dreieck\"></p>"
                            "</body></html>"));
    TestedPane p(kind, QSize(500, 400));
    QVERIFY(p.loadAndWait(file));

    const QString pdf = printAndCollect(p, job);
    QVERIFY(!pdf.isEmpty());
    QVERIFY(pdfText(pdf).contains(QStringLiteral("Ein rechtwinkliges Dreieck:")));
    QVERIFY2(drawingColourShare(pdf) > 0.01, "the drawing is missing"); // there all the same
    QCOMPARE(pictureCount(pdf), 0);
}

// The worked equation of the bundled page prints as it reads on screen: each
// step (a line break inside an unbreakable formula) on a line of its own.
void TestWebPanePrint::equationStepsPrintLineByLine()
{
    QFETCH(PaneKind, kind);
    const QString job = jobName("Gleichung");
    QFile original(QStringLiteral(KALKORA_CONTENT_DIR "/Formel/gleichung.htm"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QString html = QString::fromUtf8(original.readAll());
    html.replace(QRegularExpression(QStringLiteral("<title>[^<]*</title>")), QStringLiteral("<title>%1</title>").arg(job));
    QVERIFY(writeFile(m_dir.filePath(job + ".htm"), html.toUtf8()));
    QFile::remove(m_dir.filePath(QStringLiteral("formel.css")));
    QVERIFY(QFile::copy(QStringLiteral(KALKORA_CONTENT_DIR "/Formel/formel.css"), m_dir.filePath(QStringLiteral("formel.css"))));
    TestedPane p(kind, QSize(700, 500));
    QVERIFY(p.loadAndWait(m_dir.filePath(job + ".htm")));

    const QString pdf = printAndCollect(p, job);
    QVERIFY(!pdf.isEmpty());
    // The printed lines without their spacing, which -layout only estimates,
    // and with "-" for the minus sign (which the print server's filters may
    // hand back as a control character).
    QStringList lines;
    for (QString line : run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(u'\n')) {
        line.remove(QRegularExpression(QStringLiteral("\\s")));
        line.replace(QRegularExpression(QStringLiteral("[\\x{2212}\\x{0}-\\x{8}\\x{e}-\\x{1f}]")), QStringLiteral("-"));
        if (!line.isEmpty())
            lines << line;
    }
    const qsizetype first = lines.indexOf(QRegularExpression(QStringLiteral("3x-7=2x\\+5.*")));
    QVERIFY2(first >= 0 && first + 2 < lines.size(), qPrintable(lines.join(u'\n').toUtf8()));
    QCOMPARE(lines[first], QStringLiteral("3x-7=2x+5|-2x"));
    QCOMPARE(lines[first + 1], QStringLiteral("x-7=5|+7"));
    QVERIFY2(lines[first + 2].startsWith(QStringLiteral("x=12Probe")), qPrintable(lines[first + 2].toUtf8()));
}

// A scene goes to the printer as a picture of the current view, on one page.
void TestWebPanePrint::printsShownSceneAsPicture()
{
    QFETCH(PaneKind, kind);
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        QSKIP("pdfimages is not installed (poppler-utils)");
    const QString job = jobName("kiste");
    const QString file = m_dir.filePath(job + ".wrl");
    QVERIFY(writeFile(file, "#VRML V2.0 utf8\nShape { appearance Appearance { material Material { diffuseColor 1 0 0 } } "
                            "geometry Box { } }\n"));
    TestedPane p(kind, QSize(500, 400));
    QVERIFY(!p.pane().print()); // nothing shown yet
    p.pane().navigate(windowsForm(file));
    QTRY_COMPARE_WITH_TIMEOUT(p.widget()->grab().toImage().pixelColor(250, 200), QColor(255, 0, 0), 15000); // the scene is read

    const QString pdf = printAndCollect(p, job);
    QVERIFY(!pdf.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(pictureCount(pdf) >= 1, 15000);
    QCOMPARE(pageCount(pdf), 1);
}

QTEST_MAIN(TestWebPanePrint)
#include "tst_webpaneprint.moc"
