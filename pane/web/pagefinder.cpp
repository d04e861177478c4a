#include "pagefinder.h"

#include "findbar.h"
#include "pagescheme.h"

#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace webpane {

PageFinder::PageFinder(QWidget &pane, QWebEngineView &view, QBoxLayout &column)
    : PaneFinder(pane, view, column)
    , m_view(view)
{
    connect(&view, &QWebEngineView::loadFinished, this, [this](bool loaded) {
        pageShown(loaded ? fileUrl(m_view.url()).adjusted(QUrl::RemoveFragment) : QUrl());
    });
}

// The engine may not find text in a page that is still loading: moving to
// an anchor of the page shown loads nothing, any other target waits.
void PageFinder::highlightWhenShown(const QString &text, const QUrl &target)
{
    const bool shown = target.adjusted(QUrl::RemoveFragment) == shownDocument() && !m_view.page()->isLoading();
    PaneFinder::highlightWhenShown(text, target, shown);
}

void PageFinder::find(const QString &text, bool backward)
{
    const QWebEnginePage::FindFlags flags = backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags();
    m_view.page()->findText(text, flags, [this](const QWebEngineFindTextResult &result) { showFound(result); });
}

void PageFinder::clearMarks()
{
    m_view.page()->findText(QString()); // takes the highlight away
}

void PageFinder::showFound(const QWebEngineFindTextResult &result)
{
    m_current = result.activeMatch();
    m_count = result.numberOfMatches();
    bar()->showMatches(m_current, m_count);
}

} // namespace webpane
