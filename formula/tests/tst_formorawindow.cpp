// formora as the user meets it: the viewer window over formora's own profile
// and tables, driven with real mouse clicks and key presses, checked for the
// exact navigations it asks of the page pane.

#include "formoraprofile.h"
#include "formoratables.h"
#include "installedicon.h"
#include "keywordindex.h"
#include "recordingpane.h"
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

class TestFormoraWindow final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowAsOpened();
    void treeAsBuilt();
    void windowIconIsTheMenuIcon();
    void startPage_data();
    void startPage();
    void workingDirectory();
    void treeClicks_data();
    void treeClicks();
    void indexChains_data();
    void indexChains();
    void manualButtonStaysHidden();

    // Every row of the tables, through the window.
    void everyNodeOpensItsPages_data();
    void everyNodeOpensItsPages();
    void everyKeywordOpensItsPages_data();
    void everyKeywordOpensItsPages();
};

using namespace viewersteps;

namespace {

const QString startPagePath = QStringLiteral("\\Formel\\formora0.htm");

} // namespace

void TestFormoraWindow::windowAsOpened()
{
    ViewerFixture f(formoraProfile());
    QVERIFY(f.exposed);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Kalkora - Formelsammlung"));
    QCOMPARE(f.control<QTabWidget>("SSTab1")->currentIndex(), 0);
    auto *list = f.control<QListWidget>("List1");
    QCOMPARE(list->count(), 72);
    QCOMPARE(list->palette().color(QPalette::Base), QColor(255, 255, 231));
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(f.control<QLineEdit>("Text1")->text(), QString());
    // The start page and nothing else.
    QCOMPARE(f.pane->calls, QStringList{f.navigated(startPagePath)});
}

// The window shows the icon the program's menu entry shows, at every size
// a desktop asks for.
void TestFormoraWindow::windowIconIsTheMenuIcon()
{
    ViewerFixture f(formoraProfile());
    for (int size : {16, 32, 48})
        QCOMPARE(iconPicture(f.window->windowIcon(), size), installedIcon(QStringLiteral("formora"), size));
}

// The whole tree stands open after start-up, areas in table order, down to
// the topics under "Vektoren".
void TestFormoraWindow::treeAsBuilt()
{
    ViewerFixture f(formoraProfile());
    auto *tree = f.control<QTreeWidget>("TreeView1");
    const QStringList areas{
        "Griechisches Alphabet", "Römische Zahlzeichen", "Primzahlen", "Einheiten",
        "Ebene Figuren", "Körper", "Funktionen", "Geometrie", "Algebra", "Gleichungen",
        "Folgen und Reihen", "Infinitesimalrechnung",
    };
    const QList<int> topics{0, 0, 0, 4, 10, 7, 4, 3, 5, 2, 5, 6};
    QCOMPARE(tree->topLevelItemCount(), areas.size());
    int nodes = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *area = tree->topLevelItem(i);
        QCOMPARE(area->text(0), areas[i]);
        QCOMPARE(area->childCount(), topics[i]);
        if (area->childCount() > 0)
            QVERIFY2(area->isExpanded(), qPrintable(areas[i]));
    }
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        ++nodes;
        tree->scrollToItem(*it);
        QVERIFY2(tree->visualItemRect(*it).isValid(), qPrintable((*it)->text(0))); // nothing hidden
    }
    QCOMPARE(nodes, 61);

    QTreeWidgetItem *vectors = nodeOf(tree, "Vektoren");
    QVERIFY(vectors);
    QCOMPARE(vectors->parent(), nodeOf(tree, "Geometrie"));
    QCOMPARE(vectors->childCount(), 3);
    QCOMPARE(vectors->child(0)->text(0), QStringLiteral("Betrag"));
    QCOMPARE(vectors->child(2)->text(0), QStringLiteral("Vektorprodukt"));
}

