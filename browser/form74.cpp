#include "form74.h"

#include "browserinfo.h"
#include "commandline.h"
#include "newpage.h"
#include "sourceeditor.h"

#include "pagepane.h"
#include "twips.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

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

protected:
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

Form74::Form74(webpane::PagePane &pane, std::unique_ptr<CommonDialog> dialogs, QWidget *parent)
    : QMainWindow(parent), m_pane(pane), m_dialogs(std::move(dialogs))
{
    setObjectName(QStringLiteral("Form74"));
    setWindowTitle(QStringLiteral("Kalkora Browser"));
    if (!m_dialogs)
        m_dialogs = std::make_unique<WindowDialogs>(this);
    createMenus();
    createControls();
    applyLayout();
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
    setCentralWidget(m_surface);

    Command3 = new QPushButton(QStringLiteral("&Refresh"), m_surface);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(twips::toPixels(60, 60, 975, 315));
    connect(Command3, &QPushButton::clicked, this, &Form74::save);
    // F5 as in a browser; the button's own Alt+R stays.
    new QShortcut(QKeySequence::Refresh, this, Command3, &QPushButton::click);

    Text1 = new QLineEdit(m_surface);
    Text1->setObjectName(QStringLiteral("Text1"));

    Picture1 = new QWidget(m_surface);
    Picture1->setObjectName(QStringLiteral("Picture1"));

    WebBrowser1 = &m_pane;
    m_pane.widget()->setParent(Picture1);
    m_pane.widget()->setObjectName(QStringLiteral("WebBrowser1"));
    m_pane.widget()->setVisible(true);

    RichTextBox1 = new SourceEditor(m_surface);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    setText(QStringLiteral("Anzeige HTML"));
    RichTextBox1->viewport()->setMouseTracking(true);
    RichTextBox1->viewport()->installEventFilter(this);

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
    Picture1->setGeometry(pixels(m_layout.picture1()));
    m_pane.widget()->setGeometry(pixels(m_layout.webBrowser1()));
    RichTextBox1->setGeometry(pixels(m_layout.richTextBox1()));
    Picture1->setVisible(m_layout.picture1Visible());
    RichTextBox1->setVisible(m_layout.richTextBox1Visible());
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
    return QMainWindow::eventFilter(watched, event);
}

void Form74::load(const QString &commandLine)
{
    m_loaded = Laden();
    m_layout.setViewType(m_loaded.ViewType);

    // Width and height as stored; the window arrangement runs at once, as
    // it does whenever the size changes. A size the screen cannot take is
    // skipped.
    const int clientWidth = twips::toPixels(m_loaded.width - frameWidth);
    const int clientHeight = twips::toPixels(m_loaded.height - frameHeight);
    if (clientWidth >= 0 && clientHeight >= 0) {
        resize(clientWidth, clientHeight);
        m_layout.resizeWindow(m_loaded.width, m_loaded.height);
    }
    // A minimized or maximized window is not moved.
    if (m_loaded.windowState != 1 && m_loaded.windowState != 2) {
        move(twips::toPixels(m_loaded.left), twips::toPixels(m_loaded.top));
        m_top = m_loaded.top;
        m_left = m_loaded.left;
    }
    m_layout.arrangeAtStartup(m_loaded);
    applyLayout();
    openCommandLineDocument(commandLine);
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

void Form74::openCommandLineDocument(const QString &commandLine)
{
    const std::optional<QString> name = commandLineDocument(commandLine, QDir::currentPath());
    if (!name) {
        Text1->setText(commandLine);
        return;
    }
    showDocument(*name);
}

// The document in both panes, its name in the file-name box.
void Form74::showDocument(const QString &name)
{
    const QString text = m_document.read(name);
    Text1->setText(name);
    RichTextBox1->setFileName(name);
    setText(text);
    m_pane.navigate(name);
}

void Form74::setText(const QString &text)
{
    RichTextBox1->setPlainText(text);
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
    if (!m_info)
        m_info = new BrowserInfo;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_info->move(screen->availableGeometry().center() - m_info->rect().center());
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

bool Form74::saveTo(const QString &name)
{
    if (!m_document.write(name, paneText(*RichTextBox1)))
        return false;
    RichTextBox1->document()->setModified(false);
    return true;
}

void Form74::newPage()
{
    if (!mayDiscardText())
        return;
    const QString skeleton = newPageSkeleton();
    m_document.startNew();
    setText(skeleton);
    RichTextBox1->repaint();
    const QString path = newPagePath(QDir::currentPath());
    Text1->setText(path);
    saveTo(path);
    m_pane.navigate(path);
}

void Form74::openDocument()
{
    if (!mayDiscardText())
        return;
    const QString name = m_dialogs->openFileName(CommonDialog::OpenKind::Open);
    if (name.isEmpty())
        return;
    showDocument(name);
}

void Form74::openInNewWindow()
{
    const QString name = m_dialogs->openFileName(CommonDialog::OpenKind::NewWindow);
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

// Writes to a name chosen in the save dialog and shows that file.
bool Form74::saveAsChosen()
{
    const QString name = m_dialogs->saveFileName();
    if (name.isEmpty())
        return false;
    const bool saved = saveTo(name);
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
