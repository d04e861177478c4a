// ratgebo as the user meets it: the viewer window over ratgebo's own profile
// and tables, driven with real mouse clicks and key presses, checked for the
// exact navigations it asks of the page pane.

#include "installedicon.h"
#include "keywordindex.h"
#include "ratgeboprofile.h"
#include "ratgebotables.h"
#include "recordingpane.h"
#include "twips.h"
#include "viewerfixture.h"
#include "viewersteps.h"
#include "viewerwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTreeWidget>

using viewer::PageLink;

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data first
// supplies the rows of the slot it is named after. Each test builds its own window, so clicks,
// typed text and history from one row cannot reach the next.
class TestRatgeboWindow final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowAsOpened();
    void treeAsBuilt();
    void windowIconIsTheMenuIcon();
    void startPageIgnoresArguments_data();
    void startPageIgnoresArguments();
    void workingDirectory();
    void panesFillTheWindow();
    void treeClicks_data();
    void treeClicks();
    void indexChains_data();
    void indexChains();
    void okRightAfterStartUpOpensTheFirstItem();

    // Every row of the tables, through the window.
    void everyNodeOpensItsPages_data();
    void everyNodeOpensItsPages();
    void everyKeywordOpensItsPages_data();
    void everyKeywordOpensItsPages();
};

using namespace viewersteps;

namespace {

// Kept without the working directory but with its leading backslash, the form the shown column of
// treeClicks needs, since that test puts f.cwd() in front.
const QString startPagePath = QStringLiteral("\\HTML\\hilfe0.htm");

} // namespace

void TestRatgeboWindow::windowAsOpened()
{
    ViewerFixture f(ratgeboProfile());
    // Checked first because isVisible() below is true only for a control whose window has been
    // shown.
    QVERIFY(f.exposed);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Kalkora - Tipps und Hinweise"));
    QCOMPARE(f.control<QTabWidget>("SSTab1")->currentIndex(), 0);
    QVERIFY(f.control<QPushButton>("Command3")->isVisible());
    auto *list = f.control<QListWidget>("List1");
    QCOMPARE(list->count(), 57);
    QCOMPARE(list->palette().color(QPalette::Base), QColor(253, 254, 201));
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(f.control<QLineEdit>("Text1")->text(), QString());
    // The whole record is compared, not just its last entry, so a second navigation during
    // start-up would fail here too.
    QCOMPARE(f.pane->calls, QStringList{f.navigated(startPagePath)});
}

// The window shows the icon the program's menu entry shows, at every size
// a desktop asks for.
void TestRatgeboWindow::windowIconIsTheMenuIcon()
{
    ViewerFixture f(ratgeboProfile());
    // An icon can hold a separate picture for each size, so a match at 16 pixels says nothing
    // about 32 or 48.
    for (int size : {16, 32, 48})
        QCOMPARE(iconPicture(f.window->windowIcon(), size), installedIcon(QStringLiteral("ratgebo"), size));
}

