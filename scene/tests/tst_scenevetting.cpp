// The look over a scene's text before Coin reads it: what it refuses, with
// the line, what it must let through, and the scenes the programs bring.

#include "scenevetting.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace scene;

class TestSceneVetting final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refuses_data();
    void refuses();
    void accepts_data();
    void accepts();
    void bundledScenesPass();
};

namespace {

const QByteArray vrml2 = "#VRML V2.0 utf8\n";
const QByteArray vrml1 = "#VRML V1.0 ascii\n";

// Groups inside groups on line 2, two brackets each.
QByteArray nestedGroups(int groups)
{
    // Depth is twice the number of groups, as each opens a brace and a square bracket: 12000
    // groups give 24000 levels, 12501 give 25002.
    return vrml2 + QByteArray("Group { children [ ").repeated(groups) + QByteArray("] } ").repeated(groups) + '\n';
}

// P0 is a box; each further PROTO holds two of the one before.
QByteArray doublingProtos(int levels)
{
    // The text grows by one line per level while the instances double. Counting Shape, Box and
    // Group nodes, level n holds 3 * 2^n - 1 of them: 5 at level 1, 3071 at level 10, over three
    // billion at level 30.
    QByteArray text = vrml2 + "PROTO P0 [ ] { Shape { geometry Box { } } }\n";
    for (int i = 1; i <= levels; ++i) {
        const QByteArray before = 'P' + QByteArray::number(i - 1);
        text += "PROTO P" + QByteArray::number(i) + " [ ] { Group { children [ " + before + " { } " + before + " { } ] } }\n";
    }
    return text + 'P' + QByteArray::number(levels) + " { }\n";
}

// QLatin1String turns each byte into one character, so pass plain ASCII type names.
QString unknownNode(int line, const char *type)
{
    return QStringLiteral("Zeile %1: „%2“ ist kein Knoten einer VRML-Szene.").arg(line).arg(QLatin1String(type));
}

// line is where the PROTO is declared, not where the name turns up again in its body.
QString protoInItself(int line, const char *name)
{
    return QStringLiteral("Zeile %1: „%2“ enthält sich selbst.").arg(line).arg(QLatin1String(name));
}

// line is that of the USE, not of the DEF. A single arg() call fills both places marked %2.
QString useInItself(int line, const char *name)
{
    return QStringLiteral("Zeile %1: „USE %2“ steht in „%2“ selbst.").arg(line).arg(QLatin1String(name));
}

const QString notVrml = QStringLiteral(
    "Die Datei ist keine VRML-Szene: ihre erste Zeile beginnt nicht mit „#VRML V2.0“ oder „#VRML V1.0“.");
const QString tooMuchText = QStringLiteral("Die Szene enthält mehr als 100000 Zeichen Text.");

} // namespace

