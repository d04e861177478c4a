/*
 * Drives the search tab of the real window and checks which rows it lists and which calls reach
 * the recording pane. A test builds a ViewerFixture from a profile and a map of pages, opens the
 * tab with openSearchTab(), types, and then polls rows(), because results come in after the key
 * events have returned. Where a test looks at the pane, it clears the recorded calls just before
 * the action, so that only what the action caused is compared. The tests share one temporary cache
 * folder, set up before the first window exists.
 */
#include "backgroundsearch.h"
#include "fulltextsearch.h"
#include "testprofile.h"
#include "viewerfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

// The tab "Suche" on the real window over a recording pane and pages of
// its own: typing or the button searches, a row opens its page at its
// anchor and asks for the word to be highlighted.
class TestFullTextSearch final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the tests. A slot ending in _data fills the table for the
    // test of the same name, which then runs once for each row.
    void initTestCase();
    void searchIsTheThirdTab();
    void rowOpensPageAtAnchorWithWordHighlighted_data();
    void rowOpensPageAtAnchorWithWordHighlighted();
    void typingSearchesAfterAPause();
    void noHitSaysSo();
    void typoOffersTheWordOfThePages_data();
    void typoOffersTheWordOfThePages();
    void narrowListShortensRowsAndTellsThemWhole();
    void searchBeforeTheIndexIsReadyWaitsForIt();
    void everyPageOfTheFolderIsFound();
    void ownBackgroundsKeepTheirTextReadable();

private:
    QTemporaryDir m_cache; // the user's cache folder, where the index is kept
};