// Six areas, all open, their topics in table order.
void TestRatgeboWindow::treeAsBuilt()
{
    ViewerFixture f(ratgeboProfile());
    auto *tree = f.control<QTreeWidget>("TreeView1");
    const QStringList areas{"Koordinatensystem", "Funktionen", "Geometrie", "Algebra", "Gleichungen", "Grafik"};
    const QList<int> topics{2, 12, 7, 3, 3, 5};
    // A failed QCOMPARE leaves the test function, so past this line i is within both areas and
    // topics.
    QCOMPARE(tree->topLevelItemCount(), areas.size());
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *area = tree->topLevelItem(i);
        QCOMPARE(area->text(0), areas[i]);
        QCOMPARE(area->childCount(), topics[i]);
        QVERIFY2(area->isExpanded(), qPrintable(areas[i]));
        // The tree has exactly two levels: a topic with children of its own would mean that a
        // table row was hung below the wrong node.
        for (int c = 0; c < area->childCount(); ++c)
            QCOMPARE(area->child(c)->childCount(), 0);
    }
    // Counts areas and topics together: 6 areas plus 2 + 12 + 7 + 3 + 3 + 5 = 32 topics make the
    // 38 expected below.
    int nodes = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        ++nodes;
        // A row below a collapsed parent has no rectangle in the view, so the valid rectangle
        // asked for next shows that a user can reach every node.
        tree->scrollToItem(*it);
        QVERIFY2(tree->visualItemRect(*it).isValid(), qPrintable((*it)->text(0)));
    }
    QCOMPARE(nodes, 38);

    // Topics are spelled out for one area only, top-level item 1, Funktionen. Lists compare
    // element by element, so two swapped topics fail although the count of 12 still holds.
    QStringList functions;
    for (int c = 0; c < tree->topLevelItem(1)->childCount(); ++c)
        functions.append(tree->topLevelItem(1)->child(c)->text(0));
    QCOMPARE(functions, QStringList({"beliebige Funktionen zeichnen", "Funktionsgleichungen eingeben",
                                     "Kurvendiskussion", "Wertetabelle", "Nullstellen", "Extrema",
                                     "Wendepunkte", "Polstellen", "Tangenten", "Symmetrie", "Asymptoten",
                                     "Ableitungen berechnen"}));
}

void TestRatgeboWindow::startPageIgnoresArguments_data()
{
    // There is no column for the expected page, since all rows expect the same one. A new row only
    // needs an argument that might be mistaken for a page to open.
    QTest::addColumn<QString>("commandLine");
    QTest::newRow("no argument") << "";
    QTest::newRow("a page") << "kreis.htm";
    QTest::newRow("one of its own pages") << "hilfe5.htm";
    QTest::newRow("a page at an anchor") << "hilfe34.htm#potenz";
    QTest::newRow("leading backslash") << "\\hilfe5.htm";
    QTest::newRow("no dot") << "hilfe";
}

void TestRatgeboWindow::startPageIgnoresArguments()
{
    QFETCH(QString, commandLine);
    ViewerFixture f(ratgeboProfile(), commandLine);
    // Exactly one navigation is allowed: opening the start page and then the page named in the
    // argument would fail as well.
    QCOMPARE(f.pane->calls, QStringList{f.navigated(startPagePath)});
}

