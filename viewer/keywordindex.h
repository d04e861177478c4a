#pragma once

#include "viewerprofile.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QObject>
#include <QStringList>

#include <span>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace viewer {

class PageOpener;

// The keyword index: the search box, the sorted keyword list and the OK
// button, with the type-ahead search between them.
//
// The list keeps its items in German alphabetical order, letter case
// ignored. Typing in the search box selects the first item that begins with
// the typed text, letter case ignored, and leaves the text as typed; a mouse
// click on an item copies it into the search box; OK and a double-click open
// the pages of the keyword the search found.
//
// The handlers nest as the controls' signals do: setting the search box to a
// different text runs the search at once, selecting another item runs the
// list's click at once, and setting a value that is already there raises
// nothing.
class KeywordIndex final : public QObject {
    Q_OBJECT
public:
    enum InputMode { TypedInSearchBox = 0, PressedOnList = 1 };

    KeywordIndex(QLineEdit &searchBox, QListWidget &list, QPushButton &okButton,
                 std::span<const PageLink> keywordPageTable, const PageOpener &opener,
                 QObject *parent = nullptr);

    // Adds each keyword, first to last, at its sorted place; a keyword that
    // sorts equal to items already there goes behind them.
    void addKeywords(std::span<const QStringView> keywords);
    void addKeyword(QStringView keyword);

    // Which input last addressed the index, and the row the most recent
    // type-ahead search selected (the item count plus one when it matched
    // nothing).
    int inputMode() const { return m_inputMode; }
    qsizetype matchIndex() const { return m_matchIndex; }

    // The OK action: puts the keyword the search found into the search box
    // and opens the pages of the search box's text, in table order.
    void openFoundKeyword();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void searchTextChanged();
    void listClicked();
    void listDoubleClicked();
    QString itemText(qsizetype row) const;

    QLineEdit &m_searchBox;
    QListWidget &m_list;
    std::span<const PageLink> m_pageTable;
    const PageOpener &m_opener;

    QCollator m_collator;
    // The items in displayed order and their collation keys, for the
    // type-ahead search and for inserting at the sorted place.
    QStringList m_items;
    std::vector<QCollatorSortKey> m_sortKeys;

    int m_inputMode = TypedInSearchBox;
    qsizetype m_matchIndex = 0;
    bool m_mousePressOnList = false;
};

} // namespace viewer
