// Figures for blickel's working cycle, with the real page pane:
// - one splitter move while a page is shown (the drag must follow the
//   pointer at full frame rate: a few ms at most);
// - Refresh on a 1 MB page: from the click until the pane has loaded it;
// - opening a 20 MB text file into the text pane.
// Prints medians and worst cases; never fails on time.

#include "browsertesting.h"
#include "enginesetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

using namespace browsertesting;

namespace {

struct Figures {
    double median = 0;
    double worst = 0;
};

Figures summarize(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

void print(const char *what, const Figures &f, int runs)
{
    std::printf("%-46s median %8.2f ms   worst %8.2f ms   (%d runs)\n", what, f.median, f.worst, runs);
}

void splitterMoves(Window &window)
{
    QWidget *surface = window.surface();
    window.action("ueber")->trigger();
    QApplication::processEvents();
    const int top = surface->height() / 2;
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(300, top + 1));
    std::vector<double> handler;
    std::vector<double> withPaint;
    const int moves = 400;
    for (int i = 0; i < moves; ++i) {
        const int y = 80 + (i * 7) % (surface->height() - 160); // within the bounds, back and forth
        QElapsedTimer timer;
        timer.start();
        QTest::mouseMove(surface, QPoint(300, y));
        handler.push_back(timer.nsecsElapsed() / 1e6);
        QApplication::processEvents(); // layout and paint of the moved panes
        withPaint.push_back(timer.nsecsElapsed() / 1e6);
    }
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(300, 100));
    print("splitter move, handler", summarize(handler), moves);
    print("splitter move, handler + layout + paint", summarize(withPaint), moves);

    // Where a move's time goes: each pane resized alone.
    for (QWidget *pane : {static_cast<QWidget *>(window.pane), static_cast<QWidget *>(window.textPane())}) {
        std::vector<double> ms;
        const QSize size = pane->size();
        for (int i = 0; i < moves; ++i) {
            QElapsedTimer timer;
            timer.start();
            pane->resize(size.width(), 100 + (i * 7) % 200);
            QApplication::processEvents();
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        pane->resize(size);
        print(pane == window.pane ? "  page pane resized alone" : "  text pane resized alone", summarize(ms), moves);
    }
}

void refreshBigPage(Window &window, const WorkingDirectory &dir)
{
    QByteArray page = "<html><head><meta charset=\"utf-8\"><title>Groß</title></head><body>\n";
    // BENCH_PAGE_KB sets another page size (the reload grows with it).
    const int kb = qEnvironmentVariableIntValue("BENCH_PAGE_KB");
    const int target = (kb > 0 ? kb : 1024) * 1024;
    while (page.size() < target)
        page += "<p>Die Fläche eines Kreises ist A = π · r². Zeile " + QByteArray::number(page.size()) + "</p>\n";
    page += "</body></html>\n";
    writeBytes(dir.filePath("gross.htm"), page);
    window.dialogs->openName = dir.filePath("gross.htm");
    window.action("Öffnen")->trigger();
    window.waitForLoad(30000);

    std::vector<double> ms;
    const int runs = 15;
    for (int i = 0; i < runs; ++i) {
        QSignalSpy loaded(window.pane, &webpane::WebPane::loadFinished);
        QElapsedTimer timer;
        timer.start();
        window.control<QPushButton>("Command3")->click();
        loaded.wait(30000);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    print("Refresh of the page until loaded", summarize(ms), runs);

    // The page pane's part alone: reload without saving.
    ms.clear();
    for (int i = 0; i < runs; ++i) {
        QSignalSpy loaded(window.pane, &webpane::WebPane::loadFinished);
        QElapsedTimer timer;
        timer.start();
        window.pane->refresh();
        loaded.wait(30000);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    print("  of which the pane's reload", summarize(ms), runs);
}

void openBigText(Window &window, const WorkingDirectory &dir)
{
    QByteArray text;
    const QByteArray line = "<p>Quadratische Gleichung: x² + p·x + q = 0, x = −p/2 ± √((p/2)² − q)</p>\r\n";
    while (text.size() < 20 * 1024 * 1024)
        text += line;
    writeBytes(dir.filePath("gross.txt"), text);
    window.dialogs->openName = dir.filePath("gross.txt");
    window.action("ntext")->trigger();

    std::vector<double> ms;
    const int runs = 5;
    for (int i = 0; i < runs; ++i) {
        window.action("neu")->trigger(); // something else in the pane first
        QElapsedTimer timer;
        timer.start();
        window.action("Öffnen")->trigger();
        window.textPane()->repaint();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    print("open a 20 MB text into the text pane", summarize(ms), runs);

    // The text pane's part alone.
    const QString big = window.textPane()->toPlainText();
    ms.clear();
    for (int i = 0; i < runs; ++i) {
        window.textPane()->setPlainText(QStringLiteral("klein"));
        QElapsedTimer timer;
        timer.start();
        window.textPane()->setPlainText(big);
        window.textPane()->repaint();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    print("  of which the text pane taking the text", summarize(ms), runs);
}

} // namespace

int main(int argc, char **argv)
{
    webpane::prepareEngine();
    QApplication app(argc, argv);
    WorkingDirectory dir;
    Window window;
    window.form.resize(900, 700);
    if (!QTest::qWaitForWindowExposed(&window.form))
        std::printf("the window did not appear\n");
    refreshBigPage(window, dir);
    splitterMoves(window);
    openBigText(window, dir);
    return 0;
}
