/*
 * Builds the find and replace controls for a text editor and turns each step through the matches
 * into a selection in that editor. The match list is cached and searched anew in matches() only
 * after something marked it stale: an edit, a changed search text or option, or open(). No current
 * match is stored; it is worked out from the editor's selection, so a selection made by hand
 * counts too. Edits restart a timer that delays the recount, while the find commands refresh the
 * count at once.
 */
#include "textfindbar.h"

#include "sourceeditor.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QToolButton>

namespace browser {

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

TextFindBar::TextFindBar(QPlainTextEdit *editor) : QWidget(editor), m_editor(editor)
{
    setObjectName(QStringLiteral("findBar"));
    // The bar is a child of the editor, so it needs a background of its own to cover what lies
    // beneath.
    setAutoFillBackground(true);
    addControls();
    // Each edit restarts the timer, so a run of quick keystrokes costs one search, 200 ms after
    // the last of them.
    m_recount.setSingleShot(true);
    m_recount.setInterval(200);
    connect(&m_recount, &QTimer::timeout, this, &TextFindBar::showCount);
    // This follows the document the editor has now; edits in one set later would not mark the
    // matches stale.
    connect(editor->document(), &QTextDocument::contentsChange, this, &TextFindBar::noteTextChanged);
    hide();
}

void TextFindBar::addControls()
{
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);

    auto *findRow = new QHBoxLayout;
    rows->addLayout(findRow);
    m_findText = new QLineEdit(this);
    m_findText->setObjectName(QStringLiteral("findText"));
    m_findText->setPlaceholderText(QStringLiteral("Suchen"));
    m_findText->setClearButtonEnabled(true);
    auto *label = new QLabel(QStringLiteral("&Suchen:"), this);
    label->setBuddy(m_findText);
    QPushButton *previous = button(this, "findPrevious", QStringLiteral("&Zurück"));
    QPushButton *next = button(this, "findNext", QStringLiteral("&Weiter"));
    m_matchCase = new QCheckBox(QStringLiteral("&Groß-/Kleinschreibung"), this);
    m_matchCase->setObjectName(QStringLiteral("findMatchCase"));
    m_wholeWord = new QCheckBox(QStringLiteral("Ganzes W&ort"), this);
    m_wholeWord->setObjectName(QStringLiteral("findWholeWord"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("findCount"));
    // Room for a wide count is kept from the start, so the row does not shift as the numbers grow.
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(QStringLiteral("00000 von 00000")));
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A cross, as on every bar of its kind; its name is said and shown.
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("findClose"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Schließen (Esc)"));
    close->setAccessibleName(QStringLiteral("Schließen"));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::TabFocus);
    connect(close, &QToolButton::clicked, this, &TextFindBar::closeRequested);
    // What to find and the steps through it on the first row, how to find
    // it and how often it was found on the second: every control shows whole
    // in the default window.
    findRow->addWidget(label);
    findRow->addWidget(m_findText, 1);
    findRow->addWidget(previous);
    findRow->addWidget(next);
    findRow->addWidget(close);
    auto *optionRow = new QHBoxLayout;
    rows->addLayout(optionRow);
    optionRow->addWidget(m_matchCase);
    optionRow->addWidget(m_wholeWord);
    optionRow->addStretch(1);
    optionRow->addWidget(m_count);

    m_replaceRow = new QWidget(this);
    m_replaceRow->setObjectName(QStringLiteral("replaceRow"));
    auto *replaceRow = new QHBoxLayout(m_replaceRow);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(m_replaceRow);
    m_replaceText = new QLineEdit(m_replaceRow);
    m_replaceText->setObjectName(QStringLiteral("replaceText"));
    auto *replaceLabel = new QLabel(QStringLiteral("&Ersetzen durch:"), m_replaceRow);
    replaceLabel->setBuddy(m_replaceText);
    QPushButton *replace = button(m_replaceRow, "replaceCurrent", QStringLiteral("E&rsetzen"));
    QPushButton *replaceAll = button(m_replaceRow, "replaceAll", QStringLiteral("&Alle ersetzen"));
    replaceRow->addWidget(replaceLabel);
    replaceRow->addWidget(m_replaceText, 1);
    replaceRow->addWidget(replace);
    replaceRow->addWidget(replaceAll);

    // textEdited leaves out setText(), so open() can fill the field without moving the selection
    // in the editor.
    connect(m_findText, &QLineEdit::textEdited, this, &TextFindBar::searchAsTyped);
    connect(m_replaceText, &QLineEdit::returnPressed, this, &TextFindBar::replaceCurrent);
    connect(m_matchCase, &QCheckBox::toggled, this, &TextFindBar::searchAsTyped);
    connect(m_wholeWord, &QCheckBox::toggled, this, &TextFindBar::searchAsTyped);
    connect(previous, &QPushButton::clicked, this, &TextFindBar::findPrevious);
    connect(next, &QPushButton::clicked, this, &TextFindBar::findNext);
    connect(replace, &QPushButton::clicked, this, &TextFindBar::replaceCurrent);
    connect(replaceAll, &QPushButton::clicked, this, &TextFindBar::replaceAll);
}

void TextFindBar::open(bool withReplace)
{
    const QString selected = m_editor->textCursor().selectedText();
    // selectedText() puts a paragraph separator between lines, so a selection over several lines
    // leaves the previous search text in place.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        m_findText->setText(selected);
    m_replaceRow->setVisible(withReplace);
    show();
    // setText() above does not reach searchAsTyped(), so the list has to be marked stale here
    // before it is counted.
    m_matchesStale = true;
    showCount();
    m_findText->selectAll();
    m_findText->setFocus(Qt::ShortcutFocusReason);
}

