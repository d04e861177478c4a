// blickel's document commands: new page, open, save, save as, Refresh,
// open in a new window, and the question before edited text is lost.

#include "browsertesting.h"
#include "failingreader.h"
#include "sceneviewer.h"

#include "newpage.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

using namespace browsertesting;
using Answer = browser::CommonDialog::Answer;
using OpenKind = browser::CommonDialog::OpenKind;

namespace {

const QByteArray skeletonBytes = "<HTML>\r\n"
                                 "<HEAD>\r\n"
                                 "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">\r\n"
                                 "<META NAME=\"Author\" CONTENT=\"...\">\r\n"
                                 "<META NAME=\"GENERATOR\" CONTENT=\"Kalkora 6.1\">\r\n"
                                 "<TITLE>...</TITLE>\r\n"
                                 "</HEAD>\r\n"
                                 " <BODY BGCOLOR = \"#FFFFFF\">\r\n"
                                 " \r\n"
                                 " </BODY>\r\n"
                                 " </HTML>\r\n"
                                 "\r\n";

void typeInto(QPlainTextEdit *pane, const QString &text)
{
    pane->moveCursor(QTextCursor::End);
    pane->insertPlainText(text);
}

// The scene a newcomer types the name of while a page is open.
const QByteArray cone = "#VRML V2.0 utf8\nShape { geometry Cone { } }\n";

// Runs `check` on the file dialog as soon as it is open, then cancels it.
void inspectFileDialog(const std::function<void(QFileDialog *)> &check)
{
    QTimer::singleShot(0, [check] {
        QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        check(dialog);
        dialog->reject();
    });
}

} // namespace

class TestDocumentCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newPageWritesTheSkeleton();
    void refreshWritesToTheNameInTheBox();
    void anotherExistingFileIsAskedAbout_data();
    void anotherExistingFileIsAskedAbout();
    void enterOpensTheTypedName_data();
    void enterOpensTheTypedName();
    void fileDialogsStartInTheDocumentsFolder();
    void keysSaveToo_data();
    void keysSaveToo();
    void saveKeepsEveryByte_data();
    void saveKeepsEveryByte();
    void saveAsShowsTheChosenFile();
    void failedSaveKeepsTheOldFileAndStillReloads();
    void refreshKeepsTheReadersPlace();
    void refreshShowsEditedSceneFromSameAngle();
    void sceneReaderFailureKeepsTheText_data();
    void sceneReaderFailureKeepsTheText();
    void quitEndsAHangingSceneReader();
    void openInNewWindowStartsACopy();
    void cancelledDialogsChangeNothing();
    void unsavedTextIsAskedAbout_data();
    void unsavedTextIsAskedAbout();
    void uneditedTextIsNeverAskedAbout();
    void yesWithoutANameAsksForOne();
    void fileDialogsAsShown_data();
    void fileDialogsAsShown();
    void copiesRunThisProgram();
    void saveDialogOpensOverTheWindow();
};

void TestDocumentCommands::newPageWritesTheSkeleton()
{
    WorkingDirectory dir;
    Window window;
    window.action("neu")->trigger();
    const QString path = dir.filePath("neu.htm");
    QCOMPARE(window.text1()->text(), path);
    QCOMPARE(readBytes(path), skeletonBytes);
    QCOMPARE(window.textPane()->toPlainText(), browser::newPageSkeleton());
    QTRY_COMPARE(window.pane->url(), QUrl::fromLocalFile(path));

    // Again: replaced without a question.
    typeInto(window.textPane(), QStringLiteral("<p>x</p>"));
    QVERIFY(QFile::remove(path));
    window.dialogs->answer = Answer::Discard;
    window.action("neu")->trigger();
    QCOMPARE(readBytes(path), skeletonBytes);
}

