#include "litefinder.h"

#include "findbar.h"
#include "findhighlights.h"
#include "litepageview.h"

#include <QBoxLayout>
#include <QScrollBar>

#include <algorithm>

namespace webpane {

namespace {

QList<RunText> runTexts(const std::vector<TextRun> &runs)
{
    QList<RunText> texts;
    texts.reserve(qsizetype(runs.size()));
    for (size_t i = 0; i < runs.size(); ++i)
        texts.append({runs[i].text, i > 0 && runs[i].box.top() >= runs[i - 1].box.bottom()});
    return texts;
}

} // namespace

LiteFinder::LiteFinder(QWidget &pane, LitePageView &view, QBoxLayout &column)
    : PaneFinder(pane, view, column)
    , m_view(view)
{
    connect(&view, &LitePageView::laidOut, this, &LiteFinder::matchAgain);
}

void LiteFinder::clearMarks()
{
    m_marked = false;
    m_view.setFindHighlights({}, -1);
}

// The same text again walks its matches, wrapping at the ends; another text
// is found anew from the top of the view.
void LiteFinder::find(const QString &text, bool backward)
{
    if (text != m_text || m_matches.isEmpty()) {
        findAnew(text);
        if (backward && !m_matches.isEmpty())
            m_current = (m_current + int(m_matches.size()) - 1) % int(m_matches.size());
    } else {
        const int count = int(m_matches.size());
        m_current = (m_current + (backward ? count - 1 : 1)) % count;
    }
    showMatches();
    scrollToCurrent();
}

void LiteFinder::markAlso(const QString &text, const QStringList &words)
{
    m_alsoFor = text;
    m_also = words;
}

void LiteFinder::findAnew(const QString &text)
{
    if (text != m_alsoFor) {
        m_alsoFor.clear();
        m_also.clear();
    }
    m_text = text;
    const QList<RunText> texts = runTexts(m_view.textRuns());
    m_matches = findInRuns(texts, text);
    m_current = m_matches.isEmpty() ? -1 : firstMatchInView();
    findAlso(texts);
}

// The other words' matches, but where they lie inside one of the text's.
void LiteFinder::findAlso(const QList<RunText> &texts)
{
    m_alsoMatches.clear();
    if (m_also.isEmpty())
        return;
    const auto before = [](const RunPlace &a, const RunPlace &b) {
        return a.run < b.run || (a.run == b.run && a.offset < b.offset);
    };
    // Both in reading order: one pass over the text's matches for each word.
    for (const QString &word : std::as_const(m_also)) {
        qsizetype next = 0;
        for (const RunMatch &match : findInRuns(texts, word)) {
            while (next < m_matches.size() && !before(match.start, m_matches[next].end))
                ++next;
            const bool inside = next < m_matches.size() && !before(match.start, m_matches[next].start)
                                && !before(m_matches[next].end, match.end);
            if (!inside)
                m_alsoMatches.append(match);
        }
    }
}

// The first match that starts at the view's top or below it, else the
// first of all.
int LiteFinder::firstMatchInView() const
{
    const qreal top = m_view.scrollY() / m_view.scale();
    const auto &runs = m_view.textRuns();
    for (int i = 0; i < int(m_matches.size()); ++i)
        if (runs[size_t(m_matches[i].start.run)].box.top() >= top - 1)
            return i;
    return 0;
}

// A new layout (another width or zoom) moves the text: the matches are
// found again, the current one kept.
void LiteFinder::matchAgain()
{
    if (m_text.isEmpty())
        return;
    const int current = m_current;
    const QList<RunText> texts = runTexts(m_view.textRuns());
    m_matches = findInRuns(texts, m_text);
    m_current = m_matches.isEmpty() ? -1 : qBound(0, current, int(m_matches.size()) - 1);
    findAlso(texts);
    if (m_marked)
        m_view.setFindHighlights(m_matches + m_alsoMatches, m_current);
}

void LiteFinder::showMatches()
{
    m_marked = !m_text.isEmpty();
    m_view.setFindHighlights(m_marked ? m_matches + m_alsoMatches : QList<RunMatch>(), m_current);
    bar()->showMatches(currentMatch(), matchCount());
}

// A current match out of view comes into it a third from the top.
void LiteFinder::scrollToCurrent()
{
    if (m_current < 0)
        return;
    const QRect box = matchBounds(m_view.textRuns(), m_matches[m_current]);
    const qreal scale = m_view.scale();
    const int top = int(box.top() * scale);
    const int bottom = int((box.bottom() + 1) * scale);
    const int height = m_view.viewport()->height();
    if (top < m_view.scrollY() || bottom > m_view.scrollY() + height)
        m_view.setScrollY(top - height / 3);
    QScrollBar *across = m_view.horizontalScrollBar();
    const int left = int(box.left() * scale);
    const int right = int((box.right() + 1) * scale);
    if (left < across->value() || right > across->value() + m_view.viewport()->width())
        across->setValue(left - m_view.viewport()->width() / 3);
}

void LiteFinder::forgetMatches()
{
    m_text.clear();
    m_matches.clear();
    m_alsoFor.clear();
    m_also.clear();
    m_alsoMatches.clear();
    m_current = -1;
    m_marked = false;
    m_view.setFindHighlights({}, -1);
}

// Another document starts without marks, unless the bar is open: then it
// is searched at once.
void LiteFinder::otherDocumentShown()
{
    m_alsoFor.clear(); // a hit's other words belong to its page
    m_also.clear();
    if (!shownDocument().isEmpty() && bar()->isVisible() && !bar()->text().isEmpty()) {
        m_text.clear();
        find(bar()->text(), false);
    } else {
        forgetMatches();
    }
}

} // namespace webpane
