#include "gotolinebar.h"

#include "sourceeditor.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>

namespace browser {

GoToLineBar::GoToLineBar(SourceEditor *editor) : QWidget(editor), m_editor(editor)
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
    m_line->setRange(1, m_editor->lineCount());
    m_line->setValue(m_editor->currentLine());
    show();
    m_line->selectAll();
    m_line->setFocus(Qt::ShortcutFocusReason);
}

// The line is shown and the bar closes; the typing goes on in the text.
void GoToLineBar::goToChosenLine()
{
    m_line->interpretText();
    m_editor->goToLine(m_line->value());
    Q_EMIT closeRequested();
}

void GoToLineBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        goToChosenLine();
    event->accept();
}

} // namespace browser
