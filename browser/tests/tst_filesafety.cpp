// blickel never loses or spoils a file and never fails in silence: failed
// saves say why, unedited files go back byte for byte, what was not read is
// not written back, the program's own files never follow a link, the file
// on disk is watched, and dropped files open. All through the real window.

#include "browsertesting.h"

#include "newpage.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace browsertesting;
using Answer = browser::CommonDialog::Answer;

namespace {

// Compared letter for letter in outsideWriteAsksAboutEditedText. Saving over a changed file asks
// another question, one that names the file, so saveOverAnOutsideChangeAsksFirst does not use this
// text.
const QString changedOutside =
    QStringLiteral("Die Datei wurde außerhalb von blickel geändert. Neu laden und die eigenen Änderungen verwerfen?");

// Sends real key events, so the text enters the undo history and sets the modified flag as a
// user's typing does. Tests that need edited text rely on that.
void typeAtEnd(Window &window, const QString &text)
{
    window.textPane()->moveCursor(QTextCursor::End);
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Return goes between the parts only. "\nd" splits into "" and "d", which gives one Return
        // and then a d; "x" gives no new line at all.
        if (i > 0)
            QTest::keyClick(window.textPane(), Qt::Key_Return);
        QTest::keyClicks(window.textPane(), lines[i]);
    }
}

// Root is not held back by permission bits, so rows that rest on a denied access are skipped when
// this is true.
bool isRoot()
{
    return ::geteuid() == 0;
}

// What a file is, for comparing before and after: its kind, size and bytes.
QString fileState(const QString &path)
{
    struct stat status {};
    // lstat looks at the name itself. With stat a link would be reported as whatever it points to,
    // and a dangling one as missing.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("missing");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("FIFO");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("socket");
    if (S_ISCHR(status.st_mode))
        return QStringLiteral("device");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("link");
    // Regular files and folders both end here, the mode in octal: 73 bytes that only the owner may
    // write give "file 73 bytes, mode 200". The content is not opened, so this also works on a
    // file without read permission.
    return QStringLiteral("file %1 bytes, mode %2").arg(status.st_size).arg(status.st_mode & 0777, 0, 8);
}

// A socket file, a special file any user can make.
bool makeSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // sun_path is a short fixed array. With >= at least one byte stays free for the closing zero,
    // which the {} above has already put there. A working folder with a very long path therefore
    // gives false, not a cut-off name.
    if (fd < 0 || name.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    // bind is what creates the file. It stays in the folder after the descriptor is closed, which
    // leaves a socket nobody listens on.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

// The names in a folder as bytes (QDir leaves out names that are no text).
QByteArrayList nativeEntries(const QString &folder)
{
    QByteArrayList names;
    if (DIR *listing = ::opendir(QFile::encodeName(folder).constData())) {
        // readdir gives the names in no fixed order, so a comparison with more than one name would
        // have to sort first. A folder that cannot be opened gives an empty list.
        while (const dirent *entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(listing);
    }
    return names;
}

// Drops a file on a widget of the window, as the desktop does.
void dropFile(QWidget *target, const QString &path)
{
    // Lives on the stack, which is enough because sendEvent returns only after the event has been
    // handled.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint point = target->rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter event has to come first: Qt hands a drop to the widget that accepted the drag
    // before it. A failed QVERIFY in this helper marks the test as failed but leaves only the
    // helper; the calling test runs on.
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}

} // namespace

// Each _data slot fills a table, and Qt Test runs the slot of the same name once per row. The
// tests share no members: each sets up its own WorkingDirectory and Window. The directory is
// declared first, because the window is given relative names such as "a.htm" that are then checked
// under dir, and because the window is then destroyed before the directory.
class TestFileSafety final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failedSaveSaysWhy_data();
    void failedSaveSaysWhy();
    void failedSaveOnClosingKeepsTheWindowOpen();
    void uneditedFileGoesBackByteForByte_data();
    void uneditedFileGoesBackByteForByte();
    void editedTextKeepsTheDominantLineEnds();
    void undoSurvivesSaving();
    void whatWasNotReadIsNotWrittenBack_data();
    void whatWasNotReadIsNotWrittenBack();
    void nameThatIsNoTextKeepsItsBytes();
    void hashInANameIsPartOfIt();
    void settingsNeverGoThroughALink_data();
    void settingsNeverGoThroughALink();
    void newPageAsksBeforeReplacingWork();
    void newPageNeverGoesThroughALink();
    void outsideWriteReloadsUneditedText();
    void outsideWriteAsksAboutEditedText_data();
    void outsideWriteAsksAboutEditedText();
    void ownSavesAreNoOutsideChange();
    void saveOverAnOutsideChangeAsksFirst();
    void deletedFileIsToldOnceAndSavedAgain();
    void droppedFileOpens_data();
    void droppedFileOpens();
    void dropOnEditedTextAsksFirst();
};

