/*
 * Tests how the engine is set up before a program shows its first page: the graphics choice made
 * for the user, a page really drawn with that choice, the diagnostics switch, and the filter for
 * start-up messages. The page test depends on initMain, which QTEST_MAIN calls before it creates
 * the QApplication, so the environment is prepared as early as in a program. The other tests hand
 * table rows to plain functions and compare the answers; they need neither a window nor the
 * engine.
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

// QFETCH reads table columns back through Qt's meta type system, so the type is declared here, at
// global scope and ahead of the tables that use it.
Q_DECLARE_METATYPE(webpane::Graphics)

class TestEngineSetup final : public QObject {
    Q_OBJECT
public:
    // Started the way the programs start, for a user who has chosen nothing.
    static void initMain()
    {
        // Both variables are cleared so that the shell that starts the test cannot count as the
        // user's choice; pageIsDrawnInSoftware would otherwise see that shell's value.
        qunsetenv("QT_QUICK_BACKEND");
        qunsetenv("QT_XCB_GL_INTEGRATION");
        // This has to happen before the QApplication exists, because the platform plugin reads its
        // variables from the environment when it is loaded.
        webpane::prepareDrawing();
    }

private Q_SLOTS:
    void usersChoiceStays_data();
    void usersChoiceStays();
    void pageIsDrawnInSoftware();
    void diagnosticsAskedFor_data();
    void diagnosticsAskedFor();
    void startupNoiseStaysOffTheTerminal_data();
    void startupNoiseStaysOffTheTerminal();
};

void TestEngineSetup::usersChoiceStays_data()
{
    QTest::addColumn<Graphics>("user");
    QTest::addColumn<Graphics>("expected");
    // The defaults are filled in when both fields are empty. One field set by the user is enough
    // to leave the other alone: {"rhi", ""} stays as it is and does not become {"rhi", "none"}.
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
    // Shows that the call in initMain took effect in this very process, so the picture below is
    // drawn with the software setting.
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
    // The picture can reach the widget after loadFinished, so the colour is polled. The point
    // (150, 150) lies in the 300 x 200 pane, well below the single line of text, where the body's
    // #c81414 shows.
    QTRY_COMPARE_WITH_TIMEOUT(pane.grab().toImage().pixelColor(150, 150), QColor(0xc8, 0x14, 0x14), 10000);
}

void TestEngineSetup::diagnosticsAskedFor_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("wanted");
    // A null and an empty value both mean no, and so does "0"; the word "ja" shows that a yes need
    // not be a number.
    QTest::newRow("unset") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("a word") << QByteArray("ja") << true;
}

void TestEngineSetup::diagnosticsAskedFor()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, wanted);
    QCOMPARE(webpane::diagnosticsWanted(value), wanted);
}

// Messages seen when a program starts, as Qt and the engine word them.
void TestEngineSetup::startupNoiseStaysOffTheTerminal_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("category");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("openGlOff");
    QTest::addColumn<bool>("noise");
    const QString engineReport = "\n\nGL Type: disabled\nSurface Type: DefaultRenderableType\n"
                                 "Init Parameters:\n  *  use-gl disabled\n\nNo suitable graphics backend found\n";
    const QString runtimeDir = "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'";
    const QString openGl = "QXcbIntegration: Cannot create platform OpenGL context, neither GLX nor EGL are enabled";
    QTest::newRow("engine report") << int(QtInfoMsg) << QByteArray("qt.webenginecontext") << engineReport << true << true;
    QTest::newRow("engine report, OpenGL on") << int(QtInfoMsg) << QByteArray("qt.webenginecontext") << engineReport << false << true;
    QTest::newRow("engine warning") << int(QtWarningMsg) << QByteArray("qt.webenginecontext")
                                    << "Sandboxing disabled by user." << true << false;
    QTest::newRow("runtime folder not set") << int(QtWarningMsg) << QByteArray("default") << runtimeDir << true << true;
    // This is the counterpart of the row above: the folder is set but unusable, which the user can
    // mend, so the message must get through.
    QTest::newRow("runtime folder unusable") << int(QtWarningMsg) << QByteArray("default")
        << "QStandardPaths: wrong permissions on runtime directory /run/user/1000, 0777 instead of 0700" << true << false;
    QTest::newRow("OpenGL off as chosen") << int(QtWarningMsg) << QByteArray("default") << openGl << true << true;
    // The text is the same as in the row before; what turns it from noise into a real message is
    // that OpenGL was not switched off.
    QTest::newRow("OpenGL wanted but failing") << int(QtWarningMsg) << QByteArray("default") << openGl << false << false;
    QTest::newRow("no graphics backend, software as chosen") << int(QtWarningMsg) << QByteArray("default")
        << "No suitable graphics backend found\n" << true << true;
    QTest::newRow("no graphics backend, OpenGL wanted") << int(QtWarningMsg) << QByteArray("default")
        << "No suitable graphics backend found\n" << false << false;
    QTest::newRow("no category") << int(QtWarningMsg) << QByteArray() << runtimeDir << true << true;
    QTest::newRow("a real failure") << int(QtWarningMsg) << QByteArray("default")
                                    << "QFile::open: No such file or directory" << true << false;
    QTest::newRow("engine's note on local pages") << int(QtWarningMsg) << QByteArray("js")
        << "crbug/1173575, non-JS module files deprecated. (:0)" << true << true;
    QTest::newRow("a page's own console warning") << int(QtWarningMsg) << QByteArray("js")
        << "Uncaught ReferenceError: x is not defined (file:///tmp/a.htm:3)" << true << false;
    // The text that counts as noise when it is a warning is kept when it is critical, so the
    // severity outweighs the wording.
    QTest::newRow("critical") << int(QtCriticalMsg) << QByteArray("default") << runtimeDir << true << false;
}

void TestEngineSetup::startupNoiseStaysOffTheTerminal()
{
    QFETCH(int, type);
    QFETCH(QByteArray, category);
    QFETCH(QString, text);
    QFETCH(bool, openGlOff);
    QFETCH(bool, noise);
    // The message borrows the category's bytes, which live until the end of the test. A null
    // QByteArray's constData() points to an empty string, so the row without a category needs the
    // explicit nullptr.
    const webpane::ConsoleMessage message{QtMsgType(type), category.isNull() ? nullptr : category.constData(), text};
    QCOMPARE(webpane::isStartupNoise(message, openGlOff), noise);
}

QTEST_MAIN(TestEngineSetup)
#include "tst_enginesetup.moc"
