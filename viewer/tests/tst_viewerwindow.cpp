/*
 * Checks the viewer window against fixed expectations without loading real pages. Nearly every
 * test builds a ViewerFixture, which loads and shows the window in a temporary working directory
 * over a RecordingPane, then finds controls by object name and compares their state or the
 * navigation calls the pane recorded. The start-up order test builds its window by hand, because
 * it must hook into the pane before load() runs. Expected places and sizes are given in twips and
 * converted to pixels just before comparing.
 */
#include "imagelist.h"
#include "testprofile.h"
#include "topictreeview.h"
#include "twips.h"
#include "viewerfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

// The viewer window: its controls, the start-up sequence, the resize rule
// and the three buttons above the page pane.
class TestViewerWindow final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the _data slot first, then the slot of the same name once for each row.
    void controlsStandAsDesigned_data();
    void controlsStandAsDesigned();
    void controlSettings();
    void profileSettings_data();
    void profileSettings();
    void imageListHoldsSixMaskedPictures();
    void windowIsCentred();
    void startUpRunsInOrder_data();
    void startUpRunsInOrder();
    void startPage_data();
    void startPage();
    void backAndForward();
    void manualButton();
    void resizeFollowsTheWindow_data();
    void resizeFollowsTheWindow();
};

namespace {

QRect twipsRect(int left, int top, int width, int height)
{
    // The resize rows equate 1000 pixels with 15000 twips, so 15 twips make a pixel: (3240, 60,
    // 555, 435) becomes (216, 4, 37, 29).
    return twips::toPixels(left, top, width, height);
}

// A control's rectangle relative to the window, or to SSTab1 for the
// controls on the tabs.
QRect placeOf(const ViewerFixture &f, QWidget *control, bool onTab)
{
    // Both branches are cast to QWidget * because the conditional operator needs one common type.
    QWidget *origin = onTab ? static_cast<QWidget *>(f.control<QTabWidget>("SSTab1"))
                            : static_cast<QWidget *>(f.window.get());
    // The control's own pos() would be relative to its direct parent, which for a control on a tab
    // is the page and not SSTab1. mapTo() requires the origin to be an ancestor of the control.
    return QRect(control->mapTo(origin, QPoint(0, 0)), control->size());
}

} // namespace

void TestViewerWindow::controlsStandAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("onTab");
    QTest::addColumn<QRect>("design"); // heights the resize rule replaces as they come out

    // A 13590 x 9060 window: tab 8700, list 7740, tree 8160, browser 10285 x 8380.
    QTest::newRow("Command1") << "Command1" << "QPushButton" << false << twipsRect(3240, 60, 555, 435);
    QTest::newRow("Command2") << "Command2" << "QPushButton" << false << twipsRect(3840, 60, 495, 435);
    QTest::newRow("WebBrowser1") << "WebBrowser1" << "RecordingPane" << false
                                 << twipsRect(3240, 600, 10285, 8380);
    QTest::newRow("SSTab1") << "SSTab1" << "QTabWidget" << false << twipsRect(0, 300, 3165, 8700);
    QTest::newRow("TreeView1") << "TreeView1" << "viewer::TopicTreeView" << true
                               << twipsRect(60, 420, 3015, 8160);
    QTest::newRow("Text1") << "Text1" << "QLineEdit" << true << twipsRect(120, 420, 2535, 315);
    QTest::newRow("Command4") << "Command4" << "QPushButton" << true << twipsRect(2700, 420, 375, 315);
    QTest::newRow("List1") << "List1" << "QListWidget" << true << twipsRect(120, 840, 2955, 7740);
}

