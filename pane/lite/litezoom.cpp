#include "litezoom.h"

#include "litepageview.h"

namespace webpane {

namespace {

// The text that stands at the view's top: the first word whose box reaches
// below it, counted among the words only (the spaces a layout keeps at a
// line's end differ from one width to another), and how far below the
// view's top it begins, in CSS pixels (so the gap above it is kept, at any
// zoom).
struct TopWord {
    int word = -1;
    qreal below = 0;
};

bool isWord(const TextRun &run) { return !run.text.trimmed().isEmpty(); }

TopWord topWord(const LitePageView &view)
{
    if (view.scrollY() == 0)
        return {}; // the page's top stays the top
    const auto &runs = view.textRuns();
    const qreal top = view.scrollY() / view.scale();
    int word = 0;
    for (const TextRun &run : runs) {
        if (!isWord(run))
            continue;
        if (run.box.bottom() >= top)
            return {word, run.box.top() - top};
        ++word;
    }
    return {};
}

void scrollToWord(LitePageView &view, TopWord place)
{
    int word = 0;
    for (const TextRun &run : view.textRuns()) {
        if (!isWord(run))
            continue;
        if (word++ == place.word) {
            view.setScrollY(qRound((run.box.top() - place.below) * view.scale()));
            return;
        }
    }
}

} // namespace

void zoomLitePage(LitePageView &view, double factor)
{
    const TopWord place = topWord(view);
    view.setScale(factor);
    if (place.word >= 0)
        scrollToWord(view, place);
}

} // namespace webpane
