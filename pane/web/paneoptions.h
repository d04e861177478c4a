#pragma once

namespace webpane {

// What a page pane lets its pages reach beyond local files. The viewers show
// their own pages and need no network; blickel shows any document, which may
// load remote images and styles like any browser page.
struct PaneOptions {
    bool remoteContent = false;
};

} // namespace webpane
