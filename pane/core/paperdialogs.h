#pragma once

#include "printjob.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QDialog;
class QPrinter;
class QWidget;

namespace webpane {

// Printing with the system's dialogs, as the viewers do: the print dialog
// (printer, copies, pages, or a PDF file) with a button "Druckvorschau", or
// the preview first, whose "Drucken" asks with the print dialog again. The
// dialogs are modal to the window but never block the caller. Once the user
// has chosen, the print job takes the pages (so failures are told in
// words); then, or when the user cancels, the object ends itself.
class PaperDialogs final : public QObject {
    Q_OBJECT
public:
    enum class Start { Dialog, Preview };

    PaperDialogs(QWidget *window, PrintJob &job, const QString &title, PrintJob::Drawing drawing,
                 QObject *parent = nullptr);
    ~PaperDialogs() override;

    void start(Start how);

private:
    void showDialog();
    void showPreview();
    void printChosen();
    void end();

    QWidget *m_window;
    PrintJob &m_job;
    QString m_title;
    PrintJob::Drawing m_drawing;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QDialog> m_open; // the dialog shown, which uses the printer
    bool m_previewWanted = false;
};

} // namespace webpane
