#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace webpane {

// Serves local files for the page scheme (see pagescheme.h). A file in the
// folder the URL's host names, or below it, comes from that origin; a file
// elsewhere is answered with a redirect to its own folder's origin (what a
// page shows from elsewhere the request guard has sent to its file URL
// before). Nothing but a regular file is served.
class PageSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override;
};

} // namespace webpane
