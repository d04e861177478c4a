#include "pagesource.h"
#include "pagetext.h"
#include "searchfolding.h"
#include "searchindex.h"
#include "searchquery.h"

#include <map>
#include <memory>

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The full-text index without a window: what a page's text is made of, how
// German is folded, and which sections a search finds, in which order.
class TestSearchIndex final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pageTextSplitsAtHeadingsAndIds();
    void pageTextIsWhatThePaneDraws_data();
    void pageTextIsWhatThePaneDraws();
    void pagesThePaneRefusesAreReportedAndTheRestIndexed();
    void foldedSpanLeadsBackToTheOriginal();
    void searchTextKeepsPhrasesTogether();
    void findsAsPeopleType_data();
    void findsAsPeopleType();
    void titleAndHeadingHitsComeFirst();
    void shortQueriesAnswerWithACappedList();
    void typosMeetTheWordMeant_data();
    void typosMeetTheWordMeant();
    void partHeldByManyWordsFindsThemAll();
    void wordInMostSectionsListsItsHeadingsFirst();
    void missingFolderIsReported();
    void hugePageIsIndexedOnlyAtItsBeginning();
    void searchWhileBuildingFindsThePagesStoredSoFar();
    void cacheIsReusedUpdatedAndRebuilt();
    void cacheIsKeptByOneIndexAtATime();
    void cacheStaysWholeWhenItsWordListIsMadeAnew();
    void wordsAreCutAsTheIndexCutsThem();
    void signsAboutAWordDoNotStopItsPartsOrItsSlip();
    void slipIsFoundBehindACommonEnding();
    void foldersReadTwiceHoldEachSectionOnce();
    void wordsFarApartOnAHugeSectionAnswerSoon();
    void readsPagesInTheirCharsetAsThePaneDoes_data();
    void readsPagesInTheirCharsetAsThePaneDoes();
    void teachersQueriesFindTheirSection_data();
    void teachersQueriesFindTheirSection();

private:
    viewer::SearchIndex m_index;
    // Keyed by folder name and filled on first use, so the rows for one folder share a single
    // build.
    std::map<QString, std::unique_ptr<viewer::SearchIndex>> m_bundled; // over the bundled page folders
};

namespace {

using viewer::PageText;
using viewer::readPageText;

// Shows four ways a section can begin: a heading without an id, an id around a heading, a further
// heading inside that element, and an id without a heading. The words in style, script and svg
// must not turn up in any section.
const char16_t *const wurzelPage =
    u"<!DOCTYPE html><html lang=\"de\"><head><meta charset=\"utf-8\"><title>Wurzeln</title>"
    u"<style>p { color: red }</style><script>var heimlich = 1;</script></head><body>"
    u"<h1>Wurzeln</h1><p>Vorwort ohne Anker.</p>"
    u"<section id=\"quadrat\"><h2>Quadratwurzel</h2><p>Die Quadratwurzel aus a ist die Zahl,"
    u" deren Quadrat a ergibt.</p><svg><text>Zeichnungstext</text></svg>"
    u"<h3>Rechenregeln</h3><p>Wurzeln multipliziert man &amp; dividiert man einzeln.</p></section>"
    u"<p id=\"nachtrag\">Ein Nachtrag mit Anker.</p></body></html>";

// The ö is written as a character reference, so a search for lösungen succeeds only if the
// reference is resolved before the text is indexed.
const char16_t *const gleichungPage =
    u"<html><head><title>Gleichungen</title></head><body>"
    u"<section id=\"mitternacht\"><h2>Mitternachtsformel</h2>"
    u"<p>Die L&ouml;sungen der quadratischen Gleichung gibt die Formel an.</p></section></body></html>";

// Supplies ö, ß, ä and Ü for the folding rows. The id sits on the heading itself, and the
// paragraph after it still belongs to that section.
const char16_t *const groessePage =
    u"<html><head><title>Größen</title></head><body>"
    u"<h2 id=\"einheiten\">Größen und Einheiten</h2>"
    u"<p>Die Maßeinheit der Länge ist das Meter. Übungsaufgaben folgen.</p></body></html>";

// A page that speaks of circles often, and one whose heading is the circle.
const char16_t *const bodyOnlyPage =
    u"<html><head><title>Sammelseite</title></head><body><h2 id=\"vieles\">Vieles</h2>"
    u"<p>Kreis Kreis Kreis Kreis Kreis und noch einmal Kreis.</p></body></html>";
// Shows the word Kreis once, in its heading, against six times in the text of the page above. The
// ranking test sets the two against each other.
const char16_t *const headingPage =
    u"<html><head><title>Figuren</title></head><body><h2 id=\"kreis\">Der Kreis</h2>"
    u"<p>Umfang und Fläche.</p></body></html>";

// Turns hits into comparable texts. A section without an anchor ends in a bare #, and one whose
// heading is absent or equal to the title shows the title alone, as in Wurzeln#nachtrag and
// Wurzeln#.
QStringList captions(const QList<viewer::SearchHit> &hits)
{
    QStringList list;
    for (const auto &hit : hits)
        list << hit.caption() + u'#' + hit.anchor;
    return list;
}

} // namespace

