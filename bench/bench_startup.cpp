// How quickly formora is ready: from the start of main() to the window shown
// with its tree and index filled, and to the start page loaded in the real
// page pane (the light one, as in the program). Run from the folder that
// holds Formel/ (content/), e.g.
//   cd content && QT_QPA_PLATFORM=offscreen ../build/bench/bench_startup [runs]
// Each run starts the program's window anew in this process.

#include "enginesetup.h"
#include "formoraprofile.h"
#include "translations.h"
#include "litepane.h"
#include "viewerwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>

int main(int argc, char **argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    webpane::prepareDrawing();
    QApplication app(argc, argv);
    webpane::installGermanTranslations(app);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const qint64 before = run == 0 ? sinceMain.elapsed() : 0;
        auto *pane = new webpane::LitePane;
        QSignalSpy loaded(pane, &webpane::LitePane::loadFinished);
        viewer::ViewerWindow window(formoraProfile(), *pane);
        window.load(QString());
        window.showCentred();
        const bool exposed = QTest::qWaitForWindowExposed(&window);
        const qint64 shown = before + timer.elapsed();
        const bool pageLoaded = loaded.wait(30000) && loaded.first().first().toBool();
        const qint64 pageReady = before + timer.elapsed();
        std::printf("run %d: window shown %5lld ms, start page loaded %5lld ms%s%s\n", run + 1,
                    static_cast<long long>(shown), static_cast<long long>(pageReady),
                    exposed ? "" : " (window not exposed)", pageLoaded ? "" : " (page did not load)");
    }
    return 0;
}
