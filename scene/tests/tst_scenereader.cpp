// Reading scenes with Coin and drawing them with the software rasteriser:
// tiny scenes whose pixels are known, the scene's own settings, and the
// inputs that must end in a German reason instead of a crash or a hang.

#include "rasteriser.h"
#include "scenefixtures.h"
#include "scenereader.h"

#include <QTemporaryDir>
#include <QTest>

using namespace scene;
using namespace scenefixtures;

// Feeds small VRML texts and files to the scene reader and checks what comes back: a mesh, or an
// error text that begins with a given reason. Where pixels matter, the mesh goes on through
// startCamera into the software rasteriser, and one pixel is compared. The other tests look at the
// mesh itself: settings, lights, viewpoints and triangle counts. The last one feeds randomly
// damaged scenes through both stages. The tests share no members, so they can run in any order.
class TestSceneReader final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name plus _data: that fills the table first,
    // then the test runs once per row.
    void drawsKnownPixels_data();
    void drawsKnownPixels();
    void reportsWhyNot_data();
    void reportsWhyNot();
    void takesTheScenesSettings();
    void inlinesResolveAndCyclesEnd();
    void viewpointsKnowWhereTheyAreWritten();
    void survivesMutatedScenes();
};

namespace {

// The default size is odd both ways, so pixel (100, 75) is the exact middle of 201 x 151. A scene
// that gives no mesh returns a null image after its reason is logged, and the caller must check
// for that.
QImage drawn(const QByteArray &text, const QString &viewpoint = QString(), QSize size = QSize(201, 151))
{
    const SceneReading reading = readSceneText(text, QDir::tempPath());
    if (!reading.mesh) {
        qWarning() << reading.error;
        return {};
    }
    Rasteriser r;
    return r.draw(*reading.mesh, startCamera(*reading.mesh, viewpoint), size);
}

} // namespace

void TestSceneReader::drawsKnownPixels_data()
{
    // Column names and types must match the QFETCH lines of the test, as they are looked up at run
    // time.
    QTest::addColumn<QByteArray>("scene");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("red box: centre red") << box("1 0 0") << QPoint(100, 75) << QColor(255, 0, 0);
    QTest::newRow("red box: corner blue") << box("1 0 0") << QPoint(2, 2) << QColor(0, 0, 255);
    // The same two boxes in both orders: the result must come from depth, not from which was drawn
    // last.
    QTest::newRow("nearer box wins, drawn first") << twoBoxes(true) << QPoint(100, 75) << QColor(0, 255, 0);
    QTest::newRow("nearer box wins, drawn last") << twoBoxes(false) << QPoint(100, 75) << QColor(0, 255, 0);
    QTest::newRow("cube from the front") << colouredCube("") << QPoint(100, 75) << QColor(255, 0, 0);
    // A quarter turn about y makes the camera at x = 10 look along -x, at another face than the
    // row above.
    QTest::newRow("cube from the side") << colouredCube("Viewpoint { position 10 0 0 orientation 0 1 0 1.5708 }")
                                        << QPoint(100, 75) << QColor(0, 255, 0);
    // The camera hangs over (1, 1) and looks straight down. The 3 x 3 grid has its middle point
    // there, index 1 * 3 + 1 = 4, and the fifth colour is the only blue one.
    QTest::newRow("coloured elevation grid")
        << QByteArray("#VRML V2.0 utf8\nViewpoint { position 1 5 1 orientation 1 0 0 -1.5708 }\n"
                      "Shape { appearance Appearance { material Material { } } geometry ElevationGrid { xDimension 3 zDimension 3\n"
                      " height [ 0 0 0 0 0 0 0 0 0 ] color Color { color [ 0 1 0, 0 1 0, 0 1 0, 0 1 0, 0 0 1, 0 1 0, 0 1 0, 0 1 0, 0 1 0 ] } } }\n")
        << QPoint(100, 75) << QColor(0, 0, 255);
    QTest::newRow("line drawn") << line() << QPoint(100, 75) << QColor(0, 0, 0);
    QTest::newRow("beside the line: white") << line() << QPoint(100, 60) << QColor(255, 255, 255);
    QTest::newRow("half transparent red on blue")
        << box("1 0 0", "transparency 0.5") << QPoint(100, 75) << QColor(128, 0, 128);
}

void TestSceneReader::drawsKnownPixels()
{
    QFETCH(QByteArray, scene);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, expected);
    const QImage image = drawn(scene);
    QVERIFY(!image.isNull());
    const QColor seen = image.pixelColor(pixel);
    // Each channel may be off by up to 39, which leaves room for shading and rounding: for an
    // expected 128, 89 to 167 pass.
    QVERIFY2(qAbs(seen.red() - expected.red()) < 40 && qAbs(seen.green() - expected.green()) < 40
                 && qAbs(seen.blue() - expected.blue()) < 40,
             qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(pixel.x()).arg(pixel.y()).arg(seen.name())));
}

