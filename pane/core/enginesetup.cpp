#include "enginesetup.h"

#include <QCoreApplication>
#include <QByteArrayView>
#include <QtGlobal>

namespace webpane {

namespace {

constexpr char sceneGraphBackendVariable[] = "QT_QUICK_BACKEND";
constexpr char x11OpenGlVariable[] = "QT_XCB_GL_INTEGRATION";

void setVariable(const char *name, const QByteArray &value)
{
    if (value.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, value);
}

constexpr char diagnosticsVariable[] = "KALKORA_DIAGNOSTICS";

QtMessageHandler previousHandler = nullptr;
bool openGlIsOff = false;

// Passes on what may concern the user; drops what every start prints.
void quietenStartupNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (isStartupNoise({type, context.category, message}, openGlIsOff))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

Graphics graphicsFor(const Graphics &user)
{
    if (!user.sceneGraphBackend.isEmpty() || !user.x11OpenGl.isEmpty())
        return user;
    return {"software", "none"};
}

bool diagnosticsWanted(const QByteArray &value)
{
    return !value.isEmpty() && value != "0";
}

bool isStartupNoise(const ConsoleMessage &message, bool openGlOff)
{
    const QByteArrayView category(message.category ? message.category : "");
    // The engine's report of its set-up (command line, OpenGL, "No suitable
    // graphics backend found" when drawing in software, as intended).
    if (message.type == QtInfoMsg && category == "qt.webenginecontext")
        return true;
    // The engine's own note on every local page, logged as if the page had
    // said it; a page's real console messages pass.
    if (category == "js" && message.text.startsWith(u"crbug/1173575, non-JS module files deprecated"))
        return true;
    if (message.type != QtWarningMsg)
        return false;
    // Run as root or outside a desktop session; Qt makes a folder of its own.
    if (message.text.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set"))
        return true;
    // Drawing in software without OpenGL, as chosen: the engine's request for
    // an OpenGL context at start fails at once, and it finds no graphics
    // backend of its own.
    return openGlOff
        && (message.text.startsWith(u"QXcbIntegration: Cannot create platform OpenGL context")
            || message.text.startsWith(u"No suitable graphics backend found"));
}

void prepareDrawing()
{
    const Graphics graphics = graphicsFor({qgetenv(sceneGraphBackendVariable), qgetenv(x11OpenGlVariable)});
    setVariable(sceneGraphBackendVariable, graphics.sceneGraphBackend);
    setVariable(x11OpenGlVariable, graphics.x11OpenGl);
    // Only drawing with OpenGL needs a context shared with the engine. (The
    // engine asks for one all the same as the application starts; with
    // OpenGL off on X11 that fails at once, with one line of warning.)
    if (graphics.sceneGraphBackend != "software")
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    openGlIsOff = graphics.sceneGraphBackend == "software" || graphics.x11OpenGl == "none";
    if (!diagnosticsWanted(qgetenv(diagnosticsVariable)) && !previousHandler)
        previousHandler = qInstallMessageHandler(quietenStartupNoise);
}

} // namespace webpane
