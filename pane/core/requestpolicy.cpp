/*
 * Judges a page's requests by the resolved path and kind of a file, or by the scheme of any other
 * URL. localFile looks at the disk and its result is what mayLoadFile judges. The path tests
 * compare strings and never resolve anything, so folder and path must come to them absolute,
 * cleaned and with links already followed.
 */
#include "requestpolicy.h"

#include <QDir>
#include <QFileInfo>

namespace webpane {

LocalFile localFile(const QString &path)
{
    const QFileInfo info(path);
    // A link that points nowhere counts as missing too. It has no canonical path, so the given
    // path is cleaned instead.
    if (!info.exists())
        return {QDir::cleanPath(path), FileKind::Missing};
    const QString resolved = info.canonicalFilePath();
    if (info.isDir())
        return {resolved, FileKind::Folder};
    return {resolved, info.isFile() ? FileKind::Regular : FileKind::Other};
}

bool isInside(const QString &folder, const QString &path)
{
    if (folder.isEmpty())
        return false;
    if (path == folder)
        return true;
    // The slash keeps /web/page from taking in /web/page2/x; the root folder ends with one
    // already.
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(prefix);
}

bool isHiddenBelow(const QString &folder, const QString &path)
{
    const QStringList folderNames = folder.split(u'/', Qt::SkipEmptyParts);
    const QStringList names = path.split(u'/', Qt::SkipEmptyParts);
    qsizetype shared = 0;
    while (shared < folderNames.size() && shared < names.size() && folderNames[shared] == names[shared])
        ++shared;
    // Names in the shared part are passed over, so a page may itself live in a hidden folder: for
    // folder /u/.site/a and path /u/.site/b/x.png the first two names are shared and b and x.png
    // are checked.
    for (qsizetype i = shared; i < names.size(); ++i) {
        if (names[i].startsWith(u'.'))
            return true;
    }
    return false;
}

bool mayLoadFile(const QString &documentFolder, const LocalFile &file, RequestKind kind)
{
    // A missing file passes this check and is then judged by its path alone.
    if (file.kind == FileKind::Folder || file.kind == FileKind::Other)
        return false;
    switch (kind) {
    case RequestKind::Document:
        return true;
    case RequestKind::Display:
        return !isHiddenBelow(documentFolder, file.path);
    case RequestKind::Frame:
    case RequestKind::Read:
        // An empty documentFolder fails here, so a page that is no local file can read none.
        return isInside(documentFolder, file.path) && !isHiddenBelow(documentFolder, file.path);
    case RequestKind::Socket:
        return false;
    }
    return false;
}

bool mayLoadOther(const QUrl &url, bool remoteContent)
{
    // Content the page carries within itself reaches no file and no network.
    static const QStringList inlineSchemes = {QStringLiteral("data"), QStringLiteral("blob"), QStringLiteral("about")};
    if (inlineSchemes.contains(url.scheme().toLower()))
        return true;
    static const QStringList remoteSchemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ws"),
                                              QStringLiteral("wss")};
    return remoteContent && remoteSchemes.contains(url.scheme().toLower());
}

QString refusalMessage(const QString &path, FileKind kind)
{
    const QString name = QDir::toNativeSeparators(path);
    switch (kind) {
    case FileKind::Folder:
        return QStringLiteral("„%1“ ist ein Ordner und kann hier nicht angezeigt werden.").arg(name);
    case FileKind::Other:
        return QStringLiteral("„%1“ ist keine gewöhnliche Datei und kann hier nicht angezeigt werden.").arg(name);
    case FileKind::Missing:
    case FileKind::Regular:
        break;
    }
    return QString();
}

} // namespace webpane
