#include "searchindex.h"

#include "searchfolding.h"
#include "searchquery.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>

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

// The original words that the longest term matched in a section's texts.
QString foundText(const QList<SearchTerm> &terms, std::initializer_list<QStringView> texts)
{
    const auto longest = std::max_element(terms.begin(), terms.end(), [](const auto &a, const auto &b) {
        return a.folded.size() < b.folded.size();
    });
    for (QStringView text : texts) {
        const FoldedText folded = foldForSearch(text);
        const qsizetype at = folded.text.indexOf(longest->folded);
        if (at >= 0) {
            const auto [begin, end] = folded.originalSpan(at, longest->folded.size(), text.size());
            return text.mid(begin, end - begin).toString();
        }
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
    if (!run(QStringLiteral("CREATE TABLE sections (id INTEGER PRIMARY KEY, page TEXT, anchor TEXT,"
                            " pageTitle TEXT, heading TEXT, body TEXT)"))
        || !run(QStringLiteral("CREATE VIRTUAL TABLE words USING fts5(title, heading, body,"
                               " tokenize = 'trigram')")))
        return;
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
    beginBatch();
    for (const QString &name : names) {
        if (stop && stop->load())
            break;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            report.problems << QStringLiteral("Die Seite „%1“ konnte nicht gelesen werden: %2")
                                   .arg(name, file.errorString());
            continue;
        }
        const PageText page = readPageText(decodePage(file.readAll()));
        if (addPage(name, page)) {
            ++report.pages;
            report.sections += int(page.sections.size());
        }
    }
    endBatch();
    return report;
}

bool SearchIndex::addPage(const QString &fileName, const PageText &page)
{
    QSqlDatabase db = database(m_connection);
    QSqlQuery section(db);
    section.prepare(QStringLiteral("INSERT INTO sections (page, anchor, pageTitle, heading, body)"
                                   " VALUES (?, ?, ?, ?, ?)"));
    QSqlQuery words(db);
    words.prepare(QStringLiteral("INSERT INTO words (rowid, title, heading, body) VALUES (?, ?, ?, ?)"));
    const QString title = page.title.isEmpty() ? fileName : page.title;
    const QString foldedTitle = foldedForSearch(title);
    for (const PageSection &part : page.sections) {
        section.addBindValue(fileName);
        section.addBindValue(part.anchor);
        section.addBindValue(title);
        section.addBindValue(part.heading);
        section.addBindValue(part.text);
        if (!section.exec())
            return false;
        words.addBindValue(section.lastInsertId());
        words.addBindValue(foldedTitle);
        words.addBindValue(foldedForSearch(part.heading));
        words.addBindValue(foldedForSearch(part.text));
        if (!words.exec())
            return false;
    }
    return true;
}

QList<SearchHit> SearchIndex::search(QStringView text, int limit) const
{
    const QList<SearchTerm> terms = parseSearchText(text);
    if (terms.isEmpty() || !isUsable())
        return {};

    QStringList matchTerms;
    QStringList conditions;
    QVariantList values;
    for (const SearchTerm &term : terms) {
        if (term.folded.size() >= shortestIndexedTerm) {
            matchTerms << quotedForMatch(term.folded);
        } else {
            conditions << QStringLiteral("(w.title || ' ' || w.heading || ' ' || w.body) LIKE ? ESCAPE '\\'");
            values << likePattern(term.folded);
        }
    }
    if (!matchTerms.isEmpty()) {
        conditions.prepend(QStringLiteral("words MATCH ?"));
        values.prepend(matchTerms.join(u' '));
    }
    // More rows than shown, so that title and heading hits further down the
    // relevance order can still move up.
    const int candidates = limit * 4;
    const QString order = matchTerms.isEmpty() ? QStringLiteral("w.rowid")
                                               : QStringLiteral("bm25(words, 10.0, 5.0, 1.0)");
    QSqlQuery query(database(m_connection));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT s.page, s.anchor, s.pageTitle, s.heading, s.body, w.title, w.heading"
                                 " FROM words w JOIN sections s ON s.id = w.rowid WHERE %1"
                                 " ORDER BY %2 LIMIT %3")
                      .arg(conditions.join(QLatin1StringView(" AND ")), order)
                      .arg(candidates));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return {};

    // Sections whose heading holds every term first, then those whose page
    // title does, each group in the order of relevance.
    QList<SearchHit> byPlace[3];
    while (query.next()) {
        SearchHit hit{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                      query.value(3).toString(), {}};
        const QString body = query.value(4).toString();
        hit.found = foundText(terms, {body, hit.section, hit.pageTitle});
        const int place = holdsEveryTerm(query.value(6).toString(), terms)   ? 0
                          : holdsEveryTerm(query.value(5).toString(), terms) ? 1
                                                                             : 2;
        byPlace[place].append(hit);
    }
    QList<SearchHit> hits = byPlace[0] + byPlace[1] + byPlace[2];
    if (hits.size() > limit)
        hits.resize(limit);
    return hits;
}

} // namespace viewer