FindOptions TextFindBar::options() const
{
    // The values follow the order of the fields in FindOptions: matchCase, then wholeWord.
    return {m_matchCase->isChecked(), m_wholeWord->isChecked()};
}

// Every match in the pane's text as it is now. The raw text has one
// character per document position, so matches are document positions.
const QList<TextMatch> &TextFindBar::matches()
{
    if (m_matchesStale) {
        // The matches hold offsets only, so the temporary raw text may go once the search returns.
        m_matches = findMatches(m_editor->document()->toRawText(), m_findText->text(), options());
        m_matchesStale = false;
    }
    return m_matches;
}

void TextFindBar::noteTextChanged()
{
    m_matchesStale = true;
    // A hidden bar only notes that the list is stale; open() counts again.
    if (isVisible())
        m_recount.start();
}

// While the search text is typed, the selection grows into the first match
// from where it starts.
void TextFindBar::searchAsTyped()
{
    m_matchesStale = true;
    // The search starts at the selection's start, not its end: with "ca" selected at 10 to 12,
    // typing "t" finds "cat" at 10 again. An empty search text gives no match and leaves the
    // selection alone.
    const qsizetype index = nextMatch(matches(), m_editor->textCursor().selectionStart(), true);
    if (index >= 0)
        select(index);
    showCount();
}

void TextFindBar::findNext()
{
    goTo(true);
}

void TextFindBar::findPrevious()
{
    goTo(false);
}

void TextFindBar::goTo(bool forward)
{
    if (m_findText->text().isEmpty()) {
        // Without a search text the bar opens to ask for one. The replace row stays if it is on
        // show; a hidden bar comes back without it.
        open(m_replaceRow->isVisible() && isVisible());
        return;
    }
    const QTextCursor cursor = m_editor->textCursor();
    // Going forwards from the selection's end skips the match already selected. With matches at 4
    // to 7 and 10 to 13 and the first selected, forwards looks from 7 and finds 10; backwards
    // finds nothing before 4 and wraps to 10.
    const qsizetype index = nextMatch(matches(), forward ? cursor.selectionEnd() : cursor.selectionStart(), forward);
    if (index >= 0)
        select(index);
    showCount();
}

void TextFindBar::select(qsizetype index)
{
    // Reads the cached list directly, so the caller must have called matches() since the last
    // change, and the index must come from that list.
    const TextMatch &match = m_matches[index];
    QTextCursor cursor = m_editor->textCursor();
    cursor.setPosition(int(match.start));
    cursor.setPosition(int(match.start + match.length), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
    m_editor->ensureCursorVisible();
}

// Replaces the selected match and goes on to the next one.
void TextFindBar::replaceCurrent()
{
    prepareForReplacement();
    QTextCursor cursor = m_editor->textCursor();
    // Text is replaced only if the selection is exactly a match; otherwise this call just moves to
    // the next one.
    if (matchAt(matches(), cursor.selectionStart(), cursor.selectionEnd()) >= 0) {
        cursor.insertText(m_replaceText->text());
        // textCursor() gave a copy. Setting it back puts the editor's cursor behind the inserted
        // text, so findNext() does not find the search text inside the replacement, as when "a"
        // becomes "aa".
        m_editor->setTextCursor(cursor);
    }
    findNext();
}

// Every match at once, undone by one "Rückgängig".
void TextFindBar::replaceAll()
{
    prepareForReplacement();
    // A copy, so the loop and the final count do not depend on the cached list, which the edits
    // make stale.
    const QList<TextMatch> all = matches();
    if (all.isEmpty()) {
        showCount();
        return;
    }
    const QString replacement = m_replaceText->text();
    QTextCursor cursor(m_editor->document());
    cursor.beginEditBlock();
    // Back to front, so the offsets still to come stay right. With "ab" at 0 and 5 replaced by
    // "xyz", starting at the front would push the second match to 6.
    for (auto match = all.crbegin(); match != all.crend(); ++match) {
        cursor.setPosition(int(match->start));
        cursor.setPosition(int(match->start + match->length), QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
    }
    cursor.endEditBlock();
    // The edits started the recount through noteTextChanged(); left running, it would soon
    // overwrite the message below.
    m_recount.stop();
    m_count->setText(QStringLiteral("%1 ersetzt").arg(all.size()));
}

// The text pane may show its text otherwise for what is put in (a piece
// mark shows a long line whole): before the matches are taken.
void TextFindBar::prepareForReplacement()
{
    // Any other kind of editor needs no preparation and is left as it is.
    if (auto *editor = qobject_cast<SourceEditor *>(m_editor))
        editor->prepareForInsertion(m_replaceText->text());
}

void TextFindBar::showCount()
{
    m_recount.stop();
    const QTextCursor cursor = m_editor->textCursor();
    // matches() has to run before m_matches.size() is read below, as it brings the cached list up
    // to date.
    const qsizetype current = matchAt(matches(), cursor.selectionStart(), cursor.selectionEnd());
    m_count->setText(matchCountText(current, m_matches.size(), !m_findText->text().isEmpty()));
}

// Enter finds on, Shift+Enter back; keys the fields leave alone stay in the
// bar instead of moving the text pane's cursor beneath.
void TextFindBar::keyPressEvent(QKeyEvent *event)
{
    // Enter in the replace field is already handled by its returnPressed signal, so only the
    // search field counts here.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_findText->hasFocus()) {
        if (event->modifiers() & Qt::ShiftModifier)
            findPrevious();
        else
            findNext();
    }
    event->accept();
}

void TextFindBar::hideEvent(QHideEvent *event)
{
    // Drops a pending recount nobody would see; the list stays marked stale, so the next use
    // searches again.
    m_recount.stop();
    QWidget::hideEvent(event);
}

} // namespace browser
