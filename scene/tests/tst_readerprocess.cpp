// Scenes read by the reader program, as the scene view reads them: hostile
// files end in a German reason or a mesh with notes, quickly, whatever they
// do to the reader; a reader that crashes, hangs or runs out of memory
// becomes a reason too, and one that is no longer wanted is ended at once.

#include "failingreader.h"
#include "readerprocess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <sys/stat.h>

using namespace scene;

// QSignalSpy keeps signal arguments as QVariants, and this lets a SceneReading be taken out of one
// again. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(scene::SceneReading)

namespace {

// True only when every byte was taken. Opening truncates, so a short scene leaves no tail of a
// longer one before it, and the file is closed on return, before a reader is started on it.
bool write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The reading of one file, or of a text as if that file held it, as the
// view receives it.
SceneReading readingOf(ReaderProcess &reader, const QString &path, int waitMs = 15000,
                       const QByteArray *text = nullptr)
{
    // The spy has to be connected before the reading starts; wait() then runs the event loop until
    // the signal comes or the time is up.
    QSignalSpy finished(&reader, &ReaderProcess::finished);
    if (text)
        reader.readText(*text, path);
    else
        reader.read(path);
    // Stands in for an answer that never came: without a mesh, and with a text that begins like
    // none of the expected reasons, so the caller's checks fail instead of first() being called on
    // an empty list.
    if (!finished.wait(waitMs))
        return {nullptr, QStringLiteral("(no answer)"), {}, {}};
    return finished.first().first().value<SceneReading>();
}

const QByteArray vrml2 = "#VRML V2.0 utf8\n";
// Appended to many rows so that something is left to show once the hostile node has been left out;
// without it such a scene could come back as empty.
const QByteArray box = "Shape { geometry Box { } }\n";

} // namespace

class TestReaderProcess final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void hostileScenes_data();
    void hostileScenes();
    void failingReader_data();
    void failingReader();
    void newReadingEndsTheOldOne();

private:
    // Not a slot, so QtTest does not run it as a test of its own.
    void hostileSceneRead(const QByteArray &scene, bool asText, bool shown, const QString &expected);
    QTemporaryDir m_dir;
    QTemporaryFile m_outside; // a scene beside the test's folder
    QString file(const QString &name) const { return m_dir.filePath(name); }
};

// Lays out the folder that the rows' relative urls point into. A failure here keeps the other
// tests from running.
void TestReaderProcess::initTestCase()
{
    qRegisterMetaType<SceneReading>();
    QVERIFY(m_dir.isValid());
    // Without the reader program every row would fail for the same reason, so its path is reported
    // once here.
    QVERIFY2(QFile::exists(ReaderProcess::program()), qPrintable(ReaderProcess::program()));
    // Opening a FIFO that nobody writes to blocks, so a reader that did not look at the kind of
    // file first would hang on it.
    QVERIFY(mkfifo(QFile::encodeName(file("rohr.wrl")).constData(), 0600) == 0);
    // The link lies inside the folder but its target does not, and that target never ends. The row
    // using it expects the refusal to go by the target.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file("null.wrl")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("innen/tief")));
    QVERIFY(write(file("innen/teil.wrl"), vrml2 + box));
    // A QTemporaryFile gets its name only when opened, and hostileScenes_data() puts that name
    // into a scene.
    QVERIFY(m_outside.open());
    m_outside.write(vrml2 + box);
    // The file stays open as long as the test object lives, so without the flush the text could
    // sit in this process's buffer where the reader cannot see it.
    m_outside.flush();
}

