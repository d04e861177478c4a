#pragma once

#include "pagepane.h"

#include <QList>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <memory>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace webpane {

class LiteFinder;
class LitePageView;
class ShownPageLog;
class ScenePages;
class LiteZoom;

// The light page pane: pages drawn with litehtml in the program's own
// process, for the viewers' own pages (no scripts, local files only), and
// scenes as the web pane shows them. It keeps its own history; links to web
// pages open in the desktop's browser.
//
// Like WebPane it is a container: the page area or a message above, bars
// below.
class LitePane final : public QWidget, public PagePane {
    Q_OBJECT
public:
    explicit LitePane(QWidget *parent = nullptr);
    ~LitePane() override;

    QWidget *widget() override { return this; }
    void navigate(const QString &pathText) override;
    bool goBack() override;
    bool goForward() override;
    void refresh() override;
    bool print() override;
    void highlightWhenShown(const QString &text) override;

    // The page area, for the pane's own parts and for tests.
    LitePageView *view() const { return m_view; }
    // The document shown (or being loaded).
    QUrl url() const;
    QString title() const;
    // Find in the page with its bar, and the page's zoom.
    LiteFinder &finder() const { return *m_finder; }
    LiteZoom &zoom() const { return *m_zoom; }
    // The number of pages in the history.
    int historyCount() const { return int(m_history.size()); }
    // True while the current entry is a scene (shown or failed).
    bool isShowingScene() const;

    // Shows a short German message in place of the document; the next
    // document shown replaces it.
    void showMessage(const QString &text);
    // The message shown, empty while a document is shown.
    QString message() const;

Q_SIGNALS:
    // A page has been shown (ok is false when it could not be read).
    void loadFinished(bool ok);

private:
    // A place in the history: the document with its anchor, and where the
    // reader had scrolled to when leaving it (-1: not yet left).
    struct Entry {
        QUrl url;
        int scrollY = -1;
    };
    enum class LoadKind { NewEntry, HistoryStep, Reload };

    void open(const QUrl &url);
    void schedule(const QUrl &url, LoadKind kind);
    void loadScheduled();
    void addEntry(const QUrl &url);
    bool step(int direction);
    void showEntry(const Entry &entry, bool reread);
    bool showsDocumentOf(const QUrl &url) const;
    void followLink(const QString &href);
    void addHistoryKeys();
    void addFindAndZoom();
    void rememberScrollPosition();

    QVBoxLayout *m_column = nullptr;
    QStackedLayout *m_stack = nullptr;
    LitePageView *m_view = nullptr;
    QLabel *m_message = nullptr;
    ShownPageLog *m_shownLog = nullptr;
    LiteFinder *m_finder = nullptr;
    LiteZoom *m_zoom = nullptr;
    QList<Entry> m_history;
    int m_current = -1;
    QUrl m_shownDocument; // the file the view holds, without anchor
    QTimer m_loadTimer;   // loads on the next turn of the event loop
    QUrl m_scheduled;
    LoadKind m_scheduledKind = LoadKind::NewEntry;
    std::unique_ptr<ScenePages> m_scenes; // scenes shown in place of pages
};

} // namespace webpane
