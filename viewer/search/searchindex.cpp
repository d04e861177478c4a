#include "searchindex.h"

#include "pagesource.h"

#include "searchfolding.h"
#include "searchquery.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace viewer {

namespace {

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("volltext-%1").arg(++counter);
}

QSqlDatabase database(const QString &connection)
{
    return QSqlDatabase::database(connection, false);
}

// A term for FTS5's query syntax: one string, quotes doubled.
QString quotedForMatch(const QString &folded)
{
    QString quoted = folded;
    quoted.replace(u'"', QLatin1StringView("\"\""));
    return u'"' + quoted + u'"';
}

QString likePattern(const QString &folded)
{
    QString escaped = folded;
    escaped.replace(u'\\', QLatin1StringView("\\\\"));
    escaped.replace(u'%', QLatin1StringView("\\%"));
    escaped.replace(u'_', QLatin1StringView("\\_"));
    return u'%' + escaped + u'%';
}

// The original words that the longest term matched in a section's texts,
// each given with its folded form.
QString foundText(const QList<SearchTerm> &terms, std::initializer_list<std::pair<QString, QString>> texts)
{
    const auto longest = std::max_element(terms.begin(), terms.end(), [](const auto &a, const auto &b) {
        return a.folded.size() < b.folded.size();
    });
    for (const auto &[original, folded] : texts) {
        const qsizetype at = folded.indexOf(longest->folded);
        if (at >= 0)
            return originalOfFolded(original, at, longest->folded.size()).toString();
    }
    return longest->typed;
}

bool holdsEveryTerm(const QString &foldedText, const QList<SearchTerm> &terms)
{
    return std::all_of(terms.begin(), terms.end(),
                       [&](const SearchTerm &term) { return foldedText.contains(term.folded); });
}

} // namespace

QString SearchHit::caption() const
{
    if (section.isEmpty() || section == pageTitle)
        return pageTitle.isEmpty() ? fileName : pageTitle;
    return (pageTitle.isEmpty() ? fileName : pageTitle) + QStringLiteral(" – ") + section;
}

SearchIndex::SearchIndex()
    : m_connection(nextConnectionName())
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        m_error = QStringLiteral("Der SQLite-Treiber von Qt (libqsqlite) fehlt.");
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open()) {
        m_error = db.lastError().text();
        return;
    }
    run(QStringLiteral("PRAGMA journal_mode = OFF"));
    run(QStringLiteral("PRAGMA synchronous = OFF"));
    run(QStringLiteral("PRAGMA page_size = 16384"));
    if (!run(QStringLiteral("CREATE TABLE sections (id INTEGER PRIMARY KEY, page TEXT, anchor TEXT,"
                            " pageTitle TEXT, heading TEXT, body TEXT)"))
        || !run(QStringLiteral("CREATE VIRTUAL TABLE words USING fts5(title, heading, body,"
                               " tokenize = 'trigram')")))
        return;
    // Terms gather in memory up to this size before they go to the index as
    // one segment: fewer, larger segments to merge while building.
    run(QStringLiteral("INSERT INTO words (words, rank) VALUES ('hashsize', 33554432)"));
}

