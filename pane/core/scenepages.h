#pragma once

#include <QByteArray>
#include <QUrl>

#include <functional>

class QPagedPaintDevice;
class QStackedLayout;
class QWidget;

namespace scene {
class SceneViewer;
}

namespace webpane {

// The scenes of the page pane: the scene view in the pane's stack (made, with
// its module, when the first scene is shown), the scene of the current entry,
// its refresh and its printing. Failures go to the pane's message.
class ScenePages final {
public:
    // showMessage shows a failure in the pane; textRead tells how a text
    // given to showText() was read (see PagePane::onUnsavedRead).
    ScenePages(QStackedLayout *stack, QWidget *pageView, std::function<void(const QString &)> showMessage,
               std::function<void(const QString &)> textRead);
    ScenePages(const ScenePages &) = delete;
    ScenePages &operator=(const ScenePages &) = delete;

    // Shows the scene in place of the page view; again reads it anew even
    // when it is the scene shown (or failed) already.
    void show(const QUrl &scene, bool again);
    // A page is shown now: a scene still being read is given up.
    void leave();
    bool isShowing() const { return !m_scene.isEmpty(); }
    QUrl url() const { return m_scene; }

    // Reads the scene shown anew, keeping the camera; false without a scene view.
    bool reload();
    // Shows the scene in this text in place of its file's, keeping the camera;
    // false without a scene. A text that does not read keeps what is shown.
    bool showText(const QByteArray &text);
    // The scene from the index-th Viewpoint of its text; false when none.
    bool showViewpoint(int index);
    // Draws the current view on one page of the device, as a picture of
    // 300 dpi fitted to the paper; false when no scene is drawn (or the
    // device's page ranges leave out its one page).
    bool draw(QPagedPaintDevice &device) const;

    scene::SceneViewer *viewer() const { return m_viewer; }

private:
    QStackedLayout *m_stack;
    QWidget *m_pageView;
    std::function<void(const QString &)> m_showMessage;
    std::function<void(const QString &)> m_textRead;
    scene::SceneViewer *m_viewer = nullptr; // owned by the stack's widget
    QUrl m_scene; // the scene of the current entry, empty for a page
};

} // namespace webpane
