// "Vorschau beim Tippen" on a scene, through the real window and page pane:
// the scene follows the text as it is typed, seen from where the user turned
// it, while the file stays as it was; a text that does not read yet keeps
// the last good scene and names why; the text cursor in a Viewpoint shows
// the scene from there.

#include "browsertesting.h"
#include "previewtesting.h"
#include "livepreview.h"
#include "scenefixtures.h"
#include "sceneviewer.h"

#include <QAction>
#include <QTextDocument>

using namespace browsertesting;
using namespace previewtesting;

class TestScenePreview final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void typingChangesTheSceneSeenFromWhereItWasTurned();
    void unreadableSceneKeepsTheLastGoodOne_data();
    void unreadableSceneKeepsTheLastGoodOne();
    void sceneFileThatDoesNotReadShowsOnceItsTextDoes();
    void viewpointsOfTheText_data();
    void viewpointsOfTheText();
    void cursorInAViewpointShowsTheSceneFromIt();
};

namespace {

const QByteArray redBox = scenefixtures::box("1 0 0");

// The colour in the middle of the scene as the pane draws it on screen.
QColor centre(Window &w)
{
    const QImage shot = w.pane->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

bool isRed(const QColor &c) { return c.red() > 150 && c.green() < 60 && c.blue() < 60; }
bool isGreen(const QColor &c) { return c.green() > 150 && c.red() < 60 && c.blue() < 60; }

// Where the scene covers its blue sky: the outline the camera sees.
QImage outline(scene::SceneViewer &viewer)
{
    const QImage picture = viewer.picture(QSize(120, 90)).convertToFormat(QImage::Format_RGB32);
    QImage mask(picture.size(), QImage::Format_Mono);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            mask.setPixel(x, y, picture.pixel(x, y) == qRgb(0, 0, 255) ? 0 : 1);
    return mask;
}

// A window on the scene, in a working directory of its own, with the preview on.
struct SceneWindow {
    explicit SceneWindow(const QByteArray &scene) : file(dir.filePath("szene.wrl"))
    {
        writeBytes(file, scene);
        w = std::make_unique<Window>(QStringLiteral("szene.wrl"));
        w->form.resize(900, 700);
        w->action("vorschau")->setChecked(true);
    }
    WorkingDirectory dir;
    QString file;
    std::unique_ptr<Window> w;
};

} // namespace

void TestScenePreview::init()
{
    forgetSettings();
}

void TestScenePreview::typingChangesTheSceneSeenFromWhereItWasTurned()
{
    SceneWindow s(redBox);
    Window &w = *s.w;
    QTRY_VERIFY_WITH_TIMEOUT(isRed(centre(w)), 15000);
    scene::SceneViewer *viewer = w.pane->sceneViewer();
    const QImage start = outline(*viewer);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(viewer->widget(), Qt::Key_Left);
    const QImage turned = outline(*viewer);
    QVERIFY(turned != start);

    QVERIFY(typeOver(w.textPane(), QStringLiteral("diffuseColor 1 0 0"), QStringLiteral("diffuseColor 0 1 0")));
    QTRY_VERIFY_WITH_TIMEOUT(isGreen(centre(w)), 10000);
    QCOMPARE(outline(*viewer), turned);
    QCOMPARE(readBytes(s.file), redBox); // not written
    QCOMPARE(note(w), QStringLiteral("Vorschau – nicht gespeichert"));
}

// Text on its way to a scene again: the scene typed before stays, and the
// note gives the reader's reason, with the line where it names one.
void TestScenePreview::unreadableSceneKeepsTheLastGoodOne_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("reason"); // what the note says after "Vorschau angehalten – "
    QTest::newRow("a brace not closed yet") << "size 2 2 2 }" << "size 2 2 2 "
                                            << "Zeile 3: der 3D-Leser meldet „Expected '}'; got EOF for Shape“";
    QTest::newRow("a value half typed") << "size 2 2 2" << "size 2 2"
                                        << "Zeile 3: der 3D-Leser meldet „Couldn't read value for field \"size\" of VRMLBox“";
    QTest::newRow("a node's name half typed") << "geometry Box" << "geometry Bo"
                                              << "Zeile 3: „Bo“ ist kein Knoten einer VRML-Szene.";
    QTest::newRow("nothing left to draw") << "Box { size 2 2 2 }" << "PointSet { }"
                                          << "Die Szene ist leer: sie enthält nichts, was sich zeichnen ließe.";
}

