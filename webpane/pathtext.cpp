#include "pathtext.h"

#include <QDir>

namespace webpane {

PathText splitPathText(const QString &text)
{
    const qsizetype hash = text.indexOf(u'#');
    if (hash < 0)
        return {text, QString(), false};
    return {text.left(hash), text.mid(hash + 1), true};
}

QString toPlatformSeparators(QString path, QChar separator)
{
    return path.replace(u'\\', separator);
}

QUrl pathTextToUrl(const QString &text, const QString &currentDir)
{
    const PathText parts = splitPathText(text);
    const QString native = toPlatformSeparators(parts.path, QDir::separator());
    QString path = QDir::fromNativeSeparators(native);
#ifndef Q_OS_WIN
    // In the root folder, "/" and "\Formel" meet as "//Formel", which a file
    // URL would take for a host; here it is the same folder as "/Formel".
    while (path.startsWith(QLatin1String("//")))
        path.remove(0, 1);
#endif
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir(currentDir).filePath(path);

    QUrl url = QUrl::fromLocalFile(absolute);
    if (parts.hasAnchor)
        url.setFragment(parts.anchor.isNull() ? QStringLiteral("") : parts.anchor, QUrl::DecodedMode);
    return url;
}

} // namespace webpane
