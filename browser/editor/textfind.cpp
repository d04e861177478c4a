/*
 * Searches a string for a text and steps through the results, working on offsets alone and keeping
 * no state. findMatches builds the list in ascending order, which nextMatch and matchAt rely on
 * for their binary search. Their zero-based index, or -1, is what matchCountText takes as the
 * current match.
 */
#include "textfind.h"

#include <algorithm>

namespace browser {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

bool standsAlone(QStringView text, qsizetype start, qsizetype length)
{
    const qsizetype end = start + length;
    // Searching "cat" in "concat" fails here, as the "n" before it is a word character.
    const bool openStart = isWordChar(text[start]) && start > 0 && isWordChar(text[start - 1]);
    const bool openEnd = isWordChar(text[end - 1]) && end < text.size() && isWordChar(text[end]);
    return !openStart && !openEnd;
}

} // namespace

QList<TextMatch> findMatches(QStringView text, QStringView searched, FindOptions options)
{
    QList<TextMatch> matches;
    // An empty text is found at every position with length 0, so the loop below would never move
    // on.
    if (searched.isEmpty())
        return matches;
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype from = 0;
    while (true) {
        const qsizetype found = text.indexOf(searched, from, cs);
        if (found < 0)
            break;
        if (!options.wholeWord || standsAlone(text, found, searched.size())) {
            matches.append({found, searched.size()});
            from = found + searched.size();
        } else {
            // One character on, since a good match may overlap the rejected one: "a a" in "ba a a"
            // fails at 1 but stands alone at 3.
            from = found + 1;
        }
    }
    return matches;
}

qsizetype nextMatch(const QList<TextMatch> &matches, qsizetype position, bool forward)
{
    if (matches.isEmpty())
        return -1;
    const auto startsBefore = [](const TextMatch &m, qsizetype p) { return m.start < p; };
    const auto at = std::lower_bound(matches.begin(), matches.end(), position, startsBefore);
    // With starts 4, 10 and 20, position 10 gives index 1 forwards and 0 backwards; position 25
    // wraps forwards to 0.
    if (forward)
        return at == matches.end() ? 0 : at - matches.begin();
    return at == matches.begin() ? matches.size() - 1 : (at - matches.begin()) - 1;
}

qsizetype matchAt(const QList<TextMatch> &matches, qsizetype start, qsizetype end)
{
    const qsizetype i = nextMatch(matches, start, true);
    if (i < 0 || matches[i].start != start || matches[i].start + matches[i].length != end)
        return -1;
    return i;
}

QString matchCountText(qsizetype current, qsizetype count, bool searching)
{
    if (!searching)
        return QString();
    if (count == 0)
        return QStringLiteral("Kein Treffer");
    if (current < 0)
        return QStringLiteral("%1 Treffer").arg(count);
    return QStringLiteral("%1 von %2").arg(current + 1).arg(count);
}

} // namespace browser
