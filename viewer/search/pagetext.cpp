#include "pagetext.h"

#include "pagemarkup.h"

#include <gumbo.h>

#include <algorithm>
#include <initializer_list>

namespace viewer {

namespace {

bool isOneOf(GumboTag tag, std::initializer_list<GumboTag> tags)
{
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Elements inside a line of text: their tags part no words.
bool isInline(GumboTag tag)
{
    return isOneOf(tag, {GUMBO_TAG_A, GUMBO_TAG_B, GUMBO_TAG_I, GUMBO_TAG_EM, GUMBO_TAG_STRONG,
                         GUMBO_TAG_SPAN, GUMBO_TAG_SUB, GUMBO_TAG_SUP, GUMBO_TAG_CODE,
                         GUMBO_TAG_SMALL, GUMBO_TAG_VAR, GUMBO_TAG_ABBR, GUMBO_TAG_KBD,
                         GUMBO_TAG_U, GUMBO_TAG_MARK, GUMBO_TAG_WBR, GUMBO_TAG_Q, GUMBO_TAG_S,
                         GUMBO_TAG_DFN, GUMBO_TAG_CITE, GUMBO_TAG_SAMP, GUMBO_TAG_BIG,
                         GUMBO_TAG_FONT, GUMBO_TAG_TT});
}

// Elements whose content is no visible text of the page.
bool isHidden(const GumboElement &element)
{
    return element.tag_namespace != GUMBO_NAMESPACE_HTML
        || isOneOf(element.tag, {GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE, GUMBO_TAG_TEMPLATE,
                                 GUMBO_TAG_NOSCRIPT, GUMBO_TAG_OBJECT});
}

int headingLevel(GumboTag tag)
{
    static constexpr GumboTag headings[] = {GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3,
                                            GUMBO_TAG_H4, GUMBO_TAG_H5, GUMBO_TAG_H6};
    const auto *at = std::find(std::begin(headings), std::end(headings), tag);
    return at == std::end(headings) ? 0 : int(at - std::begin(headings)) + 1;
}

const GumboVector &childrenOf(const GumboNode *node)
{
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

QString idOf(const GumboElement &element)
{
    const GumboAttribute *id = gumbo_get_attribute(&element.attributes, "id");
    return id ? QString::fromUtf8(id->value).trimmed() : QString();
}

// The text as shown: a no-break space is a blank, a soft hyphen nothing.
QString visibleText(const char *utf8)
{
    QString text = QString::fromUtf8(utf8);
    text.replace(QChar(0xA0), u' ');
    text.remove(QChar(0xAD));
    return text;
}

// Walks the page's tree in document order, element by element, without
// recursion (the tree may be as deep as PageMarkup allows).
class PageReader final {
public:
    PageText read(const GumboNode *document)
    {
        m_page.sections.push_back({});
        m_open.push_back({document, 0, {}, 0});
        while (!m_open.empty()) {
            Open &top = m_open.back();
            const GumboVector &children = childrenOf(top.node);
            if (top.next >= children.length) {
                leave(m_open.back());
                m_open.pop_back();
                continue;
            }
            visit(static_cast<const GumboNode *>(children.data[top.next++]));
        }
        finish();
        return std::move(m_page);
    }

private:
    struct Open {
        const GumboNode *node;
        unsigned next; // the child to visit next
        QString id;
        int headingLevel;
    };

    void visit(const GumboNode *node)
    {
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            currentText().append(visibleText(node->v.text.text));
            return;
        case GUMBO_NODE_ELEMENT:
            enter(node);
            return;
        default:
            return; // comments, and templates, whose content is not shown
        }
    }

    void enter(const GumboNode *node)
    {
        const GumboElement &element = node->v.element;
        if (element.tag == GUMBO_TAG_TITLE && element.tag_namespace == GUMBO_NAMESPACE_HTML) {
            if (m_page.title.isEmpty())
                m_page.title = textOf(node).simplified();
            return;
        }
        if (isHidden(element))
            return;
        if (!isInline(element.tag))
            separateWords();
        const QString id = idOf(element);
        const int level = headingLevel(element.tag);
        if (level) {
            startSection(id.isEmpty() ? enclosingId() : id, true);
            m_headingLevel = level;
        } else if (!id.isEmpty()) {
            startSection(id, false);
        }
        m_open.push_back({node, 0, id, level});
    }

    void leave(const Open &open)
    {
        if (open.node->type != GUMBO_NODE_ELEMENT)
            return;
        if (!isInline(open.node->v.element.tag))
            separateWords();
        if (open.headingLevel && m_headingLevel) {
            m_headingLevel = 0;
            PageSection &section = m_page.sections.back();
            section.heading = section.heading.simplified();
            if (m_firstHeading.isEmpty())
                m_firstHeading = section.heading;
        }
    }

    // The text of a <title>, which holds nothing else.
    static QString textOf(const GumboNode *node)
    {
        QString text;
        const GumboVector &children = childrenOf(node);
        for (unsigned i = 0; i < children.length; ++i) {
            const auto *child = static_cast<const GumboNode *>(children.data[i]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
                text += visibleText(child->v.text.text);
        }
        return text;
    }

    QString enclosingId() const
    {
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
            if (!it->id.isEmpty())
                return it->id;
        }
        return m_page.sections.back().anchor;
    }

    // A heading or an element with an id begins a new section, unless the
    // current one has nothing in it yet (a section element and its heading
    // make one section).
    void startSection(const QString &anchor, bool isHeading)
    {
        PageSection &current = m_page.sections.back();
        const bool empty = current.text.trimmed().isEmpty() && current.heading.isEmpty();
        if (!empty) {
            current.text = current.text.simplified();
            m_page.sections.push_back({anchor, {}, {}});
        } else if (!anchor.isEmpty() || isHeading) {
            current.anchor = anchor.isEmpty() ? current.anchor : anchor;
            current.text.clear();
        }
    }

    QString &currentText()
    {
        PageSection &section = m_page.sections.back();
        return m_headingLevel ? section.heading : section.text;
    }

    void separateWords()
    {
        QString &target = currentText();
        if (!target.isEmpty() && !target.back().isSpace())
            target.append(u' ');
    }

    void finish()
    {
        for (PageSection &section : m_page.sections)
            section.text = section.text.simplified();
        if (m_page.title.isEmpty())
            m_page.title = m_firstHeading;
        auto &sections = m_page.sections;
        sections.erase(std::remove_if(sections.begin(), sections.end(),
                                      [](const PageSection &s) {
                                          return s.text.isEmpty() && s.heading.isEmpty();
                                      }),
                       sections.end());
    }

    PageText m_page;
    std::vector<Open> m_open;
    int m_headingLevel = 0;
    QString m_firstHeading;
};

} // namespace

PageText readPageText(QStringView html)
{
    const webpane::PageMarkup markup(html);
    if (!markup.document())
        return {{}, {}, markup.problem()};
    return PageReader().read(markup.document());
}

} // namespace viewer
