#include "liteelements.h"

#include <el_div.h>
#include <el_para.h>
#include <el_table.h>

#include <cstring>

namespace webpane {

namespace {

// A box that, shown as a table, keeps clear of the floats beside it: when
// its natural width does not fit between them, it moves down to where it
// fits (below them, at the latest). Its top margin grows by the distance,
// so the content after it follows it down.
template <class Element>
class FloatClearingBox final : public Element {
public:
    using Element::Element;

    int render(int x, int y, int max_width, bool second_pass = false) override
    {
        const int width = Element::render(x, y, max_width, second_pass);
        const litehtml::element::ptr box = this->parent();
        if (!box || this->get_display() != litehtml::display_table || this->get_float() != litehtml::float_none
            || this->get_element_position() > litehtml::element_position_relative)
            return width;
        // Floats at this height narrow the line on either side.
        constexpr int unbounded = 1 << 24;
        int left = 0;
        int right = unbounded;
        box->get_line_left_right(y, unbounded, left, right);
        if (left <= 0 && right >= unbounded)
            return width;
        // Its natural width: as wide as its content asks, without the floats.
        Element::render(0, y, unbounded, second_pass);
        const int natural = this->width();
        if (natural <= max_width || natural >= unbounded / 2)
            return Element::render(x, y, max_width, second_pass);
        const int top = box->find_next_line_top(y, natural, unbounded);
        int lineLeft = 0;
        int lineRight = unbounded;
        box->get_line_left_right(top, unbounded, lineLeft, lineRight);
        const int room = lineRight >= unbounded ? natural : lineRight - lineLeft;
        const int result = Element::render(lineLeft, top, room, second_pass);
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
        return std::make_shared<FloatClearingBox<litehtml::el_table>>(doc);
    if (std::strcmp(tag, "p") == 0)
        return std::make_shared<FloatClearingBox<litehtml::el_para>>(doc);
    if (std::strcmp(tag, "div") == 0)
        return std::make_shared<FloatClearingBox<litehtml::el_div>>(doc);
    // Tags litehtml makes as plain elements anyway.
    if (isOneOf(tag, {"section", "article", "aside", "nav", "header", "footer", "main", "figure", "blockquote",
                      "center", "ul", "ol", "dl", "form", "fieldset"}))
        return std::make_shared<FloatClearingBox<litehtml::html_tag>>(doc);
    return nullptr;
}

} // namespace webpane
