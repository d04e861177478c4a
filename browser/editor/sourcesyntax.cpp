/*
 * Works out which language a source text is in and cuts its lines into coloured spans.
 * sourceLanguageFor() picks the language, and sourceLine() passes a single line to a scanner made
 * for that call, so nothing outlives a line but the state number in its result. That number is the
 * start state of the next line, so lines have to be scanned from the top down, and a changed end
 * state makes the colours below it stale. Both scanners walk the line with m_at and gather spans
 * through addSpan(). In markup a later span may lie over an earlier one, so spans must be applied
 * in list order.
 */
#include "sourcesyntax.h"

#include <QFileInfo>

#include <optional>

namespace browser {

using namespace Qt::StringLiterals;

// The content decides before the name: a text starting with "<" is markup even if the file is
// called x.wrl. The suffix counts only if the first visible characters settle nothing, as with an
// empty text.
SourceLanguage sourceLanguageFor(const QString &fileName, QStringView text)
{
    // Blank lines and a byte order mark may stand before the first telling character. If nothing
    // else is there, `first` ends at the size and `start` is empty.
    qsizetype first = 0;
    while (first < text.size() && (text[first].isSpace() || text[first] == QChar::ByteOrderMark))
        ++first;
    const QStringView start = text.mid(first);
    if (start.startsWith(u"#VRML") || start.startsWith(u"#X3D"))
        return SourceLanguage::Vrml;
    if (start.startsWith(u'<'))
        return SourceLanguage::Markup;

    const QString suffix = QFileInfo(fileName).suffix().toLower();
    static const QStringList markup = {u"htm"_s, u"html"_s, u"xhtml"_s, u"xml"_s, u"svg"_s, u"xsl"_s,
                                       u"xslt"_s, u"xsd"_s, u"rss"_s};
    static const QStringList vrml = {u"wrl"_s, u"vrml"_s, u"x3dv"_s};
    if (markup.contains(suffix))
        return SourceLanguage::Markup;
    if (vrml.contains(suffix))
        return SourceLanguage::Vrml;
    return SourceLanguage::Plain;
}

namespace {

// A span right after one of the same role lengthens it.
void addSpan(QList<SyntaxSpan> &spans, qsizetype start, qsizetype length, SyntaxRole role)
{
    // Callers pass empty stretches freely, such as the body of a comment whose "-->" stands at the
    // start of the line.
    if (length <= 0)
        return;
    // So "<!-- a -->" comes out as one Comment span of 10 characters, though its opening (4), body
    // (3) and end (3) are added one after the other.
    if (!spans.isEmpty() && spans.last().role == role && spans.last().start + spans.last().length == start) {
        spans.last().length += int(length);
        return;
    }
    spans.append({int(start), int(length), role});
}

// --- markup (HTML, XML, SVG) ---

// Where a markup line stands: the low four bits say what is open, the next
// bits whether the text after the tag is a script or style body, which is
// shown as it stands until its end tag.
enum MarkupState { Text = 0, InComment = 1, InTag = 2, InDoubleQuotes = 3, InSingleQuotes = 4, InRawText = 5, InCData = 6 };
// Kept above the low four bits: a line ending inside a script body has the state 5 | (1 << 4) =
// 21, one inside a style body 5 | (2 << 4) = 37.
enum RawKind { NoRaw = 0, Script = 1, Style = 2 };

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

// Scans one line of markup, starting in the state the line above ended in. m_raw is set when a
// script or style tag opens and is carried through its attributes and quoted values, so that the
// ">" still knows which body follows, even some lines later.
class MarkupScanner {
public:
    MarkupScanner(QStringView line, int state) : m_line(line), m_state(state & 0xF), m_raw(state >> 4) {}

    LineSyntax scan()
    {
        while (m_at < m_line.size())
            step();
        return {m_spans, m_state | (m_raw << 4)};
    }

private:
    // Each step either moves m_at on or, in rawText() at an end tag, changes to a state whose next
    // step does; scan() relies on this to come to an end.
    void step()
    {
        switch (m_state) {
        case InComment:
            return untilEnd(u"-->", SyntaxRole::Comment, SyntaxRole::Comment, Text);
        case InCData:
            return untilEnd(u"]]>", std::nullopt, SyntaxRole::Tag, Text);
        case InTag:
            return insideTag();
        case InDoubleQuotes:
            return quotedValue(u'"');
        case InSingleQuotes:
            return quotedValue(u'\'');
        case InRawText:
            return rawText();
        default:
            return text();
        }
    }

