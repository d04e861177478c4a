/*
 * Checks how a working directory, a page folder and a reference or command line become the path of
 * a page. Paths are made by joining texts without adding a separator and by halving pairs of
 * backslashes, so the tables pin down where a backslash is single, double or absent. Most of this
 * is plain text compared row by row. Three tests touch the system: one changes the process's
 * current directory and restores it, one builds folders in a temporary directory, and one starts
 * from the running program's own location.
 */
#include "pathrules.h"
#include "pathtext.h"
#include "testprofile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace viewer;

// The path rules, on texts alone: any working directory can be tried,
// Windows ones included, whatever system the test runs on.
class TestPathRules final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs the slots by name: one ending in _data only fills the rows, and its namesake
    // then runs once for each row. Both must be renamed together.
    void collapsesPairsInOnePass_data();
    void collapsesPairsInOnePass();
    void contentFolderAndPagePath_data();
    void contentFolderAndPagePath();
    void startPage_data();
    void startPage();
    void manualPage_data();
    void manualPage();
    void commandLineJoinsArgumentsWithBlanks_data();
    void commandLineJoinsArgumentsWithBlanks();
    void currentDirectoryIsAskedAnew();
    void ownPagesWinOverInstalledOnes_data();
    void ownPagesWinOverInstalledOnes();
    void installedPagesLieBesideTheProgramsFolder();
};

void TestPathRules::collapsesPairsInOnePass_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("collapsed");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("none") << "C:\\Kalkora\\Formel" << "C:\\Kalkora\\Formel";
    QTest::newRow("two become one") << "a\\\\b" << "a\\b";
    QTest::newRow("three become two") << "a\\\\\\b" << "a\\\\b";
    QTest::newRow("four become two") << "a\\\\\\\\b" << "a\\\\b";
    // One pass from the left sees two pairs and a single one, 1 + 1 + 1 = 3. Repeating until no
    // pair was left would give 1.
    QTest::newRow("five become three") << "a\\\\\\\\\\b" << "a\\\\\\b";
    QTest::newRow("at both ends") << "\\\\a\\\\" << "\\a\\";
    QTest::newRow("slashes untouched") << "/a//b" << "/a//b";
}

void TestPathRules::collapsesPairsInOnePass()
{
    QFETCH(QString, text);
    QFETCH(QString, collapsed);
    QCOMPARE(collapseBackslashes(text), collapsed);
}

void TestPathRules::contentFolderAndPagePath_data()
{
    QTest::addColumn<QString>("cwd");
    QTest::addColumn<QString>("pageFolder");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    // The folder is the working directory joined with the page folder, and the path is that folder
    // joined with the reference. The only separators are those the parts bring along; the anchor
    // stays on the path.
    QTest::newRow("leading backslash on the reference")
        << "C:\\Kalkora" << "\\Formel" << "\\figuren.htm#kreis"
        << "C:\\Kalkora\\Formel" << "C:\\Kalkora\\Formel\\figuren.htm#kreis";
    QTest::newRow("trailing backslash on the folder")
        << "C:\\Kalkora" << "\\HTML\\" << "hilfe11.htm"
        << "C:\\Kalkora\\HTML\\" << "C:\\Kalkora\\HTML\\hilfe11.htm";
    // A drive root already ends in a backslash, so "C:\" and "\Formel" meet in a pair, which is
    // halved to "C:\Formel".
    QTest::newRow("drive root, leading")
        << "C:\\" << "\\Formel" << "\\figuren.htm" << "C:\\Formel" << "C:\\Formel\\figuren.htm";
    QTest::newRow("drive root, trailing")
        << "C:\\" << "\\HTML\\" << "hilfe11.htm" << "C:\\HTML\\" << "C:\\HTML\\hilfe11.htm";
    // The joined path is not collapsed again.
    QTest::newRow("both sides")
        << "C:\\Kalkora" << "\\HTML\\" << "\\hilfe11.htm"
        << "C:\\Kalkora\\HTML\\" << "C:\\Kalkora\\HTML\\\\hilfe11.htm";
    // Nothing is put in where both sides lack a backslash, so the folder and the page name run
    // together.
    QTest::newRow("neither side")
        << "C:\\Kalkora" << "\\Formel" << "figuren.htm"
        << "C:\\Kalkora\\Formel" << "C:\\Kalkora\\Formelfiguren.htm";
    QTest::newRow("unix directory")
        << "/home/schule" << "\\Formel" << "\\figuren.htm#kreis"
        << "/home/schule\\Formel" << "/home/schule\\Formel\\figuren.htm#kreis";
}