void TestFormoraWindow::startPage_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("page");
    QTest::newRow("no argument") << "" << "\\Formel\\formora0.htm";
    QTest::newRow("a page") << "kreis.htm" << "\\Formel\\kreis.htm";
    QTest::newRow("a page at an anchor") << "figuren.htm#kreis" << "\\Formel\\figuren.htm#kreis";
    QTest::newRow("no dot") << "kreis" << "\\Formel\\formora0.htm";
    QTest::newRow("no dot, an anchor") << "figuren#kreis" << "\\Formel\\formora0.htm";
    // Three backslashes after the folder collapse to two, and stay two.
    QTest::newRow("leading backslash") << "\\kreis.htm" << "\\Formel\\\\kreis.htm";
    QTest::newRow("doubled backslash in the argument") << "alt\\\\kreis.htm" << "\\Formel\\alt\\kreis.htm";
}

void TestFormoraWindow::startPage()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, page);
    ViewerFixture f(formoraProfile(), commandLine);
    QCOMPARE(f.pane->calls, QStringList{f.navigated(page)});
    QCOMPARE(f.pane->shown(), f.cwd() + page);
}

// A working directory whose name ends in a backslash, as a drive's root
// directory ("C:\") does: the backslash it ends in and the one the folder
// begins with become one, for the start page and for the pages of the
// tables, the empty anchor kept. The working directory is asked for anew at
// each click.
void TestFormoraWindow::workingDirectory()
{
    const QString previous = QDir::currentPath();
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("root\\")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("other")));
    QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("root\\"))));
    const QString root = viewer::currentDirectoryText();
    QVERIFY(root.endsWith(QStringLiteral("root\\")));

    auto *pane = new RecordingPane;
    viewer::ViewerWindow window(formoraProfile(), *pane);
    window.load(QString());
    window.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *tree = window.findChild<QTreeWidget *>("TreeView1");
    const auto clickNode = [&](const QString &caption) {
        QTreeWidgetItem *node = nodeOf(tree, caption);
        QVERIFY(node);
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    };

    clickNode(QStringLiteral("Kreis"));
    window.findChild<QTabWidget *>("SSTab1")->setCurrentIndex(1);
    typeText(window.findChild<QLineEdit *>("Text1"), QStringLiteral("körper"));
    QTest::mouseClick(window.findChild<QPushButton *>("Command4"), Qt::LeftButton);

    QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("other"))));
    const QString other = viewer::currentDirectoryText();
    window.findChild<QTabWidget *>("SSTab1")->setCurrentIndex(0);
    clickNode(QStringLiteral("Kugel"));

    QCOMPARE(pane->calls, QStringList({
                              "navigate " + root + "Formel\\formora0.htm",
                              "navigate " + root + "Formel\\figuren.htm#kreis",
                              "navigate " + root + "Formel\\koerper.htm#",
                              "navigate " + other + "\\Formel\\koerper.htm#kugel",
                          }));
}

