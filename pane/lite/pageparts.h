#pragma once

#include <QRect>
#include <QString>

#include <vector>

namespace webpane {

// A part of a laid-out page that a reader reaches on its own: with a
// screen reader (headings, links, pictures, tables) or with the keyboard
// (links). In document order; boxes in document coordinates.
struct PagePart {
    enum class Kind { Heading, Link, Image, Table };
    Kind kind = Kind::Heading;
    int level = 0;  // a heading's level, 1 to 6
    QString name;   // what it says: its text, a picture's alt text or file name
    QString href;   // a link's target as the page writes it
    int firstRun = 0; // the text runs it holds: [firstRun, endRun)
    int endRun = 0;
    QRect box;      // around all of it
};

} // namespace webpane
