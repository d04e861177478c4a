#pragma once

namespace webpane {

class LitePageView;

// The light pane's way of zooming: the page lays out anew at the width the
// zoom leaves (its text wraps to the pane), and the text at the view's top
// stays there.
void zoomLitePage(LitePageView &view, double factor);

} // namespace webpane
