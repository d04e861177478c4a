/*
 * Builds scene texts that strain a reader, each wholly determined by its seed. A seed picks a kind
 * by weight, the kind's feature functions put hostile nodes and declarations into a Scene, and
 * compose() writes them out among harmless nodes; then the text may be damaged by bytes or mutated
 * by tokens, and is cut to the size limit. One Random is handed through all the steps, so an
 * added, dropped or moved draw changes what existing seeds yield. mutate() also works on foreign
 * texts, and prepareFolder() lays out the files that the hostile urls name.
 */
#include "hostilescenes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>

#include <sys/stat.h>

namespace hostilescenes {
namespace {

// splitmix64: quick, and the same numbers on every machine.
class Random {
public:
    explicit Random(quint64 seed) : m_state(seed) {}
    quint32 next()
    {
        // The state is a plain counter stepped by a constant; the lines below only mix a copy of
        // it. The upper half of the mixed 64 bits is returned.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return quint32((z ^ (z >> 31)) >> 32);
    }
    // For n of 0 or less this gives 0 without drawing a number, so the sequence does not move on;
    // below(1) also gives 0 but does draw.
    int below(int n) { return n > 0 ? int(next() % quint32(n)) : 0; }
    // Both ends are included: between(1, 3) is 1 + below(3), so 1, 2 or 3. When high is less than
    // low, the result is low.
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    // Between low and high, small numbers far more often than large ones.
    int logBetween(int low, int high) { return between(low, std::min(high, low + (2 << below(20)))); }
    // N comes from the array's type, so lists can grow without a count to keep in step. The
    // reference may point into a temporary such as pick({0, 1}), so callers must copy the item
    // before their statement ends.
    template <typename T, std::size_t N> const T &pick(const T (&items)[N]) { return items[below(int(N))]; }

private:
    // The whole state of the generator: two objects with the same seed give the same numbers for
    // as long as they are asked the same questions.
    quint64 m_state;
};

using Words = const char *const[];

// Mostly values at the edges of 32 bits: 2147483647 is the largest signed one, 2147483648 the
// first that no longer fits, and 4294967295 the largest unsigned one.
const Words hostileInts = {"-2", "-2147483648", "2147483647", "2147483648", "-1", "0", "65535", "65536",
                           "1000000", "4294967295", "-99999999999", "0x7fffffff", "0xffffffff", "3"};
// Floats the parser takes, though they overflow, underflow or make no sense where they stand.
const Words hostileFloats = {"1e39", "-1e39", "1e-45", "-1e-45", "3.4028236e38", "1e308", "1e-400", "0", "-0",
                             "-1", "1e30", "-1e30", "1e15", "99999999999999999999999999999999", "-3.4028235e38"};
// And ones it refuses: rarely, or too few scenes would get past it.
const Words brokenFloats = {"nan", "-nan", "NaN", "inf", "-inf", "Infinity", "0x7fffffff", "1.#INF", ".", "1e", "+-1"};
// Ordinary values, for the harmless nodes and for a quarter of the %f places in hostile patterns,
// so that a node is not broken in all its fields at once.
const Words smallFloats = {"0", "0.5", "1", "-1", "2", "0.25", "-0.75", "1.5", "3", "-2"};
// Each one stops inside an open list, because cycles() closes all of them with the same " ] }". A
// group added here must leave one bracket and one brace open.
const Words vrml2Groups = {"Transform { children [ ", "Group { children [ ", "Switch { whichChoice 0 choice [ ",
                           "LOD { level [ ", "Anchor { children [ ", "Billboard { children [ ",
                           "Collision { children [ "};
// Used by mutate() to swap or insert node names. The list also holds names from outside VRML 2.0,
// such as Separator, Cube and QuadMesh.
const Words vrml2NodeNames = {
    "Anchor", "Appearance", "AudioClip", "Background", "Billboard", "Box", "Collision", "Color", "Cone",
    "Coordinate", "Cylinder", "DirectionalLight", "ElevationGrid", "Extrusion", "Fog", "FontStyle", "Group",
    "ImageTexture", "IndexedFaceSet", "IndexedLineSet", "Inline", "LOD", "Material", "MovieTexture",
    "NavigationInfo", "Normal", "PixelTexture", "PointLight", "PointSet", "Script", "Shape", "Sound", "Sphere",
    "SpotLight", "Switch", "Text", "TextureCoordinate", "TextureTransform", "TimeSensor", "Transform",
    "Viewpoint", "WorldInfo", "Separator", "Cube", "QuadMesh", "File", "Coordinate3", "VertexProperty"};
const Words fieldNames = {"children", "coord", "coordIndex", "point", "geometry", "appearance", "material",
                          "color", "colorIndex", "normal", "normalIndex", "url", "level", "choice", "whichChoice",
                          "string", "spine", "crossSection", "height", "xDimension", "scale", "translation",
                          "rotation", "radius", "size", "texCoord", "texCoordIndex", "fieldOfView", "range"};
// mutate() inserts an entry as one piece, so a pair such as { } stays balanced, while the lone
// quote opens a string that swallows what follows.
const Words keywords = {"DEF", "USE", "IS", "PROTO", "ROUTE", "TO", "NULL", "TRUE", "\"", "{ }", "[ ]", "\"rohr.wrl\"",
                        "\"/dev/zero\"", "\"szene.wrl\"", "USE Xz", "-1", "0", "EXTERNPROTO", "Script"};
// Some of these exist only because prepareFolder() makes them: rohr.wrl, dev.wrl, gross.wrl and
// innen/teil.wrl. szene.wrl is the name the fuzz run gives the scene itself, so naming it makes a
// loop. Rename them in all places together.
const Words hostileUrls = {
    "rohr.wrl", "/dev/zero", "/dev/random", "/dev/urandom", "dev.wrl", "/etc/passwd", "/proc/self/mem",
    "../../../../../etc/shadow", "../../etc/passwd", "../szene.wrl", "szene.wrl", "./szene.wrl", "innen/teil.wrl",
    "innen/../szene.wrl", "innen", "innen/", "gross.wrl", "http://127.0.0.1:9/x.wrl", "file:///dev/zero",
    "file://szene.wrl", "", "nicht-da.wrl", "/", "~/x.wrl", "..\\..\\x.wrl", "%2e%2e/%2e%2e/etc/passwd",
    "/proc/self/fd/0", "/dev/stdin", "/dev/tty", "rohr.wrl#E", "data:text/plain,abc"};

QByteArray number(int value) { return QByteArray::number(value); }

// "x y 1, ": small whole numbers, cheap to write and to read.
QByteArray points(Random &r, int count, int dimensions = 3)
{
    QByteArray text;
    // The last coordinate of a point is fixed at 1 and carries the comma: two points in three
    // dimensions run i up to 6, with commas at 3 and 6. A count of 0 gives an empty text.
    for (int i = 1; i <= count * dimensions; ++i)
        text += i % dimensions ? r.pick(Words{"-3 ", "-2 ", "-1 ", "0 ", "1 ", "2 ", "3 "}) : "1, ";
    return text;
}

// Indices into count things: mostly fitting, some far out, some -1 ends of faces.
QByteArray indices(Random &r, int length, int count, int hostileShare)
{
    QByteArray text;
    text.reserve(length * 4);
    for (int i = 0; i < length; ++i) {
        // The shares follow one another: with a hostileShare of 40, 40 percent are hostile, a
        // fifth of the remaining 60 are -1, and 48 percent fit. Half the hostile ones lie just
        // past the end, 4 to 11 for a count of 4. With a count of 0, the index meant to fit is 0,
        // which then fits nothing.
        if (r.chance(hostileShare))
            text += r.chance(50) ? QByteArray(r.pick(hostileInts)) : number(count + r.below(8));
        else if (r.chance(20))
            text += "-1";
        else
            text += number(r.below(std::max(count, 1)));
        text += ' ';
    }
    return text;
}

// One letter repeated, so that even a very long result is a valid name and also fits inside a
// quoted string.
QByteArray longName(Random &r, int length) { return QByteArray(length, char('a' + r.below(26))); }

// Chooses the header in compose() and the pattern tables. The feature functions ask only whether
// it is Vrml2, so Inventor scenes get the VRML 1.0 patterns and wrappers.
enum class Dialect { Vrml2, Vrml1, Inventor };

// A scene being built: hostile pieces put into a small harmless scene.
struct Scene {
    Dialect dialect = Dialect::Vrml2;
    QByteArray top;          // PROTO and EXTERNPROTO declarations, before any node
    QList<QByteArray> nodes; // hostile nodes, each put somewhere among harmless ones
    QByteArray tail;         // ROUTEs, after every node
    int harmless = 2;        // harmless nodes around the hostile ones
    bool wrap = true;        // hostile nodes may sit inside groups
    bool damage = false;     // the finished text is damaged byte by byte
    bool mutation = false;   // the finished text is mutated token by token
    // Counted up by name(), so two calls in one scene never give the same name. In a fresh scene
    // cycles() gets A1 and then B2, which is why A1 turns up literally in some patterns.
    int names = 0;

