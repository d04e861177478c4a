// blickel's "Vorschau beim Tippen" through the real window and page pane:
// the page follows the text as it is typed and the file stays as it was
// until Refresh; the reader's place is kept; a drawing that cannot be read
// yet leaves the last good page; the choice is the user's own setting.

#include "browsertesting.h"
#include "livepreview.h"
#include "pagetesting.h"

#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTextDocument>

using namespace browsertesting;
using pagetesting::evaluate;

class TestLivePreview final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void offAtFirstAndRememberedOutsideTheSettingsFile();
    void typingShowsThePageWhileTheFileStays();
    void unreadableDrawingKeepsTheLastGoodPage();
};

namespace {

// Replaces the first `from` in the text pane by typing `to` over it.
bool typeOver(QPlainTextEdit *editor, const QString &from, const QString &to)
{
    const QTextCursor found = editor->document()->find(from);
    if (found.isNull())
        return false;
    editor->setFocus();
    editor->setTextCursor(found);
    QTest::keyClicks(editor, to);
    return true;
}

QString note(const Window &w)
{
    auto *label = w.control<QLabel>("previewNote");
    return label && label->isVisible() ? label->text() : QString();
}

} // namespace

void TestLivePreview::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestLivePreview::init()
{
    QSettings(QStringLiteral("Kalkora"), QStringLiteral("blickel")).clear();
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
    QVERIFY(w.waitForLoad());
    w.action("vorschau")->setChecked(true);
    QWebEnginePage *shown = w.pane->page();
    evaluate(shown, QStringLiteral("window.scrollTo(0, 600)"));
    QTRY_COMPARE(evaluate(shown, QStringLiteral("window.scrollY")).toInt(), 600);

    QVERIFY(typeOver(w.textPane(), QStringLiteral("alt"), QStringLiteral("neu")));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(shown, QStringLiteral("document.getElementById('x').textContent")).toString(),
                              QStringLiteral("neu"), 10000);
    QCOMPARE(readBytes(dir.filePath("seite.htm")), page); // not written
    QCOMPARE(note(w), QStringLiteral("Vorschau – nicht gespeichert"));
    QCOMPARE(w.pane->url().toLocalFile(), dir.filePath("seite.htm")); // the file's own address
    QTRY_COMPARE(evaluate(shown, QStringLiteral("window.scrollY")).toInt(), 600);

    w.clickRefresh();
    QVERIFY(readBytes(dir.filePath("seite.htm")).contains("<p id=\"x\">neu</p>"));
    QCOMPARE(note(w), QString());
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(shown, QStringLiteral("document.getElementById('x').textContent")).toString(),
                              QStringLiteral("neu"), 10000);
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

QTEST_MAIN(TestLivePreview)
#include "tst_livepreview.moc"