void TestSearchIndex::initTestCase()
{
    QVERIFY2(m_index.isUsable(), qPrintable(m_index.error()));
    // The pages go in through readPageText and addPage, without any files. The first pair fixes
    // the type of the list, and the braced entries after it are converted to that type.
    for (auto [name, html] : {std::pair{"wurzel.htm", wurzelPage}, {"gleichung.htm", gleichungPage},
                              {"groesse.htm", groessePage}, {"sammel.htm", bodyOnlyPage},
                              {"figuren.htm", headingPage}})
        QVERIFY(m_index.addPage(QString::fromLatin1(name), readPageText(QString::fromUtf16(html))));
}

void TestSearchIndex::pageTextSplitsAtHeadingsAndIds()
{
    const PageText page = readPageText(QString::fromUtf16(wurzelPage));
    QCOMPARE(page.title, "Wurzeln");
    QStringList parts;
    // The h3 has no id of its own and keeps the anchor quadrat. The paragraph with the id nachtrag
    // opens a section with an empty heading and does not inherit Rechenregeln.
    for (const auto &section : page.sections)
        parts << section.anchor + u'|' + section.heading + u'|' + section.text;
    QCOMPARE(parts, QStringList({
                        "|Wurzeln|Vorwort ohne Anker.",
                        "quadrat|Quadratwurzel|Die Quadratwurzel aus a ist die Zahl, deren Quadrat a ergibt.",
                        "quadrat|Rechenregeln|Wurzeln multipliziert man & dividiert man einzeln.",
                        "nachtrag||Ein Nachtrag mit Anker.",
                    }));
}

// The search reads the tree the pane's parser builds: every named character,
// and the page mended as the parser mends it.
void TestSearchIndex::pageTextIsWhatThePaneDraws_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("text");
    QTest::newRow("named characters of formulas") << QStringLiteral("<p>a &sdot; b &rarr; c, &Delta;x &ne; 0&#x2009;m</p>")
                                                  << QStringLiteral("a ⋅ b → c, Δx ≠ 0 m");
    // The soft hyphen leaves nothing behind, so both halves become one searchable word.
    QTest::newRow("no-break space and soft hyphen") << QStringLiteral("<p>Hypo&shy;tenuse&nbsp;c</p>")
                                                    << QStringLiteral("Hypotenuse c");
    QTest::newRow("unclosed and misnested") << QStringLiteral("<p>eins<p>zwei <b>fett <i>kursiv</b> weiter</i>")
                                            << QStringLiteral("eins zwei fett kursiv weiter");
    // An HTML parser moves text that stands directly inside a table in front of it, so the word
    // comes out before the cell and is not lost.
    QTest::newRow("text the parser moves out of a table")
        << QStringLiteral("<table>vorab<tr><td>Zelle</td></tr></table>") << QStringLiteral("vorab Zelle");
    QTest::newRow("nothing shown from scripts, templates, drawings")
        << QStringLiteral("<p>sichtbar</p><template><p>Vorlage</p></template><noscript>ohne</noscript>"
                          "<svg><text>Bild</text></svg><math><mi>x</mi></math><script>a < b</script>")
        << QStringLiteral("sichtbar");
}

void TestSearchIndex::pageTextIsWhatThePaneDraws()
{
    QFETCH(QString, body);
    QFETCH(QString, text);
    // The body is left open, and the parser closes it at the end of the text. No row has a heading
    // or an id, so everything falls into one section.
    const PageText page = readPageText(QString(u"<html><head><title>T</title></head><body>" + body));
    QVERIFY2(page.problem.isEmpty(), qPrintable(page.problem));
    QCOMPARE(page.sections.size(), 1u);
    QCOMPARE(page.sections.front().text, text);
}

// A page the pane refuses (one that would take its parser minutes) is
// named in the report; the folder's other pages are found.
void TestSearchIndex::pagesThePaneRefusesAreReportedAndTheRestIndexed()
{
    QTemporaryDir dir;
    // The file is closed and its buffer written when page leaves scope, so the bytes are on disk
    // before the folder is read. A failing QVERIFY in here marks the test as failed but returns
    // from the lambda alone.
    const auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile page(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(bytes);
    };
    // 200,000 open tags nest as many levels deep in just 1,000,000 bytes. The reason expected in
    // the report is this depth, not the size.
    write("a-tief.htm", QByteArray("<div>").repeated(200000));
    write("b-kreis.htm", "<html><head><title>Kreis</title></head><body><p>Umfang</p></body></html>");
    viewer::SearchIndex index;
    const viewer::IndexReport report = index.addFolder(dir.path());
    QCOMPARE(report.pages, 1);
    QCOMPARE(report.problems.size(), 1);
    QVERIFY2(report.problems.front().contains(QStringLiteral("„a-tief.htm“"))
                 && report.problems.front().contains(QStringLiteral("zu tief verschachtelt")),
             qPrintable(report.problems.front()));
    QCOMPARE(captions(index.search(QStringLiteral("Umfang"))).size(), 1);
}

