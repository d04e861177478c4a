#include "searchindex.h"

#include "pagesource.h"

#include "searchfolding.h"
#include "searchquery.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

// Where a part stands in a text, in order.
std::vector<qsizetype> placesOf(const QString &text, const QString &part)
{
    std::vector<qsizetype> places;
    if (part.isEmpty())
        return places;
    for (qsizetype at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + 1))
        places.push_back(at);
    return places;
}

// Where the parts stand closest together in a folded text: the span from
// the first to the end of the last, or {-1, 0} when one is missing. Each
// place of the first part is paired with the nearest place of each other
// part: in a short text looked for from there, in a long one found by
// halving among all their places, so that a text of many places costs no
// more than a few passes over it.
std::pair<qsizetype, qsizetype> closestSpan(const QString &folded, const QStringList &parts)
{
    std::pair<qsizetype, qsizetype> best{-1, 0};
    constexpr qsizetype shortText = 4096;
    if (folded.size() <= shortText) {
        const QString &first = parts.front();
        for (qsizetype at = folded.indexOf(first); at >= 0; at = folded.indexOf(first, at + 1)) {
            qsizetype begin = at;
            qsizetype end = at + first.size();
            for (qsizetype k = 1; k < parts.size(); ++k) {
                const qsizetype before = folded.lastIndexOf(parts[k], at);
                const qsizetype after = folded.indexOf(parts[k], at);
                const qsizetype pick = before >= 0 && (after < 0 || at - before <= after - at) ? before : after;
                if (pick < 0)
                    return best;
                begin = std::min(begin, pick);
                end = std::max(end, pick + parts[k].size());
            }
            if (best.first < 0 || end - begin < best.second)
                best = {begin, end - begin};
        }
        return best;
    }
    std::vector<std::vector<qsizetype>> others;
    for (qsizetype k = 1; k < parts.size(); ++k) {
        others.push_back(placesOf(folded, parts[k]));
        if (others.back().empty())
            return best;
    }
    for (const qsizetype at : placesOf(folded, parts.front())) {
        qsizetype begin = at;
        qsizetype end = at + parts.front().size();
        for (size_t k = 0; k < others.size(); ++k) {
            const std::vector<qsizetype> &places = others[k];
            const auto next = std::lower_bound(places.begin(), places.end(), at);
            qsizetype pick = -1;
            if (next != places.end() && *next == at)
                pick = at;
            else if (next == places.begin())
                pick = *next;
            else if (next == places.end() || at - *(next - 1) <= *next - at)
                pick = *(next - 1);
            else
                pick = *next;
            begin = std::min(begin, pick);
            end = std::max(end, pick + parts[qsizetype(k) + 1].size());
        }
        if (best.first < 0 || end - begin < best.second)
            best = {begin, end - begin};
    }
    return best;
}

// The words of a folded text.
QStringList wordsOf(const QString &folded)
{
    QStringList words;
    for (const QStringView word : wordsIn(folded))
        words << word.toString();
    return words;
}

// Words of mathematics that formulas write as a sign: a search for the word
// finds the sign too ("Ableitung Sinus" finds "(sin x)′ = cos x"). Folded;
// the sign is a word of its own, so "sin" does not find every "Sinn".
const QHash<QString, QString> &formulaSigns()
{
    static const QHash<QString, QString> signs{
        {QStringLiteral("sinus"), QStringLiteral("sin")},       {QStringLiteral("kosinus"), QStringLiteral("cos")},
        {QStringLiteral("cosinus"), QStringLiteral("cos")},     {QStringLiteral("tangens"), QStringLiteral("tan")},
        {QStringLiteral("kotangens"), QStringLiteral("cot")},   {QStringLiteral("cotangens"), QStringLiteral("cot")},
        {QStringLiteral("logarithmus"), QStringLiteral("log")},
    };
    return signs;
}

bool holdsEveryTerm(const QString &foldedText, const QList<SearchTerm> &terms)
{
    return std::all_of(terms.begin(), terms.end(),
                       [&](const SearchTerm &term) { return foldedText.contains(term.folded); });
}

// How the texts of the rows first write a folded word, as a word of its
// own; empty when they do not.
template<typename Rows>
QString writtenIn(const Rows &rows, const QString &word)
{
    for (const auto &row : rows) {
        const QString foldedTitle = foldedForSearch(row.hit.pageTitle);
        for (const auto &[original, folded] : {std::pair{&row.body, &row.foldedBody},
                                               {&row.hit.section, &row.foldedHeading},
                                               {&row.hit.pageTitle, &foldedTitle}}) {
            for (qsizetype at = folded->indexOf(word); at >= 0; at = folded->indexOf(word, at + 1)) {
                const qsizetype end = at + word.size();
                if ((at == 0 || !(*folded)[at - 1].isLetterOrNumber())
                    && (end == folded->size() || !(*folded)[end].isLetterOrNumber()))
                    return originalOfFolded(*original, at, word.size()).toString();
            }
        }
    }
    return {};
}

