/*
 * Checks how the text of a path, with an optional "#anchor", is split, brought to one kind of
 * separator and turned into a file URL. The split depends on which files exist: a name containing
 * "#" is taken whole when there is such a file, and is cut at the hash otherwise. The split tests
 * therefore resolve names against a temporary folder that initTestCase fills first. The URL tests
 * use a fixed working folder that they do not create, apart from the last one, which goes back to
 * the temporary folder.
 */
#include "pathtext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace webpane;

class TestPathText final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void split_data();
    void split();
    void separators_data();
    void separators();
    void url_data();
    void url();
    void existingFileWithAHashIsOneFile();

private:
    // Holds "a#1.htm" and "sub#1/x#y.htm".
    QTemporaryDir m_dir;
};

void TestPathText::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The folder has to come before the files, since opening "sub#1/x#y.htm" does not create it.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("sub#1")));
    for (const char *name : {"a#1.htm", "sub#1/x#y.htm"}) {
        QFile file(m_dir.filePath(QString::fromUtf8(name)));
        // Opening for writing is enough to create the file, which stays empty: the tests use its
        // name and never read it.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void TestPathText::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("anchor");
    // Needed beside the anchor because "koerper.htm#" and "koerper.htm" both give an empty anchor,
    // and QCOMPARE treats a null and an empty QString as equal.
    QTest::addColumn<bool>("hasAnchor");

    QTest::newRow("no anchor") << R"(C:\x\Formel\figuren.htm)" << R"(C:\x\Formel\figuren.htm)" << "" << false;
    QTest::newRow("anchor") << R"(C:\x\Formel\figuren.htm#kreis)" << R"(C:\x\Formel\figuren.htm)" << "kreis" << true;
    QTest::newRow("empty anchor") << R"(C:\x\Formel\koerper.htm#)" << R"(C:\x\Formel\koerper.htm)" << "" << true;
    // The first hash of the file name splits, so "a.htm#b#c" gives "a.htm" and "b#c".
    QTest::newRow("second hash stays in the anchor") << "a.htm#b#c" << "a.htm" << "b#c" << true;
    QTest::newRow("empty text") << "" << "" << "" << false;
    // A hash counts only after the last separator. In "/srv/a#b/c.htm" the name is "c.htm", which
    // has none, so the text stays whole. With "#k" added, the split falls there and not at "a#b".
    QTest::newRow("hash in a folder name") << "/srv/a#b/c.htm" << "/srv/a#b/c.htm" << "" << false;
    QTest::newRow("hash in a folder and an anchor") << "/srv/a#b/c.htm#k" << "/srv/a#b/c.htm" << "k" << true;
    // A backslash ends a folder name too, on each platform. If it did not, the name would be the
    // whole text and the split would fall at "C:\a".
    QTest::newRow("hash in a Windows folder name") << R"(C:\a#b\c.htm#k)" << R"(C:\a#b\c.htm)" << "k" << true;
    // initTestCase made this file in the folder passed as the base, so the whole text is the path.
    // "b#1.htm" below has the same form but no file, and is split into "b" and "1.htm".
    QTest::newRow("existing file named with a hash") << "a#1.htm" << "a#1.htm" << "" << false;
    // The file was created with a slash and is looked up with a backslash. The lookup must treat
    // the two alike, while the path comes back as it was written.
    QTest::newRow("existing file in a folder with a hash") << R"(sub#1\x#y.htm)" << R"(sub#1\x#y.htm)" << ""
                                                           << false;
    QTest::newRow("missing file: the hash starts the anchor") << "b#1.htm" << "b" << "1.htm" << true;
    // Not a file as a whole: the rule splits at the first hash of the name.
    QTest::newRow("existing file with an anchor") << "a#1.htm#k" << "a" << "1.htm#k" << true;
}

void TestPathText::split()
{
    QFETCH(QString, text);
    QFETCH(QString, path);
    QFETCH(QString, anchor);
    QFETCH(bool, hasAnchor);

    const PathText parts = splitPathText(text, m_dir.path());
    QCOMPARE(parts.path, path);
    QCOMPARE(parts.anchor, anchor);
    QCOMPARE(parts.hasAnchor, hasAnchor);
}

