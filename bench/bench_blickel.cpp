// Figures for blickel's working cycle, with the real page pane:
// - one splitter move while a page is shown (the drag must follow the
//   pointer at full frame rate: a few ms at most);
// - Refresh on a 1 MB page: from the click until the pane has loaded it;
// - opening a 20 MB text file into the text pane (coloured, with line
//   numbers), beside a bare QPlainTextEdit taking the same text;
// - typing one character in a 1 MB page;
// - a 4 MB page on one line: opening it, and typing in it;
// - "Vorschau beim Tippen" on a 100 KB page and on a scene of 80,000
//   triangles: from the last key to the page or scene shown, and keys
//   while updates run.
// Prints medians and worst cases; never fails on time.
// `bench_blickel text` runs the text pane's figures only, `bench_blickel
// scene` the scene's preview only.

#include "benchscenes.h"
#include "browsertesting.h"
#include "enginesetup.h"
#include "sceneviewer.h"

#include "livepreview.h"
#include "sourceeditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTimer>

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

    // The text pane's part alone, taking turns with a bare plain-text box
    // as the text pane was before it coloured and numbered its lines (one
    // after the other, so both meet the same load on the machine).
    const QString big = window.textPane()->toPlainText();
    QPlainTextEdit bare(window.textPane()->parentWidget());
    bare.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    bare.setGeometry(window.textPane()->geometry());
    bare.show();
    std::vector<double> pane;
    std::vector<double> bareMs;
    // The text pane's own way in (long lines in pieces), the bare editor's.
    const auto set = [](auto *edit, const QString &text) {
        if constexpr (requires { edit->setSourceText(text); })
            edit->setSourceText(text);
        else
            edit->setPlainText(text);
    };
    const auto take = [&big, &set](auto *edit, std::vector<double> &into) {
        set(edit, QStringLiteral("klein"));
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        set(edit, big);
        edit->repaint();
        into.push_back(timer.nsecsElapsed() / 1e6);
    };
    for (int i = 0; i < runs; ++i) {
        take(qobject_cast<browser::SourceEditor *>(window.textPane()), pane);
        take(&bare, bareMs);
    }
    print("  of which the text pane taking the text", summarize(pane), runs);
    print("  a bare QPlainTextEdit taking the same text", summarize(bareMs), runs);
    bare.hide();

    // Colouring goes on in the background after the text shows.
    auto *editor = qobject_cast<browser::SourceEditor *>(window.textPane());
    QElapsedTimer timer;
    timer.start();
    while (editor && editor->isColouring())
        QApplication::processEvents();
    std::printf("%-46s %8.0f ms after the last open\n", "  colours complete in the background", timer.nsecsElapsed() / 1e6);
}

