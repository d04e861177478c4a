#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace scene {

// The scene view as the page pane sees it. The view and everything below it
// (Coin, the rasteriser) live in the module kalkora-scene, which the pane
// loads the first time it shows a scene; this header is all the two share.
class SceneViewer {
public:
    virtual ~SceneViewer() = default;

    // The widget to place; its owner deletes the viewer with it.
    virtual QWidget *widget() = 0;

    // Shows the scene in the local file url, starting at the Viewpoint its
    // fragment names. Returns at once: the file is read by another process.
    virtual void show(const QUrl &url) = 0;
    // Reads the scene shown anew from its file, keeping the camera.
    virtual void reload() = 0;
    // Shows the scene this text holds as if its file held it (what it names
    // resolves against the file's folder, within the same bounds), keeping
    // the camera; the file is not read. Returns at once. A text that cannot
    // be read leaves the scene shown as it was; onTextRead says why.
    virtual void showText(const QByteArray &text) = 0;
    // Shows the scene from the index-th Viewpoint written in its text (from
    // 0), or, where the scene has none of that place, from the nearest one
    // written before it. False when there is none.
    virtual bool showViewpoint(int index) = 0;
    // Ends a reading still running; nothing is reported for it.
    virtual void stop() = 0;
    virtual QUrl url() const = 0;

    // The current view drawn at that size, for printing; null without a scene.
    virtual QImage picture(const QSize &size) = 0;

    // Called on the GUI thread when a reading has ended: with an empty text
    // when the scene is shown, else with a German message naming the file.
    std::function<void(const QString &error)> onRead;
    // Called on the GUI thread when a reading of showText() has ended: with
    // an empty text when its scene is shown, else with the reason in a line
    // ("Zeile 12: …" where the reader names one). onRead is not called then.
    std::function<void(const QString &problem)> onTextRead;
};

// The module's one exported function: new SceneViewer (a widget without parent).
using CreateSceneViewer = SceneViewer *(*)();
inline constexpr char createSceneViewerName[] = "kalkora_create_scene_viewer";

} // namespace scene
