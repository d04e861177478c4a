#include "sceneview.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace scene {
namespace {

constexpr float radiansPerPixel = 0.01f;
constexpr float radiansPerKey = 0.0873f; // 5°
constexpr float zoomPerStep = 1.2f;
// Printing and other large pictures are drawn with one sample per pixel.
constexpr qint64 largestSmoothPicture = 4'000'000;

} // namespace

SceneView::SceneView(QWidget *parent) : QWidget(parent), m_notes(new QLabel(this))
{
    setObjectName(QStringLiteral("sceneView"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_rest.setSingleShot(true);
    m_rest.setInterval(150);
    connect(&m_rest, &QTimer::timeout, this, [this] {
        m_moving = false;
        update();
    });
    m_loadingHint.setSingleShot(true);
    m_loadingHint.setInterval(300);
    connect(&m_loadingHint, &QTimer::timeout, this, [this] {
        m_loadingShown = m_loading;
        update();
    });
    connect(&m_reader, &ReaderProcess::finished, this, &SceneView::takeReading);
    m_notes->setObjectName(QStringLiteral("sceneNotes"));
    m_notes->setWordWrap(true);
    m_notes->setTextFormat(Qt::PlainText);
    m_notes->setAutoFillBackground(true);
    m_notes->setMargin(4);
    m_notes->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(m_notes);
}

SceneView::~SceneView() = default; // the reader ends with m_reader

void SceneView::show(const QUrl &url)
{
    m_url = url;
    m_mesh.reset();
    m_frame = QImage();
    showNotes({});
    read(false);
}

void SceneView::reload() { read(true); }

void SceneView::stop()
{
    m_reader.cancel();
    m_loading = false;
    m_loadingShown = false;
    m_loadingHint.stop();
}

void SceneView::read(bool keepCamera)
{
    m_keepCamera = keepCamera;
    m_loading = true;
    m_loadingShown = false;
    m_loadingHint.start();
    update();
    m_reader.read(m_url.toLocalFile());
}

void SceneView::takeReading(const SceneReading &reading)
{
    const bool keepCamera = m_keepCamera;
    m_loading = false;
    m_loadingShown = false;
    m_loadingHint.stop();
    m_mesh = reading.mesh;
    m_frame = QImage();
    if (m_mesh) {
        m_start = startCamera(*m_mesh, m_url.fragment());
        if (!keepCamera)
            m_camera = m_start;
    }
    showNotes(m_mesh ? reading.notes : QStringList());
    describe();
    update();
    if (onRead)
        onRead(m_mesh ? QString() : QDir::toNativeSeparators(m_url.toLocalFile()) + u'\n' + reading.error);
}

// What a screen reader says of the scene: its file's name, and the views
// it offers (the named viewpoints a link can open it at).
void SceneView::describe()
{
    setAccessibleName(m_url.fileName());
    QStringList views;
    if (m_mesh) {
        for (const Viewpoint &viewpoint : m_mesh->viewpoints) {
            if (!viewpoint.name.isEmpty())
                views << viewpoint.name;
        }
    }
    QString description = m_mesh ? QStringLiteral("3D-Szene") : QStringLiteral("3D-Szene, nicht gelesen");
    if (!views.isEmpty())
        description += QStringLiteral("; Ansichten: ") + views.join(QStringLiteral(", "));
    setAccessibleDescription(description);
}

void SceneView::showNotes(const QStringList &notes)
{
    m_notes->setText(notes.join(u'\n'));
    m_notes->setVisible(!notes.isEmpty());
}

QImage SceneView::picture(const QSize &size)
{
    if (!m_mesh || size.isEmpty())
        return {};
    const int samples = qint64(size.width()) * size.height() > largestSmoothPicture ? 1 : 2;
    return m_rasteriser.draw(*m_mesh, m_camera, size, samples);
}

void SceneView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_mesh) {
        painter.fillRect(rect(), Qt::white);
        if (m_loadingShown)
            painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Szene wird geladen …"));
        return;
    }
    const QSize pixels = size() * devicePixelRatio();
    const bool smooth = !m_moving;
    if (m_frame.size() != pixels || m_frameSmooth != smooth) {
        m_frame = m_rasteriser.draw(*m_mesh, m_camera, pixels, smooth ? 2 : 1);
        m_frame.setDevicePixelRatio(devicePixelRatio());
        m_frameSmooth = smooth;
    }
    painter.drawImage(0, 0, m_frame);
}

void SceneView::moveCamera(const Camera &camera)
{
    if (!m_mesh)
        return;
    m_camera = camera;
    m_moving = true;
    m_frame = QImage();
    m_rest.start();
    update();
}

void SceneView::orbit(float yaw, float pitch) { moveCamera(orbited(m_camera, centre(), yaw, pitch)); }

void SceneView::zoomAt(float factor, const QPointF &pointer)
{
    moveCamera(zoomed(m_camera, centre(), factor, pointer, size()));
}

void SceneView::mousePressEvent(QMouseEvent *event)
{
    m_lastPointer = event->position();
    setFocus(Qt::MouseFocusReason);
}

void SceneView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF delta = event->position() - m_lastPointer;
    m_lastPointer = event->position();
    const bool pan = (event->buttons() & Qt::RightButton)
        || ((event->buttons() & Qt::LeftButton) && (event->modifiers() & Qt::ShiftModifier));
    if (pan)
        moveCamera(panned(m_camera, centre(), delta, size()));
    else if (event->buttons() & Qt::LeftButton)
        orbit(-float(delta.x()) * radiansPerPixel, -float(delta.y()) * radiansPerPixel);
}

void SceneView::wheelEvent(QWheelEvent *event)
{
    const float steps = event->angleDelta().y() / 120.0f;
    if (steps != 0)
        zoomAt(std::pow(zoomPerStep, steps), event->position());
    event->accept();
}

void SceneView::keyPressEvent(QKeyEvent *event)
{
    const QPointF middle(width() / 2.0, height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Left: orbit(radiansPerKey, 0); break;
    case Qt::Key_Right: orbit(-radiansPerKey, 0); break;
    case Qt::Key_Up: orbit(0, radiansPerKey); break;
    case Qt::Key_Down: orbit(0, -radiansPerKey); break;
    case Qt::Key_Plus: zoomAt(zoomPerStep, middle); break;
    case Qt::Key_Minus: zoomAt(1 / zoomPerStep, middle); break;
    case Qt::Key_Home: moveCamera(m_start); break;
    default: QWidget::keyPressEvent(event); return;
    }
}

} // namespace scene

// The module's entry: the page pane resolves it by name.
extern "C" Q_DECL_EXPORT scene::SceneViewer *kalkora_create_scene_viewer()
{
    return new scene::SceneView;
}