void TestSceneReader::reportsWhyNot_data()
{
    QTest::addColumn<QByteArray>("scene");
    // Qt Test stores a bare string literal as QString, which suits this column; the scene column
    // needs its explicit QByteArray.
    QTest::addColumn<QString>("reason");
    QTest::newRow("not VRML") << QByteArray("<html></html>") << "Die Datei ist keine VRML-Szene";
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end: 3 odd bytes and 7 letters make 10.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\x13garbage", 10) << "Die Datei ist keine VRML-Szene";
    QTest::newRow("unknown node, line 3")
        << QByteArray("#VRML V2.0 utf8\n\nKiste { }\n") << "Die Szene konnte nicht gelesen werden: Zeile 3: „Kiste“ ist kein Knoten einer VRML-Szene.";
    QTest::newRow("bad field value, line 4")
        << QByteArray("#VRML V2.0 utf8\nShape {\n geometry Box { }\n appearance Appearance { material Material { diffuseColor 1 x } } }\n")
        << "Die Szene konnte nicht gelesen werden (Zeile 4).\nMeldung des 3D-Lesers: ";
    QTest::newRow("not closed, at its last line") // not at the empty one after its last line end
        << QByteArray("#VRML V2.0 utf8\nShape {\n geometry Box { }\n")
        << "Die Szene konnte nicht gelesen werden (Zeile 3).\nMeldung des 3D-Lesers: Expected '}'; got EOF";
    QTest::newRow("empty") << QByteArray("#VRML V2.0 utf8\n") << "Die Szene ist leer";
    QTest::newRow("only lights") << QByteArray("#VRML V2.0 utf8\nDirectionalLight { }\n") << "Die Szene ist leer";
    // The face is well formed, but its size must not reach the mesh, so the scene counts as empty.
    QTest::newRow("only absurd coordinates")
        << QByteArray("#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord Coordinate { point [ 1e30 0 0, 0 1e30 0, 0 0 1e30 ] } coordIndex [ 0 1 2 ] } }\n")
        << "Die Szene ist leer";
}

void TestSceneReader::reportsWhyNot()
{
    QFETCH(QByteArray, scene);
    QFETCH(QString, reason);
    const SceneReading reading = readSceneText(scene, QDir::tempPath());
    QVERIFY(!reading.mesh);
    // Only the beginning is compared, so a row can stop before the wording that Coin adds.
    QVERIFY2(reading.error.startsWith(reason), qPrintable(reading.error));
}

void TestSceneReader::takesTheScenesSettings()
{
    const SceneReading reading = readSceneText(
        "#VRML V2.0 utf8\nBackground { skyColor [ 0.2 0.4 0.6, 1 1 1 ] }\nNavigationInfo { headlight FALSE }\n"
        "DEF Vorne Viewpoint { position 0 0 9 }\nTransform { translation 5 0 0 children DEF Seite Viewpoint { position 0 0 3 fieldOfView 0.5 } }\n"
        "DirectionalLight { direction 0 -1 0 }\nPointLight { location 1 2 3 }\n"
        "Shape { geometry Text { string \"Kegel\" } }\n",
        QDir::tempPath());
    QVERIFY2(reading.mesh, qPrintable(reading.error));
    const Mesh &mesh = *reading.mesh;
    // Of the two sky colours the first is taken.
    QCOMPARE(mesh.background, QColor::fromRgbF(0.2f, 0.4f, 0.6f));
    QVERIFY(!mesh.headlight);
    QCOMPARE(mesh.lights.size(), std::size_t(2));
    QVERIFY(!mesh.triangles.empty()); // the text, tessellated
    QCOMPARE(mesh.viewpoints.size(), std::size_t(2));
    // Without a name the first viewpoint is used; the last check shows that an unknown name falls
    // back to it too.
    QCOMPARE(startCamera(mesh).position, QVector3D(0, 0, 9));
    const Camera side = startCamera(mesh, QStringLiteral("Seite"));
    QCOMPARE(side.position, QVector3D(5, 0, 3)); // in world space
    QCOMPARE(side.fieldOfView, 0.5f);
    QCOMPARE(startCamera(mesh, QStringLiteral("Fehlt")).position, QVector3D(0, 0, 9));
}

void TestSceneReader::inlinesResolveAndCyclesEnd()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("teile"));
    // Returns false on a failed open and on a short write alike.
    auto write = [&](const QString &name, const QByteArray &text) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    QVERIFY(write("a.wrl", "#VRML V2.0 utf8\nInline { url \"teile/b.wrl\" }\nShape { geometry Box { } }\n"));
    // Both urls are relative to the folder of this file, not to that of the outer scene. No
    // fehlt.wrl is written, and its absence must not spoil the reading.
    QVERIFY(write("teile/b.wrl", "#VRML V2.0 utf8\nInline { url \"../a.wrl\" }\nInline { url \"fehlt.wrl\" }\n"
                                 "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 5, 1 0 5, 0 1 5 ] } coordIndex [ 0 1 2 ] } }\n"));
    const SceneReading reading = readSceneFile(dir.filePath("a.wrl"));
    QVERIFY2(reading.mesh, qPrintable(reading.error));
    // a's box (12), b's triangle, a again (box), then the cycle is cut.
    QCOMPARE(reading.mesh->triangles.size(), std::size_t(12 + 1 + 12));
    // A default box ends at z = 1, so 5 can only come from the inlined triangle.
    QCOMPARE(reading.mesh->bounds.max.z(), 5.0f);
}

