// formora for a reader with a screen reader or without a mouse, over the
// real light pane and the bundled pages: what assistive technology reads
// (the accessible objects the desktop's bridge hands on), and the keyboard
// from the start page into a section.

#include "formoraprofile.h"
#include "litepageview.h"
#include "litepane.h"
#include "viewerwindow.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

class TestFormoraAccess final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void windowAndButtonsHaveNames();
    void pageReadsAsADocument();
    void textIsReadByLines();
    void picturesAreNamedByTheirText();
    void linkFollowedThroughItsAction();
    void tabAndEnterReachASection();

private:
    QAccessibleInterface *page() const { return QAccessible::queryAccessibleInterface(m_pane->view()); }
    QAccessibleInterface *part(QAccessible::Role role, const QString &name) const;
    bool showPage(const QString &name);

    QString m_previousDir;
    webpane::LitePane *m_pane = nullptr;
    std::unique_ptr<viewer::ViewerWindow> m_window;
};

namespace {

// Where assistive technology finds the focus: from the window down, as
// deep as the focus goes.
QAccessibleInterface *reportedFocus(QWidget *window)
{
    QAccessibleInterface *at = QAccessible::queryAccessibleInterface(window);
    while (QAccessibleInterface *inner = at ? at->focusChild() : nullptr) {
        if (inner == at)
            break;
        at = inner;
    }
    return at;
}

QString content(const QString &path)
{
    return QDir(QStringLiteral(KALKORA_CONTENT_DIR)).filePath(path);
}

} // namespace

void TestFormoraAccess::initTestCase()
{
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QStringLiteral(KALKORA_CONTENT_DIR)));
}

void TestFormoraAccess::cleanupTestCase()
{
    QDir::setCurrent(m_previousDir);
}

void TestFormoraAccess::init()
{
    m_pane = new webpane::LitePane;
    m_window = std::make_unique<viewer::ViewerWindow>(formoraProfile(), *m_pane);
    m_window->load(QString());
    m_window->showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(m_pane->view()->plainText().contains(QStringLiteral("Formelsammlung")), 15000);
}

void TestFormoraAccess::cleanup()
{
    m_window.reset();
}

QAccessibleInterface *TestFormoraAccess::part(QAccessible::Role role, const QString &name) const
{
    QAccessibleInterface *doc = page();
    for (int i = 0; i < doc->childCount(); ++i) {
        QAccessibleInterface *child = doc->child(i);
        if (child->role() == role && child->text(QAccessible::Name) == name)
            return child;
    }
    return nullptr;
}

bool TestFormoraAccess::showPage(const QString &name)
{
    m_pane->navigate(content(name));
    return QTest::qWaitFor([&] { return m_pane->url().toLocalFile() == content(name) && m_pane->message().isEmpty()
                                        && m_pane->view()->hasDocument() && !m_pane->view()->textRuns().empty(); },
                           15000);
}

// The window is the program's frame, named by its caption; the picture
// buttons say what they do.
void TestFormoraAccess::windowAndButtonsHaveNames()
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_window.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Kalkora - Formelsammlung"));
    for (auto [button, name] : {std::pair{"Command1", "Zurück"}, {"Command2", "Vorwärts"}, {"Command3", "Handbuch anzeigen"}}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(
            m_window->findChild<QPushButton *>(QLatin1String(button)));
        QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8(name));
    }
}

// The start page: a document named by its title, with its headings (and
// their levels) and its links in document order.
void TestFormoraAccess::pageReadsAsADocument()
{
    QAccessibleInterface *doc = page();
    QCOMPARE(doc->role(), QAccessible::Document);
    QCOMPARE(doc->text(QAccessible::Name), QStringLiteral("Kalkora - Formelsammlung"));
    QVERIFY(doc->state().focusable && doc->state().readOnly);
    QStringList headings;
    QStringList links;
    for (int i = 0; i < doc->childCount(); ++i) {
        QAccessibleInterface *child = doc->child(i);
        QCOMPARE(child->parent(), doc);
        QCOMPARE(doc->indexOfChild(child), i);
        if (child->role() == QAccessible::Heading)
            headings << child->text(QAccessible::Description) + u' ' + child->text(QAccessible::Name);
        if (child->role() == QAccessible::Link)
            links << child->text(QAccessible::Name);
    }
    QCOMPARE(headings.mid(0, 2), QStringList({"Ebene 1 Kalkora - Formelsammlung", "Ebene 2 Gebiete"}));
    QCOMPARE(links.mid(0, 4), QStringList({"Griechisches Alphabet", "römische Zahlzeichen", "Primzahlen", "Einheiten"}));
    QVERIFY(links.contains(QStringLiteral("Kreis")));
    QVERIFY(links.contains(QStringLiteral("Kreisbogen, Kreissektor, Kreisring"))); // also when it wraps
    // A link knows where it leads, and where it stands on the screen.
    QAccessibleInterface *kreis = part(QAccessible::Link, QStringLiteral("Kreis"));
    QCOMPARE(QUrl(kreis->text(QAccessible::Value)).fragment(), QStringLiteral("kreis"));
    QVERIFY(doc->rect().intersects(kreis->rect()) || kreis->state().offscreen);
    QCOMPARE(doc->childAt(kreis->rect().center().x(), kreis->rect().center().y()), kreis);
}

