// blickel's "Vorschau beim Tippen" through the real window and page pane:
// the page follows the text as it is typed and the file stays as it was
// until Refresh; the reader's place is kept; a drawing that cannot be read
// yet leaves the last good page; the choice is the user's own setting.

#include "browsertesting.h"
#include "previewtesting.h"
#include "livepreview.h"
#include "pagetesting.h"

#include <QAction>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

using namespace browsertesting;
using namespace previewtesting;
using pagetesting::evaluate;

class TestLivePreview final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void offAtFirstAndRememberedOutsideTheSettingsFile();
    void typingShowsThePageWhileTheFileStays();
    void unreadableDrawingKeepsTheLastGoodPage();
    void sourceAndPagePointAtEachOther_data();
    void sourceAndPagePointAtEachOther();
    void cursorRevealsItsElementAndCtrlDoubleClickFindsTheTag();
};

void TestLivePreview::init()
{
    forgetSettings();
}

// Off for a new user, so a first start shows the page as saved; the choice
// stays with the user's settings, not in blickel.txt.
void TestLivePreview::offAtFirstAndRememberedOutsideTheSettingsFile()
{
    WorkingDirectory dir;
    {
        Window w;
        QAction *preview = w.action("vorschau");
        QVERIFY(preview && preview->isCheckable());
        QCOMPARE(preview->text(), QStringLiteral("Vorschau beim Tippen"));
        QVERIFY(!preview->isChecked());
        preview->trigger();
        w.form.close();
    }
    QVERIFY(!readBytes(dir.filePath("blickel.txt")).contains("orschau"));
    QCOMPARE(readBytes(dir.filePath("blickel.txt")).count('\n'), 8);
    Window again;
    QVERIFY(again.action("vorschau")->isChecked());
}

void TestLivePreview::typingShowsThePageWhileTheFileStays()
{
    WorkingDirectory dir;
    QByteArray page = "<html><body><p id=\"x\">alt</p>";
    for (int i = 0; i < 200; ++i)
        page += "<p>Zeile " + QByteArray::number(i) + "</p>";
    page += "</body></html>\n";
    QVERIFY(writeBytes(dir.filePath("seite.htm"), page));
    Window w(QStringLiteral("seite.htm"));
    w.form.resize(900, 700);
    QVERIFY(w.waitForLoad());
    w.action("vorschau")->setChecked(true);
    QWebEnginePage *shown = w.pane->page();
    evaluate(shown, QStringLiteral("window.scrollTo(0, 600)"));
    QTRY_COMPARE(evaluate(shown, QStringLiteral("window.scrollY")).toInt(), 600);

    // A line in view is edited (the cursor on a line elsewhere would bring
    // that line's element into view).
    const QString inView = evaluate(shown, QStringLiteral(
        "(function(){var ps=document.getElementsByTagName('p');for(var i=0;i<ps.length;++i){"
        "var r=ps[i].getBoundingClientRect();if(r.top>=0&&r.bottom<=window.innerHeight)return ps[i].textContent;}"
        "return '';})()")).toString();
    QVERIFY(inView.startsWith(QStringLiteral("Zeile ")));
    QVERIFY(typeOver(w.textPane(), inView + u'<', QStringLiteral("Zeile neu<")));
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(shown, QStringLiteral("document.body.innerText")).toString()
                                 .contains(QStringLiteral("Zeile neu")), 10000);
    QCOMPARE(readBytes(dir.filePath("seite.htm")), page); // not written
    QCOMPARE(note(w), QStringLiteral("Vorschau – nicht gespeichert"));
    QCOMPARE(w.pane->url().toLocalFile(), dir.filePath("seite.htm")); // the file's own address
    QTRY_COMPARE(evaluate(shown, QStringLiteral("window.scrollY")).toInt(), 600);

    w.clickRefresh();
    QVERIFY(readBytes(dir.filePath("seite.htm")).contains("<p>Zeile neu</p>"));
    QCOMPARE(note(w), QString());
}

// A drawing whose text is not well-formed yet (a tag half typed) is not
// shown: the last good one stays, and the note names the line and reason.
void TestLivePreview::unreadableDrawingKeepsTheLastGoodPage()
{
    WorkingDirectory dir;
    const QByteArray drawing = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\">\n"
                               "<text id=\"t\" x=\"5\" y=\"20\">alt</text>\n</svg>\n";
    QVERIFY(writeBytes(dir.filePath("bild.svg"), drawing));
    Window w(QStringLiteral("bild.svg"));
    QVERIFY(w.waitForLoad());
    w.action("vorschau")->setChecked(true);
    QWebEnginePage *shown = w.pane->page();
    QVERIFY(typeOver(w.textPane(), QStringLiteral("alt"), QStringLiteral("gut")));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(shown, QStringLiteral("document.getElementById('t').textContent")).toString(),
                              QStringLiteral("gut"), 10000);
    QVERIFY(typeOver(w.textPane(), QStringLiteral("</text>"), QStringLiteral("</te")));
    QTRY_VERIFY2_WITH_TIMEOUT(note(w).contains(QRegularExpression(QStringLiteral("^Vorschau angehalten – Zeile [23]: \\S"))),
                              qPrintable(note(w)), 5000);
    QTest::qWait(2 * browser::LivePreview::pauseMs);
    QCOMPARE(evaluate(shown, QStringLiteral("document.getElementById('t').textContent")).toString(), QStringLiteral("gut"));
    QCOMPARE(readBytes(dir.filePath("bild.svg")), drawing);
}

