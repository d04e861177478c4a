#include "pagemarkup.h"

#include <QHash>

#include <gumbo.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace webpane {

namespace {

// gumbo records at most this many errors with their open elements.
constexpr int recordedErrors = 1000;
// Pages estimated deeper than this are not parsed at all.
constexpr int estimateLimit = 4 * PageMarkup::deepestNesting;
// A page with more errors than gumbo records here costs litehtml's own
// parse up to its size times its depth in pointers; that much is allowed.
constexpr qint64 errorBudget = 64 * 1024 * 1024;

bool isOneOf(QStringView name, std::initializer_list<QStringView> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that never stay open, or that the next of their kind (or the
// end of what holds them) closes: they add no depth of their own.
bool neverNests(QStringView name)
{
    return isOneOf(name, {u"area", u"base", u"br", u"col", u"embed", u"hr", u"img", u"input",
                          u"link", u"meta", u"param", u"source", u"track", u"wbr", u"p", u"li",
                          u"dt", u"dd", u"tr", u"td", u"th", u"tbody", u"thead", u"tfoot",
                          u"colgroup", u"caption",
                          u"html", u"head", u"body"});
}

// How many levels an element brings: a table its body, row and cell too,
// which the parser adds when the page leaves them out.
int weight(QStringView name)
{
    return name == u"table" ? 4 : 1;
}

// Elements whose text runs to their end tag, whatever it looks like.
bool holdsOnlyText(QStringView name)
{
    return isOneOf(name, {u"script", u"style", u"textarea", u"title", u"xmp", u"iframe",
                          u"noembed", u"noframes"});
}

// Elements that end a drawing or formula (SVG, MathML) and are HTML again.
bool leavesForeignContent(QStringView name)
{
    return isOneOf(name, {u"b", u"big", u"blockquote", u"body", u"br", u"center", u"code", u"dd",
                          u"div", u"dl", u"dt", u"em", u"embed", u"h1", u"h2", u"h3", u"h4",
                          u"h5", u"h6", u"head", u"hr", u"i", u"img", u"li", u"listing", u"menu",
                          u"meta", u"nobr", u"ol", u"p", u"pre", u"ruby", u"s", u"small", u"span",
                          u"strong", u"strike", u"sub", u"sup", u"table", u"tt", u"u", u"ul",
                          u"var", u"font"});
}

// Elements of a drawing or formula whose content is HTML again.
bool isHtmlInside(QStringView name)
{
    return isOneOf(name, {u"foreignobject", u"desc", u"title", u"mi", u"mo", u"mn", u"ms", u"mtext",
                          u"annotation-xml"});
}

// Where a comment opened at `at` ends, as the parser reads it.
qsizetype commentEnd(QStringView html, qsizetype at)
{
    const QStringView rest = html.mid(at);
    if (rest.startsWith(u"<!-->"))
        return at + 5;
    if (rest.startsWith(u"<!--->"))
        return at + 6;
    const qsizetype plain = html.indexOf(u"-->", at + 4);
    const qsizetype bang = html.indexOf(u"--!>", at + 4);
    if (plain < 0 && bang < 0)
        return html.size();
    if (bang < 0 || (plain >= 0 && plain < bang))
        return plain + 3;
    return bang + 4;
}

} // namespace

// Each start tag opens its element, each end tag closes the newest open one
// of its name.
int estimatedNesting(QStringView html, int limit)
{
    QHash<QString, int> open;
    int depth = 0;
    int deepest = 0;
    int foreign = 0; // open <svg> and <math>, whose children may close themselves
    qsizetype at = 0;
    while ((at = html.indexOf(u'<', at)) >= 0) {
        if (html.mid(at).startsWith(u"<!--")) {
            at = commentEnd(html, at);
            continue;
        }
        const bool isEnd = at + 1 < html.size() && html[at + 1] == u'/';
        const qsizetype nameStart = at + (isEnd ? 2 : 1);
        if (nameStart >= html.size() || !html[nameStart].isLetter()) {
            ++at;
            continue;
        }
        qsizetype nameEnd = nameStart;
        while (nameEnd < html.size() && !html[nameEnd].isSpace() && html[nameEnd] != u'/'
               && html[nameEnd] != u'>')
            ++nameEnd;
        const qsizetype close = html.indexOf(u'>', nameEnd);
        if (close < 0)
            break;
        const QString name = html.mid(nameStart, nameEnd - nameStart).toString().toLower();
        const bool selfClosing = html[close - 1] == u'/';
        at = close + 1;
        if (isEnd) {
            const auto it = open.find(name);
            if (it != open.end() && *it > 0) {
                --*it;
                depth -= weight(name);
                if (foreign > 0 && (name == u"svg" || name == u"math"))
                    --foreign;
            }
            continue;
        }
        if (foreign == 0 && holdsOnlyText(name)) {
            const qsizetype end = html.indexOf(QString(u"</" + name), at, Qt::CaseInsensitive);
            at = end < 0 ? html.size() : end;
            continue;
        }
        // A breakout tag, or a drawing's or formula's place for HTML: from
        // here on HTML's rules hold (self-closing tags stay open).
        if (foreign > 0 && (leavesForeignContent(name) || (!selfClosing && isHtmlInside(name))))
            foreign = 0;
        if (foreign == 0 && neverNests(name))
            continue;
        if (foreign > 0 && selfClosing)
            continue;
        if (name == u"svg" || name == u"math") {
            if (selfClosing)
                continue;
            ++foreign;
        }
        ++open[name];
        depth += weight(name);
        deepest = std::max(deepest, depth);
        if (deepest > limit)
            break;
    }
    return deepest;
}

namespace {

struct TreeDepth {
    int elements = 0; // the deepest element
    int tables = 0;   // the most tables inside one another
};

// How deep the parsed tree goes.
TreeDepth treeDepth(const GumboNode *root)
{
    TreeDepth deepest;
    struct Pending {
        const GumboNode *node;
        int depth;
        int tables;
    };
    std::vector<Pending> pending{{root, 0, 0}};
    while (!pending.empty()) {
        const Pending at = pending.back();
        pending.pop_back();
        deepest.elements = std::max(deepest.elements, at.depth);
        deepest.tables = std::max(deepest.tables, at.tables);
        const GumboNode *node = at.node;
        if (node->type != GUMBO_NODE_DOCUMENT && node->type != GUMBO_NODE_ELEMENT
            && node->type != GUMBO_NODE_TEMPLATE)
            continue;
        const GumboVector &children = node->type == GUMBO_NODE_DOCUMENT
                                          ? node->v.document.children
                                          : node->v.element.children;
        const int tables = at.tables + (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_TABLE);
        for (unsigned i = 0; i < children.length; ++i)
            pending.push_back({static_cast<const GumboNode *>(children.data[i]), at.depth + 1, tables});
    }
    return deepest;
}

GumboOptions parseOptions()
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = recordedErrors;
    return options;
}

QString tooDeep()
{
    return QStringLiteral("Seite zu tief verschachtelt (mehr als %1 Ebenen)").arg(PageMarkup::deepestNesting);
}

} // namespace

PageMarkup::PageMarkup(QStringView html)
{
    if (estimatedNesting(html, estimateLimit) > estimateLimit) {
        m_problem = tooDeep();
        return;
    }
    m_utf8 = html.toUtf8();
    const GumboOptions options = parseOptions();
    m_output = gumbo_parse_with_options(&options, m_utf8.constData(), size_t(m_utf8.size()));
    const TreeDepth tree = treeDepth(m_output->document);
    const int depth = tree.elements;
    if (depth > deepestNesting)
        m_problem = tooDeep();
    else if (tree.tables > deepestTables)
        m_problem = QStringLiteral("Tabellen zu tief ineinander verschachtelt (mehr als %1)").arg(deepestTables);
    else if (m_output->errors.length >= unsigned(recordedErrors) && m_utf8.size() * depth > errorBudget)
        m_problem = QStringLiteral("zu viele Fehler im Seitentext");
}

PageMarkup::~PageMarkup()
{
    if (m_output) {
        const GumboOptions options = parseOptions();
        gumbo_destroy_output(&options, m_output);
    }
}

const GumboInternalNode *PageMarkup::document() const
{
    return m_problem.isEmpty() && m_output ? m_output->document : nullptr;
}

QString pageMarkupProblem(QStringView html)
{
    return PageMarkup(html).problem();
}

} // namespace webpane
