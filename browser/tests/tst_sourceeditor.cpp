// blickel's text pane as a source editor, through the real window: the
// colours of a small document, line numbers, find and replace with their
// keys and count, go to line, zoom, the context menu, and keys that stay
// with the text pane.

#include "browsertesting.h"

#include "sourceeditor.h"
#include "sourcehighlighter.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextLayout>

using namespace browsertesting;
using browser::SourceEditor;
using browser::SourceHighlighter;
using browser::SyntaxRole;
using namespace Qt::StringLiterals;

// Each test writes its bytes to a file, opens that file in a window of its own through
// EditorWindow, and then works on the text pane with synthetic keys, clicks and events or with
// direct calls. Results are read back from the widgets by object name, from the block layouts
// where the highlighter puts its colours, or from the saved file. The _data slots supply the rows
// for the test named like them, and the two metatype declarations let an optional role and an edit
// kind travel as columns. QTRY_ checks run the event loop and stand where a result may come later,
// such as colouring or focus; the plain checks demand the result at once. The long-line tests rest
// on one distinction: a block of the document may be just a piece of a line, while the file and
// the line count know whole lines.
Q_DECLARE_METATYPE(std::optional<SyntaxRole>)

namespace {

// A window showing `bytes` as the file `name`, active, the text pane focused.
struct EditorWindow {
    // The file must be on disk before the window is made with its path. The constructor then waits
    // for the window to be active and the editor to have the focus, so that a test can send keys
    // straight away.
    explicit EditorWindow(const QByteArray &bytes, const QString &name = QStringLiteral("seite.htm"))
    {
        writeBytes(dir.filePath(name), bytes);
        window = std::make_unique<Window>(dir.filePath(name));
        // Set before a test changes the text, so that a question put through these dialogs gets
        // the answer Discard and needs no user.
        window->dialogs->answer = browser::CommonDialog::Answer::Discard;
        QVERIFY(QTest::qWaitForWindowActive(&window->form));
        editor()->setFocus();
        QTRY_VERIFY(editor()->hasFocus());
    }

    // Null if the window's text pane is not a SourceEditor; the helpers below dereference the
    // result.
    SourceEditor *editor() const { return qobject_cast<SourceEditor *>(window->textPane()); }
    // Searches the whole tree below the editor by object name, so it also reaches controls nested
    // in the bars, and hidden ones. It returns null when no widget has both the name and the type.
    template<typename T>
    T *child(const char *name) const
    {
        return editor()->findChild<T *>(QString::fromUtf8(name));
    }
    QWidget *findBar() const { return child<QWidget>("findBar"); }
    // The label's wording as shown, such as "1 von 4", "Kein Treffer" or "2 ersetzt".
    QString count() const { return child<QLabel>("findCount")->text(); }
    QString selected() const { return editor()->textCursor().selectedText(); }

    // Members are destroyed in reverse order: the window goes first, while the directory with its
    // open file is still there. Keep dir above window.
    WorkingDirectory dir;
    std::unique_ptr<Window> window;
};

// The colour the text pane gives the character at (line, column), or none.
QBrush foregroundAt(const QPlainTextEdit *pane, int line, int column)
{
    const QTextBlock block = pane->document()->findBlockByNumber(line);
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (column >= range.start && column < range.start + range.length)
            return range.format.foreground();
    }
    return QBrush();
}

// The highlighter is looked up as a child of the document, not of the pane; the result is null if
// the document has none.
SourceHighlighter *highlighterOf(const QPlainTextEdit *pane)
{
    return pane->document()->findChild<SourceHighlighter *>();
}

// Sends a press and a release for each character in turn, so a search field goes through "K", "Kr"
// and so on before it holds "Kreis".
void typeKeys(QWidget *widget, const QString &text)
{
    QTest::keyClicks(widget, text);
}

} // namespace

// Qt Test runs the private slots as tests, and calls a slot ending in _data beforehand to fill the
// table from which its namesake fetches one row per run.
class TestSourceEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void documentIsColoured_data();
    void documentIsColoured();
    void colouringFollowsEditsOverLines();
    void rolesHaveColoursOfTheirOwn_data();
    void rolesHaveColoursOfTheirOwn();
    void lineNumbersBesideTheText();
    void findCountsAndSteps_data();
    void findCountsAndSteps();
    void findBarStaysInsideTheTextPane();
    void findBarFitsTheDefaultWindow();
    void escapeClosesTheBar();
    void replaceOneAtATime();
    void replaceAllIsOneUndoStep();
    void redoKeys_data();
    void redoKeys();
    void goToLine();
    void zoomKeysAndWheel();
    void contextMenuInGerman();
    void keysStayWithTheTextPane();
    void longLineEditsSaveAsTyped_data();
    void longLineEditsSaveAsTyped();
    void longLineCopiesAndCountsWhole();
};

// --- colours ---

