/*
 * Recognises scene files and carries a scene's address through the history inside a data URL.
 * sceneEntryUrl escapes the address for HTML and then percent-encodes the whole page; sceneOfEntry
 * undoes these steps in reverse, so the two must change together.
 */
#include "sceneentry.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace webpane {
namespace {

// The pattern in sceneOfEntry spells this name out again, and both must agree.
const QString marker = QStringLiteral("kalkora-scene");

bool hasSceneSuffix(const QFileInfo &info)
{
    const QString suffix = info.suffix().toLower();
    return suffix == u"wrl" || suffix == u"wrz";
}

} // namespace

bool isSceneFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    if (!info.isFile())
        return hasSceneSuffix(info) && !info.isDir();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return hasSceneSuffix(info);
    const QByteArray head = file.read(64);
    if (head.startsWith("#VRML ") || head.startsWith("#Inventor "))
        return true;
    // trimmed() drops leading blanks but no byte order mark, so a UTF-8 mark before "<" is tested
    // on its own.
    return hasSceneSuffix(info) && !head.trimmed().startsWith('<') && !head.startsWith("\xef\xbb\xbf<");
}

QUrl sceneEntryUrl(const QUrl &scene)
{
    const QString page = QStringLiteral("<!doctype html><title>") + scene.fileName().toHtmlEscaped()
        + QStringLiteral("</title><meta name=\"") + marker + QStringLiteral("\" content=\"")
        + scene.toString(QUrl::FullyEncoded).toHtmlEscaped() + QStringLiteral("\">");
    return QUrl(QStringLiteral("data:text/html;charset=utf-8,")
                + QString::fromLatin1(QUrl::toPercentEncoding(page)));
}

QUrl sceneOfEntry(const QUrl &entry)
{
    if (entry.scheme() != u"data")
        return {};
    const QString page = QUrl::fromPercentEncoding(entry.path(QUrl::FullyEncoded).toUtf8());
    static const QRegularExpression named(QStringLiteral("<meta name=\"kalkora-scene\" content=\"([^\"]*)\">"));
    const QRegularExpressionMatch match = named.match(page);
    if (!match.hasMatch())
        return {};
    QString text = match.captured(1);
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    // "&amp;" comes last: an address with "&lt;" in it was escaped to "&amp;lt;" and must come
    // back as "&lt;", not as "<".
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    const QUrl scene(text, QUrl::StrictMode);
    // An entry that names anything but a local file counts as no scene.
    return scene.isLocalFile() ? scene : QUrl();
}

} // namespace webpane