void TestFileSafety::failedSaveSaysWhy_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    // False where only permission bits stand in the way, which do not stop root.
    QTest::addColumn<bool>("asRootToo");
    // The targets are relative to the working directory. The first two name files that do not
    // exist, so their state before and after is "missing"; the last two name special files the
    // test makes itself.
    QTest::newRow("write-protected folder") << "gesperrt/a.htm" << "Zugriff verweigert" << false;
    QTest::newRow("missing folder") << "fehlt/a.htm" << "Datei oder Ordner nicht gefunden" << true;
    QTest::newRow("FIFO") << "rohr.htm" << "keine gewöhnliche Datei" << true;
    QTest::newRow("socket") << "s.htm" << "keine gewöhnliche Datei" << true;
}

void TestFileSafety::failedSaveSaysWhy()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QFETCH(bool, asRootToo);
    if (!asRootToo && isRoot())
        QSKIP("root may write into a write-protected folder; the other rows fail for root as well");
    WorkingDirectory dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gesperrt")));
    // Read and execute without write: the folder can be entered and listed, but no file can be
    // created in it.
    QVERIFY(QFile::setPermissions(dir.filePath("gesperrt"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // All the obstacles are made for every row; target picks the one that is used. Opening a FIFO
    // for writing normally waits for a reader, so a save that simply opened the path would hang
    // here.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("rohr.htm")).constData(), 0600), 0);
    QVERIFY(makeSocket(dir.filePath("s.htm")));
    const QString before = fileState(dir.filePath(target));

    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    // The name box decides where Refresh saves, so no file has to be opened first.
    window.text1()->setText(dir.filePath(target));
    typeAtEnd(window, QStringLiteral("<p>x</p>"));
    window.clickRefresh();
    // The whole list is compared, so a second message would fail the test just as a wrong wording
    // would.
    QCOMPARE(window.dialogs->told,
             QStringList(QStringLiteral("Die Datei %1 konnte nicht gespeichert werden: %2.")
                             .arg(dir.filePath(target), reason)));
    // The text must still count as unsaved, or closing the window later would drop it without a
    // question.
    QVERIFY(window.textPane()->document()->isModified());
    // For the missing targets this shows that no half-written file was left behind, for the FIFO
    // and the socket that they were not replaced by a regular file.
    QCOMPARE(fileState(dir.filePath(target)), before);
    QVERIFY(QFile::setPermissions(dir.filePath("gesperrt"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// "Ja" to the question, and the save fails: the message, and the window
// stays open with the text.
void TestFileSafety::failedSaveOnClosingKeepsTheWindowOpen()
{
    WorkingDirectory dir;
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    // The folder does not exist, so the save fails for root too and no row has to be skipped.
    window.text1()->setText(dir.filePath("fehlt/a.htm"));
    typeAtEnd(window, QStringLiteral("wichtig"));
    // The test dialogs answer from this field, so it has to be set before the action that asks.
    window.dialogs->answer = Answer::Save;
    window.action("Beenden")->trigger();
    QVERIFY(window.form.isVisible());
    QCOMPARE(window.dialogs->questions, 1);
    QCOMPARE(window.dialogs->told.size(), 1);
    // Only the start is compared; the reasons after the colon are checked in failedSaveSaysWhy.
    QVERIFY(window.dialogs->told.first().startsWith(QStringLiteral("Die Datei %1 konnte nicht gespeichert werden")
                                                        .arg(dir.filePath("fehlt/a.htm"))));
    QVERIFY(window.textPane()->toPlainText().endsWith(QStringLiteral("wichtig")));
}

// Each row holds something that a trip through a text widget and back can lose: which line end
// stood where, special separators, bytes that are no UTF-8, blanks at the end, or the lack of a
// last line end.
void TestFileSafety::uneditedFileGoesBackByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("mixed CRLF and LF") << QByteArray("<p>a</p>\r\n<p>b</p>\n<p>c</p>\r\n");
    // Ends in LF and then a lone CR, which is not the same as a CRLF.
    QTest::newRow("lone CRs") << QByteArray("<p>a</p>\r<p>b</p>\r\n<p>c</p>\n\r");
    QTest::newRow("only CRs") << QByteArray("<p>a</p>\r<p>b</p>\r");
    // The UTF-8 bytes of U+2028 and U+2029, which toPlainText turns into plain line feeds. The
    // literal is split before the b because b is a hex digit and would be read as part of \xA8.
    QTest::newRow("line and paragraph separators")
        << QByteArray("<p>a\xE2\x80\xA8" "b</p>\n<p>c\xE2\x80\xA9" "d</p>\n");
    QTest::newRow("Windows-1252 with mixed ends") << QByteArray("<p>Gr\xF6\xDF" "e</p>\n<p>\x80</p>\r\n");
    QTest::newRow("no final line end, trailing blanks") << QByteArray("<p>a</p>  \n\n  ");
    QTest::newRow("empty file") << QByteArray();
}

// Opened in the real window and saved with Refresh, and once more with
// "Speichern unter" to another name: the very bytes.
void TestFileSafety::uneditedFileGoesBackByteForByte()
{
    QFETCH(QByteArray, bytes);
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("a.htm"), bytes));
    Window window;
    window.dialogs->openName = dir.filePath("a.htm");
    window.action("Öffnen")->trigger();
    QVERIFY(!window.textPane()->document()->isModified());
    window.clickRefresh();
    // In hex with blanks between the bytes a failure shows the difference, such as 0d 0a against
    // 0a, where plain text would hide it.
    QCOMPARE(readBytes(dir.filePath("a.htm")).toHex(' '), bytes.toHex(' '));
    window.dialogs->saveName = dir.filePath("b.htm");
    // From here on b.htm is the window's file, so the last Refresh in this test writes there and
    // not to a.htm.
    window.action("SpeichernUnter")->trigger();
    QCOMPARE(readBytes(dir.filePath("b.htm")).toHex(' '), bytes.toHex(' '));

    // Typed and taken back again is unedited, too.
    typeAtEnd(window, QStringLiteral("x"));
    // Undo returns to the state that was saved, and the document clears its modified flag by
    // itself. The save after it has to use the original bytes again, not the text of the pane.
    window.textPane()->undo();
    QVERIFY(!window.textPane()->document()->isModified());
    window.clickRefresh();
    QCOMPARE(readBytes(dir.filePath("b.htm")).toHex(' '), bytes.toHex(' '));
}

// Two CRLF against one LF: CRLF wins, and once the text is edited it is used for every line, so
// the lone LF after b becomes CRLF as well. The last line end is not shown as an empty line, so
// "\nd" is typed right after c, and the save puts the line end back after d.
void TestFileSafety::editedTextKeepsTheDominantLineEnds()
{
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("a.htm"), "a\r\nb\nc\r\n"));
    Window window(QStringLiteral("a.htm"));
    typeAtEnd(window, QStringLiteral("\nd"));
    window.clickRefresh();
    QCOMPARE(readBytes(dir.filePath("a.htm")), QByteArray("a\r\nb\r\nc\r\nd\r\n"));
}

void TestFileSafety::undoSurvivesSaving()
{
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("a.htm"), "<p>a</p>\n"));
    QVERIFY(writeBytes(dir.filePath("b.htm"), "<p>b</p>\n"));
    Window window(QStringLiteral("a.htm"));
    typeAtEnd(window, QStringLiteral("X"));
    window.clickRefresh();
    // Saved a second time by the other way, so both are shown to leave the undo history alone.
    window.action("Speichern")->trigger();
    // The X stands before the line feed because the pane does not show the file's last line end;
    // saving adds it again.
    QCOMPARE(readBytes(dir.filePath("a.htm")), QByteArray("<p>a</p>X\n"));
    QTest::keyClick(window.textPane(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.textPane()->toPlainText(), QStringLiteral("<p>a</p>"));
    QTest::keyClick(window.textPane(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(window.textPane()->toPlainText(), QStringLiteral("<p>a</p>X"));

    // Only another document starts a new history.
    window.dialogs->openName = dir.filePath("b.htm");
    window.action("Öffnen")->trigger();
    QVERIFY(!window.textPane()->document()->isUndoAvailable());
}

// The kind picks the branch that makes the obstacle; the reason is the end of the expected
// message, both when reading and when saving fails. The write-only file alone is a regular file,
// so it alone can take an edited text.
void TestFileSafety::whatWasNotReadIsNotWrittenBack_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("editedIsSaved"); // an edited text is then saved as usual
    QTest::newRow("write-only file") << "writeonly" << "Zugriff verweigert" << true;
    QTest::newRow("FIFO") << "fifo" << "keine gewöhnliche Datei" << false;
    QTest::newRow("socket") << "socket" << "keine gewöhnliche Datei" << false;
    QTest::newRow("character device") << "device" << "keine gewöhnliche Datei" << false;
    QTest::newRow("folder") << "folder" << "keine gewöhnliche Datei" << false;
}

// The document cannot be read: the window says so, Refresh writes nothing,
// and an edited text is saved only where a regular file may be written.
void TestFileSafety::whatWasNotReadIsNotWrittenBack()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(bool, editedIsSaved);
    WorkingDirectory dir;
    const QString path = dir.filePath("seite.htm");
    if (kind == u"writeonly") {
        if (isRoot())
            QSKIP("root reads a file without read permission");
        // The bytes go in before the permission is taken away. With 73 of them a save of the empty
        // pane would show up as another size in fileState.
        QVERIFY(writeBytes(path, QByteArray(73, 'w')));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    } else if (kind == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"socket") {
        QVERIFY(makeSocket(path));
    } else if (kind == u"device") {
        if (!isRoot())
            QSKIP("only root can make a device node; the FIFO and socket rows cover special files");
        QCOMPARE(::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
    } else {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("seite.htm")));
    }
    // Taken before the window exists, so that opening alone may not change the file either.
    const QString before = fileState(path);

    Window window(QStringLiteral("seite.htm"));
    // A file that is no regular one is named by the page pane in its place;
    // a box on top would only say the same again.
    const bool paneTells = kind != u"writeonly";
    if (paneTells) {
        // The page answers later than the text pane, hence the waiting check. The short pause
        // after it gives a message box that comes late the time to be noticed.
        QTRY_VERIFY(window.pane->message().contains(path));
        QTest::qWait(50);
        QVERIFY(window.dialogs->told.isEmpty());
    } else {
        QTRY_COMPARE(window.dialogs->told,
                     QStringList(QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2.").arg(path, reason)));
    }
    // One message for the write-only file, none for the other kinds. The checks below count from
    // here.
    const qsizetype toldAtOpen = window.dialogs->told.size();
    QCOMPARE(window.textPane()->toPlainText(), QString());
    // Both ways to save, with nothing typed: the empty pane stands for a file that could not be
    // read, so it must not be written over it, and no message is due because nothing was to be
    // saved.
    window.clickRefresh();
    window.action("Speichern")->trigger();
    QCOMPARE(fileState(path), before);
    QCOMPARE(window.dialogs->told.size(), toldAtOpen);

    typeAtEnd(window, QStringLiteral("<p>neu</p>"));
    window.clickRefresh();
    if (editedIsSaved) {
        // Only the test needs the read permission, to look at the result; the save has already
        // happened without it.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(readBytes(path), QByteArray("<p>neu</p>\r\n"));
    } else {
        QCOMPARE(fileState(path), before);
        // The first message after those from opening. value() gives an empty string if there is
        // none, so the comparison fails cleanly where an index out of range would stop the
        // program.
        QCOMPARE(window.dialogs->told.value(toldAtOpen),
                 QStringLiteral("Die Datei %1 konnte nicht gespeichert werden: %2.").arg(path, reason));
    }
}

// A name whose bytes are no UTF-8 opens and saves that very file.
void TestFileSafety::nameThatIsNoTextKeepsItsBytes()
{
    WorkingDirectory dir;
    // Split before the e, which is a hex digit and would otherwise belong to \xDF.
    const QByteArray native = "gr\xF6\xDF" "e.htm"; // Latin-1 bytes
    const QByteArray nativePath = QFile::encodeName(dir.path()) + '/' + native;
    {
        QFile file(QFile::decodeName(nativePath));
        // open takes the name as bytes. Sent through a QString, bytes that are no UTF-8 could come
        // back as others and name a different file.
        const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "<p>alt</p>\n", 11), ssize_t(11));
        ::close(fd);
    }
    // The window gets the name twice, as text and as the bytes; the text alone could not lead back
    // to this file.
    Window window(QString::fromLocal8Bit(native), native);
    QCOMPARE(window.textPane()->toPlainText(), QStringLiteral("<p>alt</p>"));
    typeAtEnd(window, QStringLiteral("X"));
    window.clickRefresh();
    QVERIFY(window.dialogs->told.isEmpty());
    // One file still, and no second one under a name made up of the text.
    QCOMPARE(nativeEntries(dir.path()), QByteArrayList{native});
    // Read back with the native calls for the same reason as it was written with them.
    const int fd = ::open(nativePath.constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    char buffer[64] = {};
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    QCOMPARE(QByteArray(buffer, int(got)), QByteArray("<p>alt</p>X\n"));
}