// With shown true, an empty expected asks only for a mesh and no error, whatever the notes say.
// With shown false, expected is just the start of the reason.
void TestReaderProcess::hostileScenes_data()
{
    QTest::addColumn<QByteArray>("scene");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("expected"); // begins the reason, or is one of the notes

    // The return type is spelled out because under QT_USE_QSTRINGBUILDER the sum is a builder that
    // refers to its operands; it must become a QByteArray before they go.
    auto shape = [](const QByteArray &geometry) -> QByteArray { return vrml2 + "Shape { geometry " + geometry + " }\n"; };
    const QByteArray vrml1 = "#VRML V1.0 ascii\n";
    // What the library itself would misread.
    QTest::newRow("face set without coord") << shape("IndexedFaceSet { coordIndex [0 1 2 -1] }") << false
                                            << "Die Szene ist leer";
    // The points are numbered 0 to 2. 2147483647 is the largest 32-bit int, so even adding one to
    // it would overflow.
    QTest::newRow("coord index past its points")
        << shape("IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } coordIndex [0 1 2147483647 -1] }")
               + box
        << true << "Eine Fläche oder Linie, deren Punktnummern nicht zu ihren Punkten passen, wurde ausgelassen.";
    QTest::newRow("faces of nothing but ends")
        << shape("IndexedFaceSet { coord Coordinate { point [ 0 0 0 ] } coordIndex [ -1 -1 -1 ] }") + box << true << "";
    QTest::newRow("lines of nothing but ends, no points")
        << shape("IndexedLineSet { coord Coordinate { point [ ] } coordIndex [ -1 -1 -1 ] }") + box << true << "";
    // A normalIndex must have its -1 where coordIndex has it. Here -1 0 0 0 stands against 0 1 2
    // -1, so the first and last places disagree. No box is appended: the face itself must survive
    // without its normals.
    QTest::newRow("normal index that starts with -1")
        << shape("IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } coordIndex [0 1 2 -1] "
                 "normal Normal { vector [0 0 1] } normalIndex [-1 0 0 0] }")
        << true << "Normalen, die nicht zu ihrer Fläche passen, wurden ausgelassen.";
    QTest::newRow("colour index with -1 where a corner is")
        << shape("IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } coordIndex [0 1 2 -1] "
                 "color Color { color [1 0 0] } colorIndex [0 -1 0 -1] }")
        << true << "Farben, die nicht zu ihrer Fläche passen, wurden ausgelassen.";
    // Read in order: two empty faces, one of two corners (0 1), then a triangle (0 1 2) that the
    // end of the list closes instead of a -1.
    QTest::newRow("faces of two corners and doubled -1")
        << shape("IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } coordIndex [-1 -1 0 1 -1 0 1 2] "
                 "normalPerVertex FALSE normal Normal { vector [0 0 1] } }") + box
        << true << "Eine Fläche mit weniger als drei Ecken oder eine Linie aus einem Punkt wurde ausgelassen.";
    // A Coordinate is wrong in G1's color field but right for G2's coord. Carried along the ROUTE,
    // it would leave G2 with one point while its coordIndex still names 0 to 2.
    QTest::newRow("a ROUTE carrying a mended field into a checked one")
        << vrml2 + "Shape { geometry DEF G2 IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } "
                   "coordIndex [0 1 2 -1] } }\n"
                   "Shape { geometry DEF G1 IndexedFaceSet { coord Coordinate { point [0 0 0] } "
                   "color Coordinate { point [0 0 0] } } }\n"
                   "ROUTE G1.color_changed TO G2.set_coord\n" + box
        << true << "Ein Knoten der falschen Art (VRMLCoordinate) wurde ausgelassen.";
    // Negative, yet not the end mark: only -1 ends a line.
    QTest::newRow("coord index below -1")
        << shape("IndexedLineSet { coord Coordinate { point [0 0 0, 1 0 0] } coordIndex [0 -2147483648 1] }") + box
        << true << "Eine Fläche oder Linie, deren Punktnummern nicht zu ihren Punkten passen, wurde ausgelassen.";
    QTest::newRow("normal index past its normals")
        << shape("IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } coordIndex [0 1 2 -1] "
                 "normal Normal { vector [0 0 1] } normalIndex [0 5 9 -1] }")
        << true << "Normalen, die nicht zu ihrer Fläche passen, wurden ausgelassen.";
    // Colours go by vertex unless colorPerVertex is FALSE, so three corners need three colours and
    // there is one.
    QTest::newRow("too few colours per vertex")
        << shape("IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } coordIndex [0 1 2 -1] "
                 "color Color { color [1 0 0] } }")
        << true << "Farben, die nicht zu ihrer Fläche passen, wurden ausgelassen.";
    QTest::newRow("Material where geometry belongs") << shape("Material { }") + box << true
                                                     << "Ein Knoten der falschen Art (VRMLMaterial) wurde ausgelassen.";
    QTest::newRow("Inline where geometry belongs") << shape("Inline { url \"innen/teil.wrl\" }") + box << true
                                                   << "Ein Knoten der falschen Art (VRMLInline) wurde ausgelassen.";
    // The dimensions call for 40000 x 40000 = 1,600,000,000 heights; four are given.
    QTest::newRow("elevation grid larger than its heights")
        << shape("ElevationGrid { xDimension 40000 zDimension 40000 height [0 0 0 0] }") + box << true
        << "Ein Höhenraster, dessen Maße nicht zu seinen Höhen passen, wurde ausgelassen.";
    // -3.4028235e38 is at the edge of what a float holds, -1e39 is beyond it, and 1e-45 is about
    // the smallest above zero.
    QTest::newRow("extrusion through the largest floats")
        << shape("Extrusion { spine [ 0 0 0, 1 1 1, 2 0 0, 3 1 0 ] crossSection [ -3.4028235e38 1e-45 -1e39 1e15 ] "
                 "convex FALSE }")
               + box
        << true << "Ein Extrusionskörper mit unbrauchbaren Zahlen wurde ausgelassen.";
    QTest::newRow("VRML 1.0 material index far out")
        << vrml1 + "Separator { Material { diffuseColor [1 0 0, 0 1 0] } MaterialBinding { value PER_VERTEX_INDEXED }\n"
                   "Coordinate3 { point [0 0 0, 1 0 0, 0 1 0] }\n"
                   "IndexedFaceSet { coordIndex [0 1 2 -1] materialIndex [0 500000 -7 -1] } }\n"
        << true << "";
    QTest::newRow("VRML 1.0 coord index past Coordinate3")
        << vrml1 + "Separator { Coordinate3 { point [0 0 0, 1 0 0, 0 1 0] } IndexedFaceSet { coordIndex [0 1 7 -1] } "
                   "Cube { } }\n"
        << true
        << "Eine Fläche oder Linie, deren Nummern nicht zu ihren Punkten, Farben oder Normalen passen, wurde ausgelassen.";
    QTest::newRow("VRML 1.0 point set past its points")
        << vrml1 + "Separator { Coordinate3 { point [0 0 0] } PointSet { startIndex 5 numPoints 100 } Cube { } }\n"
        << true
        << "Eine Fläche oder Linie, deren Nummern nicht zu ihren Punkten, Farben oder Normalen passen, wurde ausgelassen.";
    // Structure that never ends or grows without bound.
    QTest::newRow("DEF that uses itself") << vrml2 + "DEF A Transform { children [ USE A ] }\n" << false
                                          << "Die Szene konnte nicht gelesen werden: Zeile 2: ";
    QTest::newRow("PROTO that holds itself") << vrml2 + "PROTO P [] { P {} }\nP {}\n" << false
                                             << "Die Szene konnte nicht gelesen werden: Zeile 2: ";
    // Each level uses the one below twice, so L1 stands for 2 boxes, L2 for 4 and L40 for 2^40,
    // about 1.1 million million, in a text of some forty lines. The size shows only when uses are
    // counted, not nodes written.
    QByteArray doubling = vrml2 + "DEF L0 Shape { geometry Box { } }\n";
    for (int i = 1; i <= 40; ++i)
        doubling += "DEF L" + QByteArray::number(i) + " Group { children [ USE L" + QByteArray::number(i - 1) + " USE L"
            + QByteArray::number(i - 1) + " ] }\n";
    QTest::newRow("uses doubling 40 times") << doubling << false
                                            << "Die Szene ist zu groß: mit allen Wiederverwendungen (USE)";
    QTest::newRow("deep nesting") << vrml2 + QByteArray("Group { children [ ").repeated(20000) << false
                                  << "Die Szene konnte nicht gelesen werden: Zeile 2: ";
    // Nodes and files that are not a VRML scene's business.
    QTest::newRow("Inventor file") << QByteArray("#Inventor V2.1 ascii\nCube { }\n") << false
                                   << "Die Datei ist eine Inventor-Datei";
    QTest::newRow("QuadMesh in a VRML file")
        << vrml1 + "Separator { QuadMesh { verticesPerRow 40000 verticesPerColumn 40000 } }\n" << false
        << "Die Szene konnte nicht gelesen werden: Zeile 2: „QuadMesh“ ist kein Knoten einer VRML-Szene.";
    QTest::newRow("texture from a FIFO")
        << vrml2 + "Shape { appearance Appearance { texture ImageTexture { url \"rohr.wrl\" } } geometry Box { } }\n"
        << true << "";
    QTest::newRow("inline of a FIFO") << vrml2 + "Inline { url \"rohr.wrl\" }\n" + box << true
                                      << "Die eingebundene Datei „rohr.wrl“ wurde ausgelassen: sie ist keine gewöhnliche Datei.";
    QTest::newRow("inline of a device") << vrml2 + "Inline { url \"null.wrl\" }\n" + box << true
                                        << "Die eingebundene Datei „null.wrl“ wurde ausgelassen: sie liegt nicht im Ordner der Szene.";
    const QByteArray outside = QFile::encodeName(m_outside.fileName());
    QTest::newRow("inline from outside the folder")
        << vrml2 + "Inline { url \"" + outside + "\" }\n" + box << true
        << "Die eingebundene Datei „" + m_outside.fileName() + "“ wurde ausgelassen: sie liegt nicht im Ordner der Szene.";
    // The scene has no shape of its own, so a mesh can come only from the inlined file.
    QTest::newRow("inline below the folder is read") << vrml2 + "Inline { url \"innen/teil.wrl\" }\n" << true << "";
    QTest::newRow("prototype from a device") << vrml2 + "EXTERNPROTO E [] \"/dev/zero#E\"\n" + box << false
                                             << "Die Szene konnte nicht gelesen werden (Zeile 3).\nMeldung des 3D-Lesers: ";
}

