#include "keywordindex.h"

#include "pageopener.h"
#include "typeahead.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

#include <algorithm>
#include <numeric>

namespace viewer {

namespace {

// Text typed through an input method (a dead key, a composed character)
// arrives without a key press of its own.
bool isTyping(const QEvent *event)
{
    if (event->type() != QEvent::InputMethod)
        return false;
    const auto *input = static_cast<const QInputMethodEvent *>(event);
    return !input->commitString().isEmpty() || !input->preeditString().isEmpty();
}

} // namespace

KeywordIndex::KeywordIndex(QLineEdit &searchBox, QListWidget &list, QPushButton &okButton,
                           std::span<const PageLink> keywordPageTable,
                           const PageOpener &opener, QObject *parent)
    : QObject(parent)
    , m_searchBox(searchBox)
    , m_list(list)
    , m_pageTable(keywordPageTable)
    , m_opener(opener)
    , m_collator(QLocale(QLocale::German, QLocale::Germany))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);

    m_list.setSelectionMode(QAbstractItemView::SingleSelection);
    m_list.setSortingEnabled(false); // we insert at the sorted place ourselves
    m_list.setUniformItemSizes(true);
    m_list.setEditTriggers(QAbstractItemView::NoEditTriggers);

    // MouseDown and KeyDown: seen before the list or the box acts on them.
    m_list.viewport()->installEventFilter(this);
    m_searchBox.installEventFilter(this);

    connect(&m_searchBox, &QLineEdit::textChanged, this, &KeywordIndex::searchTextChanged);
    // The list's click: another item became the current one, by the program
    // or by the keyboard; a mouse press on an item counts once the list has
    // moved its selection, even onto the item that was already selected.
    connect(&m_list, &QListWidget::currentRowChanged, this, [this] {
        if (!m_mousePressOnList)
            listClicked();
    });
    connect(&m_list, &QListWidget::pressed, this, [this] {
        m_mousePressOnList = false;
        listClicked();
    });
    connect(&m_list, &QListWidget::doubleClicked, this, [this] {
        m_mousePressOnList = false;
        listDoubleClicked();
    });
    connect(&okButton, &QPushButton::clicked, this, &KeywordIndex::openFoundKeyword);
}

void KeywordIndex::addKeywords(std::span<const QStringView> keywords)
{
    if (!m_items.isEmpty()) {
        for (QStringView keyword : keywords)
            addKeyword(keyword);
        return;
    }
    // Into an empty list, inserting one by one at the place behind the equal
    // items comes to a stable sort: sort once and add all items together.
    QStringList texts;
    std::vector<QCollatorSortKey> keys;
    texts.reserve(keywords.size());
    keys.reserve(keywords.size());
    for (QStringView keyword : keywords) {
        texts.append(keyword.toString());
        keys.push_back(m_collator.sortKey(texts.constLast()));
    }
    std::vector<qsizetype> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        return keys[a].compare(keys[b]) < 0;
    });

    m_items.reserve(texts.size());
    m_sortKeys.reserve(texts.size());
    for (qsizetype i : order) {
        m_items.append(texts[i]);
        m_sortKeys.push_back(keys[i]);
    }
    m_list.addItems(m_items);
}

void KeywordIndex::addKeyword(QStringView keyword)
{
    const QString text = keyword.toString();
    QCollatorSortKey key = m_collator.sortKey(text);
    const auto place = std::upper_bound(m_sortKeys.begin(), m_sortKeys.end(), key,
                                        [](const QCollatorSortKey &a, const QCollatorSortKey &b) {
                                            return a.compare(b) < 0;
                                        });
    const qsizetype row = place - m_sortKeys.begin();
    m_sortKeys.insert(place, std::move(key));
    m_items.insert(row, text);
    m_list.insertItem(int(row), text);
}

QString KeywordIndex::itemText(qsizetype row) const
{
    return m_items.value(row);
}

bool KeywordIndex::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_list.viewport()
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
        m_inputMode = PressedOnList;
        m_mousePressOnList = true;
    } else if (watched == m_list.viewport()
               && (type == QEvent::MouseButtonRelease || type == QEvent::MouseMove)) {
        // A drag moves the selection item by item: each move is a click of
        // its own, also when the press itself hit no item.
        m_mousePressOnList = false;
    } else if (watched == &m_searchBox && (type == QEvent::KeyPress || isTyping(event))) {
        m_inputMode = TypedInSearchBox;
    }
    return false;
}

// The type-ahead search: selects the first item that begins with the search
// box's text, letter case ignored; the selection may copy an item into the
// search box and search again, nested, before the result is kept here.
void KeywordIndex::searchTextChanged()
{
    const qsizetype row = firstMatch(m_items, m_searchBox.text());
    if (row < 0) {
        m_matchIndex = m_items.size() + 1;
        return;
    }
    m_list.setCurrentRow(int(row));
    m_matchIndex = row;
}

void KeywordIndex::listClicked()
{
    if (m_inputMode != PressedOnList)
        return;
    const int row = m_list.currentRow();
    if (row >= 0)
        m_searchBox.setText(itemText(row));
}

void KeywordIndex::listDoubleClicked()
{
    const int row = m_list.currentRow();
    if (row >= 0)
        m_searchBox.setText(itemText(row));
    openFoundKeyword();
}

void KeywordIndex::openFoundKeyword()
{
    const QString folder = m_opener.folder();
    // Past the last item there is no text: the search box keeps what it holds.
    if (m_matchIndex >= 0 && m_matchIndex < m_items.size())
        m_searchBox.setText(itemText(m_matchIndex));
    m_opener.openPages(folder, m_searchBox.text(), m_pageTable);
}

} // namespace viewer
