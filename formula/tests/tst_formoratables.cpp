// Integrity of formora's four tables and profile: the shape of the topic tree,
// how the tree and the index meet their page tables, and the pages and anchors
// each table reaches.

#include "formoraprofile.h"
#include "formoratables.h"
#include "tablequeries.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <algorithm>

using viewer::PageLink;
using viewer::TreeEntry;

using namespace tablequeries;

namespace {

QStringList keywords() { return texts(formora::keywordList()); }

QStringList treeCaptions()
{
    QStringList captions;
    for (const TreeEntry &row : formora::treeTable())
        captions << row.caption.toString();
    return captions;
}

QStringList childKeys(const QString &parent)
{
    QStringList keys;
    for (const TreeEntry &row : formora::treeTable()) {
        if (row.parent == parent)
            keys << row.key.text();
    }
    return keys;
}

// page file -> anchors named by a table ("" for the page without anchor, "#"
// for the empty anchor)
QHash<QString, QSet<QString>> anchorsByPage(std::span<const PageLink> table)
{
    QHash<QString, QSet<QString>> anchors;
    for (const PageLink &row : table) {
        const QString reference = row.pageReference.toString();
        const qsizetype hash = reference.indexOf(u'#');
        const QString page = hash < 0 ? reference : reference.left(hash);
        anchors[page].insert(hash < 0 ? QString() : reference.mid(hash));
    }
    return anchors;
}

} // namespace

class FormoraTables : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowCounts_data();
    void rowCounts();
    void treeKeysAreUnique();
    void treeCaptionsAreUnique();
    void treeKeysAreWordsOrPrefixAndNumber();
    void parentIsMostRecentRowOneLevelUp();
    void areas_data();
    void areas();
    void onlyVektorenHasChildrenOfItsOwn();
    void expandedOnAreasAndVektoren();
    void everyTreeCaptionHasAPage();
    void treePageRowsThatNeverMatch();
    void treeCaptionsWithSeveralRows();
    void keywordListHasNoDuplicates();
    void keywordPageTableHasNoDuplicates();
    void everyKeywordHasExactlyOneRow();
    void keywordRowsOutsideTheList();
    void emptyAnchors();
    void referencesBeginWithOneBackslash_data();
    void referencesBeginWithOneBackslash();
    void anchorsReached_data();
    void anchorsReached();
    void keywordPages_data();
    void keywordPages();
    void wordingDiffersFromTree_data();
    void wordingDiffersFromTree();
    void profile();
    void folderAndReferenceJoinWithOneBackslash();
};

void FormoraTables::rowCounts_data()
{
    QTest::addColumn<qsizetype>("actual");
    QTest::addColumn<qsizetype>("expected");
    QTest::newRow("tree") << qsizetype(formora::treeTable().size()) << qsizetype(61);
    QTest::newRow("tree pages") << qsizetype(formora::treePageTable().size()) << qsizetype(66);
    QTest::newRow("keywords") << qsizetype(formora::keywordList().size()) << qsizetype(72);
    QTest::newRow("keyword pages") << qsizetype(formora::keywordPageTable().size()) << qsizetype(74);
}

void FormoraTables::rowCounts()
{
    QFETCH(qsizetype, actual);
    QFETCH(qsizetype, expected);
    QCOMPARE(actual, expected);
}

void FormoraTables::treeKeysAreUnique()
{
    QStringList keys;
    for (const TreeEntry &row : formora::treeTable())
        keys << row.key.text();
    QCOMPARE(firstDuplicate(keys), QString());
}

void FormoraTables::treeCaptionsAreUnique()
{
    QCOMPARE(firstDuplicate(treeCaptions()), QString());
}

void FormoraTables::treeKeysAreWordsOrPrefixAndNumber()
{
    static const QRegularExpression prefix(QStringLiteral("^[a-z]+0?$"));
    for (const TreeEntry &row : formora::treeTable()) {
        const QString key = row.key.text();
        if (row.parent.isEmpty()) {
            QVERIFY2(row.key.number == viewer::TreeKey::noNumber, qPrintable(key));
            QVERIFY2(!key.isEmpty(), qPrintable(row.caption.toString()));
        } else {
            QVERIFY2(row.key.number >= 0, qPrintable(key));
            QVERIFY2(prefix.match(row.key.prefix).hasMatch(), qPrintable(key));
        }
    }
}