void TestSearchIndex::foldedSpanLeadsBackToTheOriginal()
{
    const QString text = QStringLiteral("Die Maßeinheit der LÄNGE");
    const viewer::FoldedText folded = viewer::foldForSearch(text);
    QCOMPARE(folded.text, "die masseinheit der lange");
    // ß folds to two letters, so positions drift apart: the match covers 4 to 15 in the folded
    // text but 4 to 14 in the original. originalSpan undoes that shift.
    const qsizetype at = folded.text.indexOf(u"masseinheit");
    const auto [begin, end] = folded.originalSpan(at, 11, text.size());
    QCOMPARE(text.mid(begin, end - begin), "Maßeinheit");
    // Both oe and ö end as o, and ß as ss, so all four spellings meet in one.
    QCOMPARE(viewer::foldedForSearch(u"Groesse Größe GRÖSSE grosse Café"), "grosse grosse grosse grosse cafe");
}

void TestSearchIndex::searchTextKeepsPhrasesTogether()
{
    QStringList terms;
    // Straight and German quotes both mark a phrase, and blanks inside it shrink to one. A quote
    // within a word ends that word and opens a phrase; without a closing quote the phrase runs to
    // the end of the text.
    for (const auto &term : viewer::parseSearchText(u"  Satz \"des  Pythagoras\" „Heron“ offen\"er Rest"))
        terms << (term.phrase ? u'"' + term.typed + u'"' : term.typed);
    QCOMPARE(terms, QStringList({"Satz", "\"des Pythagoras\"", "\"Heron\"", "offen", "\"er Rest\""}));
}

void TestSearchIndex::findsAsPeopleType_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("hits");
    QTest::addColumn<QString>("found");
    const QStringList quadrat{"Wurzeln – Quadratwurzel#quadrat"};
    const QStringList mitternacht{"Gleichungen – Mitternachtsformel#mitternacht"};
    const QStringList einheiten{"Größen – Größen und Einheiten#einheiten"};
    QTest::newRow("part of a compound") << "quadratwurz" << quadrat << "Quadratwurz";
    // The title counts for all four sections of its page. The one at nachtrag is a hit although
    // its own text lacks the word.
    QTest::newRow("compound in the title") << "wurzel"
                                           << QStringList{"Wurzeln#", "Wurzeln – Quadratwurzel#quadrat",
                                                          "Wurzeln – Rechenregeln#quadrat", "Wurzeln#nachtrag"}
                                           << "Wurzel";
    // The heading has the word in small letters inside a compound, the paragraph has it on its
    // own. The capital F shows that the marked word comes from the paragraph.
    QTest::newRow("end of a compound") << "formel" << mitternacht << "Formel";
    QTest::newRow("capitals") << "QUADRATWURZEL" << quadrat << "Quadratwurzel";
    QTest::newRow("umlaut typed") << "größe" << einheiten << "Größe";
    QTest::newRow("umlaut as oe, ß as ss") << "groesse" << einheiten << "Größe";
    QTest::newRow("umlaut as o, ß as ss") << "grosse" << einheiten << "Größe";
    QTest::newRow("ß as ss") << "masseinheit" << einheiten << "Maßeinheit";
    QTest::newRow("ä as a") << "lange" << einheiten << "Länge";
    QTest::newRow("ä as ae") << "laenge" << einheiten << "Länge";
    QTest::newRow("Ü as Ue") << "Uebungsaufgaben" << einheiten << "Übungsaufgaben";
    QTest::newRow("character reference") << "lösungen" << mitternacht << "Lösungen";
    QTest::newRow("all words must occur") << "quadratischen gleichung" << mitternacht << "quadratischen";
    // Each word occurs somewhere, but one in gleichung.htm and the other in groesse.htm, so no
    // page meets the whole query.
    QTest::newRow("words on different pages") << "lösungen meter" << QStringList() << "";
    QTest::newRow("phrase") << "\"quadratischen Gleichung\"" << mitternacht << "quadratischen Gleichung";
    QTest::newRow("phrase out of order") << "\"Gleichung quadratischen\"" << QStringList() << "";
    QTest::newRow("script is no text") << "heimlich" << QStringList() << "";
    QTest::newRow("drawing is no text") << "Zeichnungstext" << QStringList() << "";
    QTest::newRow("nothing") << "Zylinder" << QStringList() << "";
}

void TestSearchIndex::findsAsPeopleType()
{
    QFETCH(QString, query);
    QFETCH(QStringList, hits);
    QFETCH(QString, found);
    const QList<viewer::SearchHit> result = m_index.search(query);
    QStringList got = captions(result);
    // Both lists are sorted so that the order does not matter. QFETCH made hits a local copy, so
    // the table itself is not changed.
    got.sort();
    hits.sort();
    QCOMPARE(got, hits); // the order is the ranking test's
    // The word to highlight is written as the page writes it.
    if (result.size() == 1)
        QCOMPARE(result.first().found, found);
    // With several hits the capitals can differ, as in Wurzeln and Quadratwurzel, so just the
    // folded forms are compared.
    for (const auto &hit : result)
        QCOMPARE(viewer::foldedForSearch(hit.found), viewer::foldedForSearch(found));
}

void TestSearchIndex::titleAndHeadingHitsComeFirst()
{
    // Six mentions in the text lose to a single one in the heading: the place of a word outweighs
    // its frequency.
    const QStringList found = captions(m_index.search(u"kreis"));
    QCOMPARE(found, QStringList({"Figuren – Der Kreis#kreis", "Sammelseite – Vieles#vieles"}));
    // Within a page, the sections whose heading holds the word come first.
    QCOMPARE(captions(m_index.search(u"wurzel")).mid(0, 2),
             QStringList({"Wurzeln#", "Wurzeln – Quadratwurzel#quadrat"}));
}

