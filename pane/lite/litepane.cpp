#include "litepane.h"

#include "litefinder.h"
#include "litepageview.h"
#include "litezoom.h"
#include "panezoom.h"
#include "liteprintout.h"
#include "otherprogram.h"
#include "pagesource.h"
#include "pathtext.h"
#include "requestpolicy.h"
#include "shownpagelog.h"
#include "sceneentry.h"
#include "scenepages.h"

#include <QDesktopServices>
#include <QDir>
#include <QVBoxLayout>

namespace webpane {

LitePane::LitePane(QWidget *parent) : LitePane(new LitePageView, parent) {}

LitePane::LitePane(LitePageView *view, QWidget *parent) : FramedPane(view, parent), m_view(view)
{
    setObjectName(QStringLiteral("litePane"));
    m_loadTimer.setSingleShot(true);
    m_loadTimer.setInterval(0);
    connect(&m_loadTimer, &QTimer::timeout, this, &LitePane::loadScheduled);
    connect(m_view, &LitePageView::linkClicked, this, &LitePane::followLink);
    m_shownLog = new ShownPageLog(*m_view->viewport());
    connect(m_view, &LitePageView::backRequested, this, &LitePane::goBack);
    connect(m_view, &LitePageView::forwardRequested, this, &LitePane::goForward);
    connect(m_view, &LitePageView::printRequested, this, &LitePane::printWithDialog);
    connect(m_view, &LitePageView::printPreviewRequested, this, &LitePane::showPrintPreview);
    addFindAndZoom();
}

void LitePane::addFindAndZoom()
{
    m_finder = new LiteFinder(*this, *m_view, column());
    m_zoom = new PaneZoom(*this, [this](double factor) { zoomLitePage(*m_view, factor); });
    m_zoom->watchWheel(m_view->viewport());
    connect(this, &LitePane::loadFinished, m_finder,
            [this](bool ok) { m_finder->pageShown(ok ? m_shownDocument : QUrl()); });
}

// The search hit's page is the one asked for last; shown already when only
// its anchor differs and nothing waits to load.
void LitePane::highlightWhenShown(const QString &text, const QStringList &alsoMarked)
{
    m_finder->highlightWhenShown(text, url(), !m_loadTimer.isActive() && showsDocumentOf(url()), alsoMarked);
}

LitePane::~LitePane() = default;

QUrl LitePane::url() const
{
    if (m_loadTimer.isActive())
        return m_scheduled;
    return m_current >= 0 ? m_history[m_current].url : QUrl();
}

QString LitePane::title() const
{
    if (isShowingScene())
        return scenes().url().fileName();
    return message().isEmpty() ? m_view->title() : QString();
}

void LitePane::navigate(const QString &pathText)
{
    open(pathTextToUrl(pathText, QDir::currentPath()));
}

void LitePane::open(const QUrl &url)
{
    if (refuseNonRegularFile(url)) {
        m_loadTimer.stop();
        return;
    }
    schedule(url, LoadKind::NewEntry);
}

// Several requests in one turn of the event loop leave the last one.
void LitePane::schedule(const QUrl &url, LoadKind kind)
{
    m_scheduled = url;
    m_scheduledKind = kind;
    m_loadTimer.start();
}

void LitePane::loadScheduled()
{
    switch (m_scheduledKind) {
    case LoadKind::NewEntry: {
        const bool scene = isSceneFile(m_scheduled.toLocalFile());
        const bool reread = scene || !showsDocumentOf(m_scheduled);
        rememberScrollPosition();
        addEntry(m_scheduled, scene);
        showEntry(m_history[m_current], reread);
        break;
    }
    case LoadKind::HistoryStep:
        showEntry(m_history[m_current], !showsDocumentOf(m_history[m_current].url));
        break;
    case LoadKind::Reload: {
        if (m_current < 0)
            return;
        Entry here = m_history[m_current];
        if (message().isEmpty() && !isShowingScene())
            here.scrollY = m_view->scrollY();
        showEntry(here, true);
        break;
    }
    }
}

void LitePane::addEntry(const QUrl &url, bool scene)
{
    m_history.erase(m_history.begin() + (m_current + 1), m_history.end());
    m_history.append({url, -1, scene});
    m_current = int(m_history.size()) - 1;
}

void LitePane::rememberScrollPosition()
{
    if (m_current >= 0 && !m_history[m_current].scene && message().isEmpty() && m_view->hasDocument())
        m_history[m_current].scrollY = m_view->scrollY();
}

bool LitePane::showsDocumentOf(const QUrl &url) const
{
    return !isShowingScene() && message().isEmpty() && m_view->hasDocument() && m_shownDocument == url.adjusted(QUrl::RemoveFragment);
}

// Shows an entry: reads its file when it is not the document shown, then
// scrolls where the reader was, or else to its anchor.
void LitePane::showEntry(const Entry &entry, bool reread)
{
    if (entry.scene) {
        showScene(entry, reread);
        return;
    }
    scenes().leave();
    if (reread) {
        const PageSource source = readPageForLayout(entry.url.toLocalFile());
        if (!source.error.isEmpty()) {
            m_shownDocument.clear();
            showMessage(source.error);
            Q_EMIT loadFinished(false);
            return;
        }
        showView();
        m_view->setDocument(source.text, entry.url);
        m_shownText = source.text;
        m_shownDocument = entry.url.adjusted(QUrl::RemoveFragment);
        m_shownLog->expect(entry.url);
    }
    showView();
    if (entry.scrollY >= 0)
        m_view->setScrollY(entry.scrollY);
    else
        m_view->scrollToAnchor(entry.url.fragment(QUrl::FullyDecoded));
    Q_EMIT loadFinished(true);
}

// A scene's entry shows the scene view in place of the page, from the
// scene's named viewpoint when the entry has an anchor.
void LitePane::showScene(const Entry &entry, bool again)
{
    scenes().show(entry.url, again);
    Q_EMIT loadFinished(true);
}

bool LitePane::step(int direction)
{
    // A page asked for but not shown yet is already the newest entry: Back
    // right after a navigation returns to the page shown before it.
    if (m_loadTimer.isActive() && m_scheduledKind == LoadKind::NewEntry) {
        m_loadTimer.stop();
        rememberScrollPosition();
        addEntry(m_scheduled, isSceneFile(m_scheduled.toLocalFile()));
    }
    const int target = m_current + direction;
    if (m_current < 0 || target < 0 || target >= int(m_history.size()))
        return false;
    rememberScrollPosition();
    m_current = target;
    schedule(m_history[target].url, LoadKind::HistoryStep);
    return true;
}

bool LitePane::goBack() { return step(-1); }
bool LitePane::goForward() { return step(+1); }

// A scene is read anew from the same angle; a page where the reader was.
void LitePane::refresh()
{
    if (isShowingScene() && !m_loadTimer.isActive() && scenes().reload())
        return;
    if (m_current >= 0)
        schedule(m_history[m_current].url, LoadKind::Reload);
}

// The page is laid out anew for the paper and drawn as vectors, as it was
// when printing was asked for; a scene goes as a picture of its current view.
PrintJob::Drawing LitePane::paperDrawing()
{
    if (m_loadTimer.isActive() || m_current < 0 || !message().isEmpty())
        return {};
    if (isShowingScene())
        return FramedPane::paperDrawing();
    if (!m_view->hasDocument())
        return {};
    auto printout = std::make_shared<LitePrintout>(m_shownText, m_history[m_current].url);
    return [printout](QPagedPaintDevice &device) { return printout->draw(device); };
}

// Local pages open in the pane; web pages in the desktop's browser; any
// other program only when the reader says yes. The question waits for the
// click to be over. Links into the page's own scripts or data lead
// nowhere: the pane runs no scripts.
void LitePane::followLink(const QString &href)
{
    if (href.trimmed().isEmpty())
        return;
    const QUrl target = m_view->resolveLink(href);
    if (target.isLocalFile()) {
        open(target);
        return;
    }
    static const QStringList inPage{"javascript", "data", "blob", "about"};
    if (inPage.contains(target.scheme().toLower()))
        return;
    QTimer::singleShot(0, this, [this, target] {
        if (mayOpenInOtherProgram(target, window()))
            QDesktopServices::openUrl(target);
    });
}

} // namespace webpane
