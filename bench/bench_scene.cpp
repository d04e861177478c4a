// How quickly a large scene is shown and turned: a generated surface of
// about 80,000 triangles (2 MB of VRML) is read with Coin and drawn by the
// software rasteriser at 1000×700 px. Prints the time from reading to the
// first (smooth) frame, both as the programs read scenes (by the separate
// reader program: start, read, hand over, check) and inside this process
// (what the reading itself costs), the median and worst orbit frame (one
// sample per pixel, as while the user drags, and smoothed, as when the
// scene rests), and the memory the scene adds to the program.
//   build/bench/bench_scene [frames]

#include "benchscenes.h"
#include "rasteriser.h"
#include "readerprocess.h"
#include "scenereader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flaeche.wrl"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(benchscenes::surface(200)) < 0)
        return 1;
    file.close();
    std::printf("scene: %.2f MB of VRML\n", file.size() / 1048576.0);

    if (qEnvironmentVariableIsEmpty("KALKORA_SCENE_MODULE_DIR"))
        qputenv("KALKORA_SCENE_MODULE_DIR", KALKORA_SCENE_MODULE_DIR);
    const long before = residentKb();
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    scene::ReaderProcess reader;
    scene::SceneReading reading;
    QEventLoop loop;
    QObject::connect(&reader, &scene::ReaderProcess::finished, &loop, [&](const scene::SceneReading &r) {
        reading = r;
        loop.quit();
    });
    reader.read(path);
    loop.exec();
    const double read = timer.nsecsElapsed() / 1e6;
    const double readCpu = (std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC;
    if (!reading.mesh) {
        std::printf("%s\n", qPrintable(reading.error));
        return 1;
    }
    const scene::Mesh &mesh = *reading.mesh;
    const QSize size(1000, 700);
    scene::Rasteriser rasteriser;
    scene::Camera camera = scene::startCamera(mesh);
    const QImage first = rasteriser.draw(mesh, camera, size, 2);
    const double firstFrame = timer.nsecsElapsed() / 1e6;
    const double firstFrameCpu = (std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC;
    const long after = residentKb();
    std::printf("triangles: %zu\n", mesh.triangles.size());
    std::printf("read by the reader program: %.1f ms, navigate to first frame (read + smooth frame): %.1f ms\n", read,
                firstFrame);
    std::printf("  processor time of this process (all threads): read %.1f ms, to first frame %.1f ms\n", readCpu,
                firstFrameCpu);
    // The same reading inside this process: what the separate reader adds.
    scene::readSceneText("#VRML V2.0 utf8\nShape { geometry Box {} }\n", dir.path()); // Coin's one-time set-up
    QElapsedTimer inside;
    inside.start();
    const scene::SceneReading direct = scene::readSceneFile(path);
    const double readInside = inside.nsecsElapsed() / 1e6;
    std::printf("read inside this process: %.1f ms (%zu triangles); the separate reader costs %.1f ms more\n",
                readInside, direct.mesh ? direct.mesh->triangles.size() : 0, read - readInside);

    for (const int samples : {1, 2}) {
        std::vector<double> times;
        for (int i = 0; i < frames; ++i) {
            camera = scene::orbited(camera, mesh.bounds.centre(), 0.03f, 0.01f);
            QElapsedTimer frame;
            frame.start();
            rasteriser.draw(mesh, camera, size, samples);
            times.push_back(frame.nsecsElapsed() / 1e6);
        }
        std::printf("orbit frame at 1000x700, %d sample(s)/pixel: median %.1f ms, worst %.1f ms\n", samples * samples,
                    median(times), *std::max_element(times.begin(), times.end()));
    }
    std::printf("memory added by the scene (resident, mesh and frame buffers): %.1f MB\n", (after - before) / 1024.0);
    return first.isNull() ? 1 : 0;
}
