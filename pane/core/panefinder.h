#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QBoxLayout;
class QShortcut;
class QWidget;

namespace webpane {

class FindBar;

// Finding text in a pane's page, alike in both panes: the find bar below
// the page (Ctrl+F opens it, F3 and Shift+F3 go to the next and the
// previous match, Esc closes it), and the text a search hit asks for,
// waiting until its page is shown. The keys work while the focus is inside
// the pane. How the page finds and marks the text is the pane's own.
class PaneFinder : public QObject {
    Q_OBJECT
public:
    FindBar *bar() const { return m_bar; }
    void openBar();
    void closeBar();
    void findNext();
    void findPrevious();
    // Finds the text in the page at `target` once it is shown: at once when
    // `shownAlready`, else when pageShown() names that document. The text
    // stays in the bar for F3; the other words are marked as well, as long
    // as the bar holds the text.
    void highlightWhenShown(const QString &text, const QUrl &target, bool shownAlready,
                            const QStringList &alsoMarked = {});
    // The pane has shown `document` (empty when it could not). Only the
    // document the words were found in gets them: a page shown before it
    // must neither take nor drop them.
    void pageShown(const QUrl &document);
    QUrl shownDocument() const { return m_shownDocument; }

    // The current match (from 1, 0 for none) and the number of matches.
    virtual int currentMatch() const = 0;
    virtual int matchCount() const = 0;

protected:
    // The bar goes at the end of `column`, the pane's layout; `view` takes
    // the focus back when the bar closes.
    PaneFinder(QWidget &pane, QWidget &view, QBoxLayout &column);

    // Finds the text: the same text again goes on to its next (or previous)
    // match, a new one starts anew.
    virtual void find(const QString &text, bool backward) = 0;
    // The text is to be found anew from the view (another page, a hit).
    virtual void startAnew() {}
    // Takes the marks off the page.
    virtual void clearMarks() = 0;
    // While the text is searched, these words are marked too.
    virtual void markAlso(const QString &text, const QStringList &words)
    {
        Q_UNUSED(text);
        Q_UNUSED(words);
    }
    // Another document than before is shown, and no hit waits for it.
    virtual void otherDocumentShown() {}

private:
    QWidget &m_view;
    FindBar *m_bar = nullptr;
    QShortcut *m_closeKey = nullptr;
    QString m_pending;
    QStringList m_pendingAlso;
    QUrl m_pendingDocument; // where m_pending is to be found, without its anchor
    QUrl m_shownDocument;   // the document shown last, without its anchor
};

} // namespace webpane
