#pragma once

#include <litehtml.h>

namespace webpane::litelayout {

// The tag of the boxes holdUnbreakableRuns() adds: no page writes it, so
// whoever walks the laid-out tree can tell them from the page's elements.
inline constexpr char unbreakableRunTag[] = "-lite-unbreakable";

// Once, on a freshly parsed document before its first layout. litehtml
// decides where a line may wrap by the block's white-space only, so a
// formula marked `white-space: nowrap` inside a paragraph that wraps would
// break anywhere. Each such element's content is held together here in
// unbreakable boxes (inline blocks that keep the element's style), one per
// stretch between its forced breaks (<br>), which stay where they are and
// so still begin a new line.
void holdUnbreakableRuns(const litehtml::document::ptr &document);

// After every layout. litehtml moves a piece of text by the offsets of its
// nearest relatively positioned inline ancestor only, and an inline block
// (a fraction, an unbreakable run) not at all; CSS adds up the offsets of
// all of them, so that an index inside an exponent stays above the line.
void addNestedRelativeShifts(const litehtml::document::ptr &document);

} // namespace webpane::litelayout