    void add(qsizetype start, qsizetype length, SyntaxRole role) { addSpan(m_spans, start, length, role); }

    // Up to and with the closing mark, or to the end of the line.
    void untilEnd(QStringView mark, std::optional<SyntaxRole> body, SyntaxRole end, int after)
    {
        const qsizetype found = m_line.indexOf(mark, m_at);
        const qsizetype bodyEnd = found < 0 ? m_line.size() : found;
        if (body)
            add(m_at, bodyEnd - m_at, *body);
        m_at = bodyEnd;
        // Without the mark the state stays as it is, and the next line goes on inside the same
        // comment or CDATA section.
        if (found < 0)
            return;
        add(found, mark.size(), end);
        m_at = found + mark.size();
        m_state = after;
    }

    void text()
    {
        const QChar c = m_line[m_at];
        if (c == u'&')
            return entity();
        if (c != u'<') {
            ++m_at;
            return;
        }
        // The comment and CDATA openings are tested before the general case, which would take
        // their "!" for the start of a tag. A "<" before a space or at the end of the line, as in
        // "a < b", stays text.
        const QStringView rest = m_line.mid(m_at);
        if (rest.startsWith(u"<!--")) {
            add(m_at, 4, SyntaxRole::Comment);
            m_at += 4;
            m_state = InComment;
        } else if (rest.startsWith(u"<![CDATA[")) {
            add(m_at, 9, SyntaxRole::Tag);
            m_at += 9;
            m_state = InCData;
        } else if (rest.size() > 1 && (rest[1].isLetter() || rest[1] == u'/' || rest[1] == u'?' || rest[1] == u'!')) {
            tagStart();
        } else {
            ++m_at;
        }
    }

    // Needs a character after the "<", which text() has checked. For "</p>" the span covers "</p",
    // and the ">" is left to insideTag().
    void tagStart()
    {
        const qsizetype start = m_at;
        m_at += 1;
        const bool closing = m_line[m_at] == u'/';
        if (!m_line[m_at].isLetter())
            ++m_at;
        const qsizetype nameStart = m_at;
        while (m_at < m_line.size() && isNameChar(m_line[m_at]))
            ++m_at;
        add(start, m_at - start, SyntaxRole::Tag);
        const QStringView name = m_line.mid(nameStart, m_at - nameStart);
        m_raw = NoRaw;
        // Only an opening tag announces a body. rawText() leaves "</script" to be read here, and
        // without the test for `closing` the text after it would be taken for another script.
        if (!closing && name.compare(u"script", Qt::CaseInsensitive) == 0)
            m_raw = Script;
        else if (!closing && name.compare(u"style", Qt::CaseInsensitive) == 0)
            m_raw = Style;
        m_state = InTag;
    }

    void insideTag()
    {
        const QChar c = m_line[m_at];
        const QStringView rest = m_line.mid(m_at);
        if (c == u'>') {
            add(m_at, 1, SyntaxRole::Tag);
            ++m_at;
            m_state = m_raw == NoRaw ? Text : InRawText;
        } else if (rest.startsWith(u"/>") || rest.startsWith(u"?>")) {
            add(m_at, 2, SyntaxRole::Tag);
            m_at += 2;
            m_state = Text;
            // A tag closed by "/>" has no body, so a script tag ended this way must not turn what
            // follows into raw text.
            m_raw = NoRaw;
        } else if (c == u'"' || c == u'\'') {
            m_state = c == u'"' ? InDoubleQuotes : InSingleQuotes;
            add(m_at, 1, SyntaxRole::AttributeValue);
            ++m_at;
        } else if (isNameChar(c)) {
            const qsizetype start = m_at;
            while (m_at < m_line.size() && isNameChar(m_line[m_at]))
                ++m_at;
            add(start, m_at - start, SyntaxRole::AttributeName);
        } else {
            ++m_at;
        }
    }