// Whether each term stands in the folded text at the beginning of a word.
bool beginsWords(const QString &foldedText, const QList<SearchTerm> &terms)
{
    return std::all_of(terms.begin(), terms.end(), [&](const SearchTerm &term) {
        for (qsizetype at = foldedText.indexOf(term.folded); at >= 0; at = foldedText.indexOf(term.folded, at + 1)) {
            if (at == 0 || !foldedText[at - 1].isLetterOrNumber())
                return true;
        }
        return false;
    });
}

} // namespace

QString SearchHit::caption() const
{
    if (section.isEmpty() || section == pageTitle)
        return pageTitle.isEmpty() ? fileName : pageTitle;
    return (pageTitle.isEmpty() ? fileName : pageTitle) + QStringLiteral(" – ") + section;
}

// The cache's format; a cache of another (or a half-written one, which
// says 0) is built anew.
constexpr int cacheFormat = 4;

SearchIndex::SearchIndex(const QString &cacheFile)
    : m_connection(nextConnectionName())
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        m_error = QStringLiteral("Der SQLite-Treiber von Qt (libqsqlite) fehlt.");
        return;
    }
    // One program at a time keeps a folder's cache; a second one open on
    // the same folder (a viewer started twice) builds its index in memory,
    // rather than take the cache for unfinished and make it anew under the
    // first one's hands.
    if (!cacheFile.isEmpty()) {
        m_cacheLock = std::make_unique<QLockFile>(cacheFile + QStringLiteral(".lock"));
        m_cacheLock->setStaleLockTime(0); // a lock is stale only when its program is gone
        if (!m_cacheLock->tryLock(0))
            m_cacheLock.reset();
    }
    if (m_cacheLock) {
        if (openDatabase(cacheFile) && cacheIsCurrent()) {
            m_cached = true;
            m_vocabulary = std::make_unique<SearchVocabulary>(m_connection, true);
            return;
        }
        // Damaged, of another format or never finished: made anew.
        closeDatabase();
        QFile::remove(cacheFile);
        m_error.clear();
        if (openDatabase(cacheFile) && createTables()) {
            m_cached = true;
            m_vocabulary = std::make_unique<SearchVocabulary>(m_connection, false);
            return;
        }
        // It cannot be written: the index lives in memory this time.
        closeDatabase();
        QFile::remove(cacheFile);
        m_error.clear();
    }
    m_cacheLock.reset();
    if (openDatabase(QStringLiteral(":memory:")))
        createTables();
    m_vocabulary = std::make_unique<SearchVocabulary>(m_connection, false);
}

bool SearchIndex::openDatabase(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(name);
        if (!db.open()) {
            m_error = db.lastError().text();
            return false;
        }
    }
    run(QStringLiteral("PRAGMA journal_mode = OFF"));
    run(QStringLiteral("PRAGMA synchronous = OFF"));

    return m_error.isEmpty();
}

