// Renders one page in one of the page panes to a full-page PNG, so that the
// two panes can be compared page by page (bench/comparepages runs it for
// every bundled page):
//   bench_pagerender web|lite WIDTH PAGE OUT.png
// The pane is WIDTH pixels wide and 700 high, as a window would show it (the
// pages' room below the last section depends on that height); the image is
// stitched from screenfuls scrolled one below the other and is as high as
// the whole document. The image shows the document only: the pane's scroll
// bar and frame are left out (each pane's scroll bar takes its own room).
//
//   bench_pagerender side-by-side LEFT.png RIGHT.png OUT.png
// puts two such images beside each other, each under its caption, and
// prints how many of their pixels differ.

#include "enginesetup.h"
#include "litepageview.h"
#include "litepane.h"
#include "webpane.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int viewportHeight = 700;
constexpr int loadTimeoutMs = 30000;

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits until the condition holds; false after the timeout.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        wait(20);
    }
    return true;
}

QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    waitFor([&] { return done; });
    return result;
}

// The widget's picture once it has settled: the engine draws a scrolled
// page a few frames later, so the picture must first differ from the one
// before scrolling (unless the page looks the same there for a while) and
// then stay the same for three grabs in a row.
QImage settledGrab(QWidget *widget, const QImage &beforeScrolling)
{
    QElapsedTimer timer;
    timer.start();
    QImage previous = widget->grab().toImage();
    int alike = 0;
    while (timer.elapsed() < 5000) {
        wait(50);
        QImage current = widget->grab().toImage();
        alike = current == previous ? alike + 1 : 0;
        previous = current;
        const bool moved = current != beforeScrolling || timer.elapsed() > 1000;
        if (moved && alike >= 2)
            break;
    }
    return previous;
}

// A full-page image stitched from screenfuls of the surface that shows the
// document: scrollTo(y) scrolls and returns the position actually reached
// (the last screenful stops early). Only the document's part of the
// surface is kept, the top left `visible` rectangle: a scroll bar within
// the surface is left out.
QImage stitch(QWidget *surface, QSize visible, int documentHeight, const std::function<int(int)> &scrollTo)
{
    const int width = visible.width();
    const int screen = visible.height();
    QImage page(width, std::max(documentHeight, screen), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QImage shot;
    for (int top = 0; top < documentHeight; top += screen) {
        const int reached = scrollTo(top);
        shot = settledGrab(surface, shot);
        // Rows of this screenful not yet drawn: from `top` on.
        painter.drawImage(QPoint(0, top), shot, QRect(0, top - reached, width, screen - (top - reached)));
    }
    return page;
}

QImage renderInWebPane(int paneWidth, const QString &pagePath, QString &error)
{
    webpane::WebPane pane;
    pane.resize(paneWidth, viewportHeight);
    pane.show();
    bool finished = false;
    bool ok = false;
    QObject::connect(&pane, &webpane::WebPane::loadFinished, [&](bool success) {
        finished = true;
        ok = success;
    });
    pane.navigate(pagePath);
    if (!waitFor([&] { return finished; }, loadTimeoutMs) || !ok) {
        error = QStringLiteral("the web pane did not load the page");
        return {};
    }
    QWebEnginePage *page = pane.page();
    const int documentHeight = evaluate(page, QStringLiteral("Math.max(document.documentElement.scrollHeight,"
                                                     " document.body ? document.body.scrollHeight : 0)"))
                           .toInt();
    const QSize visible(evaluate(page, QStringLiteral("document.documentElement.clientWidth")).toInt(),
                        evaluate(page, QStringLiteral("document.documentElement.clientHeight")).toInt());
    return stitch(pane.view(), visible, documentHeight, [&](int y) {
        evaluate(page, QStringLiteral("window.scrollTo(0, %1)").arg(y));
        int reached = -1;
        waitFor([&] {
            reached = evaluate(page, QStringLiteral("Math.round(window.scrollY)")).toInt();
            return reached == y || reached >= documentHeight - visible.height();
        });
        return reached;
    });
}

QImage renderInLitePane(int paneWidth, const QString &pagePath, QString &error)
{
    webpane::LitePane pane;
    QWidget *widget = pane.widget();
    widget->resize(paneWidth, viewportHeight);
    widget->show();
    QAbstractScrollArea *area = pane.view();
    QSignalSpy loaded(&pane, &webpane::LitePane::loadFinished);
    pane.navigate(pagePath);
    if (!loaded.wait(loadTimeoutMs)) {
        error = QStringLiteral("the lite pane did not load the page");
        return {};
    }
    QScrollBar *bar = area->verticalScrollBar();
    int range = -1;
    waitFor([&] {
        wait(100);
        const bool settled = bar->maximum() == range;
        range = bar->maximum();
        return settled;
    });
    QWidget *surface = area->viewport();
    return stitch(surface, surface->size(), bar->maximum() + surface->height(), [&](int y) {
        bar->setValue(y);
        return bar->value();
    });
}

QImage render(const QString &kind, int width, const QString &pagePath, QString &error)
{
    if (kind == u"web")
        return renderInWebPane(width, pagePath, error);
    if (kind == u"lite")
        return renderInLitePane(width, pagePath, error);
    error = QStringLiteral("unknown pane kind %1 (web or lite)").arg(kind);
    return {};
}

// Share of pixels that differ between the two images (the taller one's
// extra rows all count as different).
double differingShare(const QImage &left, const QImage &right)
{
    const int width = std::min(left.width(), right.width());
    const int height = std::min(left.height(), right.height());
    const qint64 total = qint64(std::max(left.width(), right.width())) * std::max(left.height(), right.height());
    if (total == 0)
        return 0;
    qint64 differing = total - qint64(width) * height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (left.pixel(x, y) != right.pixel(x, y))
                ++differing;
        }
    }
    return double(differing) / double(total);
}

