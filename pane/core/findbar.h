#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace webpane {

// The find bar below the page: the text to find, buttons for the previous
// and the next match, where the current match stands ("3 von 17") and a
// close button. It finds nothing itself: it asks, and shows the answer.
class FindBar final : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget *parent = nullptr);

    QString text() const;
    // Puts a text into the box without asking for a search.
    void setTextQuietly(const QString &text);
    // Shows the bar with its text selected, ready for typing.
    void open();

    // The answer to the latest search: the current match (counted from 1)
    // and the number of matches.
    void showMatches(int current, int count);

Q_SIGNALS:
    void findRequested(const QString &text, bool backward);
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_text = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QLabel *m_matches = nullptr;
    QToolButton *m_close = nullptr;
};

} // namespace webpane
