/*
 * Splits a path text into file and anchor and builds the file URL from them; splitting already has
 * to resolve the name, since an existing file decides whether a "#" starts an anchor.
 */
#include "pathtext.h"

#include <QDir>
#include <QFileInfo>

namespace webpane {

PathText splitPathText(const QString &text, const QString &currentDir)
{
    // Without a separator this is -1, so the search for "#" starts at 0. A slash after the "#"
    // counts too: "a.htm#x/y" has no anchor.
    const qsizetype lastSeparator = std::max(text.lastIndexOf(u'\\'), text.lastIndexOf(u'/'));
    const qsizetype hash = text.indexOf(u'#', lastSeparator + 1);
    if (hash < 0 || QFileInfo(localFilePath(text, currentDir)).isFile())
        return {text, QString(), false};
    return {text.left(hash), text.mid(hash + 1), true};
}

QString toPlatformSeparators(QString path, QChar separator)
{
    return path.replace(u'\\', separator);
}

QString localFilePath(const QString &path, const QString &currentDir)
{
    QString local = QDir::fromNativeSeparators(toPlatformSeparators(path, QDir::separator()));
    if (local.isEmpty())
        return local;
#ifndef Q_OS_WIN
    // In the root folder, "/" and "\Formel" meet as "//Formel", which a file
    // URL would take for a host; here it is the same folder as "/Formel".
    while (local.startsWith(QLatin1String("//")))
        local.remove(0, 1);
#endif
    return QDir::isAbsolutePath(local) ? local : QDir(currentDir).filePath(local);
}

QUrl pathTextToUrl(const QString &text, const QString &currentDir)
{
    const PathText parts = splitPathText(text, currentDir);
    QUrl url = QUrl::fromLocalFile(localFilePath(parts.path, currentDir));
    // A null fragment would drop the "#", so a null anchor goes in as an empty one; decoded mode
    // keeps a "%" literal.
    if (parts.hasAnchor)
        url.setFragment(parts.anchor.isNull() ? QStringLiteral("") : parts.anchor, QUrl::DecodedMode);
    return url;
}

QString commandLineText(const QStringList &arguments)
{
    return arguments.mid(1).join(u' ');
}

} // namespace webpane
