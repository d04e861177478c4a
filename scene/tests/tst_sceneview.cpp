// The scene view as the page pane loads it, from the module: the hint line
// that names the controls comes with each new scene, goes when the scene is
// turned or after a while, and comes back with F1 or ?; screen readers get
// the controls from the view's description.

#include "scenefixtures.h"
#include "sceneviewer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

namespace {

enum class Input { LeftDrag, RightDrag, Wheel, ArrowKey, PlusKey, HomeKey };

} // namespace

Q_DECLARE_METATYPE(Input)

class TestSceneView final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void newSceneShowsTheHint();
    void turningTheSceneHidesTheHint_data();
    void turningTheSceneHidesTheHint();
    void hintFadesByItself();
    void noHintWithoutAScene();

private:
    QLabel *hint() const { return m_view->findChild<QLabel *>(QStringLiteral("sceneHint")); }
    bool hintShown() const { return hint() && hint()->isVisible(); }
    // Shows the scene and waits until it is read.
    bool show(const QString &name);

    QTemporaryDir m_dir;
    scene::CreateSceneViewer m_create = nullptr;
    std::unique_ptr<QWidget> m_view;
    scene::SceneViewer *m_viewer = nullptr;
    QString m_error;
    bool m_read = false;
};

void TestSceneView::initTestCase()
{
    QLibrary module(QDir(qEnvironmentVariable("KALKORA_SCENE_MODULE_DIR")).filePath(QStringLiteral("kalkora-scene")));
    QVERIFY2(module.load(), qPrintable(module.errorString()));
    m_create = reinterpret_cast<scene::CreateSceneViewer>(module.resolve(scene::createSceneViewerName));
    QVERIFY(m_create);
    QVERIFY(m_dir.isValid());
    for (const auto &[name, content] : {std::pair{"rot.wrl", scenefixtures::box("1 0 0")},
                                        std::pair{"gruen.wrl", scenefixtures::box("0 1 0")},
                                        std::pair{"kaputt.wrl", QByteArray("#VRML V2.0 utf8\nShape { geometry Box { size 1 ")}}) {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
}

void TestSceneView::init()
{
    m_viewer = m_create();
    m_view.reset(m_viewer->widget());
    m_viewer->onRead = [this](const QString &error) {
        m_error = error;
        m_read = true;
    };
    m_view->resize(500, 360);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QVERIFY(hint());
}

void TestSceneView::cleanup()
{
    m_view.reset();
}

bool TestSceneView::show(const QString &name)
{
    m_read = false;
    m_viewer->show(QUrl::fromLocalFile(m_dir.filePath(name)));
    return QTest::qWaitFor([this] { return m_read; }, 15000);
}

// The hint names the controls a newcomer cannot see; Refresh leaves it as
// it was, the next scene brings it back.
void TestSceneView::newSceneShowsTheHint()
{
    QVERIFY(!hintShown());
    QVERIFY(show(QStringLiteral("rot.wrl")));
    QCOMPARE(m_error, QString());
    QVERIFY(hintShown());
    const QString text = hint()->text();
    for (const char *control : {"Ziehen: drehen", "Rechts ziehen: verschieben", "Mausrad", "Pos1", "F1"})
        QVERIFY2(text.contains(QString::fromUtf8(control)), control);
    // It stands along the bottom, clear of the scene's middle.
    QCOMPARE(hint()->geometry().bottom(), m_view->rect().bottom());
    QVERIFY(hint()->height() < m_view->height() / 4);
    const QString description = m_view->accessibleDescription();
    for (const char *words : {"drehen", "verschieben", "Mausrad", "Pos1", "F1"})
        QVERIFY2(description.contains(QString::fromUtf8(words)), words);

    QTest::keyClick(m_view.get(), Qt::Key_Left);
    QVERIFY(!hintShown());
    m_read = false;
    m_viewer->reload();
    QVERIFY(QTest::qWaitFor([this] { return m_read; }, 15000));
    QVERIFY(!hintShown());
    QVERIFY(show(QStringLiteral("gruen.wrl")));
    QVERIFY(hintShown());
}

void TestSceneView::turningTheSceneHidesTheHint_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<Qt::Key>("again");
    QTest::newRow("left drag, F1") << Input::LeftDrag << Qt::Key_F1;
    QTest::newRow("right drag, ?") << Input::RightDrag << Qt::Key_Question;
    QTest::newRow("wheel, F1") << Input::Wheel << Qt::Key_F1;
    QTest::newRow("arrow key, ?") << Input::ArrowKey << Qt::Key_Question;
    QTest::newRow("plus key, F1") << Input::PlusKey << Qt::Key_F1;
    QTest::newRow("Pos1, F1") << Input::HomeKey << Qt::Key_F1;
}

void TestSceneView::turningTheSceneHidesTheHint()
{
    QFETCH(Input, input);
    QFETCH(Qt::Key, again);
    QVERIFY(show(QStringLiteral("rot.wrl")));
    QVERIFY(hintShown());
    QWidget *view = m_view.get();
    const QPointF from(250, 150), to(300, 170);
    switch (input) {
    case Input::LeftDrag:
    case Input::RightDrag: {
        const Qt::MouseButton button = input == Input::LeftDrag ? Qt::LeftButton : Qt::RightButton;
        QTest::mousePress(view, button, {}, from.toPoint());
        QVERIFY(hintShown()); // a click alone is no drag
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), button, button, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, button, {}, to.toPoint());
        break;
    }
    case Input::Wheel: {
        QWheelEvent wheel(from, view->mapToGlobal(from), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        break;
    }
    case Input::ArrowKey: QTest::keyClick(view, Qt::Key_Right); break;
    case Input::PlusKey: QTest::keyClick(view, Qt::Key_Plus); break;
    case Input::HomeKey: QTest::keyClick(view, Qt::Key_Home); break;
    }
    QVERIFY(!hintShown());

    QTest::keyClick(view, again);
    QVERIFY(hintShown());
    QTest::keyClick(view, again); // pressed again while it shows: it stays
    QVERIFY(hintShown());
}

// Left alone, the hint fades after its time; its timer is run at once here.
void TestSceneView::hintFadesByItself()
{
    QVERIFY(show(QStringLiteral("rot.wrl")));
    auto *time = m_view->findChild<QTimer *>(QStringLiteral("sceneHintTime"));
    QVERIFY(time);
    QVERIFY(time->isActive());
    time->start(0);
    QTRY_VERIFY_WITH_TIMEOUT(!hintShown(), 10000);
    QTest::keyClick(m_view.get(), Qt::Key_F1);
    QVERIFY(hintShown());
    QVERIFY(time->isActive()); // and it will fade again
}

// A file that cannot be shown has nothing to turn: its message stands alone.
void TestSceneView::noHintWithoutAScene()
{
    QVERIFY(show(QStringLiteral("rot.wrl")));
    QVERIFY(show(QStringLiteral("kaputt.wrl")));
    QVERIFY(!m_error.isEmpty());
    QVERIFY(!hintShown());
}

QTEST_MAIN(TestSceneView)
#include "tst_sceneview.moc"
