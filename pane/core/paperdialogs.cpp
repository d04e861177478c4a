#include "paperdialogs.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace webpane {

PaperDialogs::PaperDialogs(QWidget *window, PrintJob &job, const QString &title, PrintJob::Drawing drawing,
                           QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_job(job)
    , m_title(title)
    , m_drawing(std::move(drawing))
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // Qt's printer starts as the default one (else the first there is); its
    // paper with the panes' margins.
    m_printer->setPageLayout(PrintJob::pageLayout(QPrinterInfo::printerInfo(m_printer->printerName())));
    m_printer->setDocName(title);
}

// A dialog still open goes first: it uses the printer.
PaperDialogs::~PaperDialogs()
{
    delete m_open.data();
}

void PaperDialogs::start(Start how)
{
    if (how == Start::Preview)
        showPreview();
    else
        showDialog();
}

void PaperDialogs::showDialog()
{
    auto *dialog = new QPrintDialog(m_printer.get(), m_window);
    dialog->setObjectName(QStringLiteral("printDialog"));
    dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog->setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog->setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog->setMinMax(1, 9999);
    // Copies and pages in sight at once: Qt's dialog keeps them behind its
    // options button until asked.
    const QString options = QCoreApplication::translate("QPrintDialog", "&Options >>");
    for (auto *button : dialog->findChildren<QPushButton *>())
        if (button->text() == options)
            button->click();
    // The preview for what is chosen here: the dialog takes the choices
    // into the printer when it is accepted, so it is, and the preview follows.
    if (auto *buttons = dialog->findChild<QDialogButtonBox *>()) {
        QPushButton *preview = buttons->addButton(QStringLiteral("Druck&vorschau"), QDialogButtonBox::ActionRole);
        preview->setObjectName(QStringLiteral("printPreviewButton"));
        connect(preview, &QPushButton::clicked, dialog, [this, dialog] {
            m_previewWanted = true;
            dialog->accept();
        });
    }
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        dialog->deleteLater();
        if (result != QDialog::Accepted)
            end();
        else if (std::exchange(m_previewWanted, false))
            showPreview();
        else
            printChosen();
    });
    m_open = dialog;
    dialog->open();
}

void PaperDialogs::showPreview()
{
    auto *preview = new QPrintPreviewDialog(m_printer.get(), m_window);
    preview->setObjectName(QStringLiteral("printPreview"));
    preview->setWindowTitle(QStringLiteral("Druckvorschau"));
    // Only the preview's pictures are drawn here. Its own "Drucken" hands Qt's
    // printer over as well once the user has chosen in the print dialog; that
    // printer would send the pages without a word when the printer fails, so
    // the print job prints them instead (finished, below).
    connect(preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *printer) {
        if (printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Picture)
            m_drawing(*printer);
    });
    connect(preview, &QDialog::finished, this, [this, preview](int result) {
        preview->deleteLater();
        if (result == QDialog::Accepted)
            printChosen();
        else
            end();
    });
    m_open = preview;
    preview->open();
}

void PaperDialogs::printChosen()
{
    m_job.print(*m_printer, m_title, m_drawing);
    end();
}

void PaperDialogs::end()
{
    m_open = nullptr;
    deleteLater();
}

} // namespace webpane
