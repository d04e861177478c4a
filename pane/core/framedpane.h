#pragma once

#include "pagepane.h"
#include "printjob.h"

#include <QPointer>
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

class PaperDialogs;
class ScenePages;

// What both page panes are alike, written once: a column whose stack shows
// the pane's view of the document, or in its place a scene or a short
// message, with bars below; Alt+Left and Alt+Right for the history; a
// folder, FIFO or device named instead of read; the scenes; one print job,
// named after the page, with the print dialogs and the report of how each
// print went. The panes only lay out and draw.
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
    void showViewpoint(int index) override;

    // The page or scene shown goes to the default printer, drawn by
    // paperDrawing(); a pane whose pages are drawn elsewhere prints its own.
    bool print() override;
    // The print dialog, or the preview first; false while a print is being
    // handed over or the dialogs are open, or when nothing can be printed.
    bool printWithDialog() override;
    bool showPrintPreview();
    // True from print() until the job has been handed to the print server.
    bool isPrinting() const;

    void setPrintReport(PrintReport report) override { m_printReport = std::move(report); }
    // The last print report's text.
    QString printReport() const { return m_lastPrintReport; }

Q_SIGNALS:
    // A page has been shown (ok is false when it could not be).
    void loadFinished(bool ok);
    // Emitted once a print has been handed to the printer (or has failed),
    // after the print report was told.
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
    // What print() and the dialogs draw on paper: here a scene's current
    // view; empty when nothing is shown that could be printed.
    virtual PrintJob::Drawing paperDrawing();
    // Tells the window how a print went (see setPrintReport).
    void reportPrint(bool success, const QString &text);

private:
    void addHistoryKeys();
    bool openPaperDialogs(bool previewFirst);

    QWidget *m_view;
    QVBoxLayout *m_column = nullptr;
    QStackedLayout *m_stack = nullptr;
    QLabel *m_message = nullptr;
    std::unique_ptr<ScenePages> m_scenes;
    PrintJob *m_printJob = nullptr;
    QPointer<PaperDialogs> m_paperDialogs;
    PrintReport m_printReport;
    QString m_lastPrintReport;
};

} // namespace webpane
