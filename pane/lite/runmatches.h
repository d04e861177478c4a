#pragma once

#include <QList>
#include <QString>

namespace webpane {

// A piece of laid-out text as the finder sees it: its characters, and
// whether it begins a new line (a block or a line break lies before it).
struct RunText {
    QString text;
    bool startsLine = false;
};

// A place in a list of runs: the run and a character offset in it.
struct RunPlace {
    int run = 0;
    int offset = 0;
    bool operator==(const RunPlace &other) const = default;
};

// Where a text was found: from `start` up to `end` (exclusive), which may
// lie in a later run than `start`.
struct RunMatch {
    RunPlace start;
    RunPlace end;
    bool operator==(const RunMatch &other) const = default;
};

// Every occurrence of `text` in the runs, in reading order, none
// overlapping another. Letter case and accents are ignored, as a browser's
// find does: "flache" finds "Fläche", "STRASSE" and "strasse" find "Straße"
// (the capital of "ß" is "SS"); "ae" does not find "ä". Any stretch of white space in the text finds any stretch of
// white space or a line's end in the runs, so a phrase is found across
// words, inline elements and wrapped lines, never glued across a line's end.
// An empty text finds nothing.
QList<RunMatch> findInRuns(const QList<RunText> &runs, const QString &text);

} // namespace webpane
