#include "panefinder.h"

#include "findbar.h"
#include "panekeys.h"

#include <QBoxLayout>
#include <QShortcut>

namespace webpane {

PaneFinder::PaneFinder(QWidget &pane, QWidget &view, QBoxLayout &column)
    : QObject(&pane)
    , m_view(view)
    , m_bar(new FindBar(&pane))
{
    m_bar->hide();
    column.addWidget(m_bar);
    connect(m_bar, &FindBar::findRequested, this, &PaneFinder::find);
    connect(m_bar, &FindBar::closeRequested, this, &PaneFinder::closeBar);
    m_closeKey = addFindKeys(pane, this, [this] { openBar(); }, [this] { findNext(); }, [this] { findPrevious(); },
                             [this] { closeBar(); });
}

void PaneFinder::openBar()
{
    m_bar->open();
    m_closeKey->setEnabled(true);
    if (!m_bar->text().isEmpty())
        find(m_bar->text(), false);
}

// The bar keeps its text and the place of the current match: F3 in the
// page goes on from there.
void PaneFinder::closeBar()
{
    m_bar->hide();
    m_closeKey->setEnabled(false);
    clearMarks();
    m_view.setFocus();
}

void PaneFinder::findNext()
{
    if (m_bar->text().isEmpty())
        openBar();
    else
        find(m_bar->text(), false);
}

void PaneFinder::findPrevious()
{
    if (m_bar->text().isEmpty())
        openBar();
    else
        find(m_bar->text(), true);
}

void PaneFinder::highlightWhenShown(const QString &text, const QUrl &target, bool shownAlready,
                                    const QStringList &alsoMarked)
{
    m_bar->setTextQuietly(text);
    if (shownAlready) {
        m_pending.clear();
        m_pendingAlso.clear();
        startAnew();
        markAlso(text, alsoMarked);
        find(text, false);
    } else {
        m_pending = text;
        m_pendingAlso = alsoMarked;
        m_pendingDocument = target.adjusted(QUrl::RemoveFragment);
    }
}

void PaneFinder::pageShown(const QUrl &document)
{
    const bool otherDocument = document != m_shownDocument || document.isEmpty();
    m_shownDocument = document;
    if (!document.isEmpty() && !m_pending.isEmpty() && document == m_pendingDocument) {
        startAnew();
        markAlso(m_pending, std::exchange(m_pendingAlso, QStringList()));
        find(std::exchange(m_pending, QString()), false);
    } else if (otherDocument) {
        otherDocumentShown();
    }
}

} // namespace webpane
