// The page scheme's URLs: file URLs in and out unchanged, hosts that name
// folders, where each kind of request is served from, and content types.

#include "pagescheme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using webpane::RequestKind;

namespace {

// Creates the missing folders above the file first, because opening a file for writing does not
// make them. A failed open and a short write both give false, so callers wrap the call in QVERIFY.
// An existing file is truncated and replaced.
bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// QTest runs initTestCase once before the test functions, and each "_data" function before the
// test of the same name. The functions share one temporary folder. When initTestCase fails, QTest
// runs none of the tests, so they can rely on its files.
class TestPageScheme final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fileUrlComesBackUnchanged_data();
    void fileUrlComesBackUnchanged();
    void hostNamesTheFilesFolder();
    void otherUrlsPassUnchanged_data();
    void otherUrlsPassUnchanged();
    void requestIsServedWhereItMayBeRead_data();
    void requestIsServedWhereItMayBeRead();
    void contentTypeFollowsTheName_data();
    void contentTypeFollowsTheName();

private:
    // canonicalPath resolves links in the temporary folder's own path, so the folder must exist.
    // The name is appended unchecked, which lets tests build paths of files that were never
    // written.
    QString path(const QString &name) const { return QDir(m_dir.path()).canonicalPath() + u'/' + name; }
    // Expected values are built with pageUrl itself. The tests of servedUrl therefore check that
    // it agrees with pageUrl, while fileUrlComesBackUnchanged checks pageUrl on its own.
    QUrl page(const QString &name) const { return webpane::pageUrl(QUrl::fromLocalFile(path(name))); }

    // Owns the folder on disk and removes it with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestPageScheme::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // "doc" is the folder of the asking page in the tests below. "doc/unter" lies below it,
    // "bilder" and "andere" lie beside it, and their common parent serves as the folder above.
    for (const char *name : {"doc/a.htm", "doc/bild.png", "doc/unter/u.htm", "bilder/x.png", "andere/b.htm", "doc/x.xml", "doc/t.txt"})
        QVERIFY(write(path(QString::fromLatin1(name)), "x"));
}

void TestPageScheme::fileUrlComesBackUnchanged_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fragment"); // null: none
    QTest::newRow("plain") << "doc/a.htm" << QString();
    QTest::newRow("anchor") << "doc/a.htm" << "kreis";
    // An empty string that is not null: the URL ends in a bare "#", which QUrl keeps apart from a
    // URL without a fragment.
    QTest::newRow("empty anchor") << "doc/a.htm" << "";
    QTest::newRow("space and umlauts") << "Meine Übungen/größe Seite.htm" << "Ä";
    // "#", "%" and "?" have a meaning in URL text and must stay percent-encoded on the way
    // through. Read raw, "Nr#1/a.htm" would end its path at "Nr", and "100%?.htm" would lose
    // ".htm" to the query.
    QTest::newRow("# in a folder") << "Nr#1/a.htm" << "x";
    QTest::newRow("% and ? in the name") << "doc/100%?.htm" << QString();
    // Neither this file nor its folder is created, so the conversion must work from the path alone
    // and not depend on finding the file.
    QTest::newRow("missing file") << "fehlt/nichts.htm" << QString();
}

