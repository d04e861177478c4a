#pragma once

#include "sourcesyntax.h"

#include <QPlainTextEdit>

class QMenu;
class QMimeData;
class QTextBlock;

namespace browser {

class TextFindBar;
class GoToLineBar;
class LineNumberGutter;
class SourceHighlighter;

// The text pane: a plain-text editor for page sources with coloured
// syntax, line numbers beside the text (the cursor's line marked), a find
// and replace bar and a go-to-line bar below it, zoom, and a German
// context menu. Its keys act only while the focus is in the pane or its
// bars, so the page pane beside it can use the same keys for itself.
//
// A very long line (a whole page on one line) is shown in pieces of about
// a thousand characters: Qt lays out a line as a whole, which for a line of
// megabytes takes seconds at every key. Each piece after the first starts
// with an invisible mark (U+2060) after a line break of its own; the pair
// goes again in sourceText(), in copies, and the keys step over it. A mark
// of the text's own (typed, pasted, or in the file) is never taken for
// one: a text that holds one is shown whole, and typing or pasting one
// shows the text whole from then on.
class SourceEditor final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SourceEditor(QWidget *parent = nullptr);
    ~SourceEditor() override;

    // Replaces the text, with colouring and wrapping chosen for it; the
    // name's suffix decides the language where the text itself does not.
    // (QPlainTextEdit::setPlainText() shows a text whole, which is right,
    // only slow for long lines.)
    void setSourceText(const QString &text);
    void setFileName(const QString &name);
    // Replaces the whole text as one step that can be undone (a file changed
    // on disk), long lines in pieces as setSourceText() shows them.
    void replaceAllText(const QString &text);

    // The text as typed: without the breaks between the pieces of a long
    // line, every other character as it stands (blocks end in U+2029).
    QString sourceText() const;
    // To be called before `text` is put into the text other than by typing
    // or pasting (replacing, say): a piece mark in it shows the text whole.
    void prepareForInsertion(const QString &text);

    // Lines as the file has them, counted from 1 (pieces are no lines).
    int lineCount() const;
    int currentLine() const;
    void goToLine(int line);

    SourceLanguage language() const;
    bool isColouring() const;

    // The commands of the keys and the context menu.
    void showFind();
    void showReplace();
    void showGoToLine();
    void findNext();
    void findPrevious();
    void closeBars();
    void enlargeText();
    void shrinkText();
    void resetTextSize();

    // Lines longer than this are shown in pieces.
    static constexpr int longestWholeLine = 5000;
    static constexpr int pieceLength = 1000;
    static constexpr QChar pieceMark = QChar(0x2060);

    int gutterWidth() const;
    void paintGutter(QPaintEvent *event);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;
    void changeEvent(QEvent *event) override;

private:
    void addKeys();
    QMenu *createContextMenu();
    QString inPieces(const QString &text);
    QString withoutPieceBreaks(QString text) const;
    void showWhole();
    void noticeChange(int from, int removed, int added);
    bool startsPiece(const QTextBlock &block) const;
    int lineOfBlock(const QTextBlock &block) const;
    void keepCursorOffPieceMarks();
    bool stepOverPieceBreak(QKeyEvent *event);
    void markCurrentLine();
    void placeGutterAndBars();
    void updateMargins();
    void scrollGutter(const QRect &rect, int dy);
    void zoomTo(int steps);
    void barsChanged();

    SourceHighlighter *m_highlighter = nullptr;
    LineNumberGutter *m_gutter = nullptr;
    TextFindBar *m_findBar = nullptr;
    GoToLineBar *m_goToLineBar = nullptr;
    QAction *m_closeBars = nullptr;
    QString m_fileName;
    QFont m_normalFont;
    int m_zoomSteps = 0;
    int m_wheelZoom = 0;
    bool m_inPieces = false;
    bool m_settingText = false; // our own replacement of the whole text
    int m_lastCursorPosition = 0;
};

} // namespace browser
