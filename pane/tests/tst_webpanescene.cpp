// Scenes in the real page panes, web and light alike: shown in place of
// pages with one history across both, re-read by Refresh from the same
// angle, turned with the mouse and keys, and every kind of bad input
// answered with a German message while the pane goes on working.

#include "failingreader.h"
#include "panetesting.h"
#include "sceneentry.h"
#include "sceneviewer.h"

#include <QApplication>
#include <QSet>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QAccessible>
#include <QTest>
#include <QWebEngineHistory>

#include <sys/stat.h>

using namespace pagetesting;
using namespace panetesting;

namespace {

// Returns a complete VRML 2.0 scene: a blue background and one box with edges of length 2 around
// the origin. The colour is three numbers from 0 to 1, so "1 0 0" gives the red that the tests
// look for in the middle of the pane. Text in viewpoints goes in unchanged before the Shape, so it
// must be whole nodes ending in a line break.
QByteArray box(const char *colour, const char *viewpoints = "")
{
    // The header has to be the very first line of the scene. Starting from a QByteArray also makes
    // each following + join bytes, as two plain string literals cannot be added.
    return QByteArray("#VRML V2.0 utf8\nBackground { skyColor [ 0 0 1 ] }\n") + viewpoints
        + "Shape { appearance Appearance { material Material { diffuseColor " + colour
        + " } } geometry Box { size 2 2 2 } }\n";
}

// Measures how large the red box appears, which the zoom tests compare before and after. The blue
// limit keeps the background (0, 0, 255) out; green is not looked at.
int redPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).blue() < 60;
    return count;
}

// Tells a drawn solid from an empty view without knowing its colours: a view of nothing but plain
// background gives 1, anything drawn on it gives more.
int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// The mean x of the red pixels.
double redCentreX(const QImage &image)
{
    // The red limit is 100 here, not 200 as in redPixels, so darker red pixels still count towards
    // the position of the box.
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).red() > 100 && image.pixelColor(x, y).blue() < 60) {
                sum += x;
                ++count;
            }
    // Without any red pixel the result is -1, which is no valid column, and the division by zero
    // is avoided.
    return count ? sum / count : -1;
}

} // namespace

// Qt Test calls the private slots in the order of their declaration and runs a test once for each
// row of its _data function. Every test that needs a pane builds a fresh one with makePane, and
// cleanup destroys it. The temporary directory is shared by all tests, so a file written by one is
// still there for the next, and names must not clash unless overwriting is intended.
class TestWebPaneScene final : public QObject {
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it creates the application object. The attribute for shared
    // OpenGL contexts has an effect only if it is set that early.
    static void initMain()
    {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        // CUPS takes its server from this variable, so the tests do not reach for the print server
        // configured on the machine.
        qputenv("CUPS_SERVER", "/nonexistent/kalkora-print-server");
    }

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void sceneEntriesNameTheirScene();
    void contentDecidesWhatIsAScene_data();
    void contentDecidesWhatIsAScene();
    // makePane fetches a column named "kind", so the data function of every test that calls it has
    // to supply one, here through addPaneKinds.
    void showsSceneInsteadOfPage_data() { addPaneKinds(); }
    void showsSceneInsteadOfPage();
    void oneHistoryAcrossPagesAndScenes_data() { addPaneKinds(); }
    void oneHistoryAcrossPagesAndScenes();
    void refreshShowsNewColourFromSameAngle_data() { addPaneKinds(); }
    void refreshShowsNewColourFromSameAngle();
    void anchorStartsAtNamedViewpoint_data() { addPaneKinds(); }
    void anchorStartsAtNamedViewpoint();
    void linkInPageShowsScene_data() { addPaneKinds(); }
    void linkInPageShowsScene();
    void bundledPageLinksItsSolids_data() { addPaneKinds(); }
    void bundledPageLinksItsSolids();
    void mouseAndKeysTurnTheScene_data() { addPaneKinds(); }
    void mouseAndKeysTurnTheScene();
    void badInputShowsMessage_data();
    void badInputShowsMessage();
    void hostileSceneShowsMessage_data();
    void hostileSceneShowsMessage();
    void leavingEndsAHangingReader_data();
    void leavingEndsAHangingReader();

private:
    QString file(const QString &name) const { return m_dir.filePath(name); }
    void makePane();
    QColor centreColour() const;
    bool showsScene() const;
    bool loadPage(const QString &path);

