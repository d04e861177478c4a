#pragma once

#include <QObject>

class QWidget;

namespace webpane {

class LitePageView;

// The light pane's zoom: Ctrl+Plus, Ctrl+Minus and Ctrl+0 while the focus
// is in the pane, and Ctrl with the mouse wheel over the page, in the web
// pane's steps. The page lays out anew at the width the zoom leaves (its
// text wraps to the pane), and the text at the view's top stays there. The
// zoom stays from page to page until the program ends.
class LiteZoom final : public QObject {
    Q_OBJECT
public:
    LiteZoom(QWidget &pane, LitePageView &view);

    double factor() const { return m_factor; }
    void zoomIn();
    void zoomOut();
    void resetZoom();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFactor(double factor);

    LitePageView &m_view;
    double m_factor;
    int m_wheelTurn = 0;
};

} // namespace webpane
