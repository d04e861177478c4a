#include "searchvocabulary.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace viewer {

namespace {

// Above every character: "word >= p AND word < p + lastCharacter" holds the
// words that begin with p.
const QString lastCharacter = QString::fromUcs4(U"\U0010FFFF");

QString backwards(QStringView word)
{
    QString reversed(word.size(), Qt::Uninitialized);
    std::reverse_copy(word.begin(), word.end(), reversed.begin());
    return reversed;
}

// A part for the trigram index's query syntax: one string, quotes doubled.
QString quotedPart(const QString &part)
{
    QString quoted = part;
    quoted.replace(u'"', QLatin1StringView("\"\""));
    return u'"' + quoted + u'"';
}

// So many words gather in memory before they go to the database anyway.
constexpr qsizetype mostPending = 50000;

} // namespace

int editDistance(QStringView a, QStringView b, int most)
{
    if (std::abs(a.size() - b.size()) > most)
        return most + 1;
    const int beyond = most + 1;
    std::array<int, 64> rowStore{};
    if (b.size() + 1 > qsizetype(rowStore.size()))
        return beyond;
    int *row = rowStore.data();
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[j] = int(std::min<qsizetype>(j, beyond));
    // Only the band of cells within `most` of the diagonal is worked out.
    for (qsizetype i = 1; i <= a.size(); ++i) {
        const qsizetype from = std::max<qsizetype>(1, i - most);
        const qsizetype to = std::min<qsizetype>(b.size(), i + most);
        int diagonal = row[from - 1];
        row[from - 1] = from == 1 ? int(std::min<qsizetype>(i, beyond)) : beyond;
        int smallest = row[from - 1];
        for (qsizetype j = from; j <= to; ++j) {
            const int above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1), beyond});
            diagonal = above;
            smallest = std::min(smallest, row[j]);
        }
        if (to < b.size())
            row[to + 1] = beyond;
        if (smallest > most)
            return beyond;
    }
    return row[b.size()];
}

// The statements asked most often, prepared once.
struct SearchVocabulary::Statements {
    explicit Statements(const QSqlDatabase &db)
        : find(db)
        , after(db)
        , before(db)
        , beginning(db)
        , ending(db)
        , inside(db)
    {
        find.prepare(QStringLiteral("SELECT id, pages, spelling FROM vocabulary WHERE word = ?"));
        after.prepare(QStringLiteral("SELECT word FROM vocabulary WHERE word >= ? ORDER BY word LIMIT 1"));
        before.prepare(QStringLiteral("SELECT word FROM vocabulary WHERE word < ? ORDER BY word DESC LIMIT 1"));
        beginning.prepare(QStringLiteral("SELECT word, pages FROM vocabulary WHERE word >= ? AND word < ?"
                                         " AND length(word) BETWEEN ? AND ?"));
        ending.prepare(QStringLiteral("SELECT word, pages FROM vocabulary WHERE reversed >= ? AND reversed < ?"
                                      " AND length(word) BETWEEN ? AND ?"));
        inside.prepare(QStringLiteral("SELECT v.word, v.pages FROM wordgrams g JOIN vocabulary v ON v.id = g.rowid"
                                      " WHERE wordgrams MATCH ? AND length(v.word) BETWEEN ? AND ?"));
        for (QSqlQuery *query : {&find, &after, &before, &beginning, &ending, &inside})
            query->setForwardOnly(true);
    }
    QSqlQuery find, after, before, beginning, ending, inside;
};

SearchVocabulary::SearchVocabulary(QString connection)
    : m_connection(std::move(connection))
{
}

SearchVocabulary::~SearchVocabulary() = default;

QStringList SearchVocabulary::creation()
{
    return {QStringLiteral("CREATE TABLE vocabulary (id INTEGER PRIMARY KEY, word TEXT NOT NULL UNIQUE,"
                           " reversed TEXT NOT NULL, spelling TEXT, pages INTEGER)"),
            QStringLiteral("CREATE INDEX vocabularyBackwards ON vocabulary (reversed)"),
            QStringLiteral("CREATE VIRTUAL TABLE wordgrams USING fts5(word, content = 'vocabulary',"
                           " content_rowid = 'id', tokenize = 'trigram')")};
}

void SearchVocabulary::count(const QHash<QString, QString> &words, int pages)
{
    for (auto it = words.begin(); it != words.end(); ++it) {
        Pending &pending = m_pending[it.key()];
        pending.pages += pages;
        if (pending.spelling.isEmpty())
            pending.spelling = it.value();
    }
    if (m_pending.size() > mostPending)
        store();
}

