/*
 * Checks the search for a text in a page that is laid out as separate runs of words and blanks. A
 * helper builds the runs from short pieces, findInRuns searches them, and each match is written as
 * a short string so that a failing row is easy to read. Letter case, accents and the number of
 * blanks are ignored in the comparison, but the positions refer to the runs as they are. A match
 * may span several runs and lines.
 */
#include "runmatches.h"

#include <QTest>

using webpane::RunMatch;
using webpane::RunText;

// Lets a list of runs be stored in a QTest column.
Q_DECLARE_METATYPE(QList<RunText>)

namespace {

// Runs as litehtml lays them out: words and spaces apart; "|" starts a
// new line.
QList<RunText> runs(std::initializer_list<const char *> pieces)
{
    QList<RunText> list;
    bool newLine = false;
    for (const char *piece : pieces) {
        // The bar is not added as a run; it marks the next piece as the start of a line. It takes
        // no index, so positions in the expected matches skip it.
        if (QByteArray(piece) == "|") {
            newLine = true;
            continue;
        }
        list.append({QString::fromUtf8(piece), newLine});
        newLine = false;
    }
    return list;
}

// A match written as "run:offset-run:offset".
QString written(const RunMatch &match)
{
    // The end offset lies just behind the last character: "Heron" at the start of run 6 gives
    // "6:0-6:5".
    return QStringLiteral("%1:%2-%3:%4")
        .arg(match.start.run)
        .arg(match.start.offset)
        .arg(match.end.run)
        .arg(match.end.offset);
}

} // namespace

// Finding text in laid-out runs: what the find bar and a search hit's marks
// count and draw.
class TestRunMatches final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findsTextInRuns_data();
    void findsTextInRuns();
};

void TestRunMatches::findsTextInRuns_data()
{
    QTest::addColumn<QList<RunText>>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("matches");

    // Blanks are runs as well, so the words have even indices: "Formel" is 2, "des" 4 and "Heron:"
    // 6. The colon belongs to run 6 but not to the match.
    const QList<RunText> heron = runs({"Die", " ", "Formel", " ", "des", " ", "Heron:", " ", "heron", " ", "HERON"});
    QTest::newRow("letter case ignored") << heron << "Heron" << QStringList{"6:0-6:5", "8:0-8:5", "10:0-10:5"};
    QTest::newRow("capitals typed") << heron << "FORMEL" << QStringList{"2:0-2:6"};
    QTest::newRow("inside a word") << heron << "orm" << QStringList{"2:1-2:4"};
    QTest::newRow("phrase across words and spaces") << heron << "formel des" << QStringList{"2:0-4:3"};
    // Several blanks in the search text count as one, which gives the same match as the row above.
    QTest::newRow("phrase with doubled blanks") << heron << "Formel   des" << QStringList{"2:0-4:3"};
    QTest::newRow("no match") << heron << "Zylinder" << QStringList{};
    QTest::newRow("empty text") << heron << "" << QStringList{};
    QTest::newRow("no runs") << QList<RunText>{} << "Heron" << QStringList{};
    // The search goes on at the end of a match, so "aaaa" gives two matches and not three.
    QTest::newRow("matches do not overlap") << runs({"aaaa"}) << "aa" << QStringList{"0:0-0:2", "0:2-0:4"};

    // "Qua<b>drat</b>wurzel": one word in three runs.
    const QList<RunText> inlineParts = runs({"Die", " ", "Qua", "drat", "wurzel", " ", "aus", " ", "2"});
    // Runs that follow each other without a blank form one word: "Qua" is run 2, "drat" 3 and
    // "wurzel" 4, whose six letters end at 4:6.
    QTest::newRow("across inline elements") << inlineParts << "quadratwurzel" << QStringList{"2:0-4:6"};
    QTest::newRow("ending inside an inline element") << inlineParts << "quadr" << QStringList{"2:0-3:2"};

    const QList<RunText> umlauts = runs({"Größe", " ", "GRÖSSE", " ", "Fläche", " ", "FLÄCHE", " ", "Flache"});
    QTest::newRow("umlauts in both cases, accents ignored")
        << umlauts << "fläche" << QStringList{"4:0-4:6", "6:0-6:6", "8:0-8:6"};
    QTest::newRow("the base letter finds the umlaut") << umlauts << "flache"
                                                      << QStringList{"4:0-4:6", "6:0-6:6", "8:0-8:6"};
    // Accents are dropped, not spelled out: "ä" compares as "a", so "flaeche" matches nothing.
    QTest::newRow("ae is not ä") << umlauts << "flaeche" << QStringList{};
    // The combining mark is a character of its own in the run, so the match is seven long although
    // six letters are seen.
    QTest::newRow("accent written apart") << runs({"Fla\u0308che"}) << "fläche" << QStringList{"0:0-0:7"};
    // "ß" compares as "ss", but offsets count the characters of the run: five for "Größe", six for
    // "GRÖSSE". Offsets in the folded text would end one too far in the first.
    QTest::newRow("ß is found as itself, in capitals and as ss")
        << umlauts << "größe" << QStringList{"0:0-0:5", "2:0-2:6"};
    QTest::newRow("capitals find ß") << umlauts << "GRÖSSE" << QStringList{"0:0-0:5", "2:0-2:6"};
    QTest::newRow("capital sharp s") << runs({"STRAẞE"}) << "straße" << QStringList{"0:0-0:6"};

    // Lines: a wrapped line keeps its blank (or not); blocks have none.
    QTest::newRow("phrase across a wrapped line, blank kept")
        << runs({"Satz", " ", "des", " ", "|", "Pythagoras"}) << "des pythagoras" << QStringList{"2:0-4:10"};
    // The start of a line counts as a blank even when no blank run precedes it. "Pythagoras" is
    // then run 3, not 4 as in the row above.
    QTest::newRow("phrase across a wrapped line, blank dropped")
        << runs({"Satz", " ", "des", "|", "Pythagoras"}) << "des pythagoras" << QStringList{"2:0-3:10"};
    // Without the blank at the line start, "1" and "Zeile" would join and be found as one word.
    QTest::newRow("never glued across blocks") << runs({"Zeile", " ", "1", "|", "Zeile", " ", "2"}) << "1zeile"
                                               << QStringList{};
    QTest::newRow("no-break space is a blank") << runs({"10\u00a0cm"}) << "10 cm" << QStringList{"0:0-0:5"};
}

void TestRunMatches::findsTextInRuns()
{
    QFETCH(QList<RunText>, page);
    QFETCH(QString, text);
    QFETCH(QStringList, matches);
    QStringList found;
    // The order is compared too, so matches must come in the order of the page.
    for (const RunMatch &match : webpane::findInRuns(page, text))
        found.append(written(match));
    QCOMPARE(found, matches);
}

QTEST_APPLESS_MAIN(TestRunMatches)
#include "tst_runmatches.moc"