void SearchIndex::closeDatabase()
{
    m_vocabulary.reset(); // its statements first
    {
        QSqlDatabase db = database(m_connection);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool SearchIndex::cacheIsCurrent()
{
    QSqlQuery query(database(m_connection));
    QStringList tables{QStringLiteral("files"), QStringLiteral("sections"), QStringLiteral("words"),
                       QStringLiteral("headings")};
    tables << SearchVocabulary::tables();
    return query.exec(QStringLiteral("PRAGMA user_version")) && query.next() && query.value(0).toInt() == cacheFormat
           && query.exec(QStringLiteral("SELECT count(*) FROM %1 WHERE 0").arg(tables.join(u',')));
}

bool SearchIndex::createTables()
{
    run(QStringLiteral("PRAGMA page_size = 8192"));
    QStringList statements{
        QStringLiteral("CREATE TABLE sections (id INTEGER PRIMARY KEY, page TEXT, anchor TEXT,"
                       " pageTitle TEXT, heading TEXT, body TEXT)"),
        QStringLiteral("CREATE INDEX sectionsOfPage ON sections (page)"),
        // The words of the folded texts; the texts themselves are the
        // sections', as the page writes them.
        QStringLiteral("CREATE VIRTUAL TABLE words USING fts5(title, heading, body, content = '',"
                       " tokenize = \"unicode61 remove_diacritics 0 categories 'L* N*'\")"),
        // The same of the titles and headings alone: a word that stands in
        // most sections stands in few headings.
        QStringLiteral("CREATE VIRTUAL TABLE headings USING fts5(title, heading, content = '',"
                       " tokenize = \"unicode61 remove_diacritics 0 categories 'L* N*'\")"),
        QStringLiteral("CREATE TABLE files (name TEXT PRIMARY KEY, size INTEGER, modified INTEGER)"),
    };
    statements << SearchVocabulary::creation();
    for (const QString &statement : std::as_const(statements)) {
        if (!run(statement))
            return false;
    }
    // Terms gather in memory up to this size before they go to the index as
    // one segment: fewer segments to merge while building.
    run(QStringLiteral("INSERT INTO words (words, rank) VALUES ('hashsize', 16777216)"));
    run(QStringLiteral("INSERT INTO headings (headings, rank) VALUES ('hashsize', 4194304)"));
    return isUsable();
}

// Takes a page out: its sections, their index entries, its words' counts.
// An index without content of its own is told what it took in: the folded
// texts, made again from the sections'.
void SearchIndex::dropPage(const QString &fileName)
{
    QSqlQuery query(database(m_connection));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id, pageTitle, heading, body FROM sections WHERE page = ?"));
    query.addBindValue(fileName);
    QSqlQuery unindex(database(m_connection));
    unindex.prepare(QStringLiteral("INSERT INTO words (words, rowid, title, heading, body)"
                                   " VALUES ('delete', ?, ?, ?, ?)"));
    QSqlQuery unindexHeading(database(m_connection));
    unindexHeading.prepare(QStringLiteral("INSERT INTO headings (headings, rowid, title, heading)"
                                          " VALUES ('delete', ?, ?, ?)"));
    if (query.exec()) {
        while (query.next()) {
            unindex.bindValue(0, query.value(0));
            unindexHeading.bindValue(0, query.value(0));
            for (int column = 1; column <= 3; ++column) {
                const QString folded = foldedForSearch(query.value(column).toString());
                m_vocabulary->touch(folded);
                unindex.bindValue(column, folded);
                if (column < 3)
                    unindexHeading.bindValue(column, folded);
            }
            unindex.exec();
            unindexHeading.exec();
        }
    }
    for (const QString &statement : {QStringLiteral("DELETE FROM sections WHERE page = ?"),
                                     QStringLiteral("DELETE FROM files WHERE name = ?")}) {
        QSqlQuery drop(database(m_connection));
        drop.prepare(statement);
        drop.addBindValue(fileName);
        drop.exec();
    }
}

SearchIndex::~SearchIndex()
{
    closeDatabase();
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

// The text of a page that is indexed: its first million characters, so
// one huge page costs no more than that ("_" asked of it, or memory).
constexpr qsizetype mostTextPerPage = 1 << 20;

void keepLeadingText(PageText &page)
{
    qsizetype left = mostTextPerPage;
    auto section = page.sections.begin();
    for (; section != page.sections.end() && left > 0; ++section) {
        section->heading.truncate(left);
        left -= section->heading.size();
        section->text.truncate(std::max<qsizetype>(left, 0));
        left -= section->text.size();
    }
    page.sections.erase(section, page.sections.end());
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
        keepLeadingText(page);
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
// prepared once for all the pages of a folder; the words go to the
// vocabulary.
class SearchIndex::Insertion final {
public:
    Insertion(const QSqlDatabase &db, SearchVocabulary &vocabulary)
        : m_vocabulary(vocabulary)
        , m_section(db)
        , m_words(db)
        , m_headings(db)
    {
        m_section.prepare(QStringLiteral("INSERT INTO sections (page, anchor, pageTitle, heading, body)"
                                         " VALUES (?, ?, ?, ?, ?)"));
        m_words.prepare(QStringLiteral("INSERT INTO words (rowid, title, heading, body) VALUES (?, ?, ?, ?)"));
        m_headings.prepare(QStringLiteral("INSERT INTO headings (rowid, title, heading) VALUES (?, ?, ?)"));
    }

    bool insert(const FoldedPage &page)
    {
        for (const FoldedPage::Section &section : page.sections) {
            m_section.bindValue(0, page.fileName);
            m_section.bindValue(1, section.part.anchor);
            m_section.bindValue(2, page.title);
            m_section.bindValue(3, section.part.heading);
            m_section.bindValue(4, section.part.text);
            if (!m_section.exec()) {
                m_error = m_section.lastError().text();
                return false;
            }
            const QVariant id = m_section.lastInsertId();
            m_words.bindValue(0, id);
            m_words.bindValue(1, page.foldedTitle);
            m_words.bindValue(2, section.foldedHeading);
            m_words.bindValue(3, section.foldedText);
            m_headings.bindValue(0, id);
            m_headings.bindValue(1, page.foldedTitle);
            m_headings.bindValue(2, section.foldedHeading);
            if (!m_words.exec() || !m_headings.exec()) {
                m_error = (m_words.lastError().isValid() ? m_words : m_headings).lastError().text();
                return false;
            }
            m_vocabulary.touch(section.foldedHeading);
            m_vocabulary.touch(section.foldedText);
        }
        m_vocabulary.touch(page.foldedTitle);
        return true;
    }

    // Why the last page could not be put in.
    QString error() const { return m_error; }

private:
    SearchVocabulary &m_vocabulary;
    QString m_error;
    QSqlQuery m_section;
    QSqlQuery m_words;
    QSqlQuery m_headings;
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

IndexReport SearchIndex::addFolder(const QString &folderPath, const std::atomic<bool> *stop,
                                   const std::function<void()> &meanwhile)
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
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.htm"), QStringLiteral("*.html")},
                                                     QDir::Files | QDir::Readable | QDir::Hidden,
                                                     QDir::Name | QDir::IgnoreCase);
    // The pages the cache holds as they are now are kept; the others are
    // read (again), and those gone from the folder dropped.
    QHash<QString, std::pair<qint64, qint64>> known;
    {
        QSqlQuery query(database(m_connection));
        query.setForwardOnly(true);
        if (query.exec(QStringLiteral("SELECT name, size, modified FROM files"))) {
            while (query.next())
                known.insert(query.value(0).toString(), {query.value(1).toLongLong(), query.value(2).toLongLong()});
        }
    }
    QStringList names;
    QHash<QString, std::pair<qint64, qint64>> stamps;
    QStringList dropped;
    for (const QFileInfo &file : files) {
        const std::pair<qint64, qint64> stamp{file.size(), file.lastModified().toMSecsSinceEpoch()};
        stamps.insert(file.fileName(), stamp);
        const auto before = known.constFind(file.fileName());
        if (before != known.constEnd() && *before == stamp) {
            ++report.pages;
            continue;
        }
        if (before != known.constEnd())
            dropped << file.fileName();
        names << file.fileName();
    }
    for (auto it = known.constBegin(); it != known.constEnd(); ++it) {
        if (!stamps.contains(it.key()))
            dropped << it.key();
    }
    if (names.isEmpty() && dropped.isEmpty()) {
        run(QStringLiteral("PRAGMA cache_size = -16384")); // as after a build, below
        QSqlQuery count(database(m_connection));
        if (count.exec(QStringLiteral("SELECT count(*) FROM sections")) && count.next())
            report.sections = count.value(0).toInt();
        return report;
    }
    // Until the cache is whole again it says it is not.
    if (m_cached)
        run(QStringLiteral("PRAGMA user_version = 0"));
    beginBatch();
    m_vocabulary->setBuilding(true);
    for (const QString &name : dropped)
        dropPage(name);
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

    Insertion insertion(database(m_connection), *m_vocabulary);
    QSqlQuery stamp(database(m_connection));
    stamp.prepare(QStringLiteral("INSERT INTO files (name, size, modified) VALUES (?, ?, ?)"));
    constexpr int pagesBetweenBreaks = 64;
    int sinceBreak = 0;
    bool whole = true;
    while (const std::optional<FoldedPage> page = queue.take()) {
        if (stopped())
            break;
        if (meanwhile && ++sinceBreak == pagesBetweenBreaks) {
            sinceBreak = 0;
            meanwhile();
        }
        if (!page->problem.isEmpty()) {
            report.problems << page->problem;
            continue;
        }
        if (!insertion.insert(*page)) {
            // The database fails (a full disk, say): what is in stays
            // searchable, and the cache, not whole, is made anew next time.
            // A page half in would leave its sections out of their row.
            report.problems << QStringLiteral("Die Seite „%1“ konnte nicht in den Suchindex aufgenommen werden: %2")
                                   .arg(page->fileName, insertion.error());
            whole = false;
            break;
        }
        ++report.pages;
        ++report.pagesRead;
        stamp.bindValue(0, page->fileName);
        stamp.bindValue(1, stamps.value(page->fileName).first);
        stamp.bindValue(2, stamps.value(page->fileName).second);
        stamp.exec();
    }
    queue.close();
    reader.join();
    m_vocabulary->setBuilding(false);
    // The pages a search reads again and again stay in memory: 16 MiB,
    // once built (building goes through far more than that, once).
    run(QStringLiteral("PRAGMA cache_size = -16384"));
    const bool madeAnew = !m_vocabulary->isReady() || m_vocabulary->needsRebuild();
    // Stopped (the program ends): the cache stays marked unfinished and is
    // made anew next time, so its word list is not worth making now.
    if (!stopped())
        m_vocabulary->store();
    // A first build leaves the index in many pieces, each of which every
    // term of a search is looked up in: merged into one, once.
    if (madeAnew && !stopped()) {
        run(QStringLiteral("INSERT INTO words (words) VALUES ('optimize')"));
        run(QStringLiteral("INSERT INTO headings (headings) VALUES ('optimize')"));
    }
    endBatch();
    // Whole only once all else is in the file: written after it, on its own.
    if (m_cached && whole && !stopped())
        run(QStringLiteral("PRAGMA user_version = %1").arg(cacheFormat));
#ifdef __GLIBC__
    // What building took (the index's buffers, the pages read) goes back to
    // the system; the allocator would keep it for the process otherwise.
    malloc_trim(0);
#endif
    QSqlQuery count(database(m_connection));
    if (count.exec(QStringLiteral("SELECT count(*) FROM sections")) && count.next())
        report.sections = count.value(0).toInt();
    return report;
}

bool SearchIndex::addPage(const QString &fileName, const PageText &page)
{
    const FoldedPage folded = FoldedPage::of(fileName, page);
    return Insertion(database(m_connection), *m_vocabulary).insert(folded);
}

// The rows a query of sections gives: id, page, anchor, page title,
// heading, text; the heading and text folded here, for the few rows read.
QList<SearchIndex::Row> SearchIndex::readRows(QSqlQuery &query)
{
    QList<Row> rows;
    if (!query.exec())
        return rows;
    while (query.next()) {
        Row row;
        row.id = query.value(0).toLongLong();
        row.hit = {query.value(1).toString(), query.value(2).toString(), query.value(3).toString(),
                   query.value(4).toString(), {}, {}};
        row.body = query.value(5).toString();
        row.foldedHeading = foldedForSearch(row.hit.section);
        row.foldedBody = foldedForSearch(row.body);
        rows.append(row);
    }
    return rows;
}

// The best `limit` sections that match, in the order of relevance (bm25).
// Of more than `mostRanked`, the first in page order: relevance costs its
// time for every section found, and tells little apart where a word stands
// in most of them.
QList<qint64> SearchIndex::bestIds(Texts texts, const QString &match, int limit) const
{
    const QString table = texts == Texts::Headings ? QStringLiteral("headings") : QStringLiteral("words");
    const QString weights = texts == Texts::Headings ? QStringLiteral("10.0, 5.0") : QStringLiteral("10.0, 5.0, 1.0");
    constexpr int mostRanked = 1000;
    const QSqlDatabase db = database(m_connection);
    QSqlQuery found(db);
    found.setForwardOnly(true);
    found.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ? ORDER BY rowid LIMIT %2")
                      .arg(table)
                      .arg(std::max(mostRanked, limit) + 1));
    found.addBindValue(match);
    QList<qint64> ids;
    if (found.exec()) {
        while (found.next())
            ids << found.value(0).toLongLong();
    }
    if (ids.size() > std::max(mostRanked, limit)) {
        ids.resize(limit);
        return ids;
    }
    QSqlQuery ranked(db);
    ranked.setForwardOnly(true);
    ranked.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ? ORDER BY bm25(%1, %2) LIMIT %3")
                       .arg(table, weights)
                       .arg(limit));
    ranked.addBindValue(match);
    ids.clear();
    if (ranked.exec()) {
        while (ranked.next())
            ids << ranked.value(0).toLongLong();
    }
    return ids;
}

// The sections of these ids, in this order, each read whole.
QList<SearchIndex::Row> SearchIndex::sectionsOf(const QList<qint64> &ids) const
{
    if (ids.isEmpty())
        return {};
    QStringList list;
    list.reserve(ids.size());
    for (const qint64 id : ids)
        list << QString::number(id);
    QSqlQuery query(database(m_connection));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id, page, anchor, pageTitle, heading, body FROM sections WHERE id IN (%1)")
                      .arg(list.join(u',')));
    QList<Row> rows = readRows(query);
    QHash<qint64, qsizetype> place;
    for (qsizetype i = 0; i < ids.size(); ++i)
        place.insert(ids[i], i);
    std::sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) { return place[a.id] < place[b.id]; });
    return rows;
}