// The working cycle on a scene: turn it, change a colour in the text, press
// Refresh: the new colour, seen from where the user turned it.
void TestDocumentCommands::refreshShowsEditedSceneFromSameAngle()
{
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("kegel.wrl"),
                       "#VRML V2.0 utf8\nShape { appearance Appearance { material Material { diffuseColor 1 0 0 } }\n"
                       "  geometry Cone { bottomRadius 2 height 2 } }\n"));
    Window window(QStringLiteral("kegel.wrl"));
    QWidget *pane = window.pane;
    const auto centre = [pane] {
        const QImage shot = pane->grab().toImage();
        return shot.pixelColor(shot.width() / 2, shot.height() / 2);
    };
    QTRY_VERIFY_WITH_TIMEOUT(centre().red() > 150 && centre().green() < 60, 15000);
    scene::SceneViewer *viewer = window.pane->sceneViewer();
    QTest::keyClick(viewer->widget(), Qt::Key_Up);
    QTest::keyClick(viewer->widget(), Qt::Key_Up);

    QTextCursor colour = window.textPane()->document()->find(QStringLiteral("diffuseColor 1 0 0"));
    QVERIFY(!colour.isNull());
    colour.insertText(QStringLiteral("diffuseColor 0 1 0")); // an edit, as typing makes one
    window.clickRefresh();
    QTRY_VERIFY_WITH_TIMEOUT(centre().green() > 150 && centre().red() < 60, 15000);
    QVERIFY(readBytes(dir.filePath("kegel.wrl")).contains("diffuseColor 0 1 0"));
    const QImage turned = viewer->picture(QSize(80, 60));
    QTest::keyClick(viewer->widget(), Qt::Key_Home); // the start view differs: the angle was kept
    QVERIFY(viewer->picture(QSize(80, 60)) != turned);
}

void TestDocumentCommands::sceneReaderFailureKeepsTheText_data()
{
    QTest::addColumn<QByteArray>("readerScript"); // empty: the real reader
    QTest::addColumn<QString>("message");
    QTest::newRow("face set without points") << QByteArray() << "Die Szene ist leer";
    QTest::newRow("reader crashes") << QByteArray("kill -SEGV $$") << "der Leser ist dabei abgestürzt.";
    QTest::newRow("reader aborts") << QByteArray("kill -ABRT $$") << "der Leser ist dabei abgestürzt.";
}

// A page that sends itself, unasked, to a scene that once brought the
// program down: the scene's reader fails alone, the window says why, and the
// text the user typed is still there and still asked about.
void TestDocumentCommands::sceneReaderFailureKeepsTheText()
{
    QFETCH(QByteArray, readerScript);
    QFETCH(QString, message);
    std::unique_ptr<scenetesting::FailingReader> failing;
    if (!readerScript.isEmpty())
        failing = std::make_unique<scenetesting::FailingReader>(readerScript);
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("bombe.wrl"),
                       "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coordIndex [0 1 2 -1] } }\n"));
    QVERIFY(writeBytes(dir.filePath("seite.htm"),
                       "<p>Gleich geht es weiter.</p><script>setTimeout(() => location.href = 'bombe.wrl', 500)</script>\n"));
    Window window(QStringLiteral("seite.htm"));
    typeInto(window.textPane(), QStringLiteral("<p>getippt</p>"));
    QTRY_VERIFY_WITH_TIMEOUT(window.pane->message().contains(message), 20000);
    QVERIFY(window.pane->message().contains(dir.filePath("bombe.wrl")));
    QVERIFY(window.form.isVisible());
    QVERIFY(window.textPane()->toPlainText().contains(QStringLiteral("<p>getippt</p>")));
    window.dialogs->answer = Answer::Cancel;
    window.action("Beenden")->trigger();
    QCOMPARE(window.dialogs->questions, 1);
    QVERIFY(window.form.isVisible());
}

