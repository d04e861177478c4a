/*
 * Checks which drawing settings the engine starts with, and that a page really appears under them.
 * The settings are made once for the whole run, before the application exists; the table test then
 * asks graphicsFor() directly, while the drawing test relies on what prepareEngine() left in the
 * environment.
 */
#include "enginesetup.h"
#include "pagetesting.h"
#include "webpane.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace pagetesting;
using webpane::Graphics;

Q_DECLARE_METATYPE(webpane::Graphics)

class TestEngineSetup final : public QObject {
    Q_OBJECT
public:
    // Started the way the programs start, for a user who has chosen nothing.
    static void initMain()
    {
        // Values inherited from the calling shell would make the result depend on where the test
        // runs.
        qunsetenv("QT_QUICK_BACKEND");
        qunsetenv("QT_XCB_GL_INTEGRATION");
        webpane::prepareEngine();
    }

private Q_SLOTS:
    void usersChoiceStays_data();
    void usersChoiceStays();
    void pageIsDrawnInSoftware();
};

void TestEngineSetup::usersChoiceStays_data()
{
    QTest::addColumn<Graphics>("user");
    QTest::addColumn<Graphics>("expected");
    // Only this row, with both fields empty, gets the defaults. One field set is enough to keep
    // both as they are: {"rhi", ""} does not become {"rhi", "none"}.
    QTest::newRow("nothing chosen") << Graphics{} << Graphics{"software", "none"};
    QTest::newRow("OpenGL scene graph") << Graphics{"rhi", ""} << Graphics{"rhi", ""};
    QTest::newRow("software scene graph") << Graphics{"software", ""} << Graphics{"software", ""};
    QTest::newRow("GLX on X11") << Graphics{"", "glx"} << Graphics{"", "glx"};
    QTest::newRow("both") << Graphics{"rhi", "egl"} << Graphics{"rhi", "egl"};
}

void TestEngineSetup::usersChoiceStays()
{
    QFETCH(Graphics, user);
    QFETCH(Graphics, expected);
    QCOMPARE(webpane::graphicsFor(user), expected);
}

// The pane shows a page, text and colours, with the engine drawing in
// software.
void TestEngineSetup::pageIsDrawnInSoftware()
{
    QCOMPARE(qgetenv("QT_QUICK_BACKEND"), QByteArray("software"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("farbe.htm"));
    QVERIFY(writeFile(path, "<html><body style=\"margin:0;background:#c81414\">"
                            "<p style=\"color:white\">Rote Seite</p></body></html>"));

    webpane::WebPane pane;
    pane.resize(300, 200);
    pane.show();
    QSignalSpy loaded(&pane, &webpane::WebPane::loadFinished);
    pane.navigate(path);
    QVERIFY(loaded.wait(15000));
    QVERIFY(loaded.first().first().toBool());
    QCOMPARE(bodyText(pane.page()).trimmed(), QStringLiteral("Rote Seite"));
    // The point lies below the line of text, on the background #c81414, which is (200, 20, 20).
    // Loading can end before the first picture is drawn, so the colour is polled.
    QTRY_COMPARE_WITH_TIMEOUT(pane.grab().toImage().pixelColor(150, 150), QColor(0xc8, 0x14, 0x14), 10000);
}

QTEST_MAIN(TestEngineSetup)
#include "tst_enginesetup.moc"
