/*
 * Builds the modal box for a page's alert, confirm or prompt and keeps its answers readable after
 * exec() returns. The kind and offerSilence decide which optional widgets exist; a pointer left
 * null means that the widget was not offered. The accessors rely on that.
 */
#include "scriptdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace webpane {

ScriptDialog::ScriptDialog(Kind kind, const QString &text, const QString &defaultValue, bool offerSilence,
                           QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("scriptDialog"));
    setWindowTitle(QStringLiteral("Meldung der Seite"));
    auto *column = new QVBoxLayout(this);
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("scriptDialogText"));
    // By default QLabel guesses the format, and a page's text that looks like markup would be
    // rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(label);
    if (kind == Kind::Prompt) {
        m_value = new QLineEdit(defaultValue);
        m_value->setObjectName(QStringLiteral("scriptDialogValue"));
        column->addWidget(m_value);
    }
    if (offerSilence) {
        m_silence = new QCheckBox(QStringLiteral("Keine weiteren Dialoge von dieser Seite"));
        m_silence->setObjectName(QStringLiteral("scriptDialogSilence"));
        column->addWidget(m_silence);
    }
    // An alert has nothing to decline, so it gets Ok alone; Escape still closes it as rejected.
    const auto buttons = kind == Kind::Alert ? QDialogButtonBox::Ok : QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
    auto *box = new QDialogButtonBox(buttons);
    box->setObjectName(QStringLiteral("scriptDialogButtons"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(box);
}

QString ScriptDialog::value() const
{
    return m_value ? m_value->text() : QString();
}

bool ScriptDialog::silenceChosen() const
{
    // Independent of how the box was closed: a ticked choice counts after Cancel too.
    return m_silence && m_silence->isChecked();
}

} // namespace webpane
