/*
 * Moves the rules of a drawing's style sheets onto its elements as attributes, reading the drawing
 * twice. The first pass splits the text of the style elements into rules, one per selector, which
 * are then sorted so that a more specific rule comes later. The second pass copies the drawing
 * token by token and, at a start tag, lets the matching rules overwrite one another in that order.
 */
#include "svgstyles.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace webpane {

namespace {

struct Selector {
    QString type; // empty: any
    QString className;
    QString id;
    int specificity = 0;
};

struct Rule {
    Selector selector;
    QList<QPair<QString, QString>> declarations;
    int order = 0;
};

// One simple selector, or false when it is more than that.
bool parseSelector(const QString &text, Selector &selector)
{
    // Each part of the pattern may be missing, so blank text matches too and is refused separately
    // below. A selector with a combinator, such as "g text", does not match.
    static const QRegularExpression simple(
        QStringLiteral(R"(^\s*(\*|[A-Za-z][\w-]*)?(?:\.([\w-]+)|#([\w-]+))?\s*$)"));
    const QRegularExpressionMatch m = simple.match(text);
    if (!m.hasMatch() || text.trimmed().isEmpty())
        return false;
    selector.type = m.captured(1) == u"*" ? QString() : m.captured(1);
    selector.className = m.captured(2);
    selector.id = m.captured(3);
    // "text.label" gives 11, "#axis" 100 and "*" 0.
    selector.specificity = (selector.id.isEmpty() ? 0 : 100) + (selector.className.isEmpty() ? 0 : 10)
        + (selector.type.isEmpty() ? 0 : 1);
    return true;
}

void addRule(QStringView selectors, QStringView body, QList<Rule> &rules)
{
    QList<QPair<QString, QString>> declarations;
    for (const QString &declaration : body.toString().split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon <= 0)
            continue;
        const QString name = declaration.left(colon).trimmed().toLower();
        QString value = declaration.mid(colon + 1).trimmed();
        // An attribute has no place for this mark, so "red !important" is stored as "red".
        value.remove(QStringLiteral("!important"));
        if (!name.isEmpty() && !value.trimmed().isEmpty())
            declarations.append({name, value.trimmed()});
    }
    // A selector that cannot be parsed is left out alone; the others in the list keep the shared
    // declarations.
    for (const QString &part : selectors.toString().split(u',')) {
        Selector selector;
        if (parseSelector(part, selector))
            rules.append({selector, declarations, int(rules.size())});
    }
}

// The rules of a style sheet in one pass over it (a drawing is no trusted
// file: no pattern that could take quadratic time on a long sheet). Comments
// go; an at-rule's own head is passed over, the rules inside it count.
void parseRules(const QString &sheet, QList<Rule> &rules)
{
    QString css;
    css.reserve(sheet.size());
    for (qsizetype at = 0; at < sheet.size();) {
        const qsizetype comment = sheet.indexOf(QStringLiteral("/*"), at);
        css += QStringView(sheet).mid(at, (comment < 0 ? sheet.size() : comment) - at);
        if (comment < 0)
            break;
        const qsizetype end = sheet.indexOf(QStringLiteral("*/"), comment + 2);
        // A comment that is never closed swallows the rest of the sheet.
        at = end < 0 ? sheet.size() : end + 2;
    }
    qsizetype start = 0; // where the current selector begins
    qsizetype open = -1; // the brace of the block being read, -1 outside one
    QStringView selectors;
    for (qsizetype i = 0; i < css.size(); ++i) {
        if (css[i] == u'{') {
            selectors = QStringView(css).mid(start, i - start);
            // An inner brace replaces the outer one. In "@media print { .a { fill: red } }" the
            // second brace makes ".a" the selector, the first closing brace adds the rule, and the
            // last one finds no open block and adds nothing.
            open = i;
            start = i + 1;
        } else if (css[i] == u'}') {
            if (open >= 0 && !selectors.contains(u'@'))
                addRule(selectors, QStringView(css).mid(open + 1, i - open - 1), rules);
            open = -1;
            start = i + 1;
        }
    }
}

bool selects(const Selector &s, QStringView type, const QStringList &classes, QStringView id)
{
    // An empty field matches everything; the filled ones must all match.
    return (s.type.isEmpty() || s.type == type) && (s.className.isEmpty() || classes.contains(s.className))
        && (s.id.isEmpty() || s.id == id);
}

} // namespace

QByteArray withStyleRulesApplied(const QByteArray &svg)
{
    if (!svg.contains("<style"))
        return svg;
    QList<Rule> rules;
    {
        QXmlStreamReader reader(svg);
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"style")
                parseRules(reader.readElementText(QXmlStreamReader::IncludeChildElements), rules);
        }
        if (reader.hasError() || rules.isEmpty())
            return svg;
    }
    // The sort has to be stable: rules of equal specificity stay in sheet order, so the later one
    // is applied last and wins.
    std::stable_sort(rules.begin(), rules.end(), [](const Rule &a, const Rule &b) {
        return a.selector.specificity < b.selector.specificity;
    });

    QByteArray out;
    QXmlStreamReader reader(svg);
    QXmlStreamWriter writer(&out);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.tokenType() != QXmlStreamReader::StartElement) {
            if (reader.tokenType() != QXmlStreamReader::StartDocument) // the declaration is not needed
                writer.writeCurrentToken(reader);
            continue;
        }
        writer.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
        for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations())
            writer.writeNamespace(ns.namespaceUri().toString(), ns.prefix().toString());
        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringList classes = attributes.value(QStringLiteral("class")).toString().split(u' ', Qt::SkipEmptyParts);
        // The attributes the element has, then what the rules set, the
        // more specific rule last.
        QList<QPair<QString, QString>> set;
        for (const Rule &rule : rules) {
            if (!selects(rule.selector, reader.name(), classes, attributes.value(QStringLiteral("id"))))
                continue;
            for (const auto &declaration : rule.declarations) {
                auto found = std::find_if(set.begin(), set.end(), [&](const auto &p) { return p.first == declaration.first; });
                // A name is kept once, since XML forbids the same attribute twice on an element.
                if (found != set.end())
                    found->second = declaration.second;
                else
                    set.append(declaration);
            }
        }
        for (const QXmlStreamAttribute &attribute : attributes) {
            // A rule outranks the element's own presentation attribute: with ".a { fill: blue }",
            // fill="red" on an element of class a is dropped and fill="blue" written below. An
            // attribute in a namespace stays even when its local name is the same.
            const bool replaced = attribute.namespaceUri().isEmpty()
                && std::any_of(set.cbegin(), set.cend(), [&](const auto &p) { return p.first == attribute.name(); });
            if (!replaced)
                writer.writeAttribute(attribute);
        }
        for (const auto &[name, value] : set)
            writer.writeAttribute(name, value);
    }
    // After an error the output is cut short at that point, so the input is returned instead.
    return reader.hasError() ? svg : out;
}

} // namespace webpane