SearchIndex::~SearchIndex()
{
    {
        QSqlDatabase db = database(m_connection);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool SearchIndex::run(const QString &statement)
{
    QSqlQuery query(database(m_connection));
    if (query.exec(statement))
        return true;
    if (m_error.isEmpty())
        m_error = query.lastError().text();
    return false;
}

void SearchIndex::beginBatch()
{
    m_inBatch = database(m_connection).transaction();
}

void SearchIndex::endBatch()
{
    if (m_inBatch)
        database(m_connection).commit();
    m_inBatch = false;
}

// A page ready for the database: its sections with their folded texts.
struct SearchIndex::FoldedPage {
    struct Section {
        PageSection part;
        QString foldedHeading;
        QString foldedText;
    };
    QString fileName;
    QString problem; // why the page could not be read; then it has no sections
    QString title;
    QString foldedTitle;
    std::vector<Section> sections;

    static FoldedPage of(const QString &fileName, PageText page)
    {
        FoldedPage folded;
        folded.fileName = fileName;
        folded.title = page.title.isEmpty() ? fileName : page.title;
        folded.foldedTitle = foldedForSearch(folded.title);
        folded.sections.reserve(page.sections.size());
        for (PageSection &part : page.sections) {
            QString foldedHeading = foldedForSearch(part.heading);
            QString foldedText = foldedForSearch(part.text);
            folded.sections.push_back({std::move(part), std::move(foldedHeading), std::move(foldedText)});
        }
        return folded;
    }
};

// The two prepared statements that put a page's sections into the database,
// prepared once for all the pages of a folder.
class SearchIndex::Insertion final {
public:
    explicit Insertion(const QSqlDatabase &db)
        : m_section(db)
        , m_words(db)
    {
        m_section.prepare(QStringLiteral("INSERT INTO sections (page, anchor, pageTitle, heading, body)"
                                         " VALUES (?, ?, ?, ?, ?)"));
        m_words.prepare(QStringLiteral("INSERT INTO words (rowid, title, heading, body) VALUES (?, ?, ?, ?)"));
    }

    bool insert(const FoldedPage &page)
    {
        for (const FoldedPage::Section &section : page.sections) {
            m_section.bindValue(0, page.fileName);
            m_section.bindValue(1, section.part.anchor);
            m_section.bindValue(2, page.title);
            m_section.bindValue(3, section.part.heading);
            m_section.bindValue(4, section.part.text);
            if (!m_section.exec())
                return false;
            m_words.bindValue(0, m_section.lastInsertId());
            m_words.bindValue(1, page.foldedTitle);
            m_words.bindValue(2, section.foldedHeading);
            m_words.bindValue(3, section.foldedText);
            if (!m_words.exec())
                return false;
        }
        return true;
    }

private:
    QSqlQuery m_section;
    QSqlQuery m_words;
};

namespace {

// Pages handed from the thread that reads them to the one that stores them,
// in order; at most `capacity` waiting, so reading runs only a little ahead.
template<typename Page>
class PageQueue final {
public:
    void put(Page page)
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_pages.size() < capacity || m_closed; });
        if (m_closed)
            return;
        m_pages.push_back(std::move(page));
        m_ready.notify_one();
    }

    // The next page; none once the queue is closed and empty.
    std::optional<Page> take()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_pages.empty() || m_closed; });
        if (m_pages.empty())
            return std::nullopt;
        Page page = std::move(m_pages.front());
        m_pages.pop_front();
        m_room.notify_one();
        return page;
    }

    // No more pages: those waiting are still taken, further ones dropped.
    void close()
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_ready.notify_all();
        m_room.notify_all();
    }

private:
    static constexpr std::size_t capacity = 64;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<Page> m_pages;
    bool m_closed = false;
};

} // namespace

IndexReport SearchIndex::addFolder(const QString &folderPath, const std::atomic<bool> *stop)
{
    IndexReport report;
    if (!isUsable())
        return report;
    const QDir folder(folderPath);
    if (!folder.exists()) {
        report.problems << QStringLiteral("Der Seitenordner „%1“ wurde nicht gefunden.")
                               .arg(QDir::toNativeSeparators(folderPath));
        return report;
    }
    const QStringList names = folder.entryList({QStringLiteral("*.htm"), QStringLiteral("*.html")},
                                               QDir::Files | QDir::Readable | QDir::Hidden,
                                               QDir::Name | QDir::IgnoreCase);
    const auto stopped = [stop] { return stop && stop->load(); };
    PageQueue<FoldedPage> queue;
    std::thread reader([&] {
        for (const QString &name : names) {
            if (stopped())
                break;
            const auto failed = [&name](const QString &reason) {
                FoldedPage page;
                page.fileName = name;
                page.problem = QStringLiteral("Die Seite „%1“ konnte nicht gelesen werden: %2").arg(name, reason);
                return page;
            };
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                queue.put(failed(file.errorString()));
                continue;
            }
            PageText text = readPageText(webpane::decodePage(file.readAll()));
            queue.put(text.problem.isEmpty() ? FoldedPage::of(name, std::move(text)) : failed(text.problem));
        }
        queue.close();
    });

    beginBatch();
    Insertion insertion(database(m_connection));
    while (const std::optional<FoldedPage> page = queue.take()) {
        if (stopped())
            break;
        if (!page->problem.isEmpty()) {
            report.problems << page->problem;
        } else if (insertion.insert(*page)) {
            ++report.pages;
            report.sections += int(page->sections.size());
        }
    }
    queue.close();
    reader.join();
    endBatch();
    return report;
}

