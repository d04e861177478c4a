#include "pagezoom.h"

#include "panekeys.h"
#include "zoomsteps.h"

#include <QChildEvent>
#include <QWebEngineView>
#include <QWheelEvent>

namespace webpane {

PageZoom::PageZoom(QWidget &pane, QWebEngineView &view)
    : QObject(&pane)
    , m_view(view)
    , m_factor(defaultZoom)
{
    addZoomKeys(pane, this, [this] { zoomIn(); }, [this] { zoomOut(); }, [this] { resetZoom(); });

    // The engine forgets the zoom on a new page: it is given again.
    connect(&view, &QWebEngineView::loadStarted, this, &PageZoom::applyFactor);
    connect(&view, &QWebEngineView::urlChanged, this, &PageZoom::applyFactor);
    connect(&view, &QWebEngineView::loadFinished, this, &PageZoom::applyFactor);

    // The wheel turns over the engine's own widget inside the view, which
    // the view may make anew.
    view.installEventFilter(this);
    for (QObject *child : view.children())
        watchWheel(child);
}

void PageZoom::zoomIn() { setFactor(zoomedIn(m_factor)); }
void PageZoom::zoomOut() { setFactor(zoomedOut(m_factor)); }
void PageZoom::resetZoom() { setFactor(defaultZoom); }

void PageZoom::setFactor(double factor)
{
    m_factor = factor;
    applyFactor();
}

void PageZoom::applyFactor()
{
    if (!qFuzzyCompare(m_view.zoomFactor(), m_factor))
        m_view.setZoomFactor(m_factor);
}

void PageZoom::watchWheel(QObject *child)
{
    if (child->isWidgetType())
        child->installEventFilter(this);
}

bool PageZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_view && event->type() == QEvent::ChildAdded) {
        watchWheel(static_cast<QChildEvent *>(event)->child());
    } else if (zoomByWheel(event, m_wheelTurn, [this] { zoomIn(); }, [this] { zoomOut(); })) {
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace webpane