// "&Beenden" (Ctrl+Q) while a scene is being read: nothing waits for the
// reader, which ends with the window.
void TestDocumentCommands::quitEndsAHangingSceneReader()
{
    scenetesting::FailingReader hanging("exec sleep 60");
    QVERIFY(hanging.isReady());
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("haengt.wrl"), "#VRML V2.0 utf8\nShape { geometry Box { } }\n"));
    QElapsedTimer timer;
    {
        Window window(QStringLiteral("haengt.wrl"));
        QTRY_VERIFY_WITH_TIMEOUT(window.pane->sceneViewer(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(scenetesting::ownProcessRuns("sleep 60"), 5000); // the reader runs and hangs
        timer.start();
        window.action("Beenden")->trigger(); // as Ctrl+Q does where the desktop binds it
        QVERIFY(!window.form.isVisible());
    }
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(!scenetesting::ownProcessRuns("sleep 60"), 1000); // no reader left behind
}

void TestDocumentCommands::refreshWritesToTheNameInTheBox()
{
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("a.htm"), "<p>A</p>\n"));
    Window window(QStringLiteral("a.htm"));
    QVERIFY(window.waitForLoad());

    // A name typed by hand gets the text; the pane reloads the page it showed.
    window.text1()->setText(dir.filePath("b.htm"));
    typeInto(window.textPane(), QStringLiteral("\n<p>B</p>"));
    QSignalSpy loaded(window.pane, &webpane::WebPane::loadFinished);
    window.clickRefresh();
    QCOMPARE(readBytes(dir.filePath("b.htm")), QByteArray("<p>A</p>\n<p>B</p>\n"));
    QCOMPARE(readBytes(dir.filePath("a.htm")), QByteArray("<p>A</p>\n"));
    QVERIFY(loaded.wait(15000));
    QCOMPARE(window.pane->url(), QUrl::fromLocalFile(dir.filePath("a.htm")));

    // Saving twice writes the same bytes; "Speichern" is the same command.
    window.action("Speichern")->trigger();
    QCOMPARE(readBytes(dir.filePath("b.htm")), QByteArray("<p>A</p>\n<p>B</p>\n"));
}

void TestDocumentCommands::anotherExistingFileIsAskedAbout_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("yes");
    for (const char *command : {"Refresh", "Speichern"}) {
        QTest::addRow("%s, Ja", command) << QString::fromLatin1(command) << true;
        QTest::addRow("%s, Nein", command) << QString::fromLatin1(command) << false;
    }
}

// The name of another existing file in the box (typed there to open it, as
// a newcomer does): Refresh and "Speichern" ask before replacing it, and
// Nein leaves it as it was, byte for byte, with the text still edited.
void TestDocumentCommands::anotherExistingFileIsAskedAbout()
{
    QFETCH(QString, command);
    QFETCH(bool, yes);
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("figuren.htm"), "<p>Figuren</p>\n"));
    QVERIFY(writeBytes(dir.filePath("Kegel.wrl"), cone));
    Window window(QStringLiteral("figuren.htm"));
    QVERIFY(window.waitForLoad());
    typeInto(window.textPane(), QStringLiteral("<p>neu</p>"));
    window.text1()->setText(dir.filePath("Kegel.wrl"));
    window.dialogs->yes = yes;
    if (command == u"Refresh")
        window.clickRefresh();
    else
        window.action("Speichern")->trigger();
    QCOMPARE(window.dialogs->asked,
             QStringList{QStringLiteral("Die Datei %1 gibt es schon. Soll sie durch diesen Text ersetzt werden?")
                             .arg(dir.filePath("Kegel.wrl"))});
    QCOMPARE(readBytes(dir.filePath("Kegel.wrl")), yes ? QByteArray("<p>Figuren</p><p>neu</p>\n") : cone);
    QCOMPARE(readBytes(dir.filePath("figuren.htm")), QByteArray("<p>Figuren</p>\n"));
    QCOMPARE(window.textPane()->document()->isModified(), !yes);

    // The file just written (or a new name) is the document now: no question.
    window.dialogs->asked.clear();
    window.text1()->setText(dir.filePath(yes ? "Kegel.wrl" : "neu.wrl"));
    window.clickRefresh();
    QCOMPARE(window.dialogs->asked, QStringList());
    QVERIFY(QFileInfo::exists(dir.filePath(yes ? "Kegel.wrl" : "neu.wrl")));
}

void TestDocumentCommands::enterOpensTheTypedName_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("unedited") << false << Answer::Cancel;
    QTest::newRow("edited, Ja saves to the document first") << true << Answer::Save;
    QTest::newRow("edited, Nein") << true << Answer::Discard;
    QTest::newRow("edited, Abbrechen stays") << true << Answer::Cancel;
}