// What a term asks of the index, in FTS5's query syntax; empty when no page
// holds it. A word is the words of the pages that hold it (of many, those
// that begin with it and the most frequent others), and a word that
// formulas write as a sign also the sign. A phrase, or a word with signs
// between its letters ("a²+b²"), is its words in their order, the last of
// an unquoted one also as the beginning of a word.
QString SearchIndex::expressionOf(const SearchTerm &term) const
{
    const QStringList tokens = wordsOf(term.folded);
    if (tokens.isEmpty())
        return {};
    if (term.phrase || tokens.size() > 1) {
        QString phrase = matchString(tokens.join(u' '));
        if (!term.phrase)
            phrase += u'*';
        return holdsAny(phrase) ? phrase : QString();
    }
    // Of the words that hold it, so many are looked for; those that begin
    // with it are all found through its beginning, unless they are many.
    constexpr int mostWords = 20;
    const QString &word = tokens.front();
    QStringList alternatives;
    bool held = false; // the words of the pages say so; else the index is asked
    if (!m_vocabulary->isReady()) {
        // A first build runs: the words that begin with it, from the index.
        alternatives << matchString(word) + u'*';
    } else {
        const SearchVocabulary::Holding holding = m_vocabulary->wordsHolding(word, mostWords);
        for (const QString &holder : holding.words)
            alternatives << matchString(holder);
        if (!holding.complete && holding.fewBeginning && word.size() >= 3)
            alternatives << matchString(word) + u'*';
        held = !holding.words.isEmpty();
    }
    if (const auto sign = formulaSigns().constFind(word); sign != formulaSigns().constEnd())
        alternatives << matchString(*sign);
    if (alternatives.isEmpty())
        return {};
    const QString expression = alternatives.size() == 1
                                   ? alternatives.front()
                                   : u'(' + alternatives.join(QLatin1StringView(" OR ")) + u')';
    return held || holdsAny(expression) ? expression : QString();
}