// Steps on the tree (see runStep), the pane's record and the page left shown.
void TestFormoraWindow::treeClicks_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("shown");

    QTest::newRow("two rows, in table order, the second left shown")
        << QStringList{"node Grundintegrale"}
        << QStringList{"\\Formel\\integral.htm", "\\Formel\\integral.htm#integral1"}
        << "\\Formel\\integral.htm#integral1";
    QTest::newRow("two equal rows navigate twice")
        << QStringList{"node Winkelfunktionen"}
        << QStringList{"\\Formel\\winkel.htm", "\\Formel\\winkel.htm"} << "\\Formel\\winkel.htm";
    QTest::newRow("Kreisring and Kreisbogen/Kreissektor share a place")
        << QStringList{"node Kreisring", "node Kreisbogen/Kreissektor"}
        << QStringList{"\\Formel\\figuren.htm#bogen", "\\Formel\\figuren.htm#bogen"}
        << "\\Formel\\figuren.htm#bogen";
    QTest::newRow("root Körper opens its area's page")
        << QStringList{"node Körper"} << QStringList{"\\Formel\\koerper.htm"} << "\\Formel\\koerper.htm";
    QTest::newRow("root Infinitesimalrechnung")
        << QStringList{"node Infinitesimalrechnung"} << QStringList{"\\Formel\\integral.htm"}
        << "\\Formel\\integral.htm";
    QTest::newRow("childless roots")
        << QStringList{"node Griechisches Alphabet", "node Römische Zahlzeichen", "node Primzahlen"}
        << QStringList{"\\Formel\\alphabet.htm", "\\Formel\\alphabet.htm#rom", "\\Formel\\primzahl.htm"}
        << "\\Formel\\primzahl.htm";
    QTest::newRow("Potenzen in the tree") << QStringList{"node Potenzen"}
                                          << QStringList{"\\Formel\\algebra.htm#potenzen"}
                                          << "\\Formel\\algebra.htm#potenzen";
    QTest::newRow("third level") << QStringList{"node Betrag"} << QStringList{"\\Formel\\geometrie.htm#betrag"}
                                 << "\\Formel\\geometrie.htm#betrag";
    QTest::newRow("collapse an area, then click its root")
        << QStringList{"expander Geometrie", "node Geometrie"} << QStringList{"\\Formel\\geometrie.htm"}
        << "\\Formel\\geometrie.htm";
    QTest::newRow("collapse and open again before any selection")
        << QStringList{"expander Algebra", "expander Algebra"} << QStringList{} << startPagePath;
    QTest::newRow("expander opens the selected node again")
        << QStringList{"node Kreis", "expander Algebra"}
        << QStringList{"\\Formel\\figuren.htm#kreis", "\\Formel\\figuren.htm#kreis"}
        << "\\Formel\\figuren.htm#kreis";
    QTest::newRow("keyboard moves open nothing")
        << QStringList{"node Kreis", "key Down", "key Down"} << QStringList{"\\Formel\\figuren.htm#kreis"}
        << "\\Formel\\figuren.htm#kreis";
    QTest::newRow("Back right after start-up") << QStringList{"back"} << QStringList{"back"} << startPagePath;
    QTest::newRow("Forward on the newest page")
        << QStringList{"node Kreis", "forward"} << QStringList{"\\Formel\\figuren.htm#kreis", "forward"}
        << "\\Formel\\figuren.htm#kreis";
    QTest::newRow("Back returns to the start page, Forward to the topic")
        << QStringList{"node Kugel", "back", "forward"}
        << QStringList{"\\Formel\\koerper.htm#kugel", "back", "forward"} << "\\Formel\\koerper.htm#kugel";
}

void TestFormoraWindow::treeClicks()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, calls);
    QFETCH(QString, shown);

    ViewerFixture f(formoraProfile());
    QVERIFY(f.exposed);
    f.pane->calls.clear();
    for (const QString &step : steps)
        RUN_STEP(f, step);
    QCOMPARE(f.pane->calls, expectedCalls(f, calls));
    QCOMPARE(f.pane->shown(), f.cwd() + shown);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// Steps on the index (see runStep): the pages opened, then the search box's
