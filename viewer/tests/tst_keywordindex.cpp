/*
 * Checks the keyword list, its search box and its OK button by acting on them as a user would. Two
 * tests look at the sorting, one at the state after start; the rest are rows of chains_data(),
 * each a list of steps that chains() hands to run() one by one. Afterwards chains() compares four
 * results: the pages opened, the text in the box, the selected item and the remembered match.
 * Selection and match are kept apart because they can differ, and OK follows the match. Each row
 * gets a fresh window, so no state passes from one to the next.
 */
#include "keywordindex.h"
#include "pageopener.h"
#include "testprofile.h"
#include "viewerfixture.h"
#include "viewersteps.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

using viewer::KeywordIndex;
using viewersteps::pastTheLast;
using viewersteps::typeText;

// The keyword index driven through its real widgets: each chain is a list of
// user steps, checked for the pages it opened, the search box's text, the
// selected item and the remembered match.
class TestKeywordIndex final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listIsSortedGermanIgnoringCase();
    void insertingOneByOneKeepsTheSameOrder();
    void startsEmptyAndUnselected();
    void chains_data();
    void chains();

private:
    // Not among the private slots, because QtTest would take it for a test function there.
    void run(ViewerFixture &f, const QString &step);
};

namespace {

// The formula profile's keywords as the list shows them.
const QStringList sortedKeywords{
    "Ableitung", "Äquivalenz", "Betrag", "Grosso", "Größtes Ganzes", "Grundintegrale",
    "integral", "Kreis", "Kreiszahl", "volumen", "Volumen", "Zylinder",
};

QStringList items(const QListWidget &list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts.append(list.item(row)->text());
    return texts;
}

// Centre of the one item with exactly this text, in viewport coordinates. Case has to count, since
// the list holds both "volumen" and "Volumen"; a text that is missing or stands twice trips the
// assertion. Scrolling comes before measuring, as the item's place changes with it.
QPoint centreOf(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    Q_ASSERT(found.size() == 1);
    list->scrollToItem(found.first());
    return list->visualItemRect(found.first()).center();
}

} // namespace

void TestKeywordIndex::listIsSortedGermanIgnoringCase()
{
    ViewerFixture f(testprofile::formula);
    // Umlauts sort with their base letter and ß as ss: "Äquivalenz" stands between "Ableitung" and
    // "Betrag", and "Grosso" before "Größtes Ganzes" because o comes before t. "volumen" precedes
    // "Volumen" since it comes first in the profile's table.
    QCOMPARE(items(*f.control<QListWidget>("List1")), sortedKeywords);
}

void TestKeywordIndex::insertingOneByOneKeepsTheSameOrder()
{
    RecordingPane pane;
    const viewer::PageOpener opener(pane, u"\\Formel");
    // Declared before its child widgets so that it is destroyed after them. The other way round it
    // would delete children that live on the stack.
    QWidget host;
    QLineEdit box(&host);
    QListWidget bulk(&host);
    QListWidget single(&host);
    QPushButton ok(&host);
    KeywordIndex bulkIndex(box, bulk, ok, {}, opener);
    KeywordIndex singleIndex(box, single, ok, {}, opener);

    // Equal but for letter case: the one added later goes behind.
    const QStringView keywords[] = {u"Kreis", u"kreis", u"Ähre", u"Abend", u"KREIS", u"ähre", u"Zahl"};
    // The same seven words go in as one batch here and singly below; both ways must agree, also on
    // the order of words that differ just in case.
    bulkIndex.addKeywords(keywords);
    for (QStringView keyword : keywords)
        singleIndex.addKeyword(keyword);

    const QStringList expected{"Abend", "Ähre", "ähre", "Kreis", "kreis", "KREIS", "Zahl"};
    QCOMPARE(items(bulk), expected);
    QCOMPARE(items(single), expected);

    // A later keyword into a filled list finds its place too.
    bulkIndex.addKeywords(std::array<QStringView, 2>{u"Ableitung", u"kreis"});
    // The new "kreis" lands behind "KREIS", the last of its equals, and "Ableitung" behind
    // "Abend", since l follows e.
    QCOMPARE(items(bulk), QStringList({"Abend", "Ableitung", "Ähre", "ähre", "Kreis", "kreis",
                                       "KREIS", "kreis", "Zahl"}));
}

