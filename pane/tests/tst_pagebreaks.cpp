// Where printed pages start: full pages, but never through a line of text
// or a picture that fits on a page.

#include "pagebreaks.h"

#include <QTest>

using webpane::pageStarts;

using Boxes = std::vector<QRect>;
using Starts = std::vector<int>;

class TestPageBreaks final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pagesStartAboveCutBoxes_data();
    void pagesStartAboveCutBoxes();
};

void TestPageBreaks::pagesStartAboveCutBoxes_data()
{
    QTest::addColumn<Boxes>("boxes");
    QTest::addColumn<int>("documentHeight");
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<Starts>("expected");

    QTest::newRow("shorter than a page") << Boxes{{0, 0, 100, 20}} << 80 << 100 << Starts{0};
    QTest::newRow("exactly a page") << Boxes{} << 100 << 100 << Starts{0};
    QTest::newRow("empty document") << Boxes{} << 0 << 100 << Starts{0};
    QTest::newRow("no boxes: full pages") << Boxes{} << 250 << 100 << Starts{0, 100, 200};
    QTest::newRow("line ending at the page's end") << Boxes{{0, 80, 50, 20}} << 150 << 100 << Starts{0, 100};
    QTest::newRow("line across the page's end") << Boxes{{0, 90, 50, 20}} << 150 << 100 << Starts{0, 90};
    QTest::newRow("line starting at the page's end") << Boxes{{0, 100, 50, 20}} << 150 << 100 << Starts{0, 100};
    // A taller cell beside a line: moving above the line cuts the cell, so
    // the page ends above the cell too.
    QTest::newRow("boxes side by side") << Boxes{{0, 95, 50, 20}, {60, 85, 50, 14}} << 150 << 100
                                        << Starts{0, 85};
    QTest::newRow("boxes in any order") << Boxes{{60, 85, 50, 14}, {0, 95, 50, 20}} << 150 << 100
                                        << Starts{0, 85};
    QTest::newRow("each page moved") << Boxes{{0, 90, 50, 20}, {0, 185, 50, 20}} << 260 << 100
                                     << Starts{0, 90, 185};
    QTest::newRow("picture across the end") << Boxes{{0, 40, 200, 80}} << 130 << 100 << Starts{0, 40};
    QTest::newRow("picture taller than a page, at the top") << Boxes{{0, 0, 200, 250}} << 250 << 100
                                                            << Starts{0, 100, 200};
    QTest::newRow("picture taller than a page, below text") << Boxes{{0, 0, 50, 20}, {0, 30, 200, 250}} << 280 << 100
                                                            << Starts{0, 30, 130, 230};
}

void TestPageBreaks::pagesStartAboveCutBoxes()
{
    QFETCH(Boxes, boxes);
    QFETCH(int, documentHeight);
    QFETCH(int, pageHeight);
    QFETCH(Starts, expected);
    QCOMPARE(pageStarts(boxes, documentHeight, pageHeight), expected);
}

QTEST_APPLESS_MAIN(TestPageBreaks)
#include "tst_pagebreaks.moc"
