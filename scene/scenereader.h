#pragma once

#include "readerprotocol.h"
#include "scenereading.h"

#include <QByteArray>
#include <QString>

namespace scene {

// The largest scene file read; bigger ones are refused before reading.
constexpr qint64 largestSceneFile = reader::largestScene;

// Reads a VRML 2.0/97 or VRML 1.0 file with Coin and turns it into world-space
// primitives, without any OpenGL. Inlines are resolved against the folder of
// the file that names them; a cycle of inlines is cut. Only regular files are
// read, so a FIFO or a device never blocks. Coin's messages are caught, never
// printed. Safe to call from any thread; calls run one at a time.
SceneReading readSceneFile(const QString &path);

// The same for a scene held in memory; inlines resolve against folder.
SceneReading readSceneText(const QByteArray &text, const QString &folder);

} // namespace scene