void TestKeywordIndex::startsEmptyAndUnselected()
{
    ViewerFixture f(testprofile::formula);
    QCOMPARE(f.control<QLineEdit>("Text1")->text(), QString());
    QVERIFY(f.control<QListWidget>("List1")->selectedItems().isEmpty());
    QCOMPARE(f.window->keywordIndex().inputMode(), 0);
    // The match stands at row 0 although nothing is selected; that is why the row "OK right after
    // start" expects the page of "Ableitung".
    QCOMPARE(f.window->keywordIndex().matchIndex(), 0);
}

// Steps: "click X", "dblclick X" (a mouse click or double-click on item X),
// "type T" (keys into the search box), "backspace N", "enter", "down N" and
// "up N" (arrow keys in the list), "paste T" (the search box's whole text
// replaced without a key, as pasting with the mouse does), "drag A B" (the
// mouse pressed on A and moved to B), "ok".
void TestKeywordIndex::chains_data()
{
    // Pages are given without the folder, which chains() puts in front. An empty `selected` means
    // no selection, and pastTheLast as `match` means that no item begins with the text.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("match");

    QTest::newRow("click an item") << QStringList{"click Kreiszahl"} << QStringList{}
                                   << "Kreiszahl" << "Kreiszahl" << "Kreiszahl";
    // "Volumen" is row 10, yet the click ends on "volumen" in row 9: the first item that is equal
    // but for case wins.
    QTest::newRow("click the later of two equal but for case")
        << QStringList{"click Volumen"} << QStringList{} << "volumen" << "volumen" << "volumen";
    // Both "Kreis" and "Kreiszahl" begin with "kr"; the earlier one is taken.
    QTest::newRow("type small letters") << QStringList{"type kr"} << QStringList{}
                                        << "kr" << "Kreis" << "Kreis";
    QTest::newRow("type umlaut and sharp s") << QStringList{"type größ"} << QStringList{}
                                             << "größ" << "Größtes Ganzes" << "Größtes Ganzes";
    // "kr" has already selected "Kreis". The x fits no item, so the match goes past the end while
    // the selection stays. In the next row nothing fitted before, so nothing is selected.
    QTest::newRow("type further than any item")
        << QStringList{"type krx"} << QStringList{} << "krx" << "Kreis" << pastTheLast;
    QTest::newRow("type what no item begins with")
        << QStringList{"type q"} << QStringList{} << "q" << "" << pastTheLast;
    // Every item begins with an empty text, so the first one is the match.
    QTest::newRow("delete the whole text") << QStringList{"type kr", "backspace 2"}
                                           << QStringList{} << "" << "Ableitung" << "Ableitung";
    // After typing, the arrows move just the selection, here from row 7 to row 9; text and match
    // stay. OK in the next row therefore opens "Kreis" and selects it again.
    QTest::newRow("arrows after typing") << QStringList{"type kr", "down 2"} << QStringList{}
                                         << "kr" << "volumen" << "Kreis";
    QTest::newRow("arrows after typing, then OK")
        << QStringList{"type kr", "down 2", "ok"} << QStringList{"\\figuren.htm#kreis"}
        << "Kreis" << "Kreis" << "Kreis";
    // After a click, unlike after typing, the arrows take text and match along.
    QTest::newRow("arrows after a click") << QStringList{"click Kreis", "down 1"} << QStringList{}
                                          << "Kreiszahl" << "Kreiszahl" << "Kreiszahl";
    // "Betrag" is row 2; four down is row 6, one up is row 5, "Grundintegrale", which has two rows
    // in the page table.
    QTest::newRow("arrows after a click, then OK")
        << QStringList{"click Betrag", "down 4", "up 1", "ok"}
        << QStringList{"\\integral.htm", "\\integral.htm#integral1"} << "Grundintegrale"
        << "Grundintegrale" << "Grundintegrale";
    // The selection does not change with this click, yet the text must still be completed from
    // "kr" to "Kreis".
    QTest::newRow("click the item typing selected")
        << QStringList{"type kr", "click Kreis"} << QStringList{} << "Kreis" << "Kreis" << "Kreis";
    QTest::newRow("OK right after start") << QStringList{"ok"} << QStringList{"\\ableitung.htm"}
                                          << "Ableitung" << "Ableitung" << "Ableitung";
    QTest::newRow("double-click: every row in table order")
        << QStringList{"dblclick Grundintegrale"}
        << QStringList{"\\integral.htm", "\\integral.htm#integral1"}
        << "Grundintegrale" << "Grundintegrale" << "Grundintegrale";
    QTest::newRow("double-click after typing elsewhere")
        << QStringList{"type zy", "dblclick Äquivalenz"}
        << QStringList{"\\gleichungen.htm#aequivalenz"} << "Äquivalenz" << "Äquivalenz"
        << "Äquivalenz";
    QTest::newRow("Enter opens nothing") << QStringList{"type kreis", "enter"} << QStringList{}
                                         << "kreis" << "Kreis" << "Kreis";
    QTest::newRow("whole keyword in other case, then OK")
        << QStringList{"type KREIS", "ok"} << QStringList{"\\figuren.htm#kreis"}
        << "Kreis" << "Kreis" << "Kreis";
    // "Tangente" has a row in the page table but is no item of the list. With the match past the
    // end, OK looks up the text itself, and does so with case, as the next row shows.
    QTest::newRow("OK past the last item keeps the text and opens its row")
        << QStringList{"type Tangente", "ok"} << QStringList{"\\ableitung.htm#tangente"}
        << "Tangente" << "" << pastTheLast;
    QTest::newRow("OK past the last item compares with case")
        << QStringList{"type tangente", "ok"} << QStringList{} << "tangente" << "" << pastTheLast;
    // "Betrag" is the reverse: an item of the list without a row in the page table.
    QTest::newRow("OK on a keyword without a row") << QStringList{"click Betrag", "ok"}
                                                   << QStringList{} << "Betrag" << "Betrag"
                                                   << "Betrag";
    QTest::newRow("OK twice") << QStringList{"type kreisz", "ok", "ok"}
                              << QStringList{"\\zahlen.htm#pi", "\\zahlen.htm#pi"} << "Kreiszahl"
                              << "Kreiszahl" << "Kreiszahl";
    QTest::newRow("drag over the list, then OK opens where the drag ended")
        << QStringList{"drag Grundintegrale Kreis", "ok"} << QStringList{"\\figuren.htm#kreis"}
        << "Kreis" << "Kreis" << "Kreis";
    QTest::newRow("drag over the list after typing")
        << QStringList{"type zy", "drag Betrag Kreiszahl"} << QStringList{} << "Kreiszahl"
        << "Kreiszahl" << "Kreiszahl";
    QTest::newRow("drag from below the last item")
        << QStringList{"drag (blank) Kreis", "ok"} << QStringList{"\\figuren.htm#kreis"}
        << "Kreis" << "Kreis" << "Kreis";
    // What came before decides: after a click the pasted "gr" is completed to "Grosso", the first
    // item beginning with it; after typing, in the next row, it stays "gr". The match is the same
    // in both.
    QTest::newRow("paste after a click completes the keyword")
        << QStringList{"click Kreis", "paste gr"} << QStringList{} << "Grosso" << "Grosso"
        << "Grosso";
    QTest::newRow("paste after typing keeps the text")
        << QStringList{"type a", "paste gr"} << QStringList{} << "gr" << "Grosso" << "Grosso";
}