// The element a place in the source belongs to, and back: by tag name and
// the count of that name before it, as the page's own element list counts.
void TestLivePreview::sourceAndPagePointAtEachOther_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marker"); // the position: where this stands
    QTest::addColumn<bool>("xml");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    const QString page = QStringLiteral("<html><body><P>eins</p><!-- <p>kein</p> --><p>zwei <b>fett</b> danach</p></body></html>");
    QTest::newRow("in a paragraph's text") << page << QStringLiteral("eins") << false << QStringLiteral("p") << 0;
    QTest::newRow("a comment's tags are none") << page << QStringLiteral("zwei") << false << QStringLiteral("p") << 1;
    QTest::newRow("inside a start tag") << page << QStringLiteral("b>fett") << false << QStringLiteral("b") << 0;
    QTest::newRow("after an inner element") << page << QStringLiteral("danach") << false << QStringLiteral("b") << 0;
    QTest::newRow("before any tag") << QStringLiteral("Text <p>x</p>") << QStringLiteral("Text") << false << QString() << -1;
    QTest::newRow("SVG keeps case") << QStringLiteral("<svg><linearGradient/><text>A</text></svg>")
                                    << QStringLiteral("A<") << true << QStringLiteral("text") << 0;
}

void TestLivePreview::sourceAndPagePointAtEachOther()
{
    QFETCH(QString, text);
    QFETCH(QString, marker);
    QFETCH(bool, xml);
    QFETCH(QString, name);
    QFETCH(int, index);
    const int position = int(text.indexOf(marker));
    const browser::LivePreview::Element element = browser::LivePreview::elementAt(text, position, xml);
    QCOMPARE(element.name, name);
    QCOMPARE(element.index, index);
    if (index >= 0) {
        const int tag = browser::LivePreview::startTagOf(text, name, index, xml);
        QVERIFY(tag >= 0 && tag <= position);
        QCOMPARE(browser::LivePreview::elementAt(text, tag, xml).index, index);
    }
}

// Through the window: the cursor on a line far down scrolls the page to
// its element; Ctrl and a double click on an element in the page put the
// cursor on its start tag.
void TestLivePreview::cursorRevealsItsElementAndCtrlDoubleClickFindsTheTag()
{
    WorkingDirectory dir;
    QByteArray page = "<html><body>\n";
    for (int i = 0; i < 150; ++i)
        page += "<p>Zeile " + QByteArray::number(i) + "</p>\n";
    page += "<h2 id=\"ziel\">Ziel</h2>\n</body></html>\n";
    QVERIFY(writeBytes(dir.filePath("lang.htm"), page));
    Window w(QStringLiteral("lang.htm"));
    w.form.resize(900, 700);
    QVERIFY(w.waitForLoad());
    w.action("vorschau")->setChecked(true);
    QWebEnginePage *shown = w.pane->page();
    QCOMPARE(evaluate(shown, QStringLiteral("window.scrollY")).toInt(), 0);
    QPlainTextEdit *editor = w.textPane();
    QTextCursor atTarget = editor->document()->find(QStringLiteral("Ziel</h2>"));
    atTarget.clearSelection();
    editor->setTextCursor(atTarget);
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(shown, QStringLiteral("window.scrollY")).toInt() > 0, 5000);
    const QString inView = QStringLiteral("(function(){var r=document.getElementById('ziel').getBoundingClientRect();"
                                          "return r.top >= 0 && r.top < window.innerHeight;})()");
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(shown, inView).toBool(), 5000);

    // Ctrl + double click on "Zeile 3" in the page.
    evaluate(shown, QStringLiteral("window.scrollTo(0, 0)"));
    QTRY_COMPARE(evaluate(shown, QStringLiteral("window.scrollY")).toInt(), 0);
    const QVariantList box = evaluate(shown, QStringLiteral(
        "(function(){var r=document.getElementsByTagName('p')[3].getBoundingClientRect();"
        "return [r.left + 10, r.top + r.height / 2];})()")).toList();
    QCOMPARE(box.size(), 2);
    QWidget *surface = w.pane->view()->focusProxy();
    const QPoint at(box[0].toInt(), box[1].toInt());
    QTest::mouseDClick(surface, Qt::LeftButton, Qt::ControlModifier, at);
    QTRY_COMPARE_WITH_TIMEOUT(editor->textCursor().block().text(), QStringLiteral("<p>Zeile 3</p>"), 5000);
    QCOMPARE(editor->textCursor().positionInBlock(), 0);
}

QTEST_MAIN(TestLivePreview)
#include "tst_livepreview.moc"