// A working directory whose name ends in a backslash, as a drive's root
// directory ("C:\") does: the backslash it ends in and the one the folder
// begins with become one, for the start page, the pages of the tables and
// the manual. The working directory is asked for anew at each click.
void TestRatgeboWindow::workingDirectory()
{
    const QString previous = QDir::currentPath();
    // QVERIFY and QCOMPARE return from the function when they fail, so the guard is what puts the
    // working directory back on every way out. Without it, the tests that follow would run in a
    // directory that is deleted with dir.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A name can end in a backslash only where that character does not separate directories. There
    // it stands in for a drive's root, and the check on root below makes sure that the backslash
    // really survived into the text the viewer uses.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("root\\")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("other")));
    // Has to come before the window loads, because the first call expected at the end is the start
    // page below root.
    QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("root\\"))));
    const QString root = viewer::currentDirectoryText();
    QVERIFY(root.endsWith(QStringLiteral("root\\")));

    auto *pane = new RecordingPane;
    viewer::ViewerWindow window(ratgeboProfile(), *pane);
    window.load(QString());
    window.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *tree = window.findChild<QTreeWidget *>("TreeView1");
    // Clicks go to the viewport because visualItemRect gives viewport coordinates, and the node is
    // scrolled into view first so that its centre can be hit. QVERIFY leaves just the lambda here,
    // before a null node is used.
    const auto clickNode = [&](const QString &caption) {
        QTreeWidgetItem *node = nodeOf(tree, caption);
        QVERIFY(node);
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    };
    auto *manual = window.findChild<QPushButton *>("Command3");

    clickNode(QStringLiteral("Tangenten"));
    // The index controls are on the second tab, which has to be in front before they can be typed
    // into and clicked. The typed word is a small-letter beginning of "Potenzen eingeben", whose
    // page is hilfe34.htm at the anchor potenz.
    window.findChild<QTabWidget *>("SSTab1")->setCurrentIndex(1);
    typeText(window.findChild<QLineEdit *>("Text1"), QStringLiteral("potenzen"));
    QTest::mouseClick(window.findChild<QPushButton *>("Command4"), Qt::LeftButton);
    QTest::mouseClick(manual, Qt::LeftButton);

    // The directory changes while the same window stays open. A folder remembered from start-up
    // would still give the old root for the two clicks that follow.
    QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("other"))));
    const QString other = viewer::currentDirectoryText();
    window.findChild<QTabWidget *>("SSTab1")->setCurrentIndex(0);
    clickNode(QStringLiteral("Fraktale"));
    QTest::mouseClick(manual, Qt::LeftButton);

    // root already ends in the backslash, so "HTML" follows it directly, while other ends in a
    // letter and gets one. Simply joining root and "\\HTML\\hilfe0.htm" would leave two
    // backslashes in a row and fail on the first entry.
    QCOMPARE(pane->calls, QStringList({
                              "navigate " + root + "HTML\\hilfe0.htm",
                              "navigate " + root + "HTML\\hilfe16.htm",
                              "navigate " + root + "HTML\\hilfe34.htm#potenz",
                              "navigate " + root + "HTML\\buch.htm",
                              "navigate " + other + "\\HTML\\hilfe5.htm",
                              "navigate " + other + "\\HTML\\buch.htm",
                          }));
}

// The panes fill this program's window as the resize rule places them.
void TestRatgeboWindow::panesFillTheWindow()
{
    ViewerFixture f(ratgeboProfile());
    QVERIFY(f.exposed);
    QCOMPARE(f.window->size(), twips::toPixels(QSize(12195, 9060)));
    // Maps each control to the window's coordinates, because a control's own position is relative
    // to its parent and could not be compared across different parents.
    const auto placeOf = [&](const char *name) {
        auto *control = f.control<QWidget>(name);
        return QRect(control->mapTo(f.window.get(), QPoint(0, 0)), control->size());
    };
    // The pane's width depends on the window's: 12195 - 3305 = 8890, so its right edge is at 3240
    // + 8890 = 12130, 65 twips short of the window's. The tabs end at 3165, which leaves a gap of
    // 75 before the pane.
    QCOMPARE(placeOf("WebBrowser1"), twips::toPixels(3240, 600, 12195 - 3305, 8380));
    QCOMPARE(placeOf("SSTab1"), twips::toPixels(0, 300, 3165, 8700));
    QCOMPARE(placeOf("Command3"), twips::toPixels(4440, 60, 495, 435));
}