void TestSceneVetting::refuses_data()
{
    QTest::addColumn<QByteArray>("scene");
    QTest::addColumn<QString>("reason");

    QTest::newRow("html") << QByteArray("<html></html>") << notVrml;
    QTest::newRow("empty") << QByteArray() << notVrml;
    // The header has to start at the very first byte, so even an otherwise good scene is refused
    // here.
    QTest::newRow("byte order mark before the header") << "\xEF\xBB\xBF" + vrml2 << notVrml;
    QTest::newRow("Inventor file")
        << QByteArray("#Inventor V2.1 ascii\nSeparator { }\n")
        << "Die Datei ist eine Inventor-Datei; gezeigt werden nur VRML-Szenen (#VRML V2.0 oder V1.0).";

    QTest::newRow("Inventor node among children")
        << vrml2 + "Group {\n children [\n  QuadMesh { }\n ] }\n" << unknownNode(4, "QuadMesh");
    // The comment between the DEF name and the node type must be skipped, and the line reported is
    // that of the type.
    QTest::newRow("Inventor node after DEF and a comment")
        << vrml2 + "DEF Datei # Kommentar\n File { name \"x.iv\" }\n" << unknownNode(3, "File");
    QTest::newRow("unknown node as a PROTO's default value")
        << vrml2 + "PROTO P [\n field SFNode n NurbsSurface { }\n] { Group { } }\n" << unknownNode(3, "NurbsSurface");
    // The known nodes depend on the header: Separator belongs to 1.0 only and Shape to 2.0 only,
    // as this row and the next show from both sides.
    QTest::newRow("VRML 1.0 node in VRML 2.0") << vrml2 + "Separator { }\n" << unknownNode(2, "Separator");
    QTest::newRow("VRML 2.0 node in VRML 1.0") << vrml1 + "Separator {\n Shape { }\n}\n" << unknownNode(3, "Shape");
    QTest::newRow("VRML 1.0 extension node")
        << vrml1 + "Separator {\n Kugel { fields [ SFFloat radius ] radius 2 }\n}\n" << unknownNode(3, "Kugel");
    // A PROTO counts only from its declaration onwards; one that follows later does not help.
    QTest::newRow("PROTO used before its declaration")
        << vrml2 + "Turm { }\nPROTO Turm [ ] { Group { } }\n" << unknownNode(2, "Turm");
    // The line is that of filename, not of the node. A Texture2 without a file name passes in
    // accepts_data().
    QTest::newRow("Texture2 naming a file")
        << vrml1 + "Separator {\n Texture2 {\n  wrapS REPEAT\n  filename \"bild.png\"\n }\n}\n"
        << "Zeile 5: Ein „Texture2“ mit Dateinamen wird nicht gelesen.";

    QTest::newRow("PROTO in its own body")
        << vrml2 + "PROTO Turm [ ]\n{\n Group { children Turm { } }\n}\n" << protoInItself(2, "Turm");
    QTest::newRow("PROTO in its own default value")
        << vrml2 + "\nPROTO Ast [ field SFNode n Ast { } ] { Group { } }\n" << protoInItself(3, "Ast");
    QTest::newRow("PROTOs through each other")
        << vrml2 + "PROTO A [ ] { Group { } }\nPROTO B [ ] { A { } }\nPROTO A [ ] { B { } }\n" << protoInItself(4, "A");
    // Aussen holds Innen, whose body uses Aussen again. The reason names the inner PROTO and its
    // line.
    QTest::newRow("PROTO declared inside the PROTO it uses")
        << vrml2 + "PROTO Aussen [ ] {\n PROTO Innen [ ] { Aussen { } }\n Innen { }\n}\n" << protoInItself(3, "Innen");

    QTest::newRow("USE inside its own DEF")
        << vrml2 + "DEF Arm Transform {\n children [\n  Shape { geometry Box { } }\n  USE Arm\n ]\n}\n"
        << useInItself(5, "Arm");
    // A node given to a Script field counts as lying inside the group around it, just like a
    // child.
    QTest::newRow("USE of an ancestor in a Script field")
        << vrml2 + "DEF Welt Group { children [\n Script { field SFNode welt USE Welt }\n] }\n"
        << useInItself(3, "Welt");
    QTest::newRow("USE of an ancestor in VRML 1.0")
        << vrml1 + "DEF Teil Separator {\n Cube { }\n USE Teil\n}\n" << useInItself(4, "Teil");

    // The first depth past the limit that whole groups can reach, since 12500 of them make exactly
    // 25000.
    QTest::newRow("25002 brackets") << nestedGroups(12501)
                                    << "Zeile 2: Die Szene ist tiefer als 25000 Ebenen verschachtelt.";
    // Far past the limit, to show that the look itself copes with depth like this and still
    // returns its reason.
    QTest::newRow("200000 brackets") << nestedGroups(100000)
                                     << "Zeile 2: Die Szene ist tiefer als 25000 Ebenen verschachtelt.";
    QTest::newRow("PROTOs doubling 30 times") << doublingProtos(30)
                                              << "Die Szene ist zu groß: ihre PROTO-Instanzen ergeben zusammen mehr als "
                                                 "20000 Knoten.";
    // 60000 and 40001 characters make 100001, one over the limit; the strings of one list are
    // added up.
    QTest::newRow("Text over the limit")
        << vrml2 + "Shape { geometry Text { string [ \"" + QByteArray(60000, 'x') + "\",\n \""
               + QByteArray(40001, 'y') + "\" ] } }\n"
        << tooMuchText;
    // Here 50000 and 50001 are spread over two nodes, so the sum runs over the whole scene.
    QTest::newRow("AsciiText over the limit, spread over nodes")
        << vrml1 + "Separator { AsciiText { string \"" + QByteArray(50000, 'x') + "\" }\n AsciiText { string \""
               + QByteArray(50001, 'y') + "\" } }\n"
        << tooMuchText;

    // Coin reads a string field's value up to white space, quoted or not.
    QTest::newRow("quote inside an unquoted string")
        << vrml2 + "WorldInfo { title a\" }\nQuadMesh { }\nWorldInfo { title b\" }\n" << unknownNode(3, "QuadMesh");
    // The # belongs to the value a#. Taken as a comment, it would hide the QuadMesh later on the
    // same line.
    QTest::newRow("# inside an unquoted string")
        << vrml1 + "Separator {\n Info { string a# } Cube { } QuadMesh { }\n}\n" << unknownNode(3, "QuadMesh");
    // x}} is one value and only the brace after the space closes WorldInfo. Counted as brackets,
    // the three braces would bring the depth from 3 to 0, and USE A would seem to stand outside A.
    QTest::newRow("brackets inside an unquoted string")
        << vrml2 + "DEF A Group { children [\n WorldInfo { title x}} }\n USE A\n] }\n" << useInItself(4, "A");
    // The value may begin without white space: the field name ends at the dot and .x} is the
    // string.
    QTest::newRow("field name glued to its value")
        << vrml2 + "WorldInfo { title.x} }\nQuadMesh { }\n" << unknownNode(3, "QuadMesh");
    // That s takes a string is known only from the field declaration inside the Script itself.
    QTest::newRow("unquoted value of a Script's own string field")
        << vrml2 + "DEF A Group { children [\n Script { field SFName s x}} }\n USE A ] }\n" << useInItself(4, "A");
    // Here the type of s comes from the PROTO's interface and has to be remembered until P is
    // used.
    QTest::newRow("unquoted value of a PROTO's string field")
        << vrml2 + "PROTO P [ field MFString s [ ] ] { Group { } }\n"
                   "DEF A Group { children [\n P { s x}} }\n USE A ] }\n"
        << useInItself(5, "A");
    QTest::newRow("unquoted Text over the limit")
        << vrml2 + "Shape { geometry Text { string " + QByteArray(100001, 'x') + " } }\n" << tooMuchText;
    // If only a line feed ended a comment, the header would swallow the whole text and no node
    // would be seen. Each carriage return also counts as a line.
    QTest::newRow("carriage returns end comments")
        << QByteArray("#VRML V1.0 ascii\rSeparator { }\rQuadMesh { }\r") << unknownNode(3, "QuadMesh");
    QTest::newRow("a standard node with fields of its own")
        << vrml1 + "Separator {\n Cube { fields [ SFFloat width ] width 2 }\n}\n"
        << "Zeile 3: Ein „Cube“ mit eigenen Feldern („fields“) wird nicht gelesen.";

    // This row and the next two hold two faults each; the one that comes first in the text is
    // reported, whatever its kind.
    QTest::newRow("a DEF cycle before an unknown node")
        << vrml2 + "DEF A Group { children USE A }\nQuadMesh { }\n" << useInItself(2, "A");
    QTest::newRow("an unknown node before a PROTO cycle")
        << vrml2 + "QuadMesh { }\nPROTO P [ ] { P { } }\n" << unknownNode(2, "QuadMesh");
    QTest::newRow("a PROTO cycle before an unknown node")
        << vrml2 + "PROTO P [ ] { P { } }\nQuadMesh { }\n" << protoInItself(2, "P");
    QTest::newRow("lines counted through strings and comments")
        << vrml2 + "WorldInfo { info [ \"eins\nzwei\" ] } # { Kommentar\r\n\r\nCone { }\nSoCube { }\n"
        << unknownNode(6, "SoCube");
}