namespace {

// The paths begin with "Formel/" because the profile's page folder is \Formel. The expected rows
// depend on the markup: "Formel des Heron" has no id of its own, so its row opens at "dreieck",
// the id of the section around it. A word added here can bring further rows into tests that
// compare the whole list.
const QMap<QString, QByteArray> formulaPages{
    {"Formel/figuren.htm",
     "<html><head><meta charset=\"utf-8\"><title>Ebene Figuren</title></head><body>"
     "<h1>Ebene Figuren</h1><section id=\"dreieck\"><h2>Dreieck</h2><p>Innenwinkel.</p>"
     "<h3>Formel des Heron</h3><p>A = √(s(s − a)(s − b)(s − c))</p></section>"
     "<section id=\"kreis\"><h2>Kreis</h2><p>Umfang und Fläche des Kreises.</p></section></body></html>"},
    {"Formel/gleichung.htm",
     "<html><head><meta charset=\"utf-8\"><title>Gleichungen</title></head><body>"
     "<h2 id=\"quadratisch\">Quadratische Gleichungen</h2><p>Die Mitternachtsformel löst sie.</p></body></html>"},
};

// Borrowed pointers to controls of the fixture's window, so they must not be used after the
// fixture is gone.
struct SearchTab {
    QLineEdit *box;
    QPushButton *button;
    QListWidget *results;
};

// Clicks the tab as a user would instead of setting the index, so the tab page is on show before
// keys and clicks go to its controls.
SearchTab openSearchTab(ViewerFixture &f)
{
    auto *tabs = f.control<QTabWidget>("SSTab1");
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
    return {f.control<QLineEdit>("searchText"), f.control<QPushButton>("searchButton"),
            f.control<QListWidget>("searchResults")};
}

// An empty list gives no texts, which is why callers that poll for the first row use value(0): it
// yields a null string until there is one.
QStringList rows(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Keys into the box, then Enter: the search runs at once.
void search(const SearchTab &tab, const QString &text)
{
    // The keys are added to whatever the box already holds, so a second search in one test needs
    // the box cleared first.
    tab.box->setFocus();
    QTest::keyClicks(tab.box, text);
    QTest::keyClick(tab.box, Qt::Key_Return);
}

// Contrast ratio as WCAG defines it, from 1 for equal colours to 21 for black on white: (1 + 0.05)
// / (0 + 0.05). The order of the colours does not matter, as the lighter one goes on top. For
// example, #eeeeee on #202020 has luminances of about 0.855 and 0.014, which makes about 14.
double contrast(QColor a, QColor b)
{
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// The variable must be set before a window asks for the cache folder, or the index would land in
// the real cache of whoever runs the tests. If the temporary folder could not be made, the failure
// here keeps all the tests from running.
void TestFullTextSearch::initTestCase()
{
    QVERIFY(m_cache.isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
}

void TestFullTextSearch::searchIsTheThirdTab()
{
    ViewerFixture f(testprofile::formula);
    auto *tabs = f.control<QTabWidget>("SSTab1");
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), "Struktur");
    QCOMPARE(tabs->tabText(1), "Index");
    QCOMPARE(tabs->tabText(2), "Suche");
    // Has to be checked before openSearchTab(), which changes the current tab.
    QCOMPARE(tabs->currentIndex(), 0);
    const SearchTab tab = openSearchTab(f);
    QVERIFY(tab.box->isVisible() && tab.button->isVisible() && tab.results->isVisible());
    QCOMPARE(tab.button->text(), "Suchen");
    // The caption needs its text width plus 8 pixels, so that a wider font or a longer word does
    // not get cut off.
    QVERIFY(tab.button->fontMetrics().horizontalAdvance(tab.button->text()) + 8 <= tab.button->width());
    // Placed as the Index tab's controls: the box and button in one row, the
    // list below them as wide and as high as the keyword list.
    auto *keywords = f.control<QListWidget>("List1");
    // geometry() counts from the parent widget, so controls on different tab pages can be compared
    // although only one page is on show.
    QCOMPARE(tab.box->geometry().top(), f.control<QLineEdit>("Text1")->geometry().top());
    QCOMPARE(tab.button->geometry().top(), tab.box->geometry().top());
    QVERIFY(tab.button->geometry().left() > tab.box->geometry().right());
    QCOMPARE(tab.results->geometry(), keywords->geometry());
}

// In the last column a text with a leading backslash is a page reference, which the test turns
// into the recorded navigation; the others are recorded calls as they stand. The highlighted text
// follows the page, not the query: "Kreisflaeche" becomes "Fläche des Kreis", the run from one
// part to the other in the page's order, ending inside "Kreises". A word marked elsewhere on the
// page arrives folded, as "umfang".
void TestFullTextSearch::rowOpensPageAtAnchorWithWordHighlighted_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("calls");
    const QStringList heron{"\\Formel\\figuren.htm#dreieck", "highlight Heron"};
    QTest::newRow("click") << "heron" << "Ebene Figuren – Formel des Heron" << "click" << heron;
    QTest::newRow("double-click opens once") << "heron" << "Ebene Figuren – Formel des Heron" << "double-click"
                                             << heron;
    QTest::newRow("Enter on the row") << "heron" << "Ebene Figuren – Formel des Heron" << "enter" << heron;
    QTest::newRow("part of a word, written as the page writes it")
        << "mitternacht" << "Gleichungen – Quadratische Gleichungen" << "click"
        << QStringList{"\\Formel\\gleichung.htm#quadratisch", "highlight Mitternacht"};
    QTest::newRow("umlaut typed as ae") << "flaeche" << "Ebene Figuren – Kreis" << "click"
                                        << QStringList{"\\Formel\\figuren.htm#kreis", "highlight Fläche"};
    // The page writes the compound apart: both its words are marked.
    QTest::newRow("compound") << "Kreisflaeche" << "Ebene Figuren – Kreis" << "click"
                              << QStringList{"\\Formel\\figuren.htm#kreis", "highlight Fläche des Kreis"};
    // Words in different sections: the one the section holds is found, the
    // other marked wherever the page holds it.
    QTest::newRow("words apart") << "Heron Umfang" << "Ebene Figuren – Formel des Heron" << "click"
                                 << QStringList{"\\Formel\\figuren.htm#dreieck", "highlight Heron", "also umfang"};
}

void TestFullTextSearch::rowOpensPageAtAnchorWithWordHighlighted()
{
    QFETCH(QString, query);
    QFETCH(QString, row);
    QFETCH(QString, how);
    QFETCH(QStringList, calls);
    ViewerFixture f(testprofile::formula, {}, formulaPages);
    QVERIFY(f.exposed);
    const SearchTab tab = openSearchTab(f);
    search(tab, query);
    QTRY_COMPARE(rows(tab.results).value(0), row);
    // Drops what the window asked of the pane while it started.
    f.pane->calls.clear();

    const QPoint at = tab.results->visualItemRect(tab.results->item(0)).center();
    if (how == "click") {
        QTest::mouseClick(tab.results->viewport(), Qt::LeftButton, {}, at);
    } else if (how == "double-click") {
        // Click, double-click and release together stand for a user's double-click. The expected
        // calls are those of the single click, so a second navigation fails the test.
        QTest::mouseClick(tab.results->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tab.results->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(tab.results->viewport(), Qt::LeftButton, {}, at);
    } else {
        QTest::keyClick(tab.box, Qt::Key_Down); // from the box into the list
        QCOMPARE(QApplication::focusWidget(), tab.results);
        QTest::keyClick(tab.results, Qt::Key_Return);
    }
    QStringList expected;
    for (const QString &call : calls)
        expected << (call.startsWith(u'\\') ? f.navigated(call) : call);
    // Compared without waiting: the page must be opened within the event itself, with navigation
    // before highlighting and nothing besides.
    QCOMPARE(f.pane->calls, expected);
}

void TestFullTextSearch::typingSearchesAfterAPause()
{
    ViewerFixture f(testprofile::formula, {}, formulaPages);
    const SearchTab tab = openSearchTab(f);
    // Without this wait the list could hold the note that the index is being built, and the check
    // for an empty list below would fail for the wrong reason.
    QTRY_VERIFY(f.window->fullTextSearch().index().isReady());
    tab.box->setFocus();
    QTest::keyClicks(tab.box, "kreis");
    QCOMPARE(tab.results->count(), 0); // not at every key
    QTRY_COMPARE(rows(tab.results), QStringList{"Ebene Figuren – Kreis"});
    // The old row for "kreis" may still stand in the list, so only a different row proves that the
    // second search ran.
    tab.box->clear();
    QTest::keyClicks(tab.box, "dreieck");
    QTest::mouseClick(tab.button, Qt::LeftButton);
    QTRY_COMPARE(rows(tab.results), QStringList{"Ebene Figuren – Dreieck"});
}

void TestFullTextSearch::noHitSaysSo()
{
    ViewerFixture f(testprofile::formula, {}, formulaPages);
    const SearchTab tab = openSearchTab(f);
    // "Zylinder" is in the profile's keyword list but on none of these pages, so the answer shows
    // that the search goes by the pages' text.
    search(tab, "Zylinder");
    QTRY_COMPARE(rows(tab.results), QStringList{"Keine Treffer"});
    f.pane->calls.clear();
    QTest::mouseClick(tab.results->viewport(), Qt::LeftButton, {},
                      tab.results->visualItemRect(tab.results->item(0)).center());
    QCOMPARE(f.pane->calls, QStringList()); // the note opens nothing
}

// A word the pages do not hold, one letter off one they do: it is searched
// as that word, and the first row names it; the row or Enter takes it.
void TestFullTextSearch::typoOffersTheWordOfThePages_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click on the row") << "click";
    QTest::newRow("Enter in the box") << "enter";
}

void TestFullTextSearch::typoOffersTheWordOfThePages()
{
    QFETCH(QString, how);
    ViewerFixture f(testprofile::formula, {}, formulaPages);
    const SearchTab tab = openSearchTab(f);
    // One letter is missing: putting the "r" back gives "Mitternachtsformel", a single edit, and
    // the page's own spelling is offered.
    search(tab, "Mitternachtsfomel");
    const QStringList offered{"Meinten Sie: Mitternachtsformel", "Gleichungen – Quadratische Gleichungen"};
    QTRY_COMPARE(rows(tab.results), offered);
    f.pane->calls.clear();
    if (how == "click")
        QTest::mouseClick(tab.results->viewport(), Qt::LeftButton, {},
                          tab.results->visualItemRect(tab.results->item(0)).center());
    else
        QTest::keyClick(tab.box, Qt::Key_Return);
    // The box changes at once, while the new results are waited for. That the offer is gone from
    // them shows the search ran again with the corrected word.
    QCOMPARE(tab.box->text(), "Mitternachtsformel");
    QTRY_COMPARE(rows(tab.results), QStringList{"Gleichungen – Quadratische Gleichungen"});
    QCOMPARE(f.pane->calls, QStringList()); // nothing opened on the way
}

// A row longer than the list is shortened, not cut off or scrolled
// sideways; its tooltip holds it whole.
void TestFullTextSearch::narrowListShortensRowsAndTellsThemWhole()
{
    ViewerFixture f(testprofile::formula, {}, formulaPages);
    const SearchTab tab = openSearchTab(f);
    search(tab, "heron");
    const QString row = QStringLiteral("Ebene Figuren – Formel des Heron");
    QTRY_COMPARE(rows(tab.results), QStringList{row});
    // Half the width of the text, so the row cannot fit whatever the font.
    tab.results->setFixedWidth(tab.results->fontMetrics().horizontalAdvance(row) / 2);
    // Lets the list lay out its row for the new width before it is measured.
    QApplication::processEvents();
    QCOMPARE(tab.results->item(0)->toolTip(), row);
    QVERIFY(tab.results->textElideMode() == Qt::ElideMiddle);
    QVERIFY(!tab.results->horizontalScrollBar()->isVisible());
    QVERIFY(tab.results->visualItemRect(tab.results->item(0)).width() <= tab.results->viewport()->width());
}

void TestFullTextSearch::searchBeforeTheIndexIsReadyWaitsForIt()
{
    // Enough pages that the index is still being built when the first key comes.
    QMap<QString, QByteArray> pages = formulaPages;
    // The filler holds no "Heron", so the 400 extra pages slow the build without adding a row to
    // the answer.
    QByteArray filler;
    for (int i = 0; i < 400; ++i)
        filler += "<p>Zeile " + QByteArray::number(i) + " mit etwas Text über Figuren und Körper.</p>";
    for (int page = 0; page < 400; ++page)
        pages.insert(QStringLiteral("Formel/seite%1.htm").arg(page),
                     "<html><head><title>Seite</title></head><body>" + filler + "</body></html>");
    ViewerFixture f(testprofile::formula, {}, pages);
    // On a fast machine there may be nothing left to wait for, and the note could not be seen.
    if (f.window->fullTextSearch().index().isReady())
        QSKIP("the index was built before the first key");
    const SearchTab tab = openSearchTab(f);
    search(tab, "heron");
    // The note must be there as soon as Enter is handled. Nothing is typed after it, so the row
    // below can only come from the search that was kept waiting; it gets 30 seconds, as the build
    // has to end first.
    QCOMPARE(rows(tab.results), QStringList{"Der Suchindex wird aufgebaut …"});
    QTRY_COMPARE_WITH_TIMEOUT(rows(tab.results), QStringList{"Ebene Figuren – Formel des Heron"}, 30000);
}

void TestFullTextSearch::everyPageOfTheFolderIsFound()
{
    QMap<QString, QByteArray> pages = formulaPages;
    // The same word finds nothing in noHitSaysSo(), where this page is absent, so the single row
    // must come from the page added here.
    pages.insert("Formel/koerper.htm", "<html><head><title>Körper</title></head><body>"
                                       "<h2 id=\"zylinder\">Zylinder</h2><p>Volumen V = π r² h</p></body></html>");
    ViewerFixture f(testprofile::formula, {}, pages);
    const SearchTab tab = openSearchTab(f);
    search(tab, "zylinder");
    QTRY_COMPARE(rows(tab.results), QStringList{"Körper – Zylinder"});
}

// A control that sets its own background must set its text colour too. The formula profile's index
// colour is a pale yellow; the dark theme's #eeeeee on it would reach only about 1.1.
void TestFullTextSearch::ownBackgroundsKeepTheirTextReadable()
{
    const QPalette previous = QApplication::palette();
    QPalette dark = previous;
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    // Set before the windows are built, so their controls start out under the dark theme. The
    // palette belongs to the whole application and is put back at the end for other tests.
    QApplication::setPalette(dark);
    for (const auto *profile : {&testprofile::formula, &testprofile::tips}) {
        ViewerFixture f(*profile);
        for (const char *name : {"Text1", "List1", "searchText", "searchResults"}) {
            auto *control = f.control<QWidget>(name);
            const QPalette palette = control->palette();
            // 7 is the ratio WCAG asks of normal text at its strictest level. The control's name
            // is the message, to tell which one failed.
            QVERIFY2(contrast(palette.color(QPalette::Text), palette.color(QPalette::Base)) >= 7.0, name);
        }
    }
    QApplication::setPalette(previous);
}

// Supplies the QApplication the windows need. As the test class is declared in a .cpp file, its
// moc output has to be included below.
QTEST_MAIN(TestFullTextSearch)
#include "tst_fulltextsearch.moc"
