// Times the light page pane over the bundled pages: the first page in a new
// pane, then page after page (navigate until laid out and painted), and the
// memory the process holds after the first page and after every visit.
// Prints figures; never fails on time.
//
//   bench_litepane [visits]     (default 200; runs headless)

#include "litepageview.h"
#include "litepane.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <algorithm>
#include <cstdio>

namespace {

// Resident memory of this process in KiB (Linux), 0 elsewhere.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

QStringList bundledPages()
{
    QStringList pages;
    for (const char *folder : {"Formel", "HTML"}) {
        QDir dir(QStringLiteral(KALKORA_CONTENT_DIR "/") + QLatin1String(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name))
            pages << dir.filePath(name);
    }
    return pages;
}

// Shows a page and paints it; the milliseconds it took.
double visit(webpane::LitePane &pane, const QString &page)
{
    QElapsedTimer clock;
    clock.start();
    QSignalSpy loaded(&pane, &webpane::LitePane::loadFinished);
    pane.navigate(page);
    if (!loaded.wait(10000))
        std::printf("  no page after 10 s: %s\n", qPrintable(page));
    pane.view()->viewport()->repaint();
    return clock.nsecsElapsed() / 1e6;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * (values.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int visits = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const QStringList pages = bundledPages();
    if (pages.isEmpty()) {
        std::printf("no bundled pages below %s\n", KALKORA_CONTENT_DIR);
        return 1;
    }
    const long before = residentKiB();
    QElapsedTimer clock;
    clock.start();
    webpane::LitePane pane;
    pane.resize(1000, 700);
    pane.show();
    const double first = visit(pane, pages.first()) + 0.0;
    const double firstWithPane = clock.nsecsElapsed() / 1e6;
    const long afterFirst = residentKiB();

    std::vector<double> times;
    for (int i = 0; i < visits; ++i)
        times.push_back(visit(pane, pages[(i + 1) % pages.size()]));
    const long afterAll = residentKiB();

    std::printf("light pane, %lld bundled pages, 1000x700 px\n", qint64(pages.size()));
    std::printf("first page (new pane, shown and painted): %.1f ms (page alone %.1f ms)\n", firstWithPane, first);
    std::printf("%d visits: median %.1f ms, 90th percentile %.1f ms, worst %.1f ms\n", visits,
                percentile(times, 0.5), percentile(times, 0.9), percentile(times, 1.0));
    std::printf("resident memory: %.1f MiB before the pane, %.1f MiB after the first page, %.1f MiB after %d visits "
                "(%+.1f MiB)\n",
                before / 1024.0, afterFirst / 1024.0, afterAll / 1024.0, visits, (afterAll - afterFirst) / 1024.0);
    return 0;
}
