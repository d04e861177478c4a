#pragma once

#include "mesh.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace scene {

// What reading a scene file gave: the mesh, or a German reason why there is
// none ("Die Szene konnte nicht gelesen werden (Zeile 12).\n…"). notes name
// what the scene refers to but was left out of it (a texture, an inline
// outside the scene's folder), one German line each. brief is the error in a
// line for a note beside a scene still shown: "Zeile 12: …" where the reader
// names a line; empty where the error's first line says it as well.
struct SceneReading {
    std::shared_ptr<const Mesh> mesh;
    QString error;
    QStringList notes;
    QString brief;
};

} // namespace scene
