#include "gotolinebar.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>

namespace browser {

void goToLine(QPlainTextEdit &editor, int line)
{
    const int number = qBound(1, line, editor.document()->blockCount());
    QTextCursor cursor(editor.document()->findBlockByNumber(number - 1));
    editor.setTextCursor(cursor);
    editor.centerCursor();
}

GoToLineBar::GoToLineBar(QPlainTextEdit *editor) : QWidget(editor), m_editor(editor)
{
    setObjectName(QStringLiteral("goToLineBar"));
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    m_line = new QSpinBox(this);
    m_line->setObjectName(QStringLiteral("goToLineNumber"));
    auto *label = new QLabel(QStringLiteral("Gehe zu &Zeile:"), this);
    label->setBuddy(m_line);
    auto *go = new QPushButton(QStringLiteral("&Gehe zu"), this);
    go->setObjectName(QStringLiteral("goToLineButton"));
    go->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setObjectName(QStringLiteral("goToLineClose"));
    close->setAutoDefault(false);
    row->addWidget(label);
    row->addWidget(m_line);
    row->addWidget(go);
    row->addStretch(1);
    row->addWidget(close);
    connect(go, &QPushButton::clicked, this, &GoToLineBar::goToChosenLine);
    connect(close, &QPushButton::clicked, this, &GoToLineBar::closeRequested);
    hide();
}

void GoToLineBar::open()
{
    m_line->setRange(1, m_editor->document()->blockCount());
    m_line->setValue(m_editor->textCursor().blockNumber() + 1);
    show();
    m_line->selectAll();
    m_line->setFocus(Qt::ShortcutFocusReason);
}

// The line is shown and the bar closes; the typing goes on in the text.
void GoToLineBar::goToChosenLine()
{
    m_line->interpretText();
    goToLine(*m_editor, m_line->value());
    Q_EMIT closeRequested();
}

void GoToLineBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        goToChosenLine();
    event->accept();
}

} // namespace browser
