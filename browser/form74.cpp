#include "form74.h"

#include "browserinfo.h"
#include "commandline.h"
#include "livepreview.h"
#include "newpage.h"
#include "sourceeditor.h"

#include "pagepane.h"
#include "printnotice.h"
#include "twips.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include <algorithm>
#include <functional>

namespace browser {

// The window's own surface between and around the controls. A press here
// holds the mouse until it is released (Qt's implicit grab), so the
// splitter keeps following the pointer wherever it goes.
class WindowSurface final : public QWidget {
public:
    explicit WindowSurface(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Form74Surface"));
        setMouseTracking(true);
    }

    std::function<void(Qt::MouseButtons, QPoint)> moved;
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (resized)
            resized();
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        event->accept();
        if (moved)
            moved(event->buttons(), event->position().toPoint());
    }
};

namespace {

// The outer size counts the classic frame around the client area: 60 twips
// at each side and at the bottom, 345 for the caption and the top border.
// Qt's window size already holds the menu bar.
constexpr int frameWidth = 60 + 60;
constexpr int frameHeight = 345 + 60;

QRect pixels(const TwipRect &r)
{
    return twips::toPixels(r.left, r.top, r.width, r.height);
}

// A pane as the layout places it, cut to the client area: the layout's
// figures count a frame Qt's client area does not have.
QRect withinClientArea(const TwipRect &r, QSize client)
{
    QRect placed = pixels(r);
    placed.setWidth(std::clamp(placed.width(), 0, std::max(0, client.width() - placed.left())));
    placed.setHeight(std::clamp(placed.height(), 0, std::max(0, client.height() - placed.top())));
    return placed;
}

// The first local file among dropped things.
QString droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            return QDir::toNativeSeparators(url.toLocalFile());
    }
    return QString();
}

// A length in twips as last set, as long as the screen still shows it at the
// pixel it was rounded to; otherwise what the screen shows.
int keptOrMeasured(int twipsSet, int pixelsNow, int extra = 0)
{
    return twips::toPixels(twipsSet - extra) == pixelsNow ? twipsSet : twips::fromPixels(pixelsNow) + extra;
}

