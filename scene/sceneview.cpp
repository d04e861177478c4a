/*
 * Shows a 3D scene in a Qt widget and lets mouse and keyboard move the camera round it. A read, of
 * a file or of text, is handed to m_reader and ends in takeReading, which swaps in the new mesh
 * and settles the camera. Input handlers work out a new camera and pass it to moveCamera, which
 * throws away the cached m_frame and asks for a repaint. paintEvent rasterises again only when
 * that cache no longer fits, coarsely while the camera moves and smoothly once m_rest has fired.
 * Two labels over the bottom edge carry the reader's notes and a hint about the controls that
 * fades by itself.
 */
#include "sceneview.h"

#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QWheelEvent>

#include <cmath>

namespace scene {
namespace {

// A drag of 100 pixels turns the view by 1 radian, about 57°.
constexpr float radiansPerPixel = 0.01f;
constexpr float radiansPerKey = 0.0873f; // 5°
constexpr float zoomPerStep = 1.2f;
// Printing and other large pictures are drawn with one sample per pixel.
constexpr qint64 largestSmoothPicture = 4'000'000;
// How long the hint line stays, and how long it takes to fade.
constexpr int hintMilliseconds = 6000;
constexpr int hintFadeMilliseconds = 800;

} // namespace

SceneView::SceneView(QWidget *parent)
    : QWidget(parent)
    , m_notes(new QLabel(this))
    , m_hint(new QLabel(this))
    , m_hintTime(new QTimer(this))
    , m_hintOpacity(new QGraphicsOpacityEffect(m_hint))
    , m_hintFade(new QPropertyAnimation(m_hintOpacity, "opacity", this))
{
    setObjectName(QStringLiteral("sceneView"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself, with
    // white or with the frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // moveCamera restarts this timer, so it fires 150 ms after the last movement. Clearing
    // m_moving then makes paintEvent find a coarse frame where it wants a smooth one, and draw
    // again.
    m_rest.setSingleShot(true);
    m_rest.setInterval(150);
    connect(&m_rest, &QTimer::timeout, this, [this] {
        m_moving = false;
        update();
    });
    // The loading words appear only when a read takes longer than 300 ms, so a quick one does not
    // flash them.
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

    // The controls in one line along the bottom, light on a dark veil so it
    // reads on any scene, in a smaller font than the page's.
    describe();
    m_hint->setObjectName(QStringLiteral("sceneHint"));
    m_hint->setText(QStringLiteral(
        "Ziehen: drehen · Rechts ziehen: verschieben · Mausrad: zoomen · Pos1: Anfangsansicht · F1: Hilfe"));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setStyleSheet(QStringLiteral(
        "QLabel { background: rgba(0, 0, 0, 150); color: white; padding: 3px 8px; }"));
    QFont small = m_hint->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_hint->setFont(small);
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents); // a drag may start on it
    m_hint->setGraphicsEffect(m_hintOpacity);
    m_hintOpacity->setEnabled(false); // drawn through the effect only while it fades
    m_hint->hide();
    m_hintTime->setObjectName(QStringLiteral("sceneHintTime"));
    m_hintTime->setSingleShot(true);
    m_hintTime->setInterval(hintMilliseconds);
    connect(m_hintTime, &QTimer::timeout, this, [this] {
        m_hintOpacity->setEnabled(true);
        m_hintFade->start();
    });
    m_hintFade->setDuration(hintFadeMilliseconds);
    m_hintFade->setStartValue(1.0);
    m_hintFade->setEndValue(0.0);
    connect(m_hintFade, &QPropertyAnimation::finished, this, &SceneView::hideHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch takes the free height and pushes both labels to the bottom edge.
    layout->addStretch();
    layout->addWidget(m_hint);
    layout->addWidget(m_notes);
}

SceneView::~SceneView() = default; // the reader ends with m_reader

void SceneView::show(const QUrl &url)
{
    m_url = url;
    m_mesh.reset();
    m_frame = QImage();
    showNotes({});
    hideHint();
    read(false);
}

// Unlike show(), this leaves the old mesh in place, so the scene stays visible and its camera can
// be kept when the new reading arrives.
void SceneView::reload() { read(true); }

void SceneView::showText(const QByteArray &text) { read(true, &text); }

// Takes the viewpoint with the greatest written value not above index; negative values are passed
// over. With viewpoints written at 10, 40 and 90, index 50 picks the one at 40, and index 5 finds
// none and returns false.
bool SceneView::showViewpoint(int index)
{
    if (!m_mesh)
        return false;
    const Viewpoint *chosen = nullptr;
    for (const Viewpoint &viewpoint : m_mesh->viewpoints) {
        if (viewpoint.written >= 0 && viewpoint.written <= index && (!chosen || viewpoint.written > chosen->written))
            chosen = &viewpoint;
    }
    if (!chosen)
        return false;
    hideHint();
    moveCamera(viewpointCamera(*chosen));
    return true;
}

void SceneView::stop()
{
    m_reader.cancel();
    m_loading = false;
    m_loadingShown = false;
    m_loadingHint.stop();
}

void SceneView::read(bool keepCamera, const QByteArray *text)
{
    // Kept in members because the result arrives later through the finished signal, and
    // takeReading needs to know which kind of read it answers. They are set before the reader
    // starts.
    m_keepCamera = keepCamera;
    m_readingText = text != nullptr;
    m_loading = true;
    m_loadingShown = false;
    m_loadingHint.start();
    update();
    if (text)
        m_reader.readText(*text, m_url.toLocalFile());
    else
        m_reader.read(m_url.toLocalFile());
}

void SceneView::takeReading(const SceneReading &reading)
{
    // A camera is kept only where there was a scene to see it from.
    const bool keepCamera = m_keepCamera && m_mesh;
    m_loading = false;
    m_loadingShown = false;
    m_loadingHint.stop();
    if (m_readingText) {
        takeTextReading(reading, keepCamera);
        return;
    }
    // A failed read clears the scene here, whereas takeTextReading keeps it. keepCamera must be
    // worked out before this line, since it asks about the old mesh.
    m_mesh = reading.mesh;
    // paintEvent compares only size and smoothness, so without this it would go on showing the old
    // scene's picture.
    m_frame = QImage();
    if (m_mesh) {
        // Worked out anew even when the camera is kept, so that Pos1 leads to the start of the
        // scene now shown.
        m_start = startCamera(*m_mesh, m_url.fragment());
        if (!keepCamera)
            m_camera = m_start;
    }
    showNotes(m_mesh ? reading.notes : QStringList());
    describe();
    // A new scene names its controls; Refresh keeps the view as it was.
    if (!m_mesh)
        hideHint();
    else if (!keepCamera)
        showHint();
    update();
    // The callback gets an empty string on success, otherwise the file's path with the error below
    // it.
    if (onRead)
        onRead(m_mesh ? QString() : QDir::toNativeSeparators(m_url.toLocalFile()) + u'\n' + reading.error);
}

// A text that does not read yet leaves the scene as it was: only the reason
// is told, in a line.
void SceneView::takeTextReading(const SceneReading &reading, bool keepCamera)
{
    if (!reading.mesh) {
        update();
        if (onTextRead)
            onTextRead(reading.brief.isEmpty() ? reading.error.section(u'\n', 0, 0) : reading.brief);
        return;
    }
    m_mesh = reading.mesh;
    m_frame = QImage();
    m_start = startCamera(*m_mesh, m_url.fragment());
    if (!keepCamera)
        m_camera = m_start;
    showNotes(reading.notes);
    describe();
    update();
    if (onTextRead)
        onTextRead(QString());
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
    // The "not read" wording needs a URL without a mesh; before any URL is set, as in the
    // constructor, the plain name is used.
    QString description = m_mesh || m_url.isEmpty() ? QStringLiteral("3D-Szene") : QStringLiteral("3D-Szene, nicht gelesen");
    if (!views.isEmpty())
        description += QStringLiteral("; Ansichten: ") + views.join(QStringLiteral(", "));
    description += QStringLiteral(
        ". Mit der linken Maustaste ziehen oder Pfeiltasten: drehen. Mit der rechten Maustaste "
        "oder mit Umschalt und der linken Maustaste ziehen: verschieben. Mausrad oder Plus und Minus: "
        "vergrößern und verkleinern. Pos1: zurück zur Anfangsansicht. F1: diese Hinweise zeigen.");
    setAccessibleDescription(description);
}

void SceneView::showNotes(const QStringList &notes)
{
    m_notes->setText(notes.join(u'\n'));
    m_notes->setVisible(!notes.isEmpty());
}

void SceneView::showHint()
{
    // F1 may come in the middle of a fade, so the animation is stopped and full opacity restored
    // before the time starts again.
    m_hintFade->stop();
    m_hintOpacity->setEnabled(false);
    m_hintOpacity->setOpacity(1.0);
    m_hint->show();
    m_hintTime->start();
}

void SceneView::hideHint()
{
    m_hintTime->stop();
    m_hintFade->stop();
    m_hint->hide();
}

QImage SceneView::picture(const QSize &size)
{
    if (!m_mesh || size.isEmpty())
        return {};
    // The product is taken in 64 bits, as large print sizes could overflow an int. 2000 × 2000 is
    // exactly the limit and still gets 2; 2001 × 2000 gets 1.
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
    // Drawn in device pixels to stay sharp on scaled screens: 800 × 600 at a ratio of 1.5 gives
    // 1200 × 900. The ratio set on the frame below brings it back to widget size when painted.
    const QSize pixels = size() * devicePixelRatio();
    const bool smooth = !m_moving;
    // A null image has size 0 × 0, so resetting m_frame anywhere forces a new drawing here; other
    // repaints reuse the picture.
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
    // Without this the first move of a drag would be measured from wherever the pointer was last
    // seen, and the view would jump.
    m_lastPointer = event->position();
    setFocus(Qt::MouseFocusReason);
}

void SceneView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF delta = event->position() - m_lastPointer;
    m_lastPointer = event->position();
    if (event->buttons() & (Qt::LeftButton | Qt::RightButton))
        hideHint(); // found how to turn it
    // The right button wins when both are held.
    const bool pan = (event->buttons() & Qt::RightButton)
        || ((event->buttons() & Qt::LeftButton) && (event->modifiers() & Qt::ShiftModifier));
    // In the turn below, the minus signs make dragging agree with the arrow keys: 50 pixels to the
    // right give a yaw of -0.5, the same direction as Key_Right.
    if (pan)
        moveCamera(panned(m_camera, centre(), delta, size()));
    else if (event->buttons() & Qt::LeftButton)
        orbit(-float(delta.x()) * radiansPerPixel, -float(delta.y()) * radiansPerPixel);
}

void SceneView::wheelEvent(QWheelEvent *event)
{
    // One notch of a usual wheel is 120. Finer devices send parts of it: 60 gives half a step, a
    // factor of about 1.095. As steps are exponents, equal turns back and forth cancel out.
    const float steps = event->angleDelta().y() / 120.0f;
    if (steps != 0) {
        hideHint();
        zoomAt(std::pow(zoomPerStep, steps), event->position());
    }
    // Accepted even when nothing zoomed, so that the wheel does not also scroll a parent widget.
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
    case Qt::Key_F1:
    // Returns at once, because the hideHint after the switch would take the hint away again.
    case Qt::Key_Question: showHint(); return;
    default: QWidget::keyPressEvent(event); return;
    }
    hideHint();
}

} // namespace scene

// The module's entry: the page pane resolves it by name.
extern "C" Q_DECL_EXPORT scene::SceneViewer *kalkora_create_scene_viewer()
{
    // Created without a parent, so the caller owns it until it gives it one.
    return new scene::SceneView;
}
