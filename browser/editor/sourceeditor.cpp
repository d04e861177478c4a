#include "sourceeditor.h"

#include "textfindbar.h"
#include "gotolinebar.h"
#include "sourcehighlighter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QMimeData>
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
    m_findBar = new TextFindBar(this);
    m_goToLineBar = new GoToLineBar(this);
    for (QWidget *bar : {static_cast<QWidget *>(m_findBar), static_cast<QWidget *>(m_goToLineBar)})
        bar->setFont(barFont());
    connect(m_findBar, &TextFindBar::closeRequested, this, &SourceEditor::closeBars);
    connect(m_goToLineBar, &GoToLineBar::closeRequested, this, &SourceEditor::closeBars);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &SourceEditor::updateMargins);
    connect(this, &QPlainTextEdit::updateRequest, this, &SourceEditor::scrollGutter);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &SourceEditor::keepCursorOffPieceMarks);
    connect(document(), &QTextDocument::contentsChange, this, &SourceEditor::noticeChange);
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

void SourceEditor::setSourceText(const QString &text)
{
    const QString shown = inPieces(text);
    m_settingText = true;
    m_highlighter->replaceText(sourceLanguageFor(m_fileName, text), [&] { QPlainTextEdit::setPlainText(shown); });
    m_settingText = false;
    m_lastCursorPosition = textCursor().position();
}

