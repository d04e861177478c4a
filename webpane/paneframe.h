#pragma once

class QLabel;
class QStackedLayout;
class QVBoxLayout;
class QWidget;

namespace webpane {

// The frame both page panes share: a column whose stack shows the view that
// draws the document, or in its place a short message; bars go below the
// stack, at the column's end.
struct PaneFrame {
    QVBoxLayout *column = nullptr;
    QStackedLayout *stack = nullptr;
    QLabel *message = nullptr; // objectName "paneMessage"
};

// Lays the frame out in `pane` around `view`, which it shows first.
PaneFrame buildPaneFrame(QWidget &pane, QWidget *view);

} // namespace webpane