// "a#1.htm" chosen in the dialog or typed into the box is that file.
void TestFileSafety::hashInANameIsPartOfIt()
{
    WorkingDirectory dir;
    Window window;
    // Typing over the selection replaces whatever a new window shows, so the saved page holds this
    // paragraph alone.
    window.textPane()->selectAll();
    QTest::keyClicks(window.textPane(), QStringLiteral("<p>eins</p>"));
    window.dialogs->saveName = dir.filePath("a#1.htm");
    window.action("SpeichernUnter")->trigger();
    QVERIFY(QFileInfo(dir.filePath("a#1.htm")).isFile());
    // In a URL a # starts the fragment. Taken as a URL, "a#1.htm" would be the file "a" with the
    // fragment "1.htm", and the save would have made that file.
    QVERIFY(!QFileInfo::exists(dir.filePath("a")));
    // fromLocalFile writes the # as %23, so the pane's address has to keep it in the path.
    QTRY_COMPARE(window.pane->url(), QUrl::fromLocalFile(dir.filePath("a#1.htm")));
    QVERIFY(!window.pane->url().hasFragment());

    // Only the name in the box changes, the text stays. The new file therefore holds both
    // paragraphs, while a#1.htm keeps the first alone.
    window.text1()->setText(dir.filePath("b#2.htm"));
    typeAtEnd(window, QStringLiteral("<p>zwei</p>"));
    window.clickRefresh();
    QVERIFY(readBytes(dir.filePath("b#2.htm")).startsWith("<p>eins</p><p>zwei</p>"));

    window.dialogs->openName = dir.filePath("a#1.htm");
    window.dialogs->answer = Answer::Discard;
    window.action("Öffnen")->trigger();
    // One paragraph without the second shows that a#1.htm was opened and not b#2.htm.
    QCOMPARE(window.textPane()->toPlainText(), QStringLiteral("<p>eins</p>"));
}

