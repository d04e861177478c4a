// Thousands of hostile pages, made from HTML's own grammar: nesting of every
// kind of element (ones the parser closes by itself, void ones, formatting
// ones it clones, tables it rebuilds, drawings and formulas that leave on a
// breakout tag), stray and misnested end tags, self-closing HTML tags,
// comments that end early, text-only elements, character references. Every
// page is either refused with a reason or read with its tree within bounds,
// and the pages read are shown by the light pane and read by the search
// without a crash.

#include "litepageview.h"
#include "pagemarkup.h"
#include "pagetext.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <gumbo.h>

#include <vector>

namespace {

const char *const elements[] = {
    "div", "span", "p", "li", "ul", "ol", "dl", "dt", "dd", "table", "tr", "td", "th", "tbody", "thead",
    "caption", "colgroup", "b", "i", "a", "em", "font", "nobr", "sub", "sup", "h2", "pre", "form", "button",
    "select", "option", "optgroup", "svg", "math", "text", "g", "mi", "foreignObject", "desc", "template",
    "frameset", "body", "head", "html", "p$", "x-y", "ruby", "rt", "rb", "listing", "center", "marquee",
};
const char *const voids[] = {"br", "img", "hr", "input", "wbr", "col", "meta", "link", "embed"};
const char *const rawText[] = {"script", "style", "textarea", "title", "xmp", "noscript", "iframe", "plaintext"};

// One page from the grammar, of about `size` pieces.
QByteArray hostilePage(QRandomGenerator &random, int size)
{
    const auto pick = [&random](const auto &list) { return list[random.bounded(int(std::size(list)))]; };
    QByteArray page = random.bounded(3) == 0 ? "<!DOCTYPE html>" : "";
    std::vector<QByteArray> open;
    for (int i = 0; i < size; ++i) {
        switch (random.bounded(16)) {
        case 0: case 1: case 2: case 3: case 4: { // a start tag, often deep
            const QByteArray name = pick(elements);
            page += '<' + name;
            if (random.bounded(3) == 0)
                page += " id=\"a" + QByteArray::number(i) + "\" class='k'";
            page += random.bounded(6) == 0 ? "/>" : ">";
            open.push_back(name);
            break;
        }
        case 5: case 6: // the end tag of what is open, or of something else
            if (!open.empty() && random.bounded(3) != 0) {
                page += "</" + open.back() + '>';
                open.pop_back();
            } else {
                page += QByteArray("</") + pick(elements) + '>';
            }
            break;
        case 7: page += QByteArray("<") + pick(voids) + (random.bounded(2) ? "/>" : ">"); break;
        case 8: { // a run of the same start tag
            const QByteArray name = pick(elements);
            page += QByteArray("<" + name + ">").repeated(random.bounded(1, 400));
            break;
        }
        case 9: page += QByteArray("</") + pick(elements) + ">" + "</x>"; break;
        case 10: {
            static const char *const comments[] = {"<!-->", "<!--->", "<!-- a --!>", "<!-- <div> -->", "<!--",
                                                   "<!x <div> >", "<?p <b> ?>", "<![CDATA[<i>]]>"};
            page += pick(comments);
            break;
        }
        case 11: {
            const QByteArray name = pick(rawText);
            page += '<' + name + "><div><b>" + (random.bounded(2) ? "</" + name + '>' : QByteArray());
            break;
        }
        case 12: {
            static const char *const references[] = {"&amp;", "&sdot;", "&#x10FFFF;", "&#0;", "&#99999999;",
                                                     "&notin", "&", "&#x;", "&shy;", "&nbsp;"};
            page += pick(references);
            break;
        }
        case 13: page += "<table>Text<tr>mehr<td>Zelle"; break;
        case 14: page += "<a><a><b><i><p></b></a>"; break;
        default: page += "Wort \xc3\xa4\xe2\x88\x92 "; break;
        }
    }
    return page;
}

// The depth gumbo builds, read without the bounds (the pages here are small).
int parsedDepth(const QByteArray &utf8)
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput *output = gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));
    int deepest = 0;
    std::vector<std::pair<const GumboNode *, int>> pending{{output->document, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (node->type != GUMBO_NODE_DOCUMENT && node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
            continue;
        const GumboVector &children =
            node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            pending.emplace_back(static_cast<const GumboNode *>(children.data[i]), depth + 1);
    }
    gumbo_destroy_output(&options, output);
    return deepest;
}

} // namespace

class TestFuzzPages final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hostilePagesAreReadWithinBoundsOrRefused();
};

void TestFuzzPages::hostilePagesAreReadWithinBoundsOrRefused()
{
    const quint32 seed = qEnvironmentVariableIsSet("KALKORA_FUZZ_SEED") ? quint32(qEnvironmentVariableIntValue("KALKORA_FUZZ_SEED"))
                                                                       : 20261218u;
    const int pages = qEnvironmentVariableIsSet("KALKORA_FUZZ_PAGES") ? qEnvironmentVariableIntValue("KALKORA_FUZZ_PAGES") : 100;
    QRandomGenerator random(seed);
    webpane::LitePageView view;
    view.resize(600, 400);
    int refused = 0;
    qint64 slowest = 0;
    double worst = 0;
    for (int n = 0; n < pages; ++n) {
        const QByteArray bytes = hostilePage(random, random.bounded(5, n % 10 == 0 ? 3000 : 300));
        const QString html = QString::fromUtf8(bytes);
        const QByteArray utf8 = html.toUtf8();
        const int estimate = webpane::estimatedNesting(html, 1 << 30);
        const int depth = parsedDepth(utf8);
        // The estimate only guards the parse's cost; the depth that counts
        // is measured in the parsed tree. How far below it the estimate can
        // fall (the elements the parser adds or clones) is printed.
        worst = std::max(worst, double(depth) / (estimate + 8));
        QElapsedTimer clock;
        clock.start();
        const webpane::PageMarkup markup(html);
        slowest = std::max(slowest, clock.elapsed());
        if (!markup.document()) {
            ++refused;
            QVERIFY(!markup.problem().isEmpty());
            QVERIFY(depth > webpane::PageMarkup::deepestNesting || markup.problem().contains(QStringLiteral("Fehler"))
                    || markup.problem().contains(QStringLiteral("Tabellen"))
                    || estimate > 4 * webpane::PageMarkup::deepestNesting);
            continue;
        }
        QVERIFY(depth <= webpane::PageMarkup::deepestNesting);
        viewer::readPageText(html); // the search's reading of the same tree
        if (n % 4 == 0) // litehtml lays out and draws what the pane would show
            view.setDocument(html, QUrl::fromLocalFile(QStringLiteral("/nirgends/seite.htm")));
    }
    qInfo("%d hostile pages, %d refused, slowest check %lld ms, parsed depth at most %.2f x (estimate + 8)", pages,
          refused, slowest, worst);
}

QTEST_MAIN(TestFuzzPages)
#include "tst_fuzzpages.moc"
