/*
 * Reads a laid-out page into a flat list of words, drawings and tables, and checks that list for
 * layout faults or compares it with another. One walk goes over the light pane's litehtml tree,
 * its counterpart in script over the web page's DOM, and both fill the same Layout, so the checks
 * need not know where it came from. The walks hand inherited state down from parent to child and
 * keep running counters for the whole page. The checks rely on the words being in document order.
 */
#include "pagelayout.h"

#include "litelayout.h"
#include "litepageview.h"
#include "pagetesting.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEnginePage>
#include <QTest>
#include <QWebEngineScript>

#include <el_text.h>

#include <cstring>

namespace pagelayout {

namespace {

// Where the walk stands in the page.
struct Place {
    // Number of the box whose lines are being read; 0 is the page itself.
    int flow = 0;
    // Number of the unbreakable inline stretch around this point, or -1 outside one.
    int stretchRoot = -1;
    bool inBox = false;
    int supDepth = 0;
    int subDepth = 0;
    bool indexInExponent = false;
    // Whether the nearest enclosing block or box lets its lines wrap. A stretch can start only
    // where it does.
    bool wraps = true;
};

bool keepsItsLines(litehtml::white_space ws)
{
    return ws == litehtml::white_space_nowrap || ws == litehtml::white_space_pre;
}

// The tag name may be null, which strcmp must not be given.
bool tagIs(const litehtml::element::ptr &el, const char *tag)
{
    const char *name = el->get_tagName();
    return name && std::strcmp(name, tag) == 0;
}

QRectF rectOf(const litehtml::position &p)
{
    return QRectF(p.x, p.y, p.width, p.height);
}

// Walks the litehtml tree once and collects the layout. The script below follows the same rules
// for flows, stretches and pending line starts, so a change to one of these belongs in both, or
// the two panes are no longer judged alike.
class LiteReader {
public:
    Layout layout;

    // Place is passed down by constant reference and copied before it is changed, so what an
    // element sets holds for its descendants and not for its siblings. The members, by contrast,
    // carry on across the whole walk.
    void walk(const litehtml::element::ptr &el, const Place &place)
    {
        for (size_t i = 0; i < el->get_children_count(); ++i) {
            const litehtml::element::ptr child = el->get_child(int(i));
            const litehtml::style_display display = child->get_display();
            if (display == litehtml::display_none)
                continue;
            if (display == litehtml::display_inline_text) {
                if (!child->is_white_space())
                    addWord(child, place);
                continue;
            }
            if (child->is_break()) {
                // The break itself has no word, so it leaves a note for the next word of the same
                // flow.
                m_pending[place.flow] = true;
                // A forced break inside a stretch is no split. The new segment number gives the
                // words after it another stretch name, "0:1" after "0:0", so the two sides are
                // never compared.
                ++m_segment;
                continue;
            }
            if (tagIs(child, "img")) {
                const QRectF box = rectOf(child->get_placement());
                if (!box.isEmpty())
                    layout.drawings << box;
                continue;
            }
            if (tagIs(child, webpane::litelayout::unbreakableRunTag)) {
                // The holder gets the unchanged place: it opens no flow and no stretch of its own,
                // and what it contains reads as if it stood directly in the parent.
                walk(child, place); // the pane's own holder of the stretch
                continue;
            }
            Place inner = place;
            if (tagIs(child, "sup"))
                ++inner.supDepth;
            if (tagIs(child, "sub")) {
                ++inner.subDepth;
                // Judged by the parent's depth: a sub inside a sup counts, a sup inside a sub does
                // not.
                inner.indexInExponent = place.supDepth > 0;
            }
            if (display == litehtml::display_table) {
                // The placement is the content box; padding and borders are added to reach the
                // outer edge, which is what the script's bounding rectangle gives for a table.
                litehtml::position box = child->get_placement();
                box += child->get_paddings();
                box += child->get_borders();
                layout.tables << rectOf(box);
            }
            const bool keeps = keepsItsLines(child->get_white_space());
            // Such boxes lay out their own lines, so their words are not to be compared with the
            // text around them.
            const bool ownBox = child->get_float() != litehtml::float_none
                || child->get_element_position() == litehtml::element_position_absolute
                || child->get_element_position() == litehtml::element_position_fixed
                || display == litehtml::display_inline_block || display == litehtml::display_inline_table
                || display == litehtml::display_table_cell;
            if (display == litehtml::display_inline) {
                // The outermost inline element that forbids wrapping opens the stretch, and nested
                // ones inherit its number. Inside a block that does not wrap at all, no stretch is
                // opened.
                if (place.stretchRoot < 0 && keeps && place.wraps)
                    inner.stretchRoot = m_stretches++;
                walk(child, inner);
            } else if (ownBox) {
                inner.flow = ++m_flows;
                // The stretch number is inherited too, but this mark keeps the words out of the
                // split check: the lower part of a fraction may well stand below and to the left
                // of the upper part.
                inner.inBox = place.stretchRoot >= 0 || place.inBox;
                inner.wraps = !keeps;
                walk(child, inner);
            } else {
                // A block shares its parent's flow and ends the line on both sides. In
                // "a<div>b</div>c" the first note makes b begin a line, the second one c.
                m_pending[place.flow] = true;
                inner.wraps = !keeps;
                walk(child, inner);
                m_pending[place.flow] = true;
            }
        }
    }

private:
    void addWord(const litehtml::element::ptr &el, const Place &place)
    {
        std::string text;
        el->get_text(text);
        Word word;
        word.text = QString::fromStdString(text).trimmed();
        if (word.text.isEmpty())
            return; // the pane's own strut
        word.box = rectOf(el->get_placement());
        word.flow = place.flow;
        // Taking the entry also clears it, so one break marks one word; a flow without an entry
        // gives false.
        word.beginsLine = m_pending.take(place.flow);
        if (place.stretchRoot >= 0)
            word.stretch = QStringLiteral("%1:%2").arg(place.stretchRoot).arg(m_segment);
        word.inBox = place.inBox;
        word.supDepth = place.supDepth;
        word.subDepth = place.subDepth;
        word.indexInExponent = place.indexInExponent;
        layout.words << word;
    }

