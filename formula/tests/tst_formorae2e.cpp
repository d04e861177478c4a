// formora over its real page pane (the light one) and the bundled pages: the start page, a
// topic at its anchor, and Back; the full-text search from typing to the
// word highlighted in its section.

#include "formoraprofile.h"
#include "findbar.h"
#include "litefinder.h"
#include "litepageview.h"
#include "litepane.h"
#include "litetesting.h"
#include "viewerwindow.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace litetesting;

class TestFormoraPages final : public QObject {
    Q_OBJECT
public:
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void topicAtItsAnchorAndBack();
    void searchFindsHeronAndOpensItsSection();
    void searchWithoutHitSaysSo();
    void searchSplitsACompoundAndOpensItsSection();

private:
    QString m_previousDir;
    QTemporaryDir m_cache; // the user's cache folder, where the search's index is kept
};

void TestFormoraPages::initTestCase()
{
    QVERIFY(m_cache.isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QStringLiteral(KALKORA_CONTENT_DIR)));
}

void TestFormoraPages::cleanupTestCase()
{
    QDir::setCurrent(m_previousDir);
}

void TestFormoraPages::topicAtItsAnchorAndBack()
{
    auto *pane = new webpane::LitePane;
    viewer::ViewerWindow window(formoraProfile(), *pane);
    window.load(QString());
    window.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QDir content(QStringLiteral(KALKORA_CONTENT_DIR));
    const QUrl start = QUrl::fromLocalFile(content.filePath(QStringLiteral("Formel/formora0.htm")));
    QTRY_COMPARE_WITH_TIMEOUT(pane->url(), start, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(pane->view()->plainText().contains(QStringLiteral("Formelsammlung")), 15000);

    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    const auto found = tree->findItems(QStringLiteral("Kreis"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    tree->scrollToItem(found.first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());

    QTRY_COMPARE_WITH_TIMEOUT(pane->url().toLocalFile(), content.filePath(QStringLiteral("Formel/figuren.htm")),
                              15000);
    QCOMPARE(pane->url().fragment(), QStringLiteral("kreis"));
    QTRY_VERIFY_WITH_TIMEOUT(pane->view()->plainText().contains(QStringLiteral("Alle Punkte des Kreises")), 15000);
    // Shown at the anchor: scrolled down until the section's heading stands
    // at the top of the view.
    QTRY_VERIFY_WITH_TIMEOUT(pane->view()->scrollY() > 0, 10000);
    QCOMPARE(firstWordInView(*pane->view()), QStringLiteral("Kreis"));

    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(pane->url(), start, 15000);
}

namespace {

// The Suche tab, clicked, and the words typed into its box.
QListWidget *searchFor(viewer::ViewerWindow &window, const QString &words)
{
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("searchText"));
    box->setFocus();
    QTest::keyClicks(box, words);
    return window.findChild<QListWidget *>(QStringLiteral("searchResults"));
}

QStringList rows(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

void TestFormoraPages::searchFindsHeronAndOpensItsSection()
{
    auto *pane = new webpane::LitePane;
    viewer::ViewerWindow window(formoraProfile(), *pane);
    window.load(QString());
    window.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(!pane->url().isEmpty(), 15000);

    QListWidget *results = searchFor(window, QStringLiteral("heron"));
    const QString row = QStringLiteral("Ebene Figuren – Formel des Heron");
    QTRY_COMPARE_WITH_TIMEOUT(rows(results).value(0), row, 10000);
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(0)).center());

    const QDir content(QStringLiteral(KALKORA_CONTENT_DIR));
    QTRY_COMPARE_WITH_TIMEOUT(pane->url().toLocalFile(), content.filePath(QStringLiteral("Formel/figuren.htm")),
                              15000);
    QCOMPARE(pane->url().fragment(), QStringLiteral("dreieck"));
    // The pane's find has marked the word, its first match current, and
    // the page stands where it is: the heading above it is in view.
    QTRY_VERIFY_WITH_TIMEOUT(pane->finder().matchCount() >= 1, 15000);
    QCOMPARE(pane->finder().currentMatch(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(pane->view()->scrollY() > 0, 10000);
    QVERIFY(phraseInView(*pane->view(), {QStringLiteral("Formel"), QStringLiteral("des"), QStringLiteral("Heron")}));

    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(pane->url().fileName(), QStringLiteral("formora0.htm"), 15000);
}

void TestFormoraPages::searchWithoutHitSaysSo()
{
    auto *pane = new webpane::LitePane;
    viewer::ViewerWindow window(formoraProfile(), *pane);
    window.load(QString());
    window.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QListWidget *results = searchFor(window, QStringLiteral("Zauberstab"));
    QTRY_COMPARE_WITH_TIMEOUT(rows(results), QStringList(QStringLiteral("Keine Treffer")), 10000);
}

// "Kreisfläche" is no word of the pages: searched as "Kreis" and "Fläche",
// it finds the circle's section, which opens with the word it holds marked
// and current, and "Fläche" marked too where the page writes it.
void TestFormoraPages::searchSplitsACompoundAndOpensItsSection()
{
    auto *pane = new webpane::LitePane;
    viewer::ViewerWindow window(formoraProfile(), *pane);
    window.load(QString());
    window.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(!pane->url().isEmpty(), 15000);

    QListWidget *results = searchFor(window, QStringLiteral("Kreisflaeche"));
    const QString row = QStringLiteral("Ebene Figuren – Kreis");
    QTRY_VERIFY_WITH_TIMEOUT(rows(results).mid(0, 3).contains(row), 10000);
    QListWidgetItem *item = results->item(int(rows(results).indexOf(row)));
    QCOMPARE(item->toolTip(), row);
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(item).center());

    const QDir content(QStringLiteral(KALKORA_CONTENT_DIR));
    QTRY_COMPARE_WITH_TIMEOUT(pane->url().toLocalFile(), content.filePath(QStringLiteral("Formel/figuren.htm")),
                              15000);
    QCOMPARE(pane->url().fragment(), QStringLiteral("kreis"));
    QTRY_VERIFY_WITH_TIMEOUT(pane->finder().matchCount() >= 1, 15000);
    QCOMPARE(pane->finder().bar()->text(), QStringLiteral("Kreis"));
    QTRY_VERIFY_WITH_TIMEOUT(pane->view()->scrollY() > 0, 10000);
    QCOMPARE(firstWordInView(*pane->view()), QStringLiteral("Kreis"));
    QStringList marked;
    const auto &runs = pane->view()->textRuns();
    for (const webpane::RunMatch &match : pane->view()->findHighlights()) {
        if (match.start.run == match.end.run)
            marked << runs[size_t(match.start.run)].text.mid(match.start.offset, match.end.offset - match.start.offset);
    }
    marked.removeDuplicates();
    QVERIFY2(marked.contains(QStringLiteral("Kreis")) && marked.contains(QStringLiteral("Fläche")),
             qPrintable(marked.join(u' ')));
    QVERIFY(pane->view()->findHighlights().size() > pane->finder().matchCount()); // F3 walks "Kreis" alone
}

QTEST_MAIN(TestFormoraPages)
#include "tst_formorae2e.moc"