// Steps on the tree and the buttons (see runStep), the pane's record and the
// page left shown.
void TestRatgeboWindow::treeClicks_data()
{
    // Steps are run in order. Calls lists pages as paths from the leading backslash and history
    // moves as the bare words "back" and "forward"; expectedCalls turns them into the form of the
    // pane's record. Shown is the page left at the end, which differs from the last call after a
    // move back.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("shown");

    QTest::newRow("Grafik opens nothing") << QStringList{"node Grafik"} << QStringList{} << startPagePath;
    // Complements the row before it: with the start page still showing, a click that wrongly
    // returned there would leave the same page shown, whereas here it would replace hilfe19.htm.
    QTest::newRow("Grafik leaves the page shown before")
        << QStringList{"node drucken", "node Grafik"} << QStringList{"\\HTML\\hilfe19.htm"}
        << "\\HTML\\hilfe19.htm";
    QTest::newRow("no area opens anything")
        << QStringList{"node Koordinatensystem", "node Funktionen", "node Geometrie", "node Algebra",
                       "node Gleichungen", "node Grafik"}
        << QStringList{} << startPagePath;
    // Areas start out open, so the click on the expander collapses Funktionen before its caption
    // is clicked.
    QTest::newRow("a collapsed area opens nothing either")
        << QStringList{"expander Funktionen", "node Funktionen"} << QStringList{} << startPagePath;
    QTest::newRow("speichern für (La)TEX") << QStringList{"node speichern für (La)TEX"}
                                           << QStringList{"\\HTML\\hilfe31.htm"} << "\\HTML\\hilfe31.htm";
    QTest::newRow("drucken") << QStringList{"node drucken"} << QStringList{"\\HTML\\hilfe19.htm"}
                             << "\\HTML\\hilfe19.htm";
    QTest::newRow("Tangenten") << QStringList{"node Tangenten"} << QStringList{"\\HTML\\hilfe16.htm"}
                               << "\\HTML\\hilfe16.htm";
    // The page opened depends on the selection, not on the row whose expander was hit: Symmetrie
    // stays selected while Algebra collapses, so hilfe38.htm is asked for a second time.
    QTest::newRow("expander opens the selected node again")
        << QStringList{"node Symmetrie", "expander Algebra"}
        << QStringList{"\\HTML\\hilfe38.htm", "\\HTML\\hilfe38.htm"} << "\\HTML\\hilfe38.htm";
    // The two clicks close Grafik and open it again, so neither direction may navigate while
    // nothing is selected.
    QTest::newRow("expander before any selection opens nothing")
        << QStringList{"expander Grafik", "expander Grafik"} << QStringList{} << startPagePath;
    // Two steps down from Extrema pass Wendepunkte and end on Polstellen, both of them topics, yet
    // the record holds only the page of the clicked node.
    QTest::newRow("keyboard moves open nothing")
        << QStringList{"node Extrema", "key Down", "key Down"} << QStringList{"\\HTML\\hilfe10.htm"}
        << "\\HTML\\hilfe10.htm";
    // The button passes the request on even with no earlier page to return to. The pane records it
    // and stays where it is.
    QTest::newRow("Back right after start-up") << QStringList{"back"} << QStringList{"back"} << startPagePath;
    QTest::newRow("Forward on the newest page")
        << QStringList{"node Fraktale", "forward"} << QStringList{"\\HTML\\hilfe5.htm", "forward"}
        << "\\HTML\\hilfe5.htm";
    // Back returns to the start page and Forward to hilfe7.htm, so the record has three entries
    // while the page shown equals the first one.
    QTest::newRow("Back and Forward")
        << QStringList{"node Terme", "back", "forward"} << QStringList{"\\HTML\\hilfe7.htm", "back", "forward"}
        << "\\HTML\\hilfe7.htm";
    QTest::newRow("manual") << QStringList{"manual"} << QStringList{"\\HTML\\buch.htm"} << "\\HTML\\buch.htm";
    QTest::newRow("manual, then Back to the start page")
        << QStringList{"manual", "back"} << QStringList{"\\HTML\\buch.htm", "back"} << startPagePath;
    QTest::newRow("manual after a topic")
        << QStringList{"node Quaternionen", "manual"} << QStringList{"\\HTML\\hilfe39.htm", "\\HTML\\buch.htm"}
        << "\\HTML\\buch.htm";
}

void TestRatgeboWindow::treeClicks()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, calls);
    QFETCH(QString, shown);

    ViewerFixture f(ratgeboProfile());
    QVERIFY(f.exposed);
    // Drops the start page's navigation, so that the rows list only what their own steps caused.
    f.pane->calls.clear();
    for (const QString &step : steps)
        RUN_STEP(f, step);
    QCOMPARE(f.pane->calls, expectedCalls(f, calls));
    QCOMPARE(f.pane->shown(), f.cwd() + shown);
    // A message box left open would be the active modal widget, so rows that open nothing must
    // also do so without a message.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// Steps on the index (see runStep): the pages opened, then the search box's
