#pragma once

#include <litehtml.h>

#include <memory>

namespace webpane {

// The elements the light pane makes itself instead of litehtml: a table
// (or anything shown as one) beside a floated drawing that leaves it too
// little room moves below the drawing, as in a browser, instead of being
// squeezed and drawn over by it. Null for a tag litehtml makes as it is.
std::shared_ptr<litehtml::element> createLiteElement(const char *tag, const std::shared_ptr<litehtml::document> &doc);

} // namespace webpane
