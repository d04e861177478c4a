#pragma once

// One page pane under test, web or light, asked alike: the contract,
// printing and scene tests run their cases against both kinds from one table.

#include "findbar.h"
#include "litefinder.h"
#include "litepageview.h"
#include "litepane.h"
#include "pagefinder.h"
#include "panezoom.h"
#include "pagetesting.h"
#include "webpane.h"

#include <QCoreApplication>
#include <algorithm>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace panetesting {

enum class PaneKind { Web, Lite };

class TestedPane final {
public:
    // A pane of its own window (shown at `size`), or inside `window`, which
    // places and shows it.
    explicit TestedPane(PaneKind kind, QSize size = QSize(400, 300), QWidget *window = nullptr)
    {
        if (kind == PaneKind::Web)
            m_web = new webpane::WebPane(window);
        else
            m_lite = new webpane::LitePane(window);
        if (window)
            return;
        widget()->resize(size);
        widget()->show();
    }
    TestedPane(PaneKind kind, QWidget *window) : TestedPane(kind, QSize(), window) {}
    ~TestedPane() { delete widget(); }
    TestedPane(const TestedPane &) = delete;
    TestedPane &operator=(const TestedPane &) = delete;

    webpane::FramedPane &pane() const { return m_web ? static_cast<webpane::FramedPane &>(*m_web) : *m_lite; }
    QWidget *widget() const { return &pane(); }
    webpane::WebPane *web() const { return m_web; }
    webpane::LitePane *lite() const { return m_lite; }
    // The widget that shows the page and takes the focus in it.
    QWidget *pageView() const { return m_web ? static_cast<QWidget *>(m_web->view()) : m_lite->view(); }
    // The widget under the mouse over the page.
    QWidget *pageArea() const { return m_web ? m_web->view()->focusProxy() : m_lite->view()->viewport(); }

    QUrl url() const { return pane().url(); }
    QString title() const { return pane().title(); }
    QString message() const { return pane().message(); }
    int historyCount() const { return m_web ? m_web->history()->count() : m_lite->historyCount(); }
    bool isPrinting() const { return pane().isPrinting(); }
    scene::SceneViewer *sceneViewer() const { return pane().sceneViewer(); }
    bool isShowingScene() const { return pane().isShowingScene(); }
    // The find's answer: the current match (from 1) and the count.
    int currentMatch() const { return m_web ? m_web->finder().currentMatch() : m_lite->finder().currentMatch(); }
    int matchCount() const { return m_web ? m_web->finder().matchCount() : m_lite->finder().matchCount(); }
    webpane::FindBar *findBar() const { return widget()->findChild<webpane::FindBar *>("findBar"); }
    // The zoom the pane holds and the one the page is drawn at.
    double zoom() const { return m_web ? m_web->zoom().factor() : m_lite->zoom().factor(); }
    double drawnZoom() const { return m_web ? m_web->page()->zoomFactor() : m_lite->view()->scale(); }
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
        return loaded.wait(15000) && loaded.last().first().toBool();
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
