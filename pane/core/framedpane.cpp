/*
 * Keeps the document's view, a message label and the scene pages in one stack, so that showing one
 * of them hides the others. Which widget is on top is itself state: message() reads it, and
 * paperDrawing() uses it to decide whether there is a scene to print. Both ways of printing first
 * ask the virtual paperDrawing() for a drawing, and an empty one ends the attempt with a report
 * instead of a job. A job's result comes back through PrintJob::finished.
 */
#include "framedpane.h"

#include "paperdialogs.h"
#include "printjob.h"
#include "printserver.h"
#include "requestpolicy.h"
#include "scenepages.h"

#include <QLabel>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace webpane {

FramedPane::FramedPane(QWidget *view, QWidget *parent) : QWidget(parent), m_view(view)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->setSizeConstraint(QLayout::SetNoConstraint); // the caller sizes the pane, even to nothing
    m_stack = new QStackedLayout;
    m_stack->addWidget(view);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("paneMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    // Tags or ampersands in a text, such as a file name, appear literally instead of being read as
    // rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setMargin(24);
    m_stack->addWidget(m_message);
    // The label was made without a parent; adding the layout here gives it to the pane. The
    // stretch of 1 hands spare height to the stack, not to bars added below with stretch 0.
    m_column->addLayout(m_stack, 1);
    setFocusProxy(view);

    // onUnsavedRead is tested at each call because it may be set later or never, and calling an
    // empty std::function throws.
    m_scenes = std::make_unique<ScenePages>(
        m_stack, view, [this](const QString &text) { showMessage(text); },
        [this](const QString &problem) {
            if (onUnsavedRead)
                onUnsavedRead(problem);
        });
    m_printJob = new PrintJob(this);
    connect(m_printJob, &PrintJob::finished, this, [this](bool success, const QString &report) {
        // The report comes first, so a slot of printingDone already finds the new text in
        // printReport().
        reportPrint(success, report);
        Q_EMIT printingDone(success);
    });
    addHistoryKeys();
}

// Defined here, where ScenePages is a complete type, as the unique_ptr needs to delete it.
FramedPane::~FramedPane() = default;

// Alt+Left and Alt+Right walk the history while the focus is in the pane.
void FramedPane::addHistoryKeys()
{
    for (auto [keys, back] : {std::pair{QKeySequence(Qt::ALT | Qt::Key_Left), true},
                              std::pair{QKeySequence(Qt::ALT | Qt::Key_Right), false}}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // The flag is copied into the lambda, since the loop's variables are gone by the time a
        // key is pressed.
        connect(shortcut, &QShortcut::activated, this, [this, back = back] { back ? goBack() : goForward(); });
    }
}

void FramedPane::showMessage(const QString &text)
{
    m_message->setText(text);
    m_stack->setCurrentWidget(m_message);
}

QString FramedPane::message() const
{
    // The label keeps its old text after a document replaces it, so the text counts only while the
    // label is on top.
    return m_stack->currentWidget() == m_message ? m_message->text() : QString();
}

void FramedPane::showView() { m_stack->setCurrentWidget(m_view); }

scene::SceneViewer *FramedPane::sceneViewer() const { return m_scenes->viewer(); }
bool FramedPane::isShowingScene() const { return m_scenes->isShowing(); }
void FramedPane::showViewpoint(int index) { m_scenes->showViewpoint(index); }
bool FramedPane::isPrinting() const { return m_printJob->isRunning(); }

bool FramedPane::refuseNonRegularFile(const QUrl &url)
{
    const QString refusal = refusalMessage(url.toLocalFile(), localFile(url.toLocalFile()).kind);
    if (refusal.isEmpty())
        return false;
    showMessage(refusal);
    return true;
}

QString FramedPane::printTitle() const
{
    const QString shown = title();
    return shown.isEmpty() ? url().fileName() : shown;
}

PrintJob::Drawing FramedPane::paperDrawing()
{
    // A scene that failed to load still counts as showing; the message in its place is what rules
    // out printing.
    if (!isShowingScene() || !message().isEmpty())
        return {};
    return [this](QPagedPaintDevice &device) { return m_scenes->draw(device); };
}

void FramedPane::reportPrint(bool success, const QString &text)
{
    m_lastPrintReport = text;
    if (m_printReport)
        m_printReport(success, text);
}

bool FramedPane::print()
{
    // Refused without a report, so the report of the running job is the next one told.
    if (isPrinting())
        return false;
    const PrintJob::Drawing draw = paperDrawing();
    if (!draw) {
        reportPrint(false, printwords::nothingShown());
        return false;
    }
    // The title is taken now, so the job keeps its name even if another page is shown before the
    // printer is known.
    return m_printJob->startForDefaultPrinter(
        [this, draw, title = printTitle()](const QString &printer, const QPageLayout &layout) {
            m_printJob->print(printer, layout, title, draw);
        });
}

bool FramedPane::printWithDialog() { return openPaperDialogs(false); }
bool FramedPane::showPrintPreview() { return openPaperDialogs(true); }

// The dialogs open at once; the print server is asked meanwhile, and when
// it has no printer to offer, the window says why beside the dialog (a PDF
// file can still be printed).
bool FramedPane::openPaperDialogs(bool previewFirst)
{
    // The QPointer turns null when the dialogs are deleted, which allows the next call through.
    if (isPrinting() || m_paperDialogs)
        return false;
    const PrintJob::Drawing draw = paperDrawing();
    if (!draw) {
        reportPrint(false, printwords::nothingShown());
        return false;
    }
    m_printJob->checkPrinters([this](const QString &problem) {
        if (!problem.isEmpty())
            reportPrint(false, problem);
    });
    m_paperDialogs = new PaperDialogs(window(), *m_printJob, printTitle(), draw, this);
    m_paperDialogs->start(previewFirst ? PaperDialogs::Start::Preview : PaperDialogs::Start::Dialog);
    return true;
}

} // namespace webpane
