#include "liteelements.h"

#include <el_body.h>
#include <el_div.h>
#include <el_para.h>
#include <el_table.h>

#include <algorithm>
#include <cstring>

namespace webpane {

namespace {

// The width of the box that holds `el`, as far as its floats tell: at least
// the room beside them, and as far as a float beside `y` reaches.
int holderWidth(const litehtml::element::ptr &holder, const litehtml::element *el, int y, int reach)
{
    for (size_t i = 0; i < holder->get_children_count(); ++i) {
        const litehtml::element::ptr sibling = holder->get_child(int(i));
        if (sibling.get() == el)
            break;
        if (sibling->get_float() == litehtml::float_none || sibling->get_display() == litehtml::display_none)
            continue;
        if (y >= sibling->top() && y < sibling->bottom())
            reach = std::max(reach, sibling->right());
    }
    return reach;
}

// What a block's own style gives as its top margin, before litehtml lets
// another collapse into it: for its parent's mends.
class OwnMargins {
public:
    virtual ~OwnMargins() = default;
    virtual int ownTopMargin() const = 0;
};

// A block laid out as a browser lays it out where litehtml does not: its
// bottom margin and the next block's top margin collapse, a top margin that
// collapses through it into this block counts once, a bottom margin does
// not collapse through a fixed height, and shown as a table it keeps clear
// of the floats beside it.
template <class Element>
class LiteBlock final : public Element, public OwnMargins {
public:
    using Element::Element;

    int ownTopMargin() const override { return this->m_css_margins.top.calc_percent(m_boxWidth); }

    int render(int x, int y, int max_width, bool second_pass = false) override
    {
        const int width = clearFloats(x, y, max_width, second_pass);
        keepFixedHeightsMargin(max_width);
        shareBottomMargin(max_width);
        m_boxWidth = max_width;
        unstackGrownMargins();
        return width;
    }

private:
    // A child's top margin that grew while it was laid out (taken over
    // from its own first child, as CSS lets margins collapse through a
    // block) counts twice: litehtml places the child by the margin its
    // style gave and then by the grown one. "<div><p
    // style=margin-top:100px>" at the top of the body put the text at 200
    // where a browser puts it at 100, and "<p>…</p><div><p>…</p></div>" has
    // 32 px between the two paragraphs instead of 16. Such a child and all
    // after it move up by what was counted twice, and this block is that
    // much shorter. Only where the child stands exactly where that mistake
    // puts it: a layout litehtml got right for other reasons stays.
    void unstackGrownMargins()
    {
        int shift = 0;
        bool first = true;                  // no line, float or block before
        litehtml::element::ptr previous;    // the block just before, when nothing else is between
        for (size_t i = 0; i < this->get_children_count(); ++i) {
            const litehtml::element::ptr child = this->get_child(int(i));
            if (child->get_display() == litehtml::display_none || child->is_white_space()
                || child->get_element_position() == litehtml::element_position_absolute
                || child->get_element_position() == litehtml::element_position_fixed)
                continue;
            const litehtml::margins padding = child->get_paddings();
            const litehtml::margins borders = child->get_borders();
            const int top = child->get_position().y - padding.top - borders.top; // as litehtml placed it
            int excess = 0;
            const auto *own = dynamic_cast<const OwnMargins *>(child.get());
            if (own && child->get_float() == litehtml::float_none && child->get_display() == litehtml::display_block
                && child->get_clear() == litehtml::clear_none && child->collapse_top_margin()) {
                const int grown = child->margin_top();
                const int styled = own->ownTopMargin();
                if (grown > styled) {
                    if (first && this->collapse_top_margin() && top == grown - styled && this->margin_top() >= grown) {
                        excess = grown - styled;
                    } else if (previous && previous->collapse_bottom_margin()) {
                        const litehtml::position &before = previous->get_position();
                        const int bottom = before.y + before.height + previous->get_paddings().bottom
                                           + previous->get_borders().bottom + shift;
                        const int gap = previous->margin_bottom();
                        if (top == bottom + gap + grown - std::min(gap, styled))
                            excess = std::min(gap, grown) - std::min(gap, styled);
                    }
                }
            }
            shift += std::max(0, excess);
            child->get_position().y -= shift;
            const bool block = child->get_float() == litehtml::float_none && child->get_display() == litehtml::display_block;
            previous = block ? child : nullptr;
            first = false;
        }
        if (shift > 0 && this->m_css_height.is_predefined())
            this->m_pos.height = std::max(0, this->m_pos.height - shift);
    }

    // A block of a fixed height keeps its own bottom margin: litehtml lets
    // the last child's collapse through it as through a block as tall as
    // its content.
    void keepFixedHeightsMargin(int boxWidth)
    {
        if (!this->m_css_height.is_predefined())
            this->m_margins.bottom = this->m_css_margins.bottom.calc_percent(boxWidth);
    }

