#pragma once

#include "framedpane.h"
#include "paneoptions.h"

#include <QUrl>

class QWebEngineDownloadRequest;
class QWebEngineHistory;
class QWebEnginePage;
class QWebEngineView;

namespace webpane {

class GuardedPage;
class PageFinder;
class PaneZoom;

// The page pane over Qt WebEngine: the only class that touches the engine.
class WebPane final : public FramedPane {
    Q_OBJECT
public:
    // The options say what the pages may reach beyond local files.
    explicit WebPane(QWidget *parent = nullptr, const PaneOptions &options = {});
    ~WebPane() override;

    void navigate(const QString &pathText) override;
    bool goBack() override;
    bool goForward() override;
    void refresh() override;
    bool print() override;
    using PagePane::highlightWhenShown;
    // The engine finds one text at a time: the other words stay unmarked.
    void highlightWhenShown(const QString &text, const QStringList &alsoMarked) override;
    bool showUnsaved(const QByteArray &bytes) override;
    void dropUnsaved() override;
    void revealElement(const QString &tagName, int index) override;

    // The engine's view and page, for the pane's own parts and for tests.
    QWebEngineView *view() const { return m_view; }
    QWebEnginePage *page() const;
    QWebEngineHistory *history() const;
    QUrl url() const override;
    QString title() const override;

    // Find in the page with its bar, and the page's zoom.
    PageFinder &finder() const { return *m_finder; }
    PaneZoom &zoom() const { return *m_zoom; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openScene(const QUrl &scene);
    void followEntry(const QUrl &entry);
    void openSceneLink(QWebEngineDownloadRequest *download);
    void addZoom();
    void chooseElementAt(QPoint viewPoint);

    QWebEngineView *m_view = nullptr;
    GuardedPage *m_page = nullptr;
    QUrl m_requested; // the document asked for last
    QString m_unsavedPath; // the file whose unsaved text is served, if any
    PageFinder *m_finder = nullptr;
    PaneZoom *m_zoom = nullptr;
};

} // namespace webpane
