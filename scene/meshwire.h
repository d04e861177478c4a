#pragma once

#include "scenereading.h"

#include <QByteArray>

namespace scene {

// A reading as the scene reader hands it to the program: a compact binary
// form of the mesh (its triangles, lines and points as they lie in memory),
// or the reason there is none, with the notes. Decoding trusts nothing: every
// count is checked against the bytes there are, every coordinate and colour
// against what the rasteriser can draw.
QByteArray encodeReading(const SceneReading &reading);

// The reading the bytes hold; on malformed bytes a reading whose error says so.
SceneReading decodeReading(const QByteArray &bytes);

} // namespace scene
