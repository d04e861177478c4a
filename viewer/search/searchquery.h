#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace viewer {

// One thing a search asks for: a word, or the words of a phrase in quotes,
// which must stand together in this order.
struct SearchTerm {
    QString typed;  // as the user wrote it
    QString folded; // as it is compared (see foldForSearch)
    bool phrase = false;
};

// A text as one string of FTS5's query syntax, its quotes doubled: whatever
// it holds ("*", "NEAR", brackets), it is looked for as it stands.
QString matchString(const QString &text);

// The terms of a search text: words parted by blanks, and phrases in double
// quotes ("…", „…“ or “…”). A quote left open runs to the end of the text.
// Every term must occur for a section to be found.
QList<SearchTerm> parseSearchText(QStringView text);

} // namespace viewer
