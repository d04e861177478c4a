// Prints every bundled page through the light pane's printout into PDF
// files (no printer involved) and prints, per page, the time to lay it out
// for paper and draw it, the number of sheets and the file's size. The PDFs
// stay in the folder named on the command line (default: a temporary one),
// to be looked at or compared with the web pane's print.
//
//   build/bench/bench_liteprint [folder for the PDFs]

#include "liteprintout.h"
#include "pagesource.h"
#include "printjob.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

struct Figures {
    qint64 ms = 0;
    int sheets = 0;
    qint64 bytes = 0;
};

Figures printToFile(const QString &page, const QString &pdf)
{
    Figures figures;
    QElapsedTimer clock;
    clock.start();
    {
        QPdfWriter writer(pdf);
        writer.setPageLayout(webpane::PrintJob::pageLayout(QPrinterInfo()));
        webpane::LitePrintout printout(webpane::readPage(page).text, QUrl::fromLocalFile(page));
        printout.draw(writer);
    }
    figures.ms = clock.elapsed();
    figures.bytes = QFileInfo(pdf).size();
    QFile file(pdf);
    if (file.open(QIODevice::ReadOnly))
        figures.sheets = int(file.readAll().count("/Type /Page\n"));
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(out);
    if (argc <= 1)
        temporary.setAutoRemove(false);

    std::vector<qint64> times;
    for (const char *folder : {"Formel", "HTML"}) {
        const QDir dir(QStringLiteral(KALKORA_CONTENT_DIR "/") + QLatin1String(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name)) {
            const QString pdf = out + u'/' + QLatin1String(folder) + u'-' + QFileInfo(name).completeBaseName() + QStringLiteral(".pdf");
            const Figures f = printToFile(dir.filePath(name), pdf);
            times.push_back(f.ms);
            std::printf("%-8s %-22s %5lld ms %3d sheets %8lld bytes\n", folder, qPrintable(name), f.ms, f.sheets, f.bytes);
        }
    }
    if (times.empty())
        return 1;
    std::sort(times.begin(), times.end());
    std::printf("\n%zu pages: median %lld ms, slowest %lld ms; PDFs in %s\n", times.size(), times[times.size() / 2],
                times.back(), qPrintable(out));
    return 0;
}