void FormoraTables::parentIsMostRecentRowOneLevelUp()
{
    QStringList path; // keys from the root down to the row added last
    for (const TreeEntry &row : formora::treeTable()) {
        const QString parent = row.parent.toString();
        if (parent.isEmpty()) {
            path.clear();
        } else {
            const qsizetype level = path.indexOf(parent);
            QVERIFY2(level >= 0, qPrintable(row.key.text() + u" hangs under " + parent));
            path.resize(level + 1);
        }
        path << row.key.text();
    }
}

void FormoraTables::areas_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("children");

    const auto numbered = [](const QString &prefix, int first, int last) {
        QStringList keys;
        for (int n = first; n <= last; ++n)
            keys << prefix + QString::number(n);
        return keys;
    };
    QTest::newRow("1") << 1 << "Alphabet" << u"Griechisches Alphabet"_qs << QStringList();
    QTest::newRow("2") << 2 << "Rom" << u"Römische Zahlzeichen"_qs << QStringList();
    QTest::newRow("3") << 3 << "Prim" << "Primzahlen" << QStringList();
    QTest::newRow("4") << 4 << "Einheiten" << "Einheiten" << numbered("ein", 1, 4);
    QTest::newRow("5") << 5 << "Ebene" << "Ebene Figuren" << numbered("ks", 1, 10);
    QTest::newRow("6") << 6 << u"Körper"_qs << u"Körper"_qs << numbered("ko", 1, 7);
    QTest::newRow("7") << 7 << "Funktionen" << "Funktionen" << QStringList{"f1", "f10", "f12", "f3"};
    QTest::newRow("8") << 8 << "Geometrie" << "Geometrie" << numbered("g", 1, 3);
    QTest::newRow("9") << 9 << "Algebra" << "Algebra" << numbered("a", 1, 5);
    QTest::newRow("10") << 10 << "Gleichungen" << "Gleichungen" << numbered("gl", 1, 2);
    QTest::newRow("11") << 11 << "Folgen" << "Folgen und Reihen" << numbered("fl", 1, 5);
    QTest::newRow("12") << 12 << "Grafik" << "Infinitesimalrechnung"
                        << QStringList{"gr00", "gr01", "gr02", "gr1", "gr2", "gr3"};
}

void FormoraTables::areas()
{
    QFETCH(int, position);
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(QStringList, children);

    QList<const TreeEntry *> roots;
    for (const TreeEntry &row : formora::treeTable()) {
        if (row.parent.isEmpty())
            roots << &row;
    }
    QCOMPARE(roots.size(), 12);
    const TreeEntry &root = *roots.at(position - 1);
    QCOMPARE(root.key.text(), key);
    QCOMPARE(root.caption.toString(), caption);
    QCOMPARE(childKeys(key), children);
}

void FormoraTables::onlyVektorenHasChildrenOfItsOwn()
{
    QSet<QString> parents;
    QSet<QString> roots;
    for (const TreeEntry &row : formora::treeTable()) {
        if (row.parent.isEmpty())
            roots << row.key.text();
        else
            parents << row.parent.toString();
    }
    QCOMPARE(parents - roots, QSet<QString>{"g1"});
    QCOMPARE(childKeys("g1"), (QStringList{"g11", "g12", "g13"}));

    const auto vektoren = std::find_if(formora::treeTable().begin(), formora::treeTable().end(),
                                       [](const TreeEntry &row) { return row.key.text() == u"g1"; });
    QVERIFY(vektoren != formora::treeTable().end());
    QCOMPARE(vektoren->caption.toString(), "Vektoren");
    QCOMPARE(vektoren->parent.toString(), "Geometrie");
    QStringList captions;
    for (const QString &key : childKeys("g1")) {
        for (const TreeEntry &row : formora::treeTable()) {
            if (row.key.text() == key)
                captions << row.caption.toString();
        }
    }
    QCOMPARE(captions, (QStringList{"Betrag", "Skalarprodukt", "Vektorprodukt"}));
}

