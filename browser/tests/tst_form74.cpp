// blickel's window as the user meets it: start-up from the settings file,
// the command-line document, layouts, the splitter, the Info window and
// what closing leaves behind.

#include "browsertesting.h"

#include "browsersettings.h"
#include "twips.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <sys/stat.h>

using namespace browsertesting;
using browser::BrowserSettings;

namespace {

QRect twipRect(int left, int top, int width, int height)
{
    return twips::toPixels(left, top, width, height);
}

// A pane as the window places it: the layout's rectangle, cut to the
// client area below the menu bar.
QRect placed(const Window &window, QRect r)
{
    const QSize client = window.surface()->size();
    r.setWidth(std::min(r.width(), client.width() - r.left()));
    r.setHeight(std::min(r.height(), client.height() - r.top()));
    return r;
}

QStringList captions(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *action : actions)
        texts << action->text();
    return texts;
}

} // namespace

class TestForm74 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menusAndControls();
    void firstStartWritesTheDefaults();
    void storedLayoutComesBack_data();
    void storedLayoutComesBack();
    void maximizedWindowOpensMaximized();
    void unboundedSettingsOpenTheDefaultWindow_data();
    void unboundedSettingsOpenTheDefaultWindow();
    void eachStoredSizeAppliesOnItsOwn_data();
    void eachStoredSizeAppliesOnItsOwn();
    void panesStayInsideTheClientArea_data();
    void panesStayInsideTheClientArea();
    void layoutCommandsKeepBothPanesContent();
    void splitterFollowsADrag();
    void splitterPointer();
    void resizingArrangesThePanes();
    void commandLineDocument_data();
    void commandLineDocument();
    void unreadableDocumentsNeverBlock_data();
    void unreadableDocumentsNeverBlock();
    void infoWindowIsOneAndStaysOpen();
};

void TestForm74::menusAndControls()
{
    WorkingDirectory dir;
    Window window;
    QCOMPARE(window.form.windowTitle(), "Kalkora Browser");
    QCOMPARE(captions(window.form.menuBar()->actions()), QStringList({"&Datei", "&Ansicht", "&Info"}));
    QCOMPARE(window.form.menuBar()->actions().at(2)->menu(), nullptr); // acts on click
    QCOMPARE(captions(window.control<QMenu>("Datei")->actions()),
             QStringList({"&Neu", "&Öffnen", "&im neuen Fenster öffnen", "&Speichern", "&Speichern unter",
                          "&Drucken", "&Beenden"}));
    QCOMPARE(captions(window.control<QMenu>("Ansicht")->actions()),
             QStringList({"übereinander", "nebeneinander", "nur Browser - Fenster", "nur Text - Fenster", "",
                          "Vorschau beim Tippen"}));
    for (const char *name : {"neu", "Öffnen", "ÖffnenNeu", "Speichern", "SpeichernUnter", "Drucken", "Beenden",
                             "ueber", "neben", "nbrowser", "ntext", "Info"}) {
        QVERIFY2(window.action(name), name);
    }

    auto *refresh = window.control<QPushButton>("Command3");
    QVERIFY(refresh);
    QCOMPARE(refresh->text(), "&Refresh");
    QCOMPARE(refresh->geometry(), twipRect(60, 60, 975, 315));
    QCOMPARE(window.text1()->text(), QString());
    QCOMPARE(window.textPane()->toPlainText(), "Anzeige HTML");
    QCOMPARE(window.pane->parentWidget(), window.picture1());
    QCOMPARE(window.pane->objectName(), "WebBrowser1");
    QCOMPARE(window.pane->pos(), QPoint(0, 0)); // −5 twips is a third of a pixel
}

void TestForm74::firstStartWritesTheDefaults()
{
    WorkingDirectory dir;
    {
        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.form));
        QCOMPARE(window.form.outerWidth(), 9000);
        QCOMPARE(window.form.outerHeight(), 7000);
        QCOMPARE(window.form.pos(), QPoint(33, 33));
        QCOMPARE(window.picture1()->geometry(), placed(window, twipRect(0, 480, 8980, 3000)));
        QVERIFY(window.form.close());
    }
    // Picture1 is as wide as the window arranged it (8980), 3000 high.
    QCOMPARE(readBytes(dir.filePath("blickel.txt")),
             QByteArray(" 1 \r\n 0 \r\n 9000 \r\n 7000 \r\n 500 \r\n 500 \r\n 8980 \r\n 3000 \r\n"));
}

