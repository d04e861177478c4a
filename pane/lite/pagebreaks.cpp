#include "pagebreaks.h"

namespace webpane {

namespace {

// The end of the page starting at top: its full height, moved up above each
// box it would cut, until it cuts none. A box that starts the page itself
// is cut all the same (it cannot move to a later page and fit better).
int pageEnd(const std::vector<QRect> &keepWhole, int top, int pageHeight)
{
    int end = top + pageHeight;
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRect &box : keepWhole) {
            const int boxBottom = box.top() + box.height();
            if (box.top() > top && box.top() < end && boxBottom > end) {
                end = box.top();
                moved = true;
            }
        }
    }
    return end;
}

} // namespace

std::vector<int> pageStarts(const std::vector<QRect> &keepWhole, int documentHeight, int pageHeight)
{
    std::vector<int> starts{0};
    if (pageHeight <= 0)
        return starts;
    for (int top = 0; top + pageHeight < documentHeight;) {
        top = pageEnd(keepWhole, top, pageHeight);
        starts.push_back(top);
    }
    return starts;
}

} // namespace webpane