void FormoraTables::expandedOnAreasAndVektoren()
{
    for (const TreeEntry &row : formora::treeTable()) {
        const bool expected = row.parent.isEmpty() || row.key.text() == u"g1";
        QVERIFY2(row.expanded == expected, qPrintable(row.key.text()));
    }
}

void FormoraTables::everyTreeCaptionHasAPage()
{
    for (const QString &caption : treeCaptions())
        QVERIFY2(!referencesFor(formora::treePageTable(), caption).isEmpty(), qPrintable(caption));
}

void FormoraTables::treePageRowsThatNeverMatch()
{
    const QSet<QString> captions = toSet(treeCaptions());
    QStringList orphans;
    for (const PageLink &row : formora::treePageTable()) {
        if (!captions.contains(row.caption.toString()))
            orphans << row.caption.toString();
    }
    QCOMPARE(orphans, (QStringList{"Logarithmusfunktionen", "Rationale Funktionen", "Gleichungssystem"}));
}

void FormoraTables::treeCaptionsWithSeveralRows()
{
    QStringList several;
    for (const QString &caption : treeCaptions()) {
        if (referencesFor(formora::treePageTable(), caption).size() > 1)
            several << caption;
    }
    QCOMPARE(several, (QStringList{"Winkelfunktionen", "Grundintegrale"}));
    QCOMPARE(referencesFor(formora::treePageTable(), "Winkelfunktionen"),
             (QStringList{"\\winkel.htm", "\\winkel.htm"}));
    // The last matching row is the page left shown.
    QCOMPARE(referencesFor(formora::treePageTable(), "Grundintegrale"),
             (QStringList{"\\integral.htm", "\\integral.htm#integral1"}));
}

void FormoraTables::keywordListHasNoDuplicates()
{
    QCOMPARE(firstDuplicate(keywords()), QString());
}

void FormoraTables::keywordPageTableHasNoDuplicates()
{
    QStringList rowKeywords;
    for (const PageLink &row : formora::keywordPageTable())
        rowKeywords << row.caption.toString();
    QCOMPARE(firstDuplicate(rowKeywords), QString());
}

void FormoraTables::everyKeywordHasExactlyOneRow()
{
    for (const QString &keyword : keywords())
        QVERIFY2(referencesFor(formora::keywordPageTable(), keyword).size() == 1, qPrintable(keyword));
}

void FormoraTables::keywordRowsOutsideTheList()
{
    const QSet<QString> list = toSet(keywords());
    QStringList outside;
    for (const PageLink &row : formora::keywordPageTable()) {
        if (!list.contains(row.caption.toString()))
            outside << row.caption.toString();
    }
    QCOMPARE(outside, (QStringList{"Primzahlen", "Gleichungssystem"}));
}

void FormoraTables::emptyAnchors()
{
    QStringList keywordsWithEmptyAnchor;
    for (const PageLink &row : formora::keywordPageTable()) {
        if (row.pageReference.endsWith(u'#'))
            keywordsWithEmptyAnchor << row.caption.toString();
    }
    QCOMPARE(keywordsWithEmptyAnchor, (QStringList{"Umrechnen von Einheiten", u"Körper"_qs}));
    for (const PageLink &row : formora::treePageTable())
        QVERIFY2(!row.pageReference.endsWith(u'#'), qPrintable(row.caption.toString()));
}

void FormoraTables::referencesBeginWithOneBackslash_data()
{
    QTest::addColumn<QString>("reference");
    for (const PageLink &row : formora::treePageTable())
        QTest::addRow("tree %s", qPrintable(row.caption.toString())) << row.pageReference.toString();
    for (const PageLink &row : formora::keywordPageTable())
        QTest::addRow("index %s", qPrintable(row.caption.toString())) << row.pageReference.toString();
}

void FormoraTables::referencesBeginWithOneBackslash()
{
    QFETCH(QString, reference);
    static const QRegularExpression form(QStringLiteral(R"(^\\[a-z]+\.htm(#[a-z0-9]*)?$)"));
    QVERIFY2(form.match(reference).hasMatch(), qPrintable(reference));
}