void TestPathRules::contentFolderAndPagePath()
{
    QFETCH(QString, cwd);
    QFETCH(QString, pageFolder);
    QFETCH(QString, reference);
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(contentFolder(cwd, pageFolder), folder);
    QCOMPARE(pagePath(contentFolder(cwd, pageFolder), reference), path);
}

void TestPathRules::startPage_data()
{
    QTest::addColumn<bool>("fromCommandLine");
    QTest::addColumn<QString>("cwd");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("path");
    QTest::newRow("no argument") << true << "C:\\Kalkora" << ""
                                 << "C:\\Kalkora\\Formel\\formora0.htm";
    QTest::newRow("a page") << true << "C:\\Kalkora" << "kreis.htm"
                            << "C:\\Kalkora\\Formel\\kreis.htm";
    QTest::newRow("a page at an anchor") << true << "C:\\Kalkora" << "figuren.htm#kreis"
                                         << "C:\\Kalkora\\Formel\\figuren.htm#kreis";
    // Text without a dot is not taken as a page name; the profile's own start page is opened, as
    // with no text at all.
    QTest::newRow("no dot") << true << "C:\\Kalkora" << "kreis"
                            << "C:\\Kalkora\\Formel\\formora0.htm";
    // The dot is looked for in the whole text, so one in the anchor is enough to make this a page
    // name.
    QTest::newRow("dot only in the anchor") << true << "C:\\Kalkora" << "kreis#a.b"
                                            << "C:\\Kalkora\\Formel\\kreis#a.b";
    // Here the command-line text is already joined when the pairs are halved. In
    // contentFolderAndPagePath the reference is added after that step, which leaves its doubled
    // backslash as it is.
    QTest::newRow("leading backslash: three collapse to two")
        << true << "C:\\Kalkora" << "\\kreis.htm" << "C:\\Kalkora\\Formel\\\\kreis.htm";
    QTest::newRow("blanks kept") << true << "C:\\Kalkora" << "zwei teile.htm"
                                 << "C:\\Kalkora\\Formel\\zwei teile.htm";
    QTest::newRow("drive root") << true << "C:\\" << "" << "C:\\Formel\\formora0.htm";
    QTest::newRow("drive root with a page") << true << "C:\\" << "kreis.htm"
                                            << "C:\\Formel\\kreis.htm";
    QTest::newRow("fixed start page") << false << "C:\\Kalkora" << ""
                                      << "C:\\Kalkora\\HTML\\hilfe0.htm";
    QTest::newRow("fixed start page ignores the argument")
        << false << "C:\\Kalkora" << "kreis.htm" << "C:\\Kalkora\\HTML\\hilfe0.htm";
    QTest::newRow("fixed start page, drive root") << false << "C:\\" << ""
                                                  << "C:\\HTML\\hilfe0.htm";
}

void TestPathRules::startPage()
{
    QFETCH(bool, fromCommandLine);
    QFETCH(QString, cwd);
    QFETCH(QString, commandLine);
    QFETCH(QString, path);
    const ViewerProfile &profile = fromCommandLine ? testprofile::formula : testprofile::tips;
    QCOMPARE(startPagePath(profile, cwd, commandLine), path);
}

void TestPathRules::manualPage_data()
{
    QTest::addColumn<QString>("cwd");
    QTest::addColumn<QString>("path");
    QTest::newRow("folder") << "C:\\Kalkora" << "C:\\Kalkora\\HTML\\buch.htm";
    QTest::newRow("drive root") << "C:\\" << "C:\\HTML\\buch.htm";
}

void TestPathRules::manualPage()
{
    QFETCH(QString, cwd);
    QFETCH(QString, path);
    // Both profiles must lead to the same manual page, though their start pages differ, so one
    // expected path serves both calls.
    QCOMPARE(manualPagePath(testprofile::tips, cwd), path);
    QCOMPARE(manualPagePath(testprofile::formula, cwd), path);
}

void TestPathRules::commandLineJoinsArgumentsWithBlanks_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");
    // The first argument is the program's own name and is left out, so nothing remains here.
    QTest::newRow("none") << QStringList{"formora"} << "";
    QTest::newRow("one") << QStringList{"formora", "kreis.htm"} << "kreis.htm";
    QTest::newRow("several") << QStringList{"formora", "a", "b.htm"} << "a b.htm";
    QTest::newRow("empty argument") << QStringList{"formora", ""} << "";
}

