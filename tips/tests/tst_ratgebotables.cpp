// Integrity of ratgebo's four tables and profile: the shape of the topic tree,
// how the tree and the index meet their page tables, and which wordings lead
// to each page.

#include "ratgeboprofile.h"
#include "ratgebotables.h"
#include "tablequeries.h"

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTest>

using viewer::PageLink;
using viewer::TreeEntry;

using namespace tablequeries;

namespace {

QStringList keywords() { return texts(ratgebo::keywordList()); }

// Returns the captions of the areas for true and of the topics for false, both in table order. An
// empty parent marks an area.
QStringList treeCaptions(bool roots)
{
    QStringList captions;
    for (const TreeEntry &row : ratgebo::treeTable()) {
        if (row.parent.isEmpty() == roots)
            captions << row.caption.toString();
    }
    return captions;
}

} // namespace

// The tests build on one another: uniqueness, row counts and set comparisons only together show
// that the tables match one to one, so loosening one weakens others.
class RatgeboTables : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowCounts_data();
    void rowCounts();
    void treeKeysAreUnique();
    void treeCaptionsAreUnique();
    void everyParentIsAnEarlierRoot();
    void areas_data();
    void areas();
    void expandedOnAreasOnly();
    void everyTopicHasExactlyOneRowAndAreasNone();
    void noTwoTopicsOpenTheSamePage();
    void keywordListHasNoDuplicates();
    void keywordRowsAreListedOnceEach();
    void onlyPolarkoordinatenHasNoRow();
    void referencesHaveNoLeadingBackslash_data();
    void referencesHaveNoLeadingBackslash();
    void pagesInUse();
    void indexReachesEveryTreePage();
    void wordingsPerPage_data();
    void wordingsPerPage();
    void profile();
    void folderAndReferenceJoinWithOneBackslash();
};

void RatgeboTables::rowCounts_data()
{
    QTest::addColumn<qsizetype>("actual");
    QTest::addColumn<qsizetype>("expected");
    // 6 areas and 32 topics. The casts turn the spans' unsigned sizes into the column type that
    // QFETCH asks for.
    QTest::newRow("tree") << qsizetype(ratgebo::treeTable().size()) << qsizetype(38);
    QTest::newRow("tree pages") << qsizetype(ratgebo::treePageTable().size()) << qsizetype(32);
    QTest::newRow("keywords") << qsizetype(ratgebo::keywordList().size()) << qsizetype(57);
    // One less than the keywords, because "Polarkoordinaten" has no row.
    QTest::newRow("keyword pages") << qsizetype(ratgebo::keywordPageTable().size()) << qsizetype(56);
}

void RatgeboTables::rowCounts()
{
    QFETCH(qsizetype, actual);
    QFETCH(qsizetype, expected);
    QCOMPARE(actual, expected);
}

void RatgeboTables::treeKeysAreUnique()
{
    // The text joins the parts of a key, as in "ks1", so two rows clash only when the whole text
    // is the same.
    QStringList keys;
    for (const TreeEntry &row : ratgebo::treeTable())
        keys << row.key.text();
    QCOMPARE(firstDuplicate(keys), QString());
}

void RatgeboTables::treeCaptionsAreUnique()
{
    // Areas and topics are checked together, because the page table is looked up by caption alone:
    // an area named like a topic would find that topic's page.
    QCOMPARE(firstDuplicate(treeCaptions(true) + treeCaptions(false)), QString());
}

// The tree has two levels, and each topic hangs under the area added last.
void RatgeboTables::everyParentIsAnEarlierRoot()
{
    // Key text of the latest area. It is empty until the first area, so a topic standing before
    // any area fails.
    QString lastRoot;
    for (const TreeEntry &row : ratgebo::treeTable()) {
        if (row.parent.isEmpty()) {
            QCOMPARE(row.key.number, viewer::TreeKey::noNumber);
            // An area's key is its caption without a number. That is why areas() can compare a
            // row's parent with an area's caption.
            QCOMPARE(row.key.text(), row.caption.toString());
            lastRoot = row.key.text();
        } else {
            QVERIFY2(!lastRoot.isEmpty() && row.parent == lastRoot, qPrintable(row.key.text()));
            // Topic keys end in a number from 1 up, as in "f10".
            QVERIFY2(row.key.number >= 1, qPrintable(row.key.text()));
        }
    }
}

