#include "webpane.h"

#include "pathtext.h"
#include "sceneentry.h"
#include "scenemodule.h"
#include "sceneviewer.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPrinterInfo>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace webpane {

WebPane::WebPane(QWidget *parent)
    : QWidget(parent), m_view(new QWebEngineView)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->setSizeConstraint(QLayout::SetNoConstraint); // the caller sizes the pane, even to nothing
    m_stack = new QStackedLayout;
    m_stack->addWidget(m_view);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("paneMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setMargin(24);
    m_stack->addWidget(m_message);
    m_column->addLayout(m_stack, 1);
    setFocusProxy(m_view);
    connect(m_view, &QWebEngineView::loadFinished, this, &WebPane::loadFinished);
    connect(m_view, &QWebEngineView::urlChanged, this, &WebPane::followEntry);
    connect(page()->profile(), &QWebEngineProfile::downloadRequested, this, &WebPane::openSceneLink);
}

WebPane::~WebPane() = default;

QWebEnginePage *WebPane::page() const { return m_view->page(); }
QWebEngineHistory *WebPane::history() const { return m_view->history(); }
QUrl WebPane::url() const { return isShowingScene() ? m_scene : m_view->url(); }
QString WebPane::title() const { return m_view->title(); }

void WebPane::showMessage(const QString &text)
{
    m_message->setText(text);
    m_stack->setCurrentWidget(m_message);
}

QString WebPane::message() const
{
    return m_stack->currentWidget() == m_message ? m_message->text() : QString();
}

void WebPane::navigate(const QString &pathText)
{
    const QUrl url = pathTextToUrl(pathText, QDir::currentPath());
    if (url.isLocalFile() && isSceneFile(url.toLocalFile())) {
        openScene(url);
        return;
    }
    m_scene.clear();
    m_stack->setCurrentWidget(m_view);
    m_view->load(url);
}

void WebPane::openScene(const QUrl &scene)
{
    m_scene.clear(); // read it anew, also when it is the scene shown
    showScene(scene);
    m_view->load(sceneEntryUrl(scene)); // the scene's place in the history
}

// The engine offers a scene a link leads to as a download (it cannot show
// one): the pane opens it instead, as a new entry of the history.
void WebPane::openSceneLink(QWebEngineDownloadRequest *download)
{
    if (download->page() != page() || !download->url().isLocalFile()
        || !isSceneFile(download->url().toLocalFile()))
        return;
    download->cancel();
    openScene(download->url());
}

// Shows a scene in place of the engine's view; the scene view comes with its
// module, loaded the first time.
void WebPane::showScene(const QUrl &scene)
{
    const bool same = m_scene == scene;
    m_scene = scene;
    if (!m_scenes) {
        QString error;
        m_scenes = createSceneViewer(&error);
        if (!m_scenes) {
            showMessage(QDir::toNativeSeparators(scene.toLocalFile()) + u'\n' + error);
            return;
        }
        m_scenes->onRead = [this](const QString &error) {
            if (!error.isEmpty() && isShowingScene())
                showMessage(error);
        };
        m_stack->addWidget(m_scenes->widget());
    }
    if (same && m_scenes->url() == scene && m_stack->currentWidget() != m_view)
        return; // already shown, or its message
    m_stack->setCurrentWidget(m_scenes->widget());
    m_scenes->show(scene);
}

// The engine moved to another entry of its history: a scene's entry shows the
// scene view, every other one the engine's view.
void WebPane::followEntry(const QUrl &entry)
{
    const QUrl scene = sceneOfEntry(entry);
    if (!scene.isEmpty()) {
        showScene(scene);
    } else if (isShowingScene()) {
        m_scene.clear();
        m_stack->setCurrentWidget(m_view);
    }
}

bool WebPane::goBack()
{
    if (!history()->canGoBack())
        return false;
    m_stack->setCurrentWidget(m_view);
    m_view->back();
    return true;
}

bool WebPane::goForward()
{
    if (!history()->canGoForward())
        return false;
    m_stack->setCurrentWidget(m_view);
    m_view->forward();
    return true;
}

void WebPane::refresh()
{
    if (isShowingScene() && m_scenes) {
        m_stack->setCurrentWidget(m_scenes->widget());
        m_scenes->reload();
        return;
    }
    m_view->triggerPageAction(QWebEnginePage::ReloadAndBypassCache);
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

    const QPageLayout layout(printer.defaultPageSize(), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                             QPageLayout::Millimeter);
    if (isShowingScene()) {
        const QByteArray pdf = scenePdf(layout);
        if (pdf.isEmpty())
            return false; // no scene shown
        m_printing = true;
        sendToPrinter(printer.printerName(), pdf);
        return true;
    }
    m_printing = true;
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

// A scene goes to the printer as the current view, drawn at the printer's
// resolution (300 dpi) and fitted onto a page of its own.
QByteArray WebPane::scenePdf(const QPageLayout &layout)
{
    if (!m_scenes || m_stack->currentWidget() != m_scenes->widget())
        return {};
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(layout);
    writer.setResolution(300);
    writer.setTitle(url().fileName());
    const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
    const QSize view = m_scenes->widget()->size().expandedTo(QSize(1, 1));
    const QSize fitted = view.scaled(page.size(), Qt::KeepAspectRatio);
    const QImage picture = m_scenes->picture(fitted);
    if (picture.isNull())
        return {};
    QPainter painter(&writer);
    painter.drawImage(QPoint(0, 0), picture);
    painter.end();
    return pdf;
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