    // litehtml lets the margins of two blocks in a row collapse only when
    // the first has no bottom border or padding (the rule for a block and
    // its last child); CSS lets them collapse anyway. The first block's
    // margin here gives up what the next block's top margin covers, so
    // that the gap between them is the larger of the two, not their sum.
    void shareBottomMargin(int boxWidth)
    {
        // From the style, not the margin as it stands: a second layout
        // must not give up the same part again.
        const int own = this->m_css_margins.bottom.calc_percent(boxWidth);
        if ((this->m_borders.bottom <= 0 && this->m_padding.bottom <= 0) || own <= 0
            || this->get_float() != litehtml::float_none || !this->in_normal_flow())
            return;
        const litehtml::element::ptr box = this->parent();
        if (!box || this->get_display() == litehtml::display_inline_block
            || this->get_display() == litehtml::display_inline_table || this->get_display() == litehtml::display_table_cell)
            return;
        bool past = false;
        for (size_t i = 0; i < box->get_children_count(); ++i) {
            const litehtml::element::ptr sibling = box->get_child(int(i));
            if (!past) {
                past = sibling.get() == this;
                continue;
            }
            if (sibling->get_display() == litehtml::display_none || sibling->is_white_space()
                || sibling->get_float() != litehtml::float_none || !sibling->in_normal_flow())
                continue;
            if (sibling->is_inline_box() || sibling->get_display() == litehtml::display_inline
                || sibling->get_display() == litehtml::display_inline_text)
                return; // a line follows, which has no margin
            this->m_margins.bottom = std::max(0, own - std::max(0, sibling->margin_top()));
            return;
        }
    }

    // Beside floats that leave it too little room, a table narrows to the
    // room while its content can, and else moves down to where its
    // narrowest layout fits (below them, at the latest). Its top margin
    // grows by the distance, so that the content after it follows it down.
    int clearFloats(int x, int y, int max_width, bool second_pass)
    {
        const litehtml::element::ptr box = this->parent();
        if (!box || this->get_display() != litehtml::display_table || this->get_float() != litehtml::float_none
            || this->get_element_position() > litehtml::element_position_relative)
            return Element::render(x, y, max_width, second_pass);
        constexpr int unbounded = 1 << 24;
        int left = 0;
        int right = unbounded;
        box->get_line_left_right(y, unbounded, left, right);
        if (left <= 0 && right >= unbounded)
            return Element::render(x, y, max_width, second_pass); // no floats beside it
        Element::render(0, y, 1, second_pass);
        const int narrowest = this->width();
        if (narrowest <= max_width)
            return Element::render(x, y, max_width, second_pass);
        const int boxWidth = holderWidth(box, this, y, x + max_width);
        const int top = box->find_next_line_top(y, narrowest, boxWidth);
        int lineLeft = 0;
        int lineRight = boxWidth;
        box->get_line_left_right(top, boxWidth, lineLeft, lineRight);
        const int result = Element::render(lineLeft, top, lineRight - lineLeft, second_pass);
        this->m_margins.top += top - y;
        return result;
    }

    int m_boxWidth = 0; // the width of the box that holds it, as last laid out
};

bool isOneOf(const char *tag, std::initializer_list<const char *> tags)
{
    for (const char *t : tags)
        if (std::strcmp(tag, t) == 0)
            return true;
    return false;
}

} // namespace

std::shared_ptr<litehtml::element> createLiteElement(const char *tag, const std::shared_ptr<litehtml::document> &doc)
{
    if (!tag)
        return nullptr;
    if (std::strcmp(tag, "table") == 0)
        return std::make_shared<LiteBlock<litehtml::el_table>>(doc);
    if (std::strcmp(tag, "p") == 0)
        return std::make_shared<LiteBlock<litehtml::el_para>>(doc);
    if (std::strcmp(tag, "div") == 0)
        return std::make_shared<LiteBlock<litehtml::el_div>>(doc);
    if (std::strcmp(tag, "body") == 0)
        return std::make_shared<LiteBlock<litehtml::el_body>>(doc);
    // Tags litehtml makes as plain elements anyway.
    if (isOneOf(tag, {"section", "article", "aside", "nav", "header", "footer", "main", "figure", "figcaption",
                      "blockquote", "center", "ul", "ol", "li", "dl", "dt", "dd", "form", "fieldset", "address",
                      "h1", "h2", "h3", "h4", "h5", "h6", "pre", "hr"}))
        return std::make_shared<LiteBlock<litehtml::html_tag>>(doc);
    return nullptr;
}

} // namespace webpane
