#include "typeahead.h"

namespace viewer {

QString simpleCapitals(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) { // the common case, without a table look-up
            out[i] = (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 0x20) : c;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t capital = QChar::toUpper(QChar::surrogateToUcs4(c, text[i + 1]));
            out[i] = QChar(QChar::highSurrogate(capital));
            out[++i] = QChar(QChar::lowSurrogate(capital));
        } else {
            out[i] = c.toUpper(); // a lone surrogate stays as it is
        }
    }
    return result;
}

namespace {

// Whether the item's first characters, put into capitals one by one, are the
// given capitals.
bool beginsWithCapitals(QStringView item, QStringView capitals)
{
    const qsizetype n = capitals.size();
    if (item.size() < n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = item[i];
        if (c.unicode() < 0x80) {
            const QChar capital = (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 0x20) : c;
            if (capital != capitals[i])
                return false;
        } else if (c.isHighSurrogate() && i + 1 < n && item[i + 1].isLowSurrogate()) {
            const char32_t capital = QChar::toUpper(QChar::surrogateToUcs4(c, item[i + 1]));
            if (QChar(QChar::highSurrogate(capital)) != capitals[i]
                || QChar(QChar::lowSurrogate(capital)) != capitals[i + 1]) {
                return false;
            }
            ++i;
        } else if (c.toUpper() != capitals[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool beginsWithIgnoringCase(QStringView item, QStringView typed)
{
    return beginsWithCapitals(item, simpleCapitals(typed));
}

qsizetype firstMatch(const QStringList &items, QStringView typed)
{
    const QString capitals = simpleCapitals(typed);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (beginsWithCapitals(items[i], capitals))
            return i;
    }
    return -1;
}

} // namespace viewer