// text, the selected item and the item the last type-ahead search found.
void TestRatgeboWindow::indexChains_data()
{
    // The last three columns are separate because they can differ: the box may hold letters as
    // typed, the selection a keyword, and the match no row at all. Two special values stand in for
    // captions here: "FIRST" for the top row, and pastTheLast for a search that found nothing.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("match");

    // A keyword without a page still goes through the rest of OK: it ends up in the box, selected
    // and as the match, and only the navigation is missing.
    QTest::newRow("Polarkoordinaten opens nothing")
        << QStringList{"item Polarkoordinaten", "ok"} << QStringList{} << "Polarkoordinaten"
        << "Polarkoordinaten" << "Polarkoordinaten";
    QTest::newRow("Polarkoordinaten by double-click opens nothing")
        << QStringList{"dblitem Polarkoordinaten"} << QStringList{} << "Polarkoordinaten" << "Polarkoordinaten"
        << "Polarkoordinaten";
    // The same page is asked for three times in a row. Repeats are not folded into one call, even
    // when the page is already showing.
    QTest::newRow("three wordings of SVG")
        << QStringList{"item SVG", "ok", "item Speichern in SVG", "ok", "item SVG-Format speichern", "ok"}
        << QStringList(3, "\\HTML\\hilfe30.htm") << "SVG-Format speichern" << "SVG-Format speichern"
        << "SVG-Format speichern";
    QTest::newRow("two wordings of TEX")
        << QStringList{"item TEX-Format speichern", "ok", "item Speichern für (La)TEX", "ok"}
        << QStringList(2, "\\HTML\\hilfe31.htm") << "Speichern für (La)TEX" << "Speichern für (La)TEX"
        << "Speichern für (La)TEX";
    // Seven keywords lead to five targets: Absolutbetrag and Betrag einer Zahl share one anchor,
    // Größtes Ganzes and Integer another. The anchor has to be part of the call, or all seven
    // would look alike.
    QTest::newRow("hilfe34.htm at its top and at its anchors")
        << QStringList{"item Funktionsgleichungen eingeben", "ok", "item Wurzelfunktionen eingeben", "ok",
                       "item Potenzen eingeben", "ok", "item Absolutbetrag", "ok", "item Größtes Ganzes", "ok",
                       "item Betrag einer Zahl", "ok", "item Integer", "ok"}
        << QStringList{"\\HTML\\hilfe34.htm", "\\HTML\\hilfe34.htm#wurzel", "\\HTML\\hilfe34.htm#potenz",
                       "\\HTML\\hilfe34.htm#absolut", "\\HTML\\hilfe34.htm#integer",
                       "\\HTML\\hilfe34.htm#absolut", "\\HTML\\hilfe34.htm#integer"}
        << "Integer" << "Integer" << "Integer";
    // The last step is on the tree, and the three index columns still name the keyword: opening a
    // topic leaves the index's box, selection and match alone.
    QTest::newRow("Zeichnen mit Kalkora and the tree's Konstruktionen")
        << QStringList{"item Zeichnen mit Kalkora", "ok", "node Konstruktionen"}
        << QStringList(2, "\\HTML\\hilfe37.htm") << "Zeichnen mit Kalkora" << "Zeichnen mit Kalkora"
        << "Zeichnen mit Kalkora";
    QTest::newRow("Normale berechnen and the tree's Tangenten")
        << QStringList{"item Normale berechnen", "ok", "node Tangenten"} << QStringList(2, "\\HTML\\hilfe16.htm")
        << "Normale berechnen" << "Normale berechnen" << "Normale berechnen";
    QTest::newRow("Koordinatensystem einrichten both ways")
        << QStringList{"node Koordinatensystem einrichten", "item Koordinatensystem einrichten", "ok"}
        << QStringList(2, "\\HTML\\hilfe14.htm") << "Koordinatensystem einrichten"
        << "Koordinatensystem einrichten" << "Koordinatensystem einrichten";
    // Typing moves the selection but leaves the box as typed, "svg". The next row shows that it is
    // OK that replaces it with the keyword's own spelling, "SVG".
    QTest::newRow("typing svg selects SVG") << QStringList{"type svg"} << QStringList{} << "svg" << "SVG"
                                            << "SVG";
    QTest::newRow("typing svg, then OK") << QStringList{"type svg", "ok"} << QStringList{"\\HTML\\hilfe30.htm"}
                                         << "SVG" << "SVG" << "SVG";
    // Several keywords begin with this word, and the first of them in sorted order is taken: "als
    // BMP" comes before "für (La)TEX", "in SVG" and "intern".
    QTest::newRow("typing speichern selects Speichern als BMP")
        << QStringList{"type speichern"} << QStringList{} << "speichern" << "Speichern als BMP"
        << "Speichern als BMP";
    QTest::newRow("typing speichern, then OK")
        << QStringList{"type speichern", "ok"} << QStringList{"\\HTML\\hilfe6.htm"} << "Speichern als BMP"
        << "Speichern als BMP" << "Speichern als BMP";
    QTest::newRow("the tree's speichern intern typed, then OK, and the tree's node")
        << QStringList{"type speichern intern", "ok", "node speichern intern"}
        << QStringList(2, "\\HTML\\hilfe18.htm") << "Speichern intern" << "Speichern intern"
        << "Speichern intern";
    QTest::newRow("umlaut and sharp s in small letters")
        << QStringList{"type größ"} << QStringList{} << "größ" << "Größtes Ganzes" << "Größtes Ganzes";
    QTest::newRow("sharp s has no capital of its own")
        << QStringList{"type GRÖß"} << QStringList{} << "GRÖß" << "Größtes Ganzes" << "Größtes Ganzes";
    // The selection stays where the letters before the failing one had put it, while the match
    // moves past the last row. So a selected row alone does not mean that the text was found.
    QTest::newRow("ss does not stand for sharp s")
        << QStringList{"type gröss"} << QStringList{} << "gröss" << "Größtes Ganzes" << pastTheLast;
    // With no match, OK neither opens the row still selected nor writes it into the box, which
    // keeps "symmetriex".
    QTest::newRow("further letters, then OK opens nothing")
        << QStringList{"type symmetriex", "ok"} << QStringList{} << "symmetriex" << "Symmetrie" << pastTheLast;
    QTest::newRow("deleting the whole text selects the first item")
        << QStringList{"type sy", "backspace 2"} << QStringList{} << "" << "FIRST" << "FIRST";
    QTest::newRow("whole keyword in small letters, then OK")
        << QStringList{"type integer", "ok"} << QStringList{"\\HTML\\hilfe34.htm#integer"} << "Integer"
        << "Integer" << "Integer";
    // After typing, OK follows the match and not the highlight: three steps down move the
    // highlight, yet Tangenten bestimmen is opened and selected again.
    QTest::newRow("arrows after typing, then OK opens the typed match")
        << QStringList{"type tan", "down 3", "ok"} << QStringList{"\\HTML\\hilfe16.htm"}
        << "Tangenten bestimmen" << "Tangenten bestimmen" << "Tangenten bestimmen";
    // After a click it is the highlight that counts. Both keywords here lead to hilfe30.htm, so
    // only the text columns tell them apart; the next row repeats the case with two different
    // pages.
    QTest::newRow("arrows after a click, then OK opens the highlighted item")
        << QStringList{"item SVG", "down 1", "ok"} << QStringList{"\\HTML\\hilfe30.htm"}
        << "SVG-Format speichern" << "SVG-Format speichern" << "SVG-Format speichern";
    QTest::newRow("arrows after a click, then OK, other page")
        << QStringList{"item Speichern als BMP", "down 1", "ok"} << QStringList{"\\HTML\\hilfe31.htm"}
        << "Speichern für (La)TEX" << "Speichern für (La)TEX" << "Speichern für (La)TEX";
    QTest::newRow("Enter opens nothing") << QStringList{"type Symmetrie", "enter"} << QStringList{}
                                         << "Symmetrie" << "Symmetrie" << "Symmetrie";
    // One call is expected, not two, although a double-click also contains a single click.
    QTest::newRow("double-click opens as click and OK do")
        << QStringList{"dblitem Kurvendiskussion"} << QStringList{"\\HTML\\hilfe2.htm"} << "Kurvendiskussion"
        << "Kurvendiskussion" << "Kurvendiskussion";
}