bool SearchIndex::addPage(const QString &fileName, const PageText &page)
{
    return Insertion(database(m_connection)).insert(FoldedPage::of(fileName, page));
}

// The best `limit` sections that meet the conditions, each with its folded
// heading, in the order of relevance (bm25; without index terms, page order).
// `texts` names the folded columns the LIKE patterns look into.
QList<SearchIndex::Row> SearchIndex::bestRows(const Conditions &conditions, const QString &texts, int limit) const
{
    QStringList where;
    QVariantList values;
    if (!conditions.match.isEmpty()) {
        where << QStringLiteral("words MATCH ?");
        values << conditions.match;
    }
    for (const QString &pattern : conditions.likes) {
        where << QStringLiteral("(%1) LIKE ? ESCAPE '\\'").arg(texts);
        values << pattern;
    }
    const QString relevance = conditions.match.isEmpty() ? QStringLiteral("rowid")
                                                         : QStringLiteral("bm25(words, 10.0, 5.0, 1.0)");
    // Ranked on the index alone; only the best rows are read whole.
    QSqlQuery query(database(m_connection));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT s.id, s.page, s.anchor, s.pageTitle, s.heading, s.body, w.heading, w.body"
                                 " FROM (SELECT rowid AS id, %1 AS score FROM words WHERE %2 ORDER BY score LIMIT %3) top"
                                 " JOIN sections s ON s.id = top.id JOIN words w ON w.rowid = top.id"
                                 " ORDER BY top.score")
                      .arg(relevance, where.join(QLatin1StringView(" AND ")))
                      .arg(limit));
    for (const QVariant &value : values)
        query.addBindValue(value);
    QList<Row> rows;
    if (!query.exec())
        return rows;
    while (query.next()) {
        Row row;
        row.id = query.value(0).toLongLong();
        row.hit = {query.value(1).toString(), query.value(2).toString(), query.value(3).toString(),
                   query.value(4).toString(), {}};
        row.body = query.value(5).toString();
        row.foldedHeading = query.value(6).toString();
        row.foldedBody = query.value(7).toString();
        rows.append(row);
    }
    return rows;
}

QList<SearchHit> SearchIndex::search(QStringView text, int limit) const
{
    const QList<SearchTerm> terms = parseSearchText(text);
    if (terms.isEmpty() || !isUsable())
        return {};

    QStringList matchTerms;
    QStringList likes;
    for (const SearchTerm &term : terms) {
        if (term.folded.size() >= shortestIndexedTerm)
            matchTerms << quotedForMatch(term.folded);
        else
            likes << likePattern(term.folded);
    }
    const QString allTerms = matchTerms.join(u' ');
    const QString everywhere = QStringLiteral("title || ' ' || heading || ' ' || body");
    const QString headings = QStringLiteral("title || ' ' || heading");

    // First the sections whose heading or page title holds every term (those
    // with the heading first), then the others by relevance.
    QList<Row> inHeadings = bestRows(
        {allTerms.isEmpty() ? QString() : QStringLiteral("{title heading} : (%1)").arg(allTerms), likes}, headings,
        limit);
    std::stable_partition(inHeadings.begin(), inHeadings.end(),
                          [&](const Row &row) { return holdsEveryTerm(row.foldedHeading, terms); });
    QSet<qint64> taken;
    for (const Row &row : inHeadings)
        taken.insert(row.id);
    QList<Row> rows = inHeadings;
    for (const Row &row : bestRows({allTerms, likes}, everywhere, limit + int(taken.size()))) {
        if (!taken.contains(row.id))
            rows.append(row);
    }
    if (rows.size() > limit)
        rows.resize(limit);

    QList<SearchHit> hits;
    for (Row &row : rows) {
        row.hit.found = foundText(terms, {{row.body, row.foldedBody},
                                          {row.hit.section, row.foldedHeading},
                                          {row.hit.pageTitle, foldedForSearch(row.hit.pageTitle)}});
        hits.append(row.hit);
    }
    return hits;
}

} // namespace viewer
