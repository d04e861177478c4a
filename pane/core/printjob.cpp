#include "printjob.h"

#include "printserver.h"

#include <QBuffer>
#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <utility>

#ifndef Q_OS_WIN
#include <QPdfWriter>
#include <QSaveFile>
#endif

namespace webpane {

PrintJob::PrintJob(QObject *parent) : QObject(parent) {}

PrintJob::~PrintJob()
{
    for (QProcess *tool : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
        tool->disconnect(this);
        if (tool->state() != QProcess::NotRunning) {
            tool->kill();
            tool->waitForFinished(1000);
        }
    }
}

QPageLayout PrintJob::pageLayout(const QPrinterInfo &printer)
{
    const QPageSize paper = printer.defaultPageSize().isValid() ? printer.defaultPageSize() : QPageSize(QPageSize::A4);
    return QPageLayout(paper, QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

#ifdef Q_OS_WIN

// Windows has neither lp nor lpstat: the system's default printer takes the
// drawing through its own driver.
void PrintJob::askPrintServer(std::function<void(const PrintServerState &, const QString &)> answer)
{
    PrintServerState state;
    state.answers = true;
    state.printers = int(QPrinterInfo::availablePrinterNames().size());
    state.defaultPrinter = QPrinterInfo::defaultPrinterName();
    QMetaObject::invokeMethod(this, [answer, state] { answer(state, QString()); }, Qt::QueuedConnection);
}

void PrintJob::print(const QString &printer, const QPageLayout &layout, const QString &title, const Drawing &draw)
{
    QPrinter device(QPrinterInfo::printerInfo(printer), QPrinter::HighResolution);
    device.setPageLayout(layout);
    device.setDocName(title);
    if (!draw(device))
        finish(false, printwords::notDrawn());
    else
        finish(device.printerState() != QPrinter::Error, device.printerState() != QPrinter::Error
                                                             ? printwords::sentTo(printer)
                                                             : printwords::refused(printer, QString()));
}

void PrintJob::sendPdf(const QString &, const QString &, const QByteArray &)
{
    // Without lp a PDF has no way to the printer.
    finish(false, printwords::programMissing(QStringLiteral("lp"), QString()));
}

bool PrintJob::print(QPrinter &choices, const QString &title, const Drawing &draw)
{
    if (m_running)
        return false;
    m_running = true;
    if (choices.printRange() != QPrinter::PageRange)
        choices.setPageRanges({});
    choices.setDocName(title);
    const bool toFile = choices.outputFormat() == QPrinter::PdfFormat;
    const QString where = toFile ? choices.outputFileName() : choices.printerName();
    if (!draw(choices))
        finish(false, choices.pageRanges().isEmpty() ? printwords::notDrawn() : printwords::noSuchPages());
    else if (choices.printerState() == QPrinter::Error)
        finish(false, toFile ? printwords::fileNotWritten(where, QString()) : printwords::refused(where, QString()));
    else
        finish(true, toFile ? printwords::writtenTo(where) : printwords::sentTo(where));
    return true;
}

#else

namespace {

// The print server's tools speak English in the C locale, so their answers
// can be read; UTF-8 keeps a title's umlauts.
QProcess *printServerTool(QObject *parent)
{
    auto *process = new QProcess(parent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process->setProcessEnvironment(environment);
    return process;
}

// A print server that does not answer leaves the tools waiting for a long
// while; after this the job gives up.
constexpr int toolTimeoutMs = 30000;

QByteArray drawPdf(const QPageLayout &layout, const QPageRanges &pages, const QString &title,
                   const PrintJob::Drawing &draw)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(layout);
        writer.setPageRanges(pages);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Kalkora"));
        if (!draw(writer))
            return {};
    }
    return pdf;
}

// The dialog's choices that lp passes on to the printer.
QStringList lpOptions(const QPrinter &choices)
{
    QStringList options;
    if (choices.copyCount() > 1) {
        options << QStringLiteral("-n") << QString::number(choices.copyCount());
        options << QStringLiteral("-o")
                << (choices.collateCopies() ? QStringLiteral("collate=true") : QStringLiteral("collate=false"));
    }
    switch (choices.duplex()) {
    case QPrinter::DuplexNone:
        options << QStringLiteral("-o") << QStringLiteral("sides=one-sided");
        break;
    case QPrinter::DuplexLongSide:
        options << QStringLiteral("-o") << QStringLiteral("sides=two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options << QStringLiteral("-o") << QStringLiteral("sides=two-sided-short-edge");
        break;
    case QPrinter::DuplexAuto:
        break; // as the printer is set up
    }
    if (choices.colorMode() == QPrinter::GrayScale)
        options << QStringLiteral("-o") << QStringLiteral("print-color-mode=monochrome");
    if (choices.pageOrder() == QPrinter::LastPageFirst)
        options << QStringLiteral("-o") << QStringLiteral("outputorder=reverse");
    // What Qt's dialog keeps for the print server beyond the printer's own
    // settings (pages per sheet, odd or even pages, banner pages, the
    // printer's properties, …): name, value, name, value … under a key of
    // its printer's engine.
    constexpr auto printServerOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    const QStringList named = choices.printEngine()->property(printServerOptions).toStringList();
    for (qsizetype i = 0; i + 1 < named.size(); i += 2)
        options << QStringLiteral("-o") << named[i] + u'=' + named[i + 1];
    return options;
}

} // namespace

// lpstat names the default printer the way lp finds it (the user's own
// choice first), says whether the scheduler answers and lists the printers.
void PrintJob::askPrintServer(std::function<void(const PrintServerState &, const QString &)> answer)
{
    QProcess *lpstat = printServerTool(this);
    auto answered = std::make_shared<bool>(false);
    const auto reply = [lpstat, answer, answered](const PrintServerState &state, const QString &failure) {
        if (std::exchange(*answered, true))
            return;
        lpstat->deleteLater();
        answer(state, failure);
    };
    connect(lpstat, &QProcess::finished, this, [lpstat, reply](int, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit) {
            reply({}, printwords::serverSilent(QString()));
            return;
        }
        reply(readPrintServerState(lpstat->readAllStandardOutput(), lpstat->readAllStandardError()), QString());
    });
    connect(lpstat, &QProcess::errorOccurred, this, [lpstat, reply](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            reply({}, printwords::programMissing(QStringLiteral("lpstat"), lpstat->errorString()));
    });
    QTimer::singleShot(toolTimeoutMs, lpstat, [lpstat] { lpstat->kill(); });
    lpstat->start(QStringLiteral("lpstat"), {QStringLiteral("-r"), QStringLiteral("-d"), QStringLiteral("-p")});
}

// The pages are drawn into a PDF as vectors, so text stays text and
// drawings stay sharp; the print server takes the PDF.
void PrintJob::print(const QString &printer, const QPageLayout &layout, const QString &title, const Drawing &draw)
{
    const QByteArray pdf = drawPdf(layout, {}, title, draw);
    if (pdf.isEmpty())
        fail(printwords::notDrawn());
    else
        sendPdf(printer, title, pdf);
}

void PrintJob::sendPdf(const QString &printer, const QString &title, const QByteArray &pdf)
{
    sendToPrintServer(printer, title, pdf, {});
}

// The dialog's PDF file is written here, in one piece; a printer gets the
// PDF through lp with the copies and sides chosen.
bool PrintJob::print(QPrinter &choices, const QString &title, const Drawing &draw)
{
    if (m_running)
        return false;
    m_running = true;
    const QPageRanges pages = choices.printRange() == QPrinter::PageRange ? choices.pageRanges() : QPageRanges();
    const QByteArray pdf = drawPdf(choices.pageLayout(), pages, title, draw);
    if (pdf.isEmpty()) {
        finish(false, pages.isEmpty() ? printwords::notDrawn() : printwords::noSuchPages());
        return true;
    }
    if (choices.outputFormat() != QPrinter::PdfFormat) {
        sendToPrintServer(choices.printerName(), title, pdf, lpOptions(choices));
        return true;
    }
    const QString name = choices.outputFileName();
    QSaveFile file(name);
    if (file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && file.commit())
        finish(true, printwords::writtenTo(name));
    else
        finish(false, printwords::fileNotWritten(name, file.errorString()));
    return true;
}

void PrintJob::sendToPrintServer(const QString &printer, const QString &title, const QByteArray &pdf,
                                 const QStringList &options)
{
    m_running = true;
    QProcess *lp = printServerTool(this);
    auto timedOut = std::make_shared<bool>(false);
    connect(lp, &QProcess::finished, this, [this, lp, printer, timedOut](int exitCode, QProcess::ExitStatus status) {
        lp->deleteLater();
        if (status == QProcess::NormalExit && exitCode == 0) {
            finish(true, printwords::sentTo(printer));
            return;
        }
        if (*timedOut) {
            finish(false, printwords::serverSilent(QString()));
            return;
        }
        // lp's own words rarely say which it was; lpstat tells a print
        // server gone from a printer that refused.
        const QString said = QString::fromUtf8(lp->readAllStandardError()).trimmed();
        askPrintServer([this, printer, said](const PrintServerState &state, const QString &failure) {
            if (!failure.isEmpty())
                finish(false, printwords::refused(printer, said));
            else if (!state.answers)
                finish(false, printwords::serverSilent(state.words));
            else
                finish(false, printwords::refused(printer, said));
        });
    });
    connect(lp, &QProcess::errorOccurred, this, [this, lp](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash or a broken pipe ends in finished() as well
        lp->deleteLater();
        finish(false, printwords::programMissing(QStringLiteral("lp"), lp->errorString()));
    });
    QTimer::singleShot(toolTimeoutMs, lp, [lp, timedOut] {
        *timedOut = true;
        lp->kill();
    });
    lp->setStandardOutputFile(QProcess::nullDevice());
    lp->start(QStringLiteral("lp"), QStringList{QStringLiteral("-d"), printer} + options
                                        + QStringList{QStringLiteral("-t"), title, QStringLiteral("--"), QStringLiteral("-")});
    if (lp->state() == QProcess::NotRunning)
        return; // could not be started: told above
    lp->write(pdf);
    lp->closeWriteChannel();
}

#endif

bool PrintJob::startForDefaultPrinter(Ready ready)
{
    if (m_running)
        return false;
    m_running = true;
    askPrintServer([this, ready](const PrintServerState &state, const QString &failure) {
        const QString problem = failure.isEmpty() ? printwords::problemWith(state) : failure;
        if (!problem.isEmpty()) {
            finish(false, problem);
            return;
        }
        ready(state.defaultPrinter, pageLayout(QPrinterInfo::printerInfo(state.defaultPrinter)));
    });
    return true;
}

void PrintJob::fail(const QString &report)
{
    finish(false, report);
}

void PrintJob::checkPrinters(std::function<void(const QString &problem)> answer)
{
    askPrintServer([answer](const PrintServerState &state, const QString &failure) {
        answer(failure.isEmpty() ? printwords::problemForDialog(state) : failure);
    });
}

// Told on the next turn of the event loop, so the caller has its answer
// first even when lp could not be started at all.
void PrintJob::finish(bool success, const QString &report)
{
    QMetaObject::invokeMethod(
        this,
        [this, success, report] {
            m_running = false;
            Q_EMIT finished(success, report);
        },
        Qt::QueuedConnection);
}

} // namespace webpane
