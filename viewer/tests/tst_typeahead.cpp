/*
 * Checks prefix matching on single items, then which index wins in a longer list. Each prefix row
 * goes through both beginsWithIgnoringCase and firstMatch, so the two have to agree.
 */
#include "typeahead.h"

#include <QTest>

using namespace viewer;

// The type-ahead match: per-character capitals, letter case ignored.
class TestTypeAhead final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void beginsWith_data();
    void beginsWith();
    void firstMatchWalksInOrder_data();
    void firstMatchWalksInOrder();
};

void TestTypeAhead::beginsWith_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::newRow("small letters") << "Kreis" << "kr" << true;
    QTest::newRow("capitals typed") << "Kreis" << "KREIS" << true;
    QTest::newRow("empty text") << "Kreis" << "" << true;
    QTest::newRow("umlaut small") << "Ähnlichkeit" << "äh" << true;
    QTest::newRow("umlaut capital") << "ähnlichkeit" << "ÄH" << true;
    QTest::newRow("sharp s stays") << "Größtes Ganzes" << "größ" << true;
    // Letters are compared one to one: the fourth is "ß" in the item but "S" in the typed text,
    // and "ß" is not widened to two letters.
    QTest::newRow("sharp s is not SS") << "Größtes Ganzes" << "GRÖSS" << false;
    QTest::newRow("SS is not sharp s") << "GROSS" << "groß" << false;
    QTest::newRow("shorter item") << "Kreis" << "Kreise" << false;
    QTest::newRow("equal length") << "Kreis" << "kreis" << true;
    QTest::newRow("not at the start") << "Halbkreis" << "kreis" << false;
    // The nine typed characters reach past the blank into the second word.
    QTest::newRow("blank counts") << "Größtes Ganzes" << "größtes g" << true;
}

void TestTypeAhead::beginsWith()
{
    QFETCH(QString, item);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QCOMPARE(beginsWithIgnoringCase(item, typed), matches);
    // In a list of one, a match is index 0 and no match is -1.
    QCOMPARE(firstMatch(QStringList{item}, typed), matches ? 0 : -1);
}

void TestTypeAhead::firstMatchWalksInOrder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::newRow("empty: the first item") << "" << 0;
    // "Kreis" (2) and "Kreiszahl" (3) both match; the lower index wins. With "kreisz" the item
    // "Kreis" is too short, which leaves 3.
    QTest::newRow("first of several") << "kr" << 2;
    QTest::newRow("longer text, later item") << "kreisz" << 3;
    // Both spellings at 4 and 5 match, and position alone decides.
    QTest::newRow("case pair: the earlier one") << "VOLUMEN" << 4;
    QTest::newRow("none") << "krx" << -1;
}

void TestTypeAhead::firstMatchWalksInOrder()
{
    QFETCH(QString, typed);
    QFETCH(int, index);
    const QStringList items{"Ableitung", "Äquivalenz", "Kreis", "Kreiszahl", "volumen", "Volumen"};
    QCOMPARE(firstMatch(items, typed), index);
}

QTEST_GUILESS_MAIN(TestTypeAhead)
#include "tst_typeahead.moc"
