// Printing from a viewer window as a user does it, over the bundled pages:
// Ctrl+P opens the system's print dialog (in German), "Drucken" there sends
// the page to the print server; the page's context menu and the dialog offer
// the preview. When printing cannot work, the window says why.

#include "litepageview.h"
#include "litepane.h"
#include "printtesting.h"
#include "testprofile.h"
#include "translations.h"
#include "viewerwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace printtesting;

namespace {

// A viewer window over the real light pane, as formora or ratgebo start it.
struct Viewer {
    Viewer(const viewer::ViewerProfile &profile, const QString &commandLine)
        : pane(new webpane::LitePane), window(profile, *pane)
    {
        window.load(commandLine);
        window.showCentred();
        window.activateWindow();
    }

    // The print note at the foot of the page, as shown.
    QString notice() const
    {
        auto *note = window.findChild<QWidget *>(QStringLiteral("printNotice"));
        auto *text = window.findChild<QLabel *>(QStringLiteral("printNoticeText"));
        return note && text && note->isVisible() ? text->text() : QString();
    }

    QPrintDialog *printDialog() const { return window.findChild<QPrintDialog *>(QStringLiteral("printDialog")); }
    QPrintPreviewDialog *preview() const
    {
        return window.findChild<QPrintPreviewDialog *>(QStringLiteral("printPreview"));
    }

    webpane::LitePane *pane; // owned by the window
    viewer::ViewerWindow window;
};

QPushButton *dialogButton(QDialog *dialog, QDialogButtonBox::StandardButton which)
{
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    return buttons ? buttons->button(which) : nullptr;
}

} // namespace

class TestViewerPrint final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void ctrlPPrintsThePageThroughTheDialog();
    void previewShowsTheSheets_data();
    void previewShowsTheSheets();
    void problemsAreToldInTheWindow_data();
    void problemsAreToldInTheWindow();

private:
    QString printThroughDialog(Viewer &viewer, const std::function<void(QPrintDialog &)> &choose);

    QString m_previousDir;
};

void TestViewerPrint::initTestCase()
{
    QVERIFY(webpane::installGermanTranslations(*qobject_cast<QApplication *>(QCoreApplication::instance())));
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QStringLiteral(KALKORA_CONTENT_DIR)));
}

void TestViewerPrint::cleanupTestCase()
{
    QDir::setCurrent(m_previousDir);
}

// Ctrl+P, the choices made in the dialog, "Drucken": the print server's
// PDF that holds the page's heading (empty when none came).
QString TestViewerPrint::printThroughDialog(Viewer &viewer, const std::function<void(QPrintDialog &)> &choose)
{
    const QSet<QString> before = pdfsIn(outputFolder());
    viewer.window.activateWindow(); // back from an earlier dialog
    if (!QTest::qWaitForWindowActive(&viewer.window))
        return {};
    QTest::keyClick(&viewer.window, Qt::Key_P, Qt::ControlModifier);
    QPrintDialog *dialog = nullptr;
    if (!QTest::qWaitFor([&] { return (dialog = viewer.printDialog()) && dialog->isVisible(); }))
        return {};
    choose(*dialog);
    QSignalSpy done(viewer.pane, &webpane::FramedPane::printingDone);
    dialogButton(dialog, QDialogButtonBox::Ok)->click();
    if (!done.wait(60000) || !done.first().first().toBool())
        return {};
    QDeadlineTimer deadline(45000);
    while (!deadline.hasExpired()) {
        QTest::qWait(200);
        for (const QString &pdf : pdfsIn(outputFolder()) - before)
            if (pdfText(pdf).contains(QStringLiteral("Ebene Figuren")))
                return pdf;
    }
    return {};
}