void TestForm74::storedLayoutComesBack_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QRect>("picture");
    QTest::addColumn<QRect>("text");
    QTest::addColumn<QByteArray>("writtenBack");

    QTest::newRow("nebeneinander") << QByteArray("2\r\n0\r\n12000\r\n9000\r\n300\r\n600\r\n2970\r\n3000\r\n")
                                   << twipRect(0, 480, 2970, 7800) << twipRect(3000, 480, 8920, 7800)
                                   << QByteArray(" 2 \r\n 0 \r\n 12000 \r\n 9000 \r\n 300 \r\n 600 \r\n 2970 \r\n 7800 \r\n");
    QTest::newRow("nur Text") << QByteArray(" 4 \r\n 0 \r\n 9000 \r\n 7000 \r\n 500 \r\n 500 \r\n 8980 \r\n 3000 \r\n")
                              << QRect() << twipRect(0, 480, 8980, 5800)
                              << QByteArray(" 4 \r\n 0 \r\n 9000 \r\n 7000 \r\n 500 \r\n 500 \r\n 8235 \r\n 3735 \r\n");
    // A layout no menu offers: the panes keep their designed places, only
    // the file-name box follows the window, and the value is kept.
    QTest::newRow("5") << QByteArray(" 5 \r\n 0 \r\n 9000 \r\n 7000 \r\n 500 \r\n 500 \r\n 8980 \r\n 3000 \r\n")
                       << twipRect(0, 480, 8235, 3735) << twipRect(0, 4260, 8235, 2775)
                       << QByteArray(" 5 \r\n 0 \r\n 9000 \r\n 7000 \r\n 500 \r\n 500 \r\n 8235 \r\n 3735 \r\n");
    QTest::newRow("five lines give the defaults") << QByteArray(" 2 \r\n 0 \r\n 12000 \r\n 9000 \r\n 300 \r\n")
                                                  << twipRect(0, 480, 8980, 3000) << twipRect(0, 3540, 8920, 2810)
                                                  << QByteArray(" 1 \r\n 0 \r\n 9000 \r\n 7000 \r\n 500 \r\n 500 \r\n 8980 \r\n 3000 \r\n");
}

void TestForm74::storedLayoutComesBack()
{
    QFETCH(QByteArray, stored);
    QFETCH(QRect, picture);
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("blickel.txt"), stored));
    {
        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.form));
        QCOMPARE(window.picture1()->isVisible(), picture.isValid());
        if (picture.isValid())
            QCOMPARE(window.picture1()->geometry(), placed(window, picture));
        QFETCH(QRect, text);
        QCOMPARE(window.textPane()->geometry(), placed(window, text));
        QVERIFY(window.form.close());
    }
    QTEST(readBytes(dir.filePath("blickel.txt")), "writtenBack");
}

void TestForm74::maximizedWindowOpensMaximized()
{
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("blickel.txt"), " 1 \r\n 2 \r\n 9000 \r\n 7000 \r\n 4500 \r\n 4500 \r\n 8980 \r\n 3000 \r\n"));
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    QVERIFY(window.form.isMaximized());
    QVERIFY(window.form.pos() != QPoint(300, 300));
    QCOMPARE(window.form.currentSettings().windowState, 2);
}

void TestForm74::unboundedSettingsOpenTheDefaultWindow_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("largest width") << QByteArray(" 1 \r\n 0 \r\n 2147483647 \r\n 7000 \r\n 500 \r\n 500 \r\n 4000 \r\n 3000 \r\n");
    QTest::newRow("smallest height") << QByteArray(" 1 \r\n 0 \r\n 9000 \r\n-2147483647 \r\n 500 \r\n 500 \r\n 4000 \r\n 3000 \r\n");
    QTest::newRow("every value") << QByteArray(" 2 \r\n 2147483647 \r\n 2147483647 \r\n-2147483647 \r\n 2147483647 \r\n"
                                               "-2147483647 \r\n 2147483647 \r\n-2147483647 \r\n");
    QTest::newRow("frame height") << QByteArray(" 1 \r\n 0 \r\n 9000 \r\n 7000 \r\n 500 \r\n 500 \r\n 4000 \r\n 2147483647 \r\n");
}