void TestFileSafety::settingsNeverGoThroughALink_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to a file") << false;
    QTest::newRow("dangling link") << true;
}

// The settings file's name is taken by a link before the window starts. Where the link leads to a
// file, that file must keep its bytes; where it dangles, writing through it would create the
// target, so the target must still be missing.
void TestFileSafety::settingsNeverGoThroughALink()
{
    QFETCH(bool, dangling);
    WorkingDirectory dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("anderswo")));
    const QString target = dir.filePath("anderswo/wichtig.txt");
    const QByteArray content = " 2 \r\n 0 \r\n 12000 \r\n 8000 \r\n 300 \r\n 600 \r\n 2970 \r\n 3000 \r\n";
    if (!dangling)
        QVERIFY(writeBytes(target, content));
    QVERIFY(QFile::link(target, dir.filePath("blickel.txt")));
    {
        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.form));
        // The checks wait until the window is closed and destroyed, so that whatever is written at
        // the end has been written by then.
        QVERIFY(window.form.close());
        QVERIFY(window.dialogs->told.isEmpty()); // settings: nothing to say
    }
    // The link must also not have been replaced by a regular file.
    QVERIFY(QFileInfo(dir.filePath("blickel.txt")).isSymLink());
    if (dangling)
        QVERIFY(!QFileInfo::exists(target));
    else
        QCOMPARE(readBytes(target), content);
}

