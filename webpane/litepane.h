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

namespace scene {
class SceneViewer;
}

namespace webpane {

class LiteFinder;
class LitePageView;
class ShownPageLog;
class LiteZoom;
class PrintJob;
class ScenePages;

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

    // Shows a short German message in place of the document; the next
    // document shown replaces it.
    void showMessage(const QString &text);
    // The message shown, empty while a document is shown.
    QString message() const;

    // True from print() until the job has been handed to the print server.
    bool isPrinting() const;

    // The scene view, made when the first scene is shown; null before.
    scene::SceneViewer *sceneViewer() const;
    // True while the current entry is a scene (shown, loading or failed).
    bool isShowingScene() const;

Q_SIGNALS:
    // A page has been shown (ok is false when it could not be read).
    void loadFinished(bool ok);
    // Emitted once a print started by print() has been handed to the printer.
    void printingDone(bool success);

private:
    // A place in the history: the document with its anchor, and where the
    // reader had scrolled to when leaving it (-1: not yet left).
    struct Entry {
        QUrl url;
        int scrollY = -1;
        bool scene = false; // a 3D scene, shown by the scene view
    };
    enum class LoadKind { NewEntry, HistoryStep, Reload };

    void open(const QUrl &url);
    void schedule(const QUrl &url, LoadKind kind);
    void loadScheduled();
    void addEntry(const QUrl &url, bool scene);
    bool step(int direction);
    void showEntry(const Entry &entry, bool reread);
    bool showsDocumentOf(const QUrl &url) const;
    void followLink(const QString &href);
    void addHistoryKeys();
    void addFindAndZoom();
    void rememberScrollPosition();
    void showScene(const Entry &entry, bool again);
    QString printTitle() const;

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
    QString m_shownText; // the text of the document shown, for printing
    std::unique_ptr<ScenePages> m_scenes; // scenes shown in place of pages
    PrintJob *m_printJob = nullptr;
};

} // namespace webpane
