#include "pagezoom.h"

#include "zoomsteps.h"

#include <QChildEvent>
#include <QShortcut>
#include <QWebEngineView>
#include <QWheelEvent>

namespace webpane {

namespace {

void addPaneKey(QWidget &pane, const QKeySequence &keys, const char *name, QObject *receiver,
                void (PageZoom::*action)())
{
    auto *shortcut = new QShortcut(keys, &pane);
    shortcut->setObjectName(QLatin1String(name));
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, receiver,
                     [receiver, action] { (static_cast<PageZoom *>(receiver)->*action)(); });
}

} // namespace

PageZoom::PageZoom(QWidget &pane, QWebEngineView &view)
    : QObject(&pane)
    , m_view(view)
    , m_factor(defaultZoom)
{
    addPaneKey(pane, Qt::CTRL | Qt::Key_Plus, "zoomInKey", this, &PageZoom::zoomIn);
    addPaneKey(pane, Qt::CTRL | Qt::Key_Equal, "zoomInKey2", this, &PageZoom::zoomIn); // "+" shifted on "="
    addPaneKey(pane, Qt::CTRL | Qt::Key_Minus, "zoomOutKey", this, &PageZoom::zoomOut);
    addPaneKey(pane, Qt::CTRL | Qt::Key_0, "zoomResetKey", this, &PageZoom::resetZoom);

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
    } else if (event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // One step for each notch of a wheel; a touchpad's small turns add up.
            m_wheelTurn += wheel->angleDelta().y();
            for (; m_wheelTurn >= QWheelEvent::DefaultDeltasPerStep; m_wheelTurn -= QWheelEvent::DefaultDeltasPerStep)
                zoomIn();
            for (; m_wheelTurn <= -QWheelEvent::DefaultDeltasPerStep; m_wheelTurn += QWheelEvent::DefaultDeltasPerStep)
                zoomOut();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace webpane