void RatgeboTables::areas_data()
{
    // Counted from 1 among the areas, not among all rows of the tree.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QStringList>("childKeys");
    QTest::addColumn<QString>("firstTopic");
    QTest::addColumn<QString>("lastTopic");

    QTest::newRow("Koordinatensystem") << 1 << "Koordinatensystem" << QStringList{"ks1", "ks2"}
                                       << "Koordinatensystem einrichten" << "Farbwerte einstellen";
    // The keys stand in table order, which is not the order of their numbers: f10 and f12 come
    // before f2, and f11 comes last. A new topic has to be entered at its place in the table.
    QTest::newRow("Funktionen") << 2 << "Funktionen"
                                << QStringList{"f1", "f10", "f12", "f2", "f3", "f4", "f5", "f6", "f7", "f8",
                                               "f9", "f11"}
                                << "beliebige Funktionen zeichnen" << "Ableitungen berechnen";
    // There is no g6, so the numbers of an area may have gaps.
    QTest::newRow("Geometrie") << 3 << "Geometrie" << QStringList{"g1", "g2", "g3", "g4", "g5", "g7", "g8"}
                               << "Dreiecke (beliebig)" << "3D-Baukasten";
    QTest::newRow("Algebra") << 4 << "Algebra" << QStringList{"a1", "a2", "a3"} << "Terme" << "Quaternionen";
    QTest::newRow("Gleichungen") << 5 << "Gleichungen" << QStringList{"gl1", "gl2", "gl3"}
                                 << "linear und quadratisch" << "lineare Gleichungssysteme";
    // The child lists of the six areas hold 2, 12, 7, 3, 3 and 5 keys, together the 32 topics of
    // the tree.
    QTest::newRow("Grafik") << 6 << "Grafik" << QStringList{"gr1", "gr2", "gr3", "gr4", "gr5"}
                            << "speichern intern" << "drucken";
}

void RatgeboTables::areas()
{
    QFETCH(int, position);
    QFETCH(QString, area);
    QFETCH(QStringList, childKeys);
    QFETCH(QString, firstTopic);
    QFETCH(QString, lastTopic);

    const QStringList roots = treeCaptions(true);
    QCOMPARE(roots.size(), 6);
    // The size is compared first, so positions 1 to 6 are valid indexes once they are reduced by
    // one.
    QCOMPARE(roots.at(position - 1), area);

    QStringList keys;
    QStringList captions;
    for (const TreeEntry &row : ratgebo::treeTable()) {
        if (row.parent == area) {
            keys << row.key.text();
            captions << row.caption.toString();
        }
    }
    // Compared as lists, so order counts as well as content. A failed QCOMPARE leaves the test, so
    // first() and last() below never meet an empty list.
    QCOMPARE(keys, childKeys);
    QCOMPARE(captions.first(), firstTopic);
    QCOMPARE(captions.last(), lastTopic);
}

void RatgeboTables::expandedOnAreasOnly()
{
    // The two sides must agree in both directions: every area is expanded and no topic is.
    for (const TreeEntry &row : ratgebo::treeTable())
        QVERIFY2(row.expanded == row.parent.isEmpty(), qPrintable(row.key.text()));
}

void RatgeboTables::everyTopicHasExactlyOneRowAndAreasNone()
{
    // With the set comparison at the end, this ties 32 topics to 32 rows: none is missing, doubled
    // or left over.
    for (const QString &topic : treeCaptions(false))
        QVERIFY2(referencesFor(ratgebo::treePageTable(), topic).size() == 1, qPrintable(topic));
    for (const QString &area : treeCaptions(true))
        QVERIFY2(referencesFor(ratgebo::treePageTable(), area).isEmpty(), qPrintable(area));
    // and no row waits for a caption the tree lacks
    QCOMPARE(toSet(captionsOf(ratgebo::treePageTable())), toSet(treeCaptions(false)));
}

void RatgeboTables::noTwoTopicsOpenTheSamePage()
{
    // Compares whole references, so the same page with and without an anchor would count as
    // different. pagesInUse() rules out anchors in the tree, which makes different references
    // different pages.
    QStringList references;
    for (const PageLink &row : ratgebo::treePageTable())
        references << row.pageReference.toString();
    QCOMPARE(firstDuplicate(references), QString());
}

void RatgeboTables::keywordListHasNoDuplicates()
{
    QCOMPARE(firstDuplicate(keywords()), QString());
}

