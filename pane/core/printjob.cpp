#include "printjob.h"

#include <QBuffer>
#include <QPageSize>
#include <QPrinterInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <QPrinter>
#else
#include <QPdfWriter>
#endif

namespace webpane {

PrintJob::PrintJob(QObject *parent) : QObject(parent) {}

QPageLayout PrintJob::pageLayout(const QPrinterInfo &printer)
{
    const QPageSize paper = printer.defaultPageSize().isValid() ? printer.defaultPageSize() : QPageSize(QPageSize::A4);
    return QPageLayout(paper, QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

#ifdef Q_OS_WIN

// Windows has no lp: the drawing goes to the printer's own driver.
bool PrintJob::print(const QPrinterInfo &printer, const QString &title, const Drawing &draw)
{
    if (m_running || printer.isNull())
        return false;
    QPrinter device(printer, QPrinter::HighResolution);
    device.setPageLayout(pageLayout(printer));
    device.setDocName(title);
    if (!draw(device))
        return false;
    m_running = true;
    finish(device.printerState() != QPrinter::Error);
    return true;
}

bool PrintJob::sendPdf(const QString &, const QString &, const QByteArray &)
{
    return false; // without lp a PDF has no way to the printer
}

void PrintJob::startPrintServerJob(const QString &, const QString &, const QByteArray &) {}

#else

// The pages are drawn into a PDF as vectors, so text stays text and
// drawings stay sharp; the print server takes the PDF.
bool PrintJob::print(const QPrinterInfo &printer, const QString &title, const Drawing &draw)
{
    if (m_running || printer.isNull())
        return false;
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(pageLayout(printer));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Kalkora"));
        if (!draw(writer))
            return false;
    }
    if (pdf.isEmpty())
        return false;
    return sendPdf(printer.printerName(), title, pdf);
}

bool PrintJob::sendPdf(const QString &printer, const QString &title, const QByteArray &pdf)
{
    if (m_running || printer.isEmpty() || pdf.isEmpty())
        return false;
    m_running = true;
    startPrintServerJob(printer, title, pdf);
    return true;
}

void PrintJob::startPrintServerJob(const QString &printer, const QString &title, const QByteArray &pdf)
{
    auto *lp = new QProcess(this);
    connect(lp, &QProcess::finished, this, [this, lp](int exitCode, QProcess::ExitStatus status) {
        lp->deleteLater();
        finish(status == QProcess::NormalExit && exitCode == 0);
    });
    connect(lp, &QProcess::errorOccurred, this, [this, lp](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash or a broken pipe ends in finished() as well
        lp->deleteLater();
        finish(false);
    });
    lp->setStandardOutputFile(QProcess::nullDevice());
    lp->start(QStringLiteral("lp"), {QStringLiteral("-d"), printer, QStringLiteral("-t"), title, QStringLiteral("--"), QStringLiteral("-")});
    lp->write(pdf);
    lp->closeWriteChannel();
}

#endif

// Told on the next turn of the event loop, so the caller has its answer
// first even when lp could not be started at all.
void PrintJob::finish(bool success)
{
    QMetaObject::invokeMethod(
        this,
        [this, success] {
            m_running = false;
            Q_EMIT finished(success);
        },
        Qt::QueuedConnection);
}

} // namespace webpane
