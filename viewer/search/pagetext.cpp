#include "pagetext.h"

#include <QHash>
#include <QStringDecoder>

namespace viewer {

namespace {

bool isOneOf(QStringView name, std::initializer_list<QStringView> names)
{
    for (QStringView candidate : names) {
        if (name == candidate)
            return true;
    }
    return false;
}

// Elements that never have content: no end tag to wait for.
bool isVoid(QStringView name)
{
    return isOneOf(name, {u"br", u"img", u"hr", u"meta", u"link", u"input", u"wbr", u"source",
                          u"area", u"col", u"embed", u"param", u"track", u"base"});
}

// Elements inside a line of text: their tags part no words.
bool isInline(QStringView name)
{
    return isOneOf(name, {u"a", u"b", u"i", u"em", u"strong", u"span", u"sub", u"sup", u"code",
                          u"small", u"var", u"abbr", u"kbd", u"u", u"mark", u"wbr", u"q", u"s",
                          u"dfn", u"cite", u"samp", u"big", u"font", u"tt"});
}

// Elements whose content is no visible text of the page.
bool isHidden(QStringView name)
{
    return isOneOf(name, {u"script", u"style", u"svg", u"math", u"template", u"noscript",
                          u"object"});
}

// Elements that end an open one of the same name (a new paragraph or row
// closes the one before).
bool closesItsLike(QStringView name)
{
    return isOneOf(name, {u"p", u"li", u"dt", u"dd", u"tr", u"td", u"th", u"option"});
}

int headingLevel(QStringView name)
{
    if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6')
        return name[1].unicode() - '0';
    return 0;
}

const QHash<QString, QChar> &namedCharacters()
{
    static const QHash<QString, QChar> table{
        {QStringLiteral("amp"), u'&'},    {QStringLiteral("lt"), u'<'},
        {QStringLiteral("gt"), u'>'},     {QStringLiteral("quot"), u'"'},
        {QStringLiteral("apos"), u'\''},  {QStringLiteral("nbsp"), u' '},
        {QStringLiteral("auml"), u'ä'},   {QStringLiteral("ouml"), u'ö'},
        {QStringLiteral("uuml"), u'ü'},   {QStringLiteral("Auml"), u'Ä'},
        {QStringLiteral("Ouml"), u'Ö'},   {QStringLiteral("Uuml"), u'Ü'},
        {QStringLiteral("szlig"), u'ß'},  {QStringLiteral("eacute"), u'é'},
        {QStringLiteral("ndash"), u'–'},  {QStringLiteral("mdash"), u'—'},
        {QStringLiteral("hellip"), u'…'}, {QStringLiteral("middot"), u'·'},
        {QStringLiteral("bull"), u'•'},   {QStringLiteral("times"), u'×'},
        {QStringLiteral("divide"), u'÷'}, {QStringLiteral("deg"), u'°'},
        {QStringLiteral("sup2"), u'²'},   {QStringLiteral("sup3"), u'³'},
        {QStringLiteral("minus"), u'−'},  {QStringLiteral("plusmn"), u'±'},
        {QStringLiteral("le"), u'≤'},     {QStringLiteral("ge"), u'≥'},
        {QStringLiteral("ne"), u'≠'},     {QStringLiteral("pi"), u'π'},
        {QStringLiteral("euro"), u'€'},   {QStringLiteral("copy"), u'©'},
        {QStringLiteral("laquo"), u'«'},  {QStringLiteral("raquo"), u'»'},
        {QStringLiteral("bdquo"), u'„'},  {QStringLiteral("ldquo"), u'“'},
        {QStringLiteral("rdquo"), u'”'},  {QStringLiteral("sbquo"), u'‚'},
        {QStringLiteral("lsquo"), u'‘'},  {QStringLiteral("rsquo"), u'’'},
        {QStringLiteral("frac12"), u'½'}, {QStringLiteral("sect"), u'§'},
        {QStringLiteral("alpha"), u'α'},  {QStringLiteral("beta"), u'β'},
        {QStringLiteral("gamma"), u'γ'},  {QStringLiteral("delta"), u'δ'},
        {QStringLiteral("infin"), u'∞'},  {QStringLiteral("radic"), u'√'},
    };
    return table;
}

// Reads one page from left to right, tag by tag.
class PageReader final {
public:
    explicit PageReader(QStringView html)
        : m_html(html)
    {
        m_page.sections.push_back({});
    }

