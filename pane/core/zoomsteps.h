#pragma once

namespace webpane {

// The zoom factors the page passes through with Ctrl+Plus and Ctrl+Minus,
// from a quarter to five times the page's own size.
inline constexpr double defaultZoom = 1.0;
double zoomedIn(double factor);
double zoomedOut(double factor);

// The zoom steps a turn of the mouse wheel asks for (positive: larger):
// one for each notch; a touchpad's small turns add up in `turn`.
int wheelZoomSteps(int &turn, int angleDelta);

} // namespace webpane