// Enter in the file-name box opens the file named there, as "Öffnen" does:
// edited text is asked about first and, if kept, saved to its own file.
void TestDocumentCommands::enterOpensTheTypedName()
{
    QFETCH(bool, edited);
    QFETCH(Answer, answer);
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("figuren.htm"), "<p>Figuren</p>\n"));
    QVERIFY(writeBytes(dir.filePath("Kegel.wrl"), cone));
    Window window(QStringLiteral("figuren.htm"));
    QVERIFY(window.waitForLoad());
    if (edited)
        typeInto(window.textPane(), QStringLiteral("<p>neu</p>"));
    window.dialogs->answer = answer;
    window.text1()->setFocus();
    window.text1()->selectAll();
    QTest::keyClicks(window.text1(), dir.filePath("Kegel.wrl"));
    QTest::keyClick(window.text1(), Qt::Key_Return);

    QCOMPARE(window.dialogs->questions, edited ? 1 : 0);
    const bool opened = !edited || answer != Answer::Cancel;
    QCOMPARE(window.textPane()->toPlainText().startsWith(u"#VRML"), opened);
    QCOMPARE(window.text1()->text(), dir.filePath("Kegel.wrl"));
    QCOMPARE(readBytes(dir.filePath("Kegel.wrl")), cone);
    QCOMPARE(readBytes(dir.filePath("figuren.htm")),
             answer == Answer::Save ? QByteArray("<p>Figuren</p><p>neu</p>\n") : QByteArray("<p>Figuren</p>\n"));
    if (opened)
        QTRY_COMPARE_WITH_TIMEOUT(window.pane->url(), QUrl::fromLocalFile(dir.filePath("Kegel.wrl")), 10000);

    // A name that does not exist: the pane says so, naming the file by its path.
    window.text1()->setText(dir.filePath("fehlt.htm"));
    QTest::keyClick(window.text1(), Qt::Key_Return);
    if (opened) {
        QTRY_VERIFY_WITH_TIMEOUT(window.pane->message().contains(dir.filePath("fehlt.htm")), 10000);
        QVERIFY(!window.pane->message().contains(u"kalkora-seite"));
    }
}

// "Öffnen", "im neuen Fenster öffnen" and "Speichern unter" start in the
// folder of the document shown, or in the working directory without one.
void TestDocumentCommands::fileDialogsStartInTheDocumentsFolder()
{
    WorkingDirectory dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Formel")));
    QVERIFY(writeBytes(dir.filePath("Formel/figuren.htm"), "<p>Figuren</p>\n"));
    {
        Window window(QStringLiteral("Formel/figuren.htm"));
        for (const char *command : {"Öffnen", "ÖffnenNeu", "SpeichernUnter"})
            window.action(command)->trigger();
        QCOMPARE(window.dialogs->folders, QStringList(3, dir.filePath("Formel")));
    }
    Window empty;
    empty.action("SpeichernUnter")->trigger();
    QCOMPARE(empty.dialogs->folders, QStringList{dir.path()});
}

void TestDocumentCommands::keysSaveToo_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("F5") << QKeySequence(Qt::Key_F5);
    QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S);
}

void TestDocumentCommands::keysSaveToo()
{
    QFETCH(QKeySequence, keys);
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("a.htm"), "<p>A</p>\n"));
    Window window(QStringLiteral("a.htm"));
    QVERIFY(QTest::qWaitForWindowActive(&window.form));
    window.textPane()->setFocus();
    typeInto(window.textPane(), QStringLiteral("!"));
    QTest::keySequence(window.textPane(), keys);
    QCOMPARE(readBytes(dir.filePath("a.htm")), QByteArray("<p>A</p>!\n"));
}