void TestPathText::separators_data()
{
    QTest::addColumn<QString>("path");
    // The separator is an argument and not taken from the platform, so both directions are tested
    // wherever the test runs.
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("expected");

    QTest::newRow("drive root, Windows") << R"(C:\neu.htm)" << QChar(u'\\') << R"(C:\neu.htm)";
    QTest::newRow("drive root, slash") << R"(C:\neu.htm)" << QChar(u'/') << "C:/neu.htm";
    // Separators are replaced one for one. Merging the pair would change the length and the text
    // of the path.
    QTest::newRow("doubled pair kept as two") << R"(C:\Formel\\kreis.htm)" << QChar(u'/') << "C:/Formel//kreis.htm";
    QTest::newRow("blanks and umlauts untouched")
        << R"(/home/lehrer/Mathe Kurs\Formel\Größen Übersicht.htm)" << QChar(u'/')
        << "/home/lehrer/Mathe Kurs/Formel/Größen Übersicht.htm";
    QTest::newRow("already platform form") << "/srv/a/b.htm" << QChar(u'/') << "/srv/a/b.htm";
}

void TestPathText::separators()
{
    QFETCH(QString, path);
    QFETCH(QChar, separator);
    QFETCH(QString, expected);
    QCOMPARE(toPlatformSeparators(path, separator), expected);
}

void TestPathText::url_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("localFile");
    QTest::addColumn<QString>("fragment"); // null: no fragment at all

    const QString cwd = QStringLiteral("/home/schule");
#ifdef Q_OS_WIN
    QTest::newRow("drive root") << R"(C:\neu.htm)" << "C:/neu.htm" << QString();
#else
    // Not a drive on this platform: a relative name below the current folder.
    QTest::newRow("drive form is relative here") << R"(C:\neu.htm)" << cwd + "/C:/neu.htm" << QString();
#endif
    // A leading backslash makes the path absolute; the working folder is not put in front of it.
    QTest::newRow("windows-form absolute") << R"(\home\schule\Formel\figuren.htm#kreis)"
                                           << "/home/schule/Formel/figuren.htm" << "kreis";
    QTest::newRow("empty anchor passed on") << R"(/home/schule\Formel\koerper.htm#)"
                                            << "/home/schule/Formel/koerper.htm" << "";
    QTest::newRow("relative name") << "neu.htm" << cwd + "/neu.htm" << QString();
    QTest::newRow("blanks and umlauts") << R"(/home/schule\Meine Seiten\Übung ä.htm#Größe)"
                                        << "/home/schule/Meine Seiten/Übung ä.htm" << "Größe";
#ifndef Q_OS_WIN
    // The text begins with two separators, a slash and a backslash, and the expected path with
    // one. Left as "//Formel", the start would be read by QUrl::fromLocalFile as the name of a
    // host.
    QTest::newRow("root working directory") << R"(/\Formel\formora0.htm)" << "/Formel/formora0.htm" << QString();
#endif
    // Further inside the path a doubled separator is kept as two, unlike at the start.
    QTest::newRow("doubled backslash") << R"(/home/schule\\HTML\hilfe0.htm)" << "/home/schule//HTML/hilfe0.htm"
                                       << QString();
}

void TestPathText::url()
{
    QFETCH(QString, text);
    QFETCH(QString, localFile);
    QFETCH(QString, fragment);

    const QUrl url = pathTextToUrl(text, QStringLiteral("/home/schule"));
    QVERIFY(url.isLocalFile());
    QCOMPARE(url.toLocalFile(), localFile);
    // Tells a bare "#" from no anchor, which comparing the fragment texts alone could not do.
    QCOMPARE(url.hasFragment(), !fragment.isNull());
    if (!fragment.isNull()) {
        QCOMPARE(url.fragment(QUrl::FullyDecoded), fragment);
        // toString may show the fragment percent-encoded or readable, so either form is accepted.
        // For the empty anchor both come down to the URL ending in "#".
        QVERIFY(url.toString().endsWith(u'#' + QUrl::toPercentEncoding(fragment)) || url.toString().endsWith(u'#' + fragment));
    }
}

// The page pane loads the file itself, not a file "a" at the anchor "1.htm".
void TestPathText::existingFileWithAHashIsOneFile()
{
    // The base is the temporary folder, where "a#1.htm" exists. QUrl must then carry the hash as
    // part of the path, so toLocalFile gives the name back whole and no fragment appears.
    const QUrl url = pathTextToUrl(QStringLiteral("a#1.htm"), m_dir.path());
    QCOMPARE(url.toLocalFile(), m_dir.filePath(QStringLiteral("a#1.htm")));
    QVERIFY(!url.hasFragment());
}

QTEST_GUILESS_MAIN(TestPathText)
#include "tst_pathtext.moc"