void TestPageScheme::fileUrlComesBackUnchanged()
{
    QFETCH(QString, name);
    QFETCH(QString, fragment);
    QUrl file = QUrl::fromLocalFile(path(name));
    // setFragment with a null string means no fragment, with an empty one a bare "#". The check
    // keeps the first case visible; the second has to survive the round trip.
    if (!fragment.isNull())
        file.setFragment(fragment);
    const QUrl page = webpane::pageUrl(file);
    QVERIFY(webpane::isPageUrl(page));
    QCOMPARE(page.scheme(), QStringLiteral("kalkora-seite"));
    // What the engine makes of the URL's text, the pane turns back.
    const QUrl again(page.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    // Comparing whole URLs covers the fragment as well. The next comparison covers the decoded
    // path, where a name encoded twice would show up.
    QCOMPARE(webpane::fileUrl(again), file);
    QCOMPARE(webpane::fileUrl(again).toLocalFile(), path(name));
}

void TestPageScheme::hostNamesTheFilesFolder()
{
    // The host stands for the folder that directly holds the file. Two files of one folder thus
    // share an origin, while a subfolder and a sibling folder each get another.
    QCOMPARE(page("doc/a.htm").host(), webpane::folderHost(path("doc")));
    QCOMPARE(page("doc/bild.png").host(), page("doc/a.htm").host());
    QVERIFY(page("doc/unter/u.htm").host() != page("doc/a.htm").host());
    QVERIFY(page("andere/b.htm").host() != page("doc/a.htm").host());
    // Being inside is wider than having the same host: "doc/unter/u.htm" counts as inside "doc"
    // although its own host differs. It holds downwards only, as the last check shows with the two
    // folders swapped.
    QVERIFY(webpane::isInsideHostFolder(page("doc/a.htm").host(), path("doc/unter/u.htm")));
    QVERIFY(!webpane::isInsideHostFolder(page("doc/a.htm").host(), path("bilder/x.png")));
    QVERIFY(!webpane::isInsideHostFolder(page("doc/unter/u.htm").host(), path("doc/a.htm")));
}

void TestPageScheme::otherUrlsPassUnchanged_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::newRow("https") << QUrl("https://example.org/a.png");
    QTest::newRow("data") << QUrl("data:text/html,<p>x</p>");
    QTest::newRow("mailto") << QUrl("mailto:anna@example.org");
}

void TestPageScheme::otherUrlsPassUnchanged()
{
    QFETCH(QUrl, url);
    QCOMPARE(webpane::pageUrl(url), url);
    QCOMPARE(webpane::fileUrl(url), url);
    // Removing the path leaves the scheme and host, which is the origin of the asking page. The
    // kinds are looped over because none of them may change a URL of another scheme.
    for (const RequestKind kind : {RequestKind::Document, RequestKind::Frame, RequestKind::Display, RequestKind::Read})
        QCOMPARE(webpane::servedUrl(url, page("doc/a.htm").adjusted(QUrl::RemovePath), kind), url);
}