// text, the selected item and the item the last type-ahead search found.
void TestFormoraWindow::indexChains_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("match");

    QTest::newRow("OK on Primzahl") << QStringList{"item Primzahl", "ok"}
                                    << QStringList{"\\Formel\\primzahl.htm"} << "Primzahl" << "Primzahl"
                                    << "Primzahl";
    QTest::newRow("OK on Umrechnen von Einheiten keeps the empty anchor")
        << QStringList{"item Umrechnen von Einheiten", "ok"} << QStringList{"\\Formel\\einheit.htm#"}
        << "Umrechnen von Einheiten" << "Umrechnen von Einheiten" << "Umrechnen von Einheiten";
    QTest::newRow("OK on Körper keeps the empty anchor")
        << QStringList{"item Körper", "ok"} << QStringList{"\\Formel\\koerper.htm#"} << "Körper"
        << "Körper" << "Körper";
    QTest::newRow("Potenzen: index and tree differ")
        << QStringList{"item Potenzen", "ok", "node Potenzen"}
        << QStringList{"\\Formel\\algebra.htm#potenz", "\\Formel\\algebra.htm#potenzen"} << "Potenzen"
        << "Potenzen" << "Potenzen";
    QTest::newRow("Körper: index and tree differ")
        << QStringList{"node Körper", "item Körper", "ok"}
        << QStringList{"\\Formel\\koerper.htm", "\\Formel\\koerper.htm#"} << "Körper" << "Körper" << "Körper";
    QTest::newRow("OK on Logarithmus") << QStringList{"item Logarithmus", "ok"}
                                       << QStringList{"\\Formel\\algebra.htm#logarithmen"} << "Logarithmus"
                                       << "Logarithmus" << "Logarithmus";
    QTest::newRow("five keywords, one place")
        << QStringList{"item Kreisbogen", "ok", "item Bogen", "ok", "item Kreissektor", "ok",
                       "item Sektor", "ok", "item Kreisring", "ok"}
        << QStringList(5, "\\Formel\\figuren.htm#bogen") << "Kreisring" << "Kreisring" << "Kreisring";
    QTest::newRow("OK on Grenzwert einer Funktion")
        << QStringList{"item Grenzwert einer Funktion", "ok"} << QStringList{"\\Formel\\folge.htm#5"}
        << "Grenzwert einer Funktion" << "Grenzwert einer Funktion" << "Grenzwert einer Funktion";
    QTest::newRow("OK on Differentationsregeln")
        << QStringList{"item Differentationsregeln", "ok"} << QStringList{"\\Formel\\integral.htm#ableitung2"}
        << "Differentationsregeln" << "Differentationsregeln" << "Differentationsregeln";
    QTest::newRow("OK right after start-up opens the first item")
        << QStringList{"ok"} << QStringList{"\\Formel\\integral.htm"} << "Ableitungen" << "Ableitungen"
        << "Ableitungen";
    QTest::newRow("small letters select, the box keeps them")
        << QStringList{"type kreisb"} << QStringList{} << "kreisb" << "Kreisbogen" << "Kreisbogen";
    QTest::newRow("small umlaut") << QStringList{"type wü"} << QStringList{} << "wü" << "Würfel" << "Würfel";
    QTest::newRow("the shorter of two beginnings")
        << QStringList{"type grenzwert einer "} << QStringList{} << "grenzwert einer "
        << "Grenzwert einer Funktion" << "Grenzwert einer Funktion";
    QTest::newRow("further letters keep the highlight")
        << QStringList{"type kreisx"} << QStringList{} << "kreisx" << "Kreis" << pastTheLast;
    QTest::newRow("deleting the whole text selects the first item")
        << QStringList{"type kr", "backspace 2"} << QStringList{} << "" << "Ableitungen" << "Ableitungen";
    QTest::newRow("arrows after typing, then OK opens the typed match")
        << QStringList{"type wü", "down 2", "ok"} << QStringList{"\\Formel\\koerper.htm#wuerfel"} << "Würfel"
        << "Würfel" << "Würfel";
    QTest::newRow("arrows after a click, then OK opens the highlighted item")
        << QStringList{"item Kreis", "down 1", "ok"} << QStringList{"\\Formel\\figuren.htm#bogen"}
        << "Kreisbogen" << "Kreisbogen" << "Kreisbogen";
    QTest::newRow("Enter opens nothing") << QStringList{"type Kreis", "enter"} << QStringList{} << "Kreis"
                                         << "Kreis" << "Kreis";
    QTest::newRow("whole keyword in capitals, then OK")
        << QStringList{"type KÖRPER", "ok"} << QStringList{"\\Formel\\koerper.htm#"} << "Körper" << "Körper"
        << "Körper";
    QTest::newRow("the tree's wording typed opens the index's")
        << QStringList{"type Griechisches Alphabet", "ok"} << QStringList{"\\Formel\\alphabet.htm"}
        << "griechisches Alphabet" << "griechisches Alphabet" << "griechisches Alphabet";
    QTest::newRow("double-click opens as click and OK do")
        << QStringList{"dblitem Zylinder"} << QStringList{"\\Formel\\koerper.htm#zylinder"} << "Zylinder"
        << "Zylinder" << "Zylinder";
    QTest::newRow("Grundintegrale: once from the index, twice from the tree")
        << QStringList{"dblitem Grundintegrale", "node Grundintegrale"}
        << QStringList{"\\Formel\\integral.htm#integral1", "\\Formel\\integral.htm",
                       "\\Formel\\integral.htm#integral1"}
        << "Grundintegrale" << "Grundintegrale" << "Grundintegrale";
    // When the last search matched nothing, OK leaves the typed text in the
    // search box, so a row whose keyword the list lacks opens when typed
    // exactly.
    QTest::newRow("Primzahlen, a row the list lacks")
        << QStringList{"type Primzahlen", "ok"} << QStringList{"\\Formel\\primzahl.htm#rom"} << "Primzahlen"
        << "Primzahl" << pastTheLast;
    QTest::newRow("Gleichungssystem, a row the list lacks")
        << QStringList{"type Gleichungssystem", "ok"} << QStringList{"\\Formel\\gleichung.htm#system"}
        << "Gleichungssystem" << "Gleichungen" << pastTheLast;
    QTest::newRow("a row the list lacks compares with case")
        << QStringList{"type gleichungssystem", "ok"} << QStringList{} << "gleichungssystem" << "Gleichungen"
        << pastTheLast;
}

