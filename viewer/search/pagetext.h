#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

namespace viewer {

// One part of a page that a search hit can open at: the text from one
// heading or element with an id up to the next one.
struct PageSection {
    QString anchor;  // the id to open at, empty for the top of the page
    QString heading; // the heading's text, empty when the part has none
    QString text;    // the visible text, blanks collapsed
};

// The visible text of a page, as the full-text search indexes it.
struct PageText {
    QString title; // the page's <title>, else its first heading
    std::vector<PageSection> sections;
    QString problem; // why the page was not read (as in the pane), else empty
};

// Reads the visible text of an HTML page from the tree the page pane draws
// (webpane::PageMarkup): no tags, comments, scripts, styles or drawings. A
// new section begins at every heading and every element with an id; its
// anchor is that id, or for a heading without one the id of the nearest
// element around it. A page the pane refuses is refused here too.
PageText readPageText(QStringView html);

} // namespace viewer