    // Flows in which a break or a block edge has been passed since their last word.
    QHash<int, bool> m_pending;
    int m_flows = 0;
    int m_stretches = 0;
    int m_segment = 0;
};

// The same walk in the page's own terms.
const char *webWalk = R"js(
(() => {
  const words = [], drawings = [], tables = [];
  const pending = {};
  let flows = 0, stretches = 0, segment = 0;
  const sx = window.scrollX, sy = window.scrollY;
  const box = r => [r.left + sx, r.top + sy, r.width, r.height];
  const keeps = ws => ws === 'nowrap' || ws === 'pre';
  function walk(node, p) {
    for (const c of node.childNodes) {
      if (c.nodeType === Node.TEXT_NODE) {
        const re = /\S+/g;
        let m;
        while ((m = re.exec(c.data))) {
          const range = document.createRange();
          range.setStart(c, m.index);
          range.setEnd(c, m.index + m[0].length);
          const r = range.getBoundingClientRect();
          if (r.width === 0 && r.height === 0) continue;
          words.push({t: m[0], r: box(r), f: p.flow, b: !!pending[p.flow],
                      s: p.stretch >= 0 ? p.stretch + ':' + segment : '',
                      i: p.inBox, d: p.sup, u: p.sub, x: p.index});
          pending[p.flow] = false;
        }
        continue;
      }
      if (c.nodeType !== Node.ELEMENT_NODE) continue;
      const cs = getComputedStyle(c);
      if (cs.display === 'none') continue;
      const tag = c.localName;
      if (tag === 'br') { pending[p.flow] = true; ++segment; continue; }
      if (tag === 'img' || tag === 'svg' || tag === 'object') {
        const r = c.getBoundingClientRect();
        if (r.width > 0 && r.height > 0) drawings.push(box(r));
        continue;
      }
      const q = Object.assign({}, p);
      if (tag === 'sup') ++q.sup;
      if (tag === 'sub') { ++q.sub; q.index = p.sup > 0; }
      if (cs.display === 'table') tables.push(box(c.getBoundingClientRect()));
      const k = keeps(cs.whiteSpace);
      const ownBox = cs.float !== 'none' || cs.position === 'absolute' || cs.position === 'fixed'
          || cs.display.startsWith('inline-') || cs.display === 'table-cell';
      if (cs.display === 'inline') {
        if (p.stretch < 0 && k && p.wraps) q.stretch = stretches++;
        walk(c, q);
      } else if (ownBox) {
        q.flow = ++flows;
        q.inBox = p.stretch >= 0 || p.inBox;
        q.wraps = !k;
        walk(c, q);
      } else {
        pending[p.flow] = true;
        q.wraps = !k;
        walk(c, q);
        pending[p.flow] = true;
      }
    }
  }
  walk(document.body, {flow: 0, stretch: -1, inBox: false, sup: 0, sub: 0, index: false, wraps: true});
  return JSON.stringify({words, drawings, tables, width: document.documentElement.clientWidth,
                         height: Math.max(document.documentElement.scrollHeight, document.body.scrollHeight)});
})()
)js";

// A missing element reads as 0.
QRectF rectFrom(const QJsonArray &a)
{
    return QRectF(a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble());
}

QString quoted(const Word &w)
{
    return QStringLiteral("„%1“").arg(w.text);
}

// The page's own scripts cannot change what these see.
QVariant evaluateApart(QWebEnginePage *page, const QString &script)
{
    return pagetesting::evaluate(page, script, 20000, QWebEngineScript::ApplicationWorld);
}

} // namespace