void TestSearchIndex::shortQueriesAnswerWithACappedList()
{
    // The second argument caps the list. The four sections of wurzel.htm alone all match an e
    // through their title, so it is the cap that makes the count 3.
    QCOMPARE(m_index.search(u"e", 3).size(), 3);
    // Queries of two letters are folded like longer ones: üb becomes ub and is found at the start
    // of Übungsaufgaben.
    QCOMPARE(captions(m_index.search(u"üb")), QStringList({"Größen – Größen und Einheiten#einheiten"}));
    QCOMPARE(captions(m_index.search(u"xq")), QStringList());
}

// A word within reach of a word of the pages is searched as that word,
// wherever the slip is: the word is found through a piece of it that the
// slip left as it was (its beginning, or a piece further in).
void TestSearchIndex::typosMeetTheWordMeant_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("meant"); // empty: nothing is near enough
    QTest::newRow("letter left out, nine letters") << "Pytagoras" << "Pythagoras";
    QTest::newRow("two letters swapped, ten letters") << "Pythagoars" << "Pythagoras";
    QTest::newRow("first letter wrong") << "Xythagoras" << "Pythagoras";
    QTest::newRow("two slips at the beginning") << "Xyhagoras" << "Pythagoras";
    QTest::newRow("three slips") << "Xyhagorax" << "";
    QTest::newRow("last letter wrong") << "Pythagorax" << "Pythagoras";
    QTest::newRow("letter left out, six letters") << "Kathte" << "Kathete";
    QTest::newRow("second letter wrong") << "Kxthete" << "Kathete";
    QTest::newRow("letter added at the end") << "Kathetee" << "Kathete";
    QTest::newRow("two slips in seven letters") << "Kahtete" << "";
    QTest::newRow("letter added, eleven letters") << "Hypothenuse" << "Hypotenuse";
    QTest::newRow("letter missing inside") << "Paralelogramm" << "Parallelogramm";
    QTest::newRow("umlaut written out") << "Winkelhalbiernde" << "Winkelhalbierende";
    QTest::newRow("four letters are not guessed at") << "Katz" << "";
}

void TestSearchIndex::typosMeetTheWordMeant()
{
    QFETCH(QString, typed);
    QFETCH(QString, meant);
    static viewer::SearchIndex index;
    static const bool filled = index.addPage(
        QStringLiteral("dreieck.htm"),
        readPageText(u"<html><head><title>Dreiecke</title></head><body><p>Der Satz des Pythagoras gilt im"
                     u" rechtwinkligen Dreieck: Kathete, Kathete und Hypotenuse. Ein Parallelogramm und die"
                     u" Winkelhalbierende.</p></body></html>"));
    QVERIFY(filled);
    const viewer::SearchAnswer answer = index.answer(typed);
    QCOMPARE(answer.suggestion, meant);
    QCOMPARE(answer.hits.size(), meant.isEmpty() ? 0 : 1);
}

// A part of words that many words hold: the words that begin with it are
// all found, however many, and the part as a word of its own comes first.
void TestSearchIndex::partHeldByManyWordsFindsThemAll()
{
    viewer::SearchIndex index;
    QString html = QStringLiteral("<html><head><title>Runde Dinge</title></head><body>");
    const QString letters = QStringLiteral("abcdefghij");
    for (int i = 0; i < 60; ++i) {
        const QString word = QStringLiteral("Kreis") + letters[i / 10] + letters[i % 10];
        html += QStringLiteral("<h2 id=\"k%1\">Abschnitt %1</h2><p>Hier steht %2.</p>").arg(i).arg(word);
    }
    html += QStringLiteral("<h2 id=\"kreis\">Der Kreis</h2><p>Rund.</p></body></html>");
    QVERIFY(index.addPage(QStringLiteral("kreise.htm"), readPageText(html)));
    const QList<viewer::SearchHit> hits = index.search(u"kreis");
    QCOMPARE(hits.size(), 61);
    QCOMPARE(hits.front().anchor, "kreis");
}

// A word that stands in more sections than are ranked: the sections whose
// heading holds it still come first, and the list is full.
void TestSearchIndex::wordInMostSectionsListsItsHeadingsFirst()
{
    viewer::SearchIndex index;
    for (int page = 0; page < 130; ++page) {
        QString html = QStringLiteral("<html><head><title>Seite %1</title></head><body>").arg(page);
        for (int section = 0; section < 10; ++section) {
            const bool heading = page == 129 && section >= 7;
            html += QStringLiteral("<h2 id=\"s%1\">%2</h2><p>Ein Winkel und noch ein Wort.</p>")
                        .arg(section)
                        .arg(heading ? QStringLiteral("Winkel %1").arg(section) : QStringLiteral("Abschnitt"));
        }
        QVERIFY(index.addPage(QStringLiteral("seite%1.htm").arg(page, 3, 10, QLatin1Char('0')),
                              readPageText(QString(html + QStringLiteral("</body></html>")))));
    }
    const QList<viewer::SearchHit> hits = index.search(u"winkel", 200);
    QCOMPARE(hits.size(), 200);
    QStringList first;
    for (qsizetype i = 0; i < 3; ++i)
        first << hits[i].section;
    first.sort();
    QCOMPARE(first, QStringList({"Winkel 7", "Winkel 8", "Winkel 9"}));
}

