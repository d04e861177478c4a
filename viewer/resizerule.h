#pragma once

#include <QSize>

namespace viewer {

// The sizes the resize rule replaces, in twips.
struct PaneSizes {
    int browserWidth = 0;
    int browserHeight = 0;
    int tabHeight = 0;
    int listHeight = 0;
    int treeHeight = 0;

    friend bool operator==(const PaneSizes &, const PaneSizes &) = default;
};

// The window's outer size from its inner size: borders of 60 twips at the
// sides and the bottom, caption bar and top border 345 twips together.
QSize outerSize(QSize innerTwips);

// The resize rule on the window's inner size, in five steps taken in order,
// each on its own:
//   browser width  := outer width  - 3425   (right edge 65 inside)
//   browser height := outer height - 1085   (bottom 80 above the bottom)
//   tab height     := outer height -  765   (bottom 60 above the bottom)
//   list height    := tab height   -  960   (bottom 120 above the tab's)
//   tree height    := tab height   -  540   (likewise)
// A step whose result is negative is refused and that size stays as it is in
// `current`; the list and the tree read the tab height after its own step.
PaneSizes resizePanes(QSize innerTwips, const PaneSizes &current);

} // namespace viewer