void TestFileSafety::newPageAsksBeforeReplacingWork()
{
    WorkingDirectory dir;
    const QString path = dir.filePath("neu.htm");
    Window window;
    window.action("neu")->trigger(); // no file yet: no question
    QVERIFY(window.dialogs->asked.isEmpty());
    window.action("neu")->trigger(); // only the skeleton: no question
    QVERIFY(window.dialogs->asked.isEmpty());

    // Written past the window, as another program would, so the file no longer holds just the
    // skeleton and is worth a question.
    QVERIFY(writeBytes(path, "<p>Arbeit einer Stunde</p>\r\n"));
    window.dialogs->yes = false;
    window.action("neu")->trigger();
    QCOMPARE(window.dialogs->asked,
             QStringList(QStringLiteral("Die Datei %1 gibt es schon. Soll sie durch eine neue, leere Seite ersetzt "
                                        "werden?").arg(path)));
    QCOMPARE(readBytes(path), QByteArray("<p>Arbeit einer Stunde</p>\r\n"));

    window.dialogs->yes = true;
    window.action("neu")->trigger();
    // The list grows over the whole test: one question answered with no, one with yes.
    QCOMPARE(window.dialogs->asked.size(), 2);
    QVERIFY(readBytes(path).startsWith("<HTML>\r\n"));
}