void RatgeboTables::keywordRowsAreListedOnceEach()
{
    // Checks the way from row to keyword; the next test checks the way back. The row captions must
    // match the keyword list letter for letter.
    const QStringList rowKeywords = captionsOf(ratgebo::keywordPageTable());
    QCOMPARE(firstDuplicate(rowKeywords), QString());
    for (const QString &keyword : rowKeywords)
        QVERIFY2(keywords().contains(keyword), qPrintable(keyword));
}

void RatgeboTables::onlyPolarkoordinatenHasNoRow()
{
    QStringList withoutRow;
    for (const QString &keyword : keywords()) {
        if (referencesFor(ratgebo::keywordPageTable(), keyword).isEmpty())
            withoutRow << keyword;
    }
    // Giving this keyword a page means emptying this list and raising the row count of the keyword
    // pages from 56 to 57.
    QCOMPARE(withoutRow, QStringList{"Polarkoordinaten"});
}

void RatgeboTables::referencesHaveNoLeadingBackslash_data()
{
    QTest::addColumn<QString>("reference");
    // The prefix keeps the row names distinct, since some captions, such as "Symmetrie", stand in
    // both tables. The caption goes in as an argument, because addRow() reads its first parameter
    // as a printf format.
    for (const PageLink &row : ratgebo::treePageTable())
        QTest::addRow("tree %s", qPrintable(row.caption.toString())) << row.pageReference.toString();
    for (const PageLink &row : ratgebo::keywordPageTable())
        QTest::addRow("index %s", qPrintable(row.caption.toString())) << row.pageReference.toString();
}

void RatgeboTables::referencesHaveNoLeadingBackslash()
{
    QFETCH(QString, reference);
    // Also fixes the rest of the form: a number without leading zeros and an optional anchor in
    // small letters. "hilfe34.htm#potenz" fits; "hilfe0.htm", "buch.htm" and "\hilfe3.htm" do not.
    // Being static, the pattern is built once for all rows.
    static const QRegularExpression form(QStringLiteral("^hilfe[1-9][0-9]*\\.htm(#[a-z]+)?$"));
    QVERIFY2(form.match(reference).hasMatch(), qPrintable(reference));
}

// hilfe1 to hilfe22 and hilfe30 to hilfe41; only hilfe34 is opened at anchors,
// and only from the index.
void RatgeboTables::pagesInUse()
{
    QSet<QString> expectedPages;
    // Leaves out 23 to 29, which gives 22 + 12 = 34 pages.
    for (int n = 1; n <= 41; ++n) {
        if (n <= 22 || n >= 30)
            expectedPages << QStringLiteral("hilfe%1.htm").arg(n);
    }
    QSet<QString> pages;
    QSet<QString> anchored;
    // The sum of the two sets is their union, so a reference found in both tables is visited once.
    for (const QString &reference : referencesOf(ratgebo::treePageTable()) + referencesOf(ratgebo::keywordPageTable())) {
        // The anchor is cut off, so hilfe34.htm counts as one page here whether it is opened at
        // its top or at an anchor.
        pages << reference.section(u'#', 0, 0);
        if (reference.contains(u'#'))
            anchored << reference;
    }
    QCOMPARE(pages, expectedPages);
    QCOMPARE(anchored, (QSet<QString>{"hilfe34.htm#wurzel", "hilfe34.htm#potenz", "hilfe34.htm#absolut",
                                      "hilfe34.htm#integer"}));
    for (const QString &reference : referencesOf(ratgebo::treePageTable()))
        QVERIFY2(!reference.contains(u'#'), qPrintable(reference));
}

void RatgeboTables::indexReachesEveryTreePage()
{
    const QSet<QString> fromIndex = referencesOf(ratgebo::keywordPageTable());
    // The 34 pages opened at their top and the four anchors of hilfe34.htm.
    QCOMPARE(fromIndex.size(), 38);
    // What remains once the references shared with the tree are taken out: two pages without a
    // topic and the four anchors.
    const QSet<QString> indexOnly = fromIndex - referencesOf(ratgebo::treePageTable());
    QCOMPARE(indexOnly, (QSet<QString>{"hilfe35.htm", "hilfe36.htm", "hilfe34.htm#wurzel", "hilfe34.htm#potenz",
                                       "hilfe34.htm#absolut", "hilfe34.htm#integer"}));
    // This closes the proof: 38 references less the 6 found only in the index leave 32 in common,
    // which is as many as the tree has. So the index opens every one of them.
    QVERIFY(referencesOf(ratgebo::treePageTable()).size() == 32);
}

