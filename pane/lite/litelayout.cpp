#include "litelayout.h"

#include <el_text.h>
#include <html_tag.h>

#include <memory>
#include <vector>

namespace webpane::litelayout {

namespace {

using litehtml::element;

std::vector<element::ptr> childrenOf(const element::ptr &el)
{
    std::vector<element::ptr> children;
    children.reserve(el->get_children_count());
    for (size_t i = 0; i < el->get_children_count(); ++i)
        children.push_back(el->get_child(int(i)));
    return children;
}

bool keepsItsLines(litehtml::white_space ws)
{
    return ws == litehtml::white_space_nowrap || ws == litehtml::white_space_pre;
}

bool isInline(const element::ptr &el)
{
    return el->get_display() == litehtml::display_inline;
}

// Whether a forced break ends a line inside this inline element (not in an
// inline block of its own, whose lines are its own business).
bool holdsBreak(const element::ptr &el)
{
    if (el->is_break())
        return true;
    if (!isInline(el))
        return false;
    for (size_t i = 0; i < el->get_children_count(); ++i)
        if (holdsBreak(el->get_child(int(i))))
            return true;
    return false;
}

// The text on a box's line nearest its start that stands where the line's
// baseline is (not raised or lowered by a relative offset): its baseline
// in the box's coordinates, or -1 when the line has none.
int textBaseline(const element::ptr &el)
{
    for (size_t i = 0; i < el->get_children_count(); ++i) {
        const element::ptr child = el->get_child(int(i));
        if (child->get_display() == litehtml::display_inline_text) {
            if (child->is_white_space() || child->get_element_position() == litehtml::element_position_relative)
                continue;
            litehtml::font_metrics metrics;
            child->get_font(&metrics);
            return child->get_position().y + metrics.ascent;
        }
        if (child->get_display() == litehtml::display_inline)
            if (const int y = textBaseline(child); y >= 0)
                return y;
    }
    return -1;
}

// The box an unbreakable stretch is held in. litehtml reports the baseline
// of a line with something hanging below it (a fraction's denominator) too
// high by twice the overhang, which would lift the whole stretch; its
// baseline is where its text stands.
class UnbreakableRun final : public litehtml::html_tag {
public:
    using html_tag::html_tag;

    int get_base_line() override
    {
        const int y = textBaseline(shared_from_this());
        if (y < 0)
            return html_tag::get_base_line();
        return m_pos.height - y + content_margins_bottom();
    }
};

// An empty piece of text before a stretch. litehtml gives a line the
// half-leading of its line height only when text of its own stands in it;
// a line of boxes alone (a stretch, a fraction) would sit too low and grow.
// This is that text: no width, nothing to draw, no words to read.
class LineStrut final : public litehtml::el_text {
public:
    explicit LineStrut(const litehtml::document::ptr &document) : el_text("\u200B", document) {}
    void get_text(litehtml::tstring &text) override { text.clear(); }
    void draw(litehtml::uint_ptr, int, int, const litehtml::position *) override {}
};

// Whether a stretch is one box already (a fraction alone, say): holding it
// in another changes nothing but the baseline.
bool isOneBox(const std::vector<element::ptr> &stretch, size_t begin, size_t end)
{
    if (end - begin != 1)
        return false;
    const litehtml::style_display display = stretch[begin]->get_display();
    return display == litehtml::display_inline_block || display == litehtml::display_inline_table;
}

class RunHolder {
public:
    explicit RunHolder(const litehtml::document::ptr &document) : m_document(document) {}

    // Walks a box's content; `wraps`: whether its lines may wrap.
    void walk(const element::ptr &box, bool wraps)
    {
        for (const element::ptr &child : childrenOf(box)) {
            if (child->get_display() == litehtml::display_none
                || child->get_display() == litehtml::display_inline_text)
                continue;
            if (isInline(child)) {
                if (wraps && keepsItsLines(child->get_white_space()))
                    hold(child);
                else
                    walk(child, wraps);
            } else {
                walk(child, !keepsItsLines(child->get_white_space()));
            }
        }
    }

private:
    // Regroups an unbreakable inline element's content: the stretches
    // between forced breaks each into an unbreakable box; an inline child
    // with a forced break inside is regrouped the same way.
    void hold(const element::ptr &el)
    {
        const std::vector<element::ptr> children = childrenOf(el);
        for (const element::ptr &child : children)
            el->removeChild(child);
        std::vector<element::ptr> stretch;
        for (const element::ptr &child : children) {
            if (child->is_break()) {
                close(el, stretch);
                el->appendChild(child);
            } else if (isInline(child) && holdsBreak(child)) {
                close(el, stretch);
                hold(child);
                el->appendChild(child);
            } else {
                stretch.push_back(child);
            }
        }
        close(el, stretch);
    }