// The pages and anchors each table reaches, page by page (T: tree page table,
// I: keyword page table; "" is the page itself, "#" the empty anchor).
void FormoraTables::anchorsReached_data()
{
    QTest::addColumn<QStringList>("fromTree");
    QTest::addColumn<QStringList>("fromIndex");

    QTest::newRow("\\alphabet.htm") << QStringList{"", "#rom"} << QStringList{"", "#rom"};
    QTest::newRow("\\primzahl.htm") << QStringList{""} << QStringList{"", "#rom"};
    QTest::newRow("\\einheit.htm") << QStringList{"", "#laenge", "#flaeche", "#volumen", "#masse"}
                                   << QStringList{"", "#laenge", "#flaeche", "#volumen", "#masse", "#"};
    const QStringList figures{"",      "#dreieck", "#rechtwinklig", "#quadrat", "#rechteck",
                              "#parallel", "#trapez", "#drache",    "#kreis",   "#bogen"};
    QTest::newRow("\\figuren.htm") << figures << figures;
    const QStringList solids{"#quader", "#wuerfel", "#prisma", "#pyramide", "#zylinder", "#kegel", "#kugel"};
    QTest::newRow("\\koerper.htm") << (QStringList{""} + solids) << (solids + QStringList{"#"});
    QTest::newRow("\\funktion.htm") << QStringList{"", "#linear", "#quadrat", "#potenz", "#loga", "#rational"}
                                    << QStringList{"#linear", "#quadrat"};
    QTest::newRow("\\winkel.htm") << QStringList{""} << QStringList{"", "#addition"};
    QTest::newRow("\\geometrie.htm")
        << QStringList{"", "#vektoren", "#betrag", "#skalar", "#vektor", "#gerade", "#ebene"} << QStringList();
    QTest::newRow("\\algebra.htm")
        << QStringList{"", "#potenzen", "#logarithmen", "#binom", "#komplex", "#quaternion"}
        << QStringList{"#logarithmen", "#binom", "#komplex", "#quaternion", "#potenz", "#wurzel", "#klammer"};
    const QStringList equations{"", "#linear", "#quadratisch", "#system"};
    QTest::newRow("\\gleichung.htm") << equations << equations;
    QTest::newRow("\\folge.htm") << QStringList{"", "#11", "#1", "#4", "#6", "#7"}
                                 << QStringList{"#1", "#4", "#6", "#7", "#2", "#5", "#8", "#9"};
    QTest::newRow("\\integral.htm")
        << QStringList{"", "#ableitung2", "#integral1", "#integral2", "#integral3", "#ableitung1"}
        << QStringList{"", "#ableitung2", "#integral1", "#integral2", "#integral3"};
}

void FormoraTables::anchorsReached()
{
    QFETCH(QStringList, fromTree);
    QFETCH(QStringList, fromIndex);
    const QString page = QString::fromLatin1(QTest::currentDataTag());

    QCOMPARE(anchorsByPage(formora::treePageTable()).value(page), toSet(fromTree));
    QCOMPARE(anchorsByPage(formora::keywordPageTable()).value(page), toSet(fromIndex));
}

void FormoraTables::keywordPages_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("reference");

    QTest::newRow("Primzahl") << "Primzahl" << "\\primzahl.htm";
    QTest::newRow("Umrechnen") << "Umrechnen von Einheiten" << "\\einheit.htm#";
    QTest::newRow("Körper") << u"Körper"_qs << "\\koerper.htm#";
    QTest::newRow("Potenzen") << "Potenzen" << "\\algebra.htm#potenz";
    QTest::newRow("Logarithmus") << "Logarithmus" << "\\algebra.htm#logarithmen";
    for (const char *arc : {"Kreisbogen", "Bogen", "Kreissektor", "Sektor", "Kreisring"})
        QTest::newRow(arc) << QString::fromLatin1(arc) << "\\figuren.htm#bogen";
    QTest::newRow("Funktion") << "Grenzwert einer Funktion" << "\\folge.htm#5";
    QTest::newRow("Differentationsregeln") << "Differentationsregeln" << "\\integral.htm#ableitung2";
    QTest::newRow("Länge") << u"Länge"_qs << "\\einheit.htm#laenge";
    QTest::newRow("Einheiten Länge") << u"Einheiten Länge"_qs << "\\einheit.htm#laenge";
    QTest::newRow("römisch") << u"römische Zahlzeichen"_qs << "\\alphabet.htm#rom";
    QTest::newRow("römisch inverted") << u"Zahlzeichen, römische"_qs << "\\alphabet.htm#rom";
}