// Single keys typed into the text pane, each with the repaint it causes.
Figures typeKeys(Window &window, int keys)
{
    QPlainTextEdit *pane = window.textPane();
    pane->setFocus();
    std::vector<double> ms;
    for (int i = 0; i < keys; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(pane, Qt::Key_X);
        QApplication::processEvents();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    return summarize(ms);
}

void typeInBigPage(Window &window, const WorkingDirectory &dir)
{
    QByteArray page = "<html><head><meta charset=\"utf-8\"><title>Groß</title></head><body>\n";
    while (page.size() < 1024 * 1024)
        page += "<p class=\"f\">Die Fläche eines Kreises ist A = &pi; &middot; r&sup2;. Zeile " +
                QByteArray::number(page.size()) + "</p>\n";
    page += "</body></html>\n";
    writeBytes(dir.filePath("tippen.htm"), page);
    window.dialogs->openName = dir.filePath("tippen.htm");
    window.action("ntext")->trigger();
    window.action("Öffnen")->trigger();
    QPlainTextEdit *pane = window.textPane();
    QTextCursor middle(pane->document()->findBlockByNumber(pane->document()->blockCount() / 2));
    pane->setTextCursor(middle);
    pane->centerCursor();
    QApplication::processEvents();
    const int keys = 200;
    print("type a key in a 1 MB page (middle)", typeKeys(window, keys), keys);
}

void oneLongLine(Window &window, const WorkingDirectory &dir)
{
    QByteArray page = "<html><body>";
    while (page.size() < 4 * 1024 * 1024)
        page += "<span class=\"x\">Kreis</span> A = &pi; r&sup2; ";
    page += "</body></html>";
    writeBytes(dir.filePath("eine-zeile.htm"), page);
    window.dialogs->openName = dir.filePath("eine-zeile.htm");
    window.action("ueber")->trigger();

    std::vector<double> ms;
    const int runs = 2;
    for (int i = 0; i < runs; ++i) {
        window.action("neu")->trigger();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        window.action("Öffnen")->trigger();
        window.form.repaint();
        QApplication::processEvents();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    print("open a 4 MB page that is one line", summarize(ms), runs);
    const int keys = 5;
    print("type a key in that line (start)", typeKeys(window, keys), keys);
    window.textPane()->moveCursor(QTextCursor::End);
    print("type a key in that line (end)", typeKeys(window, keys), keys);
}

} // namespace

// "Vorschau beim Tippen" on a 100 KB page: from the last key of a word to
// the page shown with it (the preview waits for typing to pause first), and
// what a key costs while updates run.
void previewWhileTyping(Window &window, const WorkingDirectory &dir)
{
    QByteArray page = "<html><body><p id=\"x\">wort0</p>";
    while (page.size() < 100 * 1024)
        page += "<p>Eine Zeile Text mit <b>etwas</b> Auszeichnung, damit die Seite wie eine echte aussieht.</p>\n";
    page += "</body></html>\n";
    writeBytes(dir.filePath("vorschau.htm"), page);
    window.form.load(QStringLiteral("vorschau.htm"), QByteArray());
    window.waitForLoad();
    window.action("vorschau")->setChecked(true);
    QPlainTextEdit *editor = window.textPane();
    std::vector<double> total;
    std::vector<double> afterPause;
    std::vector<double> keys;
    for (int i = 1; i <= 15; ++i) {
        QTextCursor found = editor->document()->find(QRegularExpression(QStringLiteral("wort\\d+")));
        editor->setFocus();
        editor->setTextCursor(found);
        const QString word = QStringLiteral("wort%1").arg(i);
        QElapsedTimer key;
        for (QChar c : word) {
            key.start();
            QTest::keyClick(editor, c.toLatin1());
            keys.push_back(key.nsecsElapsed() / 1e6);
        }
        QElapsedTimer clock;
        clock.start();
        QSignalSpy loaded(window.pane, &webpane::WebPane::loadFinished);
        loaded.wait(5000);
        total.push_back(clock.nsecsElapsed() / 1e6);
        afterPause.push_back(total.back() - browser::LivePreview::pauseMs);
    }
    const Figures t = summarize(total);
    const Figures a = summarize(afterPause);
    const Figures k = summarize(keys);
    std::printf("preview of a 100 KB page: last key to page shown median %.0f ms, worst %.0f ms "
                "(%d ms of it the pause); after the pause median %.0f ms, worst %.0f ms\n",
                t.median, t.worst, browser::LivePreview::pauseMs, a.median, a.worst);
    std::printf("  a key while previews run: median %.1f ms, worst %.1f ms\n", k.median, k.worst);
    window.action("vorschau")->setChecked(false);
}

namespace {

// Notes each time the widget has been painted.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The longest the event loop was away while it runs: a tick every 2 ms, and
// how late each one came. A key pressed then waited as long.
class Stalls final : public QObject {
public:
    Stalls()
    {
        m_tick.setInterval(2);
        m_tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_tick, &QTimer::timeout, this, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            longest = std::max(longest, now - m_last - 2);
            m_last = now;
        });
    }
    void start()
    {
        longest = 0;
        m_clock.start();
        m_last = 0;
        m_tick.start();
    }
    void stop() { m_tick.stop(); }
    double longest = 0;

private:
    QTimer m_tick;
    QElapsedTimer m_clock;
    double m_last = 0;
};

} // namespace