void TestFileSafety::newPageNeverGoesThroughALink()
{
    WorkingDirectory dir;
    const QString target = dir.filePath("ziel.htm");
    // The target holds exactly an empty new page, the case that newPageAsksBeforeReplacingWork
    // shows to pass without a question. So no question stops the action, and it reaches the save,
    // which has to refuse the link.
    QVERIFY(writeBytes(target, browser::Document::newPageBytes(browser::newPageSkeleton())));
    QVERIFY(QFile::link(target, dir.filePath("neu.htm")));
    Window window;
    window.action("neu")->trigger();
    QVERIFY(QFileInfo(dir.filePath("neu.htm")).isSymLink());
    QCOMPARE(window.dialogs->told,
             QStringList(QStringLiteral("Die Datei %1 konnte nicht gespeichert werden: keine gewöhnliche Datei.")
                             .arg(dir.filePath("neu.htm"))));
}

// Another program rewrites the file: the unedited text follows within a
// second, cursor and scrolled place kept, and the page reloads.
void TestFileSafety::outsideWriteReloadsUneditedText()
{
    WorkingDirectory dir;
    // 300 lines make the text long enough to scroll and, at nearly 5000 characters, long enough
    // for a cursor at position 2000.
    QByteArray lines;
    for (int i = 0; i < 300; ++i)
        lines += "<p>Zeile " + QByteArray::number(i) + "</p>\n";
    QVERIFY(writeBytes(dir.filePath("a.htm"), lines));
    Window window(QStringLiteral("a.htm"));
    // The first load has to be over before the spy is set up below, or its signal would be taken
    // for the reload.
    QVERIFY(window.waitForLoad());
    QTextCursor cursor = window.textPane()->textCursor();
    cursor.setPosition(2000);
    window.textPane()->setTextCursor(cursor);
    window.textPane()->verticalScrollBar()->setValue(100);
    // The bar may limit the value it is given, so the one it really took is read back and compared
    // later.
    const int scrolled = window.textPane()->verticalScrollBar()->value();

    QSignalSpy loaded(window.pane, &webpane::WebPane::loadFinished);
    QVERIFY(writeBytes(dir.filePath("a.htm"), "<p>Kalkora</p>\n" + lines));
    QTRY_VERIFY_WITH_TIMEOUT(window.textPane()->toPlainText().startsWith(QStringLiteral("<p>Kalkora</p>")), 1000);
    QVERIFY(window.dialogs->asked.isEmpty());
    QVERIFY(!window.textPane()->document()->isModified());
    // The cursor keeps its number, not its neighbours: the 15 characters put in front move the
    // text along under it.
    QCOMPARE(window.textPane()->textCursor().position(), 2000);
    QCOMPARE(window.textPane()->verticalScrollBar()->value(), scrolled);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 15000); // the page may have come back while the text did
}