void TestSourceEditor::documentIsColoured_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<std::optional<SyntaxRole>>("role");
    const QByteArray page = "<html>\n"
                            "<!-- Kreis\n"
                            "  Fläche -->\n"
                            "<p class=\"k\">A = &pi; r</p>\n";
    QTest::newRow("tag") << "a.htm" << page << 0 << 1 << std::optional(SyntaxRole::Tag);
    QTest::newRow("comment, second line") << "a.htm" << page << 2 << 3 << std::optional(SyntaxRole::Comment);
    QTest::newRow("attribute name") << "a.htm" << page << 3 << 4 << std::optional(SyntaxRole::AttributeName);
    QTest::newRow("attribute value") << "a.htm" << page << 3 << 10 << std::optional(SyntaxRole::AttributeValue);
    QTest::newRow("entity") << "a.htm" << page << 3 << 18 << std::optional(SyntaxRole::Entity);
    QTest::newRow("text stays plain") << "a.htm" << page << 3 << 14 << std::optional<SyntaxRole>();
    // In the second line Transform begins at column 8, translation at 20 and 1.5 at 32, so column
    // 33 is the decimal point and checks that the number is coloured as one piece.
    const QByteArray world = "#VRML V2.0 utf8\n"
                             "DEF Rad Transform { translation 1.5 0 0 }\n";
    QTest::newRow("VRML comment") << "w.wrl" << world << 0 << 2 << std::optional(SyntaxRole::Comment);
    QTest::newRow("VRML keyword") << "w.wrl" << world << 1 << 1 << std::optional(SyntaxRole::Keyword);
    QTest::newRow("VRML node type") << "w.wrl" << world << 1 << 10 << std::optional(SyntaxRole::NodeType);
    QTest::newRow("VRML field") << "w.wrl" << world << 1 << 22 << std::optional(SyntaxRole::FieldName);
    QTest::newRow("VRML number") << "w.wrl" << world << 1 << 33 << std::optional(SyntaxRole::Number);
    // This row and the next have the same bytes and the same place, the g of the tag; just the
    // file suffix differs, and it decides whether there is a colour at all.
    QTest::newRow("SVG by its suffix") << "b.svg" << QByteArray("Text <g>") << 0 << 6
                                       << std::optional(SyntaxRole::Tag);
    QTest::newRow("plain text") << "c.txt" << QByteArray("Text <g>") << 0 << 6 << std::optional<SyntaxRole>();
}

void TestSourceEditor::documentIsColoured()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(std::optional<SyntaxRole>, role);
    EditorWindow w(bytes, name);
    // Colouring can still be under way after the file is shown, so the layout is read once the
    // editor reports that it is done.
    QTRY_VERIFY(!w.editor()->isColouring());
    // The expected brush comes from the highlighter's own format for the role, so the test checks
    // which role a character got and not a fixed colour. A row without a role expects the default
    // brush.
    const QBrush expected = role ? highlighterOf(w.editor())->format(*role).foreground() : QBrush();
    QCOMPARE(foregroundAt(w.editor(), line, column), expected);
}