void TestSearchIndex::missingFolderIsReported()
{
    viewer::SearchIndex index;
    const viewer::IndexReport report = index.addFolder(QStringLiteral("/nirgends/Formel"));
    QCOMPARE(report.pages, 0);
    QCOMPARE(report.problems, QStringList("Der Seitenordner „/nirgends/Formel“ wurde nicht gefunden."));
}

// A page of 3 MB of text: its first million characters are found, what
// follows is not indexed, and the folder's other pages are as ever.
void TestSearchIndex::hugePageIsIndexedOnlyAtItsBeginning()
{
    QTemporaryDir dir;
    const auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile page(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(bytes);
    };
    const QByteArray filler = QByteArray("Flut ").repeated(150000); // 750,000 characters
    // The second section starts shortly after 750,000 characters, so Mittelwort still lies within
    // the first million. The filler behind it crosses the limit, and the section Ende would begin
    // beyond 1,500,000.
    write("a-riesig.htm", "<html><head><title>Riesig</title></head><body><p>Anfangswort " + filler
                              + "</p><h2 id=\"mitte\">Mitte</h2><p>Mittelwort " + filler + "</p><h2 id=\"ende\">Ende</h2><p>"
                              + filler + " Schlusswort</p></body></html>");
    write("b-kreis.htm", "<html><head><title>Kreis</title></head><body><p>Umfang</p></body></html>");
    viewer::SearchIndex index;
    QCOMPARE(index.addFolder(dir.path()).pages, 2);
    QCOMPARE(captions(index.search(u"Anfangswort")), QStringList{"Riesig#"});
    QCOMPARE(captions(index.search(u"Mittelwort")), QStringList{"Riesig – Mitte#mitte"});
    QCOMPARE(captions(index.search(u"Schlusswort")), QStringList());
    QCOMPARE(captions(index.search(u"Umfang")), QStringList{"Kreis#"});
}

// While a folder is read, the index answers from the pages already stored:
// the first page's word is found, the last one's not yet.
void TestSearchIndex::searchWhileBuildingFindsThePagesStoredSoFar()
{
    QTemporaryDir dir;
    for (int i = 0; i < 200; ++i) {
        // Padding to three digits makes the order by name the order by number, seite002 before
        // seite010. The first word is thus in the first file and the last word in the last one.
        QFile page(dir.filePath(QStringLiteral("seite%1.htm").arg(i, 3, 10, QLatin1Char('0'))));
        QVERIFY(page.open(QIODevice::WriteOnly));
        const QByteArray word = i == 0     ? QByteArray("Anfangswort")
                                : i == 199 ? QByteArray("Schlusswort")
                                           : "Seite " + QByteArray::number(i);
        page.write("<html><head><title>Seite</title></head><body><p>" + word + "</p></body></html>");
    }
    viewer::SearchIndex index;
    QStringList meanwhile;
    const viewer::IndexReport report = index.addFolder(dir.path(), nullptr, [&] {
        // Only the first call is recorded; by then page 0 must be stored and page 199 not yet. If
        // the callback never ran, the list would stay empty and the comparison below would fail.
        if (meanwhile.isEmpty())
            meanwhile << QString::number(index.search(u"anfangswort").size())
                      << QString::number(index.search(u"schlusswort").size());
    });
    QCOMPARE(report.pages, 200);
    QCOMPARE(meanwhile, QStringList({"1", "0"}));
    QCOMPARE(index.search(u"schlusswort").size(), 1);
}

// The index kept in a cache file: taken as it is when no page changed, a
// changed page read again and a gone one dropped, and a damaged or old
// cache built anew without a word.
void TestSearchIndex::cacheIsReusedUpdatedAndRebuilt()
{
    QTemporaryDir pages;
    QTemporaryDir cache;
    const QString cacheFile = cache.filePath(QStringLiteral("suche.sqlite"));
    const auto write = [&pages](const char *name, const QByteArray &word) {
        QFile page(pages.filePath(QString::fromLatin1(name)));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><head><title>" + word + "</title></head><body><p>Text mit " + word + "</p></body></html>");
    };
    write("a.htm", "Apfelbaum");
    write("b.htm", "Birnbaum");
    write("c.htm", "Kirschbaum");
    const auto open = [&](int pagesRead, const QStringList &found) {
        viewer::SearchIndex index(cacheFile);
        QVERIFY2(index.isUsable(), qPrintable(index.error()));
        const viewer::IndexReport report = index.addFolder(pages.path());
        QCOMPARE(report.pagesRead, pagesRead);
        QStringList got;
        for (const QString word : {"Apfelbaum", "Birnbaum", "Kirschbaum", "Pflaumenbaum"}) {
            if (!index.search(word).isEmpty())
                got << word;
        }
        QCOMPARE(got, found);
        // The words of the pages follow them: a part finds the pages there
        // are, and a slip meets only a word that is still there.
        QCOMPARE(index.search(u"baum").size(), found.size());
        QCOMPARE(index.answer(u"Kirschbaun").suggestion,
                 found.contains(QStringLiteral("Kirschbaum")) ? QStringLiteral("Kirschbaum") : QString());
        QCOMPARE(index.answer(u"Pflaumenbaun").suggestion,
                 found.contains(QStringLiteral("Pflaumenbaum")) ? QStringLiteral("Pflaumenbaum") : QString());
    };
    open(3, {"Apfelbaum", "Birnbaum", "Kirschbaum"});
    open(0, {"Apfelbaum", "Birnbaum", "Kirschbaum"});

    write("b.htm", "Pflaumenbaum"); // another size
    QVERIFY(QFile::remove(pages.filePath(QStringLiteral("c.htm"))));
    open(1, {"Apfelbaum", "Pflaumenbaum"});
    open(0, {"Apfelbaum", "Pflaumenbaum"});

    for (const QByteArray &damage : {QByteArray("kein Index"), QByteArray()}) {
        QFile file(cacheFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damage.isEmpty() ? QByteArray(4096, '\0') : damage.repeated(1000));
        file.close();
        open(2, {"Apfelbaum", "Pflaumenbaum"});
    }
}