// Each scene as a file, and as text handed to the reader in place of a file
// that is not there (unsaved text, typed in blickel): the same bounds hold,
// and what the text names resolves against that file's folder.
void TestReaderProcess::hostileScenes()
{
    QFETCH(QByteArray, scene);
    QFETCH(bool, shown);
    QFETCH(QString, expected);
    QVERIFY(write(file("szene.wrl"), scene));
    for (const bool asText : {false, true}) {
        hostileSceneRead(scene, asText, shown, expected);
        // QVERIFY and QCOMPARE return only from the function they stand in, so a failure inside
        // hostileSceneRead() has to be asked for here.
        if (QTest::currentTestFailed()) {
            qInfo("(read %s)", asText ? "as text" : "as a file");
            return;
        }
    }
}

void TestReaderProcess::hostileSceneRead(const QByteArray &scene, bool asText, bool shown, const QString &expected)
{
    ReaderProcess reader;
    QElapsedTimer timer;
    timer.start();
    const SceneReading reading = asText ? readingOf(reader, file("ungespeichert.wrl"), 15000, &scene)
                                        : readingOf(reader, file("szene.wrl"));
    // Less than the 15 s readingOf() waits, so a missing answer fails here as well as a slow one.
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(bool(reading.mesh), shown);
    if (shown) {
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        // A note must match in full, but others may stand beside it.
        QVERIFY2(expected.isEmpty() || reading.notes.contains(expected), qPrintable(reading.notes.join(u'|')));
    } else {
        QVERIFY2(reading.error.startsWith(expected), qPrintable(reading.error));
    }
    if (scene.contains("EXTERNPROTO")) // the refused prototype is named with the reason
        QVERIFY2(reading.error.contains(u"„/dev/zero#E“ (EXTERNPROTO) wurde nicht gelesen."), qPrintable(reading.error));
}

