#include "searchvocabulary.h"

#include "searchfolding.h"
#include "searchquery.h"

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

// The trigram index's query for the words that may hold a part (of three
// letters or more): three-letter pieces that cover it, side by side and the
// last. The index keeps no places, so a word found may hold them apart or
// in another order: what it finds is checked.
QString trigramsOf(const QString &part)
{
    QList<qsizetype> starts;
    for (qsizetype i = 0; i + 3 <= part.size(); i += 3)
        starts << i;
    if (!starts.isEmpty() && starts.back() + 3 < part.size())
        starts << part.size() - 3;
    QStringList pieces;
    for (const qsizetype i : std::as_const(starts))
        pieces << matchString(part.mid(i, 3));
    pieces.removeDuplicates();
    return pieces.join(QLatin1StringView(" AND "));
}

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
        , inside(db)
        , ending(db)
    {
        find.prepare(QStringLiteral("SELECT id, sections FROM vocabulary WHERE word = ?"));
        after.prepare(QStringLiteral("SELECT word FROM vocabulary WHERE word >= ? ORDER BY word LIMIT 1"));
        before.prepare(QStringLiteral("SELECT word FROM vocabulary WHERE word < ? ORDER BY word DESC LIMIT 1"));
        beginning.prepare(QStringLiteral("SELECT word, sections FROM vocabulary WHERE word >= ? AND word < ?"
                                         " AND length(word) BETWEEN ? AND ?"));
        // Of the words of a length that hold a piece, the most frequent two
        // thousand; of those that end with a piece, the same.
        inside.prepare(QStringLiteral("SELECT v.word, v.sections FROM wordgrams g JOIN vocabulary v ON v.id = g.rowid"
                                      " WHERE wordgrams MATCH ? AND length(v.word) BETWEEN ? AND ?"
                                      " ORDER BY g.rowid LIMIT 2000"));
        ending.prepare(QStringLiteral("SELECT v.word, v.sections FROM wordgrams g JOIN vocabulary v ON v.id = g.rowid"
                                      " WHERE wordgrams MATCH ? AND length(v.word) BETWEEN ? AND ?"
                                      " AND substr(v.word, -length(?)) = ? ORDER BY g.rowid LIMIT 2000"));
        for (QSqlQuery *query : {&find, &after, &before, &beginning, &inside, &ending})
            query->setForwardOnly(true);
    }
    QSqlQuery find, after, before, beginning, inside, ending;
};

SearchVocabulary::SearchVocabulary(QString connection, bool ready)
    : m_connection(std::move(connection))
    , m_ready(ready)
{
}

SearchVocabulary::~SearchVocabulary() = default;

SearchVocabulary::Statements &SearchVocabulary::statements() const
{
    if (!m_statements)
        m_statements = std::make_unique<Statements>(QSqlDatabase::database(m_connection, false));
    return *m_statements;
}

QStringList SearchVocabulary::creation()
{
    return {QStringLiteral("CREATE VIRTUAL TABLE terms USING fts5vocab(words, 'row')"),
            QStringLiteral("CREATE TABLE vocabulary (id INTEGER PRIMARY KEY, word TEXT NOT NULL UNIQUE,"
                           " sections INTEGER)"),
            // The three-letter pieces of the words, without their places:
            // a fraction of the size, made in a fraction of the time.
            QStringLiteral("CREATE VIRTUAL TABLE wordgrams USING fts5(word, content = 'vocabulary',"
                           " content_rowid = 'id', tokenize = 'trigram', detail = 'none', columnsize = 0)")};
}

QStringList SearchVocabulary::tables()
{
    return {QStringLiteral("terms"), QStringLiteral("vocabulary"), QStringLiteral("wordgrams")};
}

void SearchVocabulary::touch(QStringView folded)
{
    if (!m_ready || m_rebuild)
        return;
    for (const QStringView word : wordsIn(folded)) {
        if (word.size() <= longestWord)
            m_touched.insert(word.toString());
    }
    // So many words are looked up one by one no faster than the whole list
    // is made anew.
    constexpr qsizetype mostTouched = 20000;
    if (m_touched.size() > mostTouched) {
        m_rebuild = true;
        m_touched.clear();
        m_touched.squeeze();
    }
}