void SearchVocabulary::store()
{
    if (m_pending.isEmpty())
        return;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!m_statements)
        m_statements = std::make_unique<Statements>(db);
    QSqlQuery &find = m_statements->find;
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO vocabulary (word, reversed, spelling, pages) VALUES (?, ?, ?, ?)"));
    QSqlQuery insertGrams(db);
    insertGrams.prepare(QStringLiteral("INSERT INTO wordgrams (rowid, word) VALUES (?, ?)"));
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE vocabulary SET pages = ? WHERE id = ?"));
    QSqlQuery drop(db);
    drop.prepare(QStringLiteral("DELETE FROM vocabulary WHERE id = ?"));
    QSqlQuery dropGrams(db);
    dropGrams.prepare(QStringLiteral("INSERT INTO wordgrams (wordgrams, rowid, word) VALUES ('delete', ?, ?)"));
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it->pages == 0)
            continue;
        find.bindValue(0, it.key());
        const bool known = find.exec() && find.next();
        const qint64 id = known ? find.value(0).toLongLong() : 0;
        const int pages = (known ? find.value(1).toInt() : 0) + it->pages;
        find.finish();
        if (known && pages > 0) {
            update.bindValue(0, pages);
            update.bindValue(1, id);
            update.exec();
        } else if (known) {
            dropGrams.bindValue(0, id);
            dropGrams.bindValue(1, it.key());
            dropGrams.exec();
            drop.bindValue(0, id);
            drop.exec();
        } else if (pages > 0) {
            insert.bindValue(0, it.key());
            insert.bindValue(1, backwards(it.key()));
            insert.bindValue(2, it->spelling);
            insert.bindValue(3, pages);
            if (insert.exec()) {
                insertGrams.bindValue(0, insert.lastInsertId());
                insertGrams.bindValue(1, it.key());
                insertGrams.exec();
            }
        }
    }
    m_pending.clear();
    m_pending.squeeze();
}

SearchVocabulary::Holding SearchVocabulary::wordsHolding(const QString &part, int most) const
{
    Holding holding;
    if (part.isEmpty())
        return holding;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (part.size() < 3) {
        query.prepare(QStringLiteral("SELECT word, pages FROM vocabulary WHERE word >= ? AND word < ?"));
        query.bindValue(0, part);
        query.bindValue(1, QString(part + lastCharacter));
    } else {
        query.prepare(QStringLiteral("SELECT v.word, v.pages FROM wordgrams g JOIN vocabulary v ON v.id = g.rowid"
                                     " WHERE wordgrams MATCH ?"));
        query.bindValue(0, quotedPart(part));
    }
    // The part itself, then the words that begin with it, then the rest;
    // each by the pages they stand on.
    std::vector<std::tuple<int, int, QString>> found;
    if (query.exec()) {
        while (query.next()) {
            QString word = query.value(0).toString();
            const int kind = word == part ? 0 : word.startsWith(part) ? 1 : 2;
            found.emplace_back(kind, -query.value(1).toInt(), std::move(word));
        }
    }
    const auto kept = found.begin() + std::min<qsizetype>(most, qsizetype(found.size()));
    std::partial_sort(found.begin(), kept, found.end());
    holding.complete = kept == found.end();
    for (auto it = found.begin(); it != kept; ++it)
        holding.words << std::get<2>(*it);
    return holding;
}

bool SearchVocabulary::holds(const QString &part) const
{
    if (part.isEmpty())
        return false;
    if (part.size() < 3)
        return longestKnownBeginning(part) == part.size();
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT rowid FROM wordgrams WHERE wordgrams MATCH ? LIMIT 1"));
    query.addBindValue(quotedPart(part));
    return query.exec() && query.next();
}

bool SearchVocabulary::isWord(const QString &folded) const
{
    return !spelling(folded).isEmpty();
}

QString SearchVocabulary::spelling(const QString &folded) const
{
    if (!m_statements)
        m_statements = std::make_unique<Statements>(QSqlDatabase::database(m_connection, false));
    QSqlQuery &find = m_statements->find;
    find.bindValue(0, folded);
    QString spelling;
    if (find.exec() && find.next())
        spelling = find.value(2).toString();
    find.finish();
    return spelling;
}

// How many of the first characters of a folded text some word of the pages
// begins with. The word that shares the longest beginning with the text
// stands next to where the text would be sorted in.
qsizetype SearchVocabulary::longestKnownBeginning(QStringView folded) const
{
    if (!m_statements)
        m_statements = std::make_unique<Statements>(QSqlDatabase::database(m_connection, false));
    qsizetype longest = 0;
    for (QSqlQuery *query : {&m_statements->after, &m_statements->before}) {
        query->bindValue(0, folded.toString());
        if (query->exec() && query->next()) {
            const QString word = query->value(0).toString();
            const auto end = std::min(word.size(), folded.size());
            qsizetype shared = 0;
            while (shared < end && word[shared] == folded[shared])
                ++shared;
            longest = std::max(longest, shared);
        }
        query->finish();
    }
    return longest;
}

