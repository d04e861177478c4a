#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace webpane {

// The box a page's alert, confirm or prompt opens: the page's text, a line to
// type into for prompt, and from a page's second box on the choice
// "Keine weiteren Dialoge von dieser Seite", so a page that opens box after
// box cannot hold the window.
class ScriptDialog final : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Alert, Confirm, Prompt };

    ScriptDialog(Kind kind, const QString &text, const QString &defaultValue, bool offerSilence,
                 QWidget *parent = nullptr);

    QString value() const;
    // True when the reader chose to see no more boxes of this page.
    bool silenceChosen() const;

private:
    QLineEdit *m_value = nullptr;
    QCheckBox *m_silence = nullptr;
};

} // namespace webpane
