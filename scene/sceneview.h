#pragma once

#include "camera.h"
#include "mesh.h"
#include "rasteriser.h"
#include "readerprocess.h"
#include "sceneviewer.h"

#include <QTimer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;

#include <memory>

namespace scene {

// Shows one scene and lets the user turn it: left drag orbits around the
// scene's centre, right or Shift+left drag pans, the wheel zooms towards the
// pointer; arrows orbit, + and - zoom, Pos1 returns to the start view.
// Frames drawn while the scene moves skip the smoothing, which follows when
// it rests. Scene files are read by the scene reader, a process of its own;
// after 300 ms the view says that it is loading. What the scene refers to but
// was left out of it is named in a note along the view's bottom edge.
// Each new scene brings a hint line above it that names the controls; it
// fades after a few seconds and goes at once when the user turns the scene,
// and F1 or ? shows it again. The view's accessible description says the
// same at length, for screen readers.
class SceneView final : public QWidget, public SceneViewer {
    Q_OBJECT
public:
    explicit SceneView(QWidget *parent = nullptr);
    ~SceneView() override;

    QWidget *widget() override { return this; }
    void show(const QUrl &url) override;
    void reload() override;
    void showText(const QByteArray &text) override;
    bool showViewpoint(int index) override;
    void stop() override;
    QUrl url() const override { return m_url; }
    QImage picture(const QSize &size) override;

    const Camera &camera() const { return m_camera; }
    bool isLoading() const { return m_loading; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The file, or the text in its place when text is given.
    void read(bool keepCamera, const QByteArray *text = nullptr);
    void takeReading(const SceneReading &reading);
    void takeTextReading(const SceneReading &reading, bool keepCamera);
    void describe();
    void showNotes(const QStringList &notes);
    void showHint();
    void hideHint();
    void moveCamera(const Camera &camera);
    void orbit(float yaw, float pitch);
    void zoomAt(float factor, const QPointF &pointer);
    QVector3D centre() const { return m_mesh ? m_mesh->bounds.centre() : QVector3D(); }

    std::shared_ptr<const Mesh> m_mesh;
    Camera m_camera;
    Camera m_start;
    QUrl m_url;
    Rasteriser m_rasteriser;
    QImage m_frame;
    bool m_frameSmooth = false;
    bool m_moving = false;
    bool m_loading = false;
    bool m_loadingShown = false;
    bool m_keepCamera = false;
    bool m_readingText = false; // the reading under way is of showText()
    QPointF m_lastPointer;
    QTimer m_rest;        // the scene rests: draw it smooth
    QTimer m_loadingHint; // reading takes long: say so
    ReaderProcess m_reader;
    QLabel *m_notes;
    QLabel *m_hint;
    QTimer *m_hintTime;     // the hint has been read: let it fade
    QGraphicsOpacityEffect *m_hintOpacity;
    QPropertyAnimation *m_hintFade;
};

} // namespace scene
