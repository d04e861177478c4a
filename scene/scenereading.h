#pragma once

#include "mesh.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace scene {

// What reading a scene file gave: the mesh, or a German reason why there is
// none ("Die Szene konnte nicht gelesen werden (Zeile 12).\n…"). notes name
// what the scene refers to but was left out of it (a texture, an inline
// outside the scene's folder), one German line each.
struct SceneReading {
    std::shared_ptr<const Mesh> mesh;
    QString error;
    QStringList notes;
};

} // namespace scene
