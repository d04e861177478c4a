#include "webpane.h"

#include "pagesource.h"

#include "guardedpage.h"
#include "pagefinder.h"
#include "pagescheme.h"
#include "paneframe.h"
#include "pagezoom.h"
#include "pathtext.h"
#include "printjob.h"
#include "requestpolicy.h"
#include "sceneentry.h"
#include "scenepages.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPageLayout>
#include <QShortcut>
#include <QPrinterInfo>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace webpane {

WebPane::WebPane(QWidget *parent, const PaneOptions &options)
    : QWidget(parent), m_view(new QWebEngineView)
{
    m_page = new GuardedPage(options, m_view);
    m_view->setPage(m_page);
    connect(m_page, &GuardedPage::fileRefused, this, &WebPane::showMessage);
    qApp->installEventFilter(this); // a link the reader follows, see eventFilter
    const PaneFrame frame = buildPaneFrame(*this, m_view);
    m_column = frame.column;
    m_stack = frame.stack;
    m_message = frame.message;
    m_scenes = std::make_unique<ScenePages>(m_stack, m_view, [this](const QString &text) { showMessage(text); });
    setFocusProxy(m_view);
    // A missing file: the pane names it, not the engine's error page with
    // the internal address (before anyone hears that loading ended).
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (!ok && isPageUrl(m_view->url()) && localFile(fileUrl(m_view->url()).toLocalFile()).kind == FileKind::Missing)
            showMessage(readPage(fileUrl(m_view->url()).toLocalFile()).error);
    });
    connect(m_view, &QWebEngineView::loadFinished, this, &WebPane::loadFinished);
    m_finder = new PageFinder(*this, *m_view, *m_column);
    m_zoom = new PageZoom(*this, *m_view);
    addHistoryKeys();
    m_printJob = new PrintJob(this);
    connect(m_printJob, &PrintJob::finished, this, &WebPane::finishPrinting);
    connect(m_view, &QWebEngineView::urlChanged, this, &WebPane::followEntry);
    connect(page()->profile(), &QWebEngineProfile::downloadRequested, this, &WebPane::openSceneLink);
}

// Alt+Left and Alt+Right walk the history while the focus is in the pane.
void WebPane::addHistoryKeys()
{
    for (auto [keys, step] : {std::pair{QKeySequence(Qt::ALT | Qt::Key_Left), &WebPane::goBack},
                              std::pair{QKeySequence(Qt::ALT | Qt::Key_Right), &WebPane::goForward}}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] { (this->*step)(); });
    }
}

void WebPane::highlightWhenShown(const QString &text)
{
    m_finder->highlightWhenShown(text, m_requested);
}

WebPane::~WebPane() = default;

QWebEnginePage *WebPane::page() const { return m_view->page(); }
QWebEngineHistory *WebPane::history() const { return m_view->history(); }
QUrl WebPane::url() const { return isShowingScene() ? m_scenes->url() : fileUrl(m_view->url()); }
scene::SceneViewer *WebPane::sceneViewer() const { return m_scenes->viewer(); }
bool WebPane::isShowingScene() const { return m_scenes->isShowing(); }
// A page without a title: the engine names it by its URL, for a file by its
// name.
QString WebPane::title() const
{
    // A scene is named by its file, also before its entry in the history has
    // finished loading (the engine would name it by the entry's address).
    if (isShowingScene())
        return m_scenes->url().fileName();
    const QString title = m_view->title();
    return isPageUrl(QUrl(title)) ? url().fileName() : title;
}

void WebPane::showMessage(const QString &text)
{
    m_message->setText(text);
    m_stack->setCurrentWidget(m_message);
}

QString WebPane::message() const
{
    return m_stack->currentWidget() == m_message ? m_message->text() : QString();
}

// Clicks and keys that reach the page's view tell the page that the reader,
// not a script, follows the next link.
//
// A file dropped on the page is not the engine's to open (it would show it
// without the program knowing, and a FIFO would block it): the drop passes
// on to the window around the pane, which opens it or leaves it.
bool WebPane::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool input = type == QEvent::MouseButtonRelease || type == QEvent::KeyPress;
    const bool drop = type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
    if (input || drop) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == m_view || m_view->isAncestorOf(widget))) {
            if (drop) {
                event->ignore();
                return true;
            }
            m_page->noteReaderInput();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A folder, FIFO or device is never handed to the engine: it would show a
// listing or block the engine's reading thread for good.
bool WebPane::refuseNonRegularFile(const QUrl &url)
{
    const QString message = refusalMessage(url.toLocalFile(), localFile(url.toLocalFile()).kind);
    if (message.isEmpty())
        return false;
    showMessage(message);
    return true;
}

void WebPane::navigate(const QString &pathText)
{
    const QUrl url = pathTextToUrl(pathText, QDir::currentPath());
    if (refuseNonRegularFile(url))
        return;
    if (url.isLocalFile() && isSceneFile(url.toLocalFile())) {
        openScene(url);
        return;
    }
    m_scenes->leave();
    m_stack->setCurrentWidget(m_view);
    m_requested = url;
    m_view->load(pageUrl(url));
}

void WebPane::openScene(const QUrl &scene)
{
    m_scenes->show(scene, true);
    m_view->load(sceneEntryUrl(scene)); // the scene's place in the history
}

// The engine offers a scene a link leads to as a download (it cannot show
// one): the pane opens it instead, as a new entry of the history.
void WebPane::openSceneLink(QWebEngineDownloadRequest *download)
{
    const QUrl scene = fileUrl(download->url());
    if (download->page() != page() || !scene.isLocalFile() || !isSceneFile(scene.toLocalFile()))
        return;
    download->cancel();
    openScene(scene);
}

// The engine moved to another entry of its history: a scene's entry shows the
// scene view, every other one the engine's view.
void WebPane::followEntry(const QUrl &entry)
{
    const QUrl scene = sceneOfEntry(entry);
    if (!scene.isEmpty()) {
        m_scenes->show(scene, false);
    } else if (isShowingScene()) {
        m_scenes->leave();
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
    if (isShowingScene() && m_scenes->reload())
        return;
    m_stack->setCurrentWidget(m_view); // a file missing before may be there now
    m_view->triggerPageAction(QWebEnginePage::ReloadAndBypassCache);
}

// The page goes to the printer as PDF, so text and formulas stay sharp (a
// printer-sized raster of the page would not); the print job hands it on.
bool WebPane::print()
{
    if (m_printing || url().isEmpty())
        return false;
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull())
        return false;

    const QPageLayout layout = PrintJob::pageLayout(printer);
    if (isShowingScene()) {
        const QByteArray pdf = m_scenes->pdf(layout);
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

void WebPane::sendToPrinter(const QString &printer, const QByteArray &pdf)
{
    const QString title = this->title().isEmpty() ? url().fileName() : this->title();
    if (!m_printJob->sendPdf(printer, title, pdf))
        finishPrinting(false);
}

void WebPane::finishPrinting(bool success)
{
    m_printing = false;
    Q_EMIT printingDone(success);
}

} // namespace webpane
