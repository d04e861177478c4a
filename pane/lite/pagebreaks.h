#pragma once

#include <QRect>

#include <vector>

namespace webpane {

// Where the printed pages of a document start, top to bottom (the first at
// 0). A page holds up to pageHeight of the document; it ends early above a
// box that would be cut in half (a line of text, a picture), so that box
// starts the next page. A box taller than a page is cut where the page is
// full. Document coordinates; the boxes in any order.
std::vector<int> pageStarts(const std::vector<QRect> &keepWhole, int documentHeight, int pageHeight);

} // namespace webpane
