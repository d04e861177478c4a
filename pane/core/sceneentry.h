#pragma once

#include <QString>
#include <QUrl>

namespace webpane {

// Whether the pane shows the file as a 3D scene rather than a page: a file
// whose content begins with a VRML (or Open Inventor) header; a .wrl or .wrz
// file that does not look like a page (its first character is not "<"), so
// that a broken scene gets the scene's message; and a .wrl that is no regular
// file (a FIFO, a device), which the scene view refuses without reading it.
bool isSceneFile(const QString &path);

// The pane keeps one history, the engine's, across pages and scenes: a scene
// is entered there as a small page of its own, which names the scene.
QUrl sceneEntryUrl(const QUrl &scene);
// The scene an entry stands for; an empty URL for every other page.
QUrl sceneOfEntry(const QUrl &entry);

} // namespace webpane