void TestViewerWindow::controlsStandAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(bool, onTab);
    QFETCH(QRect, design);

    ViewerFixture f(testprofile::formula);
    QVERIFY(f.exposed);
    // A widget on a page that is not current counts as invisible, so the page holding the control
    // is brought forward first: 1 for the search box, OK button and list, 0 for the tree.
    f.control<QTabWidget>("SSTab1")->setCurrentIndex(onTab && name != "TreeView1" ? 1 : 0);
    auto *control = f.window->findChild<QWidget *>(name);
    QVERIFY(control);
    // The recording pane is supplied by the fixture, not created by the window, so its class name
    // is not compared.
    if (className != "RecordingPane")
        QCOMPARE(control->metaObject()->className(), className);
    QVERIFY(control->isVisible());
    QCOMPARE(placeOf(f, control, onTab), design);
    // geometry() is measured from the tab page, unlike the rectangle above. A control at 420 twips
    // is 28 pixels below the top of SSTab1; if the page began 30 pixels down, its top here would
    // be -2.
    if (onTab) // below the tab strip, not hidden under it
        QVERIFY(control->geometry().top() >= 0);
}

void TestViewerWindow::controlSettings()
{
    ViewerFixture f(testprofile::formula);
    QCOMPARE(f.control<QPushButton>("Command1")->toolTip(), QStringLiteral("Zurück"));
    QCOMPARE(f.control<QPushButton>("Command2")->toolTip(), QStringLiteral("Vorwärts"));
    QCOMPARE(f.control<QPushButton>("Command3")->toolTip(), QStringLiteral("Handbuch anzeigen"));
    for (const char *name : {"Command1", "Command2", "Command3"}) {
        auto *button = f.control<QPushButton>(name);
        QVERIFY(button->text().isEmpty());
        QVERIFY(!button->icon().isNull());
    }

    auto *ok = f.control<QPushButton>("Command4");
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->toolTip(), QStringLiteral("ausgewähltes Thema anzeigen lassen"));
    // In a dialog, Qt lets the Enter key press a default or auto-default button; with both off, OK
    // is not triggered that way.
    QVERIFY(!ok->isDefault());
    QVERIFY(!ok->autoDefault());

    auto *tabs = f.control<QTabWidget>("SSTab1");
    // The tabs themselves (Struktur, Index, Suche) are the search's test's.
    QCOMPARE(tabs->tabPosition(), QTabWidget::North);
    QVERIFY(tabs->tabBar()->font().bold());
    QVERIFY(f.control<QTreeWidget>("TreeView1")->font().bold());
    // Ancestry tells which page a control belongs to whether or not that page is showing, so no
    // tab has to be switched.
    QVERIFY(tabs->widget(0)->isAncestorOf(f.control<QTreeWidget>("TreeView1")));
    for (const char *name : {"Text1", "Command4", "List1"})
        QVERIFY(tabs->widget(1)->isAncestorOf(f.window->findChild<QWidget *>(name)));

    auto *box = f.control<QLineEdit>("Text1");
    QCOMPARE(box->palette().color(QPalette::Base), QColor(Qt::white));
    QVERIFY(box->text().isEmpty());

    QCOMPARE(f.window->windowTitle(), QStringLiteral("Kalkora - Formelsammlung"));
    QVERIFY(!f.window->windowIcon().isNull());
    // size() leaves out the window frame, so 13590 x 9060 twips are the inner size, 906 x 604
    // pixels.
    QCOMPARE(f.window->size(), twips::toPixels(QSize(13590, 9060)));
    QVERIFY(f.window->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(f.window->windowFlags() & Qt::WindowMinimizeButtonHint);
}

void TestViewerWindow::profileSettings_data()
{
    QTest::addColumn<bool>("tips");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("manualShown");
    QTest::addColumn<QColor>("listColour");
    // The row names tell where the start page comes from: this profile takes it from the argument
    // passed to load(), the other ignores that argument.
    QTest::newRow("from the command line") << false << "Kalkora - Formelsammlung" << 13590 << false
                                           << QColor(255, 255, 231);
    QTest::newRow("fixed start page") << true << "Kalkora - Tipps und Hinweise" << 12195 << true
                                      << QColor(253, 254, 201);
}