    // Declared before m_pane and therefore destroyed after it: a pane that still exists goes
    // first, then the directory with its files.
    QTemporaryDir m_dir;
    // Null outside a running test; the helpers below dereference it unchecked, so makePane must
    // come first.
    std::unique_ptr<TestedPane> m_pane;
};

// Writes the files that several tests share. If a check fails here, Qt Test runs none of the
// tests.
void TestWebPaneScene::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(writeFile(file("rot.wrl"), box("1 0 0")));
    // The viewpoint stands at x = 10 and is turned 1.5708 radians, a quarter turn, about the Y
    // axis. That swings the default direction of view from -Z to -X, so the camera looks straight
    // at the box at the origin from its side.
    QVERIFY(writeFile(file("seite.wrl"), box("1 0 0", "DEF Seite Viewpoint { position 10 0 0 orientation 0 1 0 1.5708 }\n")));
    QVERIFY(writeFile(file("seite.htm"), "<html><body>Eine Seite</body></html>"));
}

// Works only inside a test whose data row has a "kind". It waits until the window is exposed,
// because the tests go on to grab its pixels and send it input.
void TestWebPaneScene::makePane()
{
    QFETCH(PaneKind, kind);
    m_pane = std::make_unique<TestedPane>(kind);
    QVERIFY(QTest::qWaitForWindowExposed(m_pane->widget()));
}

// Runs after every single data row, also after a failed one, so no pane lives on into the next
// row.
void TestWebPaneScene::cleanup()
{
    m_pane.reset();
}

// Grabs the whole pane, not the scene's own picture, so it sees what is really on top. Loading and
// drawing take time, so callers poll this instead of reading it once.
QColor TestWebPaneScene::centreColour() const
{
    const QImage shot = m_pane->widget()->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

// A viewer may exist while a page covers it, so its existence alone is not enough: its widget must
// be visible too. No viewer at all counts as no scene.
bool TestWebPaneScene::showsScene() const
{
    const scene::SceneViewer *viewer = m_pane->sceneViewer();
    return viewer && const_cast<scene::SceneViewer *>(viewer)->widget()->isVisible();
}

bool TestWebPaneScene::loadPage(const QString &path)
{
    return m_pane->loadAndWait(path);
}

void TestWebPaneScene::sceneEntriesNameTheirScene()
{
    // Quotes, an ampersand, angle brackets, a space and an umlaut in one path: characters that
    // need escaping in a URL or in HTML and must all survive the way into a history entry and
    // back.
    const QUrl scene = QUrl::fromLocalFile(QStringLiteral("/tmp/a \"b\" & <c>/körper.wrl"));
    QUrl withAnchor = scene;
    withAnchor.setFragment(QStringLiteral("Oben"));
    QCOMPARE(webpane::sceneOfEntry(webpane::sceneEntryUrl(scene)), scene);
    QCOMPARE(webpane::sceneOfEntry(webpane::sceneEntryUrl(withAnchor)), withAnchor);
    QCOMPARE(webpane::sceneOfEntry(QUrl::fromLocalFile(QStringLiteral("/tmp/x.htm"))), QUrl());
    // A data URL alone does not make a scene entry: one that sceneEntryUrl did not build yields an
    // empty URL, just as an ordinary file does.
    QCOMPARE(webpane::sceneOfEntry(QUrl(QStringLiteral("data:text/html,<p>hallo</p>"))), QUrl());
}

// The content outweighs the suffix in both directions; the suffix decides only where the content
// is neither VRML nor HTML. An empty name stands for a file that is never written.
void TestWebPaneScene::contentDecidesWhatIsAScene_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("scene");
    QTest::newRow("VRML 2.0") << "a.wrl" << QByteArray("#VRML V2.0 utf8\n") << true;
    QTest::newRow("VRML 1.0 without suffix") << "szene" << QByteArray("#VRML V1.0 ascii\n") << true;
    QTest::newRow("VRML in an .htm file") << "b.htm" << QByteArray("#VRML V2.0 utf8\n") << true;
    QTest::newRow("a .wrl that is HTML") << "c.wrl" << QByteArray("  <html><body>x</body></html>") << false;
    // Counts as a scene, so that opening such a file leads to the message about a bad scene, as
    // the "not a scene" row of badInputShowsMessage expects.
    QTest::newRow("a .wrl that is garbage") << "d.wrl" << QByteArray("\x01\x02garbage") << true;
    QTest::newRow("a page") << "e.htm" << QByteArray("<html></html>") << false;
    QTest::newRow("missing file") << "" << QByteArray() << false;
}

