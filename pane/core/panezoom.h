#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace webpane {

// The page's zoom, alike in both panes: Ctrl+Plus, Ctrl+Minus and Ctrl+0
// while the focus is in the pane, and Ctrl with the mouse wheel over the
// page, in the same steps. The zoom stays from page to page until the
// program ends. How a factor reaches the page is the pane's own step.
class PaneZoom : public QObject {
    Q_OBJECT
public:
    using Apply = std::function<void(double factor)>;
    PaneZoom(QWidget &pane, Apply apply);

    double factor() const { return m_factor; }
    void zoomIn();
    void zoomOut();
    void resetZoom();
    // Gives the factor to the page again (a new page that forgot it).
    void applyAgain();
    // The wheel over this object zooms.
    void watchWheel(QObject *over);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFactor(double factor);

    Apply m_apply;
    double m_factor;
    int m_wheelTurn = 0;
};

} // namespace webpane
