#include "sourceeditor.h"

#include "findbar.h"
#include "gotolinebar.h"
#include "sourcehighlighter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QPainter>
#include <QTextBlock>

namespace browser {

// The strip left of the text with the line numbers; the editor paints it.
class LineNumberGutter final : public QWidget {
public:
    explicit LineNumberGutter(SourceEditor *editor) : QWidget(editor), m_editor(editor)
    {
        setObjectName(QStringLiteral("lineNumbers"));
    }

protected:
    void paintEvent(QPaintEvent *event) override { m_editor->paintGutter(event); }

private:
    SourceEditor *m_editor;
};

namespace {

constexpr int smallestPointSize = 4;
constexpr int largestPointSize = 72;

// The bars keep the window's font while the text is zoomed.
QFont barFont()
{
    QFont font = QApplication::font();
    font.setFamilies(font.families());
    font.setPointSizeF(font.pointSizeF());
    return font;
}

qsizetype longestLine(QStringView text)
{
    qsizetype longest = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        longest = qMax(longest, end - start);
        start = end + 1;
    }
    return longest;
}

} // namespace

SourceEditor::SourceEditor(QWidget *parent) : QPlainTextEdit(parent)
{
    m_normalFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (m_normalFont.pointSizeF() <= 0) // sized in pixels: zoom counts in points
        m_normalFont.setPointSizeF(QFontInfo(m_normalFont).pointSizeF());
    QPlainTextEdit::setFont(m_normalFont);
    m_highlighter = new SourceHighlighter(document());
    m_highlighter->setPalette(palette());
    m_gutter = new LineNumberGutter(this);
    m_findBar = new FindBar(this);
    m_goToLineBar = new GoToLineBar(this);
    for (QWidget *bar : {static_cast<QWidget *>(m_findBar), static_cast<QWidget *>(m_goToLineBar)})
        bar->setFont(barFont());
    connect(m_findBar, &FindBar::closeRequested, this, &SourceEditor::closeBars);
    connect(m_goToLineBar, &GoToLineBar::closeRequested, this, &SourceEditor::closeBars);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &SourceEditor::updateMargins);
    connect(this, &QPlainTextEdit::updateRequest, this, &SourceEditor::scrollGutter);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &SourceEditor::markCurrentLine);
    addKeys();
    updateMargins();
    markCurrentLine();
}

SourceEditor::~SourceEditor() = default;

