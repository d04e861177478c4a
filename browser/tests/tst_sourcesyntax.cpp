// The text pane's colouring rules without the pane: which stretch of a
// line is a tag, a value, a comment …, also where one goes on over lines,
// and which language a document is coloured as.

#include "sourcesyntax.h"

#include <QTest>

using namespace browser;
using namespace Qt::StringLiterals;

namespace {

// Each role gets a letter of its own, so a wrong role changes the compared string even where the
// span's text is right. Where an initial is taken another letter stands in: N is an attribute
// name, so a number is D and a node type Y.
QChar roleLetter(SyntaxRole role)
{
    switch (role) {
    case SyntaxRole::Tag: return u'T';
    case SyntaxRole::AttributeName: return u'N';
    case SyntaxRole::AttributeValue: return u'V';
    case SyntaxRole::Comment: return u'C';
    case SyntaxRole::Entity: return u'E';
    case SyntaxRole::Keyword: return u'K';
    case SyntaxRole::NodeType: return u'Y';
    case SyntaxRole::FieldName: return u'F';
    case SyntaxRole::Number: return u'D';
    case SyntaxRole::String: return u'S';
    }
    // Reached by a role that has no case above. It then shows as '?' in the failure output and
    // cannot be mistaken for one of the expected letters.
    return u'?';
}

// "T[<p] N[class] V["x"]": each span's role letter and text, in order; the
// lines of a document separated by " | ", each started in the state the
// line before ended in.
QString described(SourceLanguage language, const QStringList &lines)
{
    QStringList described;
    // Every document starts in state 0, so no table row depends on the one before it.
    int state = 0;
    for (const QString &line : lines) {
        const LineSyntax syntax = sourceLine(language, line, state);
        QStringList spans;
        // A span's start and length count within its own line. Text outside the spans leaves no
        // trace in the result, so an expected string also states, by omission, what stays plain.
        for (const SyntaxSpan &span : syntax.spans)
            spans << roleLetter(span.role) + u'[' + line.mid(span.start, span.length) + u']';
        described << spans.join(u' ');
        // Without this hand-over the second line of a comment, tag, value or string would be read
        // as if it began a document.
        state = syntax.endState;
    }
    // A line without spans still adds an empty entry, which keeps the separators in step with the
    // lines: three lines with an empty middle one give "x |  | y", with two spaces between the
    // bars.
    return described.join(QStringLiteral(" | "));
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name plus _data has set up. The
// markup and VRML rows go through described() and compare one string per document, while the
// language rows call sourceLanguageFor() directly.
class TestSourceSyntax : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void markup_data();
    void markup();
    void vrml_data();
    void vrml();
    void plainTextHasNoColours();
    void language_data();
    void language();
};

void TestSourceSyntax::markup_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("spans");
    QTest::newRow("tag, attribute, entity") << QStringList{u"<p class=\"x\">Text &amp; mehr</p>"_s}
                                            << u"T[<p] N[class] V[\"x\"] T[>] E[&amp;] T[</p>]"_s;
    // A lone "&" and the empty "&;" are no entities and get no span.
    QTest::newRow("numeric entities") << QStringList{u"&#8594; &#x2192; & allein &;"_s}
                                      << u"E[&#8594;] E[&#x2192;]"_s;
    QTest::newRow("empty element, single quotes") << QStringList{u"<img src='a.png'/>"_s}
                                                  << u"T[<img] N[src] V['a.png'] T[/>]"_s;
    QTest::newRow("declaration") << QStringList{u"<?xml version=\"1.0\"?>"_s}
                                 << u"T[<?xml] N[version] V[\"1.0\"] T[?>]"_s;
    QTest::newRow("doctype") << QStringList{u"<!DOCTYPE html>"_s} << u"T[<!DOCTYPE] N[html] T[>]"_s;
    // The "<" is followed by a space, so no tag opens; the expected string is empty because
    // nothing is coloured.
    QTest::newRow("a lone < is text") << QStringList{u"a < b && c"_s} << QString();
    // Spans may overlap: the value's span covers the whole quoted text, and the entity inside it
    // follows as a second span, so the order of the two matters.
    QTest::newRow("entity inside a value")
        << QStringList{u"<a href=\"x?a=1&amp;b\">"_s} << u"T[<a] N[href] V[\"x?a=1&amp;b\"] E[&amp;] T[>]"_s;
    QTest::newRow("comment") << QStringList{u"<!-- <b>fett</b> --> <b>"_s}
                             << u"C[<!-- <b>fett</b> -->] T[<b>]"_s;
    // Neither "a<b" nor the tag and entity inside the quotes count in a script body; "</script>"
    // ends it.
    QTest::newRow("script body as it stands")
        << QStringList{u"<script>if (a<b) s = \"<p>&amp;\";</script>"_s} << u"T[<script>] T[</script>]"_s;
    // The opening and closing tags differ in letter case and still belong together. "</style>" and
    // "<i>" touch without a gap and come out as one span, not two.
    QTest::newRow("style body as it stands")
        << QStringList{u"<STYLE>p > b { color: red }</style><i>"_s} << u"T[<STYLE>] T[</style><i>]"_s;
    // The markers are coloured and the text between them is not. The first "]" after "<![CDATA["
    // is the one described() adds to close the span.
    QTest::newRow("CDATA") << QStringList{u"<![CDATA[ x < y ]]>"_s} << u"T[<![CDATA[] T[]]>]"_s;
    QTest::newRow("comment over lines") << QStringList{u"a <!-- b"_s, u"<c>"_s, u"d --> <i>"_s}
                                        << u"C[<!-- b] | C[<c>] | C[d -->] T[<i>]"_s;
    QTest::newRow("tag over lines") << QStringList{u"<svg width=\"10\""_s, u"  height='2'>x"_s}
                                    << u"T[<svg] N[width] V[\"10\"] | N[height] V['2'] T[>]"_s;
    // An open quote carries over the line end: "zwei" is still part of the value, and its closing
    // quote lets ">" end the tag.
    QTest::newRow("value over lines") << QStringList{u"<a title=\"eins"_s, u"zwei\">"_s}
                                      << u"T[<a] N[title] V[\"eins] | V[zwei\"] T[>]"_s;
    QTest::newRow("script over lines")
        << QStringList{u"<script type=\"a\">"_s, u"var s = '<b>';"_s, u"</script><b>"_s}
        << u"T[<script] N[type] V[\"a\"] T[>] |  | T[</script><b>]"_s;
    // The state has to remember which tag is open, not just that one is: the ">" on the second
    // line starts a script body, so "x<y" stays plain.
    QTest::newRow("script tag over lines")
        << QStringList{u"<script"_s, u"src=\"a.js\">x<y"_s, u"</script>"_s}
        << u"T[<script] | N[src] V[\"a.js\"] T[>] | T[</script>]"_s;
}

