/*
 * Holds the tree in TreeView1 against the outline the table should yield, and against the pages
 * its clicks should open. Every test builds its own ViewerFixture from the formula profile, so no
 * selection or expansion carries over from one to the next. The helpers turn a caption into a tree
 * item and an item into a point in the viewport. The click test replays a row's steps at such
 * points, then compares the calls the pane recorded with the expected navigations.
 */
#include "imagelist.h"
#include "testprofile.h"
#include "topictree.h"
#include "topictreeview.h"
#include "viewerfixture.h"

#include <QTreeWidget>

// The topic tree: built from the tree table, opened by mouse clicks.
class TestTopicTree final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buildsNodesInTableOrder();
    void startsOpenAsMarked();
    void imageListAttachedButUnused();
    void clicks_data();
    void clicks();
};

namespace {

// "caption [key]" of every node, children indented under their parent.
QStringList outline(const QTreeWidgetItem *node, int depth = 0)
{
    // The node passed in is not listed itself, so starting from the invisible root puts the
    // top-level captions at depth 0, without indent.
    QStringList lines;
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem *child = node->child(i);
        lines.append(QString(depth * 2, u' ') + child->text(0) + " [" +
                     child->data(0, viewer::treeKeyRole).toString() + "]");
        // A child's subtree follows it directly, two blanks deeper per level: "Parameterform" at
        // depth 2 gets four.
        lines += outline(child, depth + 1);
    }
    return lines;
}

// The caption must occur exactly once in the whole tree, at whatever depth. Letter case counts,
// which keeps "Kreis" and "kreis" apart.
QTreeWidgetItem *node(QTreeWidget *tree, const QString &caption)
{
    const QList<QTreeWidgetItem *> found =
        tree->findItems(caption, Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive);
    Q_ASSERT(found.size() == 1);
    return found.first();
}

// Where a click on the node's expander lands: left of its label, a step in.
QPoint expanderOf(QTreeWidget *tree, const QString &caption)
{
    // The label must be on view, since a node under a closed parent has no valid rectangle. With
    // an indentation of 20 and a label starting at x = 40, the click lands at x = 30, the middle
    // of the step that holds the expander.
    const QRect label = tree->visualItemRect(node(tree, caption));
    return QPoint(label.left() - tree->indentation() / 2, label.center().y());
}

} // namespace

void TestTopicTree::buildsNodesInTableOrder()
{
    ViewerFixture f(testprofile::formula);
    auto *tree = f.control<QTreeWidget>("TreeView1");
    // The row with a taken key and the one with an unknown parent are skipped.
    const QStringList expected{
        "Übersicht [Alphabet]",
        "Figuren [Figuren]",
        "  Kreis [fig1]",
        "  Quadrat [fig2]",
        "  Grundintegrale [fig3]",
        "  kreis [fig4]",
        "Vektoren [Vektoren]",
        "  Geraden [vek1]",
        "    Parameterform [vek10]",
        "Anhang [Anhang]",
        "  Hinweise [anh1]",
    };
    QCOMPARE(outline(tree->invisibleRootItem()), expected);
    // Sorting would put "Anhang" first, so the order above has to come from the table alone.
    QVERIFY(!tree->isSortingEnabled());
}

void TestTopicTree::startsOpenAsMarked()
{
    ViewerFixture f(testprofile::formula);
    auto *tree = f.control<QTreeWidget>("TreeView1");
    QStringList expanded;
    // The iterator also visits nodes under closed parents, parent before child, so the captions
    // come in table order.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->isExpanded())
            expanded.append((*it)->text(0));
    }
    // A marked node without children ("Übersicht") counts as expanded too.
    QCOMPARE(expanded, QStringList({"Übersicht", "Figuren", "Vektoren", "Geraden"}));
    // A rectangle is valid only when all parents are open: "Parameterform" needs both "Vektoren"
    // and "Geraden", while "Hinweise" lies under the closed "Anhang".
    QVERIFY(tree->visualItemRect(node(tree, "Parameterform")).isValid());
    QVERIFY(!tree->visualItemRect(node(tree, "Hinweise")).isValid());
}

void TestTopicTree::imageListAttachedButUnused()
{
    ViewerFixture f(testprofile::formula);
    auto *tree = f.control<viewer::TopicTreeView>("TreeView1");
    QVERIFY(tree);
    QCOMPARE(tree->imageList(), f.control<viewer::ImageList>("ImageList1"));
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        QVERIFY((*it)->icon(0).isNull());
}