// Values no screen can show are bad values like any other: the window opens
// as on a first start, at once.
void TestForm74::unboundedSettingsOpenTheDefaultWindow()
{
    QFETCH(QByteArray, stored);
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("blickel.txt"), stored));
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    QCOMPARE(window.form.outerWidth(), 9000);
    QCOMPARE(window.form.outerHeight(), 7000);
    QCOMPARE(window.form.pos(), QPoint(33, 33));
    QCOMPARE(window.form.layout().picture1(), (browser::TwipRect{0, 480, 8980, 3000}));
}

void TestForm74::eachStoredSizeAppliesOnItsOwn_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("width");  // 0: not as stored
    QTest::addColumn<int>("height"); // 0: not as stored
    QTest::newRow("negative width") << QByteArray("1\n0\n-5\n8010\n500\n500\n4000\n3000\n") << 0 << 8010;
    QTest::newRow("negative height") << QByteArray("1\n0\n12000\n-5\n500\n500\n4000\n3000\n") << 12000 << 0;
}

void TestForm74::eachStoredSizeAppliesOnItsOwn()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, width);
    QFETCH(int, height);
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("blickel.txt"), stored));
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    if (width)
        QCOMPARE(window.form.outerWidth(), width);
    if (height)
        QCOMPARE(window.form.outerHeight(), height);
    // The other one is some sound size, and the panes follow the window.
    QVERIFY(window.form.outerWidth() > 0 && window.form.outerHeight() > 0);
    QCOMPARE(window.form.layout().windowWidth(), window.form.outerWidth());
    QCOMPARE(window.form.layout().windowHeight(), window.form.outerHeight());
}

void TestForm74::panesStayInsideTheClientArea_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QSize>("size");
    for (const char *layout : {"ueber", "neben", "nbrowser", "ntext"}) {
        for (const QSize size : {QSize(600, 420), QSize(900, 300), QSize(300, 700)})
            QTest::addRow("%s %dx%d", layout, size.width(), size.height()) << QString::fromLatin1(layout) << size;
    }
}

// The layout's figures stay as they are; only where a pane is placed, it is
// cut to the client area, so no scroll bar or edge is ever cut off.
void TestForm74::panesStayInsideTheClientArea()
{
    QFETCH(QString, layout);
    QFETCH(QSize, size);
    WorkingDirectory dir;
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    window.form.resize(size);
    window.action(layout.toLatin1().constData())->trigger();
    const QRect client = window.surface()->rect();
    for (QWidget *pane : {window.picture1(), static_cast<QWidget *>(window.textPane())}) {
        if (pane->isVisible())
            QVERIFY2(client.contains(pane->geometry()), qPrintable(pane->objectName()));
    }
    // Kept in twips: "nur Text" is W - 80 wide after the command, though
    // that is wider than the client area.
    if (layout == u"ntext")
        QCOMPARE(window.form.layout().richTextBox1().width, window.form.outerWidth() - 80);
}

void TestForm74::layoutCommandsKeepBothPanesContent()
{
    WorkingDirectory dir;
    QVERIFY(writeBytes(dir.filePath("seite.htm"), "<p>Seite</p>\r\n"));
    Window window(QStringLiteral("seite.htm"));
    QVERIFY(window.waitForLoad());
    const QUrl shown = window.pane->url();

    window.action("ntext")->trigger();
    QVERIFY(!window.picture1()->isVisible());
    QCOMPARE(window.textPane()->geometry(), placed(window, twipRect(0, 480, 8920, 5800)));
    window.action("nbrowser")->trigger();
    QVERIFY(!window.textPane()->isVisible());
    QCOMPARE(window.picture1()->geometry(), placed(window, twipRect(0, 480, 8920, 5800)));
    window.action("neben")->trigger();
    QCOMPARE(window.picture1()->geometry(), placed(window, twipRect(0, 480, 4470, 5800)));
    QCOMPARE(window.textPane()->geometry(), placed(window, twipRect(4530, 480, 4390, 5800)));
    window.action("ueber")->trigger();
    QCOMPARE(window.picture1()->geometry(), placed(window, twipRect(0, 480, 8980, 3470)));
    QCOMPARE(window.pane->size(), twips::toPixels(QSize(8860, 3440)));
    QVERIFY(window.picture1()->isVisible() && window.textPane()->isVisible());

    QCOMPARE(window.pane->url(), shown);
    QCOMPARE(window.textPane()->toPlainText(), "<p>Seite</p>");
    QCOMPARE(window.form.currentSettings().ViewType, 1);
}

