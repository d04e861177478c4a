/*
 * Gives a pane shortcuts that act only while the focus is on the pane or a widget inside it. The
 * pane owns each shortcut; the zoom keys call functions the caller passes in, tied to the
 * receiver's lifetime.
 */
#include "panekeys.h"

#include <QShortcut>
#include <QWidget>

namespace webpane {

QShortcut *addPaneKey(QWidget &pane, const QKeySequence &keys, const char *name)
{
    auto *shortcut = new QShortcut(keys, &pane);
    shortcut->setObjectName(QLatin1String(name));
    // With Qt's default window context the keys would also act while a field beside the pane has
    // the focus.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    return shortcut;
}

void addZoomKeys(QWidget &pane, QObject *receiver, const std::function<void()> &zoomIn,
                 const std::function<void()> &zoomOut, const std::function<void()> &resetZoom)
{
    QObject::connect(addPaneKey(pane, Qt::CTRL | Qt::Key_Plus, "zoomInKey"), &QShortcut::activated, receiver, zoomIn);
    // On many keyboards plus is the shifted "=" key, so Ctrl with the unshifted key zooms in too.
    QObject::connect(addPaneKey(pane, Qt::CTRL | Qt::Key_Equal, "zoomInKey2"), &QShortcut::activated, receiver,
                     zoomIn);
    QObject::connect(addPaneKey(pane, Qt::CTRL | Qt::Key_Minus, "zoomOutKey"), &QShortcut::activated, receiver,
                     zoomOut);
    QObject::connect(addPaneKey(pane, Qt::CTRL | Qt::Key_0, "zoomResetKey"), &QShortcut::activated, receiver,
                     resetZoom);
}

} // namespace webpane
