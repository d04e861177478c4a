#include "litefinder.h"

#include "findbar.h"
#include "findhighlights.h"
#include "litepageview.h"
#include "panekeys.h"

#include <QBoxLayout>
#include <QScrollBar>
#include <QShortcut>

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
    : QObject(&pane)
    , m_view(view)
    , m_bar(new FindBar(&pane))
{
    m_bar->hide();
    column.addWidget(m_bar);
    connect(m_bar, &FindBar::findRequested, this, &LiteFinder::find);
    connect(m_bar, &FindBar::closeRequested, this, &LiteFinder::closeBar);
    connect(&view, &LitePageView::laidOut, this, &LiteFinder::matchAgain);

    m_closeKey = addFindKeys(pane, this, [this] { openBar(); }, [this] { findNext(); }, [this] { findPrevious(); },
                             [this] { closeBar(); });
}

void LiteFinder::openBar()
{
    m_bar->open();
    m_closeKey->setEnabled(true);
    if (!m_bar->text().isEmpty())
        find(m_bar->text(), false);
}

// The bar keeps its text and the place of the current match: F3 in the
// page goes on from there.
void LiteFinder::closeBar()
{
    m_bar->hide();
    m_closeKey->setEnabled(false);
    m_marked = false;
    m_view.setFindHighlights({}, -1);
    m_view.setFocus();
}

void LiteFinder::findNext()
{
    if (m_bar->text().isEmpty())
        openBar();
    else
        find(m_bar->text(), false);
}

void LiteFinder::findPrevious()
{
    if (m_bar->text().isEmpty())
        openBar();
    else
        find(m_bar->text(), true);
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

void LiteFinder::findAnew(const QString &text)
{
    m_text = text;
    m_matches = findInRuns(runTexts(m_view.textRuns()), text);
    m_current = m_matches.isEmpty() ? -1 : firstMatchInView();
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
    m_matches = findInRuns(runTexts(m_view.textRuns()), m_text);
    m_current = m_matches.isEmpty() ? -1 : qBound(0, current, int(m_matches.size()) - 1);
    if (m_marked)
        m_view.setFindHighlights(m_matches, m_current);
}

void LiteFinder::showMatches()
{
    m_marked = !m_text.isEmpty();
    m_view.setFindHighlights(m_marked ? m_matches : QList<RunMatch>(), m_current);
    m_bar->showMatches(currentMatch(), matchCount());
    Q_EMIT found(currentMatch(), matchCount());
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
    m_current = -1;
    m_marked = false;
    m_view.setFindHighlights({}, -1);
}

// The text waits until its page is shown; its find stays in the bar for F3.
void LiteFinder::highlightWhenShown(const QString &text, const QUrl &target, bool shownAlready)
{
    m_bar->setTextQuietly(text);
    if (shownAlready) {
        m_pending.clear();
        m_text.clear(); // found anew from the view's top
        find(text, false);
    } else {
        m_pending = text;
        m_pendingDocument = target.adjusted(QUrl::RemoveFragment);
    }
}

// Only the document the words were found in gets them marked: a page shown
// before it must neither take nor drop them. Another document starts
// without marks, unless the bar is open: then it is searched at once.
void LiteFinder::pageShown(const QUrl &document)
{
    const bool otherDocument = document != m_shownDocument || document.isEmpty();
    m_shownDocument = document;
    if (!document.isEmpty() && !m_pending.isEmpty() && document == m_pendingDocument) {
        m_text.clear();
        find(std::exchange(m_pending, QString()), false);
    } else if (otherDocument && !document.isEmpty() && m_bar->isVisible() && !m_bar->text().isEmpty()) {
        m_text.clear();
        find(m_bar->text(), false);
    } else if (otherDocument) {
        forgetMatches();
    }
}

} // namespace webpane
