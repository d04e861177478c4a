#pragma once

#include <QObject>

class QWebEngineView;
class QWidget;

namespace webpane {

// The page's zoom: Ctrl+Plus, Ctrl+Minus and Ctrl+0 while the focus is in
// the pane, and Ctrl with the mouse wheel over the page. The zoom stays from
// page to page until the program ends.
class PageZoom final : public QObject {
    Q_OBJECT
public:
    PageZoom(QWidget &pane, QWebEngineView &view);

    double factor() const { return m_factor; }
    void zoomIn();
    void zoomOut();
    void resetZoom();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFactor(double factor);
    void applyFactor();
    void watchWheel(QObject *child);

    QWebEngineView &m_view;
    double m_factor;
    int m_wheelTurn = 0;
};

} // namespace webpane
