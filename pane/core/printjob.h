#pragma once

#include <QObject>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QPrinterInfo;

namespace webpane {

struct PrintServerState;

// One print job, shared by the page panes.
//
// On Linux the pages go to the print server as a PDF through lp, started
// with an argument list (never a shell) and fed on its standard input; the
// job's name is the page's title. The printer is the one lp itself would
// take, asked of the print server with lpstat. On Windows the same drawing
// goes straight to the printer. finished() tells how it ended, in words for
// the window (the printer it went to, or why it did not), always after the
// call that started the job has returned.
class PrintJob final : public QObject {
    Q_OBJECT
public:
    // Draws the document on the device, calling newPage() between pages and
    // leaving out pages outside the device's page ranges (when it has any);
    // false when there was nothing to draw.
    using Drawing = std::function<bool(QPagedPaintDevice &device)>;
    // Told the default printer and the pages to draw for it.
    using Ready = std::function<void(const QString &printer, const QPageLayout &layout)>;

    explicit PrintJob(QObject *parent = nullptr);
    // Ends the print server's tools still at work, unheard.
    ~PrintJob() override;

    // The pages the panes print on: the printer's paper (A4 when it names
    // none), portrait, with 15 mm margins all round.
    static QPageLayout pageLayout(const QPrinterInfo &printer);

    // True from the start of a job until finished().
    bool isRunning() const { return m_running; }

    // Starts a job for the default printer: once the print server has named
    // it, `ready` is called and goes on with print(), sendPdf() or fail().
    // When there is none, or no print server to ask, the job ends with the
    // reason. False (and no job) while a job runs.
    bool startForDefaultPrinter(Ready ready);
    // Draws the pages for the printer found and sends them.
    void print(const QString &printer, const QPageLayout &layout, const QString &title, const Drawing &draw);
    // Sends a finished PDF to the printer found (the web engine draws its own).
    void sendPdf(const QString &printer, const QString &title, const QByteArray &pdf);
    // Ends the job found for: the pages could not be drawn.
    void fail(const QString &report);

    // A job as the print dialog set it up: its printer or PDF file, paper,
    // pages, copies, their order and the sides. False while a job runs.
    bool print(QPrinter &choices, const QString &title, const Drawing &draw);

    // Asks whether the print server has printers to choose from. `answer`
    // gets the reason in words when it has none (or cannot be asked), else
    // an empty text. No job is started.
    void checkPrinters(std::function<void(const QString &problem)> answer);

Q_SIGNALS:
    void finished(bool success, const QString &report);

private:
    void askPrintServer(std::function<void(const PrintServerState &state, const QString &failure)> answer);
    void sendToPrintServer(const QString &printer, const QString &title, const QByteArray &pdf,
                           const QStringList &options);
    void finish(bool success, const QString &report);

    bool m_running = false;
};

} // namespace webpane
