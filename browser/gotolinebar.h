#pragma once

#include <QWidget>

class QPlainTextEdit;
class QSpinBox;

namespace browser {

// The bar below the text pane that takes a line number and moves the
// cursor to the start of that line ("Gehe zu Zeile").
class GoToLineBar final : public QWidget {
    Q_OBJECT
public:
    explicit GoToLineBar(QPlainTextEdit *editor);

    // Opens with the current line's number selected.
    void open();
    void goToChosenLine();

Q_SIGNALS:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPlainTextEdit *m_editor;
    QSpinBox *m_line = nullptr;
};

// Moves the editor's cursor to the start of a line counted from 1, kept
// within the document's lines.
void goToLine(QPlainTextEdit &editor, int line);

} // namespace browser
