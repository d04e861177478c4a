#include "panekeys.h"

#include "zoomsteps.h"

#include <QShortcut>
#include <QWheelEvent>
#include <QWidget>

namespace webpane {

QShortcut *addPaneKey(QWidget &pane, const QKeySequence &keys, const char *name)
{
    auto *shortcut = new QShortcut(keys, &pane);
    shortcut->setObjectName(QLatin1String(name));
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    return shortcut;
}

void addZoomKeys(QWidget &pane, QObject *receiver, const std::function<void()> &zoomIn,
                 const std::function<void()> &zoomOut, const std::function<void()> &resetZoom)
{
    QObject::connect(addPaneKey(pane, Qt::CTRL | Qt::Key_Plus, "zoomInKey"), &QShortcut::activated, receiver, zoomIn);
    QObject::connect(addPaneKey(pane, Qt::CTRL | Qt::Key_Equal, "zoomInKey2"), &QShortcut::activated, receiver,
                     zoomIn);
    QObject::connect(addPaneKey(pane, Qt::CTRL | Qt::Key_Minus, "zoomOutKey"), &QShortcut::activated, receiver,
                     zoomOut);
    QObject::connect(addPaneKey(pane, Qt::CTRL | Qt::Key_0, "zoomResetKey"), &QShortcut::activated, receiver,
                     resetZoom);
}

QShortcut *addFindKeys(QWidget &pane, QObject *receiver, const std::function<void()> &openBar,
                       const std::function<void()> &findNext, const std::function<void()> &findPrevious,
                       const std::function<void()> &closeBar)
{
    QObject::connect(addPaneKey(pane, QKeySequence::Find, "findKey"), &QShortcut::activated, receiver, openBar);
    QObject::connect(addPaneKey(pane, Qt::Key_F3, "findNextKey"), &QShortcut::activated, receiver, findNext);
    QObject::connect(addPaneKey(pane, Qt::SHIFT | Qt::Key_F3, "findPreviousKey"), &QShortcut::activated, receiver,
                     findPrevious);
    QShortcut *closeKey = addPaneKey(pane, Qt::Key_Escape, "findCloseKey");
    closeKey->setEnabled(false);
    QObject::connect(closeKey, &QShortcut::activated, receiver, closeBar);
    return closeKey;
}

bool zoomByWheel(QEvent *event, int &turn, const std::function<void()> &zoomIn,
                 const std::function<void()> &zoomOut)
{
    if (event->type() != QEvent::Wheel)
        return false;
    const auto *wheel = static_cast<QWheelEvent *>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier))
        return false;
    const int steps = wheelZoomSteps(turn, wheel->angleDelta().y());
    for (int i = 0; i < steps; ++i)
        zoomIn();
    for (int i = 0; i > steps; --i)
        zoomOut();
    return true;
}

} // namespace webpane
