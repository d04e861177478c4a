#include "resizerule.h"

#include <QTest>

using viewer::PaneSizes;
using viewer::resizePanes;

Q_DECLARE_METATYPE(PaneSizes)

namespace QTest {
template <>
char *toString(const PaneSizes &s)
{
    return qstrdup(QStringLiteral("browser %1x%2, tab %3, list %4, tree %5")
                       .arg(s.browserWidth).arg(s.browserHeight).arg(s.tabHeight)
                       .arg(s.listHeight).arg(s.treeHeight).toUtf8().constData());
}
} // namespace QTest

// The resize rule on the window's inner size, twips in and out.
class TestResizeRule final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outerSizeAddsTheDesignedFrame();
    void sizesFollowTheWindow_data();
    void sizesFollowTheWindow();
};

void TestResizeRule::outerSizeAddsTheDesignedFrame()
{
    QCOMPARE(viewer::outerSize(QSize(13590, 9060)), QSize(13710, 9465));
}

void TestResizeRule::sizesFollowTheWindow_data()
{
    QTest::addColumn<QSize>("inner");
    QTest::addColumn<PaneSizes>("current");
    QTest::addColumn<PaneSizes>("expected");

    const PaneSizes design{7335, 4770, 5115, 4155, 4575};
    // Outer 13710 x 9465: the first appearance of a 13590 x 9060 window.
    QTest::newRow("first appearance") << QSize(13590, 9060) << design
                                      << PaneSizes{10285, 8380, 8700, 7740, 8160};
    // The distances to the inner area's edges are the same at any size.
    QTest::newRow("small") << QSize(4000, 2000) << design << PaneSizes{695, 1320, 1640, 680, 1100};
    // Outer width 3425 exactly: a width of 0 is taken.
    QTest::newRow("browser width zero") << QSize(3305, 9060) << design
                                        << PaneSizes{0, 8380, 8700, 7740, 8160};
    QTest::newRow("narrow: browser width kept") << QSize(3304, 9060) << design
                                                << PaneSizes{7335, 8380, 8700, 7740, 8160};
    // Outer height 1084: the browser keeps its height, the tab follows.
    QTest::newRow("low: browser height kept") << QSize(10000, 679) << design
                                              << PaneSizes{6695, 4770, 319, 4155, 4575};
    // Outer height 1500: tab 735, so the list would be negative; tree 195.
    QTest::newRow("low: list kept") << QSize(10000, 1095) << design
                                    << PaneSizes{6695, 415, 735, 4155, 195};
    // Outer height 764: the tab keeps 5115, list and tree are set from it.
    QTest::newRow("very low: tab kept, list and tree from it")
        << QSize(10000, 359) << PaneSizes{7335, 4770, 5115, 100, 100}
        << PaneSizes{6695, 4770, 5115, 4155, 4575};
    QTest::newRow("very low and narrow: tree set from the kept tab")
        << QSize(100, 100) << PaneSizes{500, 600, 700, 1, 2} << PaneSizes{500, 600, 700, 1, 160};
    QTest::newRow("nothing at all") << QSize(0, 0) << design << design;
}

void TestResizeRule::sizesFollowTheWindow()
{
    QFETCH(QSize, inner);
    QFETCH(PaneSizes, current);
    QFETCH(PaneSizes, expected);
    QCOMPARE(resizePanes(inner, current), expected);
}

QTEST_GUILESS_MAIN(TestResizeRule)
#include "tst_resizerule.moc"
