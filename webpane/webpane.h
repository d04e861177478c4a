#pragma once

#include "pagepane.h"
#include "paneoptions.h"

#include <QUrl>
#include <QWidget>

#include <memory>

class QLabel;
class QStackedLayout;
class QVBoxLayout;
class QWebEngineDownloadRequest;
class QWebEngineHistory;
class QWebEnginePage;
class QWebEngineView;

namespace scene {
class SceneViewer;
}

namespace webpane {

class PageFinder;
class PageZoom;
class PrintJob;
class ScenePages;

// The page pane over Qt WebEngine: the only class that touches the engine.
//
// The pane is a container: its stack shows the engine's view for pages and
// may hold other views (a scene, a message) in its place; bars such as a
// find bar go below the stack.
class GuardedPage;

class WebPane final : public QWidget, public PagePane {
    Q_OBJECT
public:
    // The options say what the pages may reach beyond local files.
    explicit WebPane(QWidget *parent = nullptr, const PaneOptions &options = {});
    ~WebPane() override;

    QWidget *widget() override { return this; }
    void navigate(const QString &pathText) override;
    bool goBack() override;
    bool goForward() override;
    void refresh() override;
    bool print() override;
    void highlightWhenShown(const QString &text) override;

    // The engine's view and page, for the pane's own parts and for tests.
    QWebEngineView *view() const { return m_view; }
    QWebEnginePage *page() const;
    QWebEngineHistory *history() const;
    // The document shown (or being loaded).
    QUrl url() const;
    QString title() const;

    // Find in the page with its bar, and the page's zoom.
    PageFinder &finder() const { return *m_finder; }
    PageZoom &zoom() const { return *m_zoom; }

    // True from print() until the job has been handed to the print server.
    bool isPrinting() const { return m_printing; }

    // Shows a short German message in place of the document (a file that
    // cannot be shown, say); the next document shown replaces it.
    void showMessage(const QString &text);
    // The message shown, empty while a document is shown.
    QString message() const;

    // The scene view, made when the first scene is shown; null before.
    scene::SceneViewer *sceneViewer() const;
    // True while the current entry is a scene (shown, loading or failed).
    bool isShowingScene() const;

Q_SIGNALS:
    // A page has finished loading (ok is false when it failed).
    void loadFinished(bool ok);
    // Emitted once a print started by print() has been handed to the printer.
    void printingDone(bool success);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool refuseNonRegularFile(const QUrl &url);
    void openScene(const QUrl &scene);
    void followEntry(const QUrl &entry);
    void openSceneLink(QWebEngineDownloadRequest *download);
    void sendToPrinter(const QString &printer, const QByteArray &pdf);
    void finishPrinting(bool success);
    void addHistoryKeys();

    QVBoxLayout *m_column = nullptr;   // the stack above, bars below
    QStackedLayout *m_stack = nullptr; // the view that shows the document
    QWebEngineView *m_view = nullptr;
    GuardedPage *m_page = nullptr;
    QLabel *m_message = nullptr;
    QUrl m_requested; // the document asked for last
    PageFinder *m_finder = nullptr;
    PageZoom *m_zoom = nullptr;
    std::unique_ptr<ScenePages> m_scenes; // scenes shown in place of pages
    PrintJob *m_printJob = nullptr;
    bool m_printing = false;
};

} // namespace webpane