void TestWebPaneScene::contentDecidesWhatIsAScene()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, scene);
    // The prefix keeps these files apart from those of other tests in the shared directory. The
    // missing file has the .wrl suffix on purpose: the suffix must not be enough when there is no
    // file.
    const QString path = file(name.isEmpty() ? QStringLiteral("fehlt.wrl") : QStringLiteral("kind-") + name);
    if (!name.isEmpty())
        QVERIFY(writeFile(path, content));
    QCOMPARE(webpane::isSceneFile(path), scene);
}

void TestWebPaneScene::showsSceneInsteadOfPage()
{
    makePane();
    m_pane->pane().navigate(windowsForm(file("rot.wrl")));
    QTRY_VERIFY(m_pane->isShowingScene());
    QCOMPARE(m_pane->url(), QUrl::fromLocalFile(file("rot.wrl")));
    QTRY_COMPARE_WITH_TIMEOUT(centreColour(), QColor(255, 0, 0), 10000);
    const QImage shot = m_pane->widget()->grab().toImage();
    // The corner must show the scene's own background, which proves that the scene reaches the
    // edge of the pane and the box does not fill it.
    QCOMPARE(shot.pixelColor(3, 3), QColor(0, 0, 255));
    QTRY_COMPARE_WITH_TIMEOUT(m_pane->title(), QStringLiteral("rot.wrl"), 10000);
    QCOMPARE(m_pane->message(), QString());
}