int sideBySide(const QString &leftPath, const QString &rightPath, const QString &outPath)
{
    const QImage left(leftPath);
    const QImage right(rightPath);
    if (left.isNull() || right.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(left.isNull() ? leftPath : rightPath));
        return 1;
    }
    constexpr int caption = 24;
    constexpr int gap = 12;
    QImage pair(left.width() + gap + right.width(), caption + std::max(left.height(), right.height()),
                QImage::Format_RGB32);
    pair.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&pair);
    painter.drawImage(0, caption, left);
    painter.drawImage(left.width() + gap, caption, right);
    painter.setPen(Qt::white);
    painter.drawText(QRect(4, 0, left.width() - 8, caption), Qt::AlignVCenter, QFileInfo(leftPath).fileName());
    painter.drawText(QRect(left.width() + gap + 4, 0, right.width() - 8, caption), Qt::AlignVCenter,
                     QFileInfo(rightPath).fileName());
    painter.end();
    if (!pair.save(outPath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(outPath));
        return 1;
    }
    std::printf("%s: %d x %d vs %d x %d, %.2f %% of the pixels differ\n", qPrintable(QFileInfo(outPath).fileName()),
                left.width(), left.height(), right.width(), right.height(), 100.0 * differingShare(left, right));
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: bench_pagerender web|lite WIDTH PAGE OUT.png\n"
                         "       bench_pagerender side-by-side LEFT.png RIGHT.png OUT.png\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5)
        return usage();
    webpane::prepareDrawing();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.at(1) == u"side-by-side")
        return sideBySide(args.at(2), args.at(3), args.at(4));

    bool widthOk = false;
    const int width = args.at(2).toInt(&widthOk);
    if (!widthOk || width < 100)
        return usage();
    QElapsedTimer timer;
    timer.start();
    QString error;
    const QImage image = render(args.at(1), width, QFileInfo(args.at(3)).absoluteFilePath(), error);
    if (image.isNull()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args.at(3)), qPrintable(error));
        return 1;
    }
    if (!image.save(args.at(4))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args.at(4)));
        return 1;
    }
    std::printf("%s %s: %d x %d in %lld ms\n", qPrintable(args.at(1)), qPrintable(QFileInfo(args.at(3)).fileName()),
                image.width(), image.height(), static_cast<long long>(timer.elapsed()));
    return 0;
}
