#pragma once

#include "searchindex.h"

#include <QObject>
#include <QTimer>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace webpane {
class PagePane;
}

namespace viewer {

class BackgroundSearch;
class PageOpener;

// The tab "Suche": a search box, the button "Suchen" and the result list
// over the full-text index of the page folder.
//
// Typing searches after a short pause, Enter or the button at once. Each
// row reads "Seitentitel – Abschnitt"; a click, a double-click or Enter on a
// row opens the page at the section's anchor and highlights the words found.
// Until the index is built the list says so; a search then lists what the
// pages indexed so far hold, marked "(Suche läuft noch …)", and runs again
// once it is built; a search that finds nothing says "Keine Treffer". A word that is
// not found but close to one of the pages is searched as that word, and the
// first row says so ("Meinten Sie: Pythagoras"); pressing that row, or
// Enter in the box, puts the word into the box. Rows too long for the list
// are shortened in the middle; the tooltip holds the whole row.
class FullTextSearch final : public QObject {
    Q_OBJECT
public:
    FullTextSearch(QLineEdit &searchBox, QPushButton &searchButton, QListWidget &results,
                   webpane::PagePane &pane, const PageOpener &opener, QObject *parent = nullptr);
    ~FullTextSearch() override;

    // Starts building the index over the page folder, off the window's thread.
    void buildIndex();
    const BackgroundSearch &index() const { return *m_search; }

    void searchNow();

    static constexpr int pauseBeforeSearchMs = 250;
    static constexpr int shownHits = 200;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showHits(const QString &text, const SearchAnswer &answer);
    void takeSuggestion(const QString &suggestion);
    void showNotes(const QStringList &notes);
    void openHit(const QListWidgetItem *item);

    QLineEdit &m_searchBox;
    QListWidget &m_results;
    webpane::PagePane &m_pane;
    const PageOpener &m_opener;
    BackgroundSearch *m_search = nullptr;
    QTimer m_pause;
    bool m_mouseOnList = false; // the last input on the list was the mouse's
    QString m_answeredText;      // the search text of the list shown
    QString m_suggestion;        // what it offers instead, if anything
};

} // namespace viewer