    PageText read()
    {
        while (m_pos < m_html.size()) {
            if (m_html[m_pos] == u'<' && readMarkup())
                continue;
            readText();
        }
        finish();
        return std::move(m_page);
    }

private:
    struct OpenElement {
        QString name;
        QString id;
    };
    struct Tag {
        QString name;
        QString id;
        bool end = false;
        bool selfClosing = false;
    };

    // A tag, comment or declaration at m_pos; false when the "<" is text.
    bool readMarkup()
    {
        const QStringView rest = m_html.mid(m_pos);
        if (rest.startsWith(u"<!--")) {
            skipPast(u"-->");
            return true;
        }
        if (rest.startsWith(u"<!") || rest.startsWith(u"<?")) {
            skipPast(u">");
            return true;
        }
        const qsizetype nameAt = rest.startsWith(u"</") ? 2 : 1;
        if (rest.size() <= nameAt || !rest[nameAt].isLetter())
            return false;
        const Tag tag = readTag();
        if (tag.end)
            closeElement(tag.name);
        else
            openElement(tag);
        return true;
    }

    Tag readTag()
    {
        Tag tag;
        ++m_pos; // "<"
        if (m_html[m_pos] == u'/') {
            tag.end = true;
            ++m_pos;
        }
        const qsizetype nameStart = m_pos;
        while (m_pos < m_html.size() && !m_html[m_pos].isSpace() && m_html[m_pos] != u'>'
               && m_html[m_pos] != u'/')
            ++m_pos;
        tag.name = m_html.mid(nameStart, m_pos - nameStart).toString().toLower();
        readAttributes(tag);
        return tag;
    }

    void readAttributes(Tag &tag)
    {
        while (m_pos < m_html.size()) {
            const QChar c = m_html[m_pos];
            if (c == u'>') {
                ++m_pos;
                return;
            }
            if (c == u'/' || c.isSpace()) {
                tag.selfClosing = c == u'/';
                ++m_pos;
                continue;
            }
            tag.selfClosing = false;
            const qsizetype nameStart = m_pos;
            while (m_pos < m_html.size() && !m_html[m_pos].isSpace() && m_html[m_pos] != u'='
                   && m_html[m_pos] != u'>')
                ++m_pos;
            const QString name = m_html.mid(nameStart, m_pos - nameStart).toString().toLower();
            while (m_pos < m_html.size() && m_html[m_pos].isSpace())
                ++m_pos;
            QString value;
            if (m_pos < m_html.size() && m_html[m_pos] == u'=') {
                ++m_pos;
                value = readAttributeValue();
            }
            if (name == u"id")
                tag.id = value.trimmed();
        }
    }

    QString readAttributeValue()
    {
        while (m_pos < m_html.size() && m_html[m_pos].isSpace())
            ++m_pos;
        if (m_pos >= m_html.size())
            return {};
        const QChar quote = m_html[m_pos];
        qsizetype start = m_pos;
        qsizetype end;
        if (quote == u'"' || quote == u'\'') {
            start = m_pos + 1;
            end = m_html.indexOf(quote, start);
            if (end < 0)
                end = m_html.size();
            m_pos = std::min(end + 1, m_html.size());
        } else {
            while (m_pos < m_html.size() && !m_html[m_pos].isSpace() && m_html[m_pos] != u'>')
                ++m_pos;
            end = m_pos;
        }
        return decodeCharacters(m_html.mid(start, end - start));
    }

