#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace viewer {

// A text as the full-text search compares it, with the way back to the text
// it was folded from.
struct FoldedText {
    QString text;
    // For every character of `text`, the index of the character it came from.
    QList<qsizetype> origin;

    // The span of the original text that the folded span [from, from + length)
    // came from.
    std::pair<qsizetype, qsizetype> originalSpan(qsizetype from, qsizetype length,
                                                 qsizetype originalLength) const;
};

// German as people type it: letter case ignored, "ä"/"ae" and "a" alike (ö
// and ü the same way), "ß" as "ss", accents dropped ("é" as "e"). Texts and
// queries are folded alike, so "Groesse", "grosse" and "Größe" meet.
FoldedText foldForSearch(QStringView text);
QString foldedForSearch(QStringView text);

// The words of a text as the index cuts them: runs of letters and digits
// (of any plane; the index takes no other characters into words).
QList<QStringView> wordsIn(QStringView text);

// The part of `text` that folds to its folded characters [from, from +
// length), without folding more of the text than that needs.
QStringView originalOfFolded(QStringView text, qsizetype from, qsizetype length);

} // namespace viewer