Layout readLite(const webpane::LitePageView &view)
{
    LiteReader reader;
    if (const litehtml::document::ptr &document = view.document()) {
        reader.walk(document->root(), Place());
        reader.layout.height = document->height();
    }
    // The boxes are in unscaled document units, so the viewport's width is divided by the scale to
    // match them.
    reader.layout.viewWidth = view.viewport()->width() / view.scale();
    return reader.layout;
}

Layout readWeb(QWebEnginePage *page, QString *error)
{
    // Read once the document is complete and its pictures are decoded (a
    // drawing's size comes with it).
    QElapsedTimer settling;
    settling.start();
    // A poll without an answer is an invalid value and counts as not ready. After ten seconds the
    // page is read as it stands, without an error. The time is checked between polls, and a single
    // poll may itself wait up to twenty seconds.
    while (!evaluateApart(page, QStringLiteral("document.readyState === 'complete' && "
                                               "Array.from(document.images).every(i => i.complete)"))
                .toBool()
           && settling.elapsed() < 10000)
        QTest::qWait(50);
    const QVariant reply = evaluateApart(page, QString::fromUtf8(webWalk));
    const bool done = reply.isValid();
    const QString answer = reply.toString();
    const QJsonObject root = QJsonDocument::fromJson(answer.toUtf8()).object();
    // An empty object means either that the script never answered or that its answer was not the
    // expected JSON; the validity noted above tells the two apart. The caller may pass null for
    // the error.
    if (root.isEmpty()) {
        if (error)
            *error = done ? QStringLiteral("the page's script gave no layout") : QStringLiteral("no answer from the page");
        return {};
    }
    Layout layout;
    // The short keys are those the script writes for a word. One that is absent reads as 0, false
    // or empty, so a misspelt key would go unnoticed.
    for (const QJsonValue &v : root.value(u"words").toArray()) {
        const QJsonObject o = v.toObject();
        Word w;
        w.text = o.value(u"t").toString();
        w.box = rectFrom(o.value(u"r").toArray());
        w.flow = o.value(u"f").toInt();
        w.beginsLine = o.value(u"b").toBool();
        w.stretch = o.value(u"s").toString();
        w.inBox = o.value(u"i").toBool();
        w.supDepth = o.value(u"d").toInt();
        w.subDepth = o.value(u"u").toInt();
        w.indexInExponent = o.value(u"x").toBool();
        layout.words << w;
    }
    for (const QJsonValue &v : root.value(u"drawings").toArray())
        layout.drawings << rectFrom(v.toArray());
    for (const QJsonValue &v : root.value(u"tables").toArray())
        layout.tables << rectFrom(v.toArray());
    layout.viewWidth = root.value(u"width").toDouble();
    layout.height = root.value(u"height").toDouble();
    return layout;
}

