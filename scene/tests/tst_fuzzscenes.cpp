// A few hundred generated hostile scenes through the real reader, as the
// scene view reads them: every one ends in a mesh or a German reason, none
// crashes or hangs the reader, and this program lives on. scripts/fuzz-scenes
// runs the long version.

#include "fuzzscenes.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestFuzzScenes final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hostileScenesEndInAReason();
};

void TestFuzzScenes::hostileScenesEndInAReason()
{
    QList<QByteArray> seeds;
    const QDir content(QStringLiteral(KALKORA_CONTENT_DIR "/Formel"));
    for (const QString &name : content.entryList({QStringLiteral("*.wrl")})) {
        QFile file(content.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        seeds.append(file.readAll());
    }
    QVERIFY(!seeds.isEmpty());
    constexpr int count = 400;
    const fuzzscenes::Tally tally = fuzzscenes::run(count, 20261217, seeds, 2);
    QCOMPARE(tally.total(), count);
    QVERIFY2(tally.readerFailures() == 0, qPrintable(tally.examples.join(u'\n')));
    QVERIFY(tally.shown > 0 && tally.refused > 0);
}

QTEST_GUILESS_MAIN(TestFuzzScenes)
#include "tst_fuzzscenes.moc"