// Each Viewpoint knows its place among those written in the scene's text,
// so that one written there can be found again in the scene: a USE is the
// one it names; what a PROTO's body or an inlined file holds has no place.
void TestSceneReader::viewpointsKnowWhereTheyAreWritten()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile part(dir.filePath(QStringLiteral("teil.wrl")));
    QVERIFY(part.open(QIODevice::WriteOnly));
    part.write("#VRML V2.0 utf8\nViewpoint { position 0 0 7 }\n");
    // Closing flushes the text to disk before the reader opens the file.
    part.close();
    const SceneReading reading = readSceneText(
        "#VRML V2.0 utf8\nDEF Vorne Viewpoint { position 0 0 9 }\n"
        "PROTO Kamera [ field SFVec3f wo 0 0 5 ] { Viewpoint { position IS wo } }\nKamera { wo 0 0 4 }\n"
        "Transform { translation 5 0 0 children [ DEF Seite Viewpoint { position 0 0 3 } ] }\n"
        "Transform { translation 0 5 0 children USE Seite }\n"
        "Inline { url \"teil.wrl\" }\nShape { geometry Box { } }\n",
        dir.path());
    QVERIFY2(reading.mesh, qPrintable(reading.error));
    QList<std::pair<int, QVector3D>> found;
    for (const Viewpoint &viewpoint : reading.mesh->viewpoints)
        found.append({viewpoint.written, viewpoint.position});
    // In scene order: Vorne, the Kamera instance, Seite, its USE, the inlined one. The Viewpoint
    // in the PROTO body uses up no number, so Seite is 1 and not 2. The USE shares that 1 but has
    // its own position, 0 + 3 in depth under the other Transform.
    const QList<std::pair<int, QVector3D>> expected = {
        {0, {0, 0, 9}}, {-1, {0, 0, 4}}, {1, {5, 0, 3}}, {1, {0, 5, 3}}, {-1, {0, 0, 7}}};
    QCOMPARE(found, expected);
}

// Mutated fixture files: whatever comes of them, a mesh or a reason, never a crash.
void TestSceneReader::survivesMutatedScenes()
{
    const QList<QByteArray> seeds = {box("1 0 0", "transparency 0.5"), twoBoxes(true), colouredCube("Viewpoint { }"), line()};
    // A fixed start value gives the same sequence of numbers in each run, so a failure can be
    // repeated.
    quint32 state = 12345;
    // Yields 0 to below - 1, and below must not be 0. The low 8 bits are dropped because they
    // repeat quickly in a generator of this kind.
    auto random = [&state](quint32 below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    const char alphabet[] = " {}[]#0123456789.-e\n\"\\abcdefxyzTFnu";
    // One rasteriser serves all rounds, so anything left over from one scene meets the next.
    Rasteriser rasteriser;
    // Hides the helper function of the same name within this test.
    int drawn = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray text = seeds[round % seeds.size()];
        for (int edits = 1 + random(4); edits > 0; --edits) {
            // The header line with its line end is 16 bytes and stays untouched; otherwise many
            // rounds would end at the header check and never reach the parser.
            const int at = 16 + random(quint32(text.size() - 16));
            switch (random(3)) {
            // The - 1 leaves out the terminating zero of the array.
            case 0: text[at] = alphabet[random(sizeof alphabet - 1)]; break;
            // A removal that runs past the end is cut short there. Four edits take at most 32
            // bytes, so the seeds must be longer than 16 + 32.
            case 1: text.remove(at, 1 + random(8)); break;
            // Doubles a piece of 1 to 30 bytes from anywhere, the header included; mid() copies it
            // before the text changes.
            default: text.insert(at, text.mid(random(quint32(text.size())), 1 + random(30))); break;
            }
        }
        const SceneReading reading = readSceneText(text, QDir::tempPath());
        QVERIFY(reading.mesh || !reading.error.isEmpty());
        if (reading.mesh) {
            rasteriser.draw(*reading.mesh, startCamera(*reading.mesh), QSize(64, 48));
            ++drawn;
        }
    }
    // Without this the test would also pass if each round were refused and nothing was ever drawn.
    QVERIFY(drawn > 0);
}

// The moc include after it is needed because the Q_OBJECT class is declared in a source file, not
// in a header.
QTEST_MAIN(TestSceneReader)
#include "tst_scenereader.moc"
