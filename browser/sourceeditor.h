#pragma once

#include "sourcesyntax.h"

#include <QPlainTextEdit>

class QMenu;

namespace browser {

class FindBar;
class GoToLineBar;
class LineNumberGutter;
class SourceHighlighter;

// The text pane: a plain-text editor for page sources with coloured
// syntax, line numbers beside the text (the cursor's line marked), a find
// and replace bar and a go-to-line bar below it, zoom, and a German
// context menu. Its keys act only while the focus is in the pane or its
// bars, so the page pane beside it can use the same keys for itself.
//
// Very long lines (a whole page on one line) are shown unwrapped and
// uncoloured: wrapping and colouring them would hold up every key.
class SourceEditor final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SourceEditor(QWidget *parent = nullptr);
    ~SourceEditor() override;

    // Replaces the text, with colouring and wrapping chosen for it; the
    // name's suffix decides the language where the text itself does not.
    void setPlainText(const QString &text);
    void setFileName(const QString &name);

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

    // Lines longer than this switch wrapping off.
    static constexpr int longestWrappedLine = 5000;

    int gutterWidth() const;
    void paintGutter(QPaintEvent *event);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void addKeys();
    QMenu *createContextMenu();
    void chooseWrapping(const QString &text);
    void markCurrentLine();
    void placeGutterAndBars();
    void updateMargins();
    void scrollGutter(const QRect &rect, int dy);
    void zoomTo(int steps);
    void barsChanged();

    SourceHighlighter *m_highlighter = nullptr;
    LineNumberGutter *m_gutter = nullptr;
    FindBar *m_findBar = nullptr;
    GoToLineBar *m_goToLineBar = nullptr;
    QAction *m_closeBars = nullptr;
    QString m_fileName;
    QFont m_normalFont;
    int m_zoomSteps = 0;
    int m_wheelZoom = 0;
};

} // namespace browser