void TestForm74::splitterFollowsADrag()
{
    WorkingDirectory dir;
    {
        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.form));
        // Press in the gap between the panes (3480 to 3540 twips), drag
        // up to 2010 twips (134 px) and beyond the window, release there.
        QWidget *surface = window.surface();
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(300, 233));
        QTest::mouseMove(surface, QPoint(300, 134));
        QCOMPARE(window.picture1()->geometry(), placed(window, twipRect(0, 480, 8980, 1540)));
        QCOMPARE(window.textPane()->geometry(), placed(window, twipRect(0, 2060, 8920, 7000 - 2010 - 695)));
        QCOMPARE(surface->cursor().shape(), Qt::SizeVerCursor);
        QTest::mouseMove(surface, QPoint(300, 20)); // above the bounds: nothing moves
        QCOMPARE(window.picture1()->geometry(), placed(window, twipRect(0, 480, 8980, 1540)));
        QCOMPARE(surface->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(300, 20));
        QVERIFY(window.form.close());
    }
    QVERIFY(readBytes(dir.filePath("blickel.txt")).endsWith(" 8980 \r\n 1540 \r\n"));

    Window again;
    QVERIFY(QTest::qWaitForWindowExposed(&again.form));
    QCOMPARE(again.picture1()->geometry(), placed(again, twipRect(0, 480, 8980, 1540)));
    QCOMPARE(again.textPane()->geometry(), placed(again, twipRect(0, 2080, 8920, 7000 - 2080 - 650)));
}

