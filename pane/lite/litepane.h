#pragma once

#include "framedpane.h"

#include <QList>
#include <QTimer>
#include <QUrl>

namespace webpane {

class LiteFinder;
class LitePageView;
class PaneZoom;
class ShownPageLog;

// The light page pane: pages drawn with litehtml in the program's own
// process, for the viewers' own pages (no scripts, local files only), and
// scenes as the web pane shows them. It keeps its own history; links to web
// pages open in the desktop's browser.
//
class LitePane final : public FramedPane {
    Q_OBJECT
public:
    explicit LitePane(QWidget *parent = nullptr);
    ~LitePane() override;

    void navigate(const QString &pathText) override;
    bool goBack() override;
    bool goForward() override;
    void refresh() override;
    using PagePane::highlightWhenShown;
    void highlightWhenShown(const QString &text, const QStringList &alsoMarked) override;

    // The page area, for the pane's own parts and for tests.
    LitePageView *view() const { return m_view; }
    QUrl url() const override;
    QString title() const override;
    // Find in the page with its bar, and the page's zoom.
    LiteFinder &finder() const { return *m_finder; }
    PaneZoom &zoom() const { return *m_zoom; }
    // The number of pages in the history.
    int historyCount() const { return int(m_history.size()); }

protected:
    PrintJob::Drawing paperDrawing() override;

private:
    // A place in the history: the document with its anchor, and where the
    // reader had scrolled to when leaving it (-1: not yet left).
    struct Entry {
        QUrl url;
        int scrollY = -1;
        bool scene = false; // a 3D scene, shown by the scene view
    };
    enum class LoadKind { NewEntry, HistoryStep, Reload };

    LitePane(LitePageView *view, QWidget *parent);

    void open(const QUrl &url);
    void schedule(const QUrl &url, LoadKind kind);
    void loadScheduled();
    void addEntry(const QUrl &url, bool scene);
    bool step(int direction);
    void showEntry(const Entry &entry, bool reread);
    bool showsDocumentOf(const QUrl &url) const;
    void followLink(const QString &href);
    void addFindAndZoom();
    void rememberScrollPosition();
    void showScene(const Entry &entry, bool again);

    LitePageView *m_view = nullptr;
    ShownPageLog *m_shownLog = nullptr;
    LiteFinder *m_finder = nullptr;
    PaneZoom *m_zoom = nullptr;
    QList<Entry> m_history;
    int m_current = -1;
    QUrl m_shownDocument; // the file the view holds, without anchor
    QTimer m_loadTimer;   // loads on the next turn of the event loop
    QUrl m_scheduled;
    LoadKind m_scheduledKind = LoadKind::NewEntry;
    QString m_shownText; // the text of the document shown, for printing
};

} // namespace webpane
