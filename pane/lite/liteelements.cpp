#include "liteelements.h"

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

// A block laid out as a browser lays it out where litehtml does not: its
// bottom margin and the next block's top margin collapse, and shown as a
// table it keeps clear of the floats beside it.
template <class Element>
class LiteBlock final : public Element {
public:
    using Element::Element;

    int render(int x, int y, int max_width, bool second_pass = false) override
    {
        const int width = clearFloats(x, y, max_width, second_pass);
        shareBottomMargin(max_width);
        return width;
    }

private:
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
    // Tags litehtml makes as plain elements anyway.
    if (isOneOf(tag, {"section", "article", "aside", "nav", "header", "footer", "main", "figure", "figcaption",
                      "blockquote", "center", "ul", "ol", "li", "dl", "dt", "dd", "form", "fieldset", "address",
                      "h1", "h2", "h3", "h4", "h5", "h6", "pre", "hr"}))
        return std::make_shared<LiteBlock<litehtml::html_tag>>(doc);
    return nullptr;
}

} // namespace webpane
