#pragma once

#include "paneoptions.h"
#include "requestpolicy.h"

#include <QWebEngineUrlRequestInterceptor>

namespace webpane {

// Stops every request of a page that the request policy refuses, before the
// engine opens anything, and sends local files to where pagescheme.h says
// they are served.
class RequestGuard final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit RequestGuard(const PaneOptions &options, QObject *parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    bool mayLoad(const QUrl &page, const QUrl &url, RequestKind kind) const;

    PaneOptions m_options;
};

// What a request of the engine's type is for.
RequestKind requestKindOf(int resourceType);

// The folder of a page shown from a local file, links resolved; empty for
// any other page.
QString documentFolder(const QUrl &page);

} // namespace webpane