// "Kreis" from formora: Ctrl+P, "Drucken" in the dialog (Qt's own, in
// German), and the page, laid out anew for the paper, arrives from the print
// server as a PDF. What is chosen in the dialog reaches the printer too.
void TestViewerPrint::ctrlPPrintsThePageThroughTheDialog()
{
    if (const QString reason = whyNoPrinting(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    Viewer formora(testprofile::formula, QStringLiteral("figuren.htm#kreis"));
    QVERIFY(QTest::qWaitForWindowActive(&formora.window));
    QTRY_COMPARE_WITH_TIMEOUT(formora.pane->url().fragment(), QStringLiteral("kreis"), 15000);
    QTRY_VERIFY(formora.pane->view()->hasDocument());

    const QString pdf = printThroughDialog(formora, [](QPrintDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Drucken"));
        QCOMPARE(dialogButton(&dialog, QDialogButtonBox::Ok)->text().remove(u'&'), QStringLiteral("Drucken"));
        QCOMPARE(dialogButton(&dialog, QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Abbrechen"));
        QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("printPreviewButton")));
        QCOMPARE(dialog.printer()->printerName(), QPrinterInfo::defaultPrinterName());
        QVERIFY2(dialog.findChild<QWidget *>(QStringLiteral("copies"))->isVisible(), "copies in sight");
    });
    QVERIFY2(!pdf.isEmpty(), qPrintable(formora.pane->printReport()));
    QCOMPARE(formora.notice(),
             QStringLiteral("An Drucker \u201e%1\u201c gesendet").arg(QPrinterInfo::defaultPrinterName()));
    QVERIFY(pdfText(pdf).contains(QStringLiteral("Kreis")));
    const int sheets = pageCount(pdf);
    QVERIFY(sheets >= 2);

    // "Ungerade Seiten": the print server leaves out the even sheets.
    const QString oddSheets = printThroughDialog(formora, [](QPrintDialog &dialog) {
        auto *pageSet = dialog.findChild<QComboBox *>(QStringLiteral("pageSetCombo"));
        QVERIFY(pageSet && pageSet->count() == 3);
        pageSet->setCurrentIndex(1);
        QVERIFY(pageSet->currentText().startsWith(QStringLiteral("Ungerade")));
    });
    QVERIFY2(!oddSheets.isEmpty(), qPrintable(formora.pane->printReport()));
    QCOMPARE(pageCount(oddSheets), (sheets + 1) / 2);
}

void TestViewerPrint::previewShowsTheSheets_data()
{
    QTest::addColumn<bool>("fromContextMenu");
    QTest::newRow("page's context menu") << true;
    QTest::newRow("print dialog's button") << false;
}

// The preview draws the sheets the printer would get; closing it prints
// nothing.
void TestViewerPrint::previewShowsTheSheets()
{
    QFETCH(bool, fromContextMenu);
    Viewer formora(testprofile::formula, QStringLiteral("figuren.htm"));
    QVERIFY(QTest::qWaitForWindowActive(&formora.window));
    QTRY_VERIFY_WITH_TIMEOUT(formora.pane->view()->hasDocument(), 15000);

    if (fromContextMenu) {
        // The menu runs its own loop: it is answered from inside, with the
        // entry's access key, as a user would.
        QStringList entries;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&answer, &entries] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            answer.stop();
            for (QAction *action : menu->actions())
                entries << action->text();
            QTest::keyClick(menu, Qt::Key_V);
        });
        answer.start(20);
        QWidget *page = formora.pane->view()->viewport();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(40, 40), page->mapToGlobal(QPoint(40, 40)));
        QApplication::sendEvent(page, &menuEvent);
        QVERIFY2(entries.contains(QStringLiteral("&Drucken \u2026")), qPrintable(entries.join(u'|')));
        QVERIFY(entries.contains(QStringLiteral("Druck&vorschau")));
    } else {
        QTest::keyClick(&formora.window, Qt::Key_P, Qt::ControlModifier);
        QPrintDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = formora.printDialog()) && dialog->isVisible());
        dialog->findChild<QPushButton *>(QStringLiteral("printPreviewButton"))->click();
    }

    QPrintPreviewDialog *preview = nullptr;
    QTRY_VERIFY((preview = formora.preview()) && preview->isVisible());
    QCOMPARE(preview->windowTitle(), QStringLiteral("Druckvorschau"));
    auto *sheets = preview->findChild<QPrintPreviewWidget *>();
    QVERIFY(sheets);
    QTRY_VERIFY(sheets->pageCount() >= 1);
    QSignalSpy done(formora.pane, &webpane::FramedPane::printingDone);
    preview->reject();
    QTRY_VERIFY(!formora.preview());
    QCOMPARE(done.count(), 0);
    QVERIFY(!formora.pane->isPrinting());
}

void TestViewerPrint::problemsAreToldInTheWindow_data()
{
    QTest::addColumn<const viewer::ViewerProfile *>("profile");
    QTest::addColumn<PrintTrouble>("trouble");
    QTest::addColumn<QString>("cause");

    const QString silent = QStringLiteral("Der Druckdienst antwortet nicht.");
    const QString noTools = QStringLiteral("Das Druckprogramm \u201elpstat\u201c ist nicht installiert.");
    QTest::newRow("formora, print server silent") << &testprofile::formula << PrintTrouble::ServerSilent << silent;
    QTest::newRow("formora, no lp") << &testprofile::formula << PrintTrouble::NoPrintPrograms << noTools;
    QTest::newRow("ratgebo, print server silent") << &testprofile::tips << PrintTrouble::ServerSilent << silent;
    QTest::newRow("ratgebo, no lp") << &testprofile::tips << PrintTrouble::NoPrintPrograms << noTools;
    // Without a default printer the dialog still offers every printer set
    // up: the reader chooses, so nothing is wrong there.
}

// The dialog opens all the same (a PDF file can be printed); the window
// says beside it why no printer can be, with the system's words below.
void TestViewerPrint::problemsAreToldInTheWindow()
{
    QFETCH(const viewer::ViewerProfile *, profile);
    QFETCH(PrintTrouble, trouble);
    QFETCH(QString, cause);
    Viewer viewer(*profile, QString());
    QVERIFY(QTest::qWaitForWindowActive(&viewer.window));
    QTRY_VERIFY_WITH_TIMEOUT(viewer.pane->view()->hasDocument(), 15000);

    PrintTroubleMaker troubleMaker(trouble);
    QTest::keyClick(&viewer.window, Qt::Key_P, Qt::ControlModifier);
    QPrintDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = viewer.printDialog()) && dialog->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(causeOf(viewer.notice()), cause, 30000);
    QVERIFY2(systemWordsOf(viewer.notice()).startsWith(QStringLiteral("Meldung des")), qPrintable(viewer.notice()));
    dialog->reject();
}

QTEST_MAIN(TestViewerPrint)
#include "tst_viewerprint.moc"