void TestForm74::splitterPointer()
{
    WorkingDirectory dir;
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    QWidget *surface = window.surface();
    window.action("neben")->trigger();
    QTest::mouseMove(surface, QPoint(300, 100)); // the gap beside the panes at 4470 to 4530 twips
    QCOMPARE(surface->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(surface, QPoint(570, 20)); // right of the file-name box: above the bounds
    QCOMPARE(surface->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(surface, QPoint(300, 100));
    QCOMPARE(surface->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(window.textPane()->viewport(), QPoint(20, 20));
    QCOMPARE(surface->cursor().shape(), Qt::ArrowCursor);

    // A press with the right button drags nothing.
    const QRect picture = window.picture1()->geometry();
    QTest::mousePress(surface, Qt::RightButton, {}, QPoint(300, 100));
    QTest::mouseMove(surface, QPoint(250, 100));
    QTest::mouseRelease(surface, Qt::RightButton, {}, QPoint(250, 100));
    QCOMPARE(window.picture1()->geometry(), picture);

    // Alone, a pane has no splitter; choosing such a layout drops the arrow.
    QTest::mouseMove(surface, QPoint(300, 100));
    window.action("nbrowser")->trigger();
    QCOMPARE(surface->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(surface, QPoint(300, 400));
    QCOMPARE(surface->cursor().shape(), Qt::ArrowCursor);
}

void TestForm74::resizingArrangesThePanes()
{
    WorkingDirectory dir;
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    window.action("ntext")->trigger();
    window.form.resize(800, 500); // outer 12120 × 7905 twips
    QCOMPARE(window.form.outerWidth(), 12120);
    QCOMPARE(window.text1()->width(), twips::toPixels(12120 - 2000));
    QCOMPARE(window.textPane()->geometry(), placed(window, twipRect(0, 480, 12100, 7905 - 1200)));
}

void TestForm74::commandLineDocument_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("text1");     // "@" stands for the working directory
    QTest::addColumn<QString>("paneText");
    QTest::addColumn<QString>("shownFile"); // empty: the browser pane stays empty

    const QString kreis = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"><circle r=\"5\"/></svg>");
    QTest::newRow("no arguments") << "" << "" << "Anzeige HTML" << "";
    QTest::newRow("no full stop") << "readme" << "readme" << "Anzeige HTML" << "";
    QTest::newRow("bare name") << "kreis.svg" << "@/kreis.svg" << kreis << "kreis.svg";
    QTest::newRow("relative with separator") << "bilder/kreis.svg" << "bilder/kreis.svg" << kreis
                                             << "bilder/kreis.svg";
    QTest::newRow("relative with backslash") << "bilder\\kreis.svg" << "bilder\\kreis.svg" << kreis
                                             << "bilder/kreis.svg";
    QTest::newRow("blanks inside") << "mit blank.htm" << "@/mit blank.htm" << "<p>Blank</p>" << "mit blank.htm";
    QTest::newRow("quotation marks stay") << "\"kreis.svg\"" << "@/\"kreis.svg\"" << "" << "\"kreis.svg\"";
    QTest::newRow("missing file") << "fehlt.htm" << "@/fehlt.htm" << "" << "fehlt.htm";
}

void TestForm74::commandLineDocument()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, text1);
    QFETCH(QString, shownFile);
    WorkingDirectory dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bilder")));
    const QByteArray kreis = "<svg xmlns=\"http://www.w3.org/2000/svg\"><circle r=\"5\"/></svg>\n";
    QVERIFY(writeBytes(dir.filePath("kreis.svg"), kreis));
    QVERIFY(writeBytes(dir.filePath("bilder/kreis.svg"), kreis));
    QVERIFY(writeBytes(dir.filePath("mit blank.htm"), "<p>Blank</p>\r\n"));

    Window window(commandLine);
    QCOMPARE(window.text1()->text(), text1.replace(u'@', dir.path()));
    QTEST(window.textPane()->toPlainText(), "paneText");
    if (shownFile.isEmpty()) {
        QVERIFY(!window.waitForLoad(500));
        QVERIFY(window.pane->url().isEmpty());
    } else {
        QTRY_COMPARE(window.pane->url(), QUrl::fromLocalFile(dir.filePath(shownFile)));
    }
}

void TestForm74::unreadableDocumentsNeverBlock_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("folder") << "ordner.svg";
    QTest::newRow("FIFO") << "rohr.htm";
    QTest::newRow("device") << "null.htm";
}

void TestForm74::unreadableDocumentsNeverBlock()
{
    QFETCH(QString, name);
    WorkingDirectory dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ordner.svg")));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("rohr.htm")).constData(), 0600), 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath("null.htm")));
    Window window(name); // would hang here if the reading waited
    QCOMPARE(window.textPane()->toPlainText(), QString());
    QVERIFY(window.text1()->text().endsWith(name));
}

void TestForm74::infoWindowIsOneAndStaysOpen()
{
    WorkingDirectory dir;
    Window window;
    window.action("Info")->trigger();
    // Chosen again, it comes forward where the user put it.
    QWidget *first = QApplication::activeWindow();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"browserinfo")
            first = widget;
    }
    first->move(first->pos() + QPoint(40, 30));
    const QPoint moved = first->pos();
    window.action("Info")->trigger();
    QCOMPARE(first->pos(), moved);
    QList<QWidget *> infos;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"browserinfo" && widget->isVisible())
            infos << widget;
    }
    QCOMPARE(infos.size(), 1);
    QWidget *info = infos.first();
    QCOMPARE(info->windowTitle(), "Info");
    QVERIFY(!info->isModal());
    QCOMPARE(info->size(), twips::toPixels(QSize(3255, 1815)));
    auto *label = info->findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(label->text().startsWith(QStringLiteral("Der kleine Browser ist Teil des Mathematikprogrammes 'Kalkora'")));
    QCOMPARE(label->palette().color(QPalette::Window), QColor(252, 254, 207));

    QVERIFY(window.form.close());
    QVERIFY(info->isVisible()); // the main window's close leaves it open
    QPointer<QWidget> closing(info);
    info->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QTRY_VERIFY(closing.isNull());
}

QTEST_MAIN(TestForm74)
#include "tst_form74.moc"