void TestViewerWindow::profileSettings()
{
    QFETCH(bool, tips);
    QFETCH(QString, caption);
    QFETCH(int, width);
    QFETCH(bool, manualShown);
    QFETCH(QColor, listColour);
    ViewerFixture f(tips ? testprofile::tips : testprofile::formula);
    QCOMPARE(f.window->windowTitle(), caption);
    QCOMPARE(f.window->width(), twips::toPixels(width));
    // The fixture has already shown the window, so a false result comes from the button being
    // hidden and not from an unshown parent.
    QCOMPARE(f.control<QPushButton>("Command3")->isVisible(), manualShown);
    QCOMPARE(f.control<QListWidget>("List1")->palette().color(QPalette::Base), listColour);
    if (manualShown)
        QCOMPARE(placeOf(f, f.control<QPushButton>("Command3"), false), twipsRect(4440, 60, 495, 435));
}

void TestViewerWindow::imageListHoldsSixMaskedPictures()
{
    ViewerFixture f(testprofile::formula);
    auto *images = f.control<viewer::ImageList>("ImageList1");
    // findChild() gives null when no child has both this name and this type, so this stops the
    // test before the pointer is used.
    QVERIFY(images);
    QCOMPARE(images->pictures().size(), 6);
    QCOMPARE(images->maskColor(), QColor(192, 192, 192));
    for (const QPixmap &picture : images->pictures()) {
        QCOMPARE(picture.size(), QSize(16, 16));
        QVERIFY(picture.hasAlpha()); // the mask colour is left out
    }
}

void TestViewerWindow::windowIsCentred()
{
    ViewerFixture f(testprofile::formula);
    // The available area leaves out task bars and docks, while frameGeometry() includes the title
    // bar and borders.
    const QPoint screenCentre = f.window->screen()->availableGeometry().center();
    const QPoint windowCentre = f.window->frameGeometry().center();
    // The distance is the horizontal plus the vertical offset in pixels: 10 and 15 pass with 25,
    // while 20 and 10 fail with 30.
    QVERIFY2((screenCentre - windowCentre).manhattanLength() < 30,
             qPrintable(QStringLiteral("window centre %1,%2").arg(windowCentre.x()).arg(windowCentre.y())));
}

void TestViewerWindow::startUpRunsInOrder_data()
{
    QTest::addColumn<bool>("tips");
    QTest::addColumn<QString>("atStartPage");
    QTest::newRow("from the command line") << false << "colour set, 12 keywords, no image list, 0 nodes";
    QTest::newRow("fixed start page") << true << "colour kept, 2 keywords, no image list, 0 nodes";
}

// The start page is opened after the list is coloured and filled and before
// the image list is attached and the tree is built.
void TestViewerWindow::startUpRunsInOrder()
{
    QFETCH(bool, tips);
    QFETCH(QString, atStartPage);

    const viewer::ViewerProfile &profile = tips ? testprofile::tips : testprofile::formula;
    // ViewerFixture calls load() in its constructor, which would be too early for the hook set
    // below.
    auto *pane = new RecordingPane;
    viewer::ViewerWindow window(profile, *pane);
    QString seen;
    // The hook runs inside load(), at the moment the start page is requested, and notes how far
    // the window has been built. It captures locals by reference, so it must not be called after
    // this function ends.
    pane->onNavigate = [&](const QString &) {
        auto *list = window.findChild<QListWidget *>("List1");
        auto *tree = window.findChild<viewer::TopicTreeView *>("TreeView1");
        // "kept" means the list has the colour of the tips profile, (253, 254, 201); any other
        // colour reads as "set".
        seen = QStringLiteral("colour %1, %2 keywords, %3, %4 nodes")
                   .arg(list->palette().color(QPalette::Base) == QColor(253, 254, 201) ? "kept" : "set")
                   .arg(list->count())
                   .arg(tree->imageList() ? "image list" : "no image list")
                   .arg(tree->topLevelItemCount());
    };
    window.load(QString());
    // A second navigation would overwrite the noted state, so exactly one is required before it is
    // compared.
    QCOMPARE(pane->calls.size(), 1);
    QCOMPARE(seen, atStartPage);
    // By the time load() returns, the image list is attached and the tree filled, although the
    // window was never shown; the start-up work therefore does not depend on showing it.
    QVERIFY(window.findChild<viewer::TopicTreeView *>("TreeView1")->imageList());
    QVERIFY(window.findChild<QTreeWidget *>("TreeView1")->topLevelItemCount() > 0);
}

