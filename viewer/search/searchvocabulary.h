#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class QSqlDatabase;

namespace viewer {

// The words of the indexed pages, folded, kept in the index's database
// beside it: how the pages first write each, and on how many pages it
// stands. A small trigram index over the distinct words finds those that
// hold a part, and two sorted indexes (forwards and backwards) those that
// begin or end with one. So a query's word becomes the words of the pages
// it stands in, compounds are split into words the pages know, and a typo
// meets the word it was meant to be, all without the words in memory.
//
// Counts gather in memory as pages come and go, and go to the database in
// one pass (store()): at the end of a build, when a search asks, or when
// enough have gathered.
class SearchVocabulary final {
public:
    explicit SearchVocabulary(QString connection);
    ~SearchVocabulary();
    SearchVocabulary(const SearchVocabulary &) = delete;
    SearchVocabulary &operator=(const SearchVocabulary &) = delete;

    // The tables, in a new database.
    static QStringList creation();
    static QStringList tables() { return {QStringLiteral("vocabulary"), QStringLiteral("wordgrams")}; }

    // A page with these words (folded → as the page first writes them) came
    // (+1) or went (-1).
    void count(const QHash<QString, QString> &words, int pages);
    bool hasPending() const { return !m_pending.isEmpty(); }
    void store();

    // The words that hold a folded part: the part itself first when it is a
    // word, then the words that begin with it, the most frequent first; at
    // most `most`, and `complete` says whether that was all of them. Parts
    // under three letters are looked for at the beginning of words only.
    struct Holding {
        QStringList words;
        bool complete = true;
    };
    Holding wordsHolding(const QString &part, int most) const;
    bool holds(const QString &part) const;
    bool isWord(const QString &folded) const;
    QString spelling(const QString &folded) const;

    // The parts a folded word is made of, each the beginning of a word of
    // the pages and at least three letters long, a joining s, es or n
    // allowed after each but the last; the fewest parts, the first as long
    // as can be. A part that ends in a joining letter the word does without
    // is that word ("Dreiecks" of "Dreiecksumfang" as "Dreieck"). Empty when
    // the word is no such compound.
    QStringList compoundParts(const QString &folded) const;

    // The word of the pages nearest to a folded word: one edit away for
    // words of five letters or more, two from nine on; of several as near,
    // the one on the most pages. Empty when there is none.
    QString nearestWord(const QString &folded) const;

private:
    struct Pending {
        QString spelling;
        int pages = 0;
    };
    struct Statements;
    qsizetype longestKnownBeginning(QStringView folded) const;

    QString m_connection;
    QHash<QString, Pending> m_pending;
    mutable std::unique_ptr<Statements> m_statements; // prepared when first asked
};

// Levenshtein distance, or more than `most` once it is sure to be.
int editDistance(QStringView a, QStringView b, int most);

} // namespace viewer
