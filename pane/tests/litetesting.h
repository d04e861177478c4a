#pragma once

// Looks into the light pane's laid-out page the way a reader does: which
// words stand where, and what is in view.

#include "litepageview.h"

#include <QScrollBar>
#include <QStringList>

namespace litetesting {

// Whether the words follow each other in the page (spaces between them left
// out) with the first one inside the visible part of the page.
inline bool phraseInView(const webpane::LitePageView &view, const QStringList &words)
{
    const auto &runs = view.textRuns();
    const qreal top = view.scrollY() / view.scale();
    const qreal bottom = (view.scrollY() + view.viewport()->height()) / view.scale();
    std::vector<const webpane::TextRun *> wordRuns;
    for (const auto &run : runs) {
        if (!run.text.trimmed().isEmpty())
            wordRuns.push_back(&run);
    }
    for (size_t i = 0; i + words.size() <= wordRuns.size(); ++i) {
        bool same = true;
        for (qsizetype w = 0; w < words.size() && same; ++w)
            same = wordRuns[i + w]->text.trimmed() == words[w];
        if (same && wordRuns[i]->box.top() >= top && wordRuns[i]->box.top() < bottom)
            return true;
    }
    return false;
}

// The first word at or below the top of the view.
inline QString firstWordInView(const webpane::LitePageView &view)
{
    const qreal top = view.scrollY() / view.scale();
    for (const auto &run : view.textRuns()) {
        if (!run.text.trimmed().isEmpty() && run.box.top() >= top)
            return run.text.trimmed();
    }
    return {};
}

} // namespace litetesting
