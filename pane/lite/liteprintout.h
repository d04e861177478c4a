#pragma once

#include <QRect>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

class QPagedPaintDevice;

namespace webpane {

class LitePageView;

// A page of the light pane laid out anew for paper: at the printable width
// of the device's page layout (not the screen's) with the page's print
// styles, split into pages between lines of text and around pictures, and
// drawn as vectors, so text stays text and SVG drawings stay drawings.
class LitePrintout final {
public:
    // The page's text as shown, and its URL (for stylesheets and images).
    LitePrintout(const QString &html, const QUrl &url);
    ~LitePrintout();
    LitePrintout(const LitePrintout &) = delete;
    LitePrintout &operator=(const LitePrintout &) = delete;

    // Draws every page on the device (those in its page ranges, when it has
    // any), calling newPage() between pages; false when there is nothing to
    // draw.
    bool draw(QPagedPaintDevice &device);

private:
    // Lays the document out to a width in CSS pixels and returns where its
    // pages of that height start.
    std::vector<int> layOut(int width, int pageHeight);
    // The boxes a page break must not cut: the lines of text, the pictures,
    // what the page's print styles keep together (when it fits on a page).
    std::vector<QRect> keepWholeBoxes(int pageHeight) const;

    QString m_html;
    QUrl m_url;
    std::unique_ptr<LitePageView> m_view; // never shown: only lays out and draws
};

} // namespace webpane