// Every page reference with the tree caption and the index keywords that open
// it: a cross-check of both page tables against the same topics.
void RatgeboTables::wordingsPerPage_data()
{
    // There are 38 rows, one for each reference of the index, and their keywords add up to 56, the
    // row count of the keyword pages. A new keyword row therefore needs its wording here too.
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QStringList>("keywords");

    // The reference serves as the row's name, and the test reads it back from there. It must be
    // spelled exactly as in the tables, anchor included.
    const auto row = [](const char *reference, const QString &topic, const QStringList &keywords) {
        QTest::newRow(reference) << topic << keywords;
    };
    row("hilfe1.htm", "beliebige Funktionen zeichnen", {"Funktionen zeichnen", "beliebige Funktionen zeichnen"});
    row("hilfe2.htm", "Kurvendiskussion", {"Kurvendiskussion"});
    row("hilfe3.htm", "linear und quadratisch",
        {u"Gleichungen lösen (linear/quadratisch)"_qs, u"lineare Gleichungen lösen"_qs});
    row("hilfe4.htm", "Dreiecke (beliebig)", {"Dreieck (beliebig)", "beliebige Dreiecke berechnen"});
    row("hilfe5.htm", "Fraktale", {"Fraktale zeichnen"});
    row("hilfe6.htm", "speichern als Bitmap", {"Speichern als BMP", "BMP Speichern von Grafik"});
    row("hilfe7.htm", "Terme", {"Terme vereinfachen"});
    row("hilfe8.htm", "Nullstellen", {"Nullstellen berechnen"});
    row("hilfe9.htm", "Wertetabelle", {"Wertetabelle berechnen"});
    row("hilfe10.htm", "Extrema", {"Extremwerte berechnen"});
    row("hilfe11.htm", "Ableitungen berechnen", {"Ableitungen berechnen"});
    row("hilfe12.htm", "Polstellen", {"Polstellen ermitteln"});
    row("hilfe13.htm", "Asymptoten", {"Asymptoten"});
    row("hilfe14.htm", "Koordinatensystem einrichten", {"Koordinatensystem einrichten"});
    row("hilfe15.htm", "beliebige Gleichungen",
        {u"Gleichungen lösen (beliebig)"_qs, u"beliebige Gleichungen lösen"_qs});
    row("hilfe16.htm", "Tangenten", {"Tangenten bestimmen", "Normale berechnen"});
    row("hilfe17.htm", "Dreiecke (rechtwinklig)", {"Dreieck (rechtwinklig)", "rechtwinklige Dreiecke berechnen"});
    row("hilfe18.htm", "speichern intern", {"Speichern intern"});
    row("hilfe19.htm", "drucken", {"Grafiken drucken", "Drucken von Grafik"});
    row("hilfe20.htm", "Drahtmodelle", {"Drahtmodelle zeichnen"});
    row("hilfe21.htm", "lineare Gleichungssysteme",
        {u"lineare Gleichungssysteme lösen"_qs, u"Gleichungssysteme lösen (linear)"_qs});
    row("hilfe22.htm", u"Flächenmodelle"_qs, {u"Flächenmodelle zeichnen"_qs});
    row("hilfe30.htm", "speichern als SVG", {"SVG", "Speichern in SVG", "SVG-Format speichern"});
    row("hilfe31.htm", u"speichern für (La)TEX"_qs, {"TEX-Format speichern", u"Speichern für (La)TEX"_qs});
    row("hilfe32.htm", "Farbwerte einstellen", {"Farbwerte einstellen"});
    row("hilfe33.htm", "komplexe Zahlen", {"Rechnen mit komplexen Zahlen", "komplexe Zahlen Rechnen"});
    row("hilfe34.htm", "Funktionsgleichungen eingeben", {"Funktionsgleichungen eingeben"});
    // An empty topic says that no tree entry may open this reference, only the index.
    row("hilfe34.htm#wurzel", {}, {"Wurzelfunktionen eingeben"});
    row("hilfe34.htm#potenz", {}, {"Potenzen eingeben"});
    row("hilfe34.htm#absolut", {}, {"Absolutbetrag", "Betrag einer Zahl"});
    row("hilfe34.htm#integer", {}, {u"Größtes Ganzes"_qs, "Integer"});
    row("hilfe35.htm", {}, {"komplexwertige Funktionen", "Funktionen, komplexwertig"});
    row("hilfe36.htm", {}, {u"Zeichenelemente hinzufügen"_qs});
    row("hilfe37.htm", "Konstruktionen", {"Konstruktionen", "Zeichnen mit Kalkora"});
    row("hilfe38.htm", "Symmetrie", {"Symmetrie"});
    row("hilfe39.htm", "Quaternionen", {"Quaternionen", "Rechnen mit Quaternionen"});
    row("hilfe40.htm", "Wendepunkte", {"Wendepunkte berechnen"});
    row("hilfe41.htm", "3D-Baukasten", {"3D-Baukasten"});
}

