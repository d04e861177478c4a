#include "resizerule.h"

namespace viewer {

namespace {

constexpr int frameWidth = 2 * 60;
constexpr int frameHeight = 345 + 60;

int unlessNegative(int proposed, int kept)
{
    return proposed < 0 ? kept : proposed;
}

} // namespace

QSize outerSize(QSize innerTwips)
{
    return QSize(innerTwips.width() + frameWidth, innerTwips.height() + frameHeight);
}

PaneSizes resizePanes(QSize innerTwips, const PaneSizes &current)
{
    const QSize outer = outerSize(innerTwips);
    PaneSizes next = current;
    next.browserWidth = unlessNegative(outer.width() - 3355 - 70, current.browserWidth);
    next.browserHeight = unlessNegative(outer.height() - 1085, current.browserHeight);
    next.tabHeight = unlessNegative(outer.height() - 765, current.tabHeight);
    next.listHeight = unlessNegative(next.tabHeight - 960, current.listHeight);
    next.treeHeight = unlessNegative(next.tabHeight - 540, current.treeHeight);
    return next;
}

} // namespace viewer
