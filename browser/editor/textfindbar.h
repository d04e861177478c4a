#pragma once

#include "textfind.h"

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace browser {

// The bar below the text pane that finds (and, with its second row,
// replaces) in the pane's text: the search text, the options
// "Groß-/Kleinschreibung" and "Ganzes Wort", and the count "3 von 17".
class TextFindBar final : public QWidget {
    Q_OBJECT
public:
    explicit TextFindBar(QPlainTextEdit *editor);

    // Opens the bar with the selected text (a single line) as the search
    // text, with or without the replace row, the search text selected.
    void open(bool withReplace);

    void findNext();
    void findPrevious();
    void replaceCurrent();
    void replaceAll();


Q_SIGNALS:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void addControls();
    FindOptions options() const;
    const QList<TextMatch> &matches();
    void noteTextChanged();
    void searchAsTyped();
    void goTo(bool forward);
    void select(qsizetype index);
    void showCount();

    void prepareForReplacement();

    QPlainTextEdit *m_editor;
    QLineEdit *m_findText = nullptr;
    QLineEdit *m_replaceText = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_replaceRow = nullptr;

    QList<TextMatch> m_matches;
    bool m_matchesStale = true;
    QTimer m_recount;
};

} // namespace browser