void TestFormoraWindow::indexChains()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, calls);
    QFETCH(QString, searchText);
    QFETCH(QString, selected);
    QFETCH(QString, match);

    ViewerFixture f(formoraProfile());
    QVERIFY(f.exposed);
    f.pane->calls.clear();
    for (const QString &step : steps)
        RUN_STEP(f, step);

    auto *list = f.control<QListWidget>("List1");
    QCOMPARE(f.pane->calls, expectedCalls(f, calls));
    QCOMPARE(f.control<QLineEdit>("Text1")->text(), searchText);
    QCOMPARE(selectedText(list), selected);
    const qsizetype expectedMatch = match == pastTheLast ? list->count() + 1 : list->row(itemOf(list, match));
    QCOMPARE(f.window->keywordIndex().matchIndex(), expectedMatch);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestFormoraWindow::manualButtonStaysHidden()
{
    ViewerFixture f(formoraProfile());
    QVERIFY(f.exposed);
    auto *manual = f.control<QPushButton>("Command3");
    QVERIFY(manual);
    QVERIFY(!manual->isVisible());
    f.control<QTabWidget>("SSTab1")->setCurrentIndex(1);
    f.window->showMaximized();
    QTRY_VERIFY(f.window->isMaximized());
    f.window->showNormal();
    RUN_STEP(f, QStringLiteral("node Kreis"));
    QVERIFY(!manual->isVisible());
}

void TestFormoraWindow::everyNodeOpensItsPages_data() { addEveryNodeRows(formoraProfile(), u"\\Formel"); }
void TestFormoraWindow::everyNodeOpensItsPages() { checkNodeOpensItsPages(formoraProfile()); }

void TestFormoraWindow::everyKeywordOpensItsPages_data() { addEveryKeywordRows(formoraProfile(), u"\\Formel"); }
void TestFormoraWindow::everyKeywordOpensItsPages() { checkKeywordOpensItsPages(formoraProfile()); }

QTEST_MAIN(TestFormoraWindow)
#include "tst_formorawindow.moc"