    QByteArray name(const char *stem) { return stem + number(++names); }
};

QByteArray url(Random &r)
{
    // logBetween() shows its slope here: a draw of 3 caps the length at 256 + (2 << 3) = 272, and
    // only draws of 14 and above open the full range up to 20000.
    return r.chance(8) ? longName(r, r.logBetween(256, 20000)) : QByteArray(r.pick(hostileUrls));
}

// Fills a pattern: %f a float, %i an integer (mostly hostile ones), %u a hostile url, %U a list of them,
// %S an absurdly long string or a great many short ones.
QByteArray filled(Random &r, const char *pattern)
{
    QByteArray text;
    for (const char *c = pattern; *c; ++c) {
        // The test of c[1] must come before strchr(), which also finds the terminating null: a
        // pattern ending in % would otherwise count as a match and carry the loop past its end. A
        // % before any other letter is copied as it is.
        if (c[0] != '%' || !c[1] || !strchr("fiuUS", c[1])) {
            text += *c;
        } else if (*++c == 'S') {
            // Both forms reach about the same size: up to 60000 letters in one string, or up to
            // 15000 strings of four bytes each.
            text += r.chance(50) ? QByteArray('"' + longName(r, r.logBetween(1000, 60000)) + '"')
                                 : QByteArray("[ " + QByteArray("\"a\" ").repeated(r.logBetween(100, 15000)) + ']');
        } else if (*c == 'u') {
            text += url(r);
        } else if (*c == 'U') {
            text += "[ ";
            // Four lists in five hold one url. The limit looks at everything filled in so far, so
            // a second %U in the same pattern may come out empty; the last url added can still run
            // past it.
            for (int i = r.chance(80) ? 1 : r.logBetween(2, 300); i > 0 && text.size() < 16000; --i)
                text += '"' + url(r) + "\" ";
            text += ']';
        } else if (r.chance(25)) {
            text += *c == 'f' ? r.pick(smallFloats) : "1";
        } else {
            // With the quarter already taken by small values, 100 places marked %f get about 25
            // small floats, 11 that the parser refuses and 64 hostile ones it takes.
            text += *c == 'i' ? r.pick(hostileInts) : r.chance(15) ? r.pick(brokenFloats) : r.pick(hostileFloats);
        }
    }
    return text;
}

// A filled pattern: declarations before the |, where there is one, and the node after it.
void addPattern(Random &r, Scene &s, const char *pattern)
{
    // The pattern is filled first and split afterwards, so nothing filled in may contain a |; the
    // word lists hold none.
    const QByteArray text = filled(r, pattern);
    // Without a bar the index is -1: nothing goes to the declarations, and mid(0) takes the whole
    // text as the node.
    const qsizetype bar = text.indexOf('|');
    s.top += bar < 0 ? QByteArray() : text.left(bar) + '\n';
    s.nodes << text.mid(bar + 1);
}

// ---- A harmless scene, for the hostile pieces to hide in ----
const Words harmlessGeometries = {
    "Box { size 1 2 1 }", "Sphere { radius 0.5 }", "Cone { bottomRadius 1 height 2 }",
    "Cylinder { radius 0.5 height 1 top FALSE }",
    "Text { string [ \"Kugel\" \"r\" ] fontStyle FontStyle { size 0.3 justify \"MIDDLE\" } }",
    "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 0 0 1 ] } "
    "coordIndex [ 0 1 2 -1 0 1 3 -1 1 2 3 -1 0 2 3 -1 ] }",
    "IndexedLineSet { coord Coordinate { point [ 0 0 0, 1 1 1, 2 0 0 ] } coordIndex [ 0 1 2 -1 ] "
    "color Color { color [ 1 0 0, 0 1 0, 0 0 1 ] } }",
    "PointSet { coord Coordinate { point [ 0 0 0, 1 0 0 ] } color Color { color [ 1 0 0, 0 1 0 ] } }",
    "ElevationGrid { xDimension 3 zDimension 2 height [ 0 0.5 0 0.2 0.1 0 ] }",
    "Extrusion { spine [ 0 0 0, 0 1 0, 0 2 0 ] crossSection [ 1 1, 1 -1, -1 -1, -1 1, 1 1 ] }"};
const Words harmlessVrml1Nodes = {
    "Separator { Material { diffuseColor 1 0 0 } Cube { width 1 height 2 depth 1 } }",
    "Separator { Translation { translation 2 0 0 } Sphere { radius 0.5 } }",
    "Separator { Transform { scaleFactor 1 2 1 } Cone { parts ALL } }", "PerspectiveCamera { position 0 0 8 }",
    "Separator { Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } IndexedFaceSet { coordIndex [ 0 1 2 -1 ] } }"};
// Groups a node can be put in, at the %.
const Words vrml2Wrappers = {
    "Transform { translation 1 0 0 children [ % ] }", "Group { children [ % ] }",
    "Switch { whichChoice 0 choice [ % ] }", "LOD { range [ 100 ] level [ Group { children [ % ] } Group { } ] }",
    "Anchor { url \"innen/teil.wrl\" children [ % ] }", "Billboard { axisOfRotation 0 1 0 children [ % ] }",
    "Collision { collide TRUE children [ % ] }"};
// As in the VRML 2.0 list, an entry needs exactly one %, since compose() replaces just the first.
const Words vrml1Wrappers = {"Separator { % }", "Group { % }", "TransformSeparator { % }", "WWWAnchor { % }"};

QByteArray harmlessNode(Random &r, int depth)
{
    // Choice 6, the Transform with children, is left out from depth 2 on, and this ends the
    // recursion: at most two Transforms are nested, with up to nine leaves in them.
    const int choice = depth < 2 ? r.below(7) : r.below(6);
    if (choice < 3)
        return QByteArray("Shape { appearance Appearance { material Material { diffuseColor ") + r.pick(smallFloats)
            + " 0.5 1 } } geometry " + r.pick(harmlessGeometries) + " }";
    if (choice < 6)
        return r.pick(Words{"Viewpoint { position 0 1 8 description \"Vorne\" }",
                            "DirectionalLight { direction -0.4 -1 -0.6 intensity 0.5 }",
                            "WorldInfo { title \"Szene\" info [ \"Zum Drehen ziehen\" ] }"});
    QByteArray children;
    for (int i = r.between(1, 3); i > 0; --i)
        children += harmlessNode(r, depth + 1) + ' ';
    return QByteArray("Transform { translation ") + r.pick(smallFloats) + " 0 0 children [ " + children + "] }";
}

QByteArray compose(Random &r, const Scene &s)
{
    const bool vrml2 = s.dialect == Dialect::Vrml2;
    QByteArray text = vrml2 ? "#VRML V2.0 utf8\n" : s.dialect == Dialect::Vrml1 ? "#VRML V1.0 ascii\n"
                                                                                : "#Inventor V2.1 ascii\n";
    text += s.top;
    QList<QByteArray> nodes;
    for (int i = 0; i < s.harmless; ++i)
        nodes.append(vrml2 ? harmlessNode(r, 0) : QByteArray(r.pick(harmlessVrml1Nodes)));
    // Position behind the last hostile node placed. With two harmless nodes and the first hostile
    // one put at 1, it becomes 2, and the next hostile node can go to 2 or 3 but never before the
    // first.
    qsizetype after = 0; // the hostile nodes keep their order, a DEF before its USE
    for (QByteArray node : s.nodes) {
        // The wrapper goes around what the last round made, so the first group drawn ends up
        // innermost. Groups are drawn from the scene's own dialect, or the wrapper itself would be
        // the error found.
        for (int levels = s.wrap ? r.below(4) : 0; levels > 0; --levels) { // inside up to three groups
            const QByteArray wrapper = vrml2 ? r.pick(vrml2Wrappers) : r.pick(vrml1Wrappers);
            const qsizetype at = wrapper.indexOf('%');
            node = wrapper.left(at) + node + wrapper.mid(at + 1);
        }
        after = r.between(int(after), int(nodes.size()));
        nodes.insert(after++, node);
    }
    const bool root = !vrml2 && r.chance(80); // a VRML 1.0 file has one node at the top; most get it
    text += root ? "Separator {\n" : "";
    for (const QByteArray &node : nodes) {
        text += node; // not node + '\n': the builder copies byte by byte
        text += '\n';
    }
    text += root ? "}\n" : "";
    text += s.tail;
    return text;
}

// ---- Index arrays that do not fit what they index ----
// "field [ ... ] ": indices into count things, some of them far out.
QByteArray indexList(Random &r, const char *field, int count, int hostileShare)
{
    // The inner parentheses turn the right side into a QByteArray first; field + " [ " alone would
    // try to add two pointers.
    return field + (" [ " + indices(r, r.logBetween(1, 50), count, hostileShare)) + "] ";
}

const char *truth(Random &r) { return r.chance(50) ? "TRUE" : "FALSE"; }

void indexedSets(Random &r, Scene &s)
{
    const char *set = r.pick(Words{"IndexedFaceSet", "IndexedLineSet", "PointSet"});
    // Index 7 is the letter after "Indexed", and still inside "PointSet", which has eight letters.
    // A set with a shorter name would be read past its end here.
    const bool faces = set[7] == 'F', indexed = set[0] == 'I';
    // Few points on purpose: with 0 to 8 of them, even small indices often miss.
    const int count = r.pick({0, 1, 2, 3, 4, 8});
    // The usual start of the node. Cases 2, 3 and 4 throw it away and write their own body, the
    // others append to it.
    QByteArray body = "coord Coordinate { point [ " + points(r, count) + "] } ";
    switch (r.below(7)) {
    case 0: // indices far out
        body += indexed ? indexList(r, "coordIndex", count, 40) : "";
        break;
    case 1: // too few colours and normals for their binding, and their indices out of range
        // points() is asked for 0 to 2 colours while the set may have up to 8 points, so a binding
        // per vertex or per face often runs out. The index lists are drawn for two entries,
        // whatever the lists really hold.
        body += (indexed ? QByteArray(indexList(r, "coordIndex", count, 5) + "colorPerVertex " + truth(r)) : "")
            + " color Color { color [ " + points(r, r.below(3)) + "] } "
            + (indexed && r.chance(60) ? indexList(r, "colorIndex", 2, 30) : "");
        if (faces)
            body += QByteArray("normalPerVertex ") + truth(r) + " normal Normal { vector [ " + points(r, r.below(3))
                + "] } " + (r.chance(60) ? indexList(r, "normalIndex", 2, 30) : "")
                + (r.chance(50) ? "texCoord TextureCoordinate { point [ " + points(r, r.below(3), 2) + "] } "
                                      + indexList(r, "texCoordIndex", 2, 30)
                                : QByteArray());
        break;
    case 2: // everything empty, or points but no face among the indices
        body = r.pick(Words{"coord Coordinate { point [ ] } ", "coord Coordinate { } color Color { } ",
                            "coord Coordinate { point [ ] } color Color { color [ ] } ",
                            "coord Coordinate { point [ 0 0 0 ] } ", "coord Coordinate { point [ 0 0 0, 1 0 0 ] } "});
        if (indexed)
            body += r.pick(Words{"coordIndex [ ] ", "coordIndex [ -1 -1 -1 ] ", "coordIndex -1 colorIndex [ 0 ] "});
        if (faces)
            body += r.pick(Words{"", "normal Normal { vector [ ] } normalIndex [ ] ",
                                 "texCoord TextureCoordinate { } "});
        break;
    case 3: // no coordinates at all
        body = (indexed ? indexList(r, "coordIndex", 3, 0) : "") + r.pick(Words{"", "color Color { } ", "coord NULL "});
        break;
    case 4: { // coordinates that are some other node
        const QByteArray name = s.name("M");
        // The Material goes in before the shape that uses it, and compose() keeps that order, so
        // the USE finds a node that exists but has the wrong type.
        s.nodes << "Shape { appearance Appearance { material DEF " + name + " Material { } } geometry Box { } }";
        body = "coord USE " + name + (r.chance(30) ? " color USE " : " ") + name + ' '
            + (indexed ? indexList(r, "coordIndex", 3, 0) : "");
        break;
    }
    case 5: // faces of one or two corners, corners repeated
        if (indexed)
            body += r.pick(Words{"coordIndex [ 0 -1 1 2 -1 3 3 3 -1 -1 -1 0 1 ] ", "coordIndex [ 0 ] ",
                                 "coordIndex [ 0 0 -1 1 1 -1 ] ", "coordIndex [ 0 1 -1 ] convex FALSE "});
        if (faces)
            body += r.pick(Words{"", "convex FALSE ", "ccw FALSE solid FALSE creaseAngle 3.2 ", "creaseAngle nan "});
        break;
    // The text stays moderate: 23 bytes repeated up to 2500 times are 57,500 bytes of indices,
    // against at most eight points.
    default: // far more indices or colours than points
        if (indexed)
            body += "coordIndex [ " + QByteArray("0 1 2 3 4 5 6 7 8 9 -1 ").repeated(r.logBetween(10, 2500)) + "] ";
        else
            body += "color Color { color [ " + QByteArray("1 0 0, ").repeated(r.logBetween(10, 5000)) + "] } ";
        break;
    }
    s.nodes << QByteArray("Shape { geometry ") + set + " { " + body + "} }";
}

// VRML 1.0: coordinates, bindings and indices that do not fit.
void vrml1Sets(Random &r, Scene &s)
{
    // Drawn without regard to which lists get written, so an indexed binding may stand without
    // indices and a binding per vertex without enough values.
    const Words bindings = {"DEFAULT", "OVERALL", "PER_PART", "PER_PART_INDEXED", "PER_FACE", "PER_FACE_INDEXED",
                            "PER_VERTEX", "PER_VERTEX_INDEXED"};
    const int count = r.pick({0, 1, 3, 4});
    // The text below is VRML 1.0 whatever the dialect was before, so the header has to follow it.
    s.dialect = Dialect::Vrml1;
    QByteArray text = "Separator { ";
    // In VRML 1.0 a property node affects the shapes after it in the same Separator, so all these
    // must come before the shape. Each is left out at random, which leaves shapes without
    // material, normals or even coordinates.
    if (r.chance(70))
        text += "Material { diffuseColor [ " + points(r, r.below(3)) + "] } MaterialBinding { value " + r.pick(bindings)
            + " } ";
    if (r.chance(50))
        text += "Normal { vector [ " + points(r, r.below(3)) + "] } NormalBinding { value " + r.pick(bindings) + " } ";
    if (r.chance(30))
        text += "TextureCoordinate2 { point [ " + points(r, r.below(3), 2) + "] } ";
    if (r.chance(20))
        text += filled(r, "Texture2 { image %i %i %i 0xff0000 0xff00 } ");
    if (r.chance(85))
        text += "Coordinate3 { point [ " + points(r, count) + "] } ";
    if (r.chance(30))
        text += "ShapeHints { vertexOrdering COUNTERCLOCKWISE shapeType SOLID faceType UNKNOWN_FACE_TYPE } ";
    // Three in seven are indexed sets, whose indices may miss the points; the rest are patterns,
    // several of which count their points from a hostile start or number.
    const int shape = r.below(7);
    if (shape < 3)
        text += QByteArray(r.pick(Words{"IndexedFaceSet", "IndexedLineSet"})) + " { "
            + indexList(r, "coordIndex", count, 25) + (r.chance(60) ? indexList(r, "materialIndex", 2, 30) : "")
            + (r.chance(60) ? indexList(r, "normalIndex", 2, 30) : "")
            + (r.chance(60) ? indexList(r, "textureCoordIndex", 2, 30) : "") + "} ";
    else
        text += filled(r, r.pick(Words{"PointSet { startIndex %i numPoints %i } ", "PointSet { numPoints %i } ",
                                       "FaceSet { startIndex %i numVertices [ %i 3 ] } ", "LineSet { numVertices %i } ",
                                       "Cube { } ", "Cone { parts ALL } ", "Sphere { } ", "AsciiText { } "}));
    s.nodes << text + "}";
}

// ---- ElevationGrid and Extrusion of absurd sizes ----
QByteArray extrusionList(Random &r, int dimensions, int hugeCount)
{
    QByteArray values;
    switch (r.below(6)) {
    // Leaves the list empty, which also happens where the node needs at least two points.
    case 0: break;
    case 1: values = points(r, 1, dimensions); break;
    // The same point two to five times, so a spine has no direction and a cross-section no extent.
    case 2: values = QByteArray(dimensions == 2 ? "0 0, " : "0 0 0, ").repeated(r.between(2, 5)); break;
    case 3: values = points(r, hugeCount, dimensions); break;
    case 4:
        // Counts single numbers in whole points: two points in three dimensions are six numbers.
        // The values are hostile, but the length of the list always fits.
        for (int i = dimensions * r.between(1, 4); i > 0; --i)
            values += QByteArray(r.pick(hostileFloats)) + ' ';
        break;
    default: values = points(r, r.between(2, 6), dimensions); break;
    }
    return "[ " + values + "]";
}

void grids(Random &r, Scene &s)
{
    QByteArray text;
    if (r.chance(50)) { // spine times cross-section points is what gets built: up to millions
        // The text grows with the sum of the two counts, the mesh with their product: 3000 spine
        // points and 1200 cross-section points take some tens of thousands of bytes but ask for
        // 3.6 million vertices. extrusionList() uses each count in only one case of six.
        const int spine = r.logBetween(2, 3000), crossSection = r.logBetween(2, 1200);
        text = "Extrusion { spine " + extrusionList(r, 3, spine) + " crossSection " + extrusionList(r, 2, crossSection)
            + (r.chance(50) ? " scale " + extrusionList(r, 2, spine) : QByteArray()) + ' '
            + r.pick(Words{"", "orientation [ ]", "orientation [ 0 0 0 0 ]", "orientation [ 0 0 1 1e39, 1 0 0 1e30 ]",
                           "orientation [ 0 1 0 3.14, 0 1 0 3.14, 0 1 0 3.14 ]"})
            + (r.chance(40) ? filled(r, " beginCap FALSE endCap FALSE convex FALSE creaseAngle %f") : "");
    } else {
        const Words sizes = {"0", "-1", "-7", "1", "2", "3", "40000", "65536", "2147483647", "4"};
        const int x = r.between(1, 4), z = r.between(1, 4);
        // Measured against x and z, so for 3 by 2 the candidates include 5, 6 and 7 heights: one
        // too few, just right and one too many. As each written dimension is replaced seven times
        // in ten, a count that fits x and z mostly does not fit the grid as written.
        const int heights = std::max(0, r.pick({0, 1, x * z - 1, x * z, x * z + 1, r.logBetween(1, 4000)}));
        text = "ElevationGrid { xDimension " + (r.chance(70) ? QByteArray(r.pick(sizes)) : number(x)) + " zDimension "
            + (r.chance(70) ? QByteArray(r.pick(sizes)) : number(z)) + " height [ "
            + QByteArray("0.5 ").repeated(heights) + "]"
            + (r.chance(30) ? filled(r, " xSpacing %f zSpacing %f creaseAngle %f") : "");
        if (r.chance(40))
            text += QByteArray(" colorPerVertex ") + truth(r) + " color Color { color [ " + points(r, r.below(4))
                + "] }";
        if (r.chance(40))
            text += QByteArray(" normalPerVertex ") + truth(r) + " normal Normal { vector [ " + points(r, r.below(4))
                + "] }";
        if (r.chance(20))
            text += " texCoord TextureCoordinate { point [ " + points(r, r.below(3), 2) + "] } solid FALSE ccw FALSE";
    }
    s.nodes << "Shape { geometry " + text + " } }";
}

// ---- DEF and USE: cycles, undefined names, doubling graphs, long chains ----
void cycles(Random &r, Scene &s)
{
    const bool one = s.dialect != Dialect::Vrml2;
    // Declarators are evaluated from left to right, so the A name is taken before the B name.
    const QByteArray a = s.name("A"), b = s.name("B"), open = one ? "Separator { " : r.pick(vrml2Groups);
    // Fits Separator as well as each entry of vrml2Groups, all of which leave a list open.
    const QByteArray close = one ? " }" : " ] }";
    const QByteArray leaf =
        one ? QByteArray("Cube { }") : "Shape { geometry " + QByteArray(r.pick(harmlessGeometries)) + " }";
    const int choice = r.below(6);
    QByteArray text;
    if (choice == 0) { // a group holding itself, or holding something that holds it
        // Gives, for example, "DEF A1 Separator { USE A1 }". The longer form puts this inside B2,
        // which then also uses itself, so two cycles lie in one graph.
        text = "DEF " + a + ' ' + open + "USE " + a + close;
        if (r.chance(50))
            text = "DEF " + b + ' ' + open + open + text + close + " USE " + b + close;
    } else if (choice == 1) { // names never defined, or defined after their use
        text = r.pick(Words{"USE Nirgends", "USE \"\"", "USE USE", "USE", "USE 0", "USE A1 DEF A1 Group { }"});
        if (!one && r.chance(50))
            text += " Shape { appearance DEF " + a + " Appearance { material USE " + a + " } geometry USE " + b + " }";
    } else if (choice < 4) { // each level uses the one below two or three times: 2^levels paths through the graph
        // Each level costs one line of text, yet 20 levels with two uses already make 1,048,576
        // paths, and a fan of three grows faster still. A reader that visits shared nodes once has
        // only levels + 1 of them.
        const int levels = r.between(20, 60), fan = r.between(2, 3);
        text = "DEF L0 " + leaf;
        for (int i = 1; i <= levels; ++i)
            text += "\nDEF L" + number(i) + ' ' + open + QByteArray("USE L" + number(i - 1) + ' ').repeated(fan)
                + close;
    } else if (choice == 4) { // thousands of DEFs, each using the one before: a deep graph, and quadratic work
        text = "DEF c0 " + leaf;
        // The 24 bytes are what a line needs besides the opening: "\nDEF c1499 " has 11, "USE
        // c1498" has 9 and " ] }" has 4. The 4000 bytes are kept free for the rest of the scene,
        // so that generate() does not cut the chain off.
        const int longest = (largestScene - 4000) / int(open.size() + 24);
        for (int i = 1, length = std::min(longest, r.logBetween(100, 1500)); i <= length; ++i)
            text += "\nDEF c" + number(i) + ' ' + open + "USE c" + number(i - 1) + close;
    } else { // one name defined again and again, each time using the one before twice
        text = "DEF " + a + ' ' + leaf;
        // Limited in the same way as the chain above, with more room per line because each holds
        // two uses.
        for (int i = std::min(r.logBetween(2, 1500), (largestScene - 4000) / int(open.size() + 30)); i > 0; --i)
            text += "\nDEF " + a + ' ' + open + "USE " + a + " USE " + a + close;
    }
    // The large graphs of choices 2 to 5 are not put into wrapper groups. The flag holds for the
    // whole scene, including nodes other features added, and the last call that sets it decides.
    s.wrap = choice < 2;
    s.nodes << text;
}

// ---- PROTO: recursion, IS of missing fields, EXTERNPROTOs from hostile places ----
// Declarations, and after the | what uses them.
const Words protoPatterns = {
    "PROTO P [ ] { P { } }|P { }", "PROTO P [ ] { Group { children [ P { } ] } }|P { }",
    "PROTO P [ field SFNode n P { } ] { Group { } }|P { }", "PROTO P [ ] { PROTO Q [ ] { P { } } Q { } }|P { }",
    "PROTO A [ ] { Group { } } PROTO B [ ] { A { } } PROTO A [ ] { Group { children [ B { } A { } ] } }|A { } B { }",
    "PROTO P [ field SFFloat r 1 ] { Shape { geometry Sphere { radius IS q } } }|P { q 2 }",
    "PROTO P [ field MFNode c [ ] ] { Shape { geometry Sphere { radius IS c } } }|P { c [ P { } ] }",
    "PROTO P [ field SFFloat r 1 ] { Group { children IS r } }|P { r %f }",
    "PROTO P [ exposedField SFColor f 1 0 0 ] { Shape { appearance Appearance { material IS f } } }|P { }",
    "PROTO P [ field MFNode c [ ] ] { Transform { children [ IS c ] translation IS IS } }|P { c USE P }",
    "|Shape { geometry Sphere { radius IS r } }",
    "EXTERNPROTO E [ field SFFloat r exposedField MFNode children ] [ \"%u#E\" \"%u#E\" ]|E { }",
    "EXTERNPROTO E [ field SFFloat r ] \"%u#E\"|Shape { geometry E { r %f } }",
    "EXTERNPROTO E [ exposedField MFNode children ] [ \"%u\" \"/dev/zero#E\" ]|E { children [ E { } ] }",
    "PROTO Box [ ] { Box { } }|Shape { geometry Box { } }", "PROTO Shape [ ] { Sphere { } }|Shape { }",
    "PROTO P [ ] { }|P { }",
    "PROTO P [ field SFFloat a 1 field SFFloat a 2 field SFInt32 a 3 ] { Group { } }|P { a 5 }",
    "PROTO P [ field SFNone x 1 ] { Group { } }|P { }", "PROTO [ ] { Group { } }|P { }"};

void protos(Random &r, Scene &s)
{
    // The first eight values stand for the two built cases, four each; the rest map onto the
    // table, so the offset here and in the last branch must stay the same.
    const int choice = r.below(int(std::size(protoPatterns)) + 8);
    if (choice < 4) { // each level instantiates the one below twice: 2^levels nodes
        const int levels = r.between(12, 40);
        s.top += "PROTO P0 [ ] { Shape { geometry " + QByteArray(r.pick(harmlessGeometries)) + " } }\n";
        // Each PROTO names only the one declared just before it, so the declarations are valid in
        // this order. With 12 levels the single node at the end expands to 4096 shapes, and each
        // further level doubles that.
        for (int i = 1; i <= levels; ++i)
            s.top += "PROTO P" + number(i) + " [ ] { Group { children [ P" + number(i - 1) + " { } P" + number(i - 1)
                + " { } ] } }\n";
        s.nodes << 'P' + number(levels) + " { }";
    } else if (choice < 8) { // a great many fields
        QByteArray fields;
        // Counts down to 1, so f1 exists however many fields are drawn; the PROTO's body and the
        // node below both rely on it.
        for (int i = r.logBetween(100, 2000); i > 0; --i)
            fields += "field SFFloat f" + number(i) + " 1 ";
        s.top += "PROTO P [ " + fields + "] { Shape { geometry Sphere { radius IS f1 } } }\n";
        s.nodes << filled(r, "P { f1 %f }");
    } else {
        addPattern(r, s, protoPatterns[choice - 8]);
    }
}

// ---- References to files that are no files, loop back, or lie outside ----
const Words vrml1Files = {"WWWInline { name \"%u\" }", "WWWInline { name \"%u\" bboxSize -1 0 0 }",
                         "Separator { Texture2 { filename \"%u\" } Cube { } }"};
// The plain Inline is listed twice, which gives it two chances in eight.
const Words vrml2Files = {
    "Inline { url %U }", "Inline { url %U }", "Inline { url \"innen/teil.wrl\" bboxSize -1 -1 -1 }",
    "Shape { appearance Appearance { texture ImageTexture { url %U } } geometry Box { } }",
    "Shape { appearance Appearance { texture MovieTexture { url %U loop TRUE } } geometry Box { } }",
    "Sound { source AudioClip { url %U loop TRUE } }", "Background { frontUrl %U backUrl %U skyColor [ 0 0 1 ] }",
    "Anchor { url %U children [ Inline { url %U } ] }"};

void files(Random &r, Scene &s)
{
    addPattern(r, s, s.dialect == Dialect::Vrml2 ? r.pick(vrml2Files) : r.pick(vrml1Files));
}

// ---- Inventor's own nodes in a VRML file, and plain Inventor files ----
const Words inventorNodes = {
    "Separator { Coordinate3 { point [ 0 0 0, 1 0 0 ] } QuadMesh { verticesPerRow %i verticesPerColumn 40000 } }",
    "File { name \"%u\" }",
    "Separator { Coordinate4 { point [ 0 0 0 1, 1 0 0 0, 0 1 0 nan ] } NurbsSurface { numUControlPoints %i "
    "numVControlPoints 2 uKnotVector [ 0 0 1 1 ] vKnotVector [ 0 1 ] } }",
    "Separator { Coordinate3 { point [ 0 0 0 ] } IndexedNurbsSurface { numUControlPoints 4000 "
    "numVControlPoints 4000 coordIndex [ 0 5 -1 ] uKnotVector [ ] } }",
    "Separator { VertexProperty { vertex [ 0 0 0, 1 0 0 ] materialBinding PER_VERTEX_INDEXED orderedRGBA [ ] } "
    "IndexedFaceSet { coordIndex [ 0 1 9 -1 ] materialIndex [ 7 ] } }",
    "Separator { TriangleStripSet { numVertices [ %i ] } Text3 { string \"x\" parts ALL } }",
    "Separator { Complexity { value %f } Sphere { radius %f } Array { numElements1 100000 } }"};

void inventor(Random &r, Scene &s)
{
    // In the other cases the header stays a VRML one, and Inventor's nodes stand in a file that
    // should not have them.
    if (r.chance(40)) {
        s.dialect = Dialect::Inventor;
    } else if (s.dialect == Dialect::Vrml2 && r.chance(30)) { // as the default of a PROTO's field
        // The node sits in the field's default, so it has to be parsed although the body never
        // refers to n.
        s.top += "PROTO P [ field SFNode n " + filled(r, r.pick(inventorNodes)) + " ] { Group { } }\n";
        s.nodes << "P { }";
        return;
    }
    // The comment ends at the newline, so the name X still belongs to the node on the next line: a
    // reader must skip the comment between DEF's name and its node.
    s.nodes << (r.chance(30) ? "DEF X # a comment between\n " : "") + filled(r, r.pick(inventorNodes));
}

// ---- Nesting as deep as the size allows, and deeper through PROTOs ----
// One level, and after the | what closes it: VRML 2.0 ones, then VRML 1.0 ones.
const Words nestingLevels = {"LOD{level[|]}", "Group{children[|]}", "LOD{level |}", "Transform{children |}", "[|]",
                             "{|}", "LOD{|}", "Group{|}", "Separator{|}"};

void nesting(Random &r, Scene &s)
{
    // Nothing else may take up room or depth, since the sums below assume that the text is almost
    // all nesting.
    s.harmless = 0;
    s.wrap = false;
    if (r.chance(25)) { // each level holds the one below inside itself: 2^levels groups deep
        // D1 puts one D0 inside another, which makes 2 groups; D2 does the same with D1 and makes
        // 4. So 12 levels nest 4096 groups and 18 levels 262,144, from a text of a few lines.
        const int levels = r.between(12, 18);
        s.top = "PROTO D0 [ field MFNode c [ ] ] { Group { children IS c } }\n";
        for (int i = 1; i <= levels; ++i)
            s.top += "PROTO D" + number(i) + " [ field MFNode c [ ] ] { D" + number(i - 1) + " { c [ D" + number(i - 1)
                + " { c IS c } ] } }\n";
        s.nodes << 'D' + number(levels) + " { c [ Shape { geometry Box { } } ] }";
        return;
    }
    const int choice = r.below(int(std::size(nestingLevels)));
    const QByteArray level = nestingLevels[choice];
    // "LOD{level[|]}" gives the opening "LOD{level[" and the closing "]}". The entries have no
    // spaces to spare, because each byte is paid for once per level.
    const QByteArray open = level.left(level.indexOf('|')), close = level.mid(level.indexOf('|') + 1);
    // Rests on the order of the table: its first six entries are VRML 2.0, the later ones VRML
    // 1.0. A new VRML 2.0 level must go before them and raise the 6.
    const bool one = choice >= 6, closed = r.chance(50);
    s.dialect = one ? Dialect::Vrml1 : Dialect::Vrml2;
    // The deepest nesting that fits, with 400 bytes kept for header and innermost node. "Group{"
    // costs 6 bytes a level when left open and 7 when closed, so open nesting gets deeper.
    const int most = (largestScene - 400) / int(open.size() + (closed ? close.size() : 0));
    // VRML 1.0 around the deepest nesting the reader lets through, VRML 2.0 as deep as fits
    const int depth = one ? std::min(most, r.pick({5000, 9999, 10000, 10001, most}))
                          : r.between(std::min(5000, most), most);
    QByteArray text = open.repeated(depth);
    text += one ? "Cube{}" : "Shape{geometry Box{}}";
    // Half the texts end right after the innermost node, so the reader meets the end of the file
    // at full depth.
    text += closed ? close.repeated(depth) : QByteArray();
    s.nodes << text;
}

// ---- Numbers no scene should hold ----
const Words vrml2Numbers = {
    "Transform { scale %f %f %f rotation %f %f %f %f translation %f 0 0 children [ Shape { geometry Box { } } ] }",
    "Shape { geometry Sphere { radius %f } }", "Shape { geometry Cylinder { height %f radius %f } }",
    "Shape { geometry Cone { height %f bottomRadius %f } }", "Shape { geometry Box { size %f %f %f } }",
    "Viewpoint { fieldOfView %f position %f %f %f orientation %f %f %f %f }",
    "Switch { whichChoice %i choice [ Shape { geometry Box { } } ] }",
    "LOD { range [ %f %f %f ] center %f 0 0 level [ Shape { geometry Box { } } ] }", "LOD { range [ 1 ] level [ ] }",
    "Shape { geometry Text { string \"Text\" length [ %f %f ] maxExtent %f "
    "fontStyle FontStyle { size %f spacing %f } } }",
    "Shape { appearance Appearance { material Material { shininess %f transparency %f diffuseColor %f %f %f } "
    "texture PixelTexture { image %i %i %i 0xff } textureTransform TextureTransform { scale %f %f } } "
    "geometry Box { } }",
    "Background { skyAngle [ %f %f ] skyColor [ 0 0 1 ] groundAngle [ %f ] groundColor [ ] }",
    "NavigationInfo { avatarSize [ %f %f %f ] visibilityLimit %f speed %f }", "Fog { visibilityRange %f color %f 0 0 }",
    "Shape { geometry PointSet { coord Coordinate { point [ %f %f %f, %f %f %f ] } } }",
    "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, %f 0 0, 0 %f 0, %f %f %f ] } "
    "coordIndex [ 0 1 2 -1 1 2 3 -1 ] creaseAngle %f } }",
    "PointLight { location %f 0 0 radius %f attenuation %f %f %f } SpotLight { cutOffAngle %f beamWidth %f }",
    "Shape { geometry Text { string %S } }", "Shape { geometry Text { string %S fontStyle FontStyle { size %f } } }"};
const Words vrml1Numbers = {
    "Cube { width %f height %f depth %f }", "Sphere { radius %f }", "Cone { height %f bottomRadius %f }",
    "Cylinder { height %f radius %f }", "Scale { scaleFactor %f %f %f } Cube { }",
    "MatrixTransform { matrix %f 0 0 0 0 %f 0 0 0 0 %f 0 %f %f %f %f } Sphere { }",
    "PerspectiveCamera { heightAngle %f position 0 0 %f } OrthographicCamera { height %f }",
    "Switch { whichChoice %i Cube { } }", "LOD { range [ %f %f %f ] Cube { } }",
    "FontStyle { size %f } AsciiText { string \"Text\" spacing %f width [ %f ] }",
    "Rotation { rotation %f %f %f %f } Transform { translation %f 0 0 scaleFactor %f 1 1 } Cone { }",
    "AsciiText { string %S }"};

void numbers(Random &r, Scene &s)
{
    addPattern(r, s, s.dialect == Dialect::Vrml2 ? r.pick(vrml2Numbers) : r.pick(vrml1Numbers));
}

// ---- ROUTEs to nothing, Scripts holding nodes ----
const Words scripts = {
    "javascript: function tick(t) { while (true) { } }", "vrmlscript: tick", "/dev/zero", "rohr.wrl", "javascript:",
    "javascript:function initialize() { var a = []; for (;;) a.push(a); }"};
// Tz, Xz, Iz and Sz are the names routes() defines, so most lines fail on the event or its type
// rather than on the node. Nirgends is defined nowhere, and Sz is present in only three scenes of
// five.
const Words routeLines = {
    "ROUTE Nirgends.x TO Xz.set_translation", "ROUTE Tz.fraction_changed TO Nirgends.y",
    "ROUTE Tz.nichtda TO Xz.set_translation", "ROUTE Tz.fraction_changed TO Xz.set_children",
    "ROUTE Sz.moved TO Sz.tick", "ROUTE Xz.translation_changed TO Xz.set_translation", "ROUTE Tz. TO Xz.",
    "ROUTE Tz.cycleTime TO Sz.tick", "ROUTE Sz.moved TO Xz.set_translation", "ROUTE TO",
    "ROUTE Tz.fraction_changed TO Iz.set_fraction", "ROUTE Iz.value_changed TO Xz.set_translation",
    "ROUTE Tz.fraction_changed TO Tz.set_startTime"};

void routes(Random &r, Scene &s)
{
    // The interpolator has three keys but gets 0 to 2 values, so its last key never has one.
    s.nodes << filled(r, "DEF Tz TimeSensor { loop TRUE cycleInterval %f }")
            << "DEF Xz Transform { children [ Shape { geometry Box { } } ] }"
            << "DEF Iz PositionInterpolator { key [ 0 0.5 1 ] keyValue [ " + points(r, r.below(3)) + "] }";
    // Added after Tz and Xz because its fields use both; here too the fixed order of nodes in
    // compose() keeps the names defined.
    if (r.chance(60))
        s.nodes << "DEF Sz Script { url \"" + QByteArray(r.pick(scripts))
                + "\" directOutput TRUE mustEvaluate TRUE field SFNode n USE Xz field MFNode all [ USE Tz USE Xz ] "
                + r.pick(Words{"", "field SFNode self USE Sz ", "field SFNode n2 Script { } ", "field SFNode x NULL "})
                + "eventIn SFTime tick eventOut SFVec3f moved }";
    // Chosen once for all the lines. In the top part they come before the nodes, so their names
    // are not yet defined.
    QByteArray &place = r.chance(80) ? s.tail : s.top; // after the nodes, or before them
    for (int i = r.between(1, 4); i > 0; --i)
        place += QByteArray(r.pick(routeLines)) + '\n';
    // One line has 45 bytes, so 1400 of them come to 63,000 bytes that all connect the same two
    // events.
    if (r.chance(15))
        place += QByteArray("ROUTE Tz.fraction_changed TO Iz.set_fraction\n").repeated(r.logBetween(100, 1400));
}

// ---- Nodes where another kind belongs ----
const Words wrongNodePatterns = {
    "PROTO Mz [ ] { Box { } }|Shape { appearance Appearance { material Mz { } } geometry Mz { } }",
        "Shape { geometry Material { } }", "Shape { geometry Inline { url \"innen/teil.wrl\" } }",
        "Shape { geometry Group { children [ Shape { geometry Box { } } ] } }",
        "Shape { geometry Shape { geometry Box { } } }",
        "Shape { appearance Appearance { material Box { } texture Material { } textureTransform Sphere { } } "
        "geometry Box { } }",
        "Shape { appearance Material { } geometry Box { } }",
        "Shape { geometry IndexedFaceSet { coord Normal { vector [ 0 0 1 ] } color Coordinate { point [ 0 0 0 ] } "
        "normal Color { } texCoord Coordinate { } coordIndex [ 0 0 0 ] } }",
        "Shape { geometry Text { string \"a\" fontStyle Material { } } }",
        "Group { children [ Box { } Material { } Coordinate { } Appearance { } ] }",
        "LOD { level [ Sphere { } Color { } ] }",
        "Collision { proxy Material { } children [ ] }", "Switch { whichChoice 0 choice [ Color { } ] }",
        "Sound { source Box { } }", "DEF Bz Box { } Shape { appearance USE Bz geometry USE Bz }",
        "Shape { geometry NULL appearance NULL }", "Transform { children Shape { geometry Box { } } children 5 }",
        "Shape { geometry Box { } geometry Sphere { } geometry Cone { } }",
        "Shape { geometry ElevationGrid { xDimension 2 zDimension 2 color Normal { } normal Color { } } }"};

void wrongNodes(Random &r, Scene &s)
{
    // These patterns hold no % and so go through unchanged; the first has a declaration before its
    // bar.
    addPattern(r, s, r.pick(wrongNodePatterns));
}

// ---- Damage to the bytes: cut off, brackets out of balance, strings unterminated, NULs, bad UTF-8 ----
const Words insertions = {"{", "}", "[", "]", "}}}}", "[[[[", "{ [ } ]", " \"unterminated ", "\xC0\x80", "\xFF\xFE",
                          "\x80", "\xF8\x88\x80\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82",
                          "\xEF\xBB\xBF"};
// Only the header line is replaced by one of these, so a scene may get a version that does not
// match its nodes.
const Words headers = {"#VRML V2.0 utf8 \xFF\xFE", "#VRML V2.0", "#VRML V2.0 utf8\r", "#VRML V1.0 ascii",
                       "#VRML V2.0 utf16", "#VRML V3.0 utf8", "#VRML V2.0 utf8 \"", "#VRML  V2.0 utf8"};
// All but the second break off inside a string, two of them right after a backslash, where a
// reader expects one more character.
const Words endings = {"WorldInfo { title \"a\\", "WorldInfo { title \"\xC3\xA4\xFF\" }",
                       "WorldInfo { info [ \"a\" \"b",
                       "Shape { geometry Text { string \"\\\\\\\"\\", "Shape { geometry Text { string \"\xC0"};

QByteArray damaged(Random &r, QByteArray text)
{
    for (int n = r.between(1, 3); n > 0; --n) {
        // The usual header "#VRML V2.0 utf8" and its newline are 16 bytes, so damage at a random
        // place leaves it whole and the reader gets on to the nodes. The minimum covers a text
        // that an earlier round cut shorter.
        const int at = r.between(std::min(16, int(text.size())), int(text.size()));
        switch (r.below(7)) {
        case 0: text.truncate(at); break;
        // Shares the next branch, so that insertions come up twice as often as a cut.
        case 1:
        case 2: text.insert(at, r.pick(insertions)); break;
        // The length has to be given: without it the array would end at the first NUL and nothing
        // would be inserted.
        case 3: text.insert(at, QByteArray("\0\0x\0", 4)); break;
        case 4: text.replace(0, text.indexOf('\n'), r.pick(headers)); break;
        case 5:
            // After DEF the long word is a node's name. After "\n#" the whole line, Group
            // included, is a comment, so only the length of the line is tested.
            text.insert(at, (r.chance(50) ? " DEF " : "\n#") + longName(r, r.logBetween(100, 30000)) + " Group { }\n");
            break;
        default:
            if (r.chance(30))
                text.replace('\n', '\r');
            else
                text += r.pick(endings);
            break;
        }
    }
    return text;
}

// ---- Kinds of scene, by label ----
using Feature = void (*)(Random &, Scene &);
// Features for any VRML 2.0 scene: none of them changes the dialect, so two can be combined. Those
// that do change it are left out.
const Feature vrml2Features[] = {indexedSets, grids, cycles, protos, files, numbers, routes, wrongNodes};

// Some of them, then the bytes damaged or the tokens mutated.
void damage(Random &r, Scene &s)
{
    if (r.chance(50))
        r.pick(vrml2Features)(r, s);
    // Only a mark, because the text does not exist yet while features run; generate() does the
    // damage once compose() has written it.
    s.damage = true;
}

struct Kind {
    const char *label;
    // A share of the sum, not a percentage: the weights add up to 109, so a weight of 12 means 12
    // scenes in 109.
    int weight;
    int vrml1; // percent of its scenes in VRML 1.0
    int most;  // the feature goes into a scene up to this many times (most get it once)
    Feature build;
};

// Order and weights decide which seed gets which kind, so a change here gives existing seeds other
// scenes. The last entry reuses damage() for its optional feature and then trades the damage mark
// for the mutation mark.
const Kind kinds[] = {
    {"index", 12, 0, 3, indexedSets}, {"vrml1", 10, 100, 3, vrml1Sets}, {"grid", 8, 0, 2, grids},
    {"cycle", 9, 20, 1, cycles},      {"proto", 9, 0, 1, protos},       {"files", 9, 20, 3, files},
    {"inventor", 5, 40, 1, inventor}, {"nesting", 6, 0, 1, nesting},    {"numbers", 10, 25, 3, numbers},
    {"syntax", 7, 0, 1, damage},      {"route", 5, 0, 1, routes},       {"wrongnode", 5, 0, 2, wrongNodes},
    {"mix", 6, 0, 2, [](Random &r, Scene &s) { r.pick(vrml2Features)(r, s); r.pick(vrml2Features)(r, s); }},
    {"mutation", 8, 0, 1, [](Random &r, Scene &s) { damage(r, s); s.damage = false; s.mutation = true; }}};

const Kind &kindFor(Random &r)
{
    int at = r.below(std::accumulate(std::begin(kinds), std::end(kinds), 0,
                                     [](int sum, const Kind &kind) { return sum + kind.weight; }));
    // Walks along the weights laid end to end: a draw of 25 becomes 13 after index and 3 after
    // vrml1, which is less than 8, so the kind is grid.
    for (const Kind &kind : kinds) {
        if (at < kind.weight)
            return kind;
        at -= kind.weight;
    }
    // Never reached, as the draw is below the sum of the weights; the function only needs a value
    // to return.
    return kinds[0];
}

// ---- Tokens of a scene's text, for mutations ----
struct Piece {
    // Points into the text given to piecesOf(), which must stay alive and unchanged until the
    // pieces have been joined again. Text put in by a mutation is owned by the piece.
    QByteArray text; // mostly the scene's own bytes, not copied
    bool token;      // or white space, commas and comments between tokens
};

bool isBracket(char c) { return c == '{' || c == '}' || c == '[' || c == ']'; }
// The comma belongs here because VRML treats it as white space.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

QList<Piece> piecesOf(const QByteArray &text)
{
    QList<Piece> pieces;
    const qsizetype size = text.size();
    // A text that starts with # but has no newline gives -1 + 1 = 0; it then has no header piece,
    // and the loop below takes it all as one comment.
    qsizetype i = text.startsWith('#') ? text.indexOf('\n') + 1 : 0; // the header stays as it is
    if (i > 0)
        pieces.append({QByteArray::fromRawData(text.constData(), i), false});
    while (i < size) {
        const qsizetype start = i;
        const char c = text[i];
        if (c == '#') { // a comment, to the end of its line
            // Stops before the newline, which begins the next white space piece; a comment at the
            // end of the text runs to its last byte.
            i = text.indexOf('\n', i) < 0 ? size : text.indexOf('\n', i);
        } else if (c == '"') {
            // A backslash skips the byte after it, so in "a\"b" the inner quote does not end the
            // string. After a backslash at the very end, i can pass the size, which the minimum
            // below brings back.
            for (++i; i < size && text[i] != '"'; ++i)
                i += text[i] == '\\' ? 1 : 0;
            i = std::min(i + 1, size);
        } else {
            // A bracket is a piece by itself; otherwise the piece runs on while the bytes are of
            // the same sort. "[-1, 2" becomes "[", "-1", ", " and "2".
            const bool space = isSpace(c);
            for (++i; i < size && !isBracket(c) && isSpace(text[i]) == space && !isBracket(text[i]); ++i)
                if (text[i] == '"' || text[i] == '#')
                    break;
        }
        pieces.append({QByteArray::fromRawData(text.constData() + start, i - start), c != '#' && !isSpace(c)});
    }
    return pieces;
}

} // namespace

QByteArray generate(quint32 seed)
{
    Random r(seed);
    // Has to be the first use of the generator, because label() repeats just this step to name the
    // kind without building the scene.
    const Kind &kind = kindFor(r);
    Scene s;
    s.dialect = r.chance(kind.vrml1) ? Dialect::Vrml1 : Dialect::Vrml2;
    // Seven scenes in ten get their feature once; the others get it between once and the kind's
    // limit, which may be one again.
    for (int i = r.chance(70) ? 1 : r.between(1, kind.most); i > 0; --i)
        kind.build(r, s);
    QByteArray text = compose(r, s);
    if (s.damage)
        text = damaged(r, text);
    // The mutation's seed is drawn from this scene's own sequence, so the result still depends on
    // seed alone.
    if (s.mutation)
        text = mutate(text, r.next());
    // Damage and repeated features can make the text longer than the limit; the cut may fall in
    // the middle of a token.
    text.truncate(largestScene);
    return text;
}

QByteArray label(quint32 seed)
{
    Random r(seed);
    return kindFor(r).label;
}

QByteArray mutate(const QByteArray &scene, quint32 seed)
{
    // Bit 32 is set, which no 32-bit seed has, so the two functions never start from the same
    // state.
    Random r(quint64(seed) | quint64(1) << 32); // not the numbers generate() draws for the same seed
    QList<Piece> pieces = piecesOf(scene);
    for (int n = r.logBetween(1, 12); n > 0; --n) {
        // 0 and 1 change a number, 2 a node's name, 3 a bracket, 4 a DEF or USE; 5 removes a
        // token, 6 repeats some, 7 and 8 insert a word. A choice that finds no fitting token, or a
        // 5 that its chance turns down, leaves the scene as it is.
        const int what = r.below(9);
        // a random token of the kind this mutation wants, or -1
        qsizetype i = -1;
        // Guessing is bounded, as a scene may have no token of the wanted kind; i then stays -1
        // and the branches below must not use it.
        for (int tries = 0; tries < 50 && i < 0 && !pieces.isEmpty(); ++tries) {
            const qsizetype at = r.below(int(pieces.size()));
            const QByteArray &t = pieces[at].text;
            // front() needs a piece that is not empty, which holds for all that are cut or put in.
            // The cast matters because isdigit() and isupper() are undefined for negative values,
            // which bytes above 127 would give.
            const uchar c = uchar(t.front());
            const bool wanted = what < 2    ? c == '-' || c == '.' || isdigit(c)
                              : what == 2 ? isupper(c) && t != "DEF" && t != "USE"
                              : what == 3 ? isBracket(char(c))
                              : what == 4 ? t == "USE" || t == "DEF"
                                          : true;
            // White space, comments and the header are passed over even when what is 5 or more and
            // any text would do.
            i = pieces[at].token && wanted ? at : -1;
        }
        QByteArray word; // put in at a random place
        if (what < 2 && i >= 0) // a number swapped for a hostile one
            pieces[i].text = r.chance(40)   ? r.pick(hostileInts)
                           : r.chance(30) ? r.pick(brokenFloats)
                                          : r.pick(hostileFloats);
        else if (what == 2 && i >= 0) // a node's name swapped for another's
            pieces[i].text = r.pick(vrml2NodeNames);
        else if ((what == 3 || what == 5) && i >= 0 && r.chance(70)) // a bracket or another token gone
            pieces.removeAt(i);
        else if (what == 3)
            word = r.pick(Words{"{", "}", "[", "]"});
        else if (what == 4 && i >= 0) // a USE of another name, or a DEF turned into a USE
            pieces[i].text = "USE " + QByteArray(r.pick(Words{"", "Nirgends", "A1", "L0", "c0", "Xz"}));
        else if (what == 6 && i >= 0) { // tokens repeated, in place or somewhere else
            // A copy of up to 80 pieces from the token on, white space included; mid() stops at
            // the end of the list if fewer are left.
            const QList<Piece> copy = pieces.mid(i, r.logBetween(1, 80));
            const qsizetype at = r.chance(50) ? i : r.below(int(pieces.size()));
            // Keeps the piece at the chosen place and puts the copies behind it: with a, b, c, the
            // piece b copied in place twice gives a, b, b, b, c. Since at least one piece stays in
            // front, the header remains first.
            QList<Piece> longer = pieces.first(at + 1);
            for (int k = r.between(1, 3); k > 0; --k)
                longer += copy;
            pieces = longer + pieces.sliced(at + 1);
        } else if (what >= 7) {
            word = r.chance(50) ? r.pick(fieldNames) : r.chance(50) ? r.pick(vrml2NodeNames) : r.pick(keywords);
        }
        if (!word.isEmpty()) {
            // Never 0 while there are two pieces or more, so a word does not get in front of the
            // header. An empty list gives 0 and a single piece gives 1, both valid places to
            // insert.
            const qsizetype at = pieces.size() > 1 ? 1 + r.below(int(pieces.size()) - 1) : pieces.size();
            pieces.insert(at, {word, true});
            // Inserted at the same index, the space lands in front of the word and parts it from
            // what came before; nothing is put behind the word.
            pieces.insert(at, {" ", false});
        }
    }
    // Joining copies the bytes, so the result no longer depends on the scene the pieces point
    // into.
    QByteArray text;
    text.reserve(scene.size() + 64);
    for (const Piece &piece : pieces)
        text += piece.text;
    // A source longer than the limit keeps its own length as the bound, so a large bundled scene
    // is not cut short merely for being mutated; growth beyond the larger of the two is cut off.
    text.truncate(std::max(int(scene.size()), largestScene));
    return text;
}

bool prepareFolder(const QString &folder)
{
    // Can be called again for the same folder: each step accepts what an earlier call left there,
    // and the first one that fails ends the work with false.
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("innen")))
        return false;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("rohr.wrl")));
    struct stat info;
    // If something has this name already, it must be a pipe; if not, one is made. lstat() looks at
    // the entry itself, not at what a link points to. Opening such a pipe to read blocks until
    // somebody writes, so a reader that opens it plainly hangs.
    if (lstat(fifo.constData(), &info) == 0 ? !S_ISFIFO(info.st_mode) : mkfifo(fifo.constData(), 0600) != 0)
        return false;
    QFile part(dir.filePath(QStringLiteral("innen/teil.wrl")));
    // Leads back to the scene in the folder above: if szene.wrl inlines innen/teil.wrl, the two
    // include each other without end.
    const char *inlinesBack = "#VRML V2.0 utf8\nInline { url \"../szene.wrl\" }\nShape { geometry Box { } }\n";
    if (!part.exists() && !(part.open(QIODevice::WriteOnly) && part.write(inlinesBack) > 0))
        return false;
    const QString link = dir.filePath(QStringLiteral("dev.wrl"));
    // A name that looks like any scene but never stops giving bytes. isSymLink() asks about the
    // link itself, and link() would fail if the name were already taken.
    if (!QFileInfo(link).isSymLink() && !QFile::link(QStringLiteral("/dev/zero"), link))
        return false;
    QFile big(dir.filePath(QStringLiteral("gross.wrl")));
    // 3 GiB, or 3,221,225,472 bytes, is more than a 32-bit int holds, hence the wide type before
    // the shift.
    const qint64 bigSize = qint64(3) << 30;
    if (big.size() == bigSize)
        return true;
    // Reached when the file is absent or has another size; opening it empties it first. Only the
    // header is written, and resize() fills the rest with zeros, which takes hardly any disk space
    // where the file system keeps holes.
    return big.open(QIODevice::WriteOnly) && big.write("#VRML V2.0 utf8\n") > 0 && big.resize(bigSize);
}

} // namespace hostilescenes
