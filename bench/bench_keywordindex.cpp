// The keyword index with 100,000 keywords: how long filling the list takes
// at start-up, and how long one keystroke in the search box takes (the
// type-ahead search, the selection it makes and the repaint it asks for).
//
// Run: QT_QPA_PLATFORM=offscreen bench_keywordindex [keywords] [keystrokes]
// Goals: fill under 300 ms, a keystroke under 5 ms at the median.

#include "keywordindex.h"
#include "pagepane.h"
#include "viewerprofile.h"
#include "viewerwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class NullPane final : public QWidget, public webpane::PagePane {
public:
    QWidget *widget() override { return this; }
    void navigate(const QString &) override {}
    bool goBack() override { return false; }
    bool goForward() override { return false; }
    void refresh() override {}
    bool print() override { return false; }
};

// Words of German-looking syllables, umlauts and ß among them, in mixed
// letter case, some of two words.
QStringList generateKeywords(int count, QRandomGenerator &random)
{
    static const QStringList syllables{
        "ab", "be", "chi", "de", "ein", "fl", "ge", "gr", "hö", "in", "ka", "kr", "lä", "mu",
        "ne", "ob", "pa", "qu", "re", "sch", "st", "tü", "um", "ver", "wä", "xy", "zu", "ß",
        "ar", "el", "ung", "keit", "te", "ra", "so", "li",
    };
    QStringList keywords;
    keywords.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString word;
        const int length = 2 + random.bounded(4);
        for (int s = 0; s < length; ++s)
            word += syllables[random.bounded(syllables.size())];
        if (random.bounded(4) == 0)
            word += u' ' + syllables[random.bounded(syllables.size())] + QString::number(i % 97);
        if (random.bounded(3) != 0)
            word[0] = word[0].toUpper();
        keywords.append(word);
    }
    return keywords;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void typeKey(QWidget *box, QChar c)
{
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key(c.toUpper().unicode()), QString(c),
                        Qt::NoModifier);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int keywordCount = args.size() > 1 ? args[1].toInt() : 100000;
    const int keystrokeGoal = args.size() > 2 ? args[2].toInt() : 600;

    QRandomGenerator random(20240601);
    const QStringList keywords = generateKeywords(keywordCount, random);
    std::vector<QStringView> keywordViews(keywords.cbegin(), keywords.cend());

    viewer::ViewerProfile profile;
    profile.windowCaption = u"Benchmark";
    profile.clientWidth = 13590;
    profile.clientHeight = 9060;
    profile.startPage = u"start.htm";
    profile.pageFolder = u"\\Formel";
    profile.keywordList = keywordViews;

    auto *pane = new NullPane;
    viewer::ViewerWindow window(profile, *pane);
    QElapsedTimer timer;
    timer.start();
    window.load(QString());
    const double fillMs = timer.nsecsElapsed() / 1e6;

    window.showCentred();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window did not appear\n");
        return 1;
    }
    window.findChild<QTabWidget *>("SSTab1")->setCurrentIndex(1);
    auto *box = window.findChild<QLineEdit *>("Text1");
    auto *list = window.findChild<QListWidget *>("List1");
    QCoreApplication::processEvents();

    // Beginnings of keywords typed in small letters, some typed on past the
    // last match, then deleted again; every keystroke timed on its own.
    std::vector<double> keystrokeMs;
    std::vector<double> withPaintMs;
    int misses = 0;
    while (int(keystrokeMs.size()) < keystrokeGoal) {
        QString typed = keywords[random.bounded(keywords.size())].left(2 + random.bounded(5));
        typed = typed.toLower();
        if (random.bounded(3) == 0)
            typed += QStringLiteral("qqq"); // on past the last match: a walk over all items
        for (QChar c : typed) {
            timer.restart();
            typeKey(box, c);
            keystrokeMs.push_back(timer.nsecsElapsed() / 1e6);
            QCoreApplication::processEvents(); // the repaint itself
            withPaintMs.push_back(timer.nsecsElapsed() / 1e6);
            if (window.keywordIndex().matchIndex() > list->count())
                ++misses;
        }
        box->clear();
        QCoreApplication::processEvents();
    }

    const double worst = *std::max_element(keystrokeMs.begin(), keystrokeMs.end());
    const double worstWithPaint = *std::max_element(withPaintMs.begin(), withPaintMs.end());
    std::printf("keywords:                    %d\n", list->count());
    std::printf("fill at start-up:            %.1f ms (goal < 300 ms)\n", fillMs);
    std::printf("keystrokes timed:            %zu (%d without a match)\n", keystrokeMs.size(), misses);
    std::printf("keystroke median:            %.3f ms (goal < 5 ms)\n", median(keystrokeMs));
    std::printf("keystroke worst:             %.3f ms\n", worst);
    std::printf("keystroke + repaint median:  %.3f ms\n", median(withPaintMs));
    std::printf("keystroke + repaint worst:   %.3f ms\n", worstWithPaint);
    return 0;
}
