#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace viewer {

// The words of the indexed pages, folded, in the index's database beside
// it: each with the number of sections it stands in. They are the index's
// own terms (read through an fts5vocab table), so they are words exactly
// as the index cuts them. A small trigram index over them finds the words
// that hold a part, and their sorted order those that begin with one. So a
// query's word becomes the words of the pages it stands in, compounds are
// split into words the pages know, and a typo meets the word it was meant
// to be, all without the words in memory.
//
// After a first build the list is made in one pass from the index's terms.
// Later, the words of the pages that came or went are looked up again one
// by one (store()): at the end of a build, or when a search asks. While a
// first build runs there is no list yet (isReady()): a word then finds
// only the words that begin with it.
class SearchVocabulary final {
public:
    explicit SearchVocabulary(QString connection, bool ready);
    ~SearchVocabulary();
    SearchVocabulary(const SearchVocabulary &) = delete;
    SearchVocabulary &operator=(const SearchVocabulary &) = delete;

    // The tables, in a new database, over the index's table `words`.
    static QStringList creation();
    static QStringList tables();

    bool isReady() const { return m_ready; }
    // So many words changed that store() will make the list anew.
    bool needsRebuild() const { return m_rebuild; }
    // A first build runs: the list is made at its end, not before.
    void setBuilding(bool building) { m_building = building; }
    // The words of a folded text come or go with a page.
    void touch(QStringView folded);
    // Brings the list up to date with the index.
    void store();

    // The words that hold a folded part: the part itself first when it is a
    // word, then the words that begin with it, then the others, each kind
    // the most frequent first; at most `most`, and `complete` says whether
    // that was all of them. If not, `fewBeginning` says whether the words
    // that begin with it are no more than `mostBeginning`. Parts under three
    // letters are looked for at the beginning of words only.
    struct Holding {
        QStringList words;
        bool complete = true;
        bool fewBeginning = false;
    };
    static constexpr int mostBeginning = 500;
    // Words longer than this are no words of the list: nobody searches
    // for them, and the index keeps only the beginning of a very long one.
    static constexpr int longestWord = 64;
    Holding wordsHolding(const QString &part, int most) const;
    bool isWord(const QString &folded) const;

    // The parts a folded word is made of, each the beginning of a word of
    // the pages and at least three letters long, a joining s, es or n
    // allowed after each (the last may end in one); the fewest parts, and of
    // as few, the last as long as can be. A part that ends in a joining
    // letter the word does without is that word ("Dreiecks" of
    // "Dreiecksumfang" as "Dreieck"). Empty when the word is no such
    // compound.
    QStringList compoundParts(const QString &folded) const;

    // The word of the pages nearest to a folded word: one edit away for
    // words of five letters or more, two from nine on; of several as near,
    // the most frequent. Empty when there is none.
    QString nearestWord(const QString &folded) const;

private:
    struct Statements;
    Statements &statements() const;
    void rebuild();
    qsizetype longestKnownBeginning(QStringView folded) const;

    QString m_connection;
    bool m_ready = false;
    bool m_building = false;
    bool m_rebuild = false; // so many words changed that the list is made anew
    QSet<QString> m_touched;
    mutable std::unique_ptr<Statements> m_statements; // prepared when first asked
};

// Levenshtein distance, or more than `most` once it is sure to be.
int editDistance(QStringView a, QStringView b, int most);

} // namespace viewer
