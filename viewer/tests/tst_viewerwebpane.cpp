/*
 * Drives a ViewerWindow through real page loads in a LitePane. The set-up writes two HTML pages
 * into a temporary folder and makes it current, since the window looks for its pages below the
 * current directory. The test then clicks a tree node and the two history buttons, waiting after
 * each step until the pane reports the expected URL.
 */
#include "litepane.h"
#include "testprofile.h"
#include "viewerwindow.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// The viewer over its real page pane (the light one), on fixture pages of its own: a click
// shows the page at its anchor, and Back and Forward walk the pane's history.
class TestViewerWebPane final : public QObject {
    Q_OBJECT
public:
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void treeClickOpensPageAtAnchorAndBackReturns();

private:
    QTemporaryDir m_dir;
    // Restored by cleanupTestCase before m_dir is destroyed and removes its folder, so the process
    // is not left in a deleted directory.
    QString m_previousDir;
};

namespace {

bool writePage(const QString &path, const QByteArray &body)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
           && file.write("<!doctype html><html><head><meta charset=\"utf-8\"></head><body>" + body
                         + "</body></html>") > 0;
}

QUrl pageUrl(const QString &path, const QString &anchor = QString())
{
    QUrl url = QUrl::fromLocalFile(path);
    // A null anchor leaves the URL without a fragment; an empty, non-null one would add a bare #,
    // which QUrl treats as different.
    if (!anchor.isNull())
        url.setFragment(anchor);
    return url;
}

} // namespace

void TestViewerWebPane::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath("Formel"));
    QByteArray figures;
    for (int i = 0; i < 200; ++i)
        figures += "<p>Zeile " + QByteArray::number(i) + "</p>";
    figures += "<h2 id=\"kreis\">Kreis</h2>";
    for (int i = 0; i < 200; ++i)
        figures += "<p>Nachtrag " + QByteArray::number(i) + "</p>";
    QVERIFY(writePage(m_dir.filePath("Formel/figuren.htm"), figures));
    QVERIFY(writePage(m_dir.filePath("Formel/formora0.htm"), "Startseite"));
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void TestViewerWebPane::cleanupTestCase()
{
    QDir::setCurrent(m_previousDir);
}

void TestViewerWebPane::treeClickOpensPageAtAnchorAndBackReturns()
{
    auto *pane = new webpane::LitePane;
    viewer::ViewerWindow window(testprofile::formula, *pane);
    window.load(QString());
    window.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString dir = QDir::currentPath();
    const QUrl start = pageUrl(dir + "/Formel/formora0.htm");
    const QUrl kreis = pageUrl(dir + "/Formel/figuren.htm", "kreis");
    // Polled for up to 15 seconds while events are processed. The start page must have arrived
    // before the next click, or Back would have no entry to return to.
    QTRY_COMPARE_WITH_TIMEOUT(pane->url(), start, 15000);

    auto *tree = window.findChild<QTreeWidget *>("TreeView1");
    const auto found = tree->findItems("Kreis", Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    // The press selects the node and the release opens its page, so a full click is needed.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
    QTRY_COMPARE_WITH_TIMEOUT(pane->url(), kreis, 15000);

    QTest::mouseClick(window.findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(pane->url(), start, 15000);
    QTest::mouseClick(window.findChild<QPushButton *>("Command2"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(pane->url(), kreis, 15000);
}

QTEST_MAIN(TestViewerWebPane)
#include "tst_viewerwebpane.moc"
