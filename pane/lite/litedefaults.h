#pragma once

// The light pane's own default stylesheet: how elements look before a
// page's styles apply (blocks, headings, lists, tables, links), close to
// what browsers show by default.
namespace webpane {

const char *liteDefaultStyles();

} // namespace webpane