void TestPathRules::commandLineJoinsArgumentsWithBlanks()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);
    QCOMPARE(webpane::commandLineText(arguments), text);
}

void TestPathRules::currentDirectoryIsAskedAnew()
{
    // The current directory belongs to the whole process. It is put back before the comparisons
    // because a failing QCOMPARE returns at once and would leave the later tests in the temporary
    // folder.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    const QString asked = currentDirectoryText();
    QVERIFY(QDir::setCurrent(before));
    // The system may report the directory with symbolic links resolved, so the canonical temporary
    // path is expected. Separators are turned into slashes because the text may carry native ones.
    QCOMPARE(QDir::fromNativeSeparators(asked), QDir(QDir::tempPath()).canonicalPath());
    QCOMPARE(QDir::fromNativeSeparators(currentDirectoryText()), before);
}

// Folders present below the working directory and below the installed pages
// ("Formel", "HTML"; "datei:Formel" is a file of that name) decide where the
// pages are looked for; the result names the root chosen.
void TestPathRules::ownPagesWinOverInstalledOnes_data()
{
    QTest::addColumn<QStringList>("inWorkingDirectory");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("pageFolder");
    QTest::addColumn<QString>("chosen");
    const QStringList none;
    const QStringList both{"Formel", "HTML"};
    QTest::newRow("own pages") << both << both << "\\Formel" << "cwd";
    QTest::newRow("own pages, installed ones missing") << both << none << "\\Formel" << "cwd";
    QTest::newRow("no own pages") << none << both << "\\Formel" << "installed";
    QTest::newRow("no own pages, folder with trailing backslash") << none << both << "\\HTML\\" << "installed";
    QTest::newRow("only the other program's folder") << QStringList{"HTML"} << both << "\\Formel" << "installed";
    QTest::newRow("a file, not a folder") << QStringList{"datei:Formel"} << both << "\\Formel" << "installed";
    QTest::newRow("pages nowhere") << none << none << "\\Formel" << "cwd";
    // A single dash means that no installed root is known and an empty path is passed. An empty
    // list, in contrast, makes a root that exists but holds nothing.
    QTest::newRow("no installed pages known") << none << QStringList{"-"} << "\\Formel" << "cwd";
}

void TestPathRules::ownPagesWinOverInstalledOnes()
{
    QFETCH(QStringList, inWorkingDirectory);
    QFETCH(QStringList, installed);
    QFETCH(QString, pageFolder);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Builds one root below the temporary directory and returns its path. The root is made first
    // because opening a file does not create its parent folder.
    const auto makeRoot = [&](const QString &name, const QStringList &entries) {
        QDir root(dir.path());
        root.mkdir(name);
        for (const QString &entry : entries) {
            if (entry.startsWith(u"datei:")) {
                // The prefix has six characters, so mid(6) leaves the bare name. Opening for
                // writing creates the empty file, and the destructor closes it.
                QFile file(root.filePath(name + u'/' + entry.mid(6)));
                file.open(QIODevice::WriteOnly);
            } else {
                root.mkpath(name + u'/' + entry);
            }
        }
        return root.filePath(name);
    };
    const QString cwd = makeRoot("cwd", inWorkingDirectory);
    const QString pages = installed == QStringList{"-"} ? QString() : makeRoot("installed", installed);
    const QString expected = chosen == u"cwd" ? cwd : pages;
    QCOMPARE(pagesRoot(cwd, pageFolder, pages), expected);
}

// The installed programs lie in <prefix>/bin, their pages in
// <prefix>/share/kalkora.
void TestPathRules::installedPagesLieBesideTheProgramsFolder()
{
    // The expected path is worked out from the folder of the running test. cleanPath resolves the
    // dots: /opt/bin/../share/kalkora becomes /opt/share/kalkora.
    const QDir programs(QCoreApplication::applicationDirPath());
    QCOMPARE(QDir::fromNativeSeparators(installedPagesFolder()),
             QDir::cleanPath(programs.filePath(QStringLiteral("../share/kalkora"))));
}

// Creates a QCoreApplication, which applicationDirPath needs, but no window system. The moc output
// is included below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestPathRules)
#include "tst_pathrules.moc"