// Whether any section matches an expression.
bool SearchIndex::holdsAny(const QString &expression) const
{
    QSqlQuery query(database(m_connection));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT rowid FROM words WHERE words MATCH ? LIMIT 1"));
    query.addBindValue(expression);
    return query.exec() && query.next();
}

// Sections of the pages that hold every one of the terms (in any of their
// sections), each section holding at least one of them; in page order, at
// most `limit`. The pages are those of the term found in the fewest
// sections; a term in more than 200 is too common to start from.
// A page's sections are numbered in a row, so whether a page holds a term
// is one look into the index between its first and last.
QList<SearchIndex::Row> SearchIndex::sectionsOfPagesHoldingAll(const QStringList &expressions, int limit) const
{
    constexpr int mostStartedFrom = 200;
    const QSqlDatabase db = database(m_connection);
    QSqlQuery scan(db);
    scan.setForwardOnly(true);
    scan.prepare(QStringLiteral("SELECT rowid FROM words WHERE words MATCH ? ORDER BY rowid LIMIT %1")
                     .arg(mostStartedFrom + 1));
    QList<qint64> fewest;
    qsizetype rarest = -1;
    for (qsizetype i = 0; i < expressions.size(); ++i) {
        scan.bindValue(0, expressions[i]);
        QList<qint64> ids;
        if (scan.exec()) {
            while (scan.next())
                ids << scan.value(0).toLongLong();
        }
        if (rarest < 0 || ids.size() < fewest.size()) {
            fewest = ids;
            rarest = i;
        }
    }
    if (fewest.isEmpty() || fewest.size() > mostStartedFrom)
        return {};
    // The pages of those sections, each with the span of its sections.
    QStringList list;
    for (const qint64 id : std::as_const(fewest))
        list << QString::number(id);
    QSqlQuery pages(db);
    pages.setForwardOnly(true);
    pages.prepare(QStringLiteral("SELECT min(a.id), max(a.id) FROM sections a WHERE a.page IN"
                                 " (SELECT page FROM sections WHERE id IN (%1)) GROUP BY a.page ORDER BY min(a.id)")
                      .arg(list.join(u',')));
    std::vector<std::pair<qint64, qint64>> spans;
    if (pages.exec()) {
        while (pages.next())
            spans.emplace_back(pages.value(0).toLongLong(), pages.value(1).toLongLong());
    }
    QSqlQuery within(db);
    within.setForwardOnly(true);
    within.prepare(QStringLiteral("SELECT rowid FROM words WHERE words MATCH ? AND rowid BETWEEN ? AND ? LIMIT 1"));
    const auto holds = [&](const QString &expression, const std::pair<qint64, qint64> &span) {
        within.addBindValue(expression);
        within.addBindValue(span.first);
        within.addBindValue(span.second);
        const bool found = within.exec() && within.next();
        within.finish();
        return found;
    };
    QSqlQuery sections(db);
    sections.setForwardOnly(true);
    sections.prepare(QStringLiteral("SELECT rowid FROM words WHERE words MATCH ? AND rowid BETWEEN ? AND ?"
                                    " ORDER BY rowid"));
    const QString anyOf = expressions.join(QLatin1StringView(" OR "));
    QList<qint64> ids;
    for (const auto &span : spans) {
        bool all = true;
        for (qsizetype i = 0; i < expressions.size() && all; ++i)
            all = i == rarest || holds(expressions[i], span);
        if (!all)
            continue;
        sections.addBindValue(anyOf);
        sections.addBindValue(span.first);
        sections.addBindValue(span.second);
        if (sections.exec()) {
            while (sections.next() && ids.size() < limit)
                ids << sections.value(0).toLongLong();
        }
        if (ids.size() >= limit)
            break;
    }
    return sectionsOf(ids);
}

