#pragma once

#include <QKeySequence>

#include <functional>

class QEvent;
class QObject;
class QShortcut;
class QWidget;

namespace webpane {

// A key of the page pane: it acts while the focus is anywhere inside the
// pane (the page, its bars), never elsewhere in the window.
QShortcut *addPaneKey(QWidget &pane, const QKeySequence &keys, const char *name);

// The zoom keys of both panes: Ctrl+Plus (also Ctrl+= where "+" is shifted
// onto "="), Ctrl+Minus and Ctrl+0.
void addZoomKeys(QWidget &pane, QObject *receiver, const std::function<void()> &zoomIn,
                 const std::function<void()> &zoomOut, const std::function<void()> &resetZoom);

// The find keys of both panes: Ctrl+F opens the bar, F3 and Shift+F3 go to
// the next and the previous match. Returns Esc, which closes the bar: it
// starts disabled, as Esc belongs to the page while the bar is closed.
QShortcut *addFindKeys(QWidget &pane, QObject *receiver, const std::function<void()> &openBar,
                       const std::function<void()> &findNext, const std::function<void()> &findPrevious,
                       const std::function<void()> &closeBar);

// Ctrl with the mouse wheel over the page: zooms by the wheel's whole steps
// (`turn` keeps the part of a step a fine wheel has turned so far) and
// returns true; any other event is left alone (false).
bool zoomByWheel(QEvent *event, int &turn, const std::function<void()> &zoomIn,
                 const std::function<void()> &zoomOut);

} // namespace webpane
