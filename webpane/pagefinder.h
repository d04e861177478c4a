#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QBoxLayout;
class QShortcut;
class QWebEngineFindTextResult;
class QWebEngineView;
class QWidget;

namespace webpane {

class FindBar;

// Finding text in the page with the engine's find: the find bar below the
// page (Ctrl+F opens it, F3 and Shift+F3 go to the next and the previous
// match, Esc closes it), and the highlight a search hit asks for once its
// page is shown. The keys work while the focus is inside the pane.
class PageFinder final : public QObject {
    Q_OBJECT
public:
    // The bar goes at the end of `column`, the pane's layout.
    PageFinder(QWidget &pane, QWebEngineView &view, QBoxLayout &column);

    FindBar *bar() const { return m_bar; }
    void openBar();
    void closeBar();
    void findNext();
    void findPrevious();
    // Highlights the text in the page at `target` once it is shown: at once
    // when that is the document shown (only the anchor differs), else when
    // it has loaded.
    void highlightWhenShown(const QString &text, const QUrl &target);

    // The engine's last answer: the current match (from 1) and the count.
    int currentMatch() const { return m_current; }
    int matchCount() const { return m_count; }

Q_SIGNALS:
    void found(int current, int count);

private:
    void find(const QString &text, bool backward);
    void showFound(const QWebEngineFindTextResult &result);
    void highlightPending(bool loaded);

    QWebEngineView &m_view;
    FindBar *m_bar = nullptr;
    QShortcut *m_closeKey = nullptr;
    QString m_pending;
    QUrl m_pendingDocument; // where m_pending is to be highlighted, without its anchor
    QUrl m_shownDocument; // the document loaded last, without its anchor
    int m_current = 0;
    int m_count = 0;
};

} // namespace webpane