// Steps: "click C" (a mouse click on the node captioned C), "expander C" (a
// click on its plus or minus), "blank" (a click below the last node),
// "dblclick C", "down" (the Down key in the tree).
void TestTopicTree::clicks_data()
{
    // A row's steps run in order in one window. The pages are the flat list of all that was opened
    // on the way; a step that opens nothing leaves no entry.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("pages");

    QTest::newRow("a node") << QStringList{"click Kreis"} << QStringList{"\\figuren.htm#kreis"};
    QTest::newRow("two rows, in table order")
        << QStringList{"click Grundintegrale"}
        << QStringList{"\\integral.htm", "\\integral.htm#integral1"};
    // "kreis" is a node of its own and does get the click, yet the page of "Kreis" must not open
    // for it.
    QTest::newRow("caption differs in case") << QStringList{"click kreis"} << QStringList{};
    QTest::newRow("caption without a row") << QStringList{"click Figuren"} << QStringList{};
    QTest::newRow("deepest level") << QStringList{"click Parameterform"}
                                   << QStringList{"\\vektor.htm#parameter"};
    QTest::newRow("blank space before any selection") << QStringList{"blank"} << QStringList{};
    QTest::newRow("expander before any selection") << QStringList{"expander Figuren"}
                                                   << QStringList{};
    QTest::newRow("blank space opens the selected node again")
        << QStringList{"click Kreis", "blank"}
        << QStringList{"\\figuren.htm#kreis", "\\figuren.htm#kreis"};
    // A click on an expander leaves the selection alone, so "Quadrat" opens again and not
    // "Vektoren".
    QTest::newRow("expander opens the selected node again")
        << QStringList{"click Quadrat", "expander Vektoren"}
        << QStringList{"\\figuren.htm#quadrat", "\\figuren.htm#quadrat"};
    // "Anhang" starts closed: the first click opens it, the second closes it. Nothing is selected
    // yet, so only the click on the label opens a page.
    QTest::newRow("collapse an area, then click its root")
        << QStringList{"expander Anhang", "expander Anhang", "click Anhang"}
        << QStringList{"\\anhang.htm"};
    // The selection moves on to "Quadrat" and "Grundintegrale", but only the first click leaves an
    // entry.
    QTest::newRow("keyboard opens nothing") << QStringList{"click Kreis", "down", "down"}
                                            << QStringList{"\\figuren.htm#kreis"};
    QTest::newRow("keyboard move, then blank space opens the new selection")
        << QStringList{"click Kreis", "down", "blank"}
        << QStringList{"\\figuren.htm#kreis", "\\figuren.htm#quadrat"};
    // The selection stays through such clicks, so the next one opens it too.
    QTest::newRow("blank space twice")
        << QStringList{"click Kreis", "blank", "blank"}
        << QStringList{"\\figuren.htm#kreis", "\\figuren.htm#kreis", "\\figuren.htm#kreis"};
    QTest::newRow("blank space, then an expander")
        << QStringList{"click Quadrat", "blank", "expander Vektoren"}
        << QStringList{"\\figuren.htm#quadrat", "\\figuren.htm#quadrat", "\\figuren.htm#quadrat"};
    QTest::newRow("blank space right of a node")
        << QStringList{"click Kreis", "right of Kreis", "blank"}
        << QStringList{"\\figuren.htm#kreis", "\\figuren.htm#kreis", "\\figuren.htm#kreis"};
    QTest::newRow("double-click opens once") << QStringList{"dblclick Quadrat"}
                                             << QStringList{"\\figuren.htm#quadrat"};
}

void TestTopicTree::clicks()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, pages);

    ViewerFixture f(testprofile::formula);
    QVERIFY(f.exposed);
    auto *tree = f.control<QTreeWidget>("TreeView1");
    QWidget *viewport = tree->viewport();
    // Drops what the pane recorded while the window started, so that only the steps' own
    // navigations are compared.
    f.pane->calls.clear();
    for (const QString &step : steps) {
        const QString verb = step.section(u' ', 0, 0);
        // Takes all the rest, so a caption may contain blanks. For "right of Kreis" this gives "of
        // Kreis", which is why that branch cuts out the caption itself.
        const QString caption = step.section(u' ', 1);
        if (verb == "click") {
            // The position is looked up anew at each step, because an earlier expander click may
            // have moved the rows.
            QTest::mouseClick(viewport, Qt::LeftButton, {},
                              tree->visualItemRect(node(tree, caption)).center());
        } else if (verb == "expander") {
            QTest::mouseClick(viewport, Qt::LeftButton, {}, expanderOf(tree, caption));
        } else if (verb == "blank") {
            // Three pixels above the lower edge is blank only while the open nodes do not fill the
            // viewport.
            QTest::mouseClick(viewport, Qt::LeftButton, {},
                              QPoint(viewport->width() / 2, viewport->height() - 3));
        } else if (verb == "right") { // "right of C": beside the label, on the node's row
            const QRect label = tree->visualItemRect(node(tree, step.section(u' ', 2)));
            QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() - 3, label.center().y()));
        } else if (verb == "dblclick") {
            const QPoint at = tree->visualItemRect(node(tree, caption)).center();
            // A double-click reaches a widget as press, release, double-click, release. The three
            // calls send just that sequence, which must open the page once.
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        } else if (verb == "down") {
            QTest::keyClick(tree, Qt::Key_Down);
        } else {
            // A mistyped step ends the test here; otherwise a row that expects no pages could pass
            // without doing anything.
            QFAIL(qPrintable("unknown step " + step));
        }
    }

    QStringList expectedCalls;
    for (const QString &page : pages)
        expectedCalls.append(f.navigated(QStringLiteral("\\Formel") + page));
    // Order and number count too, so one navigation too many fails as a missing one does.
    // "\\figuren.htm#kreis" is expected here as "\\Formel\\figuren.htm#kreis".
    QCOMPARE(f.pane->calls, expectedCalls);
}

QTEST_MAIN(TestTopicTree)
#include "tst_topictree.moc"
