#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace browser {

// Finding in the text pane, without the pane: every match of a search
// text, which one the user goes to next, and the count the find bar shows.

struct FindOptions {
    bool matchCase = false; // "Groß-/Kleinschreibung"
    bool wholeWord = false; // "Ganzes Wort"
};

struct TextMatch {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const TextMatch &, const TextMatch &) = default;
};

// Every match, left to right, none overlapping another. A whole word has no
// letter, digit or underscore right before or after it (checked on the
// sides where the search text itself starts or ends with one).
QList<TextMatch> findMatches(QStringView text, QStringView searched, FindOptions options);

// The match to go to from the cursor, wrapping around the end: forwards the
// first one starting at or after `position`, backwards the last one
// starting before it. -1 when there is none.
qsizetype nextMatch(const QList<TextMatch> &matches, qsizetype position, bool forward);

// The match that is exactly the selection, or -1.
qsizetype matchAt(const QList<TextMatch> &matches, qsizetype start, qsizetype end);

// "3 von 17" for the third of 17 matches, "17 Treffer" while the selection
// is none of them, "Kein Treffer", or nothing while the search text is empty.
QString matchCountText(qsizetype current, qsizetype count, bool searching);

} // namespace browser
