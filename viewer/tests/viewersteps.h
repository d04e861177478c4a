#pragma once

// User steps on a viewer window, for the tests of the programs that run it:
// real mouse clicks on the tree and the list, real key presses in the search
// box and on the list, clicks on the buttons; and what the page pane is then
// expected to have recorded.

#include "tablequeries.h"
#include "viewerfixture.h"
#include "viewerprofile.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <span>

namespace viewersteps {

using viewer::PageLink;
using tablequeries::referencesFor;

// The remembered match of a search that matched nothing.
inline const QString pastTheLast = QStringLiteral("(past the last item)");

inline QTreeWidgetItem *nodeOf(QTreeWidget *tree, const QString &caption)
{
    const QList<QTreeWidgetItem *> found =
        tree->findItems(caption, Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive);
    return found.size() == 1 ? found.first() : nullptr;
}

inline QListWidgetItem *itemOf(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return found.size() == 1 ? found.first() : nullptr;
}

// Key presses with their text, umlauts and ß included.
inline void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        const auto key = Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

// Each character in its own capital; ß has none and stays.
inline QString inCapitals(const QString &text)
{
    QString capitals;
    for (QChar c : text)
        capitals.append(c.toUpper());
    return capitals;
}

inline QStringList belowFolder(QStringView pageFolder, const QStringList &references)
{
    QStringList paths;
    for (const QString &reference : references)
        paths.append(pageFolder + reference);
    return paths;
}

// The pane's record for a list of expected steps: a path below the working
// directory (beginning with a backslash) is a navigation, anything else
// ("back", "forward") is recorded as written.
inline QStringList expectedCalls(const ViewerFixture &f, const QStringList &steps)
{
    QStringList calls;
    for (const QString &step : steps)
        calls.append(step.startsWith(u'\\') ? f.navigated(step) : step);
    return calls;
}

inline QString selectedText(QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

// One user step on the window; false (with the reason in `error`) when the
// step cannot be carried out.
//   "node C"      mouse click on the tree node captioned C
//   "expander C"  mouse click on the plus or minus of node C
//   "key Down"    the Down key in the tree
//   "item K"      mouse click on the list item K
//   "dblitem K"   mouse double-click on the list item K
//   "type T"      keys into the search box
//   "backspace N", "enter" keys into the search box
//   "down N", "up N" arrow keys in the list
//   "ok", "back", "forward", "manual" a click on Command4, Command1, Command2, Command3
inline bool runStep(ViewerFixture &f, const QString &step, QString *error)
{
    auto *tabs = f.control<QTabWidget>("SSTab1");
    auto *tree = f.control<QTreeWidget>("TreeView1");
    auto *list = f.control<QListWidget>("List1");
    auto *box = f.control<QLineEdit>("Text1");
    const QString verb = step.section(u' ', 0, 0);
    const QString argument = step.section(u' ', 1);
    *error = QStringLiteral("step \"%1\"").arg(step);

    if (verb == "node" || verb == "expander") {
        tabs->setCurrentIndex(0);
        QTreeWidgetItem *node = nodeOf(tree, argument);
        if (!node)
            return false;
        tree->scrollToItem(node);
        const QRect label = tree->visualItemRect(node);
        if (!label.isValid())
            return false;
        const QPoint at = verb == "node" ? label.center()
                                         : QPoint(label.left() - tree->indentation() / 2, label.center().y());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    } else if (verb == "key") {
        tabs->setCurrentIndex(0);
        QTest::keyClick(tree, argument == "Down" ? Qt::Key_Down : Qt::Key_Up);
    } else if (verb == "item" || verb == "dblitem") {
        tabs->setCurrentIndex(1);
        QListWidgetItem *item = itemOf(list, argument);
        if (!item)
            return false;
        list->scrollToItem(item);
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (verb == "dblitem") { // what the window system sends after the first click
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        }
    } else if (verb == "type") {
        tabs->setCurrentIndex(1);
        typeText(box, argument);
    } else if (verb == "backspace") {
        tabs->setCurrentIndex(1);
        for (int i = 0; i < argument.toInt(); ++i)
            QTest::keyClick(box, Qt::Key_Backspace);
    } else if (verb == "enter") {
        tabs->setCurrentIndex(1);
        QTest::keyClick(box, Qt::Key_Return);
    } else if (verb == "down" || verb == "up") {
        tabs->setCurrentIndex(1);
        for (int i = 0; i < argument.toInt(); ++i)
            QTest::keyClick(list, verb == "down" ? Qt::Key_Down : Qt::Key_Up);
    } else if (verb == "ok" || verb == "back" || verb == "forward" || verb == "manual") {
        if (verb == "ok")
            tabs->setCurrentIndex(1);
        const char *name = verb == "ok"     ? "Command4"
                           : verb == "back" ? "Command1"
                           : verb == "forward" ? "Command2"
                                               : "Command3";
        QTest::mouseClick(f.control<QPushButton>(name), Qt::LeftButton);
    } else {
        *error = QStringLiteral("unknown step \"%1\"").arg(step);
        return false;
    }
    return true;
}

#define RUN_STEP(f, step)                                                                           \
    do {                                                                                            \
        QString error_;                                                                             \
        QVERIFY2(runStep(f, step, &error_), qPrintable(error_));                                    \
    } while (false)

// Every node of the tree, clicked with the mouse, navigates to the pages of
// the rows its caption has, in table order (none: it opens nothing). The
// expected paths are the references below `pageFolder`.
inline void addEveryNodeRows(const viewer::ViewerProfile &profile, QStringView pageFolder)
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("pages");
    for (const viewer::TreeEntry &row : profile.treeTable) {
        const QString caption = row.caption.toString();
        QTest::addRow("%s", qPrintable(caption))
            << caption << belowFolder(pageFolder, referencesFor(profile.treePageTable, caption));
    }
}

inline void checkNodeOpensItsPages(const viewer::ViewerProfile &profile)
{
    QFETCH(QString, caption);
    QFETCH(QStringList, pages);
    ViewerFixture f(profile);
    QVERIFY(f.exposed);
    f.pane->calls.clear();
    RUN_STEP(f, "node " + caption);
    QCOMPARE(f.pane->calls, expectedCalls(f, pages));
}

// Every keyword of the list, reached four ways: clicked in the list, typed
// whole, typed whole in capitals, each followed by OK, and double-clicked.
// OK puts the keyword into the search box and navigates to the pages of its
// rows, in table order (none for a keyword without a row).
inline void addEveryKeywordRows(const viewer::ViewerProfile &profile, QStringView pageFolder)
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("pages");
    for (QStringView listed : profile.keywordList) {
        const QString keyword = listed.toString();
        const QStringList pages = belowFolder(pageFolder, referencesFor(profile.keywordPageTable, keyword));
        QTest::addRow("click: %s", qPrintable(keyword)) << keyword << "item " + keyword << pages;
        QTest::addRow("type: %s", qPrintable(keyword)) << keyword << "type " + keyword << pages;
        QTest::addRow("capitals: %s", qPrintable(keyword)) << keyword << "type " + inCapitals(keyword) << pages;
        QTest::addRow("double-click: %s", qPrintable(keyword)) << keyword << "dblitem " + keyword << pages;
    }
}

inline void checkKeywordOpensItsPages(const viewer::ViewerProfile &profile)
{
    QFETCH(QString, keyword);
    QFETCH(QString, step);
    QFETCH(QStringList, pages);
    ViewerFixture f(profile);
    QVERIFY(f.exposed);
    f.pane->calls.clear();
    RUN_STEP(f, step);
    auto *list = f.control<QListWidget>("List1");
    QCOMPARE(selectedText(list), keyword); // the keyword itself is found
    if (!step.startsWith(QStringLiteral("dblitem "))) {
        QCOMPARE(f.pane->calls, QStringList());
        RUN_STEP(f, QStringLiteral("ok"));
    }
    QCOMPARE(f.control<QLineEdit>("Text1")->text(), keyword);
    QCOMPARE(f.pane->calls, expectedCalls(f, pages));
}

} // namespace viewersteps