void FormoraTables::keywordPages()
{
    QFETCH(QString, keyword);
    QFETCH(QString, reference);
    QVERIFY(keywords().contains(keyword));
    QCOMPARE(referencesFor(formora::keywordPageTable(), keyword), QStringList{reference});
}

// Index keywords that name a tree topic with other letter case or number; the
// tree's wording must stay the tree's.
void FormoraTables::wordingDiffersFromTree_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("caption");
    QTest::newRow("ebene") << "ebene Figuren" << "Ebene Figuren";
    QTest::newRow("griechisch") << "griechisches Alphabet" << "Griechisches Alphabet";
    QTest::newRow("römisch") << u"römische Zahlzeichen"_qs << u"Römische Zahlzeichen"_qs;
    QTest::newRow("Partialsummen") << "Spezielle Partialsummen" << "spezielle Partialsummen";
    QTest::newRow("binomisch") << "binomische Formel" << "binomische Formeln";
    QTest::newRow("Primzahl") << "Primzahl" << "Primzahlen";
    QTest::newRow("Logarithmus") << "Logarithmus" << "Logarithmen";
}

void FormoraTables::wordingDiffersFromTree()
{
    QFETCH(QString, keyword);
    QFETCH(QString, caption);
    QVERIFY(keywords().contains(keyword));
    QVERIFY(!keywords().contains(caption));
    QVERIFY(treeCaptions().contains(caption));
    QVERIFY(!treeCaptions().contains(keyword));
}

void FormoraTables::profile()
{
    const viewer::ViewerProfile &p = formoraProfile();
    QCOMPARE(p.windowCaption.toString(), "Kalkora - Formelsammlung");
    QCOMPARE(p.clientWidth, 13590);
    QCOMPARE(p.clientHeight, 9060);
    QCOMPARE(p.manualButtonVisible, false);
    QCOMPARE(p.indexBackColor, std::optional<QRgb>(qRgb(255, 255, 231)));
    QCOMPARE(p.startFromCommandLine, true);
    QCOMPARE(p.startFolder.toString(), "\\Formel\\");
    QCOMPARE(p.startPage.toString(), "formora0.htm");
    QCOMPARE(p.pageFolder.toString(), "\\Formel");
    QCOMPARE(p.manualPage.toString(), "\\HTML\\buch.htm");

    QCOMPARE(p.treeTable.data(), formora::treeTable().data());
    QCOMPARE(p.treeTable.size(), formora::treeTable().size());
    QCOMPARE(p.treePageTable.data(), formora::treePageTable().data());
    QCOMPARE(p.treePageTable.size(), formora::treePageTable().size());
    QCOMPARE(p.keywordList.data(), formora::keywordList().data());
    QCOMPARE(p.keywordList.size(), formora::keywordList().size());
    QCOMPARE(p.keywordPageTable.data(), formora::keywordPageTable().data());
    QCOMPARE(p.keywordPageTable.size(), formora::keywordPageTable().size());
}

void FormoraTables::folderAndReferenceJoinWithOneBackslash()
{
    const viewer::ViewerProfile &p = formoraProfile();
    for (const auto table : {p.treePageTable, p.keywordPageTable}) {
        for (const PageLink &row : table) {
            const QString joined = p.pageFolder.toString() + row.pageReference.toString();
            QVERIFY2(!joined.contains(u"\\\\"), qPrintable(joined));
            QVERIFY2(joined.startsWith(u"\\Formel\\"), qPrintable(joined));
        }
    }
}

QTEST_GUILESS_MAIN(FormoraTables)
#include "tst_formoratables.moc"