// Two programs open on one page folder: the second builds its index in
// memory and leaves the first one's cache alone, which the next start takes.
void TestSearchIndex::cacheIsKeptByOneIndexAtATime()
{
    QTemporaryDir pages;
    QTemporaryDir cache;
    const QString cacheFile = cache.filePath(QStringLiteral("suche.sqlite"));
    for (const char *name : {"a.htm", "b.htm"}) {
        QFile page(pages.filePath(QString::fromLatin1(name)));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(QByteArray("<html><body><p>Seite ") + name + " mit Rhombus</p></body></html>");
    }
    auto first = std::make_unique<viewer::SearchIndex>(cacheFile);
    QCOMPARE(first->addFolder(pages.path()).pagesRead, 2);
    {
        viewer::SearchIndex second(cacheFile);
        QVERIFY2(second.isUsable(), qPrintable(second.error()));
        QCOMPARE(second.addFolder(pages.path()).pagesRead, 2);
        QCOMPARE(second.search(u"Rhombus").size(), 2);
    }
    QCOMPARE(first->search(u"Rhombus").size(), 2);
    first.reset();
    viewer::SearchIndex next(cacheFile);
    QCOMPARE(next.addFolder(pages.path()).pagesRead, 0);
    QCOMPARE(next.search(u"Rhombus").size(), 2);
}

namespace {

// A look into a cache file of its own, beside the index's: the file is the
// user's, and what it holds must be whole.
class CacheFile {
public:
    explicit CacheFile(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("blick"));
        db.setDatabaseName(path);
        m_open = db.open();
    }
    ~CacheFile() { QSqlDatabase::removeDatabase(QStringLiteral("blick")); }
    bool isOpen() const { return m_open; }
    bool run(const QString &statement) const
    {
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("blick")));
        return query.exec(statement);
    }
    qint64 number(const QString &statement) const
    {
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("blick")));
        return query.exec(statement) && query.next() ? query.value(0).toLongLong() : -1;
    }

private:
    bool m_open = false;
};

void writePage(const QString &path, const QByteArray &body)
{
    QFile page(path);
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><head><meta charset=\"utf-8\"><title>T</title></head><body><p>" + body + "</p></body></html>");
}

} // namespace

// So many words changed that the word list is made anew: its trigram index
// is made anew with it, not left pointing at words that are gone.
void TestSearchIndex::cacheStaysWholeWhenItsWordListIsMadeAnew()
{
    QTemporaryDir pages;
    QTemporaryDir cache;
    const QString cacheFile = cache.filePath(QStringLiteral("suche.sqlite"));
    const auto write = [&](const QByteArray &stem, const char *size) {
        QByteArray body;
        for (int i = 0; i < 20001; ++i)
            body += stem + QByteArray::number(i) + ' ';
        writePage(pages.filePath(QStringLiteral("a.htm")), body + size);
    };
    write("altwort", "");
    viewer::SearchIndex(cacheFile).addFolder(pages.path());
    write("neuwort", "x"); // another size: read again
    {
        viewer::SearchIndex index(cacheFile);
        QCOMPARE(index.addFolder(pages.path()).pagesRead, 1);
        QCOMPARE(index.search(u"euwort123").size(), 1); // found through the trigrams
        QCOMPARE(index.search(u"ltwort123").size(), 0);
    }
    const CacheFile file(cacheFile);
    QVERIFY(file.isOpen());
    QVERIFY(file.run(QStringLiteral("INSERT INTO wordgrams (wordgrams, rank) VALUES ('integrity-check', 1)")));
    QCOMPARE(file.number(QStringLiteral("SELECT count(*) FROM vocabulary WHERE word LIKE 'alt%'")), 0);
}

