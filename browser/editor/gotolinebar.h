#pragma once

#include <QWidget>

class QSpinBox;

namespace browser {

class SourceEditor;

// The bar below the text pane that takes a line number and moves the
// cursor to the start of that line ("Gehe zu Zeile").
class GoToLineBar final : public QWidget {
    Q_OBJECT
public:
    explicit GoToLineBar(SourceEditor *editor);

    // Opens with the current line's number selected.
    void open();
    void goToChosenLine();

Q_SIGNALS:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    SourceEditor *m_editor;
    QSpinBox *m_line = nullptr;
};

} // namespace browser
