/*
 * Checks the rules that decide what a page may load, the messages for files that cannot be shown,
 * and the escaping of console text. The functions get everything they judge as arguments,
 * including whether a path is a regular file, a folder, missing or something else. The paths in
 * the tables therefore need not exist, and no file is opened. For local files the answer depends
 * on the page's folder, the file's place and kind, and the kind of request; for other schemes it
 * depends on the scheme and on whether remote content is allowed.
 */
#include "consoletext.h"
#include "requestpolicy.h"

#include <QTest>

using webpane::FileKind;
using webpane::LocalFile;
using webpane::RequestKind;

// Makes the enums known to QMetaType, through which QTest columns store and fetch their values.
Q_DECLARE_METATYPE(webpane::FileKind)
Q_DECLARE_METATYPE(webpane::RequestKind)

class TestRequestPolicy final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void localFiles_data();
    void localFiles();
    void otherSchemes_data();
    void otherSchemes();
    void refusalNamesFileAndReason();
    void consoleControlsAreEscaped_data();
    void consoleControlsAreEscaped();
};

void TestRequestPolicy::localFiles_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<RequestKind>("request");
    QTest::addColumn<bool>("allowed");

    const QString doc = QStringLiteral("/home/anna/seiten");
    // The last argument is the folder of the asking page. Most rows leave it at the default, which
    // is the same folder as doc.
    const auto row = [&](const char *name, const QString &path, FileKind kind, RequestKind request, bool allowed,
                         const QString &folder = QStringLiteral("/home/anna/seiten")) {
        QTest::newRow(name) << folder << path << kind << request << allowed;
    };
    row("read own file", doc + "/daten.txt", FileKind::Regular, RequestKind::Read, true);
    row("read file below", doc + "/teil/daten.txt", FileKind::Regular, RequestKind::Read, true);
    // A missing file inside the folder is not refused: the place decides, and the load may then
    // fail by itself.
    row("read missing own file", doc + "/fehlt.txt", FileKind::Missing, RequestKind::Read, true);
    row("read file outside", "/home/anna/notizen.txt", FileKind::Regular, RequestKind::Read, false);
    row("read system file", "/etc/passwd", FileKind::Regular, RequestKind::Read, false);
    // "seiten-alt" begins with "seiten" but is another folder. A plain comparison of prefixes
    // would let it through, so the match must end at a separator.
    row("read sibling with same prefix", doc + "-alt/daten.txt", FileKind::Regular, RequestKind::Read, false);
    // A part of the path that begins with a dot is refused, whether it is the file itself or a
    // folder on the way to it.
    row("read hidden file", doc + "/.geheim", FileKind::Regular, RequestKind::Read, false);
    row("read in hidden folder", doc + "/.git/config", FileKind::Regular, RequestKind::Read, false);
    // The page lies in the home folder, so the key file is inside the page's folder. The hidden
    // folder on the way still rules it out.
    row("read key from home page", "/home/anna/.ssh/id_rsa", FileKind::Regular, RequestKind::Read, false,
        QStringLiteral("/home/anna"));
    row("read listing", doc + "/teil", FileKind::Folder, RequestKind::Read, false);
    // Kind Other covers what is neither a regular file nor a folder, such as a pipe or a device.
    // Reading one could block or never end.
    row("read FIFO", doc + "/rohr", FileKind::Other, RequestKind::Read, false);
    row("frame own page", doc + "/b.htm", FileKind::Regular, RequestKind::Frame, true);
    // Frames are bound to the page's folder as reads are. The Display rows below may leave it.
    row("frame outside", "/home/anna/b.htm", FileKind::Regular, RequestKind::Frame, false);
    row("frame listing", doc, FileKind::Folder, RequestKind::Frame, false);
    row("image up one folder", "/home/anna/bilder/x.png", FileKind::Regular, RequestKind::Display, true);
    row("stylesheet elsewhere", "/usr/share/kalkora/stil.css", FileKind::Regular, RequestKind::Display, true);
    // Display may reach outside the folder but not into hidden folders, neither below the page nor
    // elsewhere.
    row("image in hidden folder", doc + "/.bilder/x.png", FileKind::Regular, RequestKind::Display, false);
    row("script from hidden folder outside", "/home/anna/.ssh/id_rsa", FileKind::Regular, RequestKind::Display,
        false);
    // The dot is in the path of the page's own folder, so it does not count. Only what lies beyond
    // that folder, here "x.png", is checked for hidden parts.
    row("image of a page inside a hidden folder", "/home/anna/.cache/s/x.png", FileKind::Regular,
        RequestKind::Display, true, QStringLiteral("/home/anna/.cache/s"));
    row("image is a device", "/dev/zero", FileKind::Other, RequestKind::Display, false);
    // A document may lie anywhere and may be missing, but a folder or a pipe is refused whatever
    // its place.
    row("page elsewhere", "/home/anna/andere/a.htm", FileKind::Regular, RequestKind::Document, true);
    row("page missing", doc + "/fehlt.htm", FileKind::Missing, RequestKind::Document, true);
    row("page is a folder", doc, FileKind::Folder, RequestKind::Document, false);
    row("page is a FIFO", doc + "/rohr", FileKind::Other, RequestKind::Document, false);
    // The first row allows a Read of this very file, so here the kind of request alone leads to
    // the refusal.
    row("socket to a file", doc + "/daten.txt", FileKind::Regular, RequestKind::Socket, false);
    // An empty folder means that the asking page is no local file, so there is no folder a read
    // could be inside of.
    row("read from a page that is no file", doc + "/daten.txt", FileKind::Regular, RequestKind::Read, false,
        QString());
}