void TestDocumentCommands::saveKeepsEveryByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8 SVG with BOM") << QByteArray("\xEF\xBB\xBF<svg xmlns=\"http://www.w3.org/2000/svg\">\n"
                                                      "<text>Fläche π·r²</text>\n</svg>\n");
    QTest::newRow("Latin-1 HTML, CRLF") << QByteArray("<html>\r\n<p>Gr\xF6\xDF\x65 \xE4\xFC\xA0\x80</p>\r\n</html>\r\n");
    QTest::newRow("LF only") << QByteArray("a\nb\n\n");
    QTest::newRow("CRLF, empty lines at the end") << QByteArray("a\r\n\r\n\r\n");
    QTest::newRow("no final line end") << QByteArray("<p>ohne Zeilenende</p>");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("tabs and VRML") << QByteArray("#VRML V2.0 utf8\n\tShape { geometry Sphere {} }\n");
}

void TestDocumentCommands::saveKeepsEveryByte()
{
    QFETCH(QByteArray, bytes);
    WorkingDirectory dir;
    const QString path = dir.filePath("datei.htm");
    QVERIFY(writeBytes(path, bytes));
    Window window;
    window.dialogs->openName = path;
    window.action("Öffnen")->trigger();
    QCOMPARE(window.text1()->text(), path);
    window.clickRefresh();
    QCOMPARE(readBytes(path), bytes);
    window.clickRefresh();
    QCOMPARE(readBytes(path), bytes);
}

void TestDocumentCommands::saveAsShowsTheChosenFile()
{
    WorkingDirectory dir;
    Window window;
    window.dialogs->saveName = dir.filePath("seite"); // no suffix is added
    typeInto(window.textPane(), QStringLiteral(" → ä"));
    window.action("SpeichernUnter")->trigger();
    // A new document is 8-bit: what the code page lacks becomes a reference.
    QCOMPARE(readBytes(dir.filePath("seite")), QByteArray("Anzeige HTML &#8594; \xE4\r\n"));
    QCOMPARE(window.text1()->text(), dir.filePath("seite"));
    QTRY_COMPARE(window.pane->url(), QUrl::fromLocalFile(dir.filePath("seite")));
    QVERIFY(!window.textPane()->document()->isModified());
}

