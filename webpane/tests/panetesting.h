#pragma once

// One page pane under test, web or light, asked alike: the contract,
// printing and scene tests run their cases against both kinds from one table.

#include "litepageview.h"
#include "litepane.h"
#include "pagetesting.h"
#include "webpane.h"

#include <QCoreApplication>
#include <algorithm>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineHistory>

namespace panetesting {

enum class PaneKind { Web, Lite };

class TestedPane final {
public:
    explicit TestedPane(PaneKind kind, QSize size = QSize(400, 300))
    {
        if (kind == PaneKind::Web)
            m_web = new webpane::WebPane;
        else
            m_lite = new webpane::LitePane;
        widget()->resize(size);
        widget()->show();
    }
    ~TestedPane() { delete widget(); }
    TestedPane(const TestedPane &) = delete;
    TestedPane &operator=(const TestedPane &) = delete;

    webpane::PagePane &pane() { return m_web ? static_cast<webpane::PagePane &>(*m_web) : *m_lite; }
    QWidget *widget() const { return m_web ? static_cast<QWidget *>(m_web) : m_lite; }
    webpane::WebPane *web() const { return m_web; }
    webpane::LitePane *lite() const { return m_lite; }

    QUrl url() const { return m_web ? m_web->url() : m_lite->url(); }
    QString title() const { return m_web ? m_web->title() : m_lite->title(); }
    QString message() const { return m_web ? m_web->message() : m_lite->message(); }
    int historyCount() const { return m_web ? m_web->history()->count() : m_lite->historyCount(); }
    bool isPrinting() const { return m_web ? m_web->isPrinting() : m_lite->isPrinting(); }
    scene::SceneViewer *sceneViewer() const { return m_web ? m_web->sceneViewer() : m_lite->sceneViewer(); }
    bool isShowingScene() const { return m_web ? m_web->isShowingScene() : m_lite->isShowingScene(); }
    // How far the page is scrolled down, in the pane's pixels.
    double scrollY() const
    {
        return m_web ? pagetesting::evaluate(m_web->page(), QStringLiteral("window.scrollY")).toDouble()
                     : m_lite->view()->scrollY();
    }
    QString text() const
    {
        return m_web ? pagetesting::bodyText(m_web->page()) : m_lite->view()->plainText().trimmed();
    }

    // Navigates and waits until the page (or the scene's entry) is shown.
    bool loadAndWait(const QString &pathText)
    {
        QSignalSpy loaded(widget(), SIGNAL(loadFinished(bool)));
        pane().navigate(pathText);
        return loaded.wait(15000) && loaded.first().first().toBool();
    }

    // Follows the first link whose text starts with `caption` as the reader
    // does: in the light pane a mouse click on it in the real view; the web
    // engine's view takes no synthetic clicks, so there the page clicks it.
    bool clickLink(const QString &caption)
    {
        if (m_web) {
            const QString script = QStringLiteral(
                "(() => { const a = [...document.links].find(l => l.textContent.startsWith('%1'));"
                " if (!a) return false; a.click(); return true; })()").arg(caption);
            return pagetesting::evaluate(m_web->page(), script).toBool();
        }
        webpane::LitePageView *view = m_lite->view();
        QCoreApplication::processEvents(); // a scroll bar that came with the page lays it out anew
        const std::vector<webpane::TextRun> &runs = view->textRuns();
        const auto link = std::find_if(runs.begin(), runs.end(),
                                       [&](const webpane::TextRun &run) { return run.text.startsWith(caption); });
        if (link == runs.end())
            return false;
        view->setScrollY(link->box.top() - 10);
        const QPoint at = link->box.center()
            - QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        return true;
    }

private:
    webpane::WebPane *m_web = nullptr;
    webpane::LitePane *m_lite = nullptr;
};

// The two kinds as the rows of a table with the column "kind".
inline void addPaneKinds()
{
    QTest::addColumn<PaneKind>("kind");
    QTest::newRow("web") << PaneKind::Web;
    QTest::newRow("lite") << PaneKind::Lite;
}

inline const char *kindName(PaneKind kind) { return kind == PaneKind::Web ? "web" : "lite"; }

} // namespace panetesting

Q_DECLARE_METATYPE(panetesting::PaneKind)