// Goes through the words once, comparing each with earlier ones of its flow or stretch. The maps
// are updated after the checks that read them, so a word is never compared with itself.
QStringList faults(const Layout &layout)
{
    QStringList found;
    const QList<Word> &words = layout.words;
    QHash<int, int> lastInFlow;     // flow → index of its last word so far
    QHash<int, int> lastBaseInFlow; // flow → its last word on the base line
    QHash<QString, int> lastInStretch;
    QHash<QString, qreal> stretchWidth;
    QHash<QString, QString> splitStretch; // stretch → where it is split
    for (int i = 0; i < words.size(); ++i) {
        const Word &w = words[i];
        if (w.beginsLine && lastInFlow.contains(w.flow)) {
            const Word &before = words[lastInFlow[w.flow]];
            // Half the smaller height leaves room for words of different size on one line. With
            // heights of 20 and 16 and the earlier top at 100, a top below 108 counts as the same
            // line.
            const qreal step = 0.5 * std::min(before.box.height(), w.box.height());
            if (w.box.top() < before.box.top() + step)
                found << QStringLiteral("%1 does not begin a new line after %2 (a line break or a block start)")
                             .arg(quoted(w), quoted(before));
        }
        if (w.indexInExponent && lastBaseInFlow.contains(w.flow)) {
            const Word &base = words[lastBaseInFlow[w.flow]];
            // Larger y is lower on the page. For a base centred at 50 and 20 high, an index
            // centred at 52 or more is reported.
            if (w.box.center().y() >= base.box.center().y() + 0.1 * base.box.height())
                found << QStringLiteral("the index %1 in an exponent is not above its base %2").arg(quoted(w), quoted(base));
        }
        if (!w.stretch.isEmpty() && !w.inBox) {
            // Adds up the words alone, without the blanks between them.
            stretchWidth[w.stretch] += w.box.width();
            if (lastInStretch.contains(w.stretch)) {
                const Word &before = words[lastInStretch[w.stretch]];
                // Being lower is not enough, since an index also sits low; a wrapped word also
                // jumps back to the left. The first split of a stretch is the one kept.
                if (w.box.top() >= before.box.bottom() - 1 && w.box.left() < before.box.left()
                    && !splitStretch.contains(w.stretch))
                    splitStretch[w.stretch] = QStringLiteral("between %1 and %2").arg(quoted(before), quoted(w));
            }
            lastInStretch[w.stretch] = i;
        }
        for (const QRectF &drawing : layout.drawings) {
            // Both boxes are shrunk so that touching edges do not count: a drawing ending at 100
            // and a word beginning at 98 become 98 and 99 and no longer meet.
            if (drawing.adjusted(2, 2, -2, -2).intersects(w.box.adjusted(1, 1, -1, -1)))
                found << QStringLiteral("a drawing covers %1").arg(quoted(w));
        }
        lastInFlow[w.flow] = i;
        // Exponents and indices are left out, so an index in an exponent is measured against the
        // last word on the base line and not against the exponent it belongs to.
        if (w.supDepth == 0 && w.subDepth == 0)
            lastBaseInFlow[w.flow] = i;
    }
    for (const QRectF &drawing : layout.drawings) {
        for (const QRectF &table : layout.tables) {
            if (drawing.adjusted(2, 2, -2, -2).intersects(table.adjusted(1, 1, -1, -1)))
                found << QStringLiteral("a drawing at (%1, %2) covers the table at (%3, %4)")
                             .arg(drawing.x()).arg(drawing.y()).arg(table.x()).arg(table.y());
        }
    }
    // Splits wait until here because a stretch's full width is known only after its last word. One
    // at least as wide as the view has to break somewhere and is not reported.
    for (auto it = splitStretch.cbegin(); it != splitStretch.cend(); ++it) {
        if (stretchWidth.value(it.key()) < layout.viewWidth)
            found << QStringLiteral("an unbreakable formula is split %1").arg(it.value());
    }
    return found;
}

// Follows the vertical offset between the two layouts and notes where it changes. Offsets of 0,
// 12, 12 and 5 give two jumps, +12 and -7; the words that are merely carried along by the first
// shift are not listed.
QStringList drift(const Layout &layout, const Layout &reference, int count)
{
    struct Jump {
        qreal by;
        QString where;
    };
    QList<Jump> jumps;
    qsizetype r = 0;
    qreal offset = 0;
    QString previous;
    for (const Word &w : layout.words) {
        qsizetype match = -1;
        // The search covers the next 30 reference words. A word not found there is skipped without
        // moving the position, so text that one pane lacks does not throw off the matching after
        // it.
        for (qsizetype k = r; k < reference.words.size() && k < r + 30 && match < 0; ++k)
            if (reference.words[k].text == w.text)
                match = k;
        if (match < 0)
            continue;
        r = match + 1;
        const qreal now = w.box.top() - reference.words[match].box.top();
        // The offset starts at 0, so a first word that already stands elsewhere is itself a jump,
        // reported as after "the top".
        if (qAbs(now - offset) > 3)
            jumps.append({now - offset, QStringLiteral("%1%2 px at %3 (after %4)")
                                             .arg(now - offset > 0 ? u"+" : u"")
                                             .arg(now - offset, 0, 'f', 0)
                                             .arg(quoted(w), previous.isEmpty() ? QStringLiteral("the top") : previous)});
        // Updated even when the change was too small to report, so each word is measured against
        // the matched word before it.
        offset = now;
        previous = quoted(w);
    }
    // Sorted by size regardless of direction; jumps of equal size stay in reading order.
    std::stable_sort(jumps.begin(), jumps.end(), [](const Jump &a, const Jump &b) { return qAbs(a.by) > qAbs(b.by); });
    QStringList result;
    for (qsizetype i = 0; i < jumps.size() && i < count; ++i)
        result << jumps[i].where;
    return result;
}

} // namespace pagelayout