void TestDocumentCommands::failedSaveKeepsTheOldFileAndStillReloads()
{
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("a.htm"), "<p>A</p>\n"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ordner.htm")));
    Window window(QStringLiteral("a.htm"));
    QVERIFY(window.waitForLoad());
    typeInto(window.textPane(), QStringLiteral("<p>neu</p>"));

    const QStringList reasons{"keine gewöhnliche Datei", "Datei oder Ordner nicht gefunden", "kein Dateiname"};
    const QStringList names{dir.filePath("ordner.htm"), dir.filePath("fehlt/b.htm"), QString()};
    for (int i = 0; i < names.size(); ++i) {
        window.text1()->setText(names[i]);
        QSignalSpy loaded(window.pane, &webpane::WebPane::loadFinished);
        window.clickRefresh();
        QVERIFY(loaded.wait(15000));
        QVERIFY(window.textPane()->document()->isModified()); // still unsaved
        const QString shown = names[i].isEmpty() ? QStringLiteral("ohne Namen") : names[i];
        QCOMPARE(window.dialogs->told.value(i),
                 QStringLiteral("Die Datei %1 konnte nicht gespeichert werden: %2.").arg(shown, reasons[i]));
    }
    QVERIFY(QFileInfo(dir.filePath("ordner.htm")).isDir());
    QVERIFY(!QFileInfo::exists(dir.filePath("fehlt")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.htm"}));
}

void TestDocumentCommands::refreshKeepsTheReadersPlace()
{
    WorkingDirectory dir;
    QByteArray page = "<html><body>\n";
    for (int i = 0; i < 400; ++i)
        page += "<p>Zeile " + QByteArray::number(i) + "</p>\n";
    page += "</body></html>\n";
    QVERIFY(writeBytes(dir.filePath("lang.htm"), page));
    Window window(QStringLiteral("lang.htm"));
    QVERIFY(window.waitForLoad());
    window.pane->page()->runJavaScript(QStringLiteral("window.scrollTo(0, 3000)"));
    QTRY_COMPARE(window.pane->page()->scrollPosition().y(), 3000.0);

    typeInto(window.textPane(), QStringLiteral("<!-- bearbeitet -->"));
    window.clickRefresh();
    QVERIFY(window.waitForLoad());
    QTRY_COMPARE(window.pane->page()->scrollPosition().y(), 3000.0);
    QVERIFY(readBytes(dir.filePath("lang.htm")).endsWith("<!-- bearbeitet -->\n"));
}

void TestDocumentCommands::openInNewWindowStartsACopy()
{
    WorkingDirectory dir;
    Window window;
    typeInto(window.textPane(), QStringLiteral("!"));
    window.dialogs->openName = QStringLiteral("/tmp/mit blank \"zitiert\".svg");
    window.action("ÖffnenNeu")->trigger();
    QCOMPARE(window.dialogs->opened, QList<OpenKind>{OpenKind::NewWindow});
    QCOMPARE(window.dialogs->started, QStringList{window.dialogs->openName});
    // This window stays as it was, and nobody was asked anything.
    QCOMPARE(window.dialogs->questions, 0);
    QCOMPARE(window.text1()->text(), QString());
    QCOMPARE(window.textPane()->toPlainText(), "Anzeige HTML!");
}

void TestDocumentCommands::cancelledDialogsChangeNothing()
{
    WorkingDirectory dir;
    Window window;
    for (const char *command : {"Öffnen", "ÖffnenNeu", "SpeichernUnter"})
        window.action(command)->trigger();
    QCOMPARE(window.dialogs->opened, (QList<OpenKind>{OpenKind::Open, OpenKind::NewWindow}));
    QCOMPARE(window.dialogs->saveDialogs, 1);
    QVERIFY(window.dialogs->started.isEmpty());
    QCOMPARE(window.text1()->text(), QString());
    QCOMPARE(window.textPane()->toPlainText(), "Anzeige HTML");
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestDocumentCommands::unsavedTextIsAskedAbout_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("goesOn");

    const QList<std::pair<const char *, Answer>> answers{
        {"Ja", Answer::Save}, {"Nein", Answer::Discard}, {"Abbrechen", Answer::Cancel}};
    for (const char *trigger : {"neu", "Öffnen", "Beenden", "session end"}) {
        for (const auto &[label, answer] : answers) {
            QTest::addRow("%s, %s", trigger, label)
                << QString::fromUtf8(trigger) << answer << (answer != Answer::Cancel);
        }
    }
}

void TestDocumentCommands::unsavedTextIsAskedAbout()
{
    QFETCH(QString, trigger);
    QFETCH(Answer, answer);
    QFETCH(bool, goesOn);
    WorkingDirectory dir;
    const QString a = dir.filePath("a.htm");
    const QString b = dir.filePath("b.htm");
    QVERIFY(writeBytes(a, "<p>A</p>\n"));
    QVERIFY(writeBytes(b, "<p>B</p>\n"));
    Window window(QStringLiteral("a.htm"));
    window.dialogs->openName = b;
    window.dialogs->answer = answer;

    const auto run = [&] {
        if (trigger == u"session end")
            return window.form.prepareForSessionEnd(true);
        window.action(trigger.toUtf8().constData())->trigger();
        return true;
    };

    typeInto(window.textPane(), QStringLiteral("<p>mehr</p>"));
    const bool sessionGoesOn = run();
    QCOMPARE(window.dialogs->questions, 1);
    QCOMPARE(readBytes(a), answer == Answer::Save ? QByteArray("<p>A</p><p>mehr</p>\n") : QByteArray("<p>A</p>\n"));
    if (trigger == u"session end")
        QCOMPARE(sessionGoesOn, goesOn);
    else if (trigger == u"Beenden")
        QCOMPARE(window.form.isVisible(), !goesOn);
    else
        QCOMPARE(window.text1()->text(), goesOn ? (trigger == u"neu" ? dir.filePath("neu.htm") : b) : a);
    if (!goesOn)
        QVERIFY(window.textPane()->toPlainText().endsWith(QStringLiteral("<p>mehr</p>")));
    // The settings file is written whenever the window closes or the session ends.
    QCOMPARE(QFileInfo::exists(dir.filePath("blickel.txt")),
             trigger == u"session end" || (trigger == u"Beenden" && goesOn));
}

void TestDocumentCommands::uneditedTextIsNeverAskedAbout()
{
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("a.htm"), "<p>A</p>\n"));
    Window window(QStringLiteral("a.htm"));
    window.dialogs->openName = dir.filePath("a.htm");
    window.dialogs->answer = Answer::Cancel;
    window.action("neu")->trigger();
    window.action("Öffnen")->trigger();
    QVERIFY(window.form.prepareForSessionEnd(true));
    QVERIFY(window.form.close());
    QCOMPARE(window.dialogs->questions, 0);
}

