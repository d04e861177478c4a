// Every bundled page, laid out by both page panes at the same width, must
// read as the page says: each forced break begins a line, unbreakable
// formulas stay whole, an index inside an exponent stays up, no drawing
// covers text. The web pane is checked too, which keeps the rules honest.
//
// Widths: KALKORA_LAYOUT_WIDTHS (comma separated), 900 px by default;
// bench/checklayout runs 480, 900 and 1500.

#include "enginesetup.h"
#include "litepageview.h"
#include "litepane.h"
#include "pagelayout.h"
#include "webpane.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr int paneHeight = 700;

QList<int> widths()
{
    QList<int> result;
    const QString setting = qEnvironmentVariable("KALKORA_LAYOUT_WIDTHS", QStringLiteral("900"));
    for (const QString &w : setting.split(u',', Qt::SkipEmptyParts))
        if (const int px = w.trimmed().toInt(); px >= 200)
            result << px;
    return result;
}

// The lite pane lays out anew while the window finds its size; settled
// when the document's height stays the same for a moment.
void waitUntilSettled(const webpane::LitePageView &view)
{
    int height = -1;
    for (int i = 0; i < 50; ++i) {
        QTest::qWait(40);
        const int now = view.documentSize().height();
        if (now == height)
            return;
        height = now;
    }
}

} // namespace

class TestPageLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_lite = std::make_unique<webpane::LitePane>();
        m_lite->widget()->show();
        m_web = std::make_unique<webpane::WebPane>();
        m_web->show();
    }

    void cleanupTestCase()
    {
        m_lite.reset();
        m_web.reset();
    }

    void readsAsWritten_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("width");
        // Pages of one's own instead of the bundled ones, to look into a case.
        const QStringList own = qEnvironmentVariable("KALKORA_LAYOUT_PAGES").split(u',', Qt::SkipEmptyParts);
        for (const QString &page : own)
            for (const int width : widths())
                QTest::addRow("%s@%d", qPrintable(QFileInfo(page).fileName()), width) << QFileInfo(page).absoluteFilePath() << width;
        if (!own.isEmpty())
            return;
        const QDir content(QStringLiteral(KALKORA_CONTENT_DIR));
        for (const QString &folder : {QStringLiteral("Formel"), QStringLiteral("HTML")}) {
            const QStringList pages = QDir(content.filePath(folder)).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
            for (const QString &page : pages)
                for (const int width : widths())
                    QTest::addRow("%s/%s@%d", qPrintable(folder), qPrintable(page), width)
                        << content.filePath(folder + u'/' + page) << width;
        }
    }

    void readsAsWritten()
    {
        QFETCH(QString, page);
        QFETCH(int, width);

        m_lite->widget()->resize(width, paneHeight);
        QSignalSpy liteLoaded(m_lite.get(), &webpane::LitePane::loadFinished);
        m_lite->navigate(page);
        QVERIFY(liteLoaded.wait(20000));
        waitUntilSettled(*m_lite->view());
        const pagelayout::Layout lite = pagelayout::readLite(*m_lite->view());
        QVERIFY2(!lite.words.isEmpty(), "the light pane shows no words");

        m_web->resize(width, paneHeight);
        QSignalSpy webLoaded(m_web.get(), &webpane::WebPane::loadFinished);
        m_web->navigate(page);
        QVERIFY(webLoaded.wait(30000));
        QString error;
        const pagelayout::Layout web = pagelayout::readWeb(m_web->page(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const double heights = web.height > 0 ? 100.0 * (lite.height - web.height) / web.height : 0;
        qInfo("height %s: light %.0f px, web %.0f px (%+.1f %%)", QTest::currentDataTag(), lite.height, web.height,
              heights);
        if (qEnvironmentVariableIsSet("KALKORA_LAYOUT_WORDS"))
            for (qsizetype i = 0; i < lite.words.size() || i < web.words.size(); ++i)
                qInfo("  %-16s %6.1f   %-16s %6.1f", i < lite.words.size() ? qPrintable(lite.words[i].text) : "",
                      i < lite.words.size() ? lite.words[i].box.top() : 0.0,
                      i < web.words.size() ? qPrintable(web.words[i].text) : "", i < web.words.size() ? web.words[i].box.top() : 0.0);
        if (qAbs(heights) > 2)
            for (const QString &jump : pagelayout::drift(lite, web, qEnvironmentVariableIntValue("KALKORA_LAYOUT_DRIFTS") > 0 ? qEnvironmentVariableIntValue("KALKORA_LAYOUT_DRIFTS") : 5))
                qInfo("  drift %s", qPrintable(jump));

        QStringList found;
        for (const QString &fault : pagelayout::faults(lite))
            found << QStringLiteral("light pane: ") + fault;
        for (const QString &fault : pagelayout::faults(web))
            found << QStringLiteral("web pane: ") + fault;
        QVERIFY2(found.isEmpty(), qPrintable(u'\n' + found.join(u'\n')));
    }

private:
    std::unique_ptr<webpane::LitePane> m_lite;
    std::unique_ptr<webpane::WebPane> m_web;
};

int main(int argc, char **argv)
{
    webpane::prepareDrawing();
    QApplication app(argc, argv);
    TestPageLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pagelayout.moc"
