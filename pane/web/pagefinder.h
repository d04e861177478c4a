#pragma once

#include "panefinder.h"

class QWebEngineFindTextResult;
class QWebEngineView;

namespace webpane {

// Finding text in the page with the engine's find, which highlights the
// matches itself.
class PageFinder final : public PaneFinder {
    Q_OBJECT
public:
    PageFinder(QWidget &pane, QWebEngineView &view, QBoxLayout &column);

    // Highlights the text in the page at `target` once it is shown: at once
    // when that is the document shown (only the anchor differs), else when
    // it has loaded.
    void highlightWhenShown(const QString &text, const QUrl &target);

    // The engine's last answer: the current match (from 1) and the count.
    int currentMatch() const override { return m_current; }
    int matchCount() const override { return m_count; }

private:
    void find(const QString &text, bool backward) override;
    void clearMarks() override;
    void showFound(const QWebEngineFindTextResult &result);

    QWebEngineView &m_view;
    int m_current = 0;
    int m_count = 0;
};

} // namespace webpane
