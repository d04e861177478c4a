#include "searchfolding.h"

namespace viewer {

namespace {

// A letter in small case without its accent; the umlauts come out as their
// base vowel.
QChar foldedLetter(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= 'A' && u <= 'Z' ? QChar(u + ('a' - 'A')) : c;
    const QChar small = c.toLower();
    if (!small.isLetter() || small.decompositionTag() != QChar::Canonical)
        return small;
    const QString parts = small.decomposition();
    return parts.isEmpty() ? small : parts.front();
}

bool isVowelBeforeE(QChar c)
{
    return c == u'a' || c == u'o' || c == u'u';
}

// One step of folding: the character at `at` (and an "e" after a/o/u)
// becomes one or two folded characters. Returns how many characters of the
// text it took.
int foldStep(QStringView text, qsizetype at, QChar out[2], int &outCount)
{
    const QChar c = text[at];
    if (c.unicode() >= 0x300 && c.category() == QChar::Mark_NonSpacing) { // an accent written apart ("a" and U+0308) goes too
        outCount = 0;
        return 1;
    }
    if (c == u'ß' || c == QChar(0x1E9E)) { // ß and its capital
        out[0] = out[1] = u's';
        outCount = 2;
        return 1;
    }
    out[0] = foldedLetter(c);
    outCount = 1;
    // "ae", "oe", "ue" written for the umlauts: the "e" goes.
    if (isVowelBeforeE(out[0]) && at + 1 < text.size() && (text[at + 1] == u'e' || text[at + 1] == u'E'))
        return 2;
    return 1;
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
    QChar out[2];
    int outCount = 0;
    for (qsizetype i = 0; i < text.size();) {
        const int taken = foldStep(text, i, out, outCount);
        for (int k = 0; k < outCount; ++k) {
            folded.text.append(out[k]);
            folded.origin.append(i);
        }
        i += taken;
    }
    return folded;
}

QString foldedForSearch(QStringView text)
{
    // Written in place: the search folds every text it shows. Only "ß"
    // makes a text longer.
    QString folded(text.size(), Qt::Uninitialized);
    QChar *out = folded.data();
    qsizetype length = 0;
    QChar step[2];
    int stepCount = 0;
    for (qsizetype i = 0; i < text.size();) {
        i += foldStep(text, i, step, stepCount);
        if (length + stepCount > folded.size()) {
            folded.resize(length);
            folded.resize(length + (text.size() - i) + 2);
            out = folded.data();
        }
        for (int k = 0; k < stepCount; ++k)
            out[length++] = step[k];
    }
    folded.truncate(length);
    return folded;
}

QList<QStringView> wordsIn(QStringView text)
{
    // Whether a letter or digit begins at `i`, and how many code units it
    // takes (two beyond the first plane: "𝑥").
    const auto wordCharacter = [&text](qsizetype i, int &width) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            width = 2;
            return QChar::isLetterOrNumber(QChar::surrogateToUcs4(c, text[i + 1]));
        }
        width = 1;
        return c.isLetterOrNumber();
    };
    QList<QStringView> words;
    qsizetype i = 0;
    int width = 1;
    while (i < text.size()) {
        while (i < text.size() && !wordCharacter(i, width))
            i += width;
        const qsizetype begin = i;
        while (i < text.size() && wordCharacter(i, width))
            i += width;
        if (i > begin)
            words << text.mid(begin, i - begin);
    }
    return words;
}

QStringView originalOfFolded(QStringView text, qsizetype from, qsizetype length)
{
    QChar out[2];
    int outCount = 0;
    qsizetype folded = 0;
    qsizetype begin = -1;
    for (qsizetype i = 0; i < text.size();) {
        if (begin < 0 && folded >= from)
            begin = i;
        if (begin >= 0 && folded >= from + length)
            return text.mid(begin, i - begin);
        const int taken = foldStep(text, i, out, outCount);
        folded += outCount;
        i += taken;
    }
    return begin < 0 ? QStringView() : text.mid(begin);
}

} // namespace viewer
