#include "fulltextsearch.h"

#include "backgroundsearch.h"
#include "pageopener.h"
#include "pathrules.h"

#include "pagepane.h"
#include "pathtext.h"

#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace viewer {

namespace {

enum HitRole { FileRole = Qt::UserRole, AnchorRole, FoundRole, AlsoFoundRole, SuggestionRole };

const QString buildingNote = QStringLiteral("Der Suchindex wird aufgebaut …");
const QString noHitsNote = QStringLiteral("Keine Treffer");
// Below the rows found in the pages indexed so far.
const QString stillBuildingNote = QStringLiteral("(Suche läuft noch …)");

QListWidgetItem *noteItem(const QString &text)
{
    auto *item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled); // shown, but nothing to select or open
    return item;
}

// Rows that ask for no width of their own: the list lays each out as wide
// as itself, and the text is shortened to fit instead of running past the
// edge.
class FittingRows final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {0, QStyledItemDelegate::sizeHint(option, index).height()};
    }
};

} // namespace

FullTextSearch::FullTextSearch(QLineEdit &searchBox, QPushButton &searchButton, QListWidget &results,
                               webpane::PagePane &pane, const PageOpener &opener, QObject *parent)
    : QObject(parent)
    , m_searchBox(searchBox)
    , m_results(results)
    , m_pane(pane)
    , m_opener(opener)
    , m_search(new BackgroundSearch(this))
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(pauseBeforeSearchMs);
    m_results.setSelectionMode(QAbstractItemView::SingleSelection);
    m_results.setUniformItemSizes(true);
    // A row as wide as the list, shortened in its middle: both the page and
    // the section stay readable.
    m_results.setTextElideMode(Qt::ElideMiddle);
    m_results.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_results.setItemDelegate(new FittingRows(&m_results));
    m_results.viewport()->installEventFilter(this);
    m_results.installEventFilter(this);
    m_searchBox.installEventFilter(this);

    connect(&m_pause, &QTimer::timeout, this, &FullTextSearch::searchNow);
    connect(&m_searchBox, &QLineEdit::textEdited, &m_pause, qOverload<>(&QTimer::start));
    connect(&m_searchBox, &QLineEdit::returnPressed, this, [this] {
        if (!m_suggestion.isEmpty() && m_searchBox.text().trimmed() == m_answeredText)
            takeSuggestion(m_suggestion);
        else
            searchNow();
    });
    connect(&searchButton, &QPushButton::clicked, this, &FullTextSearch::searchNow);
    connect(&m_results, &QListWidget::itemClicked, this, &FullTextSearch::openHit);
    // Enter on a row. A row activated by the mouse (a double-click, or a
    // click where the desktop opens on one) has opened with its click.
    connect(&m_results, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (!m_mouseOnList)
            openHit(item);
    });
    connect(m_search, &BackgroundSearch::answered, this, &FullTextSearch::showHits);
}

FullTextSearch::~FullTextSearch() = default;

void FullTextSearch::buildIndex()
{
    const QString folder = webpane::pathTextToUrl(m_opener.folder(), QDir::currentPath()).toLocalFile();
    m_search->buildIndex(folder);
}

void FullTextSearch::searchNow()
{
    m_pause.stop();
    const QString text = m_searchBox.text().trimmed();
    if (text.isEmpty()) {
        m_results.clear();
        m_suggestion.clear();
        return;
    }
    if (!m_search->isReady())
        showNotes({buildingNote});
    m_search->search(text, shownHits);
}

void FullTextSearch::showHits(const QString &text, const SearchAnswer &answer)
{
    if (text != m_searchBox.text().trimmed())
        return; // the box has moved on; its own search is under way
    m_results.clear();
    m_answeredText = text;
    m_suggestion = answer.suggestion;
    const QList<SearchHit> &hits = answer.hits;
    if (!answer.suggestion.isEmpty()) {
        auto *item = new QListWidgetItem(QStringLiteral("Meinten Sie: ") + answer.suggestion);
        item->setData(SuggestionRole, answer.suggestion);
        item->setToolTip(item->text());
        m_results.addItem(item);
    }
    if (!m_search->error().isEmpty()) {
        showNotes({QStringLiteral("Die Volltextsuche ist nicht verfügbar: ") + m_search->error()});
        return;
    }
    for (const SearchHit &hit : hits) {
        auto *item = new QListWidgetItem(hit.caption());
        item->setData(FileRole, hit.fileName);
        item->setData(AnchorRole, hit.anchor);
        item->setData(FoundRole, hit.found);
        item->setData(AlsoFoundRole, hit.alsoFound);
        item->setToolTip(hit.caption());
        m_results.addItem(item);
    }
    QStringList notes;
    if (answer.incomplete) {
        notes << stillBuildingNote;
    } else {
        if (hits.isEmpty())
            notes << noHitsNote;
        notes << m_search->report().problems;
    }
    showNotes(notes);
}

void FullTextSearch::showNotes(const QStringList &notes)
{
    if (m_results.count() > 0 && m_results.item(0)->text() == buildingNote)
        m_results.clear();
    for (const QString &note : notes)
        m_results.addItem(noteItem(note));
}

void FullTextSearch::takeSuggestion(const QString &suggestion)
{
    m_searchBox.setText(suggestion);
    m_searchBox.setFocus();
    searchNow();
}

void FullTextSearch::openHit(const QListWidgetItem *item)
{
    if (item && !item->data(SuggestionRole).toString().isEmpty()) {
        takeSuggestion(item->data(SuggestionRole).toString());
        return;
    }
    const QString fileName = item ? item->data(FileRole).toString() : QString();
    if (fileName.isEmpty())
        return;
    const QString anchor = item->data(AnchorRole).toString();
    QString path = collapseBackslashes(QString(m_opener.folder() + u'\\')) + fileName;
    if (!anchor.isEmpty())
        path += u'#' + anchor;
    m_pane.navigate(path);
    m_pane.highlightWhenShown(item->data(FoundRole).toString(), item->data(AlsoFoundRole).toStringList());
}

bool FullTextSearch::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_results.viewport()
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick))
        m_mouseOnList = true;
    else if (watched == &m_results && type == QEvent::KeyPress)
        m_mouseOnList = false;
    // Down in the box goes on to the result list.
    if (watched == &m_searchBox && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down && m_results.count() > 0) {
        m_results.setFocus();
        if (m_results.currentRow() < 0)
            m_results.setCurrentRow(0);
        return true;
    }
    return false;
}

} // namespace viewer
