/*
 * Replaces control characters, and marks that change the direction of text, with visible backslash
 * escapes, so that a text cannot break lines or show its characters in a misleading order.
 */
#include "consoletext.h"

namespace webpane {

namespace {

QString escapeOf(char16_t c)
{
    switch (c) {
    case u'\n': return QStringLiteral("\\n");
    case u'\r': return QStringLiteral("\\r");
    case u'\t': return QStringLiteral("\\t");
    // The backslash is escaped too; otherwise a typed \n would look the same as an escaped line
    // break.
    case u'\\': return QStringLiteral("\\\\");
    default: break;
    }
    if (c < 0x100)
        return QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    return QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
}

// C0 and C1 controls, DEL, and the invisible marks that turn text around.
bool needsEscape(char16_t c)
{
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == u'\\' || (c >= 0x202a && c <= 0x202e)
        || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString escapeControlCharacters(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (needsEscape(c.unicode()))
            escaped += escapeOf(c.unicode());
        else
            escaped += c;
    }
    return escaped;
}

} // namespace webpane