void TestRatgeboWindow::indexChains()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, calls);
    QFETCH(QString, searchText);
    QFETCH(QString, selected);
    QFETCH(QString, match);

    ViewerFixture f(ratgeboProfile());
    QVERIFY(f.exposed);
    f.pane->calls.clear();
    for (const QString &step : steps)
        RUN_STEP(f, step);

    auto *list = f.control<QListWidget>("List1");
    const QString first = list->item(0)->text(); // "FIRST": the first item of the sorted list
    // Resolved only now because the data function has no list to ask: the top row depends on how
    // the list sorts.
    if (selected == "FIRST")
        selected = first;
    if (match == "FIRST")
        match = first;
    QCOMPARE(f.pane->calls, expectedCalls(f, calls));
    QCOMPARE(f.control<QLineEdit>("Text1")->text(), searchText);
    QCOMPARE(selectedText(list), selected);
    // Rows count from 0, so the last of the 57 keywords is row 56, and a failed search is expected
    // to give 57 + 1 = 58. The special value is tested before the lookup because it names no row.
    const qsizetype expectedMatch = match == pastTheLast ? list->count() + 1 : list->row(itemOf(list, match));
    QCOMPARE(f.window->keywordIndex().matchIndex(), expectedMatch);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// Where digits sort is the list's own; whatever stands first, OK before