void TestReaderProcess::failingReader_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("reason");
    // $$ is the shell's own process id, so the signal ends the very process that was started, not
    // a child of it.
    QTest::newRow("crash") << QByteArray("kill -SEGV $$") << "Die Szene konnte nicht gelesen werden: der Leser ist dabei abgestürzt.";
    QTest::newRow("abort") << QByteArray("kill -ABRT $$") << "Die Szene konnte nicht gelesen werden: der Leser ist dabei abgestürzt.";
    // exec puts sleep in the shell's place, so ending the reader ends the sleep too. The 1 s is
    // the limit failingReader() passes to ReaderProcess.
    QTest::newRow("hang") << QByteArray("exec sleep 60") << "Die Szene konnte nicht gelesen werden: das Lesen wurde nach 1 s abgebrochen.";
    QTest::newRow("out of memory") << QByteArray("exit 4") << "Die Szene konnte nicht gelesen werden: die Szene braucht mehr Speicher";
    // Here the script ends by itself with status 3, so the message speaks of 20 s although this
    // ReaderProcess was given 1.
    QTest::newRow("out of time") << QByteArray("exit 3") << "Die Szene konnte nicht gelesen werden: das Lesen wurde nach 20 s abgebrochen.";
    // echo ends with status 0, so only the data can give this failure away.
    QTest::newRow("garbage answer") << QByteArray("echo KSZ2garbage") << "Die Szene konnte nicht gelesen werden: der Leser hat unverständliche Daten geliefert.";
}