void TestDocumentCommands::yesWithoutANameAsksForOne()
{
    WorkingDirectory dir;
    Window window;
    typeInto(window.textPane(), QStringLiteral("!"));
    window.dialogs->answer = Answer::Save;

    // Cancelling the save dialog keeps everything.
    QVERIFY(!window.form.close());
    QCOMPARE(window.dialogs->saveDialogs, 1);

    window.dialogs->saveName = dir.filePath("gerettet.htm");
    QVERIFY(window.form.close());
    QCOMPARE(readBytes(dir.filePath("gerettet.htm")), QByteArray("Anzeige HTML!\r\n"));
}

void TestDocumentCommands::fileDialogsAsShown_data()
{
    QTest::addColumn<int>("command"); // 0 open, 1 open in new window, 2 save as
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<bool>("saving");

    const QStringList three{"*.htm (HTML)", "*.svg (Scalable Vector Graphics)", "*.wrl (VLMR)"};
    QTest::newRow("Öffnen") << 0 << "Öffnen" << (three + QStringList{"*.* (alle Dateien)"}) << false;
    QTest::newRow("im neuen Fenster öffnen") << 1 << "Öffnen" << three << false;
    QTest::newRow("Speichern unter") << 2 << "Speichern unter"
                                     << QStringList{"*.htm (HTML)", "*.svg (Scalable Vector Graphics)", "*.wrl (VRML)"}
                                     << true;
}

void TestDocumentCommands::fileDialogsAsShown()
{
    QFETCH(int, command);
    QFETCH(QString, title);
    QFETCH(QStringList, filters);
    QFETCH(bool, saving);
    WorkingDirectory dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("seiten")));
    const QString folder = dir.filePath("seiten");
    QWidget parent;
    browser::WindowDialogs dialogs(&parent);

    bool checked = false;
    inspectFileDialog([&](QFileDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(dialog->directory().canonicalPath(), folder);
        QCOMPARE(dialog->acceptMode(), saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QVERIFY(dialog->defaultSuffix().isEmpty());
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QStringList shown;
        for (int i = 0; i < types->count(); ++i)
            shown << types->itemText(i);
        QCOMPARE(shown, filters);
        QCOMPARE(types->currentIndex(), 0);
        // Qt's German texts are loaded: the dialog's own buttons speak German.
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
        checked = true;
    });
    const QString chosen = command == 0   ? dialogs.openFileName(OpenKind::Open, folder)
                           : command == 1 ? dialogs.openFileName(OpenKind::NewWindow, folder)
                                          : dialogs.saveFileName(folder);
    QVERIFY(checked);
    QCOMPARE(chosen, QString()); // cancelled
}

void TestDocumentCommands::copiesRunThisProgram()
{
    const QFileInfo program(browser::WindowDialogs::programPath());
    QCOMPARE(program.absolutePath(), QCoreApplication::applicationDirPath());
    QVERIFY(program.fileName().startsWith(QStringLiteral("blickel")));
}

void TestDocumentCommands::saveDialogOpensOverTheWindow()
{
    WorkingDirectory dir;
    QWidget window;
    window.setGeometry(60, 80, 900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    browser::WindowDialogs dialogs(&window);
    QPoint centre;
    inspectFileDialog([&](QFileDialog *dialog) { centre = dialog->frameGeometry().center(); });
    dialogs.saveFileName(QDir::currentPath());
    const QPoint offset = centre - window.frameGeometry().center();
    QVERIFY2(qAbs(offset.x()) <= 3 && qAbs(offset.y()) <= 3, qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    webpane::installGermanTranslations(app);
    TestDocumentCommands test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_documentcommands.moc"