void SourceEditor::addKeys()
{
    const auto key = [this](const char *name, const QList<QKeySequence> &keys, void (SourceEditor::*command)()) {
        auto *action = new QAction(this);
        action->setObjectName(QString::fromUtf8(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, command);
        addAction(action);
        return action;
    };
    key("findKey", {QKeySequence(Qt::CTRL | Qt::Key_F)}, &SourceEditor::showFind);
    key("replaceKey", {QKeySequence(Qt::CTRL | Qt::Key_H)}, &SourceEditor::showReplace);
    key("goToLineKey", {QKeySequence(Qt::CTRL | Qt::Key_G)}, &SourceEditor::showGoToLine);
    key("findNextKey", {QKeySequence(Qt::Key_F3)}, &SourceEditor::findNext);
    key("findPreviousKey", {QKeySequence(Qt::SHIFT | Qt::Key_F3)}, &SourceEditor::findPrevious);
    key("zoomInKey", {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        &SourceEditor::enlargeText);
    key("zoomOutKey", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, &SourceEditor::shrinkText);
    key("zoomResetKey", {QKeySequence(Qt::CTRL | Qt::Key_0)}, &SourceEditor::resetTextSize);
    // Ctrl+Z and the platform's redo key are the text's own; Ctrl+Y and
    // Ctrl+Shift+Z redo everywhere.
    key("redoKey", {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        &QPlainTextEdit::redo);
    m_closeBars = key("closeBarsKey", {QKeySequence(Qt::Key_Escape)}, &SourceEditor::closeBars);
    m_closeBars->setEnabled(false);
}

// --- text, language and wrapping ---

void SourceEditor::setPlainText(const QString &text)
{
    chooseWrapping(text);
    m_highlighter->replaceText(sourceLanguageFor(m_fileName, text), [&] { QPlainTextEdit::setPlainText(text); });
}

void SourceEditor::setFileName(const QString &name)
{
    m_fileName = name;
}

SourceLanguage SourceEditor::language() const
{
    return m_highlighter->language();
}

bool SourceEditor::isColouring() const
{
    return m_highlighter->isColouring();
}

// Wrapping a line of megabytes costs seconds at every key; such text is
// shown unwrapped, with a scroll bar.
void SourceEditor::chooseWrapping(const QString &text)
{
    const LineWrapMode mode = longestLine(text) > longestWrappedLine ? NoWrap : WidgetWidth;
    if (lineWrapMode() != mode)
        setLineWrapMode(mode);
}

// --- the bars ---

void SourceEditor::showFind()
{
    m_goToLineBar->hide();
    m_findBar->open(false);
    barsChanged();
}

void SourceEditor::showReplace()
{
    m_goToLineBar->hide();
    m_findBar->open(true);
    barsChanged();
}

void SourceEditor::showGoToLine()
{
    m_findBar->hide();
    m_goToLineBar->open();
    barsChanged();
}

void SourceEditor::findNext()
{
    m_findBar->findNext();
    barsChanged();
}

void SourceEditor::findPrevious()
{
    m_findBar->findPrevious();
    barsChanged();
}

void SourceEditor::closeBars()
{
    m_findBar->hide();
    m_goToLineBar->hide();
    barsChanged();
    setFocus(Qt::OtherFocusReason);
}

void SourceEditor::barsChanged()
{
    m_closeBars->setEnabled(m_findBar->isVisibleTo(this) || m_goToLineBar->isVisibleTo(this));
    updateMargins();
}

// --- zoom ---

void SourceEditor::enlargeText()
{
    zoomTo(m_zoomSteps + 1);
}

void SourceEditor::shrinkText()
{
    zoomTo(m_zoomSteps - 1);
}

void SourceEditor::resetTextSize()
{
    zoomTo(0);
}

void SourceEditor::zoomTo(int steps)
{
    const qreal normal = m_normalFont.pointSizeF();
    const qreal size = qBound<qreal>(smallestPointSize, normal + steps, largestPointSize);
    m_zoomSteps = qRound(size - normal);
    QFont font = m_normalFont;
    font.setPointSizeF(size);
    QPlainTextEdit::setFont(font);
}

void SourceEditor::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QPlainTextEdit::wheelEvent(event);
        return;
    }
    // One step per notch; a touchpad's small steps add up.
    m_wheelZoom += event->angleDelta().y();
    for (; m_wheelZoom >= 120; m_wheelZoom -= 120)
        enlargeText();
    for (; m_wheelZoom <= -120; m_wheelZoom += 120)
        shrinkText();
    event->accept();
}

// --- context menu ---

QMenu *SourceEditor::createContextMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("textPaneMenu"));
    const auto item = [this, menu](const char *name, const QString &caption, const QKeySequence &key, bool enabled,
                                   auto command) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromUtf8(name));
        action->setShortcut(key);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, command);
    };
    const bool editable = !isReadOnly();
    const bool selected = textCursor().hasSelection();
    item("textUndo", QStringLiteral("Rückgängig"), QKeySequence::Undo, editable && document()->isUndoAvailable(),
         &QPlainTextEdit::undo);
    item("textRedo", QStringLiteral("Wiederholen"), QKeySequence(Qt::CTRL | Qt::Key_Y),
         editable && document()->isRedoAvailable(), &QPlainTextEdit::redo);
    menu->addSeparator();
    item("textCut", QStringLiteral("Ausschneiden"), QKeySequence::Cut, editable && selected, &QPlainTextEdit::cut);
    item("textCopy", QStringLiteral("Kopieren"), QKeySequence::Copy, selected, &QPlainTextEdit::copy);
    item("textPaste", QStringLiteral("Einfügen"), QKeySequence::Paste, editable && canPaste(), &QPlainTextEdit::paste);
    menu->addSeparator();
    item("textFind", QStringLiteral("Suchen …"), QKeySequence(Qt::CTRL | Qt::Key_F), true, &SourceEditor::showFind);
    item("textReplace", QStringLiteral("Ersetzen …"), QKeySequence(Qt::CTRL | Qt::Key_H), editable,
         &SourceEditor::showReplace);
    item("textGoToLine", QStringLiteral("Gehe zu Zeile …"), QKeySequence(Qt::CTRL | Qt::Key_G), true,
         &SourceEditor::showGoToLine);
    return menu;
}

