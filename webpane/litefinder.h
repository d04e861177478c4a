#pragma once

#include "runmatches.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class QBoxLayout;
class QShortcut;
class QWidget;

namespace webpane {

class FindBar;
class LitePageView;

// Finding text in the light pane's page: the find bar below the page
// (Ctrl+F opens it, F3 and Shift+F3 go to the next and the previous match,
// wrapping, Esc closes it and takes the marks away), and the marks a search
// hit asks for once its page is shown. The keys work while the focus is
// inside the pane. Every match is marked; the current one stands apart and
// is scrolled into view.
class LiteFinder final : public QObject {
    Q_OBJECT
public:
    // The bar goes at the end of `column`, the pane's layout.
    LiteFinder(QWidget &pane, LitePageView &view, QBoxLayout &column);

    FindBar *bar() const { return m_bar; }
    void openBar();
    void closeBar();
    void findNext();
    void findPrevious();
    // Marks the text in the page at `target` once it is shown: at once when
    // `shownAlready`, else when pageShown names that document.
    void highlightWhenShown(const QString &text, const QUrl &target, bool shownAlready);
    // The pane has shown `document` (empty when it could not).
    void pageShown(const QUrl &document);

    // The current match (from 1, 0 for none) and the number of matches.
    int currentMatch() const { return m_current + 1; }
    int matchCount() const { return int(m_matches.size()); }

Q_SIGNALS:
    void found(int current, int count);

private:
    void find(const QString &text, bool backward);
    void findAnew(const QString &text);
    int firstMatchInView() const;
    void matchAgain();
    void showMatches();
    void scrollToCurrent();
    void forgetMatches();

    LitePageView &m_view;
    FindBar *m_bar = nullptr;
    QShortcut *m_closeKey = nullptr;
    QString m_text;            // what the matches are of
    QList<RunMatch> m_matches; // in the page as laid out now
    int m_current = -1;        // index into m_matches
    bool m_marked = false;     // the matches are drawn on the page
    QString m_pending;
    QUrl m_pendingDocument; // where m_pending is to be marked, without its anchor
    QUrl m_shownDocument;   // the document shown last, without its anchor
};

} // namespace webpane
