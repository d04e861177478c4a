#include "webpane.h"

#include "pagesource.h"

#include "guardedpage.h"
#include "pagefinder.h"
#include "pagescheme.h"
#include "panezoom.h"
#include "pathtext.h"
#include "printjob.h"
#include "printserver.h"
#include "requestpolicy.h"
#include "sceneentry.h"
#include "scenepages.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QWebEngineScript>
#include <QVBoxLayout>
#include <QChildEvent>
#include <QPageLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace webpane {

WebPane::WebPane(QWidget *parent, const PaneOptions &options) : FramedPane(new QWebEngineView, parent)
{
    m_view = static_cast<QWebEngineView *>(focusProxy());
    m_page = new GuardedPage(options, m_view);
    m_view->setPage(m_page);
    connect(m_page, &GuardedPage::fileRefused, this, &WebPane::showMessage);
    qApp->installEventFilter(this); // a link the reader follows, see eventFilter
    // A missing file: the pane names it, not the engine's error page with
    // the internal address (before anyone hears that loading ended).
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (!ok && isPageUrl(m_view->url()) && localFile(fileUrl(m_view->url()).toLocalFile()).kind == FileKind::Missing)
            showMessage(readPage(fileUrl(m_view->url()).toLocalFile()).error);
    });
    connect(m_view, &QWebEngineView::loadFinished, this, &WebPane::loadFinished);
    m_finder = new PageFinder(*this, *m_view, column());
    addZoom();
    connect(m_view, &QWebEngineView::urlChanged, this, &WebPane::followEntry);
    connect(page()->profile(), &QWebEngineProfile::downloadRequested, this, &WebPane::openSceneLink);
}

// The engine forgets the zoom on a new page: it is given again. The wheel
// turns over the engine's own widget inside the view, which the view may
// make anew (eventFilter watches for it).
void WebPane::addZoom()
{
    m_zoom = new PaneZoom(*this, [this](double factor) {
        if (!qFuzzyCompare(m_view->zoomFactor(), factor))
            m_view->setZoomFactor(factor);
    });
    connect(m_view, &QWebEngineView::loadStarted, m_zoom, &PaneZoom::applyAgain);
    connect(m_view, &QWebEngineView::urlChanged, m_zoom, &PaneZoom::applyAgain);
    connect(m_view, &QWebEngineView::loadFinished, m_zoom, &PaneZoom::applyAgain);
    for (QObject *child : m_view->children())
        if (child->isWidgetType())
            m_zoom->watchWheel(child);
}

void WebPane::highlightWhenShown(const QString &text, const QStringList &alsoMarked)
{
    Q_UNUSED(alsoMarked);
    m_finder->highlightWhenShown(text, m_requested);
}

WebPane::~WebPane()
{
    dropUnsaved();
}