void TestRequestPolicy::localFiles()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(FileKind, kind);
    QFETCH(RequestKind, request);
    QFETCH(bool, allowed);
    QCOMPARE(webpane::mayLoadFile(folder, LocalFile{path, kind}, request), allowed);
}

void TestRequestPolicy::otherSchemes_data()
{
    QTest::addColumn<QString>("url");
    // False in the rows named "viewer", true in those named "blickel".
    QTest::addColumn<bool>("remoteContent");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("viewer: image from the web") << "https://example.org/x.png" << false << false;
    QTest::newRow("viewer: socket") << "ws://127.0.0.1:8080/" << false << false;
    // Data and blob URLs bring in nothing from the network, so they pass with remote content off.
    QTest::newRow("viewer: inline image") << "data:image/png;base64,AAAA" << false << true;
    QTest::newRow("viewer: blob") << "blob:file:///abc" << false << true;
    QTest::newRow("blickel: image from the web") << "https://example.org/x.png" << true << true;
    // QUrl puts the scheme into lower case when parsing, so "HTTP" is judged as "http".
    QTest::newRow("blickel: plain http") << "HTTP://example.org/x.css" << true << true;
    QTest::newRow("blickel: secure socket") << "wss://example.org/" << true << true;
    // Allowing remote content opens http, https and wss in these rows, but not other schemes that
    // also lead off the machine or to another program.
    QTest::newRow("blickel: ftp") << "ftp://example.org/x" << true << false;
    QTest::newRow("blickel: mail") << "mailto:a@example.org" << true << false;
    QTest::newRow("blickel: samba share") << "smb://server/share/x" << true << false;
}

void TestRequestPolicy::otherSchemes()
{
    QFETCH(QString, url);
    QFETCH(bool, remoteContent);
    QFETCH(bool, allowed);
    QCOMPARE(webpane::mayLoadOther(QUrl(url), remoteContent), allowed);
}

void TestRequestPolicy::refusalNamesFileAndReason()
{
    QCOMPARE(webpane::refusalMessage("/tmp/rohr", FileKind::Other),
             QStringLiteral("„/tmp/rohr“ ist keine gewöhnliche Datei und kann hier nicht angezeigt werden."));
    QCOMPARE(webpane::refusalMessage("/tmp/seiten", FileKind::Folder),
             QStringLiteral("„/tmp/seiten“ ist ein Ordner und kann hier nicht angezeigt werden."));
    // An empty message means that there is nothing to refuse. This agrees with the Document rows
    // above, where regular and missing files are allowed.
    QVERIFY(webpane::refusalMessage("/tmp/a.htm", FileKind::Regular).isEmpty());
    QVERIFY(webpane::refusalMessage("/tmp/fehlt.htm", FileKind::Missing).isEmpty());
}

void TestRequestPolicy::consoleControlsAreEscaped_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "Fläche = π r²" << "Fläche = π r²";
    // Only the escape character is replaced, by the four characters "\x1b". The rest of the
    // sequence is harmless text without it and stays readable.
    QTest::newRow("colour sequence") << "\x1b[31mrot\x1b[0m" << "\\x1b[31mrot\\x1b[0m";
    QTest::newRow("carriage return overwrites") << "ok\rFEHLER" << "ok\\rFEHLER";
    QTest::newRow("line breaks and tabs") << "a\nb\tc" << "a\\nb\\tc";
    QTest::newRow("bell and delete") << "\x07x\x7f" << "\\x07x\\x7f";
    // Controls from 0x80 to 0x9f count too; some terminals take 0x9b as the start of a sequence,
    // like escape and "[". It is built from a QChar because a lone byte 0x9b is not valid UTF-8.
    QTest::newRow("C1 control") << QString(QChar(0x9b)) + "2J" << "\\x9b2J";
    // The backslash is doubled so that the output stays unambiguous: a line break becomes "\n",
    // while a backslash followed by an "n" in the message becomes "\\n".
    QTest::newRow("backslash stays readable") << "C:\\x" << "C:\\\\x";
    QTest::newRow("right-to-left override") << QString(QChar(0x202e)) + "txt.exe" << "\\u202etxt.exe";
}

void TestRequestPolicy::consoleControlsAreEscaped()
{
    QFETCH(QString, message);
    QFETCH(QString, escaped);
    QCOMPARE(webpane::escapeControlCharacters(message), escaped);
}

QTEST_APPLESS_MAIN(TestRequestPolicy)
#include "tst_requestpolicy.moc"
