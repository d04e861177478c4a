#include "commandline.h"

#include <QDir>
#include <QFile>

namespace browser {

std::optional<QString> commandLineDocument(const QString &text, const QString &currentDir)
{
    if (!text.contains(u'.'))
        return std::nullopt;
    if (text.contains(u'\\') || text.contains(u'/'))
        return text;
    QString dir = QDir::toNativeSeparators(currentDir);
    if (!dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    return dir + text;
}

QByteArray nativeCommandLineDocument(const QString &name, const QString &text, const QByteArray &nativeText)
{
    // Kalkora's backslashes are separators here too (as Document::filePath
    // has it), whatever bytes surround them.
    QByteArray nativeName = QByteArray(nativeText).replace('\\', '/');
    if (name != text)
        nativeName.prepend(QFile::encodeName(QDir::fromNativeSeparators(name.left(name.size() - text.size()))));
    return nativeName;
}

} // namespace browser
