#include "searchfolding.h"

namespace viewer {

namespace {

// A letter without its accent; the umlauts come out as their base vowel.
QChar baseLetter(QChar c)
{
    if (c.unicode() < 0x80 || !c.isLetter())
        return c;
    if (c.decompositionTag() != QChar::Canonical)
        return c;
    const QString parts = c.decomposition();
    return parts.isEmpty() ? c : parts.front();
}

bool isVowelBeforeE(QChar c)
{
    return c == u'a' || c == u'o' || c == u'u';
}

} // namespace

std::pair<qsizetype, qsizetype> FoldedText::originalSpan(qsizetype from, qsizetype length,
                                                         qsizetype originalLength) const
{
    const qsizetype begin = origin.value(from, originalLength);
    const qsizetype endIndex = from + length;
    const qsizetype end = endIndex < origin.size() ? origin[endIndex] : originalLength;
    return {begin, std::max(begin, end)};
}

FoldedText foldForSearch(QStringView text)
{
    FoldedText folded;
    folded.text.reserve(text.size());
    folded.origin.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'ß' || c == QChar(0x1E9E)) { // ß and its capital
            folded.text.append(QLatin1StringView("ss"));
            folded.origin.append(i);
            folded.origin.append(i);
            continue;
        }
        const QChar letter = baseLetter(c.toLower());
        folded.text.append(letter);
        folded.origin.append(i);
        // "ae", "oe", "ue" written for the umlauts: the "e" goes.
        if (isVowelBeforeE(letter) && i + 1 < text.size() && text[i + 1].toLower() == u'e')
            ++i;
    }
    return folded;
}

QString foldedForSearch(QStringView text)
{
    return foldForSearch(text).text;
}

} // namespace viewer
