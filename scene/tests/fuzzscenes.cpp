/*
 * Keeps a few scene readers busy with generated scenes and sorts each result into a tally. A lane
 * writes its scene to its own file, starts a read and, when the reader's finished signal arrives,
 * counts the result and takes the next seed. The lanes share the seed counter, the running count
 * and the tally without locks, because the handlers all run in the one local event loop, which
 * ends when no lane has work left.
 */
#include "fuzzscenes.h"

#include "hostilescenes.h"
#include "readerprocess.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace fuzzscenes {
namespace {

void count(Tally &tally, const scene::SceneReading &reading, quint32 seed, const QByteArray &kind)
{
    if (reading.mesh) {
        ++tally.shown;
        return;
    }
    const QString &error = reading.error;
    // How a reader ended shows only in its German message, so these fragments must keep matching
    // the reader process's wording; a message that fits none of them counts as a refusal.
    int *bucket = &tally.refused;
    if (error.contains(u"der Leser ist dabei abgestürzt"))
        bucket = &tally.crashed;
    else if (error.contains(u"das Lesen wurde nach"))
        bucket = &tally.timedOut;
    else if (error.contains(u"mehr Speicher, als der Leser"))
        bucket = &tally.outOfMemory;
    else if (error.contains(u"der Leser hat") || error.contains(u"der Leser „"))
        bucket = &tally.otherFailure;
    ++*bucket;
    if (bucket == &tally.refused)
        return;
    ++tally.failuresByKind[kind];
    if (tally.examples.size() < 20)
        tally.examples.append(QStringLiteral("%1 %2: %3").arg(seed).arg(QString::fromLatin1(kind), error.simplified()));
}

// One reader with its own folder, fed one scene after another.
struct Lane {
    QTemporaryDir folder;
    scene::ReaderProcess reader;
    quint32 seed = 0;
    QByteArray kind;
};

} // namespace

QByteArray sceneOf(quint32 seed, const QList<QByteArray> &seeds, QByteArray *kind)
{
    // Seeds 3, 7, 11 and 15 are mutations; with three texts they take index 0, 1, 2 and 0 again.
    // With no texts, these seeds are generated like the others.
    if (seed % 4 == 3 && !seeds.isEmpty()) {
        if (kind)
            *kind = "mutation";
        return hostilescenes::mutate(seeds[int(seed / 4 % quint32(seeds.size()))], seed);
    }
    if (kind)
        *kind = hostilescenes::label(seed);
    return hostilescenes::generate(seed);
}

Tally run(int total, quint32 firstSeed, const QList<QByteArray> &seeds, int parallel,
          const std::function<void(const Tally &)> &progress)
{
    Tally tally;
    QEventLoop loop;
    std::vector<std::unique_ptr<Lane>> lanes;
    int next = 0, running = 0;
    auto feed = [&](Lane &lane) {
        if (next >= total)
            return false;
        const quint32 seed = firstSeed + quint32(next++);
        const QByteArray text = sceneOf(seed, seeds, &lane.kind);
        // Set before the read starts, since the finished handler counts the result under this seed
        // and kind.
        lane.seed = seed;
        QFile file(lane.folder.filePath(QStringLiteral("szene.wrl")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            return false;
        file.close();
        lane.reader.read(file.fileName());
        ++running;
        return true;
    };
    for (int i = 0; i < parallel; ++i) {
        auto lane = std::make_unique<Lane>();
        hostilescenes::prepareFolder(lane->folder.path());
        // The handler keeps this pointer; it stays valid because a growing vector moves the
        // owners, not the lanes.
        Lane *raw = lane.get();
        QObject::connect(&raw->reader, &scene::ReaderProcess::finished, &loop,
                         [&, raw](const scene::SceneReading &reading) {
                             --running;
                             count(tally, reading, raw->seed, raw->kind);
                             if (progress)
                                 progress(tally);
                             if (!feed(*raw) && running == 0)
                                 loop.quit();
                         });
        lanes.push_back(std::move(lane));
    }
    for (auto &lane : lanes)
        feed(*lane);
    if (running > 0)
        loop.exec();
    return tally;
}

} // namespace fuzzscenes