void TestFileSafety::outsideWriteAsksAboutEditedText_data()
{
    QTest::addColumn<bool>("reload");
    QTest::newRow("Ja") << true;
    QTest::newRow("Nein") << false;
}

void TestFileSafety::outsideWriteAsksAboutEditedText()
{
    QFETCH(bool, reload);
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("a.htm"), "<p>a</p>\n"));
    Window window(QStringLiteral("a.htm"));
    typeAtEnd(window, QStringLiteral("meins"));
    // Set before the file changes, because the question comes up as soon as the waiting check
    // below lets events run.
    window.dialogs->yes = reload;
    QVERIFY(writeBytes(dir.filePath("a.htm"), "<p>von draußen</p>\n"));
    QTRY_COMPARE_WITH_TIMEOUT(window.dialogs->asked, QStringList(changedOutside), 1000);
    QCOMPARE(window.textPane()->toPlainText(), reload ? QStringLiteral("<p>von draußen</p>")
                                                      : QStringLiteral("<p>a</p>meins"));
    // After a reload the text equals the file and counts as unedited; after a no, the user's words
    // are still unsaved.
    QCOMPARE(window.textPane()->document()->isModified(), !reload);
    QTest::qWait(200);
    QCOMPARE(window.dialogs->asked.size(), 1); // asked once per change
}

// If the watcher took an own save for a change from outside, unedited text would just be reloaded
// unseen. The y typed after each save leaves the text edited, so such a mistake would bring up a
// question and be caught. The last y stays unsaved.
void TestFileSafety::ownSavesAreNoOutsideChange()
{
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("a.htm"), "<p>a</p>\n"));
    Window window(QStringLiteral("a.htm"));
    for (int i = 0; i < 3; ++i) {
        typeAtEnd(window, QStringLiteral("x"));
        window.clickRefresh();
        typeAtEnd(window, QStringLiteral("y")); // edited again while the events come in
        // Lets the watcher's late events arrive before the next save.
        QTest::qWait(300);
    }
    QVERIFY(window.dialogs->asked.isEmpty());
    QVERIFY(window.dialogs->told.isEmpty());
    QCOMPARE(window.textPane()->toPlainText(), QStringLiteral("<p>a</p>xyxyxy"));
}

