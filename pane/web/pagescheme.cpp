#include "pagescheme.h"

#include "requestpolicy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QWebEngineUrlScheme>

namespace webpane {

namespace {

bool registered = false;

// Served only on the GUI thread, where the engine asks its scheme handlers.
QHash<QString, QByteArray> &unsaved()
{
    static QHash<QString, QByteArray> contents;
    return contents;
}

// The folder whose origin serves a file: the folder of the file itself, with
// links resolved (a link is judged by what it points to, as in the policy).
QString servingFolder(const QString &path)
{
    const LocalFile file = localFile(path);
    return QFileInfo(file.path).path();
}

} // namespace

QByteArray pageSchemeName()
{
    return QByteArrayLiteral("kalkora-seite");
}

// Not a secure scheme: the remote http images a page may show in blickel
// would count as mixed content on a secure page. Not CORS-enabled: the
// engine's handler of such a scheme would allow every origin, so reads
// across folders would succeed; without it they fail, and a page reads (XHR,
// frames) only in its own origin. Local access: images and stylesheets from
// outside the folder come as file URLs (see servedUrl). The engine lets
// fetch() use a scheme of our own only from Qt 6.6 on.
void registerPageScheme()
{
    if (registered)
        return;
    QWebEngineUrlScheme scheme(pageSchemeName());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::Flags flags = QWebEngineUrlScheme::LocalAccessAllowed;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    flags |= QWebEngineUrlScheme::FetchApiAllowed;
#endif
    scheme.setFlags(flags);
    QWebEngineUrlScheme::registerScheme(scheme);
    registered = true;
}

// Registered as the program is loaded, before main() runs: every program and
// test that shows pages through the engine has the scheme before its
// application object exists (the engine requires that).
Q_CONSTRUCTOR_FUNCTION(registerPageScheme)

void setUnsavedContent(const QString &path, const QByteArray &bytes)
{
    if (bytes.isNull())
        unsaved().remove(QDir::cleanPath(path));
    else
        unsaved().insert(QDir::cleanPath(path), bytes);
}

QByteArray unsavedContent(const QString &path)
{
    return unsaved().value(QDir::cleanPath(path));
}

QString folderHost(const QString &folder)
{
    const QByteArray hash = QCryptographicHash::hash(QDir::cleanPath(folder).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.left(10).toHex());
}

QUrl pageUrl(const QUrl &fileUrl)
{
    if (!fileUrl.isLocalFile())
        return fileUrl;
    QUrl url = fileUrl; // path and fragment as the file URL encodes them
    url.setScheme(QString::fromLatin1(pageSchemeName()));
    url.setHost(folderHost(servingFolder(fileUrl.toLocalFile())));
    return url;
}

QUrl fileUrl(const QUrl &url)
{
    if (!isPageUrl(url))
        return url;
    QUrl file = QUrl::fromLocalFile(url.path(QUrl::FullyDecoded));
    if (url.hasFragment())
        file.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::TolerantMode);
    return file;
}

bool isPageUrl(const QUrl &url)
{
    return url.scheme() == QLatin1String(pageSchemeName());
}

namespace {

// True when `host` names the folder the resolved path `path` lies in itself.
bool isOwnFolderHost(const QString &host, const QString &path)
{
    return folderHost(QFileInfo(path).path()) == host;
}

// Only types the engine never makes a document of that runs scripts; any
// other (HTML, SVG, every kind of XML, whatever comes) may.
bool mayRunScripts(const QByteArray &contentType)
{
    static const QByteArrayList inert = {"text/css", "text/javascript", "text/plain", "application/json",
                                         "model/vrml"};
    if (contentType.startsWith("image/"))
        return contentType == "image/svg+xml";
    return !contentType.startsWith("font/") && !inert.contains(contentType);
}

// The URL's host names a folder that holds the file.
bool servesItsFile(const QUrl &url)
{
    return isInsideHostFolder(url.host(), localFile(fileUrl(url).toLocalFile()).path);
}

} // namespace

QUrl servedUrl(const QUrl &url, const QUrl &initiator, RequestKind kind)
{
    const bool ours = isPageUrl(url);
    if (!ours && !url.isLocalFile())
        return url;
    switch (kind) {
    case RequestKind::Document:
    case RequestKind::Frame:
        if (ours && mayServeUnderHost(url.host(), localFile(fileUrl(url).toLocalFile()).path,
                                      contentTypeOf(fileUrl(url).toLocalFile())))
            return url;
        return pageUrl(fileUrl(url));
    case RequestKind::Display:
        if (ours && isPageUrl(initiator) && initiator.host() == url.host() && servesItsFile(url))
            return url;
        return fileUrl(url).adjusted(QUrl::RemoveFragment);
    case RequestKind::Read:
    case RequestKind::Socket:
        break;
    }
    return url;
}

bool mayServeUnderHost(const QString &host, const QString &path, const QByteArray &contentType)
{
    return mayRunScripts(contentType) ? isOwnFolderHost(host, path) : isInsideHostFolder(host, path);
}

bool isInsideHostFolder(const QString &host, const QString &path)
{
    QString folder = QFileInfo(path).path();
    for (;;) {
        if (folderHost(folder) == host)
            return true;
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return false;
        folder = parent;
    }
}

QByteArray contentTypeOf(const QString &path)
{
    static const QHash<QString, QByteArray> webTypes = {
        {QStringLiteral("htm"), "text/html"},        {QStringLiteral("html"), "text/html"},
        {QStringLiteral("xhtml"), "application/xhtml+xml"},
        {QStringLiteral("svg"), "image/svg+xml"},    {QStringLiteral("css"), "text/css"},
        {QStringLiteral("js"), "text/javascript"},   {QStringLiteral("mjs"), "text/javascript"},
        {QStringLiteral("json"), "application/json"}, {QStringLiteral("txt"), "text/plain"},
        {QStringLiteral("png"), "image/png"},        {QStringLiteral("gif"), "image/gif"},
        {QStringLiteral("jpg"), "image/jpeg"},       {QStringLiteral("jpeg"), "image/jpeg"},
        {QStringLiteral("webp"), "image/webp"},      {QStringLiteral("bmp"), "image/bmp"},
        {QStringLiteral("ico"), "image/x-icon"},     {QStringLiteral("woff"), "font/woff"},
        {QStringLiteral("woff2"), "font/woff2"},     {QStringLiteral("ttf"), "font/ttf"},
        {QStringLiteral("otf"), "font/otf"},         {QStringLiteral("wrl"), "model/vrml"},
        {QStringLiteral("wrz"), "model/vrml"},
    };
    const QByteArray known = webTypes.value(QFileInfo(path).suffix().toLower());
    if (!known.isEmpty())
        return known;
    // As the engine does with file URLs: a name that gives no type is text
    // unless the bytes are something else, and never HTML by its content.
    const QMimeDatabase types;
    const QMimeType byName = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!byName.isDefault())
        return byName.name().toLatin1();
    const QMimeType byContent = types.mimeTypeForFile(path, QMimeDatabase::MatchContent);
    return byContent.inherits(QStringLiteral("text/plain")) ? "text/plain" : byContent.name().toLatin1();
}

} // namespace webpane