void TestWebPaneScene::oneHistoryAcrossPagesAndScenes()
{
    makePane();
    QVERIFY(loadPage(file("seite.htm")));
    QVERIFY(loadPage(file("rot.wrl")));
    QTRY_COMPARE_WITH_TIMEOUT(centreColour(), QColor(255, 0, 0), 10000);
    QVERIFY(loadPage(file("seite.htm")));
    QVERIFY(!showsScene());
    // Page, scene and page again make three entries, although the first and the last are the same
    // file. The steps below walk back to the first entry and forward to the last.
    QCOMPARE(m_pane->historyCount(), 3);

    QVERIFY(m_pane->pane().goBack());
    QTRY_VERIFY_WITH_TIMEOUT(showsScene(), 10000);
    QCOMPARE(m_pane->url(), QUrl::fromLocalFile(file("rot.wrl")));
    QTRY_COMPARE_WITH_TIMEOUT(centreColour(), QColor(255, 0, 0), 10000);

    QVERIFY(m_pane->pane().goBack());
    QTRY_VERIFY_WITH_TIMEOUT(!showsScene(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_pane->url(), QUrl::fromLocalFile(file("seite.htm")), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_pane->text(), QStringLiteral("Eine Seite"), 10000);

    QVERIFY(m_pane->pane().goForward());
    QTRY_VERIFY_WITH_TIMEOUT(showsScene(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(centreColour(), QColor(255, 0, 0), 10000);
    QVERIFY(m_pane->pane().goForward());
    QTRY_VERIFY_WITH_TIMEOUT(!showsScene(), 10000);
    // At the newest entry there is nowhere left to go, and goForward has to say so by returning
    // false.
    QVERIFY(!m_pane->pane().goForward());
}

void TestWebPaneScene::refreshShowsNewColourFromSameAngle()
{
    makePane();
    const QString path = file("wechsel.wrl");
    QVERIFY(writeFile(path, box("1 0 0")));
    m_pane->pane().navigate(path);
    QTRY_COMPARE_WITH_TIMEOUT(centreColour(), QColor(255, 0, 0), 10000);
    // The keys go straight to the scene's widget. Turning the view away from its start is what
    // gives the test its meaning: a refresh that reset the camera would otherwise look the same.
    QWidget *view = m_pane->sceneViewer()->widget();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Up);
    QTest::qWait(300); // the view rests and draws smoothly
    const QImage turned = m_pane->widget()->grab().toImage();

    QVERIFY(writeFile(path, box("0 1 0")));
    m_pane->pane().refresh();
    // Limits instead of an exact green, because the box is now seen at an angle and its faces may
    // be shaded.
    QTRY_VERIFY_WITH_TIMEOUT(centreColour().green() > 200 && centreColour().red() < 60, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_pane->historyCount(), 1, 10000); // the entry may commit after the scene is drawn
    // The count has already been 1 once; this pause gives a wrongly added second entry time to
    // turn up before the count is read again.
    QTest::qWait(200);
    QCOMPARE(m_pane->historyCount(), 1);
    // The same angle: the outline of the box is where it was.
    const QImage after = m_pane->widget()->grab().toImage();
    // Counts sample points, every fourth pixel in each direction, that are background in one
    // picture but not in the other. Only background or not matters, so a point that went from red
    // to green adds nothing. Fewer than 10 differences are allowed, which leaves room for smoothed
    // edges.
    int differentOutline = 0;
    for (int y = 0; y < after.height(); y += 4)
        for (int x = 0; x < after.width(); x += 4)
            differentOutline += (turned.pixelColor(x, y) == QColor(0, 0, 255)) != (after.pixelColor(x, y) == QColor(0, 0, 255));
    QVERIFY2(differentOutline < 10, qPrintable(QString::number(differentOutline)));
}

void TestWebPaneScene::anchorStartsAtNamedViewpoint()
{
    makePane();
    // From the side the scene's camera looks along -X; from the front, the
    // default, the box fills the middle as well, so compare the cameras' pictures.
    m_pane->pane().navigate(windowsForm(file("seite.wrl")) + "#Seite");
    QTRY_COMPARE_WITH_TIMEOUT(centreColour(), QColor(255, 0, 0), 10000);
    QCOMPARE(m_pane->url().fragment(), QStringLiteral("Seite"));
    // A screen reader names the scene and the views it offers.
    QAccessibleInterface *scene = QAccessible::queryAccessibleInterface(m_pane->sceneViewer()->widget());
    QCOMPARE(scene->text(QAccessible::Name), QStringLiteral("seite.wrl"));
    QVERIFY(scene->text(QAccessible::Description).startsWith(QStringLiteral("3D-Szene; Ansichten: Seite. ")));
    const QImage side = m_pane->sceneViewer()->picture(QSize(100, 100));
    // A null picture would differ from any later one and make the comparison at the end pass
    // without proving anything.
    QVERIFY(!side.isNull());
    // This scene holds the same red box but no viewpoint, so a different picture can only come
    // from a different camera.
    m_pane->pane().navigate(windowsForm(file("rot.wrl")));
    QTRY_VERIFY_WITH_TIMEOUT(m_pane->sceneViewer()->picture(QSize(100, 100)) != side, 10000);
}

// A link followed inside a page (the formula pages link their solids) shows
// the scene, and Back returns to the page.
void TestWebPaneScene::linkInPageShowsScene()
{
    // The link is relative, so the page has to lie in the same directory as seite.wrl.
    makePane();
    QVERIFY(writeFile(file("verweis.htm"), "<html><body><a id=\"k\" href=\"seite.wrl#Seite\">3D-Ansicht</a></body></html>"));
    QVERIFY(loadPage(file("verweis.htm")));
    QVERIFY(m_pane->clickLink(QStringLiteral("3D-Ansicht")));
    QTRY_VERIFY_WITH_TIMEOUT(showsScene(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(centreColour(), QColor(255, 0, 0), 10000);
    QCOMPARE(m_pane->url().toLocalFile(), file("seite.wrl"));
    QCOMPARE(m_pane->url().fragment(), QStringLiteral("Seite"));
    QTRY_COMPARE_WITH_TIMEOUT(m_pane->historyCount(), 2, 10000);
    QVERIFY(m_pane->pane().goBack());
    QTRY_VERIFY_WITH_TIMEOUT(!showsScene(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_pane->url(), QUrl::fromLocalFile(file("verweis.htm")), 10000);
}

void TestWebPaneScene::mouseAndKeysTurnTheScene()
{
    makePane();
    m_pane->pane().navigate(file("rot.wrl"));
    QTRY_COMPARE_WITH_TIMEOUT(centreColour(), QColor(255, 0, 0), 10000);
    QWidget *view = m_pane->sceneViewer()->widget();
    // The reference for all comparisons below. Pictures are taken at a fixed size, so they do not
    // depend on the size of the window.
    const QImage start = m_pane->sceneViewer()->picture(QSize(120, 90));

    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(200, 150));
    // Built by hand so that the event states that the left button is held, which makes the move a
    // drag. sendEvent returns only after the widget has handled it, so the next picture already
    // shows the result.
    QMouseEvent move(QEvent::MouseMove, QPointF(260, 170), view->mapToGlobal(QPointF(260, 170)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(260, 170));
    const QImage orbited = m_pane->sceneViewer()->picture(QSize(120, 90));
    QVERIFY(orbited != start);

    QTest::keyClick(view, Qt::Key_Home);
    // Home must restore the starting view exactly, pixel for pixel. The steps below rely on this
    // to begin from the same view each time.
    QCOMPARE(m_pane->sceneViewer()->picture(QSize(120, 90)), start);
    QTest::keyClick(view, Qt::Key_Plus);
    const QImage nearer = m_pane->sceneViewer()->picture(QSize(120, 90));
    QVERIFY(redPixels(nearer) > redPixels(start) * 1.2); // the box has grown

    // The wheel zooms too; a right drag moves the scene sideways.
    QTest::keyClick(view, Qt::Key_Home);
    // Wheel angles come in eighths of a degree: 240 is 30 degrees, two notches of a common mouse
    // wheel, turned away from the user.
    QWheelEvent wheel(QPointF(200, 150), view->mapToGlobal(QPointF(200, 150)), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    QVERIFY(redPixels(m_pane->sceneViewer()->picture(QSize(120, 90))) > redPixels(start) * 1.2);
    QTest::keyClick(view, Qt::Key_Home);
    QTest::mousePress(view, Qt::RightButton, {}, QPoint(200, 150));
    QMouseEvent drag(QEvent::MouseMove, QPointF(320, 150), view->mapToGlobal(QPointF(320, 150)), Qt::RightButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drag);
    QTest::mouseRelease(view, Qt::RightButton, {}, QPoint(320, 150));
    const QImage moved = m_pane->sceneViewer()->picture(QSize(120, 90));
    // The picture is 120 pixels wide, so a box in the middle has its mean near column 60 and has
    // to move beyond about column 80.
    QVERIFY(redCentreX(moved) > redCentreX(start) + 20); // followed the pointer to the right
}

void TestWebPaneScene::badInputShowsMessage_data()
{
    QTest::addColumn<PaneKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // Entry i here belongs to entry i of messages below, so a new input needs its message at the
    // same position. Each pair is run for both kinds of pane, which makes 16 rows.
    const std::pair<const char *, const char *> inputs[] = {
        {"not a scene", "kaputt.wrl"}, {"malformed", "fehler.wrl"}, {"empty", "leer.wrl"},
        {"FIFO", "fifo.wrl"}, {"device", "geraet.wrl"}, {"100 MB", "riesig.wrl"},
        {"10,000 nested Transforms", "tief.wrl"}, {"absurd coordinates", "absurd.wrl"}};
    const char *messages[] = {"keine VRML-Szene", "Die Szene konnte nicht gelesen werden (Zeile 4).\nMeldung des 3D-Lesers: ", "Die Szene ist leer",
                              "keine gewöhnliche Datei", "keine gewöhnliche Datei", "größer als 64 MB", "", ""};
    for (PaneKind kind : {PaneKind::Web, PaneKind::Lite})
        for (size_t i = 0; i < std::size(inputs); ++i)
            QTest::addRow("%s: %s", kindName(kind), inputs[i].first)
                << kind << QString::fromLatin1(inputs[i].second) << QString::fromUtf8(messages[i]);
}

void TestWebPaneScene::badInputShowsMessage()
{
    makePane();
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString path = file(name);
    // The directory outlives a single row, so each file is made for the first kind of pane and
    // used again for the second.
    if (!QFileInfo::exists(path)) {
        // The length is passed explicitly because the bytes contain zeros, at which a QByteArray
        // built from a plain string would end.
        if (name == "kaputt.wrl")
            QVERIFY(writeFile(path, QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR garbage", 25)));
        else if (name == "fehler.wrl")
            QVERIFY(writeFile(path, "#VRML V2.0 utf8\nShape {\n  geometry Box { }\n  appearance Appearance { material Material { diffuseColor 1 0 } } }\n"));
        else if (name == "leer.wrl")
            QVERIFY(writeFile(path, "#VRML V2.0 utf8\n# nichts\n"));
        else if (name == "fifo.wrl")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (name == "geraet.wrl")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (name == "riesig.wrl") {
            // Only the header is written and resize extends the file to 100 MB, beyond the limit
            // of 64 MB, without the test writing all those bytes. The file closes when big goes
            // out of scope.
            QFile big(path);
            QVERIFY(big.open(QIODevice::WriteOnly));
            big.write("#VRML V2.0 utf8\n");
            QVERIFY(big.resize(100 * 1024 * 1024));
        } else if (name == "tief.wrl") {
            // Each level shifts its content by 0.0001, so 10,000 levels add up to just 1 unit. The
            // box therefore still covers the middle, and what is tested is the depth of the
            // nesting.
            QByteArray deep = "#VRML V2.0 utf8\n";
            for (int i = 0; i < 10000; ++i)
                deep += "Transform { translation 0 0 0.0001 children [\n";
            deep += "Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } } geometry Box { } }\n";
            for (int i = 0; i < 10000; ++i)
                deep += "] }\n";
            QVERIFY(writeFile(path, deep));
        } else if (name == "absurd.wrl") {
            // The first four points form a red square around the origin; the second face reaches
            // out to points as far as 1e38, close to the limit of a float. The square must still
            // fill the middle of the view.
            QVERIFY(writeFile(path, "#VRML V2.0 utf8\nShape { appearance Appearance { material Material { diffuseColor 1 0 0 } }\n"
                                    " geometry IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0, 1e30 0 0, 0 -1e38 1e30 ] }\n"
                                    " coordIndex [ 0 1 2 3 -1, 0 4 5 -1 ] } }\n"));
        }
    }
    m_pane->pane().navigate(path);
    // Needs its own branch: every string contains the empty string, so the check for a message
    // would pass at once without the scene being drawn.
    if (expected.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(centreColour(), QColor(255, 0, 0), 20000); // drawn all the same
        QCOMPARE(m_pane->message(), QString());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(m_pane->message().contains(expected), 20000);
        QVERIFY(m_pane->message().contains(QDir::toNativeSeparators(path))); // names the file
    }
    // The pane goes on working.
    QVERIFY(loadPage(file("seite.htm")));
    QCOMPARE(m_pane->message(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(m_pane->text(), QStringLiteral("Eine Seite"), 10000);
}

// The formula pages link their solids: "3D-Ansicht" shows the bundled
// scene, clicked in the real view; Back returns to the page.
void TestWebPaneScene::bundledPageLinksItsSolids()
{
    makePane();
    const QString page = QStringLiteral(KALKORA_CONTENT_DIR "/Formel/koerper.htm");
    QVERIFY(loadPage(page));
    QVERIFY(m_pane->clickLink(QStringLiteral("3D-Ansicht")));
    QTRY_VERIFY_WITH_TIMEOUT(showsScene(), 10000);
    QCOMPARE(m_pane->url(), QUrl::fromLocalFile(QStringLiteral(KALKORA_CONTENT_DIR "/Formel/Quader.wrl")));
    // The colours of the bundled solid are not known here, so more than one colour in the picture
    // has to do as proof that something is drawn.
    QTRY_VERIFY_WITH_TIMEOUT(colourCount(m_pane->sceneViewer()->picture(QSize(80, 60))) > 1, 10000); // the solid is drawn
    QCOMPARE(m_pane->message(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(m_pane->historyCount(), 2, 10000);
    QVERIFY(m_pane->pane().goBack());
    QTRY_VERIFY_WITH_TIMEOUT(!showsScene(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_pane->url(), QUrl::fromLocalFile(page), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(m_pane->text().contains(QStringLiteral("3D-Ansicht")), 10000);
}

void TestWebPaneScene::hostileSceneShowsMessage_data()
{
    QTest::addColumn<PaneKind>("kind");
    QTest::addColumn<QByteArray>("scene");
    QTest::addColumn<QByteArray>("readerScript"); // empty: the real reader
    QTest::addColumn<QString>("expected");
    const QByteArray vrml2 = "#VRML V2.0 utf8\n";
    // Every group uses the one before it twice, so the number of boxes doubles with each level: L1
    // holds 2, L3 holds 8 and L40 holds 2 to the power of 40, over a trillion, from a file of 41
    // short lines.
    QByteArray doubling = vrml2 + "DEF L0 Shape { geometry Box { } }\n";
    for (int i = 1; i <= 40; ++i)
        doubling += "DEF L" + QByteArray::number(i) + " Group { children [ USE L" + QByteArray::number(i - 1)
            + " USE L" + QByteArray::number(i - 1) + " ] }\n";
    struct Row {
        const char *name;
        QByteArray scene;
        QByteArray script;
        const char *expected;
    };
    // The last three rows swap in a shell script for the reader, so their scene needs no more than
    // a header. In the script $$ is the shell's own process number, so it ends itself by a signal;
    // both signals must give the same message, while exit code 4 must be reported as lack of
    // memory.
    const Row rows[] = {
        {"face set without points", vrml2 + "Shape { geometry IndexedFaceSet { coordIndex [0 1 2 -1] } }\n", {},
         "Die Szene ist leer"},
        {"Inventor node", "#VRML V1.0 ascii\nQuadMesh { verticesPerRow 40000 verticesPerColumn 40000 }\n", {},
         "„QuadMesh“ ist kein Knoten einer VRML-Szene"},
        {"DEF holding itself", vrml2 + "DEF A Transform { children [ USE A ] }\n", {}, "Zeile 2: "},
        {"uses doubling 40 times", doubling, {}, "Die Szene ist zu groß"},
        {"reader crashes", vrml2, "kill -SEGV $$", "der Leser ist dabei abgestürzt."},
        {"reader aborts", vrml2, "kill -ABRT $$", "der Leser ist dabei abgestürzt."},
        {"reader out of memory", vrml2, "exit 4", "die Szene braucht mehr Speicher"},
    };
    for (PaneKind kind : {PaneKind::Web, PaneKind::Lite})
        for (const Row &row : rows)
            QTest::addRow("%s: %s", kindName(kind), row.name)
                << kind << row.scene << row.script << QString::fromUtf8(row.expected);
}

// Scenes that once crashed, hung or swelled the program: each ends in its
// German message naming the file, and the pane goes on showing pages.
void TestWebPaneScene::hostileSceneShowsMessage()
{
    QFETCH(QByteArray, scene);
    QFETCH(QByteArray, readerScript);
    QFETCH(QString, expected);
    // Set up before the pane and kept until the test returns, so the script is in place when
    // navigate starts a reader. It stays null for rows that use the real one.
    std::unique_ptr<scenetesting::FailingReader> failing;
    if (!readerScript.isEmpty())
        failing = std::make_unique<scenetesting::FailingReader>(readerScript);
    makePane();
    const QString path = file(QStringLiteral("feind.wrl"));
    // Overwrites the file of the previous row, so that each row reads its own scene under the same
    // name.
    QVERIFY(writeFile(path, scene));
    m_pane->pane().navigate(path);
    QTRY_VERIFY_WITH_TIMEOUT(m_pane->message().contains(expected), 15000);
    QVERIFY(m_pane->message().contains(QDir::toNativeSeparators(path)));
    QVERIFY(loadPage(file("seite.htm")));
    QCOMPARE(m_pane->message(), QString());
}

void TestWebPaneScene::leavingEndsAHangingReader_data()
{
    QTest::addColumn<PaneKind>("kind");
    QTest::newRow("web") << PaneKind::Web;
    QTest::newRow("lite") << PaneKind::Lite;
}

// A page shown while a scene is still being read: its reader is ended at
// once, and nothing of it comes back later.
void TestWebPaneScene::leavingEndsAHangingReader()
{
    // With exec the shell turns into the sleep instead of starting it as a child, so ending the
    // reader ends the sleep itself. The odd duration makes the command easy to tell from others
    // when ownProcessRuns looks for it.
    scenetesting::FailingReader hanging("exec sleep 61");
    QVERIFY(hanging.isReady());
    makePane();
    QVERIFY(writeFile(file("haengt.wrl"), box("1 0 0")));
    m_pane->pane().navigate(file("haengt.wrl"));
    // The reader must have been seen running first, or the later check that it is gone would prove
    // nothing.
    QTRY_VERIFY_WITH_TIMEOUT(scenetesting::ownProcessRuns("sleep 61"), 10000); // the reader runs and hangs
    QVERIFY(loadPage(file("seite.htm")));
    // One second is far less than the 61 the sleep would last, so it can only be gone in time
    // because leaving the scene ended it.
    QTRY_VERIFY_WITH_TIMEOUT(!scenetesting::ownProcessRuns("sleep 61"), 1000);
    // A reader ended on purpose must not be reported like one that crashed.
    QCOMPARE(m_pane->message(), QString());
}

// Supplies main, which calls initMain, creates the application and runs the tests. The include
// after it brings in the moc code that a Q_OBJECT class defined in a .cpp file needs.
QTEST_MAIN(TestWebPaneScene)
#include "tst_webpanescene.moc"