void SourceEditor::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

// --- line numbers and the current line ---

int SourceEditor::gutterWidth() const
{
    const int digits = qMax(2, int(QString::number(blockCount()).size()));
    return 8 + fontMetrics().horizontalAdvance(u'9') * digits;
}

void SourceEditor::updateMargins()
{
    int barsHeight = 0;
    for (QWidget *bar : {static_cast<QWidget *>(m_goToLineBar), static_cast<QWidget *>(m_findBar)}) {
        if (bar->isVisibleTo(this))
            barsHeight += bar->sizeHint().height();
    }
    setViewportMargins(gutterWidth(), 0, 0, barsHeight);
    placeGutterAndBars();
}

void SourceEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    placeGutterAndBars();
}

// The gutter left of the text, the bars right below it, above a horizontal
// scroll bar and beside the vertical one.
void SourceEditor::placeGutterAndBars()
{
    const QRect text = viewport()->geometry();
    const QRect inside = contentsRect();
    m_gutter->setGeometry(inside.left(), text.top(), gutterWidth(), text.height());
    int top = text.bottom() + 1;
    for (QWidget *bar : {static_cast<QWidget *>(m_goToLineBar), static_cast<QWidget *>(m_findBar)}) {
        if (!bar->isVisibleTo(this))
            continue;
        const int height = bar->sizeHint().height();
        bar->setGeometry(inside.left(), top, text.right() - inside.left() + 1, height);
        top += height;
    }
}

void SourceEditor::scrollGutter(const QRect &rect, int dy)
{
    if (dy != 0)
        m_gutter->scroll(0, dy);
    else
        m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
}

void SourceEditor::markCurrentLine()
{
    QTextEdit::ExtraSelection line;
    QColor mark = palette().color(QPalette::Highlight);
    mark.setAlpha(40);
    line.format.setBackground(mark);
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    line.cursor = textCursor();
    line.cursor.clearSelection();
    setExtraSelections({line});
    m_gutter->update();
}

void SourceEditor::paintGutter(QPaintEvent *event)
{
    QPainter painter(m_gutter);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    const int current = textCursor().blockNumber();
    QFont currentFont = font();
    currentFont.setBold(true);
    const int textWidth = m_gutter->width() - 4;
    const int lineHeight = fontMetrics().height();

    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (block.isValid() && top <= event->rect().bottom()) {
        const qreal bottom = top + blockBoundingRect(block).height();
        if (block.isVisible() && bottom >= event->rect().top()) {
            const bool isCurrent = block.blockNumber() == current;
            painter.setFont(isCurrent ? currentFont : font());
            painter.setPen(palette().color(isCurrent ? QPalette::Text : QPalette::PlaceholderText));
            painter.drawText(0, qRound(top), textWidth, lineHeight, Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        }
        block = block.next();
        top = bottom;
    }
}

void SourceEditor::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (!m_goToLineBar) // still being built
        return;
    if (event->type() == QEvent::PaletteChange) {
        m_highlighter->setPalette(palette());
        markCurrentLine();
    } else if (event->type() == QEvent::FontChange) {
        updateMargins();
    }
}

} // namespace browser
