#pragma once

namespace webpane {

// The zoom factors the page passes through with Ctrl+Plus and Ctrl+Minus,
// from a quarter to five times the page's own size.
inline constexpr double defaultZoom = 1.0;
double zoomedIn(double factor);
double zoomedOut(double factor);

} // namespace webpane