    // Appends a stretch to `el` in a box of its own. White space at its
    // ends stays outside, where the line treats it as before (dropped at
    // the start of a line).
    void close(const element::ptr &el, std::vector<element::ptr> &stretch)
    {
        size_t begin = 0;
        size_t end = stretch.size();
        while (begin < end && stretch[begin]->is_white_space())
            ++begin;
        while (end > begin && stretch[end - 1]->is_white_space())
            --end;
        for (size_t i = 0; i < begin; ++i)
            el->appendChild(stretch[i]);
        if (begin < end) {
            const auto strut = std::make_shared<LineStrut>(m_document);
            el->appendChild(strut);
            strut->parse_styles(false);
        }
        if (isOneBox(stretch, begin, end)) {
            el->appendChild(stretch[begin]);
        } else if (begin < end) {
            const auto box = std::make_shared<UnbreakableRun>(m_document);
            box->set_tagName(unbreakableRunTag);
            box->set_attr("style", "display: inline-block; white-space: nowrap; vertical-align: baseline; text-indent: 0");
            el->appendChild(box);
            box->parse_styles(); // before it has children: theirs stay as they were
            for (size_t i = begin; i < end; ++i)
                box->appendChild(stretch[i]);
        }
        for (size_t i = end; i < stretch.size(); ++i)
            el->appendChild(stretch[i]);
        stretch.clear();
    }

    litehtml::document::ptr m_document;
};

struct Shift {
    int x = 0;
    int y = 0;
    Shift operator+(Shift o) const { return {x + o.x, y + o.y}; }
    Shift operator-(Shift o) const { return {x - o.x, y - o.y}; }
};

// The offsets of a relatively positioned element, as litehtml applies them.
Shift relativeOffsets(const element::ptr &el, int containerWidth)
{
    litehtml::css_offsets offsets;
    if (el->get_element_position(&offsets) != litehtml::element_position_relative)
        return {};
    Shift shift;
    if (!offsets.left.is_predefined())
        shift.x = offsets.left.calc_percent(containerWidth);
    else if (!offsets.right.is_predefined())
        shift.x = -offsets.right.calc_percent(containerWidth);
    if (!offsets.top.is_predefined())
        shift.y = offsets.top.calc_percent(0);
    else if (!offsets.bottom.is_predefined())
        shift.y = -offsets.bottom.calc_percent(0);
    return shift;
}

void move(const element::ptr &el, Shift by)
{
    litehtml::position &pos = el->get_position();
    pos.x += by.x;
    pos.y += by.y;
}

// `all`: the offsets of the relatively positioned inline elements between
// `el` and its box, added up; `nearest`: those of the nearest of them.
void addShifts(const element::ptr &el, int boxWidth, Shift all, Shift nearest)
{
    for (size_t i = 0; i < el->get_children_count(); ++i) {
        const element::ptr child = el->get_child(int(i));
        const litehtml::style_display display = child->get_display();
        if (display == litehtml::display_none)
            continue;
        if (display == litehtml::display_inline_text) {
            // litehtml has moved it by the nearest ancestor's offsets.
            move(child, all - nearest);
        } else if (display == litehtml::display_inline) {
            const bool relative = child->get_element_position() == litehtml::element_position_relative;
            const Shift own = relativeOffsets(child, boxWidth);
            addShifts(child, boxWidth, all + own, relative ? own : nearest);
        } else {
            // An inline block moves with its inline ancestors; litehtml
            // has applied its own offsets only.
            if (child->is_inline_box() && child->get_float() == litehtml::float_none)
                move(child, all);
            addShifts(child, child->get_position().width, {}, {});
        }
    }
}

} // namespace

void holdUnbreakableRuns(const litehtml::document::ptr &document)
{
    if (!document || !document->root())
        return;
    RunHolder(document).walk(document->root(), true);
}

void addNestedRelativeShifts(const litehtml::document::ptr &document)
{
    if (document && document->root())
        addShifts(document->root(), document->width(), {}, {});
}

} // namespace webpane::litelayout
