/*
 * Prints an HTML document by laying it out in a page view of its own and painting it slice by
 * slice onto the device. draw() turns the paper's size into CSS pixels and has layOut() size the
 * view, load the document and get the page starts from pageStarts(). The boxes from
 * keepWholeBoxes() go into that call, and each start then bounds the slice before it.
 */
#include "liteprintout.h"

#include "litepageview.h"
#include "pagebreaks.h"

#include <QCoreApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QResizeEvent>

namespace webpane {

namespace {

constexpr qreal cssPixelsPerInch = 96;
constexpr qreal pointsPerInch = 72;

// The pictures of the document: replaced elements drawn as one box.
void collectPictures(const litehtml::element::ptr &el, std::vector<QRect> &boxes)
{
    if (!el || el->get_display() == litehtml::display_none)
        return;
    // The tag name may be null, which a string_view must not be built from.
    const char *tag = el->get_tagName();
    if (tag && std::string_view(tag) == "img") {
        const litehtml::position at = el->get_placement();
        boxes.emplace_back(at.x, at.y, at.width, at.height);
        return;
    }
    for (size_t i = 0; i < el->get_children_count(); ++i)
        collectPictures(el->get_child(int(i)), boxes);
}

} // namespace

LitePrintout::LitePrintout(const QString &html, const QUrl &url)
    : m_html(html), m_url(url), m_view(std::make_unique<LitePageView>())
{
    // A scroll bar would take its strip from the viewport and narrow the layout.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

LitePrintout::~LitePrintout() = default;

// The view is never shown, so it hears of its new size only when told.
std::vector<int> LitePrintout::layOut(int width, int pageHeight)
{
    const QSize size(qMax(1, width), qMax(1, pageHeight));
    const QSize old = m_view->size();
    m_view->resize(size);
    QResizeEvent resized(size, old);
    QCoreApplication::sendEvent(m_view.get(), &resized);
    // Loaded after the resize, so that the layout has the new width to go by.
    m_view->setDocument(m_html, m_url);
    return pageStarts(keepWholeBoxes(), m_view->documentSize().height(), pageHeight);
}

std::vector<QRect> LitePrintout::keepWholeBoxes() const
{
    std::vector<QRect> boxes;
    for (const TextRun &run : m_view->textRuns())
        boxes.push_back(run.box);
    collectPictures(m_view->document() ? m_view->document()->root() : nullptr, boxes);
    return boxes;
}

// Each page shows its slice of the document at the printer's resolution; a
// document wider than the paper (a wide table) is made smaller to fit.
bool LitePrintout::draw(QPagedPaintDevice &device)
{
    // Points become CSS pixels: a paint area 540 points wide gives 540 * 96 / 72 = 720.
    const QRectF paper = device.pageLayout().paintRect(QPageLayout::Point);
    const int width = int(paper.width() * cssPixelsPerInch / pointsPerInch);
    const int height = int(paper.height() * cssPixelsPerInch / pointsPerInch);
    std::vector<int> starts = layOut(width, height);
    const QSize document = m_view->documentSize();
    if (document.isEmpty())
        return false;
    qreal fit = 1;
    // The layout stays as it is and just the breaks are found again, as a smaller scale fits more
    // on a page: 960 pixels on 720 give a fit of 0.75, and a page 900 high then holds 1200.
    if (document.width() > width) {
        fit = qreal(width) / document.width();
        starts = pageStarts(keepWholeBoxes(), document.height(), int(height / fit));
    }
    const qreal scale = device.logicalDpiX() / cssPixelsPerInch * fit;
    QPainter painter(&device);
    for (size_t i = 0; i < starts.size(); ++i) {
        if (i > 0)
            device.newPage();
        const int bottom = i + 1 < starts.size() ? starts[i + 1] : document.height();
        m_view->paintDocument(painter, QRectF(0, starts[i], document.width(), bottom - starts[i]), scale);
    }
    // A painter that could not begin on the device makes end() return false.
    return painter.end();
}

} // namespace webpane
