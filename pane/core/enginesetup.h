#pragma once

#include <QByteArray>
#include <QStringView>
#include <QtGlobal>

namespace webpane {

// How Qt draws the page pane: its scene graph backend and its OpenGL on X11,
// as the environment variables QT_QUICK_BACKEND and QT_XCB_GL_INTEGRATION
// name them (empty: not set, Qt's default).
struct Graphics {
    QByteArray sceneGraphBackend;
    QByteArray x11OpenGl;

    bool operator==(const Graphics &) const = default;
};

// The drawing the programs run with, given what the user has set. Pages are
// drawn in software: a document gains nothing from a graphics card, and a
// start without OpenGL loads no graphics driver (where there is no graphics
// card, that driver brings a whole shader compiler along), so the first page
// appears sooner and the program stays smaller. A user who has chosen either
// setting keeps both as they are.
Graphics graphicsFor(const Graphics &user);

// Whether the value of KALKORA_DIAGNOSTICS asks for the engine's diagnostics
// on the terminal: anything but unset, empty or "0".
bool diagnosticsWanted(const QByteArray &value);

// A message of Qt or the engine on its way to the terminal.
struct ConsoleMessage {
    QtMsgType type = QtDebugMsg;
    const char *category = nullptr;
    QStringView text;
};

// Whether a message is one that every start prints though nothing is wrong:
// the engine's report of its set-up, Qt's note that XDG_RUNTIME_DIR is not
// set, and, when drawing in software or with OpenGL off on X11, the failed
// request for an OpenGL context and the note that the engine found no
// graphics backend.
bool isStartupNoise(const ConsoleMessage &message, bool openGlOff);

// Sets the programs' drawing up as above (the web engine's too, where a
// program has one; the viewers have none, and start without a graphics
// driver all the same), and keeps the start-up noise above off the terminal
// unless KALKORA_DIAGNOSTICS asks for it; call it first thing in main(),
// before the application object exists. The engine's sandbox stays as it is.
void prepareDrawing();

} // namespace webpane