QStringList SearchVocabulary::compoundParts(const QString &folded) const
{
    constexpr qsizetype shortestPart = 3;
    constexpr qsizetype longestWord = 60;
    if (folded.size() < 2 * shortestPart || folded.size() > longestWord)
        return {};
    const qsizetype n = folded.size();
    constexpr int none = std::numeric_limits<int>::max();
    std::vector<int> parts(size_t(n + 1), none);    // fewest parts up to here
    std::vector<qsizetype> from(size_t(n + 1), -1); // where the last part begins
    std::vector<qsizetype> partEnd(size_t(n + 1), -1);
    parts[0] = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (parts[size_t(i)] == none)
            continue;
        // Every beginning of the rest up to this length begins a word.
        const qsizetype known = longestKnownBeginning(QStringView(folded).mid(i));
        for (qsizetype j = i + known; j >= i + shortestPart; --j) {
            for (const QStringView link : {u"", u"s", u"es", u"n"}) {
                if (!link.isEmpty() && (j == n || !QStringView(folded).mid(j).startsWith(link)))
                    continue;
                const qsizetype next = j + link.size();
                if (parts[size_t(i)] + 1 < parts[size_t(next)]) {
                    parts[size_t(next)] = parts[size_t(i)] + 1;
                    from[size_t(next)] = i;
                    partEnd[size_t(next)] = j;
                }
            }
        }
    }
    if (parts[size_t(n)] == none || parts[size_t(n)] < 2)
        return {};
    QStringList found;
    for (qsizetype at = n; at > 0; at = from[size_t(at)])
        found.prepend(folded.mid(from[size_t(at)], partEnd[size_t(at)] - from[size_t(at)]));
    // "Dreiecks" of "Dreiecksumfang" is looked for as the word "Dreieck":
    // parts are found inside words, so that finds it and its other forms.
    // "Kreis" stays, "Krei" being no word.
    for (qsizetype k = 0; k + 1 < found.size(); ++k) {
        for (const QStringView link : {u"es", u"s", u"n"}) {
            if (found[k].endsWith(link) && found[k].size() - link.size() >= shortestPart
                && isWord(QStringView(found[k]).chopped(link.size()).toString())) {
                found[k].chop(link.size());
                break;
            }
        }
    }
    return found;
}

QString SearchVocabulary::nearestWord(const QString &folded) const
{
    if (folded.size() < 5 || folded.size() > 60)
        return {};
    if (!m_statements)
        m_statements = std::make_unique<Statements>(QSqlDatabase::database(m_connection, false));
    const int most = folded.size() >= 9 ? 2 : 1;
    const qsizetype n = folded.size();
    // A word within `most` edits keeps one of `most + 1` pieces of this one
    // as it is: the first as its beginning, the last as its end, one
    // between somewhere inside. Only words holding a piece so are compared.
    const qsizetype first = n / (most + 1);
    const qsizetype last = n - (most == 1 ? first : 2 * first);
    const auto bindLengths = [&](QSqlQuery &query, int at) {
        query.bindValue(at, int(n - most));
        query.bindValue(at + 1, int(n + most));
    };
    QSqlQuery &beginning = m_statements->beginning;
    beginning.bindValue(0, folded.left(first));
    beginning.bindValue(1, QString(folded.left(first) + lastCharacter));
    bindLengths(beginning, 2);
    QSqlQuery &ending = m_statements->ending;
    ending.bindValue(0, backwards(QStringView(folded).right(last)));
    ending.bindValue(1, QString(backwards(QStringView(folded).right(last)) + lastCharacter));
    bindLengths(ending, 2);
    std::vector<QSqlQuery *> queries{&beginning, &ending};
    if (most == 2) {
        QSqlQuery &inside = m_statements->inside;
        inside.bindValue(0, quotedPart(folded.mid(first, n - first - last)));
        bindLengths(inside, 1);
        queries.push_back(&inside);
    }
    QString nearest;
    int nearestDistance = most + 1;
    int nearestPages = 0;
    for (QSqlQuery *query : queries) {
        if (!query->exec())
            continue;
        while (query->next()) {
            const QString word = query->value(0).toString();
            const int distance = editDistance(folded, word, most);
            const int pages = query->value(1).toInt();
            if (distance < nearestDistance || (distance == nearestDistance && pages > nearestPages)
                || (distance == nearestDistance && pages == nearestPages && word < nearest)) {
                nearest = word;
                nearestDistance = distance;
                nearestPages = pages;
            }
        }
        query->finish();
    }
    return nearestDistance <= most ? nearest : QString();
}

} // namespace viewer
