#pragma once

#include <QObject>
#include <QPageLayout>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPrinterInfo;

namespace webpane {

// One print job for the default printer, shared by the page panes.
//
// On Linux the pages go to the print server as a PDF through lp, started
// with an argument list (never a shell) and fed on its standard input; the
// job's name is the page's title. On Windows the same drawing goes straight
// to the default printer. finished() tells how it ended, always after the
// call that started the job has returned.
class PrintJob final : public QObject {
    Q_OBJECT
public:
    // Draws the document on the device, calling newPage() between pages;
    // false when there was nothing to draw.
    using Drawing = std::function<bool(QPagedPaintDevice &device)>;

    explicit PrintJob(QObject *parent = nullptr);

    // The pages the panes print on: the printer's paper (A4 when it names
    // none), portrait, with 15 mm margins all round.
    static QPageLayout pageLayout(const QPrinterInfo &printer);

    // True from the start of a job until finished().
    bool isRunning() const { return m_running; }

    // Draws the pages for the printer and sends them. False (and no job)
    // while a job runs or when the drawing had nothing to draw.
    bool print(const QPrinterInfo &printer, const QString &title, const Drawing &draw);
    // Sends a finished PDF to the printer (the web engine draws its own).
    bool sendPdf(const QString &printer, const QString &title, const QByteArray &pdf);

Q_SIGNALS:
    void finished(bool success);

private:
    void startPrintServerJob(const QString &printer, const QString &title, const QByteArray &pdf);
    void finish(bool success);

    bool m_running = false;
};

} // namespace webpane
