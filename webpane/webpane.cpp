#include "webpane.h"

#include "pathtext.h"

#include <QDir>
#include <QPageLayout>
#include <QProcess>
#include <QPrinterInfo>
#include <QWebEngineHistory>

namespace webpane {

WebPane::WebPane(QWidget *parent)
    : QWebEngineView(parent)
{
}

WebPane::~WebPane() = default;

void WebPane::navigate(const QString &pathText)
{
    load(pathTextToUrl(pathText, QDir::currentPath()));
}

bool WebPane::goBack()
{
    if (!history()->canGoBack())
        return false;
    back();
    return true;
}

bool WebPane::goForward()
{
    if (!history()->canGoForward())
        return false;
    forward();
    return true;
}

void WebPane::refresh()
{
    triggerPageAction(QWebEnginePage::ReloadAndBypassCache);
}

// The page goes to the printer as PDF, so text and formulas stay sharp (a
// printer-sized raster of the page would not). The print server takes the
// PDF through lp, started with an argument list and fed on its standard
// input; the job's name is the page's title.
bool WebPane::print()
{
    if (m_printing || url().isEmpty())
        return false;
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull())
        return false;

    m_printing = true;
    const QPageLayout layout(printer.defaultPageSize(), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                             QPageLayout::Millimeter);
    page()->printToPdf(
        [this, name = printer.printerName()](const QByteArray &pdf) {
            if (pdf.isEmpty())
                finishPrinting(false);
            else
                sendToPrinter(name, pdf);
        },
        layout);
    return true;
}

void WebPane::sendToPrinter(const QString &printer, const QByteArray &pdf)
{
    const QString title = this->title().isEmpty() ? url().fileName() : this->title();
    auto *lp = new QProcess(this);
    connect(lp, &QProcess::finished, this, [this, lp](int exitCode, QProcess::ExitStatus status) {
        lp->deleteLater();
        finishPrinting(status == QProcess::NormalExit && exitCode == 0);
    });
    connect(lp, &QProcess::errorOccurred, this, [this, lp](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash or a broken pipe ends in finished() as well
        lp->deleteLater();
        finishPrinting(false);
    });
    lp->setStandardOutputFile(QProcess::nullDevice());
    lp->start(QStringLiteral("lp"), {QStringLiteral("-d"), printer, QStringLiteral("-t"), title, QStringLiteral("--"), QStringLiteral("-")});
    lp->write(pdf);
    lp->closeWriteChannel();
}

void WebPane::finishPrinting(bool success)
{
    m_printing = false;
    Q_EMIT printingDone(success);
}

} // namespace webpane
