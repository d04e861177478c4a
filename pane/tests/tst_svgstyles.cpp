// A drawing's style rules written onto its elements, as the light pane
// hands drawings to Qt's renderer: which rule wins, and what is left alone.

#include "svgstyles.h"

#include <QTest>
#include <QXmlStreamReader>

namespace {

// The attribute of the element with this id in the rewritten drawing.
QString attributeOf(const QByteArray &svg, const QString &id, const QString &name)
{
    // The rewritten drawing is parsed again, not compared as text, so attribute order and quoting
    // do not matter here.
    QXmlStreamReader reader(webpane::withStyleRulesApplied(svg));
    // A parse error also makes atEnd() true, so broken output ends the loop instead of hanging it.
    while (!reader.atEnd()) {
        // An element without the attribute yields a null string, which compares equal to "". Rows
        // that expect "" therefore mean: found, but not styled.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.attributes().value(QStringLiteral("id")) == id)
            return reader.attributes().value(name).toString();
    }
    // Differs from "", so a lost element cannot pass for an unstyled one.
    return QStringLiteral("(no element)");
}

// Both parts go in unescaped, which lets a row pass in a body that is deliberately malformed.
QByteArray drawing(const QByteArray &css, const QByteArray &body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><style>" + css + "</style>" + body
        + "</svg>";
}

} // namespace

class TestSvgStyles final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rulesBecomeAttributes_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("value");
        // Two classes and no styling of its own: any value found on it must come from a rule.
        const QByteArray label = "<text id=\"t\" class=\"zahl klein\">1</text>";
        QTest::newRow("class") << drawing(".zahl { font-size: 10px }", label) << "font-size" << "10px";
        QTest::newRow("second class") << drawing(".klein { font-style: italic }", label) << "font-style" << "italic";
        QTest::newRow("type") << drawing("text { font-size: 14px }", label) << "font-size" << "14px";
        // The type rule comes last and would win by order alone; the class selector is more
        // specific, so 10px stays.
        QTest::newRow("class beats type, whatever the order")
            << drawing(".zahl { font-size: 10px } text { font-size: 14px }", label) << "font-size" << "10px";
        // A type plus a class outranks a lone class, although the blue rule is written later.
        QTest::newRow("type.class beats class") << drawing("text.zahl { fill: red } .zahl { fill: blue }", label)
                                                << "fill" << "red";
        // Each selector is a single class, so the tie goes to the rule written last.
        QTest::newRow("later of equals wins") << drawing(".zahl { fill: red } .klein { fill: blue }", label)
                                              << "fill" << "blue";
        QTest::newRow("id beats class") << drawing("#t { fill: red } .zahl { fill: blue }", label) << "fill" << "red";
        QTest::newRow("in a list") << drawing("line, .zahl { font-weight: bold }", label) << "font-weight" << "bold";
        // In CSS an SVG presentation attribute ranks below every style rule, so the blue must be
        // replaced.
        QTest::newRow("rule over the element's attribute")
            << drawing(".zahl { fill: red }", "<text id=\"t\" class=\"zahl\" fill=\"blue\">1</text>") << "fill" << "red";
        // Reads the style attribute, not fill: it outranks the rules and must come through
        // unchanged.
        QTest::newRow("style attribute kept")
            << drawing(".zahl { fill: red }", "<text id=\"t\" class=\"zahl\" style=\"fill: blue\">1</text>") << "style"
            << "fill: blue";
        QTest::newRow("other class untouched") << drawing(".achse { stroke: red }", label) << "stroke" << "";
        // The text has no g around it; a parser that looked only at the last part of the selector
        // would turn it red.
        QTest::newRow("descendant selector ignored") << drawing("g .zahl { fill: red }", label) << "fill" << "";
        // The commented rule must not count, and "!important" must not end up in the attribute's
        // value.
        QTest::newRow("comments and !important")
            << drawing("/* .zahl { fill: red } */ .zahl { fill: blue !important }", label) << "fill" << "blue";
    }

    void rulesBecomeAttributes()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        QCOMPARE(attributeOf(svg, QStringLiteral("t"), attribute), value);
    }

    void leavesWhatItCannotReadAsItWas_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::newRow("no style") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><text>1</text></svg>");
        QTest::newRow("not well-formed") << drawing(".a { fill: red }", "<text class=\"a\">1</txt>");
        // The entity is declared nowhere, so reading fails after the start tag has passed; a
        // half-rewritten drawing must not come out.
        QTest::newRow("unknown entity") << drawing(".a { fill: red }", "<text class=\"a\">&fremd;</text>");
    }

    void leavesWhatItCannotReadAsItWas()
    {
        QFETCH(QByteArray, svg);
        // Compared byte for byte with the input, so even writing the same XML out afresh would
        // fail.
        QCOMPARE(webpane::withStyleRulesApplied(svg), svg);
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSvgStyles)
#include "tst_svgstyles.moc"
