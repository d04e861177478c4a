#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

struct GumboInternalNode;
struct GumboInternalOutput;

namespace webpane {

// A page's markup as gumbo reads it, the HTML parser litehtml draws the
// light pane's pages from: whoever reads a page's structure (the search
// indexing a folder) gets the very tree the pane shows.
//
// gumbo keeps a copy of all open elements for every error it meets, and
// looks through them for every tag, so a small hostile page (a hundred
// thousand unclosed <div>) costs it minutes and gigabytes. A page is read
// only when it stays within bounds that no written page comes near: its
// nesting is estimated before the parse, measured after it, and a page with
// very many errors must be small or shallow.
class PageMarkup final {
public:
    // Deeper pages are refused; real pages nest a few dozen elements deep.
    static constexpr int deepestNesting = 1000;
    // litehtml lays a table out anew for each pass of the table around it,
    // so tables inside tables cost it exponential time; pages nest two or
    // three.
    static constexpr int deepestTables = 8;

    explicit PageMarkup(QStringView html);
    ~PageMarkup();
    PageMarkup(const PageMarkup &) = delete;
    PageMarkup &operator=(const PageMarkup &) = delete;

    // Why the page is not read, in words that follow "… kann nicht
    // angezeigt werden: "; empty when it is.
    QString problem() const { return m_problem; }

    // The document node, or null when the page is refused.
    const GumboInternalNode *document() const;

private:
    QByteArray m_utf8; // gumbo's tree points into it
    GumboInternalOutput *m_output = nullptr;
    QString m_problem;
};

// How deep gumbo's open elements can grow for this page, estimated from
// above in one pass over its tags; stops counting once past `limit`.
int estimatedNesting(QStringView html, int limit);

// Why the light pane cannot show `html` (see PageMarkup); empty when it can.
QString pageMarkupProblem(QStringView html);

} // namespace webpane