// The words a page brings and takes are the index's own: an accent written
// apart (NFD), a letter beyond the first plane and a word too long for
// anyone to look for leave the word list as the index is.
void TestSearchIndex::wordsAreCutAsTheIndexCutsThem()
{
    QTemporaryDir pages;
    QTemporaryDir cache;
    const QString cacheFile = cache.filePath(QStringLiteral("suche.sqlite"));
    writePage(pages.filePath(QStringLiteral("a.htm")), "Kreis");
    viewer::SearchIndex(cacheFile).addFolder(pages.path());
    writePage(pages.filePath(QStringLiteral("b.htm")),
              QString::fromUtf16(u"Die Fla\u0308che, die \U0001D465Ebene und ").toUtf8() + QByteArray(100, 'x'));
    {
        viewer::SearchIndex index(cacheFile);
        QCOMPARE(index.addFolder(pages.path()).pagesRead, 1);
        QCOMPARE(index.search(u"Fläche").size(), 1);
        QCOMPARE(index.search(u"Flaeche").size(), 1);
    }
    const auto listMatchesIndex = [&] {
        const CacheFile file(cacheFile);
        QCOMPARE(file.number(QStringLiteral("SELECT count(*) FROM terms WHERE length(term) <= 64"
                                            " AND term NOT IN (SELECT word FROM vocabulary)")),
                 0);
        QCOMPARE(file.number(QStringLiteral("SELECT count(*) FROM vocabulary WHERE word NOT IN (SELECT term FROM terms)")),
                 0);
    };
    listMatchesIndex();
    QVERIFY(QFile::remove(pages.filePath(QStringLiteral("b.htm"))));
    viewer::SearchIndex(cacheFile).addFolder(pages.path());
    listMatchesIndex();
}

// A comma or brackets about a word are no part of it: the word is still
// split into its parts, or met as the word it was meant to be.
void TestSearchIndex::signsAboutAWordDoNotStopItsPartsOrItsSlip()
{
    viewer::SearchIndex index;
    QVERIFY(index.addPage(QStringLiteral("kreis.htm"),
                          readPageText(u"<html><head><title>Kreis</title></head><body>"
                                       u"<p>Die Fläche des Kreises. Eine Kathete.</p></body></html>")));
    QCOMPARE(index.search(u"Kreisfläche").size(), 1);
    QCOMPARE(index.search(u"Kreisfläche,").size(), 1);
    QCOMPARE(index.search(u"(Kreisfläche)").size(), 1);
    QCOMPARE(index.answer(u"Kathte.").suggestion, QStringLiteral("Kathete"));
}

// A slip whose intact piece ends many frequent words: the word it was
// meant to be is still met, among the words that end so.
void TestSearchIndex::slipIsFoundBehindACommonEnding()
{
    viewer::SearchIndex index;
    QString filler;
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    for (int i = 0; i < 2100; ++i)
        filler += QStringLiteral("tung") + letters[i / 676] + letters[(i / 26) % 26] + letters[i % 26] + u' ';
    for (int page = 0; page < 2; ++page)
        QVERIFY(index.addPage(QStringLiteral("f%1.htm").arg(page),
                              readPageText(QString(u"<html><body><p>" + filler + u"</p></body></html>"))));
    QVERIFY(index.addPage(QStringLiteral("l.htm"), readPageText(u"<html><body><p>Die Leitung.</p></body></html>")));
    QCOMPARE(index.answer(u"Xeitung").suggestion, QStringLiteral("Leitung"));
}

// Reading a folder again into the same index (in memory) takes the pages
// it holds as they are.
void TestSearchIndex::foldersReadTwiceHoldEachSectionOnce()
{
    QTemporaryDir dir;
    for (const char *name : {"a.htm", "b.htm"})
        writePage(dir.filePath(QString::fromLatin1(name)), QByteArray("Seite ") + name + " mit Rhombus");
    viewer::SearchIndex index;
    const int sections = index.addFolder(dir.path()).sections;
    const viewer::IndexReport again = index.addFolder(dir.path());
    QCOMPARE(again.pagesRead, 0);
    QCOMPARE(again.sections, sections);
    QCOMPARE(index.search(u"Rhombus").size(), 2);
}

// Two words on one section of 800,000 characters, the one 400,000 times:
// where they stand closest is found in one pass, not one for each place
// (which took 44 s). A bound against that, not a speed goal.
void TestSearchIndex::wordsFarApartOnAHugeSectionAnswerSoon()
{
    QTemporaryDir dir;
    writePage(dir.filePath(QStringLiteral("a.htm")), QByteArray("a ").repeated(400000) + "b");
    viewer::SearchIndex index;
    QCOMPARE(index.addFolder(dir.path()).pages, 1);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(index.search(u"a b").size(), 1);
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
}

// The search reads a page's bytes as the page pane shows them: the same
// characters found that the reader sees.
void TestSearchIndex::readsPagesInTheirCharsetAsThePaneDoes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("word"); // as shown: the search finds it
    // 0x8A is "Š" in Windows-1252, which pages that say Latin-1 mean; in
    // Latin-1 itself it is no letter at all.
    const QByteArray body = "<body><p>Preis \x8atrich Fl\xe4" "che</p></body></html>";
    QTest::newRow("Latin-1 declared, read as Windows-1252")
        << QByteArray("<html><head><meta charset=\"iso-8859-1\"></head>" + body) << QStringLiteral("Štrich");
    QTest::newRow("Windows-1252 declared") << QByteArray("<html><head><meta charset=\"windows-1252\"></head>" + body)
                                            << QStringLiteral("fläche");
    QTest::newRow("nothing declared, not UTF-8") << QByteArray("<html>" + body) << QStringLiteral("Štrich");
    QTest::newRow("nothing declared, UTF-8") << QByteArray("<html><body><p>Preis \xc5\xa0trich Fl\xc3\xa4" "che</p></body></html>")
                                              << QStringLiteral("Štrich");
    QTest::newRow("byte order mark over the declaration")
        << QByteArray("\xef\xbb\xbf<html><head><meta charset=\"iso-8859-1\"></head><body><p>Fl\xc3\xa4" "che</p></body></html>")
        << QStringLiteral("fläche");
    QTest::newRow("http-equiv") << QByteArray("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                              "charset=ISO-8859-1\"></head>" + body)
                                << QStringLiteral("Štrich");
}

