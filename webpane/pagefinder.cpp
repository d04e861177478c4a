#include "pagefinder.h"

#include "findbar.h"
#include "pagescheme.h"
#include "panekeys.h"

#include <QBoxLayout>
#include <QShortcut>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace webpane {

PageFinder::PageFinder(QWidget &pane, QWebEngineView &view, QBoxLayout &column)
    : QObject(&pane)
    , m_view(view)
    , m_bar(new FindBar(&pane))
{
    m_bar->hide();
    column.addWidget(m_bar);
    connect(m_bar, &FindBar::findRequested, this, &PageFinder::find);
    connect(m_bar, &FindBar::closeRequested, this, &PageFinder::closeBar);
    connect(&view, &QWebEngineView::loadFinished, this, &PageFinder::highlightPending);

    m_closeKey = addFindKeys(pane, this, [this] { openBar(); }, [this] { findNext(); }, [this] { findPrevious(); },
                             [this] { closeBar(); });
}

void PageFinder::openBar()
{
    m_bar->open();
    m_closeKey->setEnabled(true);
    if (!m_bar->text().isEmpty())
        find(m_bar->text(), false);
}

void PageFinder::closeBar()
{
    m_bar->hide();
    m_closeKey->setEnabled(false);
    m_view.page()->findText(QString()); // takes the highlight away
    m_view.setFocus();
}

void PageFinder::findNext()
{
    if (m_bar->text().isEmpty())
        openBar();
    else
        find(m_bar->text(), false);
}

void PageFinder::findPrevious()
{
    if (m_bar->text().isEmpty())
        openBar();
    else
        find(m_bar->text(), true);
}

// The engine may not find text in a page that is still loading: the text
// waits until the page is shown. Its find stays in the bar for F3.
void PageFinder::highlightWhenShown(const QString &text, const QUrl &target)
{
    m_bar->setTextQuietly(text);
    if (target.adjusted(QUrl::RemoveFragment) == m_shownDocument && !m_view.page()->isLoading()) {
        // Moving to an anchor loads nothing.
        m_pending.clear();
        find(text, false);
    } else {
        m_pending = text;
        m_pendingDocument = target.adjusted(QUrl::RemoveFragment);
    }
}

// Only the document the words were found in gets them highlighted: the page
// shown before it may still finish (or be cut short) after the search has
// asked for the new one, and must neither take nor drop them.
void PageFinder::highlightPending(bool loaded)
{
    m_shownDocument = loaded ? fileUrl(m_view.url()).adjusted(QUrl::RemoveFragment) : QUrl();
    if (!loaded || m_pending.isEmpty() || m_shownDocument != m_pendingDocument)
        return;
    find(std::exchange(m_pending, QString()), false);
}

void PageFinder::find(const QString &text, bool backward)
{
    const QWebEnginePage::FindFlags flags = backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags();
    m_view.page()->findText(text, flags, [this](const QWebEngineFindTextResult &result) { showFound(result); });
}

void PageFinder::showFound(const QWebEngineFindTextResult &result)
{
    m_current = result.activeMatch();
    m_count = result.numberOfMatches();
    m_bar->showMatches(m_current, m_count);
    Q_EMIT found(m_current, m_count);
}

} // namespace webpane
