// Finding in the text pane without the pane: the matches of a search text
// under the two options, where F3 and Shift+F3 go, and the count shown.

#include "textfind.h"

#include <QTest>

using namespace browser;
using namespace Qt::StringLiterals;

// The three functions under test work on plain values: findMatches() yields a list of start and
// length, nextMatch() and matchAt() return an index into such a list or -1, and matchCountText()
// turns such an index and the list's size into the text shown.
class TestTextFind : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matches_data();
    void matches();
    void nextMatchWrapsAround_data();
    void nextMatchWrapsAround();
    void matchAtIsTheExactSelection();
    void countText_data();
    void countText();
};

void TestTextFind::matches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("searched");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<QList<qsizetype>>("starts");
    const QString kreise = u"Kreis kreis KREIS Kreisfläche"_s;
    QTest::newRow("any case") << kreise << u"kreis"_s << false << false << QList<qsizetype>{0, 6, 12, 18};
    QTest::newRow("matching case") << kreise << u"kreis"_s << true << false << QList<qsizetype>{6};
    // The match at 18 drops out because "Kreisfläche" goes on after it.
    QTest::newRow("whole word") << kreise << u"Kreis"_s << false << true << QList<qsizetype>{0, 6, 12};
    QTest::newRow("both") << kreise << u"Kreis"_s << true << true << QList<qsizetype>{0};
    // Position 2 fails because an underscore stands before it, position 8 because a digit follows.
    QTest::newRow("underscore joins a word") << u"x_ab ab ab1"_s << u"ab"_s << false << true
                                            << QList<qsizetype>{5};
    // An edge is tested only where the searched text itself has a word character. "<" has none, so
    // the "a" before it does no harm at 1; at 5 the "r" after "<p" rules the match out.
    QTest::newRow("whole word at a tag's edge") << u"a<p b<pre"_s << u"<p"_s << false << true
                                               << QList<qsizetype>{1};
    // The search goes on behind a match: after 0 and 2 it resumes at 4, where a single "a" is
    // left.
    QTest::newRow("no overlaps") << u"aaaaa"_s << u"aa"_s << false << false << QList<qsizetype>{0, 2};
    QTest::newRow("umlauts in any case") << u"Über über ÜBER"_s << u"über"_s << false << false
                                         << QList<qsizetype>{0, 5, 10};
    // Letters are compared one to one, so a match is as long as the searched text; the expected
    // lengths in matches() rely on that.
    QTest::newRow("ß is not SS") << u"Straße STRASSE"_s << u"straße"_s << false << false
                                 << QList<qsizetype>{0};
    // An empty search finds nothing, rather than a match of length zero at each position.
    QTest::newRow("nothing searched") << u"abc"_s << QString() << false << false << QList<qsizetype>{};
    QTest::newRow("not there") << u"abc"_s << u"abcd"_s << false << false << QList<qsizetype>{};
}

void TestTextFind::matches()
{
    QFETCH(QString, text);
    QFETCH(QString, searched);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(QList<qsizetype>, starts);
    QList<TextMatch> expected;
    for (qsizetype start : starts)
        expected.append({start, searched.size()});
    QCOMPARE(findMatches(text, searched, {matchCase, wholeWord}), expected);
}

void TestTextFind::nextMatchWrapsAround_data()
{
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<qsizetype>("index");
    // matches start at 2, 10 and 20
    QTest::newRow("forward from the start") << qsizetype(0) << true << qsizetype(0);
    // Forward accepts a match that starts at the position itself, while back wants one that starts
    // before it: from 10 forward gives index 1, back gives index 0.
    QTest::newRow("forward from a match's start") << qsizetype(10) << true << qsizetype(1);
    // 21 lies inside the last match, but its start at 20 is already passed, so the search wraps to
    // index 0.
    QTest::newRow("forward past the last wraps") << qsizetype(21) << true << qsizetype(0);
    QTest::newRow("back from a match's start") << qsizetype(10) << false << qsizetype(0);
    QTest::newRow("back from the first wraps") << qsizetype(2) << false << qsizetype(2);
    QTest::newRow("back from the end") << qsizetype(25) << false << qsizetype(2);
}

void TestTextFind::nextMatchWrapsAround()
{
    QFETCH(qsizetype, position);
    QFETCH(bool, forward);
    // The starts must stay in step with the positions and indexes of the data rows.
    const QList<TextMatch> matches{{2, 3}, {10, 3}, {20, 3}};
    QTEST(nextMatch(matches, position, forward), "index");
    // With no matches there is nothing to wrap to, whatever the position and direction.
    QCOMPARE(nextMatch({}, position, forward), -1);
}

void TestTextFind::matchAtIsTheExactSelection()
{
    const QList<TextMatch> matches{{2, 3}, {10, 3}};
    // The last two arguments are a start and an end, not a length: 10 + 3 = 13.
    QCOMPARE(matchAt(matches, 10, 13), 1);
    QCOMPARE(matchAt(matches, 2, 5), 0);
    // The start fits but the end is one short; the next check has the right length, moved by one.
    // Neither counts as the match.
    QCOMPARE(matchAt(matches, 10, 12), -1);
    QCOMPARE(matchAt(matches, 11, 14), -1);
    QCOMPARE(matchAt({}, 0, 0), -1);
}

void TestTextFind::countText_data()
{
    QTest::addColumn<qsizetype>("current");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<bool>("searching");
    QTest::addColumn<QString>("text");
    // The index counts from 0 and the text from 1, so index 2 reads as 3.
    QTest::newRow("third of 17") << qsizetype(2) << qsizetype(17) << true << u"3 von 17"_s;
    QTest::newRow("between matches") << qsizetype(-1) << qsizetype(17) << true << u"17 Treffer"_s;
    QTest::newRow("none") << qsizetype(-1) << qsizetype(0) << true << u"Kein Treffer"_s;
    // The numbers equal those of the row before; the searching flag alone decides between "Kein
    // Treffer" and an empty text.
    QTest::newRow("nothing searched") << qsizetype(-1) << qsizetype(0) << false << QString();
}

void TestTextFind::countText()
{
    QFETCH(qsizetype, current);
    QFETCH(qsizetype, count);
    QFETCH(bool, searching);
    QTEST(matchCountText(current, count, searching), "text");
}

QTEST_APPLESS_MAIN(TestTextFind)
#include "tst_textfind.moc"
