#pragma once

#include "pagetext.h"
#include "searchvocabulary.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>
#include <functional>
#include <memory>

class QLockFile;
class QSqlQuery;

namespace viewer {

struct SearchTerm;

// One section a search found.
struct SearchHit {
    QString fileName; // the page's file name in the page folder
    QString anchor;   // empty: the top of the page
    QString pageTitle;
    QString section;  // the section's heading, may be empty
    QString found;    // a word found, as the page writes it, to highlight there
    // The search's other words, to highlight there too: as the section
    // writes them, else folded (which the pane's find takes for any
    // spelling but "ae" for "ä"). None that `found` holds.
    QStringList alsoFound;

    // The row the result list shows: "Seitentitel – Abschnitt".
    QString caption() const;
};

// What a search brings: the sections found and, when a word of the search
// text was not found but a word of the pages is close to it, the search text
// with that word in its place (the hits are those of that text).
struct SearchAnswer {
    QList<SearchHit> hits;
    QString suggestion; // empty when every word was found as typed
    bool incomplete = false; // asked while the index was still being built
};

// What reading a page folder into the index brought.
struct IndexReport {
    int pages = 0;
    int sections = 0;
    int pagesRead = 0; // of `pages`, those read from their files this time (not taken from the cache)
    QStringList problems; // short German messages, one for each page that failed
};

// The full-text index over the pages of one folder: every section of every
// page, in an SQLite database. The sections' text is kept once, as the page
// writes it; an FTS5 table without content of its own indexes the words of
// the text folded (foldForSearch), and the pages' vocabulary
// (SearchVocabulary) turns a word of a query into the words of the pages
// that hold it. Texts and queries are folded alike. An index belongs to the
// thread that made it.
//
// Given a cache file, the index is kept there between starts: a page whose
// file has the name, size and modification time it had is taken from the
// cache, a changed or new one read again, a gone one dropped. A cache that
// is damaged, of another format or was left half written is built anew; one
// that cannot be written, or that another program has open, leaves the
// index in memory.
class SearchIndex final {
public:
    explicit SearchIndex(const QString &cacheFile = {});
    ~SearchIndex();
    SearchIndex(const SearchIndex &) = delete;
    SearchIndex &operator=(const SearchIndex &) = delete;

    // Whether the database could be set up; if not, why (German).
    bool isUsable() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Reads every page (*.htm, *.html) of the folder, in name order; stops
    // early once `stop` is set. The pages are read and folded on a helper
    // thread while this one fills the database. `meanwhile`, if given, is
    // called every few pages; it may search what is stored so far.
    IndexReport addFolder(const QString &folderPath, const std::atomic<bool> *stop = nullptr,
                          const std::function<void()> &meanwhile = {});
    bool addPage(const QString &fileName, const PageText &page);

    // The sections holding every term of the search text, best first: those
    // whose heading holds every term, then those whose page title does, then
    // the rest, each group by relevance (bm25, title and heading weighing
    // more than the text). At most `limit` hits. Of more than a thousand
    // sections found, the first thousand in page order are ranked.
    //
    // A word finds the words of the pages that hold it ("kreis" finds
    // "Kreis", "Halbkreis" and "Kreisfläche"): those that begin with it (all
    // of them, unless more than 500 do), and of the others the most
    // frequent. Signs about a word count for nothing. Words under three
    // letters find only words that begin with them, and of those the most
    // frequent: a capped list. A phrase in quotes finds its words as
    // written, in their order.
    //
    // A word that finds nothing on its own is split into parts the pages'
    // words begin with, a joining s, es or n allowed between them
    // ("Kreisfläche" as "Kreis" and "Fläche"); else, when a word of the
    // pages is within one edit of it (two from nine letters on; words of
    // five letters or more), that word is searched and named in the answer.
    //
    // With several words, after the sections whose heading holds them all,
    // the sections that hold them and the other sections of the pages that
    // hold them all (in sections of their own) go in this order: those
    // whose heading is about one of the words (a word of the heading is it,
    // then one that begins or ends with it), those holding the words close
    // together, those holding them all, the rest. A section headed by one of
    // the words is where a page about them all is best opened.
    SearchAnswer answer(QStringView text, int limit = 200) const;
    QList<SearchHit> search(QStringView text, int limit = 200) const { return answer(text, limit).hits; }

private:
    struct Row {
        qint64 id = 0;
        SearchHit hit;
        QString body;
        QString foldedHeading;
        QString foldedBody;
    };
    struct FoldedPage;
    class Insertion;
    static QList<Row> readRows(QSqlQuery &query);
    QString expressionOf(const SearchTerm &term) const;
    bool holdsAny(const QString &expression) const;
    enum class Texts { Headings, All }; // what a query looks into: titles and headings, or all
    QList<qint64> bestIds(Texts texts, const QString &match, int limit) const;
    QList<Row> sectionsOf(const QList<qint64> &ids) const;
    QList<Row> sectionsOfPagesHoldingAll(const QStringList &expressions, int limit) const;
    QList<Row> otherSectionsOf(const QStringList &pages, const QStringList &folded) const;
    bool run(const QString &statement);
    bool openDatabase(const QString &name);
    bool createTables();
    bool cacheIsCurrent();
    void dropPage(const QString &fileName);
    void beginBatch();
    void endBatch();
    void closeDatabase();

    QString m_connection;
    QString m_error;
    std::unique_ptr<QLockFile> m_cacheLock; // held while the cache is this index's
    bool m_cached = false; // the database is a cache file
    bool m_inBatch = false;
    // The pages' words. A search first brings them up to date with the
    // pages stored so far, so it changes the database while being const.
    mutable std::unique_ptr<SearchVocabulary> m_vocabulary;
};

} // namespace viewer