// anything else puts it into the search box and opens its page.
void TestRatgeboWindow::okRightAfterStartUpOpensTheFirstItem()
{
    ViewerFixture f(ratgeboProfile());
    QVERIFY(f.exposed);
    f.pane->calls.clear();
    auto *list = f.control<QListWidget>("List1");
    // Read before OK is pressed, so the comparisons below hold the result against the list as it
    // stood at start-up.
    const QString first = list->item(0)->text();
    RUN_STEP(f, QStringLiteral("ok"));
    QCOMPARE(f.control<QLineEdit>("Text1")->text(), first);
    QCOMPARE(selectedText(list), first);
    QCOMPARE(f.pane->calls, expectedCalls(f, belowFolder(u"\\HTML\\", referencesFor(ratgebo::keywordPageTable(), first))));
    // Rules out a hollow pass: for a keyword without a page, the expected and the recorded calls
    // would both be empty and compare equal.
    QCOMPARE(f.pane->calls.size(), 1);
}

// Rows come from the same profile the window is built from, so a node added to the tables is
// tested without a change here. The folder has to be the one the program's pages are in, as it
// becomes part of the expected calls.
void TestRatgeboWindow::everyNodeOpensItsPages_data() { addEveryNodeRows(ratgeboProfile(), u"\\HTML\\"); }
void TestRatgeboWindow::everyNodeOpensItsPages() { checkNodeOpensItsPages(ratgeboProfile()); }

void TestRatgeboWindow::everyKeywordOpensItsPages_data() { addEveryKeywordRows(ratgeboProfile(), u"\\HTML\\"); }
void TestRatgeboWindow::everyKeywordOpensItsPages() { checkKeywordOpensItsPages(ratgeboProfile()); }

// Needs the complete class above it, and the moc include has to follow because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestRatgeboWindow)
#include "tst_ratgebowindow.moc"