// Stand-ins for a reader that a scene brought down, reading a file or a
// text it was handed (and left unread, most of it, in the pipe).
void TestReaderProcess::failingReader()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, reason);
    // Points KALKORA_SCENE_MODULE_DIR at the script's folder and puts the old value back when the
    // row ends, so it has to outlive the readers below.
    const scenetesting::FailingReader failing(script);
    QVERIFY(failing.isReady());
    const QByteArray text = vrml2 + box.repeated(40000); // 1 MB
    // The null pointer makes readingOf() read the file, the other hands over the text. The cast
    // gives both list elements one type, which the loop needs.
    for (const QByteArray *handed : {static_cast<const QByteArray *>(nullptr), &text}) {
        ReaderProcess reader(nullptr, 1);
        QElapsedTimer timer;
        timer.start();
        const SceneReading reading = readingOf(reader, file("egal.wrl"), 15000, handed);
        QVERIFY(!reading.mesh);
        QVERIFY2(reading.error.startsWith(reason), qPrintable(reading.error));
        QVERIFY(timer.elapsed() < 5000);
    }
}

// A reading asked for while another runs: the first reader is ended at
// once, and only the second answers.
void TestReaderProcess::newReadingEndsTheOldOne()
{
    // The script looks at its first argument: a name with langsam sleeps, any other exits with 4,
    // the out of memory case. The reason thus tells which reading answered.
    const scenetesting::FailingReader failing("case \"$1\" in *langsam*) exec sleep 60 ;; *) exit 4 ;; esac");
    QVERIFY(failing.isReady());
    ReaderProcess reader;
    QSignalSpy finished(&reader, &ReaderProcess::finished);
    reader.read(file("langsam.wrl"));
    QVERIFY(reader.isReading());
    // Gives the first reader time to start, so that the next read() meets a running process.
    QTest::qWait(200);
    QElapsedTimer timer;
    timer.start();
    reader.read(file("schnell.wrl"));
    QVERIFY(finished.wait(5000));
    QVERIFY(timer.elapsed() < 2000);
    // One signal in all: the reading that was replaced must report nothing.
    QCOMPARE(finished.size(), 1);
    QVERIFY(finished.first().first().value<SceneReading>().error.contains(u"Speicher"));
    reader.read(file("langsam.wrl"));
    timer.restart();
    // Follows read() with no return to the event loop between, so the process may still be
    // starting when it is cancelled.
    reader.cancel();
    QVERIFY(!reader.isReading());
    QVERIFY(timer.elapsed() < 1500);
    // Runs the event loop so that a late signal from the cancelled reading would arrive and raise
    // the count.
    QTest::qWait(100);
    QCOMPARE(finished.size(), 1);
}

// Needs no display, but does create the QCoreApplication whose event loop the waits depend on.
QTEST_GUILESS_MAIN(TestReaderProcess)
#include "tst_readerprocess.moc"