    // Starts after the opening quote, or at the start of the line if the value began further up.
    // In b="x&amp;y" the whole value is added first and the 5 characters of the entity after it,
    // so that the entity's colour wins.
    void quotedValue(QChar quote)
    {
        const qsizetype found = m_line.indexOf(quote, m_at);
        const qsizetype end = found < 0 ? m_line.size() : found + 1;
        add(m_at, end - m_at, SyntaxRole::AttributeValue);
        for (qsizetype i = m_line.indexOf(u'&', m_at); i >= 0 && i < end; i = m_line.indexOf(u'&', i + 1))
            entityAt(i);
        m_at = end;
        if (found >= 0)
            m_state = InTag;
    }

    // &name; &#123; &#x1F;
    qsizetype entityAt(qsizetype start)
    {
        qsizetype i = start + 1;
        if (i < m_line.size() && m_line[i] == u'#')
            ++i;
        const qsizetype nameStart = i;
        while (i < m_line.size() && m_line[i].isLetterOrNumber())
            ++i;
        if (i == nameStart || i >= m_line.size() || m_line[i] != u';')
            return start + 1;
        add(start, i + 1 - start, SyntaxRole::Entity);
        return i + 1;
    }

    void entity() { m_at = entityAt(m_at); }

    // A script or style body runs to its own end tag.
    void rawText()
    {
        const QStringView endTag = m_raw == Style ? QStringView(u"</style") : QStringView(u"</script");
        const qsizetype found = m_line.indexOf(endTag, m_at, Qt::CaseInsensitive);
        if (found < 0) {
            m_at = m_line.size();
            return;
        }
        // m_at stays on the "<" so that text() reads the end tag like any other tag. Until then,
        // "<" and "&" in the body mean nothing.
        m_at = found;
        m_state = Text;
        m_raw = NoRaw;
    }

    QStringView m_line;
    int m_state;
    int m_raw;
    qsizetype m_at = 0;
    QList<SyntaxSpan> m_spans;
};

// --- VRML ---

enum VrmlState { VrmlCode = 0, VrmlInString = 1 };

// The point is no identifier character, so "a.b" in a ROUTE is read as two words.
bool isVrmlIdChar(QChar c)
{
    if (c.unicode() <= 0x20 || c.unicode() == 0x7F)
        return false;
    return !QStringView(u"\"#',.[]\\{}").contains(c);
}

bool isVrmlIdStart(QChar c)
{
    return isVrmlIdChar(c) && !c.isDigit() && c != u'+' && c != u'-';
}

bool isVrmlKeyword(QStringView word)
{
    static const QStringList keywords = {
        u"DEF"_s,   u"USE"_s,         u"PROTO"_s,     u"EXTERNPROTO"_s,  u"ROUTE"_s,     u"TO"_s,
        u"IS"_s,    u"eventIn"_s,     u"eventOut"_s,  u"field"_s,        u"exposedField"_s,
        u"IMPORT"_s, u"EXPORT"_s,     u"AS"_s,        u"inputOnly"_s,    u"outputOnly"_s,
        u"initializeOnly"_s, u"inputOutput"_s, u"TRUE"_s, u"FALSE"_s,   u"NULL"_s};
    return keywords.contains(word);
}

// Scans one line of VRML. Only an open string reaches into the next line; a comment ends with its
// line.
class VrmlScanner {
public:
    VrmlScanner(QStringView line, int state) : m_line(line), m_state(state) {}

    LineSyntax scan()
    {
        if (m_state == VrmlInString)
            stringBody(0);
        while (m_at < m_line.size())
            step();
        return {m_spans, m_state};
    }

private:
    void add(qsizetype start, qsizetype length, SyntaxRole role) { addSpan(m_spans, start, length, role); }

    void step()
    {
        const QChar c = m_line[m_at];
        if (c == u'#') {
            add(m_at, m_line.size() - m_at, SyntaxRole::Comment);
            m_at = m_line.size();
        } else if (c == u'"') {
            // The span starts at the quote, but m_at has already moved past it when stringBody()
            // looks for the closing one.
            stringBody(m_at++);
        } else if (startsNumber()) {
            number();
        } else if (isVrmlIdStart(c)) {
            word();
        } else {
            ++m_at;
        }
    }

