#pragma once

#include <litehtml.h>

#include <memory>

namespace webpane {

// The block elements the light pane makes itself instead of litehtml, to
// lay them out as a browser does: a table (or anything shown as one)
// beside a floated drawing that leaves it too little room moves below the
// drawing instead of being squeezed and drawn over by it, and the margins
// of blocks in a row collapse also when the first has a bottom border or
// padding. Null for a tag litehtml makes as it is.
std::shared_ptr<litehtml::element> createLiteElement(const char *tag, const std::shared_ptr<litehtml::document> &doc);

} // namespace webpane