    void openElement(const Tag &tag)
    {
        if (tag.name == u"title") {
            readTitle();
            return;
        }
        if (isHidden(tag.name) && !tag.selfClosing) {
            skipPastEndTag(tag.name);
            return;
        }
        if (!isInline(tag.name))
            separateWords();
        if (closesItsLike(tag.name) && !m_open.empty() && m_open.back().name == tag.name)
            m_open.pop_back();
        if (const int level = headingLevel(tag.name)) {
            startSection(tag.id.isEmpty() ? enclosingId() : tag.id, true);
            m_headingLevel = level;
        } else if (!tag.id.isEmpty()) {
            startSection(tag.id, false);
        }
        if (!isVoid(tag.name) && !tag.selfClosing)
            m_open.push_back({tag.name, tag.id});
    }

    void closeElement(const QString &name)
    {
        if (!isInline(name))
            separateWords();
        if (headingLevel(name) && m_headingLevel) {
            m_headingLevel = 0;
            PageSection &section = m_page.sections.back();
            section.heading = section.heading.simplified();
            if (m_firstHeading.isEmpty())
                m_firstHeading = section.heading;
        }
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
            if (it->name == name) {
                m_open.erase(std::prev(it.base()), m_open.end());
                return;
            }
        }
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

    void readTitle()
    {
        const qsizetype end = findEndTag(u"title");
        if (m_page.title.isEmpty())
            m_page.title = decodeCharacters(m_html.mid(m_pos, end - m_pos)).simplified();
        m_pos = end;
        skipPast(u">");
    }

    void readText()
    {
        qsizetype end = m_html.indexOf(u'<', m_pos + 1);
        if (end < 0)
            end = m_html.size();
        const QString text = decodeCharacters(m_html.mid(m_pos, end - m_pos));
        m_pos = end;
        PageSection &section = m_page.sections.back();
        (m_headingLevel ? section.heading : section.text).append(text);
    }

    void separateWords()
    {
        PageSection &section = m_page.sections.back();
        QString &target = m_headingLevel ? section.heading : section.text;
        if (!target.isEmpty() && !target.back().isSpace())
            target.append(u' ');
    }

    qsizetype findEndTag(QStringView name) const
    {
        qsizetype at = m_pos;
        while ((at = m_html.indexOf(u"</", at)) >= 0) {
            const QStringView after = m_html.mid(at + 2, name.size());
            if (after.compare(name, Qt::CaseInsensitive) == 0)
                return at;
            at += 2;
        }
        return m_html.size();
    }

    void skipPastEndTag(QStringView name)
    {
        m_pos = findEndTag(name);
        skipPast(u">");
    }

    void skipPast(QStringView marker)
    {
        const qsizetype at = m_html.indexOf(marker, m_pos);
        m_pos = at < 0 ? m_html.size() : at + marker.size();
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

    static QString decodeCharacters(QStringView raw)
    {
        if (!raw.contains(u'&'))
            return raw.toString();
        QString text;
        text.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const qsizetype semicolon = raw[i] == u'&' ? raw.indexOf(u';', i) : -1;
            if (semicolon > i + 1 && semicolon - i <= 10) {
                if (const char32_t c = characterReference(raw.mid(i + 1, semicolon - i - 1))) {
                    if (c != 0xAD) // a soft hyphen is no visible character
                        text.append(QStringView(QChar::fromUcs4(c)));
                    i = semicolon;
                    continue;
                }
            }
            text.append(raw[i]);
        }
        return text;
    }

    static char32_t characterReference(QStringView name)
    {
        if (name.startsWith(u'#')) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (!ok || code == 0 || code > 0x10FFFF)
                return 0;
            return code == 0xA0 ? U' ' : char32_t(code);
        }
        if (name == u"shy")
            return 0xAD;
        return namedCharacters().value(name.toString()).unicode();
    }

    QStringView m_html;
    qsizetype m_pos = 0;
    PageText m_page;
    std::vector<OpenElement> m_open;
    int m_headingLevel = 0;
    QString m_firstHeading;
};

} // namespace

PageText readPageText(QStringView html)
{
    return PageReader(html).read();
}

} // namespace viewer