void TestSceneVetting::refuses()
{
    QFETCH(QByteArray, scene);
    QFETCH(QString, reason);
    // Compares the whole sentence, so a changed wording or line number fails the row too.
    QCOMPARE(vetSceneText(scene), reason);
}

void TestSceneVetting::accepts_data()
{
    QTest::addColumn<QByteArray>("scene");

    // Fremd has no body here, only the interface of its EXTERNPROTO, and that is enough to use it.
    // The Script's USE Links is fine because Links is already closed, and the braces in the url
    // are string text.
    QTest::newRow("VRML 2.0 with PROTOs, a Script and a ROUTE")
        << vrml2 + "EXTERNPROTO Fremd [ field SFFloat groesse ] \"fremd.wrl#Fremd\"\n"
                   "PROTO Saeule [ field SFFloat hoehe 2  field SFNode aussehen Appearance { material Material { } }\n"
                   "  exposedField MFNode extra [ ]  field SFNode leer NULL  eventIn SFTime tick ] {\n"
                   "  Transform { children [ Shape { appearance IS aussehen geometry Cylinder { height IS hoehe } }\n"
                   "    Group { children IS extra } ] }\n"
                   "}\n"
                   "PROTO Paar [ ] { Group { children [ Saeule { } Saeule { hoehe 1 } ] } }\n"
                   "DEF Links Saeule { hoehe 3 extra [ Shape { geometry Sphere { } } ] }\n"
                   "Paar { } Paar { } Fremd { groesse 2 }\n"
                   "DEF Uhr TimeSensor { loop TRUE }\n"
                   "DEF Dreher Script {\n"
                   "  field SFNode links USE Links\n"
                   "  eventIn SFFloat anteil\n"
                   "  url \"javascript: function anteil(a) { links.hoehe = a; }\"\n"
                   "}\n"
                   "ROUTE Uhr.fraction_changed TO Dreher.anteil\n";
    // Inside the outer Kiste the name already means the inner Shape, which is closed by then, so
    // USE Kiste there is no cycle. Checking only for an open DEF of that name would refuse this
    // scene.
    QTest::newRow("DEF and USE of siblings, a name DEFed again inside")
        << vrml2 + "DEF Rot Material { diffuseColor 1 0 0 }\n"
                   "Shape { appearance Appearance { material USE Rot } geometry Box { } }\n"
                   "DEF Kiste Transform { children [ DEF Kiste Shape { geometry Box { } } USE Kiste ] }\n"
                   "USE Kiste\n";
    QTest::newRow("VRML 1.0 Separators")
        << vrml1 + "Separator {\n"
                   " DEF Blau Material { diffuseColor 0 0 1 }\n"
                   " Texture2 { wrapS REPEAT }\n"
                   " Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
                   " IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"
                   " Separator { USE Blau Translation { translation 2 0 0 } Cube { }\n"
                   "  AsciiText { string \"Würfel\" } }\n"
                   "}\n";
    QTest::newRow("brackets and node names in comments and strings")
        << vrml2 + "# QuadMesh { [ [\n"
                   "WorldInfo { title \"QuadMesh { ] \\\" {\" info [ \"File {\" ] } # } }\n"
                   "Shape { geometry Text { string \"SoCube { USE\" } }\n";
    QTest::newRow("9000 brackets") << nestedGroups(4500);
    QTest::newRow("10000 brackets") << nestedGroups(5000);
    QTest::newRow("24000 brackets") << nestedGroups(12000);
    QTest::newRow("PROTOs doubling 10 times") << doublingProtos(10);
    QTest::newRow("10000 nodes without PROTOs")
        << vrml2 + QByteArray("Transform { children [ Shape { geometry Box { } } ] }\n").repeated(5000);
    // Exactly 100000 characters: 99998 plus two, provided that ä, two bytes in UTF-8, and the
    // escaped quote count as one each. The WorldInfo text and the font family must not be added.
    QTest::newRow("Text at the limit, other strings not counted")
        << vrml2 + "WorldInfo { info \"" + QByteArray(200000, 'w') + "\" }\n"
           "Shape { geometry Text { fontStyle FontStyle { family \"SERIF\" } string [ \"" + QByteArray(99998, 'x')
               + "ä\\\"\" ] } }\n";
    // All that follows the open quote is string text, so QuadMesh is no node, and the unclosed
    // braces are no reason to refuse.
    QTest::newRow("string left open at the end") << vrml2 + "WorldInfo { title \"offen { QuadMesh {";
    // Inside the list white space separates the values: a], }, QuadMesh, { and } are five strings,
    // and only the ] standing alone ends the list.
    QTest::newRow("brackets and node names in a list of unquoted strings")
        << vrml2 + "WorldInfo { info [ a] } QuadMesh { } ] }\n";
    // After IS comes a field name, not a string value, so the brace in t} closes WorldInfo.
    QTest::newRow("IS as a string field's value")
        << vrml2 + "PROTO P [ field SFString t \"\" ] { WorldInfo { title IS t} }\nP { t \"x\" } P { }\n";
}

void TestSceneVetting::accepts()
{
    QFETCH(QByteArray, scene);
    QCOMPARE(vetSceneText(scene), QString());
}

void TestSceneVetting::bundledScenesPass()
{
    // The macro must be a string literal set by the build, since it is joined to "/Formel" at
    // compile time.
    const QDir folder(QStringLiteral(KALKORA_CONTENT_DIR "/Formel"));
    const QStringList scenes = folder.entryList({QStringLiteral("*.wrl")}, QDir::Files);
    // A wrong or empty folder would otherwise skip the loop and pass.
    QVERIFY(!scenes.isEmpty());
    for (const QString &name : scenes) {
        QFile file(folder.filePath(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        const QString reason = vetSceneText(file.readAll());
        // An empty reason means accepted; otherwise the message names the file along with the
        // reason.
        QVERIFY2(reason.isEmpty(), qPrintable(name + QStringLiteral(": ") + reason));
    }
}

// No application object is created, as looking over text needs none.
QTEST_APPLESS_MAIN(TestSceneVetting)
#include "tst_scenevetting.moc"
