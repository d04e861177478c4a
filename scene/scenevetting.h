#pragma once

#include <QByteArray>
#include <QString>

namespace scene {

// The most brackets ({ and [) a scene may hold open at once.
constexpr int deepestNesting = 25000;
// The most nodes all PROTO instances of a scene may come to, filled in.
constexpr double mostInstanceNodes = 20'000;
// The most characters all Text (VRML 2.0) and AsciiText (VRML 1.0) strings of
// a scene may hold together.
constexpr qsizetype mostTextCharacters = 100000;

// Looks over a scene's text before Coin reads it and tells why it must not be
// read: not VRML, a node that is no VRML node (Inventor's own ones included),
// a VRML 1.0 Texture2 that would load a file, a PROTO or a DEF that contains
// itself, nesting deeper than deepestNesting, or more Text than
// mostTextCharacters. The reason is German ("Zeile 12: …" where the line is
// known) and names the first problem in the text; empty when the text may be
// read. Takes time linear in the text and little stack, whatever its shape.
QString vetSceneText(const QByteArray &text);

} // namespace scene