void TestSearchIndex::readsPagesInTheirCharsetAsThePaneDoes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, word);
    QTemporaryDir dir;
    QFile page(dir.filePath(QStringLiteral("seite.htm")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(bytes);
    // page stays in scope during the search, so it is closed by hand. Otherwise the bytes could
    // still be in its buffer when the folder is read.
    page.close();
    viewer::SearchIndex index;
    QCOMPARE(index.addFolder(dir.path()).pages, 1);
    QCOMPARE(index.search(word).size(), 1);
    // What the pane shows holds the word too.
    QVERIFY(webpane::decodePage(bytes).contains(word, Qt::CaseInsensitive));
}

// What a teacher types, over the bundled pages: the section meant is among
// the first three rows. Compounds the pages write apart, typos, and words
// spread over a page's sections.
void TestSearchIndex::teachersQueriesFindTheirSection_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("section");
    // Empty unless a word is mistyped. Then it is the whole query with that word replaced: Satz
    // des Pythagoars gives Satz des Pythagoras.
    QTest::addColumn<QString>("suggestion");
    const QString kreis = QStringLiteral("Ebene Figuren – Kreis#kreis");
    const QString dreieck = QStringLiteral("Ebene Figuren – Dreieck (beliebig)#dreieck");
    const QString rechtwinklig = QStringLiteral("Ebene Figuren – Dreieck (rechtwinklig)#rechtwinklig");
    QTest::newRow("compound") << "Formel" << "Kreisfläche" << kreis << "";
    QTest::newRow("compound typed without umlaut") << "Formel" << "Kreisflaeche" << kreis << "";
    QTest::newRow("compound of words the page writes apart") << "Formel" << "Kreisumfang" << kreis << "";
    // The joining s belongs to neither word: Dreiecksumfang has to lead to the section about
    // Dreieck and Umfang.
    QTest::newRow("compound with a joining s") << "Formel" << "Dreiecksumfang" << dreieck << "";
    QTest::newRow("another with a joining s") << "Formel" << "Dreiecksfläche" << dreieck << "";
    QTest::newRow("words in different sections") << "Formel" << "Flache Kreis" << kreis << "";
    QTest::newRow("two words") << "Formel" << "Flächeninhalt Dreieck" << dreieck << "";
    QTest::newRow("a name") << "Formel" << "Satz des Pythagoras" << rechtwinklig << "";
    QTest::newRow("typo") << "Formel" << "Pytagoras" << rechtwinklig << "Pythagoras";
    QTest::newRow("typo in the second word") << "Formel" << "Satz des Pythagoars" << rechtwinklig
                                             << "Satz des Pythagoras";
    QTest::newRow("derivative") << "Formel" << "Ableitung Sinus"
                                << "Ableitungen und Integrale – Elementare Ableitungen#ableitung1" << "";
    QTest::newRow("solid") << "Formel" << "Volumen Kegel" << "Körper – Kreiskegel#kegel" << "";
    // This section shares the anchor dreieck with the one for the general triangle, so the caption
    // is what tells them apart.
    QTest::newRow("works as it did") << "Formel" << "Heron" << "Ebene Figuren – Formel des Heron#dreieck" << "";
    QTest::newRow("tips: a name") << "HTML" << "Satz des Pythagoras" << "Rechtwinklige Dreiecke berechnen – Die Sätze#" << "";
    QTest::newRow("tips: typo") << "HTML" << "Pytagoras" << "Rechtwinklige Dreiecke berechnen – Die Sätze#" << "Pythagoras";
}

void TestSearchIndex::teachersQueriesFindTheirSection()
{
    QFETCH(QString, folder);
    QFETCH(QString, query);
    QFETCH(QString, section);
    QFETCH(QString, suggestion);
    // A reference into the map: an unknown folder gets an empty pointer here, and the index made
    // below stays in the map for later rows.
    std::unique_ptr<viewer::SearchIndex> &index = m_bundled[folder];
    if (!index) {
        index = std::make_unique<viewer::SearchIndex>();
        // Requiring more than ten pages makes a wrong or nearly empty folder fail here and not as
        // a puzzling miss in the ranking.
        QVERIFY(index->addFolder(QStringLiteral(KALKORA_CONTENT_DIR "/") + folder).pages > 10);
    }
    const viewer::SearchAnswer answer = index->answer(query);
    const QStringList rows = captions(answer.hits);
    // The section may be in any of the first three rows. On failure six rows are printed, which
    // shows whether it came just behind them.
    QVERIFY2(rows.mid(0, 3).contains(section), qPrintable(rows.mid(0, 6).join(QLatin1StringView(" | "))));
    QCOMPARE(answer.suggestion, suggestion);
}

QTEST_GUILESS_MAIN(TestSearchIndex)
#include "tst_searchindex.moc"