void TestSourceSyntax::markup()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, spans);
    QCOMPARE(described(SourceLanguage::Markup, lines), spans);
}

void TestSourceSyntax::vrml_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("spans");
    QTest::newRow("header") << QStringList{u"#VRML V2.0 utf8"_s} << u"C[#VRML V2.0 utf8]"_s;
    // The name after DEF gets no span, and neither do braces and brackets. A sign and an exponent
    // belong to their number, as in -1.5 and 2e3.
    QTest::newRow("DEF, node, fields, numbers")
        << QStringList{u"DEF Ball Transform { translation 0 -1.5 2e3 children [ ] }"_s}
        << u"K[DEF] Y[Transform] F[translation] D[0] D[-1.5] D[2e3] F[children]"_s;
    QTest::newRow("USE keeps the name plain") << QStringList{u"USE Ball"_s} << u"K[USE]"_s;
    // In a route the part before the dot is coloured as a node type and the part after it as a
    // field, though "Uhr" and "Weg" are names of nodes.
    QTest::newRow("ROUTE") << QStringList{u"ROUTE Uhr.fraction_changed TO Weg.set_fraction"_s}
                           << u"K[ROUTE] Y[Uhr] F[fraction_changed] K[TO] Y[Weg] F[set_fraction]"_s;
    // An escaped quote does not end the string, so "Welt" stays inside it.
    QTest::newRow("string with escapes, comment")
        << QStringList{u"Text { string \"Hallo \\\"Welt\\\"\" } # Gruß"_s}
        << u"Y[Text] F[string] S[\"Hallo \\\"Welt\\\"\"] C[# Gruß]"_s;
    // The comma separates like a space: "1,0.5" is two numbers.
    QTest::newRow("number forms") << QStringList{u"diffuseColor 0xFF 1,0.5 .25 +3"_s}
                                  << u"F[diffuseColor] D[0xFF] D[1] D[0.5] D[.25] D[+3]"_s;
    // Digits within a name start no number. In these rows a capital first letter gives a node type
    // and a small one a field name.
    QTest::newRow("digits inside a name") << QStringList{u"Material2 a1b"_s} << u"Y[Material2] F[a1b]"_s;
    QTest::newRow("PROTO interface") << QStringList{u"PROTO Rad [ field SFBool an TRUE ]"_s}
                                     << u"K[PROTO] Y[Rad] K[field] Y[SFBool] F[an] K[TRUE]"_s;
    // The "#" stands inside a string still open at the line end, so it starts no comment.
    QTest::newRow("string over lines") << QStringList{u"string \"a #b"_s, u"c\" 1"_s}
                                       << u"F[string] S[\"a #b] | S[c\"] D[1]"_s;
}

