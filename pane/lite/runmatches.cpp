#include "runmatches.h"

#include <vector>

namespace webpane {

namespace {

// Text folded for comparing, with the run place each folded character
// stands for (a character folded into two, "ß" into "ss", gives both the
// same place).
struct FoldedText {
    QString text;
    std::vector<RunPlace> from;   // where each folded character starts
    std::vector<int> length;      // how many characters of the run it covers
};

bool isSpace(QChar c) { return c.isSpace(); } // also U+00A0, the no-break space

// Accents go (the character's decomposed form without its marks), then
// the case, through upper case to lower: the full mapping turns "ß" (and
// "ẞ", by its small letter) into "ss", where the simple folding would leave
// them apart from "SS".
QString foldedCharacter(QStringView character)
{
    if (character.size() == 1 && character[0].unicode() < 0x80)
        return QString(character[0].toLower());
    QString bare = character.toString().normalized(QString::NormalizationForm_D);
    bare.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return bare.toLower().toUpper().toLower();
}

// Appends one piece of text; white space shrinks to one blank, and a
// blank already standing at the end takes no second.
void appendFolded(FoldedText &folded, const QString &text, int run)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const RunPlace place{run, int(i)};
        if (isSpace(text[i])) {
            if (!folded.text.endsWith(u' ')) {
                folded.text += u' ';
                folded.from.push_back(place);
                folded.length.push_back(1);
            }
        } else {
            for (QChar c : foldedCharacter(QStringView(text).mid(i, width))) {
                folded.text += c;
                folded.from.push_back(place);
                folded.length.push_back(int(width));
            }
        }
        i += width;
    }
}

FoldedText foldRuns(const QList<RunText> &runs)
{
    FoldedText folded;
    for (int run = 0; run < int(runs.size()); ++run) {
        if (runs[run].startsLine && run > 0 && !folded.text.endsWith(u' ')) {
            // A line's end counts as white space, standing at the next line's start.
            folded.text += u' ';
            folded.from.push_back({run, 0});
            folded.length.push_back(0);
        }
        appendFolded(folded, runs[run].text, run);
    }
    return folded;
}

QString foldedNeedle(const QString &text)
{
    FoldedText folded;
    appendFolded(folded, text, 0);
    return folded.text;
}

} // namespace

QList<RunMatch> findInRuns(const QList<RunText> &runs, const QString &text)
{
    const QString needle = foldedNeedle(text);
    QList<RunMatch> matches;
    if (needle.isEmpty())
        return matches;
    const FoldedText haystack = foldRuns(runs);
    for (qsizetype at = haystack.text.indexOf(needle); at >= 0;
         at = haystack.text.indexOf(needle, at + needle.size())) {
        const size_t last = size_t(at + needle.size() - 1);
        const RunPlace end{haystack.from[last].run, haystack.from[last].offset + haystack.length[last]};
        matches.append({haystack.from[size_t(at)], end});
    }
    return matches;
}

} // namespace webpane