QWebEnginePage *WebPane::page() const { return m_view->page(); }
QWebEngineHistory *WebPane::history() const { return m_view->history(); }
QUrl WebPane::url() const { return isShowingScene() ? scenes().url() : fileUrl(m_view->url()); }
// A page without a title: the engine names it by its URL, for a file by its
// name.
QString WebPane::title() const
{
    // A scene is named by its file, also before its entry in the history has
    // finished loading (the engine would name it by the entry's address).
    if (isShowingScene())
        return scenes().url().fileName();
    const QString title = m_view->title();
    return isPageUrl(QUrl(title)) ? url().fileName() : title;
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
    if (watched == m_view && type == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            m_zoom->watchWheel(child);
    }
    if (type == QEvent::MouseButtonDblClick && onElementChosen) {
        auto *widget = qobject_cast<QWidget *>(watched);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (widget && m_view->isAncestorOf(widget) && (mouse->modifiers() & Qt::ControlModifier)) {
            chooseElementAt(widget->mapTo(m_view, mouse->position().toPoint()));
            return true;
        }
    }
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

// The engine reloads the page from the scheme, which serves the bytes in
// the file's place; a reload keeps the place the reader had scrolled to.
// A scene is read by its reader, from the bytes, in its file's place; the
// scene view keeps its camera.
bool WebPane::showUnsaved(const QByteArray &bytes)
{
    if (isShowingScene())
        return scenes().showText(bytes);
    const QUrl shown = url();
    if (!shown.isLocalFile() || !message().isEmpty())
        return false;
    const QString path = localFile(shown.toLocalFile()).path;
    if (path != m_unsavedPath)
        dropUnsaved();
    m_unsavedPath = path;
    setUnsavedContent(path, bytes.isNull() ? QByteArray("") : bytes);
    m_view->triggerPageAction(QWebEnginePage::Reload);
    return true;
}

void WebPane::dropUnsaved()
{
    if (!m_unsavedPath.isEmpty())
        setUnsavedContent(m_unsavedPath, QByteArray());
    m_unsavedPath.clear();
}

namespace {

// Tag names as markup writes them; anything else never reaches a script.
bool isTagName(const QString &name)
{
    static const QRegularExpression tag(QStringLiteral("^[A-Za-z][A-Za-z0-9:_-]{0,63}$"));
    return tag.match(name).hasMatch();
}

} // namespace

// In a world of the pane's own, apart from the page's scripts.
void WebPane::revealElement(const QString &tagName, int index)
{
    if (isShowingScene() || !isTagName(tagName) || index < 0)
        return;
    const QString script = QStringLiteral(
        "(function () {"
        "  var e = document.getElementsByTagName('%1')[%2];"
        "  if (!e || !e.scrollIntoView) return false;"
        "  e.scrollIntoView({block: 'nearest'});"
        "  var before = e.style.outline;"
        "  e.style.outline = '2px solid #e08a00';"
        "  setTimeout(function () { e.style.outline = before; }, 900);"
        "  return true;"
        "})()").arg(tagName).arg(index);
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

// The element under a point of the view: its tag name and its index among
// the elements of that name, which the text pane finds again in the source.
void WebPane::chooseElementAt(QPoint viewPoint)
{
    const qreal zoom = page()->zoomFactor();
    const QString script = QStringLiteral(
        "(function () {"
        "  var e = document.elementFromPoint(%1, %2);"
        "  if (!e) return null;"
        "  var all = document.getElementsByTagName(e.tagName);"
        "  for (var i = 0; i < all.length; ++i) if (all[i] === e) return [e.localName, i];"
        "  return null;"
        "})()").arg(viewPoint.x() / zoom).arg(viewPoint.y() / zoom);
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [this](const QVariant &result) {
        const QVariantList found = result.toList();
        if (found.size() == 2 && onElementChosen)
            onElementChosen(found[0].toString(), found[1].toInt());
    });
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
    scenes().leave();
    showView();
    dropUnsaved(); // another document, or the file itself anew
    m_requested = url;
    m_view->load(pageUrl(url));
}

void WebPane::openScene(const QUrl &scene)
{
    scenes().show(scene, true);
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
        scenes().show(scene, false);
    } else if (isShowingScene()) {
        scenes().leave();
        showView();
    }
}

bool WebPane::goBack()
{
    if (!history()->canGoBack())
        return false;
    showView();
    m_view->back();
    return true;
}

bool WebPane::goForward()
{
    if (!history()->canGoForward())
        return false;
    showView();
    m_view->forward();
    return true;
}

void WebPane::refresh()
{
    if (isShowingScene() && scenes().reload())
        return;
    showView(); // a file missing before may be there now
    m_view->triggerPageAction(QWebEnginePage::ReloadAndBypassCache);
}

// The page goes to the printer as PDF, so text and formulas stay sharp (a
// printer-sized raster of the page would not): the engine draws it for the
// default printer's paper, the print job hands it on. A scene prints as the
// base draws it.
bool WebPane::print()
{
    if (isPrinting() || url().isEmpty() || !message().isEmpty() || isShowingScene())
        return FramedPane::print();
    return printJob().startForDefaultPrinter([this](const QString &printer, const QPageLayout &layout) {
        page()->printToPdf(
            [this, printer](const QByteArray &pdf) {
                if (pdf.isEmpty())
                    printJob().fail(printwords::notDrawn());
                else
                    printJob().sendPdf(printer, printTitle(), pdf);
            },
            layout);
    });
}

} // namespace webpane