// Read line by line, the text is the page's as it is laid out; a line's
// characters have boxes on the screen, one after the other, and the
// character at a box is that character.
void TestFormoraAccess::textIsReadByLines()
{
    QAccessibleTextInterface *text = page()->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), int(text->text(0, -1).size()));
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end).trimmed(),
             QStringLiteral("Kalkora - Formelsammlung"));
    const QString second = text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end);
    QVERIFY2(!second.trimmed().isEmpty(), qPrintable(second));
    QCOMPARE(text->textAtOffset(0, QAccessible::WordBoundary, &start, &end), QStringLiteral("Kalkora"));
    // Each line read is one line on the screen, below the one before.
    int lineTop = INT_MIN;
    for (int offset = 0; offset < text->characterCount(); offset = end) {
        const QString line = text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        QVERIFY(end > offset);
        if (line.trimmed().isEmpty())
            continue;
        const int top = text->characterRect(start + int(line.indexOf(line.trimmed().front()))).top();
        QVERIFY2(top > lineTop, qPrintable(QStringLiteral("line “%1” is not below the one before").arg(line)));
        lineTop = top;
    }
    const QRect k = text->characterRect(0);
    const QRect a = text->characterRect(1);
    QVERIFY(k.isValid() && a.left() >= k.right() && a.top() == k.top());
    QCOMPARE(text->offsetAtPoint(a.center()), 1);
    // The reader's selection is the pane's.
    text->setSelection(0, 0, 7);
    QCOMPARE(m_pane->view()->selectedText(), QStringLiteral("Kalkora"));
    QCOMPARE(text->selectionCount(), 1);
}

// Drawings are named by their alt text, as the page describes them.
void TestFormoraAccess::picturesAreNamedByTheirText()
{
    QVERIFY(showPage(QStringLiteral("Formel/figuren.htm")));
    QTRY_COMPARE_WITH_TIMEOUT(page()->text(QAccessible::Name), QStringLiteral("Ebene Figuren"), 5000);
    QVERIFY(part(QAccessible::Graphic, QStringLiteral("Dreieck ABC mit Seiten a, b, c und Höhe auf c")));
}

void TestFormoraAccess::linkFollowedThroughItsAction()
{
    QAccessibleInterface *kreis = part(QAccessible::Link, QStringLiteral("Kreis"));
    QVERIFY(kreis);
    QAccessibleActionInterface *action = kreis->actionInterface();
    QVERIFY(action);
    QVERIFY(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    const QAccessible::Id id = QAccessible::uniqueId(kreis);
    action->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE_WITH_TIMEOUT(m_pane->url().toLocalFile(), content(QStringLiteral("Formel/figuren.htm")), 15000);
    QCOMPARE(m_pane->url().fragment(), QStringLiteral("kreis"));
    // The start page's parts go with it; the new page's take their place.
    QTRY_COMPARE_WITH_TIMEOUT(page()->text(QAccessible::Name), QStringLiteral("Ebene Figuren"), 5000);
    QVERIFY(page()->childCount() > 0);
    QCOMPARE(QAccessible::accessibleInterface(id), nullptr);
}

// Keyboard only: Tab goes from the window's controls into the page and
// from link to link, with a ring around the one it is on, and Enter opens
// it. Screen readers find the focus where it is shown.
void TestFormoraAccess::tabAndEnterReachASection()
{
    webpane::LitePageView *view = m_pane->view();
    m_window->activateWindow();
    QApplication::setActiveWindow(m_window.get());
    const auto focusedLinkName = [view]() -> QString {
        return view->focusedLink() >= 0 ? view->parts()[size_t(view->focusedLink())].name : QString();
    };
    int presses = 0;
    while (focusedLinkName() != QStringLiteral("Kreis") && presses++ < 200) {
        QWidget *from = QApplication::focusWidget();
        QVERIFY(from);
        QTest::keyClick(from, Qt::Key_Tab);
        // What assistive technology is told has the focus is what has it.
        QAccessibleInterface *reported = reportedFocus(m_window.get());
        QVERIFY(reported && reported->state().focused);
        if (view->hasFocus() && view->focusedLink() >= 0)
            QCOMPARE(reported->text(QAccessible::Name), focusedLinkName());
        else
            QCOMPARE(reported->object(), QApplication::focusWidget());
    }
    QVERIFY2(presses < 200, "Tab never reached the link “Kreis”");
    QVERIFY(view->hasFocus());
    // The ring stands around the link, in the desktop's highlight colour.
    const QRect box = view->viewportBox(view->parts()[size_t(view->focusedLink())].box);
    QVERIFY(view->viewport()->rect().contains(box));
    const QImage shot = view->viewport()->grab().toImage();
    const QColor ring = view->palette().color(QPalette::Active, QPalette::Highlight);
    int ringPixels = 0;
    for (int x = box.left() - 3; x <= box.right() + 3; ++x)
        for (int y : {box.top() - 2, box.top() - 1, box.bottom() + 1, box.bottom() + 2})
            ringPixels += shot.pixelColor(x, y) == ring;
    QVERIFY2(ringPixels > box.width(), qPrintable(QString::number(ringPixels)));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(m_pane->url().toLocalFile(), content(QStringLiteral("Formel/figuren.htm")), 15000);
    QCOMPARE(m_pane->url().fragment(), QStringLiteral("kreis"));
}

QTEST_MAIN(TestFormoraAccess)
#include "tst_formoraaccess.moc"