void RatgeboTables::wordingsPerPage()
{
    QFETCH(QString, topic);
    QFETCH(QStringList, keywords);
    // The row's name is the reference itself, set by the row helper of the data function.
    const QString reference = QString::fromLatin1(QTest::currentDataTag());

    QStringList topics;
    for (const PageLink &row : ratgebo::treePageTable()) {
        if (row.pageReference == reference)
            topics << row.caption.toString();
    }
    // Compared as a list, so a second topic with the same page fails, as does a topic where none
    // is expected.
    QCOMPARE(topics, topic.isEmpty() ? QStringList() : QStringList{topic});

    QStringList found;
    for (const PageLink &row : ratgebo::keywordPageTable()) {
        if (row.pageReference == reference)
            found << row.caption.toString();
    }
    // Compared as sets, because the order of the index rows does not matter here. Doubled rows are
    // left to keywordRowsAreListedOnceEach().
    QCOMPARE(toSet(found), toSet(keywords));
}

void RatgeboTables::profile()
{
    // The expected values are written out again on purpose of comparison, so a change to one of
    // them in the profile has to be made here as well.
    const viewer::ViewerProfile &p = ratgeboProfile();
    QCOMPARE(p.windowCaption.toString(), "Kalkora - Tipps und Hinweise");
    QCOMPARE(p.clientWidth, 12195);
    QCOMPARE(p.clientHeight, 9060);
    QCOMPARE(p.manualButtonVisible, true);
    // Without a value the index list keeps its design colour; a set colour would fail here.
    QVERIFY(!p.indexBackColor.has_value());
    QCOMPARE(p.startFromCommandLine, false);
    QCOMPARE(p.startPage.toString(), "\\HTML\\hilfe0.htm");
    QCOMPARE(p.pageFolder.toString(), "\\HTML\\");
    QCOMPARE(p.manualPage.toString(), "\\HTML\\buch.htm");

    // Equal address and size mean that the profile points at the very rows the functions return. A
    // copy with the same content would fail, and so would two tables put in each other's place.
    QCOMPARE(p.treeTable.data(), ratgebo::treeTable().data());
    QCOMPARE(p.treeTable.size(), ratgebo::treeTable().size());
    QCOMPARE(p.treePageTable.data(), ratgebo::treePageTable().data());
    QCOMPARE(p.treePageTable.size(), ratgebo::treePageTable().size());
    QCOMPARE(p.keywordList.data(), ratgebo::keywordList().data());
    QCOMPARE(p.keywordList.size(), ratgebo::keywordList().size());
    QCOMPARE(p.keywordPageTable.data(), ratgebo::keywordPageTable().data());
    QCOMPARE(p.keywordPageTable.size(), ratgebo::keywordPageTable().size());
}

void RatgeboTables::folderAndReferenceJoinWithOneBackslash()
{
    const viewer::ViewerProfile &p = ratgeboProfile();
    for (const auto table : {p.treePageTable, p.keywordPageTable}) {
        for (const PageLink &row : table) {
            // "\HTML\" and "hilfe34.htm#potenz" give "\HTML\hilfe34.htm#potenz".
            const QString joined = p.pageFolder.toString() + row.pageReference.toString();
            // Catches a reference with its own leading backslash, which would give
            // "\HTML\\hilfe34.htm". The literal stands for two backslashes.
            QVERIFY2(!joined.contains(u"\\\\"), qPrintable(joined));
            // Catches the opposite case: a folder without its closing backslash would give
            // "\HTMLhilfe34.htm", which passes the check before.
            QVERIFY2(joined.startsWith(u"\\HTML\\hilfe"), qPrintable(joined));
        }
    }
}

// The tests only read tables, so a main without a GUI is enough and no display is needed.
QTEST_GUILESS_MAIN(RatgeboTables)
#include "tst_ratgebotables.moc"