Qt::CursorShape cursorShape(Pointer pointer)
{
    switch (pointer) {
    case Pointer::SizeNorthSouth:
        return Qt::SizeVerCursor;
    case Pointer::SizeWestEast:
        return Qt::SizeHorCursor;
    case Pointer::Arrow:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

namespace {
QString paneText(const SourceEditor &pane);
} // namespace

Form74::Form74(webpane::PagePane &pane, std::unique_ptr<CommonDialog> dialogs, QWidget *parent)
    : QMainWindow(parent), m_pane(pane), m_dialogs(std::move(dialogs))
{
    setObjectName(QStringLiteral("Form74"));
    setWindowTitle(QStringLiteral("Kalkora Browser"));
    if (!m_dialogs)
        m_dialogs = std::make_unique<WindowDialogs>(this);
    createMenus();
    createControls();
    m_preview = new LivePreview(m_pane, *RichTextBox1, *Picture1,
                                {[this] { return paneText(*RichTextBox1); },
                                 [this](const QString &text) { return m_document.bytesFor(text); },
                                 [this] { return Text1->text().isEmpty() ? QString() : m_documentName; }},
                                this);
    vorschau = m_preview->action();
    Ansicht->addSeparator();
    Ansicht->addAction(vorschau);
    applyLayout();
    setAcceptDrops(true);
    connect(&m_watcher, &DocumentWatcher::changed, this, &Form74::documentChangedOutside);
    connect(&m_watcher, &DocumentWatcher::removed, this, &Form74::documentRemovedOutside);
}

Form74::~Form74() = default;

void Form74::createMenus()
{
    const auto item = [this](QMenu *menu, const char *name, const QString &caption, auto handler) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromUtf8(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    Datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    Datei->setObjectName(QStringLiteral("Datei"));
    neu = item(Datei, "neu", QStringLiteral("&Neu"), &Form74::newPage);
    Öffnen = item(Datei, "Öffnen", QStringLiteral("&Öffnen"), &Form74::openDocument);
    ÖffnenNeu = item(Datei, "ÖffnenNeu", QStringLiteral("&im neuen Fenster öffnen"), &Form74::openInNewWindow);
    Speichern = item(Datei, "Speichern", QStringLiteral("&Speichern"), &Form74::save);
    SpeichernUnter = item(Datei, "SpeichernUnter", QStringLiteral("&Speichern unter"), &Form74::saveAs);
    Drucken = item(Datei, "Drucken", QStringLiteral("&Drucken"), &Form74::print);
    Beenden = item(Datei, "Beenden", QStringLiteral("&Beenden"), &QWidget::close);
    // The usual keys of an editor besides the access keys.
    neu->setShortcut(QKeySequence::New);
    Öffnen->setShortcut(QKeySequence::Open);
    Speichern->setShortcut(QKeySequence::Save);
    Drucken->setShortcut(QKeySequence::Print);
    Beenden->setShortcut(QKeySequence::Quit);

    Ansicht = menuBar()->addMenu(QStringLiteral("&Ansicht"));
    Ansicht->setObjectName(QStringLiteral("Ansicht"));
    ueber = item(Ansicht, "ueber", QStringLiteral("übereinander"), [this] { chooseLayout(Uebereinander); });
    neben = item(Ansicht, "neben", QStringLiteral("nebeneinander"), [this] { chooseLayout(Nebeneinander); });
    nbrowser = item(Ansicht, "nbrowser", QStringLiteral("nur Browser - Fenster"), [this] { chooseLayout(NurBrowser); });
    ntext = item(Ansicht, "ntext", QStringLiteral("nur Text - Fenster"), [this] { chooseLayout(NurText); });

    // A menu-bar entry that acts on click, without a menu of its own.
    Info = menuBar()->addAction(QStringLiteral("&Info"));
    Info->setObjectName(QStringLiteral("Info"));
    connect(Info, &QAction::triggered, this, &Form74::showInfo);
}

void Form74::createControls()
{
    m_surface = new WindowSurface(this);
    m_surface->moved = [this](Qt::MouseButtons buttons, QPoint position) { moveOverSurface(buttons, position); };
    m_surface->resized = [this] { applyLayout(); };
    setCentralWidget(m_surface);

    Command3 = new QPushButton(QStringLiteral("&Refresh"), m_surface);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(twips::toPixels(60, 60, 975, 315));
    connect(Command3, &QPushButton::clicked, this, &Form74::save);
    // F5 as in a browser; the button's own Alt+R stays.
    new QShortcut(QKeySequence::Refresh, this, Command3, &QPushButton::click);

    Text1 = new QLineEdit(m_surface);
    Text1->setObjectName(QStringLiteral("Text1"));
    connect(Text1, &QLineEdit::returnPressed, this, &Form74::openTypedName);

    Picture1 = new QWidget(m_surface);
    Picture1->setObjectName(QStringLiteral("Picture1"));

    // How a print went shows at the foot of the window, whichever panes
    // are shown: "&Drucken" prints the page also while only the text is.
    auto *printNotice = new webpane::PrintNotice(m_surface);
    m_pane.setPrintReport([printNotice](bool success, const QString &text) { printNotice->tell(success, text); });

    WebBrowser1 = &m_pane;
    m_pane.widget()->setParent(Picture1);
    m_pane.widget()->setObjectName(QStringLiteral("WebBrowser1"));
    m_pane.widget()->setVisible(true);

    RichTextBox1 = new SourceEditor(m_surface);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    setText(QStringLiteral("Anzeige HTML"));
    RichTextBox1->viewport()->setMouseTracking(true);
    RichTextBox1->viewport()->installEventFilter(this);
    RichTextBox1->installEventFilter(this);

    // Moves and presses over a control belong to that control, never to the
    // splitter on the surface beneath.
    for (QWidget *control : {static_cast<QWidget *>(Command3), static_cast<QWidget *>(Text1), Picture1,
                             static_cast<QWidget *>(RichTextBox1)}) {
        control->setAttribute(Qt::WA_NoMousePropagation);
    }
    Command3->setCursor(Qt::ArrowCursor);
    Picture1->setCursor(Qt::ArrowCursor);
}

void Form74::applyLayout()
{
    Text1->setGeometry(twips::toPixels(1200, 60, m_layout.text1Width(), 285));
    const QSize client = m_surface->size();
    Picture1->setGeometry(withinClientArea(m_layout.picture1(), client));
    m_pane.widget()->setGeometry(pixels(m_layout.webBrowser1()));
    RichTextBox1->setGeometry(withinClientArea(m_layout.richTextBox1(), client));
    Picture1->setVisible(m_layout.picture1Visible());
    RichTextBox1->setVisible(m_layout.richTextBox1Visible());
    if (m_preview)
        m_preview->placeNote();
    const Qt::CursorShape shape = cursorShape(m_layout.pointer());
    if (m_surface->cursor().shape() != shape)
        m_surface->setCursor(shape);
}

int Form74::outerWidth() const
{
    return keptOrMeasured(m_layout.windowWidth(), width(), frameWidth);
}

int Form74::outerHeight() const
{
    return keptOrMeasured(m_layout.windowHeight(), height(), frameHeight);
}

void Form74::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_layout.resizeWindow(outerWidth(), outerHeight());
    applyLayout();
}

void Form74::moveOverSurface(Qt::MouseButtons buttons, QPoint position)
{
    m_layout.moveOverSurface(buttons, twips::fromPixels(position.x()), twips::fromPixels(position.y()));
    applyLayout();
}

bool Form74::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RichTextBox1->viewport() && event->type() == QEvent::MouseMove) {
        m_layout.moveOverTextPane();
        applyLayout();
    }
    // A file dropped on the text pane opens it, as on the rest of the
    // window; dropped text still goes into the text.
    if (watched == RichTextBox1->viewport() || watched == RichTextBox1) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (!droppedFile(static_cast<QDropEvent *>(event)->mimeData()).isEmpty()) {
                static_cast<QDropEvent *>(event)->acceptProposedAction();
                return true;
            }
            break;
        case QEvent::Drop:
            if (const QString name = droppedFile(static_cast<QDropEvent *>(event)->mimeData()); !name.isEmpty()) {
                static_cast<QDropEvent *>(event)->acceptProposedAction();
                openDroppedFile(name);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form74::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Form74::dropEvent(QDropEvent *event)
{
    const QString name = droppedFile(event->mimeData());
    if (name.isEmpty())
        return;
    event->acceptProposedAction();
    openDroppedFile(name);
}

void Form74::openDroppedFile(const QString &name)
{
    if (mayDiscardText())
        showDocument(name);
}

void Form74::load(const QString &commandLine, const QByteArray &nativeCommandLine)
{
    m_loaded = Laden();
    m_layout.setViewType(m_loaded.ViewType);

    // Width and height as stored; the window arrangement runs at once, as
    // it does whenever the size changes. A size the screen cannot take is
    // skipped, each on its own.
    const int clientWidth = twips::toPixels(m_loaded.width - frameWidth);
    const int clientHeight = twips::toPixels(m_loaded.height - frameHeight);
    if (clientWidth >= 0 || clientHeight >= 0) {
        const int outerWidthNow = outerWidth();
        const int outerHeightNow = outerHeight();
        resize(clientWidth >= 0 ? clientWidth : width(), clientHeight >= 0 ? clientHeight : height());
        m_layout.resizeWindow(clientWidth >= 0 ? m_loaded.width : outerWidthNow,
                              clientHeight >= 0 ? m_loaded.height : outerHeightNow);
    }
    // A minimized or maximized window is not moved.
    if (m_loaded.windowState != 1 && m_loaded.windowState != 2) {
        move(twips::toPixels(m_loaded.left), twips::toPixels(m_loaded.top));
        m_top = m_loaded.top;
        m_left = m_loaded.left;
    }
    m_layout.arrangeAtStartup(m_loaded);
    applyLayout();
    openCommandLineDocument(commandLine, nativeCommandLine);
}

void Form74::showAsStored()
{
    switch (m_loaded.windowState) {
    case 1:
        showMinimized();
        break;
    case 2:
        showMaximized();
        break;
    default:
        show();
        break;
    }
}

void Form74::openCommandLineDocument(const QString &commandLine, const QByteArray &nativeCommandLine)
{
    const std::optional<QString> name = commandLineDocument(commandLine, QDir::currentPath());
    if (!name) {
        Text1->setText(commandLine);
        return;
    }
    if (!nativeCommandLine.isEmpty())
        m_document.keepNativeName(*name, nativeCommandLineDocument(*name, commandLine, nativeCommandLine));
    showDocument(*name);
}

// The document in both panes, its name in the file-name box. A file that
// exists but cannot be read says so once the window is up.
void Form74::showDocument(const QString &name)
{
    FileProblem problem = FileProblem::None;
    const QString text = m_document.read(name, &problem);
    Text1->setText(name);
    RichTextBox1->setFileName(name);
    setText(text);
    watchDocument(name);
    m_preview->fileShown();
    m_pane.navigate(name);
    // A FIFO, a device or a folder: the page pane says so in its place.
    if (problem != FileProblem::None && problem != FileProblem::Missing && problem != FileProblem::NotRegular) {
        QTimer::singleShot(0, this, [this, name, problem] { reportFailedRead(name, problem); });
    }
}

// The text in the pane now belongs to this file: it was read from it or
// written to it. It is watched for changes by other programs.
void Form74::watchDocument(const QString &name)
{
    m_documentName = name;
    m_watcher.watch(name.isEmpty() ? QString() : Document::filePath(name));
}

void Form74::reportFailedRead(const QString &name, FileProblem problem)
{
    m_dialogs->tell(QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2.").arg(name, problemText(problem)));
}

void Form74::reportFailedSave(const QString &name, FileProblem problem)
{
    const QString shown = name.isEmpty() ? QStringLiteral("ohne Namen") : name;
    m_dialogs->tell(
        QStringLiteral("Die Datei %1 konnte nicht gespeichert werden: %2.").arg(shown, problemText(problem)));
}

// Another program wrote the file: unedited text follows it quietly, edited
// text only when the user agrees.
void Form74::documentChangedOutside()
{
    if (m_askingAboutChange)
        return;
    // A file that cannot be read just now (still being written, say)
    // replaces nothing; the next change brings it.
    const std::optional<QByteArray> bytes = readDocumentBytes(m_watcher.path());
    if (!bytes)
        return;
    if (m_document.isSameAs(*bytes)) {
        m_watcher.acknowledge();
        return;
    }
    if (textIsEdited()) {
        m_askingAboutChange = true;
        const bool reload = m_dialogs->ask(QStringLiteral(
            "Die Datei wurde außerhalb von blickel geändert. Neu laden und die eigenen Änderungen verwerfen?"));
        m_askingAboutChange = false;
        if (!reload)
            return;
    }
    reloadKeepingPlace();
}

void Form74::documentRemovedOutside()
{
    m_dialogs->tell(QStringLiteral("Die Datei %1 wurde gelöscht oder umbenannt. Speichern legt sie wieder an.")
                        .arg(Text1->text()));
}

// The file's new text in the text pane as one step that can be undone, the
// cursor and the scrolled place kept; the page follows.
void Form74::reloadKeepingPlace()
{
    const int position = RichTextBox1->textCursor().position();
    const int vertical = RichTextBox1->verticalScrollBar()->value();
    const int horizontal = RichTextBox1->horizontalScrollBar()->value();
    const QString text = m_document.read(m_watcher.path());
    RichTextBox1->replaceAllText(text);
    RichTextBox1->document()->setModified(false);
    QTextCursor cursor(RichTextBox1->document());
    cursor.setPosition(std::min(position, RichTextBox1->document()->characterCount() - 1));
    RichTextBox1->setTextCursor(cursor);
    RichTextBox1->verticalScrollBar()->setValue(vertical);
    RichTextBox1->horizontalScrollBar()->setValue(horizontal);
    m_watcher.acknowledge();
    m_preview->fileShown();
    m_pane.refresh();
}

void Form74::setText(const QString &text)
{
    RichTextBox1->setSourceText(text);
    RichTextBox1->document()->setModified(false);
}

bool Form74::textIsEdited() const
{
    return RichTextBox1->document()->isModified();
}

BrowserSettings Form74::currentSettings() const
{
    BrowserSettings settings;
    settings.ViewType = m_layout.viewType();
    settings.windowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    settings.width = outerWidth();
    settings.height = outerHeight();
    settings.top = keptOrMeasured(m_top, y());
    settings.left = keptOrMeasured(m_left, x());
    settings.frameWidth = m_layout.picture1().width;
    settings.frameHeight = m_layout.picture1().height;
    return settings;
}

void Form74::writeSettings()
{
    Speicher(currentSettings());
}

void Form74::closeEvent(QCloseEvent *event)
{
    if (!mayDiscardText()) {
        event->ignore();
        return;
    }
    writeSettings();
    event->accept();
}

bool Form74::prepareForSessionEnd(bool mayAsk)
{
    const bool goOn = !mayAsk || mayDiscardText();
    writeSettings();
    return goOn;
}

void Form74::chooseLayout(qint16 viewType)
{
    m_layout.chooseLayout(viewType);
    applyLayout();
}

void Form74::showInfo()
{
    // Centred when it opens; chosen again, it comes forward where it is.
    if (!m_info) {
        m_info = new BrowserInfo;
        if (QScreen *screen = QGuiApplication::primaryScreen())
            m_info->move(screen->availableGeometry().center() - m_info->rect().center());
    }
    m_info->show();
    m_info->raise();
    m_info->activateWindow();
}

// --- document commands ---

namespace {

// The text pane's text as typed: one "\n" between lines (also where
// Shift+Enter broke a line), every other character as it stands (the
// plain-text view would turn no-break spaces into blanks).
QString paneText(const SourceEditor &pane)
{
    QString text = pane.sourceText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

} // namespace

bool Form74::mayDiscardText()
{
    if (!textIsEdited())
        return true;
    switch (m_dialogs->askToSaveChanges()) {
    case CommonDialog::Answer::Save:
        return Text1->text().isEmpty() ? saveAsChosen() : saveAndReload();
    case CommonDialog::Answer::Discard:
        return true;
    case CommonDialog::Answer::Cancel:
        break;
    }
    return false;
}

// Unedited text goes back as the bytes read, and text that was never read
// is not written back unless edited. A failure says so; the text stays
// edited.
bool Form74::saveTo(const QString &name, bool overwriteConfirmed)
{
    if (!overwriteConfirmed && !mayReplaceOtherFile(name))
        return false;
    if (!mayOverwriteOutsideChange(name))
        return false;
    FileProblem problem = FileProblem::None;
    if (!m_document.write(name, paneText(*RichTextBox1), textIsEdited(), &problem)) {
        if (problem != FileProblem::None)
            reportFailedSave(name, problem);
        return false;
    }
    RichTextBox1->document()->setModified(false);
    watchDocument(name);
    m_preview->fileShown();
    return true;
}

// The file-name box may name a file other than the document (typed there to
// be opened, say): an existing one is replaced only when the user agrees.
bool Form74::mayReplaceOtherFile(const QString &name)
{
    if (name.isEmpty() || Document::filePath(name) == m_watcher.path() || !QFileInfo::exists(Document::filePath(name)))
        return true;
    return m_dialogs->ask(
        QStringLiteral("Die Datei %1 gibt es schon. Soll sie durch diesen Text ersetzt werden?").arg(name));
}

// A save over the watched file after another program changed it asks first.
bool Form74::mayOverwriteOutsideChange(const QString &name)
{
    if (name.isEmpty() || Document::filePath(name) != m_watcher.path() || !m_watcher.changedSinceKnown())
        return true;
    const std::optional<QByteArray> bytes = readDocumentBytes(m_document.nativePath(name));
    if (!bytes || m_document.isSameAs(*bytes))
        return true;
    return m_dialogs->ask(QStringLiteral("Die Datei %1 wurde außerhalb von blickel geändert, seit sie gelesen "
                                         "wurde. Trotzdem speichern und diese Fassung ersetzen?")
                              .arg(name));
}

void Form74::newPage()
{
    if (!mayDiscardText())
        return;
    const QString skeleton = newPageSkeleton();
    const QString path = newPagePath(QDir::currentPath());
    if (!mayReplaceNewPage(path, skeleton))
        return;
    m_document.startNew();
    setText(skeleton);
    RichTextBox1->repaint();
    Text1->setText(path);
    FileProblem problem = FileProblem::None;
    if (!m_document.writeProgramFile(path, skeleton, &problem))
        reportFailedSave(path, problem);
    watchDocument(path);
    m_pane.navigate(path);
}

// An existing new page that holds more than the skeleton is the user's
// work: it is replaced only when the user agrees.
bool Form74::mayReplaceNewPage(const QString &path, const QString &skeleton)
{
    const std::optional<QByteArray> bytes = readDocumentBytes(path);
    if (!bytes || *bytes == Document::newPageBytes(skeleton))
        return true;
    return m_dialogs->ask(
        QStringLiteral("Die Datei %1 gibt es schon. Soll sie durch eine neue, leere Seite ersetzt werden?").arg(path));
}

// Enter in the file-name box opens the file it names, as "&Öffnen" would.
// Edited text is saved, if the user wants, to its own file, not to the
// name just typed.
void Form74::openTypedName()
{
    const QString typed = Text1->text();
    if (typed.isEmpty())
        return;
    Text1->setText(m_documentName);
    if (!mayDiscardText()) {
        Text1->setText(typed);
        return;
    }
    showDocument(typed);
}

// Where the file dialogs start: the document's folder, else the working directory.
QString Form74::documentFolder() const
{
    if (m_documentName.isEmpty())
        return QDir::currentPath();
    const QFileInfo folder(QFileInfo(Document::filePath(m_documentName)).absolutePath());
    return folder.isDir() ? folder.absoluteFilePath() : QDir::currentPath();
}

void Form74::openDocument()
{
    if (!mayDiscardText())
        return;
    const QString name = m_dialogs->openFileName(CommonDialog::OpenKind::Open, documentFolder());
    if (name.isEmpty())
        return;
    showDocument(name);
}

void Form74::openInNewWindow()
{
    const QString name = m_dialogs->openFileName(CommonDialog::OpenKind::NewWindow, documentFolder());
    if (name.isEmpty())
        return;
    m_dialogs->startCopy(name);
}

// Writes to the name in the file-name box and reloads the page shown, also
// when nothing could be written.
bool Form74::saveAndReload()
{
    const bool saved = saveTo(Text1->text());
    m_pane.refresh();
    return saved;
}

void Form74::save()
{
    saveAndReload();
}

// Writes to a name chosen in the save dialog (which asked before choosing
// an existing file) and shows that file.
bool Form74::saveAsChosen()
{
    const QString name = m_dialogs->saveFileName(documentFolder());
    if (name.isEmpty())
        return false;
    const bool saved = saveTo(name, true);
    m_pane.navigate(name);
    Text1->setText(name);
    return saved;
}

void Form74::saveAs()
{
    saveAsChosen();
}

void Form74::print()
{
    m_pane.print();
}

} // namespace browser
