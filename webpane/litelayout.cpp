#include "litelayout.h"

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
            const element::ptr box = m_document->create_element(
                unbreakableRunTag,
                {{"style", "display: inline-block; white-space: nowrap; vertical-align: baseline; text-indent: 0"}});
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