void TestKeywordIndex::chains()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, pages);
    QFETCH(QString, searchText);
    QFETCH(QString, selected);
    QFETCH(QString, match);

    ViewerFixture f(testprofile::formula);
    QVERIFY(f.exposed);
    // The index is the second tab; its controls have to be showing before the mouse can reach
    // them.
    f.control<QTabWidget>("SSTab1")->setCurrentIndex(1);
    // Drops what the window asked for while starting, so that the calls compared below come from
    // the steps.
    f.pane->calls.clear();
    for (const QString &step : steps)
        run(f, step);

    QStringList expectedCalls;
    for (const QString &page : pages)
        expectedCalls.append(f.navigated(QStringLiteral("\\Formel") + page));
    QCOMPARE(f.pane->calls, expectedCalls);

    auto *list = f.control<QListWidget>("List1");
    QCOMPARE(f.control<QLineEdit>("Text1")->text(), searchText);
    const QList<QListWidgetItem *> selectedItems = list->selectedItems();
    QCOMPARE(selectedItems.isEmpty() ? QString() : selectedItems.first()->text(), selected);
    // The arrow keys start from the current item, so it must not drift away from the selected one.
    if (!selected.isEmpty())
        QCOMPARE(list->currentItem()->text(), selected);
    const qsizetype matchIndex = f.window->keywordIndex().matchIndex();
    // Past the end is count() + 1, so 13 for the 12 keywords and not 12. Otherwise it is the row
    // in sortedKeywords, looked up with case: 9 for "volumen", 10 for "Volumen".
    QCOMPARE(matchIndex, match == pastTheLast ? list->count() + 1 : sortedKeywords.indexOf(match));

    // Nothing ever shows a message.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