void SourceEditor::replaceAllText(const QString &text)
{
    // Undo must never bring back a text shown the other way (pieces whose
    // marks would then be taken for the file's own): when the new text is
    // shown otherwise than the old, it starts afresh.
    const bool needsPieces = longestLine(text) > longestWholeLine && !text.contains(pieceMark);
    if (needsPieces != m_inPieces) {
        setSourceText(text);
        return;
    }
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    m_settingText = true;
    all.insertText(inPieces(text));
    m_settingText = false;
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

// --- long lines in pieces ---

// The text with every line longer than longestWholeLine broken into
// pieces, each after the first behind a line break and the piece mark. A
// piece ends after a blank or a ">" near its length where there is one. A
// text that holds the mark itself is shown as it is.
QString SourceEditor::inPieces(const QString &text)
{
    m_inPieces = longestLine(text) > longestWholeLine && !text.contains(pieceMark);
    if (!m_inPieces)
        return text;
    QString shown;
    shown.reserve(text.size() + text.size() / pieceLength * 2 + 2);
    qsizetype lineStart = 0;
    while (lineStart <= text.size()) {
        qsizetype end = text.indexOf(u'\n', lineStart);
        if (end < 0)
            end = text.size();
        qsizetype at = lineStart;
        if (end - lineStart > longestWholeLine) {
            while (end - at > pieceLength) {
                qsizetype cut = at + pieceLength;
                for (qsizetype i = cut; i > cut - pieceLength / 5; --i) {
                    if (text[i - 1] == u' ' || text[i - 1] == u'>') {
                        cut = i;
                        break;
                    }
                }
                if (text[cut - 1].isHighSurrogate())
                    --cut;
                shown += QStringView(text).mid(at, cut - at);
                shown += u'\n';
                shown += pieceMark;
                at = cut;
            }
        }
        shown += QStringView(text).mid(at, end - at);
        if (end < text.size())
            shown += u'\n';
        lineStart = end + 1;
    }
    return shown;
}

// A break between pieces is a line break followed by the mark; a mark
// anywhere else is the text's own. (While pieces are shown, the text holds
// no mark of its own at a line's start: typing or pasting one shows the
// text whole first.)
QString SourceEditor::withoutPieceBreaks(QString text) const
{
    if (m_inPieces)
        text.replace(QString(QChar::ParagraphSeparator) + pieceMark, QString());
    return text;
}

QString SourceEditor::sourceText() const
{
    return withoutPieceBreaks(document()->toRawText());
}

// Shows the text whole, the cursor where it was in the text.
void SourceEditor::showWhole()
{
    if (!m_inPieces)
        return;
    // Each break before the cursor goes, and the mark behind it.
    const int cursorAt = textCursor().position();
    int position = cursorAt;
    for (QTextBlock block = document()->begin(); block.isValid() && block.position() <= cursorAt; block = block.next()) {
        if (startsPiece(block))
            position -= cursorAt > block.position() ? 2 : 1;
    }
    const QString text = sourceText();
    m_inPieces = false;
    m_settingText = true;
    m_highlighter->replaceText(sourceLanguageFor(m_fileName, text), [&] { QPlainTextEdit::setPlainText(text); });
    m_settingText = false;
    QTextCursor cursor(document());
    cursor.setPosition(qMin(position, document()->characterCount() - 1));
    setTextCursor(cursor);
}

void SourceEditor::prepareForInsertion(const QString &text)
{
    if (m_inPieces && text.contains(pieceMark))
        showWhole();
}

// The whole text replaced from outside (QPlainTextEdit::setPlainText()
// through a base pointer): it is shown whole now.
void SourceEditor::noticeChange(int from, int removed, int added)
{
    Q_UNUSED(removed);
    if (m_inPieces && !m_settingText && from == 0 && added >= document()->characterCount() - 1)
        m_inPieces = false;
}

void SourceEditor::inputMethodEvent(QInputMethodEvent *event)
{
    prepareForInsertion(event->commitString());
    QPlainTextEdit::inputMethodEvent(event);
}

void SourceEditor::insertFromMimeData(const QMimeData *source)
{
    if (source->hasText())
        prepareForInsertion(source->text());
    QPlainTextEdit::insertFromMimeData(source);
}

bool SourceEditor::startsPiece(const QTextBlock &block) const
{
    return m_inPieces && block.isValid() && block.previous().isValid() && block.length() > 1 &&
           document()->characterAt(block.position()) == pieceMark;
}

// Copies hold the lines as the file has them.
QMimeData *SourceEditor::createMimeDataFromSelection() const
{
    if (!m_inPieces)
        return QPlainTextEdit::createMimeDataFromSelection();
    QString text = withoutPieceBreaks(textCursor().selectedText());
    text.replace(QChar::ParagraphSeparator, u'\n');
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}

// The cursor never rests in front of a piece mark, where typing would
// split the line: coming from the right it goes to the end of the piece
// before, otherwise behind the mark.
void SourceEditor::keepCursorOffPieceMarks()
{
    if (!m_inPieces)
        return;
    const auto offMark = [this](int position, int before) {
        const QTextBlock block = document()->findBlock(position);
        if (position != block.position() || !startsPiece(block))
            return position;
        return before == position + 1 ? position - 1 : position + 1;
    };
    QTextCursor cursor = textCursor();
    const int anchor = offMark(cursor.anchor(), -1);
    const int position = offMark(cursor.position(), m_lastCursorPosition);
    m_lastCursorPosition = position;
    if (anchor == cursor.anchor() && position == cursor.position())
        return;
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// Backspace right behind a piece mark takes the last character of the piece
// before, Delete at a piece's end the first one of the next piece: the
// break between pieces is no character of the text.
bool SourceEditor::stepOverPieceBreak(QKeyEvent *event)
{
    const bool back = event->key() == Qt::Key_Backspace;
    if (!m_inPieces || (!back && event->key() != Qt::Key_Delete) || textCursor().hasSelection() ||
        (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return false;
    QTextCursor cursor = textCursor();
    QTextBlock block = cursor.block();
    bool moved = false;
    if (back) {
        while (cursor.position() == block.position() + 1 && startsPiece(block)) {
            block = block.previous();
            cursor.setPosition(block.position() + block.length() - 1);
            moved = true;
        }
    } else {
        while (cursor.position() == block.position() + block.length() - 1 && startsPiece(block.next())) {
            block = block.next();
            cursor.setPosition(block.position() + 1);
            moved = true;
        }
    }
    if (!moved)
        return false;
    m_lastCursorPosition = cursor.position();
    back ? cursor.deletePreviousChar() : cursor.deleteChar();
    setTextCursor(cursor);
    event->accept();
    return true;
}

void SourceEditor::keyPressEvent(QKeyEvent *event)
{
    prepareForInsertion(event->text());
    if (!stepOverPieceBreak(event))
        QPlainTextEdit::keyPressEvent(event);
}

// --- lines ---

int SourceEditor::lineOfBlock(const QTextBlock &block) const
{
    if (!m_inPieces)
        return block.blockNumber() + 1;
    int line = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        if (!startsPiece(b))
            ++line;
        if (b == block)
            break;
    }
    return line;
}

int SourceEditor::lineCount() const
{
    return lineOfBlock(document()->lastBlock());
}

int SourceEditor::currentLine() const
{
    return lineOfBlock(textCursor().block());
}

void SourceEditor::goToLine(int line)
{
    const int wanted = qBound(1, line, lineCount());
    QTextBlock block = document()->findBlockByNumber(wanted - 1);
    if (m_inPieces) {
        int counted = 0;
        for (block = document()->begin(); block.isValid(); block = block.next()) {
            if (!startsPiece(block) && ++counted == wanted)
                break;
        }
    }
    setTextCursor(QTextCursor(block));
    centerCursor();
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
    const int digits = qMax(2, int(QString::number(m_inPieces ? lineCount() : blockCount()).size()));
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
    int line = lineOfBlock(block) - (startsPiece(block) ? 0 : 1);
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (block.isValid() && top <= event->rect().bottom()) {
        const qreal bottom = top + blockBoundingRect(block).height();
        const bool piece = startsPiece(block);
        if (!piece)
            ++line;
        if (block.isVisible() && bottom >= event->rect().top() && !piece) {
            const bool isCurrent = block.blockNumber() == current;
            painter.setFont(isCurrent ? currentFont : font());
            painter.setPen(palette().color(isCurrent ? QPalette::Text : QPalette::PlaceholderText));
            painter.drawText(0, qRound(top), textWidth, lineHeight, Qt::AlignRight, QString::number(line));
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