void TestScenePreview::unreadableSceneKeepsTheLastGoodOne()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, reason);
    SceneWindow s(redBox);
    Window &w = *s.w;
    QTRY_VERIFY_WITH_TIMEOUT(isRed(centre(w)), 15000);
    QVERIFY(typeOver(w.textPane(), QStringLiteral("diffuseColor 1 0 0"), QStringLiteral("diffuseColor 0 1 0")));
    QTRY_VERIFY_WITH_TIMEOUT(isGreen(centre(w)), 10000);

    QVERIFY(typeOver(w.textPane(), from, to));
    QTRY_COMPARE_WITH_TIMEOUT(note(w), QStringLiteral("Vorschau angehalten – ") + reason, 10000);
    QVERIFY(isGreen(centre(w)));
    QVERIFY(w.pane->message().isEmpty());
    QCOMPARE(readBytes(s.file), redBox);

    // Mended, it is shown again.
    QVERIFY(typeOver(w.textPane(), to, from));
    QTRY_COMPARE_WITH_TIMEOUT(note(w), QStringLiteral("Vorschau – nicht gespeichert"), 10000);
}

// A scene file that does not read is named in the pane, as without the
// preview; mended in the text, its scene takes the message's place.
void TestScenePreview::sceneFileThatDoesNotReadShowsOnceItsTextDoes()
{
    QByteArray broken = redBox;
    broken.replace("geometry Box", "geometry Bo");
    SceneWindow s(broken);
    Window &w = *s.w;
    QTRY_VERIFY_WITH_TIMEOUT(w.pane->message().contains(u"„Bo“ ist kein Knoten"), 15000);
    QVERIFY(typeOver(w.textPane(), QStringLiteral("geometry Bo"), QStringLiteral("geometry Box")));
    QTRY_VERIFY_WITH_TIMEOUT(isRed(centre(w)), 10000);
    QCOMPARE(w.pane->message(), QString());
    QCOMPARE(readBytes(s.file), broken);
}

// Which Viewpoint of the text a place belongs to, counted as the scene's
// reader counts them.
void TestScenePreview::viewpointsOfTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marker"); // the position: where this stands
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("inside");
    const QString text = QStringLiteral(
        "#VRML V2.0 utf8 Viewpoint {\n"
        "Shape { geometry Box { } } # Viewpoint { a comment }\n"
        "DEF Vorne Viewpoint { description \"Viewpoint {\" position 0 0 9 }\n"
        "WorldInfo { title \"zwischen\" }\n"
        "PROTO Kamera [ field SFNode n Viewpoint { } ] { Viewpoint { } }\n"
        "Transform { children [ Viewpoint\n{ position 1 2 3 } ] }\n");
    QTest::newRow("before any") << text << "Shape" << -1 << false;
    QTest::newRow("on its name") << text << "Viewpoint { desc" << 0 << true;
    QTest::newRow("past a string that looks like one") << text << "position 0" << 0 << true;
    QTest::newRow("after it") << text << "zwischen" << 0 << false;
    QTest::newRow("a PROTO's do not count") << text << "Viewpoint { } }" << 0 << false;
    QTest::newRow("the next one, over a line break") << text << "position 1" << 1 << true;
    QTest::newRow("not closed yet") << QStringLiteral("Viewpoint { position 0 0") << "0 0" << 0 << true;
}

void TestScenePreview::viewpointsOfTheText()
{
    QFETCH(QString, text);
    QFETCH(QString, marker);
    QFETCH(int, index);
    QFETCH(bool, inside);
    const browser::LivePreview::ViewpointPlace place = browser::LivePreview::viewpointAt(text, int(text.indexOf(marker)));
    QCOMPARE(place.index, index);
    QCOMPARE(place.inside, inside);
}

// The cube's front is red, its right side green and its top blue: the text
// cursor in the second Viewpoint written (one from the right) shows green,
// and back in the first, red. The PROTO's Viewpoint (from above) is not one
// of those written, on either side.
void TestScenePreview::cursorInAViewpointShowsTheSceneFromIt()
{
    SceneWindow s(scenefixtures::colouredCube(
                           "Viewpoint { position 0 0 10 }\n"
                           "PROTO Oben [ ] { Viewpoint { position 0 10 0 orientation 1 0 0 -1.5708 } }\nOben { }\n"
                           "Viewpoint { position 10 0 0 orientation 0 1 0 1.5708 }\n"));
    Window &w = *s.w;
    QTRY_VERIFY_WITH_TIMEOUT(isRed(centre(w)), 15000);
    QPlainTextEdit *editor = w.textPane();
    for (const auto &[place, green] : {std::pair{"position 10", true}, std::pair{"position 0 0 10", false}}) {
        QTextCursor cursor = editor->document()->find(QString::fromLatin1(place));
        cursor.clearSelection();
        editor->setTextCursor(cursor);
        QTRY_VERIFY2_WITH_TIMEOUT(green ? isGreen(centre(w)) : isRed(centre(w)), place, 5000);
    }
}

QTEST_MAIN(TestScenePreview)
#include "tst_scenepreview.moc"