void TestKeywordIndex::run(ViewerFixture &f, const QString &step)
{
    auto *list = f.control<QListWidget>("List1");
    auto *box = f.control<QLineEdit>("Text1");
    const QString verb = step.section(u' ', 0, 0);
    // All that follows the first space, so that keywords with a space, such as "Größtes Ganzes",
    // stay whole.
    const QString argument = step.section(u' ', 1);
    if (verb == "click") {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, argument));
    } else if (verb == "dblclick") {
        // What the window system sends: press, release, double-click, release.
        const QPoint at = centreOf(list, argument);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    } else if (verb == "drag") { // "drag A B": pressed on A, moved over the items to B, let go
        // The start ends at the next space and so has to be a single word; the end may contain
        // spaces.
        const QString start = argument.section(u' ', 0, 0);
        // "(blank)" is a point 3 pixels above the lower edge, which lies below the last item as
        // long as the list is not full.
        const QPoint from = start == "(blank)" ? QPoint(list->viewport()->width() / 2, list->viewport()->height() - 3)
                                               : centreOf(list, start);
        const QPoint to = centreOf(list, argument.section(u' ', 1));
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
        // Moves at a quarter, a half, three quarters and the full way, so that the list sees the
        // mouse pass over items in between. The counter hides the parameter of the same name.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(list->viewport(), from + (to - from) * step / 4);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
    } else if (verb == "type") {
        typeText(box, argument);
    } else if (verb == "backspace") {
        for (int i = 0; i < argument.toInt(); ++i)
            QTest::keyClick(box, Qt::Key_Backspace);
    } else if (verb == "enter") {
        QTest::keyClick(box, Qt::Key_Return);
    } else if (verb == "down" || verb == "up") {
        // Sent straight to the list, so the focus need not be moved there first.
        for (int i = 0; i < argument.toInt(); ++i)
            QTest::keyClick(list, verb == "down" ? Qt::Key_Down : Qt::Key_Up);
    } else if (verb == "paste") {
        // insert() replaces the selected text, so the box changes as a whole and no key event is
        // sent.
        box->selectAll();
        box->insert(argument);
    } else if (verb == "ok") {
        QTest::mouseClick(f.control<QPushButton>("Command4"), Qt::LeftButton);
    } else {
        // A misspelt verb in the table fails its row instead of being passed over.
        QFAIL(qPrintable("unknown step " + step));
    }
}

QTEST_MAIN(TestKeywordIndex)
#include "tst_keywordindex.moc"