void SearchVocabulary::rebuild()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    m_statements.reset(); // none of them may be running
    for (const QString &statement :
         {// The trigram index first: it takes what it removes from the words
          // it was made of, which must still be there.
          QStringLiteral("INSERT INTO wordgrams (wordgrams) VALUES ('delete-all')"),
          QStringLiteral("DELETE FROM vocabulary"),
          // The most frequent first: a search through them in the order of
          // their ids meets the most frequent first and can stop early.
          // Words longer than anyone looks for stay out.
          QStringLiteral("INSERT INTO vocabulary (word, sections) SELECT term, doc FROM terms"
                         " WHERE length(term) <= %1 ORDER BY doc DESC, term").arg(longestWord),
          // In the order of ids: the index of words would give them in the
          // order of the alphabet, which the trigram index takes slowly.
          QStringLiteral("INSERT INTO wordgrams (rowid, word) SELECT id, word FROM vocabulary ORDER BY id"),
          QStringLiteral("INSERT INTO wordgrams (wordgrams) VALUES ('optimize')")}) {
        query.exec(statement);
    }
    m_ready = true;
    m_rebuild = false;
}

void SearchVocabulary::store()
{
    if (!m_ready || m_rebuild) {
        if (!m_building)
            rebuild();
        return;
    }
    if (m_touched.isEmpty())
        return;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery &find = statements().find;
    QSqlQuery counted(db);
    counted.setForwardOnly(true);
    counted.prepare(QStringLiteral("SELECT doc FROM terms WHERE term = ?"));
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO vocabulary (word, sections) VALUES (?, ?)"));
    QSqlQuery insertGrams(db);
    insertGrams.prepare(QStringLiteral("INSERT INTO wordgrams (rowid, word) VALUES (?, ?)"));
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE vocabulary SET sections = ? WHERE id = ?"));
    QSqlQuery drop(db);
    drop.prepare(QStringLiteral("DELETE FROM vocabulary WHERE id = ?"));
    QSqlQuery dropGrams(db);
    dropGrams.prepare(QStringLiteral("INSERT INTO wordgrams (wordgrams, rowid, word) VALUES ('delete', ?, ?)"));
    for (const QString &word : std::as_const(m_touched)) {
        counted.bindValue(0, word);
        const int sections = counted.exec() && counted.next() ? counted.value(0).toInt() : 0;
        counted.finish();
        find.bindValue(0, word);
        const bool known = find.exec() && find.next();
        const qint64 id = known ? find.value(0).toLongLong() : 0;
        find.finish();
        if (known && sections > 0) {
            update.bindValue(0, sections);
            update.bindValue(1, id);
            update.exec();
        } else if (known) {
            dropGrams.bindValue(0, id);
            dropGrams.bindValue(1, word);
            dropGrams.exec();
            drop.bindValue(0, id);
            drop.exec();
        } else if (sections > 0) {
            insert.bindValue(0, word);
            insert.bindValue(1, sections);
            if (insert.exec()) {
                insertGrams.bindValue(0, insert.lastInsertId());
                insertGrams.bindValue(1, word);
                insertGrams.exec();
            }
        }
    }
    m_touched.clear();
    m_touched.squeeze();
}

