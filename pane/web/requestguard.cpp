/*
 * Decides for each engine request whether it is blocked, redirected or passed on. The resource
 * type is first reduced to a RequestKind, which both the policy and servedUrl take. A refused
 * request ends there; only an admitted one may get a new address.
 */
#include "requestguard.h"

#include "pagescheme.h"

#include <QDir>
#include <QFileInfo>

namespace webpane {

RequestKind requestKindOf(int resourceType)
{
    switch (resourceType) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadMainFrame:
        return RequestKind::Document;
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeObject:
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadSubFrame:
        return RequestKind::Frame;
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        return RequestKind::Display;
    case QWebEngineUrlRequestInfo::ResourceTypeWebSocket:
        return RequestKind::Socket;
    // XHR and any type not named above count as reads, which servedUrl leaves at the address asked
    // for.
    default:
        return RequestKind::Read;
    }
}

QString documentFolder(const QUrl &page)
{
    if (!page.isLocalFile())
        return QString();
    const QFileInfo folder(QFileInfo(page.toLocalFile()).absolutePath());
    // canonicalFilePath() is empty for a folder that does not exist, hence the cleaned path
    // instead. Only the folder's links are resolved: for /a/x.html with /a linking to /b the
    // result is /b, even if x.html is itself a link.
    return folder.exists() ? folder.canonicalFilePath() : QDir::cleanPath(folder.absoluteFilePath());
}

RequestGuard::RequestGuard(const PaneOptions &options, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_options(options)
{
}

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const RequestKind kind = requestKindOf(info.resourceType());
    const QUrl url = info.requestUrl();
    // Both addresses are mapped back first: a URL of the page scheme is not a local file to QUrl,
    // so mayLoad would judge it by the rule for remote addresses.
    if (!mayLoad(fileUrl(info.firstPartyUrl()), fileUrl(url), kind)) {
        info.block(true);
        return;
    }
    const QUrl served = servedUrl(url, info.initiator(), kind);
    if (served != url)
        info.redirect(served);
}

bool RequestGuard::mayLoad(const QUrl &page, const QUrl &url, RequestKind kind) const
{
    if (url.isLocalFile())
        return mayLoadFile(documentFolder(page), localFile(url.toLocalFile()), kind);
    return mayLoadOther(url, m_options.remoteContent);
}

} // namespace webpane