// Opening a comment above colours the lines below it; closing it again
// gives them their colours back.
void TestSourceEditor::colouringFollowsEditsOverLines()
{
    EditorWindow w("<p>eins</p>\n<b>zwei</b>\n");
    SourceHighlighter *highlighter = highlighterOf(w.editor());
    const QBrush tag = highlighter->format(SyntaxRole::Tag).foreground();
    const QBrush comment = highlighter->format(SyntaxRole::Comment).foreground();
    // The first colouring is waited for, so that the change to the comment colour below can come
    // from nothing but the edit.
    QTRY_COMPARE(foregroundAt(w.editor(), 1, 1), tag);
    w.editor()->moveCursor(QTextCursor::Start);
    typeKeys(w.editor(), QStringLiteral("<!--"));
    QTRY_COMPARE(foregroundAt(w.editor(), 1, 1), comment);
    // Characters typed in a row join into one undo step, so a single Ctrl+Z takes out the whole
    // "<!--".
    QTest::keyClick(w.editor(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(foregroundAt(w.editor(), 1, 1), tag);
}

void TestSourceEditor::rolesHaveColoursOfTheirOwn_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("dark") << QColor(30, 30, 30) << QColor(230, 230, 230);
}

// Tags, values and comments are told apart, and every colour stands off
// the background of a light or a dark palette.
void TestSourceEditor::rolesHaveColoursOfTheirOwn()
{
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    EditorWindow w("<p>x</p>\n");
    QPalette palette = w.editor()->palette();
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    // The formats are read directly after this call, so the highlighter has to work out its
    // colours for the new palette before setPalette returns. Recolouring the text may take longer,
    // which is why the last check of this test waits.
    w.editor()->setPalette(palette);
    SourceHighlighter *highlighter = highlighterOf(w.editor());
    QSet<QRgb> markupColours;
    for (SyntaxRole role : {SyntaxRole::Tag, SyntaxRole::AttributeName, SyntaxRole::AttributeValue,
                            SyntaxRole::Comment, SyntaxRole::Entity}) {
        const QColor colour = highlighter->format(role).foreground().color();
        markupColours << colour.rgb();
        // Lightness runs from 0 to 255. On white (255) a colour must stay below 195, on the dark
        // base (30) it must be above 90.
        QVERIFY2(qAbs(colour.lightness() - base.lightness()) > 60, qPrintable(colour.name()));
    }
    // A set keeps equal colours once, so five entries mean that no two of the five roles share a
    // colour.
    QCOMPARE(markupColours.size(), 5);
    QTRY_COMPARE(foregroundAt(w.editor(), 0, 1), highlighter->format(SyntaxRole::Tag).foreground());
}

// --- line numbers ---

void TestSourceEditor::lineNumbersBesideTheText()
{
    QByteArray lines;
    // 1200 lines make the highest number four digits long.
    for (int i = 1; i <= 1200; ++i)
        lines += "Zeile " + QByteArray::number(i) + "\n";
    EditorWindow w(lines, QStringLiteral("z.txt"));
    QWidget *gutter = w.child<QWidget>("lineNumbers");
    QVERIFY(gutter && gutter->isVisible());
    // QRect::right() is the last column inside the rectangle, so one more is the first column
    // beside it: the gutter and the text meet without a gap or an overlap.
    QCOMPARE(gutter->geometry().right() + 1, w.editor()->viewport()->geometry().left());
    // room for four digits
    QVERIFY(gutter->width() >= 4 * w.editor()->fontMetrics().horizontalAdvance(u'9'));
    const int narrow = gutter->width();
    // The new document has fewer lines to number, and the gutter has to give room back as well as
    // take it.
    w.window->action("neu")->trigger();
    QTRY_VERIFY(gutter->width() < narrow);
}

// --- find and replace ---

void TestSourceEditor::findCountsAndSteps_data()
{
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<QStringList>("counts"); // after typing, then after each F3
    QTest::addColumn<QString>("afterShiftF3");
    QTest::newRow("any case") << false << false << QStringList{u"1 von 4"_s, u"2 von 4"_s, u"3 von 4"_s}
                              << u"2 von 4"_s;
    QTest::newRow("matching case") << true << false << QStringList{u"1 von 2"_s, u"2 von 2"_s, u"1 von 2"_s}
                                   << u"2 von 2"_s;
    QTest::newRow("whole word") << false << true << QStringList{u"1 von 3"_s, u"2 von 3"_s, u"3 von 3"_s}
                                << u"2 von 3"_s;
}

void TestSourceEditor::findCountsAndSteps()
{
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(QStringList, counts);
    EditorWindow w("Kreis und kreis.\nKREIS, Kreisfläche\n");
    // The search goes on from the cursor, so the cursor has to be at the top for the first match
    // to be number 1.
    w.editor()->moveCursor(QTextCursor::Start);
    QTest::keyClick(w.editor(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(w.findBar()->isVisible());
    auto *field = w.child<QLineEdit>("findText");
    QVERIFY(field->hasFocus());
    // Both options are set before anything is typed, so the count after typing already obeys them.
    w.child<QCheckBox>("findMatchCase")->setChecked(matchCase);
    w.child<QCheckBox>("findWholeWord")->setChecked(wholeWord);
    typeKeys(field, QStringLiteral("Kreis"));
    QCOMPARE(w.count(), counts[0]);
    QCOMPARE(w.selected().toLower(), u"kreis"_s);
    QTest::keyClick(field, Qt::Key_F3);
    QCOMPARE(w.count(), counts[1]);
    QTest::keyClick(field, Qt::Key_Return); // Enter goes on as F3 does
    QCOMPARE(w.count(), counts[2]);
    // Sent to the editor and not to the field: stepping back works from the text as well, with the
    // search text the bar holds.
    QTest::keyClick(w.editor(), Qt::Key_F3, Qt::ShiftModifier);
    QTEST(w.count(), "afterShiftF3");

    // With xyz in it the search text occurs nowhere in the document, and the count then says so in
    // words instead of showing a zero.
    typeKeys(field, QStringLiteral("xyz"));
    QCOMPARE(w.count(), u"Kein Treffer"_s);
}

// The bar takes its room from the text, inside the text pane's rectangle,
// which stays where the layout put it.
void TestSourceEditor::findBarStaysInsideTheTextPane()
{
    EditorWindow w("<p>Kreis</p>\n");
    // Geometry is in the coordinates of the editor's parent, so taking it before the bar opens
    // shows later whether the bar moved or resized the whole pane.
    const QRect pane = w.editor()->geometry();
    const int textHeight = w.editor()->viewport()->height();
    QTest::keyClick(w.editor(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(w.editor()->geometry(), pane);
    QVERIFY(w.editor()->rect().contains(w.findBar()->geometry()));
    // The bar lies below the text and covers none of it; together with the smaller viewport this
    // shows that the room comes from the text.
    QVERIFY(w.findBar()->geometry().top() > w.editor()->viewport()->geometry().bottom());
    QVERIFY(w.editor()->viewport()->height() < textHeight);
    // Ctrl+H on the open find bar adds the replace row, and the bar with both rows must still lie
    // within the pane.
    QTest::keyClick(w.editor(), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(w.child<QWidget>("replaceRow")->isVisible());
    QVERIFY(w.editor()->rect().contains(w.findBar()->geometry()));
}

// At the size a first start gives the window, every control of the find
// and replace bar shows whole: none cut, none over another, and room to type.
void TestSourceEditor::findBarFitsTheDefaultWindow()
{
    EditorWindow w("<p>Kreis</p>\n");
    qInfo() << "window" << w.window->form.size() << "text pane" << w.editor()->size();
    QTest::keyClick(w.editor(), Qt::Key_H, Qt::ControlModifier);
    QTest::keyClicks(w.child<QLineEdit>("findText"), QStringLiteral("Kreis"));
    // The count label is empty at first and would need next to no width. It is measured once it
    // has its text.
    QTRY_VERIFY(!w.count().isEmpty());
    QWidget *bar = w.findBar();
    QList<QWidget *> controls;
    for (QWidget *control : bar->findChildren<QWidget *>()) {
        const bool insideField = qobject_cast<QLineEdit *>(control->parentWidget()); // its clear button
        // isVisibleTo leaves out controls that are hidden within the bar, and the casts leave out
        // plain containers, which naturally overlap the controls they hold. A field's clear button
        // lies on top of its field and would be reported as an overlap.
        if (control->isVisibleTo(bar) && !insideField
            && (qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control)
                || qobject_cast<QLabel *>(control)))
            controls << control;
    }
    // Without a least number the loops below would pass on an empty list, for example if the
    // controls were no longer found.
    QVERIFY(controls.size() >= 10);
    // Controls can sit in nested containers, and geometry() is relative to the direct parent, so
    // places are mapped to the bar to be comparable.
    const auto placed = [bar](QWidget *control) { return QRect(control->mapTo(bar, QPoint(0, 0)), control->size()); };
    for (QWidget *control : controls) {
        const QString name = control->objectName().isEmpty() ? control->metaObject()->className() : control->objectName();
        QVERIFY2(bar->rect().contains(placed(control)), qPrintable(name + u" leaves the bar"));
        // Buttons and labels need their full size hint to show their caption. Text fields may be
        // narrower than theirs and have a minimum of their own below.
        if (!qobject_cast<QLineEdit *>(control))
            QVERIFY2(control->width() >= control->sizeHint().width(),
                     qPrintable(name + QStringLiteral(" is cut: %1 < %2").arg(control->width()).arg(control->sizeHint().width())));
        for (QWidget *other : controls)
            QVERIFY2(other == control || !placed(control).intersects(placed(other)),
                     qPrintable(name + u" overlaps " + other->objectName()));
    }
    for (const char *field : {"findText", "replaceText"}) {
        QLineEdit *edit = w.child<QLineEdit>(field);
        QVERIFY2(edit->width() >= 12 * edit->fontMetrics().averageCharWidth(),
                 qPrintable(QStringLiteral("%1 is %2 px wide").arg(QLatin1String(field)).arg(edit->width())));
    }
    // With the variable set to an existing directory, the run also leaves a picture of the window
    // there; without it nothing is written.
    if (qEnvironmentVariableIsSet("KALKORA_SCREENSHOTS"))
        w.window->form.grab().save(qEnvironmentVariable("KALKORA_SCREENSHOTS") + u"/findbar.png");
}

// The page has a single Kreis, so F3 after closing the bar comes round to the same match, which
// shows that the search text outlives the bar.
void TestSourceEditor::escapeClosesTheBar()
{
    EditorWindow w("<p>Kreis</p>\n");
    QTest::keyClick(w.editor(), Qt::Key_F, Qt::ControlModifier);
    typeKeys(w.child<QLineEdit>("findText"), QStringLiteral("Kreis"));
    QTest::keyClick(w.child<QLineEdit>("findText"), Qt::Key_Escape);
    QVERIFY(!w.findBar()->isVisible());
    QTRY_VERIFY(w.editor()->hasFocus());
    QCOMPARE(w.selected(), u"Kreis"_s); // the match found stays selected
    // F3 goes on with the last search without the bar
    QTest::keyClick(w.editor(), Qt::Key_F3);
    QCOMPARE(w.selected(), u"Kreis"_s);
}

void TestSourceEditor::replaceOneAtATime()
{
    EditorWindow w("a x b x c x\n", QStringLiteral("r.txt"));
    w.editor()->moveCursor(QTextCursor::Start);
    QTest::keyClick(w.editor(), Qt::Key_H, Qt::ControlModifier);
    typeKeys(w.child<QLineEdit>("findText"), QStringLiteral("x"));
    typeKeys(w.child<QLineEdit>("replaceText"), QStringLiteral("yy"));
    QTest::mouseClick(w.child<QPushButton>("replaceCurrent"), Qt::LeftButton);
    QCOMPARE(w.editor()->toPlainText(), u"a yy b x c x"_s);
    // The replacement yy contains no x, so the replaced place drops out of the count: of three
    // matches two remain, and the next one is now the first.
    QCOMPARE(w.count(), u"1 von 2"_s); // on to the next one
    w.child<QLineEdit>("replaceText")->setFocus();
    // Enter in the replace field acts like the replace button. The match selected by the step
    // before is the one replaced, so the middle x goes and the last one stays.
    QTest::keyClick(w.child<QLineEdit>("replaceText"), Qt::Key_Return);
    QCOMPARE(w.editor()->toPlainText(), u"a yy b yy c x"_s);
}

void TestSourceEditor::replaceAllIsOneUndoStep()
{
    const QByteArray bytes = "<p>Kreis</p>\n<p>kreis und Kreisfläche</p>\n";
    EditorWindow w(bytes);
    QTest::keyClick(w.editor(), Qt::Key_H, Qt::ControlModifier);
    // Whole word keeps Kreisfläche as it is, while Kreis and kreis both match because the case is
    // not asked for. The replacement goes in as typed, without taking over the case of the match.
    w.child<QCheckBox>("findWholeWord")->setChecked(true);
    typeKeys(w.child<QLineEdit>("findText"), QStringLiteral("kreis"));
    typeKeys(w.child<QLineEdit>("replaceText"), QStringLiteral("Kugel"));
    QTest::mouseClick(w.child<QPushButton>("replaceAll"), Qt::LeftButton);
    QCOMPARE(w.editor()->toPlainText(), u"<p>Kugel</p>\n<p>Kugel und Kreisfläche</p>"_s);
    QCOMPARE(w.count(), u"2 ersetzt"_s);
    QVERIFY(w.editor()->document()->isModified());

    w.editor()->setFocus();
    QTest::keyClick(w.editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.editor()->toPlainText(), QString::fromUtf8(bytes).chopped(1)); // the last line end is the file's
    // A single undo leads back to the state at loading, which the document knows as unmodified.
    // Had each replacement been a step of its own, one of the two would remain.
    QVERIFY(!w.editor()->document()->isModified());
}

void TestSourceEditor::redoKeys_data()
{
    QTest::addColumn<QKeySequence>("redo");
    QTest::newRow("Ctrl+Y") << QKeySequence(Qt::CTRL | Qt::Key_Y);
    QTest::newRow("Ctrl+Shift+Z") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

void TestSourceEditor::redoKeys()
{
    QFETCH(QKeySequence, redo);
    EditorWindow w("<p>A</p>\n");
    // The final line end of the file is not shown as an empty line, so the end of the text is
    // right behind "</p>" and the typed word joins that line.
    w.editor()->moveCursor(QTextCursor::End);
    typeKeys(w.editor(), QStringLiteral("neu"));
    QTest::keySequence(w.editor(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w.editor()->toPlainText(), u"<p>A</p>"_s);
    QTest::keySequence(w.editor(), redo);
    QCOMPARE(w.editor()->toPlainText(), u"<p>A</p>neu"_s);
}

// --- go to line, zoom ---

void TestSourceEditor::goToLine()
{
    QByteArray lines;
    for (int i = 1; i <= 500; ++i)
        lines += "Zeile " + QByteArray::number(i) + "\n";
    EditorWindow w(lines, QStringLiteral("z.txt"));
    QTest::keyClick(w.editor(), Qt::Key_G, Qt::ControlModifier);
    auto *number = w.child<QSpinBox>("goToLineNumber");
    QVERIFY(number && number->isVisible() && number->hasFocus());
    QCOMPARE(number->value(), 1);
    // The number shown on opening has to give way to the typed one. Were 321 added to the 1
    // already there, the jump would go elsewhere.
    typeKeys(number, QStringLiteral("321"));
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(w.editor()->textCursor().blockNumber(), 320);
    QCOMPARE(w.editor()->textCursor().positionInBlock(), 0);
    QVERIFY(!number->isVisible());
    QTRY_VERIFY(w.editor()->hasFocus());
    // cursorRect is in viewport coordinates, so this holds when the text has scrolled to the line.
    QVERIFY(w.editor()->viewport()->rect().contains(w.editor()->cursorRect()));

    // opened again on the current line, numbers up to the last line
    QTest::keyClick(w.editor(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(number->value(), 321);
    // The line end after "Zeile 500" starts no further line, so the highest number is 500 and not
    // 501.
    QCOMPARE(number->maximum(), 500);
    typeKeys(number, QStringLiteral("500"));
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(w.editor()->textCursor().blockNumber(), 499);
}

void TestSourceEditor::zoomKeysAndWheel()
{
    EditorWindow w("<p>A</p>\n");
    const qreal normal = w.editor()->font().pointSizeF();
    // The bar is found below the editor, and a child widget takes over its parent's font unless it
    // has its own. Its size is noted here to check that zooming does not pass down to it.
    const qreal barFont = w.findBar()->font().pointSizeF();
    QTest::keyClick(w.editor(), Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(w.editor(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(w.editor()->font().pointSizeF(), normal + 2);
    QCOMPARE(w.findBar()->font().pointSizeF(), barFont); // the bars keep the window's size
    QTest::keyClick(w.editor(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(w.editor()->font().pointSizeF(), normal + 1);
    QTest::keyClick(w.editor(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(w.editor()->font().pointSizeF(), normal);

    const QPoint centre = w.editor()->viewport()->rect().center();
    // A wheel event goes to the viewport of a scrolling widget, not to the widget itself. The turn
    // is passed as the angle, where 120 is one notch of a common mouse wheel; the pixel distance
    // stays empty.
    const auto wheel = [&](int dy, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(centre, w.editor()->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, dy),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.editor()->viewport(), &event);
    };
    wheel(120, Qt::ControlModifier);
    QCOMPARE(w.editor()->font().pointSizeF(), normal + 1);
    // Half notches add up: the two of -60 make one step back to the normal size, and the full
    // notch after them goes one point below it.
    wheel(-60, Qt::ControlModifier);
    wheel(-60, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    QCOMPARE(w.editor()->font().pointSizeF(), normal - 1);
    wheel(120, Qt::NoModifier); // scrolls, no zoom
    QCOMPARE(w.editor()->font().pointSizeF(), normal - 1);
    // Far more steps than the font has points; the size must stop at a lower limit instead of
    // running to zero.
    for (int i = 0; i < 200; ++i)
        QTest::keyClick(w.editor(), Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(w.editor()->font().pointSizeF() >= 4);
}

// --- context menu ---

void TestSourceEditor::contextMenuInGerman()
{
    EditorWindow w("<p>Kreis</p>\n");
    w.editor()->moveCursor(QTextCursor::End);
    // Typing one character makes something to undo and nothing to redo, and leaves no selection,
    // which settles the states of the entries checked below.
    typeKeys(w.editor(), QStringLiteral("x"));
    const QPoint at = w.editor()->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w.editor()->viewport()->mapToGlobal(at));
    // The call has to come back while the menu is open; a menu run with exec() would hold the test
    // here until it was closed.
    QApplication::sendEvent(w.editor()->viewport(), &event);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QStringList captions;
    QStringList enabled;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        captions << action->text();
        if (action->isEnabled())
            enabled << action->text();
    }
    QCOMPARE(captions, QStringList({u"Rückgängig"_s, u"Wiederholen"_s, u"Ausschneiden"_s, u"Kopieren"_s,
                                    u"Einfügen"_s, u"Suchen …"_s, u"Ersetzen …"_s, u"Gehe zu Zeile …"_s}));
    QVERIFY(enabled.contains(u"Rückgängig"_s));
    QVERIFY(!enabled.contains(u"Wiederholen"_s));
    QVERIFY(!enabled.contains(u"Kopieren"_s)); // nothing selected
    // Found by object name, so the trigger does not hang on the caption. Triggering in code leaves
    // the menu open, hence the close that follows.
    menu->findChild<QAction *>(QStringLiteral("textReplace"))->trigger();
    menu->close();
    QVERIFY(w.findBar()->isVisible());
    QVERIFY(w.child<QWidget>("replaceRow")->isVisible());
}

// With the focus elsewhere in the window, the text pane's keys do nothing,
// so the page pane may take them for its own.
void TestSourceEditor::keysStayWithTheTextPane()
{
    EditorWindow w("<p>Kreis</p>\n");
    // A text field of the window outside the text pane; it takes the focus, and the three keys are
    // sent to it.
    QLineEdit *name = w.window->text1();
    name->setFocus();
    QTRY_VERIFY(name->hasFocus());
    const qreal normal = w.editor()->font().pointSizeF();
    QTest::keyClick(name, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_G, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(!w.findBar()->isVisible());
    QVERIFY(!w.child<QWidget>("goToLineBar")->isVisible());
    QCOMPARE(w.editor()->font().pointSizeF(), normal);
}

// --- long lines ---

namespace {

// What is done to a text with a line of thousands of characters, shown in
// pieces.
enum class LongLineEdit {
    None,
    TypeAtPieceStart,
    BackspaceBehindMark,
    DeleteAtPieceEnd,
    EnterAtPieceStart,
    EnterUndone,
    MarkTypedInPiece,
    MarkTypedAtLineStart,
    MarkPasted,
    MarkReplacedIn,
    WholeTextFromOutside,
};

// The long line grows by 13 characters at a time until it is over three times the length still
// shown whole. The file is plain ASCII, so a place in the text and a byte offset in the file are
// the same number. It has three lines, the long one in the middle.
QByteArray longLineFile()
{
    QByteArray line = "<p>";
    while (line.size() <= 3 * SourceEditor::longestWholeLine)
        line += "<b>Kreis</b> ";
    return "<html>\n" + line + "\n</html>\n";
}

// QTest::keyClicks goes by Latin-1 characters, which U+2060 is not. The event therefore carries
// the character as its text, with 0 for the key.
void typeCharacter(QWidget *widget, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
}

} // namespace

// The macro specialises a Qt template and has to stand outside any namespace, so the unnamed one
// is closed above it.
Q_DECLARE_METATYPE(LongLineEdit)

// Every edit of a long line shown in pieces saves the line as the file has
// it, with the edit where the user made it: the breaks between pieces and
// their marks are no characters of the text, and a U+2060 the user puts in
// is one.
void TestSourceEditor::longLineEditsSaveAsTyped_data()
{
    QTest::addColumn<LongLineEdit>("edit");
    QTest::newRow("nothing") << LongLineEdit::None;
    QTest::newRow("typing at a piece's start") << LongLineEdit::TypeAtPieceStart;
    QTest::newRow("Backspace behind the mark") << LongLineEdit::BackspaceBehindMark;
    QTest::newRow("Delete at a piece's end") << LongLineEdit::DeleteAtPieceEnd;
    QTest::newRow("Enter at a piece's start") << LongLineEdit::EnterAtPieceStart;
    QTest::newRow("Enter undone") << LongLineEdit::EnterUndone;
    QTest::newRow("U+2060 typed inside a piece") << LongLineEdit::MarkTypedInPiece;
    QTest::newRow("U+2060 typed at a line's start") << LongLineEdit::MarkTypedAtLineStart;
    QTest::newRow("U+2060 pasted") << LongLineEdit::MarkPasted;
    QTest::newRow("U+2060 put in by Ersetzen") << LongLineEdit::MarkReplacedIn;
    QTest::newRow("whole text set through the base class") << LongLineEdit::WholeTextFromOutside;
}

void TestSourceEditor::longLineEditsSaveAsTyped()
{
    QFETCH(LongLineEdit, edit);
    const QByteArray bytes = longLineFile();
    EditorWindow w(bytes);
    SourceEditor *editor = w.editor();
    QTextDocument *document = editor->document();
    // The file has three lines, so more than ten blocks prove that the long one is divided.
    // Without that the cases below would test nothing about pieces.
    QVERIFY(document->blockCount() > 10); // shown in pieces
    // The file's bytes before the second piece: "<html>\n" and the first piece.
    const int cut = 7 + document->findBlockByNumber(1).length() - 1;
    // One character in the text, but three bytes in the UTF-8 file, so it is inserted into the
    // expected bytes in this form.
    const QByteArray mark = QString(SourceEditor::pieceMark).toUtf8();
    // Takes a block number, so 2 means the second piece of the long line. The mark is the first
    // character of that block, and one place further is the first character that belongs to the
    // file.
    const auto atPieceStart = [&](int piece) { // the cursor behind the mark
        QTextCursor cursor(document->findBlockByNumber(piece));
        cursor.setPosition(cursor.position() + 1);
        editor->setTextCursor(cursor);
    };
    QByteArray expected = bytes;
    switch (edit) {
    case LongLineEdit::None:
        break;
    case LongLineEdit::TypeAtPieceStart:
        // In front of the mark or behind it is the same place in the file: the X belongs at the
        // cut, and the mark, now behind it, must not be saved.
        editor->setTextCursor(QTextCursor(document->findBlockByNumber(2))); // in front of the mark
        typeKeys(editor, QStringLiteral("X"));
        expected.insert(cut, "X");
        break;
    case LongLineEdit::BackspaceBehindMark:
        atPieceStart(2);
        QTest::keyClick(editor, Qt::Key_Backspace);
        // The mark and the break have no bytes in the file, so Backspace must reach past both to
        // the last character of the first piece, the byte before the cut.
        expected.remove(cut - 1, 1);
        break;
    case LongLineEdit::DeleteAtPieceEnd: {
        QTextCursor atEnd(document->findBlockByNumber(1));
        atEnd.movePosition(QTextCursor::EndOfBlock);
        editor->setTextCursor(atEnd);
        QTest::keyClick(editor, Qt::Key_Delete);
        // The mirror case: Delete passes over the break and the mark and takes the first character
        // of the second piece, the byte at the cut.
        expected.remove(cut, 1);
        break;
    }
    case LongLineEdit::EnterAtPieceStart:
        atPieceStart(2);
        QTest::keyClick(editor, Qt::Key_Return);
        // A break the user makes is a real line end and is saved, unlike the break between pieces
        // that stood at the same spot.
        expected.insert(cut, "\n");
        break;
    case LongLineEdit::EnterUndone:
        atPieceStart(2);
        QTest::keyClick(editor, Qt::Key_Return);
        // After the undo the place has to count as a break between pieces again, so the expected
        // bytes stay those of the file.
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        break;
    case LongLineEdit::MarkTypedInPiece: {
        atPieceStart(2);
        QTextCursor cursor = editor->textCursor();
        // Three characters into the piece, where a mark cannot be taken for the one at its start.
        // The place in the file is equally three bytes behind the cut.
        cursor.setPosition(cursor.position() + 3);
        editor->setTextCursor(cursor);
        typeCharacter(editor, SourceEditor::pieceMark);
        expected.insert(cut + 3, mark);
        break;
    }
    case LongLineEdit::MarkTypedAtLineStart:
        // The cursor made from a block stands at its start. This is the hard case for telling the
        // two apart: the typed U+2060 is the first character of a block, just where a piece has
        // its mark, yet it has to be saved.
        editor->setTextCursor(QTextCursor(document->find(QStringLiteral("</html>")).block()));
        typeCharacter(editor, SourceEditor::pieceMark);
        expected.insert(bytes.indexOf("</html>"), mark);
        break;
    case LongLineEdit::MarkPasted:
        editor->setTextCursor(QTextCursor(document->find(QStringLiteral("</html>")).block()));
        QApplication::clipboard()->setText(QString(SourceEditor::pieceMark) + u"Y");
        editor->paste();
        expected.insert(bytes.indexOf("</html>"), mark + "Y");
        break;
    case LongLineEdit::MarkReplacedIn:
        editor->showReplace();
        w.child<QLineEdit>("findText")->setText(QStringLiteral("</html>"));
        // The replacement puts U+2060 at the start of a line without any typing. The search text
        // comes back behind it, so the mark is all that changes.
        w.child<QLineEdit>("replaceText")->setText(QString(SourceEditor::pieceMark) + u"</html>");
        w.child<QPushButton>("replaceAll")->click();
        expected.insert(bytes.indexOf("</html>"), mark);
        break;
    case LongLineEdit::WholeTextFromOutside:
        expected = "<p>" + QByteArray(3 * SourceEditor::longestWholeLine, 'a') + mark + "</p>\n";
        // setPlainText is not virtual, so the call through the base class goes past anything
        // SourceEditor does in a function of that name. The long line must still be handled
        // properly, including the U+2060 that is part of its text. The last line end is left off,
        // as the editor shows files without it.
        static_cast<QPlainTextEdit *>(editor)->setPlainText(QString::fromUtf8(expected.chopped(1)));
        editor->document()->setModified(true); // as if typed: Speichern writes it
        break;
    }
    w.window->control<QPushButton>("Command3")->click(); // Speichern
    const QByteArray saved = readBytes(w.dir.filePath(QStringLiteral("seite.htm")));
    // The ends are compared first: they are short enough to read in a failure message, where the
    // whole file has thousands of characters.
    QCOMPARE(saved.right(12), expected.right(12));
    QCOMPARE(saved, expected);
}

// Copies, line numbers and Gehe zu Zeile count the line as the file has it.
void TestSourceEditor::longLineCopiesAndCountsWhole()
{
    EditorWindow w(longLineFile());
    SourceEditor *editor = w.editor();
    QTextDocument *document = editor->document();
    QCOMPARE(editor->lineCount(), 3);
    // Two more than a piece's length: one for the mark in front, one for the separator that a
    // block's length includes.
    QVERIFY(document->findBlockByNumber(2).length() <= SourceEditor::pieceLength + 2);

    QTextCursor across(document->findBlockByNumber(4));
    // Block 4 is a piece in the middle of the long line. From five places before its start to five
    // behind it come four characters, the break, the mark and four more, so eight characters of
    // the file are copied.
    across.setPosition(across.position() - 5);
    across.setPosition(across.position() + 10, QTextCursor::KeepAnchor);
    editor->setTextCursor(across);
    editor->copy();
    QCOMPARE(QApplication::clipboard()->text().size(), 8); // ten places, less a break and a mark
    QVERIFY(!QApplication::clipboard()->text().contains(u'\n'));

    editor->goToLine(3);
    QCOMPARE(editor->textCursor().block().text(), u"</html>"_s);
    QCOMPARE(editor->currentLine(), 3);

    // a text with short lines is shown as it is
    w.window->dialogs->openName = w.dir.filePath(QStringLiteral("kurz.htm"));
    writeBytes(w.window->dialogs->openName, "<p>kurz</p>\n<p>zwei</p>\n");
    w.window->action("Öffnen")->trigger();
    // The pointer was taken before the second file was opened, so the editor has to keep its
    // document and refill it. With short lines, blocks and lines are the same number again.
    QCOMPARE(document->blockCount(), 2);
    QCOMPARE(editor->lineCount(), 2);
}

// Supplies main() with an application object and runs the slots. The test class is declared in
// this .cpp, so what moc generates for it has to be included here too.
QTEST_MAIN(TestSourceEditor)
#include "tst_sourceeditor.moc"