SearchVocabulary::Holding SearchVocabulary::wordsHolding(const QString &part, int most) const
{
    Holding holding;
    if (part.isEmpty() || !m_ready)
        return holding;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const QString pastBeginning = part + lastCharacter;
    const auto countBeginning = [&](int atMost) {
        QSqlQuery count(db);
        count.setForwardOnly(true);
        count.prepare(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM vocabulary WHERE word >= ? AND word < ?"
                                     " LIMIT ?)"));
        count.addBindValue(part);
        count.addBindValue(pastBeginning);
        count.addBindValue(atMost + 1);
        return count.exec() && count.next() ? count.value(0).toInt() : 0;
    };
    // The words in the order of their ids, which is the most frequent first
    // (new words of later pages come last).
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (part.size() >= 3) {
        query.prepare(QStringLiteral("SELECT v.word FROM (SELECT rowid AS id FROM wordgrams WHERE wordgrams MATCH ?"
                                     " ORDER BY rowid LIMIT ?) g JOIN vocabulary v ON v.id = g.id ORDER BY g.id"));
        query.addBindValue(trigramsOf(part));
    } else {
        // Of many words that begin so, the first in the order of ids are
        // found soon; of few, their index finds them.
        constexpr int many = 2000;
        query.prepare(countBeginning(many) > many
                          ? QStringLiteral("SELECT word FROM vocabulary WHERE +word >= ? AND +word < ? ORDER BY id LIMIT ?")
                          : QStringLiteral("SELECT word FROM vocabulary WHERE word >= ? AND word < ? ORDER BY id LIMIT ?"));
        query.addBindValue(part);
        query.addBindValue(pastBeginning);
    }
    // Of the words the trigrams find, a few hold them apart.
    const int asked = part.size() >= 3 ? 2 * most + 8 : most + 1;
    query.addBindValue(asked);
    QStringList found;
    int rows = 0;
    if (query.exec()) {
        while (query.next()) {
            ++rows;
            const QString word = query.value(0).toString();
            if (word.contains(part))
                found << word;
        }
    }
    holding.complete = rows < asked && found.size() <= most;
    // The part itself, then the words that begin with it, then the rest.
    found.removeOne(part);
    if (isWord(part))
        holding.words << part;
    for (const QString &word : std::as_const(found)) {
        if (word.startsWith(part))
            holding.words << word;
    }
    for (const QString &word : std::as_const(found)) {
        if (!word.startsWith(part))
            holding.words << word;
    }
    holding.words = holding.words.mid(0, most);
    if (!holding.complete)
        holding.fewBeginning = countBeginning(mostBeginning) <= mostBeginning;
    return holding;
}

bool SearchVocabulary::isWord(const QString &folded) const
{
    QSqlQuery &find = statements().find;
    find.bindValue(0, folded);
    const bool known = find.exec() && find.next();
    find.finish();
    return known;
}

// How many of the first characters of a folded text some word of the pages
// begins with. The word that shares the longest beginning with the text
// stands next to where the text would be sorted in.
qsizetype SearchVocabulary::longestKnownBeginning(QStringView folded) const
{
    qsizetype longest = 0;
    for (QSqlQuery *query : {&statements().after, &statements().before}) {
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
    if (folded.size() < 2 * shortestPart || folded.size() > longestWord || !m_ready)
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
    if (folded.size() < 5 || folded.size() > longestWord || !m_ready)
        return {};
    const int most = folded.size() >= 9 ? 2 : 1;
    const qsizetype n = folded.size();
    // A word within `most` edits keeps one of `most + 1` pieces of this one
    // as it is: the first as its beginning, another somewhere inside it.
    // Only the words that hold a piece so are compared; the pieces after
    // the first have three letters at least.
    const qsizetype first = n / (most + 1);
    QStringList inner;
    if (most == 1)
        inner << folded.mid(first);
    else
        inner << folded.mid(first, first) << folded.mid(2 * first);
    QSqlQuery &beginning = statements().beginning;
    beginning.bindValue(0, folded.left(first));
    beginning.bindValue(1, QString(folded.left(first) + lastCharacter));
    beginning.bindValue(2, int(n - most));
    beginning.bindValue(3, int(n + most));
    QString nearest;
    int nearestDistance = most + 1;
    int nearestCount = 0;
    const auto compare = [&](QSqlQuery &query) {
        if (!query.exec())
            return;
        while (query.next()) {
            const QString word = query.value(0).toString();
            const int distance = editDistance(folded, word, most);
            const int count = query.value(1).toInt();
            if (distance < nearestDistance || (distance == nearestDistance && count > nearestCount)
                || (distance == nearestDistance && count == nearestCount && word < nearest)) {
                nearest = word;
                nearestDistance = distance;
                nearestCount = count;
            }
        }
        query.finish();
    };
    compare(beginning);
    // The last piece ends the word; one between stands anywhere in it.
    for (qsizetype k = 0; k < inner.size(); ++k) {
        const bool last = k + 1 == inner.size();
        QSqlQuery &query = last ? statements().ending : statements().inside;
        query.bindValue(0, trigramsOf(inner[k]));
        query.bindValue(1, int(n - most));
        query.bindValue(2, int(n + most));
        if (last) {
            query.bindValue(3, inner[k]);
            query.bindValue(4, inner[k]);
        }
        compare(query);
    }
    return nearestDistance <= most ? nearest : QString();
}

} // namespace viewer
