// ratgebo over its real page pane (the light one) and the bundled pages: the start page, a
// topic from the tree and Back, a keyword at its anchor, the manual.

#include "litepageview.h"
#include "litepane.h"
#include "litetesting.h"
#include "ratgeboprofile.h"
#include "viewerwindow.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

// One long walk through a single window: each step starts from the page the step before it left
// open, so their order matters.
class TestRatgeboPages final : public QObject {
    Q_OBJECT
public:
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void topicKeywordAndManual();

private:
    // The working folder belongs to the whole process, so the old one is kept here until
    // cleanupTestCase() restores it.
    QString m_previousDir;
};

void TestRatgeboPages::initTestCase()
{
    m_previousDir = QDir::currentPath();
    // The profile's page paths begin at "\HTML\" and name no folder above it, so the test runs
    // from the content folder.
    QVERIFY(QDir::setCurrent(QStringLiteral(KALKORA_CONTENT_DIR)));
}

void TestRatgeboPages::cleanupTestCase()
{
    QDir::setCurrent(m_previousDir);
}

void TestRatgeboPages::topicKeywordAndManual()
{
    auto *pane = new webpane::LitePane;
    viewer::ViewerWindow window(ratgeboProfile(), *pane);
    // The profile has startFromCommandLine off; were this page opened all the same, the wait for
    // the start page below would fail.
    window.load(QStringLiteral("hilfe5.htm")); // ignored
    window.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QDir content(QStringLiteral(KALKORA_CONTENT_DIR));
    const auto page = [&](const char *name) { return content.filePath(QLatin1String(name)); };
    const QUrl start = QUrl::fromLocalFile(page("HTML/hilfe0.htm"));
    // Pages load while the event loop runs, so the address is waited for first and then the text.
    QTRY_COMPARE_WITH_TIMEOUT(pane->url(), start, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(pane->view()->plainText().contains(QStringLiteral("Tipps und Hinweise")), 15000);

    // A topic of the tree: the top of its page.
    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    // Topics sit below the areas, which a search without MatchRecursive would not reach. The count
    // is checked before first() is used.
    const auto found = tree->findItems(QStringLiteral("Tangenten"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    // The item must be in view before its rectangle is taken, as the click goes to that spot in
    // the viewport.
    tree->scrollToItem(found.first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
    QTRY_COMPARE_WITH_TIMEOUT(pane->url(), QUrl::fromLocalFile(page("HTML/hilfe16.htm")), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(pane->view()->plainText().contains(QStringLiteral("Normale")), 15000);

    // Acts as Back: the start page has to return.
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(pane->url(), start, 15000);

    // A keyword typed into the search box and confirmed: its page at the anchor.
    window.findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
    // Part of the keyword in small letters is enough to find "Potenzen eingeben", whose row leads
    // to hilfe34.htm#potenz.
    QTest::keyClicks(window.findChild<QLineEdit *>(QStringLiteral("Text1")), QStringLiteral("potenzen"));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Command4")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(pane->url().toLocalFile(), page("HTML/hilfe34.htm"), 15000);
    QCOMPARE(pane->url().fragment(), QStringLiteral("potenz"));
    QTRY_VERIFY_WITH_TIMEOUT(pane->view()->plainText().contains(QStringLiteral("gebrochene")), 15000);
    // The address alone does not prove the jump; the view must also have scrolled until the
    // anchor's heading comes first.
    QTRY_VERIFY_WITH_TIMEOUT(pane->view()->scrollY() > 0, 10000);
    QCOMPARE(litetesting::firstWordInView(*pane->view()), QStringLiteral("Potenzen"));

    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Command3")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(pane->url(), QUrl::fromLocalFile(page("HTML/buch.htm")), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(pane->view()->plainText().contains(QStringLiteral("Handbuch")), 15000);
}

QTEST_MAIN(TestRatgeboPages)
#include "tst_ratgeboe2e.moc"