void TestPageScheme::requestIsServedWhereItMayBeRead_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<RequestKind>("kind");
    QTest::addColumn<QUrl>("served");

    const QUrl own = page("doc/a.htm");
    // Resolving a relative link such as "../bilder/x.png" changes the path but keeps the host of
    // the page. Putting the page's own host on a URL from another folder gives the same result,
    // and the variables below are built in this way.
    QUrl upUnderOwnHost = page("bilder/x.png");
    upUnderOwnHost.setHost(own.host());
    QUrl pageUpUnderOwnHost = page("andere/b.htm");
    pageUpUnderOwnHost.setHost(own.host());
    QUrl ownUnderRootHost = page("doc/a.htm"); // a page that would move into the folder above
    // "doc" lies inside this host's folder, so a test for being inside would accept the URL. The
    // rows using it expect the page to be sent to the host of its own folder all the same.
    ownUnderRootHost.setHost(webpane::folderHost(QDir(m_dir.path()).canonicalPath()));
    QUrl belowUnderOwnHost = page("doc/unter/u.htm");
    belowUnderOwnHost.setHost(own.host());
    const QUrl fileX = QUrl::fromLocalFile(path("bilder/x.png"));

    QTest::newRow("image in the folder") << page("doc/bild.png") << RequestKind::Display << page("doc/bild.png");
    // An image may come from outside the folder, but it is then served as a plain file URL and so
    // does not share the page's origin. Compare the Read row below, where the same URL is left as
    // it is.
    QTest::newRow("image up one folder: a file, another origin")
        << upUnderOwnHost << RequestKind::Display << fileX;
    QTest::newRow("image in another folder's origin: a file")
        << page("bilder/x.png") << RequestKind::Display << fileX;
    QTest::newRow("image as a file URL stays one") << fileX << RequestKind::Display << fileX;
    QTest::newRow("read up one folder: as asked, the origin refuses it")
        << upUnderOwnHost << RequestKind::Read << upUnderOwnHost;
    // The file is inside the asking page's folder, yet a page is moved to the host of the folder
    // that holds it.
    QTest::newRow("page below: its own folder's origin") << belowUnderOwnHost << RequestKind::Frame
                                                         << page("doc/unter/u.htm");
    QTest::newRow("page as a frame of a folder above: its own folder's origin")
        << ownUnderRootHost << RequestKind::Frame << page("doc/a.htm");
    QTest::newRow("page as a link of a folder above: its own folder's origin")
        << ownUnderRootHost << RequestKind::Document << page("doc/a.htm");
    QUrl xmlUnderRootHost = page("doc/x.xml"); // XML with XHTML in it runs scripts too
    xmlUnderRootHost.setHost(webpane::folderHost(QDir(m_dir.path()).canonicalPath()));
    QTest::newRow("XML in the origin of a folder above: its own folder's origin")
        << xmlUnderRootHost << RequestKind::Document << page("doc/x.xml");
    // The counterpart to the XML row: the same wrong host, but a type that is not shown as a page,
    // so the URL is left alone even for a frame.
    QUrl textUnderRootHost = page("doc/t.txt");
    textUnderRootHost.setHost(webpane::folderHost(QDir(m_dir.path()).canonicalPath()));
    QTest::newRow("plain text in the origin of a folder above stays")
        << textUnderRootHost << RequestKind::Frame << textUnderRootHost;
    QTest::newRow("link up one folder: that folder's origin")
        << pageUpUnderOwnHost << RequestKind::Document << page("andere/b.htm");
    // A file URL for a page is turned into a page URL, for links and for frames alike, whereas the
    // image row above keeps its file URL.
    QTest::newRow("link as a file URL: never a local page")
        << QUrl::fromLocalFile(path("andere/b.htm")) << RequestKind::Document << page("andere/b.htm");
    QTest::newRow("frame as a file URL: never a local page")
        << QUrl::fromLocalFile(path("doc/a.htm")) << RequestKind::Frame << page("doc/a.htm");
}

void TestPageScheme::requestIsServedWhereItMayBeRead()
{
    QFETCH(QUrl, url);
    QFETCH(RequestKind, kind);
    QFETCH(QUrl, served);
    // The asking page is "doc/a.htm" in each row, including those whose URL carries the host of
    // the folder above.
    const QUrl initiator = page("doc/a.htm").adjusted(QUrl::RemovePath);
    QCOMPARE(webpane::servedUrl(url, initiator, kind), served);
}

void TestPageScheme::contentTypeFollowsTheName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("type");
    // The upper-case suffix checks that letter case does not matter.
    QTest::newRow("htm") << "a.HTM" << QByteArray("<p>x</p>") << QByteArray("text/html");
    QTest::newRow("html") << "a.html" << QByteArray("<p>x</p>") << QByteArray("text/html");
    QTest::newRow("svg") << "a.svg" << QByteArray("<svg/>") << QByteArray("image/svg+xml");
    QTest::newRow("css") << "a.css" << QByteArray("p{}") << QByteArray("text/css");
    // A lone "x" is no PNG image, so the type can come from the suffix only. The woff2 row works
    // the same way.
    QTest::newRow("png") << "a.png" << QByteArray("x") << QByteArray("image/png");
    QTest::newRow("woff2") << "a.woff2" << QByteArray("x") << QByteArray("font/woff2");
    QTest::newRow("scene") << "a.wrl" << QByteArray("#VRML V2.0 utf8") << QByteArray("model/vrml");
    // As the engine shows a file URL: HTML without a name is text.
    QTest::newRow("no suffix, HTML inside") << "seite" << QByteArray("<html><body>x</body></html>") << QByteArray("text/plain");
}

void TestPageScheme::contentTypeFollowsTheName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, type);
    // The folder "typen" is made by write on the first row. The rows use different names, so none
    // reads the file of another.
    QVERIFY(write(path("typen/" + name), bytes));
    QCOMPARE(webpane::contentTypeOf(path("typen/" + name)), type);
}

QTEST_MAIN(TestPageScheme)
#include "tst_pagescheme.moc"