// "Vorschau beim Tippen" on the 80,000-triangle scene: the blue of its
// colour typed anew, from the last key until the scene read from the text is
// painted; keys typed while the reader runs; and the longest the window could
// not take a key while updates ran.
void previewOfAScene(Window &window, const WorkingDirectory &dir)
{
    writeBytes(dir.filePath("flaeche.wrl"), benchscenes::surface(200));
    window.action("neben")->trigger();
    window.form.load(QStringLiteral("flaeche.wrl"), QByteArray());
    QElapsedTimer wait;
    wait.start();
    while ((!window.pane->sceneViewer() || window.pane->sceneViewer()->picture(QSize(8, 8)).isNull())
           && wait.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    scene::SceneViewer *viewer = window.pane->sceneViewer();
    if (!viewer || viewer->picture(QSize(8, 8)).isNull()) {
        std::printf("the scene was not shown: %s\n", qPrintable(window.pane->message()));
        return;
    }
    window.action("vorschau")->setChecked(true);
    PaintWatch painted(viewer->widget());
    QString problem;
    bool read = false;
    int paintsThen = 0; // the paints before the reading was told
    const auto told = window.pane->onUnsavedRead;
    window.pane->onUnsavedRead = [&](const QString &p) {
        paintsThen = painted.paints;
        told(p);
        problem = p;
        read = true;
    };
    QPlainTextEdit *editor = window.textPane();
    Stalls stalls;
    std::vector<double> total, keys, keysWhileReading, longestStall;
    const int runs = 15;
    for (int i = 0; i < runs; ++i) {
        // The blue, "0.9" and "0.5" by turns, typed over.
        QTextCursor blue = editor->document()->find(QRegularExpression(QStringLiteral("0\\.[59] \\}")));
        blue.setPosition(blue.selectionStart());
        blue.setPosition(blue.selectionStart() + 3, QTextCursor::KeepAnchor);
        editor->setFocus();
        editor->setTextCursor(blue);
        QApplication::processEvents();
        stalls.start();
        for (const char c : QByteArray(i % 2 ? "0.9" : "0.5")) {
            QElapsedTimer key;
            key.start();
            QTest::keyClick(editor, c);
            QApplication::processEvents();
            keys.push_back(key.nsecsElapsed() / 1e6);
        }
        read = false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000 && !(read && painted.paints > paintsThen))
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        total.push_back(clock.nsecsElapsed() / 1e6);
        if (!problem.isEmpty()) {
            std::printf("the scene did not read: %s\n", qPrintable(problem));
            return;
        }

        // Keys while the reader reads: one key, the pause, then a key
        // every 20 ms for as long as a reading takes.
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Space);
        QTest::qWait(browser::LivePreview::pauseMs + 5);
        for (int k = 0; k < 10; ++k) {
            QElapsedTimer key;
            key.start();
            QTest::keyClick(editor, k % 2 ? Qt::Key_Backspace : Qt::Key_Space);
            QApplication::processEvents();
            keysWhileReading.push_back(key.nsecsElapsed() / 1e6);
            QTest::qWait(20);
        }
        read = false;
        QElapsedTimer shown; // until the last of these is read and shown
        shown.start();
        while (!read && shown.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(50);
        stalls.stop();
        longestStall.push_back(stalls.longest);
    }
    window.pane->onUnsavedRead = told;
    const Figures t = summarize(total);
    std::printf("preview of a scene of %zu KB: last key to scene painted median %.0f ms, worst %.0f ms "
                "(%d ms of it the pause); after the pause median %.0f ms\n",
                std::size_t(benchscenes::surface(200).size() / 1024), t.median, t.worst, browser::LivePreview::pauseMs,
                t.median - browser::LivePreview::pauseMs);
    print("  a key typed in the scene's text", summarize(keys), int(keys.size()));
    print("  a key while the reader reads", summarize(keysWhileReading), int(keysWhileReading.size()));
    print("  longest the window was busy, per run", summarize(longestStall), runs);
    window.action("vorschau")->setChecked(false);
}

int main(int argc, char **argv)
{
    webpane::prepareDrawing();
    QApplication app(argc, argv);
    WorkingDirectory dir;
    Window window;
    window.form.resize(900, 700);
    if (!QTest::qWaitForWindowExposed(&window.form))
        std::printf("the window did not appear\n");
    window.dialogs->answer = browser::CommonDialog::Answer::Discard; // typed text is thrown away
    const bool textOnly = argc > 1 && QByteArrayView(argv[1]) == "text";
    if (argc > 1 && QByteArrayView(argv[1]) == "scene") {
        previewOfAScene(window, dir);
        return 0;
    }
    if (!textOnly) {
        refreshBigPage(window, dir);
        splitterMoves(window);
        previewWhileTyping(window, dir);
        previewOfAScene(window, dir);
    }
    openBigText(window, dir);
    typeInBigPage(window, dir);
    oneLongLine(window, dir);
    return 0;
}
