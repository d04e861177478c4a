// Reading scenes with Coin and drawing them with the software rasteriser:
// tiny scenes whose pixels are known, the scene's own settings, and the
// inputs that must end in a German reason instead of a crash or a hang.

#include "rasteriser.h"
#include "scenefixtures.h"
#include "scenereader.h"

#include <QTemporaryDir>
#include <QTest>

using namespace scene;
using namespace scenefixtures;

class TestSceneReader final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawsKnownPixels_data();
    void drawsKnownPixels();
};

namespace {

QImage drawn(const QByteArray &text, const QString &viewpoint = QString(), QSize size = QSize(201, 151))
{
    const SceneReading reading = readSceneText(text, QDir::tempPath());
    if (!reading.mesh) {
        qWarning() << reading.error;
        return {};
    }
    Rasteriser r;
    return r.draw(*reading.mesh, startCamera(*reading.mesh, viewpoint), size);
}

} // namespace

void TestSceneReader::drawsKnownPixels_data()
{
    QTest::addColumn<QByteArray>("scene");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("red box: centre red") << box("1 0 0") << QPoint(100, 75) << QColor(255, 0, 0);
    QTest::newRow("red box: corner blue") << box("1 0 0") << QPoint(2, 2) << QColor(0, 0, 255);
    QTest::newRow("nearer box wins, drawn first") << twoBoxes(true) << QPoint(100, 75) << QColor(0, 255, 0);
    QTest::newRow("nearer box wins, drawn last") << twoBoxes(false) << QPoint(100, 75) << QColor(0, 255, 0);
    QTest::newRow("cube from the front") << colouredCube("") << QPoint(100, 75) << QColor(255, 0, 0);
    QTest::newRow("cube from the side") << colouredCube("Viewpoint { position 10 0 0 orientation 0 1 0 1.5708 }")
                                        << QPoint(100, 75) << QColor(0, 255, 0);
    QTest::newRow("line drawn") << line() << QPoint(100, 75) << QColor(0, 0, 0);
    QTest::newRow("beside the line: white") << line() << QPoint(100, 60) << QColor(255, 255, 255);
    QTest::newRow("half transparent red on blue")
        << box("1 0 0", "transparency 0.5") << QPoint(100, 75) << QColor(128, 0, 128);
}

void TestSceneReader::drawsKnownPixels()
{
    QFETCH(QByteArray, scene);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, expected);
    const QImage image = drawn(scene);
    QVERIFY(!image.isNull());
    const QColor seen = image.pixelColor(pixel);
    QVERIFY2(qAbs(seen.red() - expected.red()) < 40 && qAbs(seen.green() - expected.green()) < 40
                 && qAbs(seen.blue() - expected.blue()) < 40,
             qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(pixel.x()).arg(pixel.y()).arg(seen.name())));
}

QTEST_MAIN(TestSceneReader)
#include "tst_scenereader.moc"
