#pragma once

#include "pagepane.h"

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

class PrintJob;
class ScenePages;

// What both page panes are alike, written once: a column whose stack shows
// the pane's view of the document, or in its place a scene or a short
// message, with bars below; Alt+Left and Alt+Right for the history; a
// folder, FIFO or device named instead of read; the scenes; one print job,
// named after the page. The panes only lay out and draw.
class FramedPane : public QWidget, public PagePane {
    Q_OBJECT
public:
    ~FramedPane() override;

    QWidget *widget() override { return this; }

    // The document shown (or being loaded), and its title.
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;

    // Shows a short German message in place of the document (a file that
    // cannot be shown, say); the next document shown replaces it.
    void showMessage(const QString &text);
    // The message shown, empty while a document is shown.
    QString message() const;

    // The scene view, made when the first scene is shown; null before.
    scene::SceneViewer *sceneViewer() const;
    // True while the current entry is a scene (shown, loading or failed).
    bool isShowingScene() const;

    // True from print() until the job has been handed to the print server.
    bool isPrinting() const;

Q_SIGNALS:
    // A page has been shown (ok is false when it could not be).
    void loadFinished(bool ok);
    // Emitted once a print started by print() has been handed to the printer.
    void printingDone(bool success);

protected:
    // `view` draws the documents; the pane owns it from here on.
    FramedPane(QWidget *view, QWidget *parent);

    QVBoxLayout &column() const { return *m_column; }
    QStackedLayout &stack() const { return *m_stack; }
    ScenePages &scenes() const { return *m_scenes; }
    PrintJob &printJob() const { return *m_printJob; }
    // Shows the view of the document (not a scene, not a message).
    void showView();

    // A folder, FIFO or device is never read: the pane names it instead
    // (true). It would show a listing, or block the reading for good.
    bool refuseNonRegularFile(const QUrl &url);
    // The print job's name: the page's title, else its file's name.
    QString printTitle() const;
    // While a pane draws the pages before the job starts (the engine draws
    // its PDF in the background), it counts as printing too.
    void setDrawingForPrint(bool drawing) { m_drawingForPrint = drawing; }

private:
    void addHistoryKeys();

    QWidget *m_view;
    QVBoxLayout *m_column = nullptr;
    QStackedLayout *m_stack = nullptr;
    QLabel *m_message = nullptr;
    std::unique_ptr<ScenePages> m_scenes;
    PrintJob *m_printJob = nullptr;
    bool m_drawingForPrint = false;
};

} // namespace webpane
