#pragma once

// The line structure of a page as a page pane has laid it out: where each
// word stands, what the page says about it (after a forced break, inside an
// unbreakable formula, an index inside an exponent), and where the drawings
// are. Read the same way from both panes (the light pane from its layout,
// the web pane through script), so that one set of rules checks both.

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QWebEnginePage;

namespace webpane {
class LitePageView;
}

namespace pagelayout {

struct Word {
    QString text;
    QRectF box;             // document coordinates, CSS pixels
    int flow = 0;           // the box whose lines it is in (a block flow, a cell, a float, an inline block)
    bool beginsLine = false; // the first word after a <br> or the start or end of a block
    QString stretch;        // the unbreakable stretch it is part of ("" for none)
    bool inBox = false;     // inside an inline block within its stretch (a fraction's part)
    int supDepth = 0;       // exponents it is inside
    int subDepth = 0;       // indices it is inside
    bool indexInExponent = false; // inside a <sub> inside a <sup>
};

struct Layout {
    QList<Word> words;
    QList<QRectF> drawings;
    QList<QRectF> tables; // border boxes of what is shown as a table
    qreal viewWidth = 0;
    qreal height = 0;
};

Layout readLite(const webpane::LitePageView &view);
// Runs script in the page and waits for its answer; an empty layout with
// `error` set when there is none.
Layout readWeb(QWebEnginePage *page, QString *error);

// What reads differently from what the page says, one sentence each:
//  - a forced break or block start that does not begin a new line;
//  - an unbreakable stretch split across lines (unless wider than the view);
//  - an index inside an exponent not above its base;
//  - a drawing over text or a table.
QStringList faults(const Layout &layout);

// Where one layout drifts from another down the page: the words (matched in
// reading order) at which the vertical offset between the two changes by
// more than a few pixels, the largest changes first, at most `count`.
QStringList drift(const Layout &layout, const Layout &reference, int count);

} // namespace pagelayout