void TestViewerWindow::startPage_data()
{
    QTest::addColumn<bool>("tips");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("page");
    // The fixture gets no files in this test, so these pages do not exist; only the requested path
    // is compared. An argument counts as a page only if it contains a dot: "kreis" falls back to
    // formora0.htm, "kreis.htm" does not.
    QTest::newRow("no argument") << false << "" << "\\Formel\\formora0.htm";
    QTest::newRow("a page") << false << "kreis.htm" << "\\Formel\\kreis.htm";
    QTest::newRow("an anchor") << false << "figuren.htm#kreis" << "\\Formel\\figuren.htm#kreis";
    QTest::newRow("no dot") << false << "kreis" << "\\Formel\\formora0.htm";
    QTest::newRow("fixed start page") << true << "" << "\\HTML\\hilfe0.htm";
    QTest::newRow("fixed start page, argument ignored") << true << "kreis.htm" << "\\HTML\\hilfe0.htm";
}

void TestViewerWindow::startPage()
{
    QFETCH(bool, tips);
    QFETCH(QString, commandLine);
    QFETCH(QString, page);
    ViewerFixture f(tips ? testprofile::tips : testprofile::formula, commandLine);
    // Comparing the whole list also proves that start-up navigates just once.
    QCOMPARE(f.pane->calls, QStringList{f.navigated(page)});
}