    // From start (the opening quote, or the line's start inside a string)
    // to the closing quote, skipping escaped characters.
    void stringBody(qsizetype start)
    {
        qsizetype i = m_at;
        // A backslash at the end of the line takes i one past the size, so the end is taken from
        // the line's size and not from i.
        while (i < m_line.size() && m_line[i] != u'"')
            i += m_line[i] == u'\\' ? 2 : 1;
        const bool closed = i < m_line.size();
        m_at = closed ? i + 1 : m_line.size();
        add(start, m_at - start, SyntaxRole::String);
        m_state = closed ? VrmlCode : VrmlInString;
    }

    // A digit must follow the optional sign and point, so "-.5" is a number and a lone "-" is not.
    bool startsNumber() const
    {
        const auto digitAt = [this](qsizetype i) { return i < m_line.size() && m_line[i].isDigit(); };
        // Inside or right after a word no number begins. Signs are excepted, so in "1+2" the "+"
        // is skipped after the 1 and the 2 is still found to be a number.
        if (m_at > 0 && isVrmlIdChar(m_line[m_at - 1]) && m_line[m_at - 1] != u'+' && m_line[m_at - 1] != u'-')
            return false;
        qsizetype i = m_at;
        if (m_line[i] == u'+' || m_line[i] == u'-')
            ++i;
        if (i < m_line.size() && m_line[i] == u'.')
            ++i;
        return digitAt(i);
    }

    void number()
    {
        const qsizetype start = m_at;
        ++m_at; // a sign, a point or the first digit
        while (m_at < m_line.size()) {
            const QChar c = m_line[m_at];
            // A sign belongs to the number only right after an e: "1e-5" is one number, while
            // "1-5" stops before the "-".
            const bool exponentSign = (c == u'+' || c == u'-') && (m_line[m_at - 1] == u'e' || m_line[m_at - 1] == u'E');
            if (!(c.isLetterOrNumber() || c == u'.' || exponentSign))
                break;
            ++m_at;
        }
        add(start, m_at - start, SyntaxRole::Number);
    }

    // step() has checked the first character, so the name is never empty and name[0] exists.
    void word()
    {
        const qsizetype start = m_at;
        while (m_at < m_line.size() && isVrmlIdChar(m_line[m_at]))
            ++m_at;
        const QStringView name = m_line.mid(start, m_at - start);
        if (isVrmlKeyword(name)) {
            add(start, name.size(), SyntaxRole::Keyword);
            // In "DEF Box1 Transform" this leaves Box1 uncoloured, and Transform gets the NodeType
            // colour for its capital. The flag lives with the scanner, so it reaches no further
            // than this line.
            m_nextIsName = name == u"DEF" || name == u"USE";
        } else if (m_nextIsName) {
            m_nextIsName = false; // a node's own name keeps the text colour
        } else {
            add(start, name.size(), name[0].isUpper() ? SyntaxRole::NodeType : SyntaxRole::FieldName);
        }
    }

    QStringView m_line;
    int m_state;
    qsizetype m_at = 0;
    bool m_nextIsName = false;
    QList<SyntaxSpan> m_spans;
};

} // namespace

// QSyntaxHighlighter gives -1 as the state before the first block. It has to become 0 here, since
// the low four bits of -1 would read as state 15.
LineSyntax markupLine(QStringView line, int state)
{
    return MarkupScanner(line, state < 0 ? 0 : state).scan();
}

LineSyntax vrmlLine(QStringView line, int state)
{
    return VrmlScanner(line, state < 0 ? 0 : state).scan();
}

// SourceHighlighter::colour() passes in the previous block's state and stores the returned one. It
// deals with plain text itself before calling this; for Plain the result here has no spans.
LineSyntax sourceLine(SourceLanguage language, QStringView line, int state)
{
    switch (language) {
    case SourceLanguage::Markup:
        return markupLine(line, state);
    case SourceLanguage::Vrml:
        return vrmlLine(line, state);
    case SourceLanguage::Plain:
        break;
    }
    return {};
}

} // namespace browser
