#pragma once

// What the tests of "Vorschau beim Tippen" share: the user's settings kept
// apart and the preview off (as for a new user), typing over a piece of the
// text pane, and the note over the page.

#include "browsertesting.h"

#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QTextDocument>

namespace previewtesting {

// Before each test: the user's settings in a folder of the tests' own, empty.
inline void forgetSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QStringLiteral("Kalkora"), QStringLiteral("blickel")).clear();
}

// Replaces the first `from` in the text pane by typing `to` over it (an
// empty `to` deletes it).
inline bool typeOver(QPlainTextEdit *editor, const QString &from, const QString &to)
{
    const QTextCursor found = editor->document()->find(from);
    if (found.isNull())
        return false;
    editor->setFocus();
    editor->setTextCursor(found);
    if (to.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, to);
    return true;
}

// The note over the page as shown; empty while it is hidden.
inline QString note(const browsertesting::Window &w)
{
    auto *label = w.control<QLabel>("previewNote");
    return label && label->isVisible() ? label->text() : QString();
}

} // namespace previewtesting