void TestViewerWindow::backAndForward()
{
    ViewerFixture f(testprofile::formula);
    auto *back = f.control<QPushButton>("Command1");
    auto *forward = f.control<QPushButton>("Command2");
    const QString start = f.cwd() + "\\Formel\\formora0.htm";

    QTest::mouseClick(back, Qt::LeftButton); // nothing earlier: nothing changes
    QCOMPARE(f.pane->shown(), start);
    // Navigating on the pane directly gives the history a second entry without going through a
    // viewer control; the pane records it like the others.
    f.pane->navigate("zweite.htm");
    QTest::mouseClick(forward, Qt::LeftButton); // the newest page: nothing changes
    QCOMPARE(f.pane->shown(), QStringLiteral("zweite.htm"));
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(f.pane->shown(), start);
    QTest::mouseClick(forward, Qt::LeftButton);
    QCOMPARE(f.pane->shown(), QStringLiteral("zweite.htm"));
    // Six records for one start-up, one direct navigation and four clicks: the two clicks that had
    // nowhere to go are still passed to the pane, which leaves its page unchanged.
    QCOMPARE(f.pane->calls, QStringList({"navigate " + start, "back", "navigate zweite.htm", "forward",
                                         "back", "forward"}));
    // A click at either end of the history leaves no message box open.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestViewerWindow::manualButton()
{
    ViewerFixture f(testprofile::tips);
    // Drops the start page's record so that only the button's navigation is left. The tips profile
    // is used because the other one hides Command3.
    f.pane->calls.clear();
    QTest::mouseClick(f.control<QPushButton>("Command3"), Qt::LeftButton);
    QCOMPARE(f.pane->calls, QStringList{f.navigated("\\HTML\\buch.htm")});
}

// The window is resized step by step; each row gives the new inner size in
// pixels and the sizes in twips that result, a refused step keeping the size
// of the row before.
void TestViewerWindow::resizeFollowsTheWindow_data()
{
    QTest::addColumn<QList<QSize>>("innerPixels");
    QTest::addColumn<QList<QList<int>>>("sizes"); // browser w, h, tab, list, tree

    // The outer size is the inner one plus 120 x 405 twips. The accepted values fit browser width
    // = outer width - 3425, browser height = outer height - 1085, tab = outer height - 765, list =
    // tab - 960 and tree = tab - 540. At 44 pixels the outer height is 1065, so the tab gets 300,
    // while browser (-20), list (-660) and tree (-240) would turn negative and keep their old
    // heights.
    QTest::newRow("larger, narrow, low, very low")
        << QList<QSize>{{1000, 700}, {200, 700}, {600, 44}, {600, 20}}
        << QList<QList<int>>{
               {11695, 9820, 10140, 9180, 9600}, // inner 15000 x 10500, outer 15120 x 10905
               {11695, 9820, 10140, 9180, 9600}, // 3000 wide: outer 3120, browser keeps its width
               {5695, 9820, 300, 9180, 9600},    // 660 high: outer 1065, browser keeps its height
               {5695, 9820, 300, 9180, 9600},    // 300 high: outer 705, the tab keeps 300
           };
    // Here no earlier step has enlarged anything, so the refused heights stay at the design
    // values. Only the browser width changes, to 9120 - 3425 = 5695, and the second step refuses
    // even that, since 1620 - 3425 is negative.
    QTest::newRow("very low from the start, then narrow")
        << QList<QSize>{{600, 20}, {100, 20}}
        << QList<QList<int>>{
               {5695, 8380, 8700, 7740, 8160}, // the tab keeps its first height
               {5695, 8380, 8700, 7740, 8160},
           };
}

void TestViewerWindow::resizeFollowsTheWindow()
{
    QFETCH(QList<QSize>, innerPixels);
    QFETCH(QList<QList<int>>, sizes);

    ViewerFixture f(testprofile::formula);
    QVERIFY(f.exposed);
    // The list's page is in front, so the tree's height is checked while its page is hidden; the
    // resize rule has to reach both.
    f.control<QTabWidget>("SSTab1")->setCurrentIndex(1);
    QWidget *pane = f.control<QWidget>("WebBrowser1");
    // One window goes through all steps of a row, since a refused size is defined by what the step
    // before left.
    for (qsizetype i = 0; i < innerPixels.size(); ++i) {
        f.window->resize(innerPixels[i]);
        // The window system may apply a resize later, so the size is awaited. The smallest steps
        // also need a window whose minimum size allows 20 pixels in height and 100 in width.
        QTRY_COMPARE(f.window->size(), innerPixels[i]);
        const QList<int> &s = sizes[i];
        const QString row = QStringLiteral("row %1").arg(i);
        // The expected value goes through toPixels() because not every size is a whole number of
        // pixels: 11695 twips are about 779.67.
        QVERIFY2(pane->width() == twips::toPixels(s[0]), qPrintable(row));
        QVERIFY2(pane->height() == twips::toPixels(s[1]), qPrintable(row));
        QVERIFY2(f.control<QWidget>("SSTab1")->height() == twips::toPixels(s[2]), qPrintable(row));
        QVERIFY2(f.control<QWidget>("List1")->height() == twips::toPixels(s[3]), qPrintable(row));
        QVERIFY2(f.control<QWidget>("TreeView1")->height() == twips::toPixels(s[4]), qPrintable(row));
        // Nothing moves.
        QCOMPARE(pane->pos(), QPoint(twips::toPixels(3240), twips::toPixels(600)));
        // The tab control changes in height only; its width stays at 3165 twips, 211 pixels,
        // however wide the window is.
        QCOMPARE(f.control<QWidget>("SSTab1")->width(), twips::toPixels(3165));
    }
}

QTEST_MAIN(TestViewerWindow)
#include "tst_viewerwindow.moc"