// The sections of the pages that hold at least one of the folded terms, in
// page order.
QList<SearchIndex::Row> SearchIndex::otherSectionsOf(const QStringList &pages, const QStringList &folded) const
{
    QList<Row> rows;
    if (pages.isEmpty())
        return rows;
    QStringList marks;
    for (qsizetype i = 0; i < pages.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery query(database(m_connection));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT s.id, s.page, s.anchor, s.pageTitle, s.heading, s.body"
                                 " FROM sections s WHERE s.page IN (%1) ORDER BY s.id")
                      .arg(marks.join(u',')));
    for (const QString &page : pages)
        query.addBindValue(page);
    rows = readRows(query);
    rows.removeIf([&folded](const Row &row) {
        return std::none_of(folded.begin(), folded.end(), [&row](const QString &term) {
            return row.foldedHeading.contains(term) || row.foldedBody.contains(term);
        });
    });
    return rows;
}

SearchAnswer SearchIndex::answer(QStringView text, int limit) const
{
    const QList<SearchTerm> typed = parseSearchText(text);
    if (typed.isEmpty() || !isUsable())
        return {};
    m_vocabulary->store();

    // What is looked for: the words as typed where they are found, else a
    // compound's parts, else the nearest word of the pages. A term without
    // a letter or digit ("+") asks for nothing.
    QList<SearchTerm> terms;
    QStringList expressions;
    QStringList asSearched;
    bool split = false;
    QList<qsizetype> correctedAt; // of the words in asSearched

    for (const SearchTerm &term : typed) {
        if (wordsOf(term.folded).isEmpty()) {
            asSearched << term.typed;
            continue;
        }
        if (const QString expression = expressionOf(term); !expression.isEmpty()) {
            terms << term;
            expressions << expression;
            asSearched << (term.phrase ? u'"' + term.typed + u'"' : term.typed);
            continue;
        }
        // Only a single word is split or corrected, without the signs about
        // it ("Kreisfläche," as "Kreisfläche").
        const QStringList words = wordsOf(term.folded);
        if (term.phrase || words.size() != 1)
            return {};
        const QString &word = words.front();
        QList<SearchTerm> parts;
        QStringList partExpressions;
        for (const QString &part : m_vocabulary->compoundParts(word)) {
            parts.append({originalOfFolded(term.typed, term.folded.indexOf(part), part.size()).toString(), part,
                          false});
            partExpressions << expressionOf(parts.back());
        }
        if (!parts.isEmpty() && !partExpressions.contains(QString())) {
            terms << parts;
            expressions << partExpressions;
            asSearched << term.typed;
            split = true;
            continue;
        }
        const QString nearest = m_vocabulary->nearestWord(word);
        if (nearest.isEmpty())
            return {};
        const SearchTerm meant{nearest, nearest, false}; // spelt as the pages write it below
        const QString expression = expressionOf(meant);
        if (expression.isEmpty())
            return {};
        terms << meant;
        expressions << expression;
        correctedAt << asSearched.size();
        asSearched << meant.typed;
    }
    if (terms.isEmpty())
        return {};

    const QString allTerms = expressions.join(QLatin1StringView(" AND "));

    // First the sections whose heading or page title holds every term (those
    // with the heading first), then the others by relevance.
    QList<Row> inHeadings = sectionsOf(bestIds(Texts::Headings, allTerms, limit));
    // Those whose heading holds every term first, and of each kind those
    // where the terms begin words ("Wurzeln" before "Quadratwurzel").
    const auto headingOrder = [&](const Row &row) {
        return (holdsEveryTerm(row.foldedHeading, terms) ? 0 : 2) + (beginsWords(row.foldedHeading, terms) ? 0 : 1);
    };
    std::stable_sort(inHeadings.begin(), inHeadings.end(),
                     [&](const Row &a, const Row &b) { return headingOrder(a) < headingOrder(b); });
    QSet<qint64> taken;
    for (const Row &row : inHeadings)
        taken.insert(row.id);
    QList<Row> rows = inHeadings;
    const qsizetype headingRows = rows.size();
    // Of the others only those read that can still be shown.
    QList<qint64> others;
    for (const qint64 id : bestIds(Texts::All, allTerms, limit + int(taken.size()))) {
        if (!taken.contains(id))
            others << id;
    }
    const qsizetype found = headingRows + others.size();
    others.resize(std::min<qsizetype>(others.size(), limit - headingRows));
    for (const Row &row : sectionsOf(others)) {
        taken.insert(row.id);
        rows.append(row);
    }

    QStringList folded;
    for (const SearchTerm &term : terms)
        folded << term.folded;
    constexpr qsizetype close = 40; // folded characters from the first term to the end of the last
    const auto standsClose = [&](const Row &row) {
        const auto span = closestSpan(row.foldedBody, folded);
        return span.first >= 0 && span.second <= close;
    };

    // With several terms, the other sections of the pages that hold every
    // term join those found so far (after the ones whose heading holds every
    // term), and all of them go in this order: those about one of the terms
    // (a word of the heading is the term, then one that begins or ends with
    // it), those holding the terms close
    // together ("Fläche des Kreises" for "Kreisfläche"), those holding every
    // term, the rest; each group by relevance.
    if (terms.size() > 1) {
        QList<Row> more = rows.mid(headingRows);
        rows.resize(headingRows);
        // Enough sections hold every term: the pages' other sections would
        // come after them anyway. Of many, only the pages of the best are
        // looked through: a search over every page that holds two common
        // words takes long on a big folder.
        constexpr qsizetype few = 10;
        if (found < limit) {
            // The pages of the best rows: those the first screen shows.
            constexpr qsizetype pagesLookedThrough = 20;
            QStringList pages;
            for (const Row &row : std::as_const(more)) {
                if (!pages.contains(row.hit.fileName))
                    pages << row.hit.fileName;
                if (pages.size() == pagesLookedThrough)
                    break;
            }
            const QList<Row> others = found < few ? sectionsOfPagesHoldingAll(expressions, 4 * limit)
                                                  : otherSectionsOf(pages, folded);
            for (const Row &row : others) {
                if (!taken.contains(row.id))
                    more.append(row);
            }
        }
        const auto order = [&](const Row &row) {
            // A word of the heading is one of the terms, or else a compound
            // of one ("Kreiskegel" and "Kegelstumpf" are about "Kegel").
            const QStringList headingWords = wordsOf(row.foldedHeading);
            const auto about = [&](auto isOf) {
                return std::any_of(folded.begin(), folded.end(), [&](const QString &term) {
                    return std::any_of(headingWords.begin(), headingWords.end(),
                                       [&](const QString &word) { return isOf(word, term); });
                });
            };
            if (about([](const QString &word, const QString &term) { return word == term; }))
                return 0;
            if (about([](const QString &word, const QString &term) {
                    return word.startsWith(term) || word.endsWith(term);
                }))
                return 1;
            const QString all = row.foldedHeading + u' ' + row.foldedBody;
            const bool holdsAll = std::all_of(folded.begin(), folded.end(),
                                              [&](const QString &term) { return all.contains(term); });
            return standsClose(row) ? 2 : holdsAll ? 3 : 4;
        };
        std::vector<std::pair<int, qsizetype>> keys;
        for (qsizetype i = 0; i < more.size(); ++i)
            keys.emplace_back(order(more[i]), i);
        std::stable_sort(keys.begin(), keys.end());
        for (const auto &[key, i] : keys)
            rows.append(more[i]);
    }
    if (rows.size() > limit)
        rows.resize(limit);

    SearchAnswer answer;
    if (!correctedAt.isEmpty()) {
        // The words meant, as the pages write them.
        for (const qsizetype at : std::as_const(correctedAt)) {
            if (const QString written = writtenIn(rows, asSearched[at]); !written.isEmpty())
                asSearched[at] = written;
        }
        answer.suggestion = asSearched.join(u' ');
    }
    for (Row &row : rows) {
        const auto span = split ? closestSpan(row.foldedBody, folded) : std::pair<qsizetype, qsizetype>{-1, 0};
        if (span.first >= 0 && span.second <= close) {
            row.hit.found = originalOfFolded(row.body, span.first, span.second).toString();
        } else {
            QList<SearchTerm> held;
            const QString foldedTitle = foldedForSearch(row.hit.pageTitle);
            for (const SearchTerm &term : terms) {
                if (row.foldedBody.contains(term.folded) || row.foldedHeading.contains(term.folded)
                    || foldedTitle.contains(term.folded))
                    held << term;
            }
            row.hit.found = foundText(held.isEmpty() ? terms : held, {{row.body, row.foldedBody},
                                                                      {row.hit.section, row.foldedHeading},
                                                                      {row.hit.pageTitle, foldedTitle}});
        }
        // The other words, marked on the page too: words of a search may
        // stand apart, even in other sections of the page.
        QStringList marked{foldedForSearch(row.hit.found)};
        for (const SearchTerm &term : terms) {
            if (std::any_of(marked.begin(), marked.end(), [&](const QString &m) { return m.contains(term.folded); }))
                continue;
            const qsizetype at = row.foldedBody.indexOf(term.folded);
            row.hit.alsoFound << (at >= 0 ? originalOfFolded(row.body, at, term.folded.size()).toString() : term.folded);
            marked << term.folded;
        }
        answer.hits.append(row.hit);
    }
    return answer;
}

} // namespace viewer
