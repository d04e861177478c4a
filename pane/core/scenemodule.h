#pragma once

#include <QString>

namespace scene {
class SceneViewer;
}

namespace webpane {

// Loads the scene module (Coin and the rasteriser) the first time it is
// asked for and makes a new scene view from it. Null when the module cannot
// be loaded; error then says why, in German.
scene::SceneViewer *createSceneViewer(QString *error);

} // namespace webpane