void TestSourceSyntax::vrml()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, spans);
    QCOMPARE(described(SourceLanguage::Vrml, lines), spans);
}

void TestSourceSyntax::plainTextHasNoColours()
{
    QCOMPARE(described(SourceLanguage::Plain, {u"<p>DEF 1 # x"_s}), QString());
}

void TestSourceSyntax::language_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<SourceLanguage>("language");
    QTest::newRow("HTML") << u"a.htm"_s << u"<html>"_s << SourceLanguage::Markup;
    // Leading line breaks and spaces are skipped before the content is judged, and the suffix .txt
    // does not stand against it.
    QTest::newRow("markup by content") << u"x.txt"_s << u"\n  <svg>"_s << SourceLanguage::Markup;
    QTest::newRow("markup after a BOM") << QString() << u"\uFEFF<?xml?>"_s << SourceLanguage::Markup;
    QTest::newRow("VRML header") << u"a.txt"_s << u"#VRML V2.0 utf8\n"_s << SourceLanguage::Vrml;
    QTest::newRow("X3D classic header") << QString() << u"#X3D V3.0 utf8\n"_s << SourceLanguage::Vrml;
    // Content is asked before the name; the suffix .wrl decides where the text gives no hint, as
    // in the row "VRML by suffix".
    QTest::newRow("content beats suffix") << u"alt.wrl"_s << u"<HTML>"_s << SourceLanguage::Markup;
    // The name may be a whole path, and its suffix counts in any letter case.
    QTest::newRow("SVG by suffix") << u"/p/bild.SVG"_s << u"Text"_s << SourceLanguage::Markup;
    QTest::newRow("VRML by suffix") << u"welt.wrl"_s << u"Shape {}"_s << SourceLanguage::Vrml;
    QTest::newRow("plain") << u"liesmich.txt"_s << u"Hallo"_s << SourceLanguage::Plain;
    QTest::newRow("nothing") << QString() << QString() << SourceLanguage::Plain;
}

void TestSourceSyntax::language()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    // QTEST compares with the current row's "language" column, so that value needs no QFETCH.
    QTEST(sourceLanguageFor(name, text), "language");
}

QTEST_APPLESS_MAIN(TestSourceSyntax)
#include "tst_sourcesyntax.moc"
