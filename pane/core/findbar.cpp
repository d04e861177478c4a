/*
 * Builds the search row and turns typing, button clicks and Enter into findRequested, with true
 * for a backward search. The search runs elsewhere; its result comes back through showMatches(),
 * which compares it with the text now in the box. Nothing is remembered between searches except
 * the contents of the box and the label, so each request carries the whole text.
 */
#include "findbar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace webpane {

namespace {

QToolButton *barButton(QWidget *parent, const char *name, Qt::ArrowType arrow, const QString &toolTip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setArrowType(arrow);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Children are created with the bar as parent, which deletes them. The object names set here are
// lookup keys for findChild() and style sheets, so renaming one can break code that relies on it.
FindBar::FindBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("findBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    auto *label = new QLabel(QStringLiteral("&Suchen:"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("findText"));
    m_text->setClearButtonEnabled(true);
    label->setBuddy(m_text);
    m_previous = barButton(this, "findPrevious", Qt::UpArrow, QStringLiteral("Vorheriger Treffer (Umschalt+F3)"));
    m_next = barButton(this, "findNext", Qt::DownArrow, QStringLiteral("Nächster Treffer (F3)"));
    m_matches = new QLabel(this);
    m_matches->setObjectName(QStringLiteral("findMatches"));
    m_close = barButton(this, "findClose", Qt::NoArrow, QStringLiteral("Suchleiste schließen (Esc)"));
    m_close->setText(QStringLiteral("✕"));

    row->addWidget(label);
    row->addWidget(m_text, 1);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_matches, 1);
    row->addWidget(m_close);

    // Enter is caught by a filter on the box because key presses go to the focused child first,
    // not to the bar.
    m_text->installEventFilter(this);
    connect(m_text, &QLineEdit::textEdited, this, [this](const QString &text) { Q_EMIT findRequested(text, false); });
    connect(m_previous, &QToolButton::clicked, this, [this] { Q_EMIT findRequested(text(), true); });
    connect(m_next, &QToolButton::clicked, this, [this] { Q_EMIT findRequested(text(), false); });
    connect(m_close, &QToolButton::clicked, this, &FindBar::closeRequested);
}

QString FindBar::text() const
{
    return m_text->text();
}

void FindBar::setTextQuietly(const QString &text)
{
    m_text->setText(text); // textEdited is for the user's typing only
    // The old count belonged to the previous text; the label stays blank until showMatches() is
    // called again.
    m_matches->clear();
}

void FindBar::open()
{
    show();
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
}

void FindBar::showMatches(int current, int count)
{
    // An emptied box shows no count at all, not "Keine Treffer", whatever numbers arrive.
    // Otherwise showMatches(3, 17) gives "3 von 17".
    if (text().isEmpty())
        m_matches->clear();
    else if (count == 0)
        m_matches->setText(QStringLiteral("Keine Treffer"));
    else
        m_matches->setText(QStringLiteral("%1 von %2").arg(current).arg(count));
}

// Enter finds the next match, Shift+Enter the previous one.
bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Q_EMIT findRequested(text(), key->modifiers() & Qt::ShiftModifier);
            // Returning true ends the key press here, so the line edit does not handle it and it
            // cannot travel on to a parent, such as a dialog with a default button.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace webpane