void TestFileSafety::saveOverAnOutsideChangeAsksFirst()
{
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("a.htm"), "<p>a</p>\n"));
    Window window(QStringLiteral("a.htm"));
    typeAtEnd(window, QStringLiteral("meins"));
    window.dialogs->yes = false;
    QVERIFY(writeBytes(dir.filePath("a.htm"), "<p>von draußen</p>\n"));
    QTRY_COMPARE_WITH_TIMEOUT(window.dialogs->asked.size(), 1, 1000); // not reloaded

    // The no above kept the text but did not settle the matter: the file still holds the other
    // program's words, so the save asks again, this time naming the file.
    window.clickRefresh();
    QCOMPARE(window.dialogs->asked.size(), 2);
    QVERIFY(window.dialogs->asked.last().startsWith(
        QStringLiteral("Die Datei %1 wurde außerhalb von blickel geändert").arg(dir.filePath("a.htm"))));
    QCOMPARE(readBytes(dir.filePath("a.htm")), QByteArray("<p>von draußen</p>\n"));
    // A refused save leaves the text unsaved, so that the next Refresh tries again.
    QVERIFY(window.textPane()->document()->isModified());

    window.dialogs->yes = true;
    window.clickRefresh();
    QCOMPARE(readBytes(dir.filePath("a.htm")), QByteArray("<p>a</p>meins\n"));
}

void TestFileSafety::deletedFileIsToldOnceAndSavedAgain()
{
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("a.htm"), "<p>a</p>\r\n<p>b</p>\n"));
    Window window(QStringLiteral("a.htm"));
    // Renamed away, which for the watched name is the same as deleted. There is nothing to reload,
    // so the window tells and does not ask.
    QVERIFY(QFile::rename(dir.filePath("a.htm"), dir.filePath("weg.htm")));
    QTRY_COMPARE_WITH_TIMEOUT(window.dialogs->told.size(), 1, 1000);
    QCOMPARE(window.dialogs->told.first(),
             QStringLiteral("Die Datei %1 wurde gelöscht oder umbenannt. Speichern legt sie wieder an.")
                 .arg(dir.filePath("a.htm")));
    QTest::qWait(200);
    QCOMPARE(window.dialogs->told.size(), 1);
    // Nothing was typed, yet this save has to write, because the file is gone. The mixed CRLF and
    // LF must come back as they were, so the bytes read at opening are used and not the text of
    // the pane.
    window.clickRefresh();
    QCOMPARE(readBytes(dir.filePath("a.htm")), QByteArray("<p>a</p>\r\n<p>b</p>\n"));
}

void TestFileSafety::droppedFileOpens_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("on the text pane") << "text";
    QTest::newRow("on the window") << "surface";
    QTest::newRow("on the page") << "page";
}

void TestFileSafety::droppedFileOpens()
{
    QFETCH(QString, target);
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("b.htm"), "<p>b</p>\n"));
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    // A scrolling text widget gets its drops on the viewport, not on its frame. The cast gives the
    // branches of the conditional one common type.
    QWidget *on = target == u"text"   ? window.textPane()->viewport()
                  : target == u"page" ? static_cast<QWidget *>(window.pane->view())
                                      : window.surface();
    dropFile(on, dir.filePath("b.htm"));
    // Checked without waiting: the text is there when the drop event returns. The page loads
    // later, so its address gets a waiting check.
    QCOMPARE(window.textPane()->toPlainText(), QStringLiteral("<p>b</p>"));
    QCOMPARE(window.text1()->text(), QDir::toNativeSeparators(dir.filePath("b.htm")));
    QTRY_COMPARE(window.pane->url(), QUrl::fromLocalFile(dir.filePath("b.htm")));
}

void TestFileSafety::dropOnEditedTextAsksFirst()
{
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("b.htm"), "<p>b</p>\n"));
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    typeAtEnd(window, QStringLiteral("meins"));
    window.dialogs->answer = Answer::Cancel;
    // dropFile also checks that the drop is accepted, so the window has to accept it even if the
    // user then cancels.
    dropFile(window.textPane()->viewport(), dir.filePath("b.htm"));
    QCOMPARE(window.dialogs->questions, 1);
    QVERIFY(window.textPane()->toPlainText().endsWith(QStringLiteral("meins")));
    // The same drop with the other answer: the text was kept after the cancel and is replaced only
    // now.
    window.dialogs->answer = Answer::Discard;
    dropFile(window.textPane()->viewport(), dir.filePath("b.htm"));
    QCOMPARE(window.textPane()->toPlainText(), QStringLiteral("<p>b</p>"));
}

// Makes main with the application object the widgets need and runs the slots. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFileSafety)
#include "tst_filesafety.moc"
