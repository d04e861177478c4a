// fuzz_scenes [COUNT [FIRST_SEED]]: reads COUNT generated hostile scenes
// (10,000 unless told) with the scene reader, two at a time, and reports
// how they ended. fuzz_scenes --write SEED FILE writes the scene of one seed,
// to look at a failure. Reader failures are counted, not fatal: they are what the
// separate reader is for. This program reads them as the scene view does,
// and must itself live to the end.

#include "fuzzscenes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

// The bundled scenes, whose mutations are every fourth scene.
QList<QByteArray> bundledScenes()
{
    QList<QByteArray> seeds;
    const QDir content(QStringLiteral(KALKORA_CONTENT_DIR "/Formel"));
    for (const QString &name : content.entryList({QStringLiteral("*.wrl")})) {
        QFile file(content.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            seeds.append(file.readAll());
    }
    return seeds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<QByteArray> seeds = bundledScenes();
    if (argc == 4 && QByteArray(argv[1]) == "--write") {
        QFile out(QString::fromLocal8Bit(argv[3]));
        return out.open(QIODevice::WriteOnly) && out.write(fuzzscenes::sceneOf(quint32(strtoul(argv[2], nullptr, 10)), seeds)) >= 0
            ? 0
            : 1;
    }
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const quint32 first = argc > 2 ? quint32(strtoul(argv[2], nullptr, 10)) : 0;
    QElapsedTimer timer;
    timer.start();
    const fuzzscenes::Tally tally = fuzzscenes::run(count, first, seeds, 2, [&](const fuzzscenes::Tally &t) {
        if (t.total() % 500 == 0)
            std::fprintf(stderr, "fuzz-scenes: %d of %d, %d reader failures\n", t.total(), count, t.readerFailures());
    });
    std::printf("fuzz-scenes: %d scenes in %.1f s (seeds %u to %u)\n", tally.total(), timer.elapsed() / 1000.0, first,
                first + quint32(count) - 1);
    std::printf("  shown %d, refused with a reason %d\n", tally.shown, tally.refused);
    std::printf("  reader failures %d: crashed %d, timed out %d, out of memory %d, other %d\n", tally.readerFailures(),
                tally.crashed, tally.timedOut, tally.outOfMemory, tally.otherFailure);
    for (auto it = tally.failuresByKind.begin(); it != tally.failuresByKind.end(); ++it)
        std::printf("    %s: %d\n", it.key().constData(), it.value());
    for (const QString &example : tally.examples)
        std::printf("  e.g. seed %s\n", qPrintable(example));
    std::printf("  program deaths: 0 (this program read them all)\n");
    return 0;
}
