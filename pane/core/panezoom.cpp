#include "panezoom.h"

#include "panekeys.h"
#include "zoomsteps.h"

#include <QWidget>

namespace webpane {

PaneZoom::PaneZoom(QWidget &pane, Apply apply) : QObject(&pane), m_apply(std::move(apply)), m_factor(defaultZoom)
{
    addZoomKeys(pane, this, [this] { zoomIn(); }, [this] { zoomOut(); }, [this] { resetZoom(); });
}

void PaneZoom::zoomIn() { setFactor(zoomedIn(m_factor)); }
void PaneZoom::zoomOut() { setFactor(zoomedOut(m_factor)); }
void PaneZoom::resetZoom() { setFactor(defaultZoom); }
void PaneZoom::applyAgain() { m_apply(m_factor); }

void PaneZoom::setFactor(double factor)
{
    m_factor = factor;
    m_apply(factor);
}

void PaneZoom::watchWheel(QObject *over)
{
    over->installEventFilter(this);
}

bool PaneZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (zoomByWheel(event, m_wheelTurn, [this] { zoomIn(); }, [this] { zoomOut(); }))
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace webpane
