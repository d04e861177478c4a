#include "liteprintout.h"

#include "litepageview.h"
#include "pagebreaks.h"

#include <QCoreApplication>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QResizeEvent>

#include <el_text.h>

#include <string_view>

namespace webpane {

namespace {

constexpr qreal cssPixelsPerInch = 96;
constexpr qreal pointsPerInch = 72;

// The box inside an element's margins, in document coordinates.
QRect borderBox(const litehtml::element::ptr &el)
{
    const litehtml::position at = el->get_placement();
    const int top = at.y - el->padding_top() - el->border_top();
    const int bottom = at.y + at.height + el->padding_bottom() + el->border_bottom();
    return QRect(at.x, top, at.width, bottom - top);
}

// Whether the page's CSS asks not to break there ("break-inside: avoid",
// or its older name "page-break-inside").
bool avoidsBreak(const litehtml::element::ptr &el, const char *property, const char *olderName)
{
    for (const char *name : {property, olderName}) {
        const char *value = el->get_style_property(name, false);
        if (value && std::string_view(value) == "avoid")
            return true;
    }
    return false;
}

bool isShown(const litehtml::element::ptr &el)
{
    return el && el->get_display() != litehtml::display_none && !el->is_white_space();
}

// The box of the first line of text in an element (empty when it has none).
QRect firstLine(const litehtml::element::ptr &el)
{
    if (!isShown(el))
        return {};
    if (dynamic_cast<litehtml::el_text *>(el.get())) {
        const litehtml::position at = el->get_placement();
        return at.width > 0 ? QRect(at.x, at.y, at.width, at.height) : QRect();
    }
    for (size_t i = 0; i < el->get_children_count(); ++i)
        if (const QRect line = firstLine(el->get_child(int(i))); !line.isEmpty())
            return line;
    return {};
}

// What a page break must not cut besides the lines of text: pictures (a
// picture taller than a page starts one at least), blocks the page's print
// styles keep together when they fit on a page, and a heading with the
// first line after it.
class KeepWhole final {
public:
    explicit KeepWhole(int pageHeight) : m_pageHeight(pageHeight) {}

    void collect(const litehtml::element::ptr &el)
    {
        if (!isShown(el) || dynamic_cast<litehtml::el_text *>(el.get()))
            return;
        const char *tag = el->get_tagName();
        if (tag && std::string_view(tag) == "img") {
            boxes.push_back(borderBox(el));
            return;
        }
        if (avoidsBreak(el, "break-inside", "page-break-inside"))
            addIfItFits(borderBox(el));
        const int count = int(el->get_children_count());
        for (int i = 0; i < count; ++i) {
            const litehtml::element::ptr child = el->get_child(i);
            collect(child);
            if (isShown(child) && avoidsBreak(child, "break-after", "page-break-after"))
                keepWithNext(child, el, i + 1);
        }
    }

    std::vector<QRect> boxes;

private:
    void addIfItFits(const QRect &box)
    {
        if (box.height() > 0 && box.height() <= m_pageHeight)
            boxes.push_back(box);
    }

    void keepWithNext(const litehtml::element::ptr &el, const litehtml::element::ptr &parent, int from)
    {
        for (int i = from; i < int(parent->get_children_count()); ++i) {
            const QRect line = firstLine(parent->get_child(i));
            if (!line.isEmpty()) {
                addIfItFits(borderBox(el).united(line));
                return;
            }
        }
    }

    int m_pageHeight;
};

} // namespace

LitePrintout::LitePrintout(const QString &html, const QUrl &url)
    : m_html(html), m_url(url), m_view(std::make_unique<LitePageView>())
{
    m_view->setPrintMedia(true);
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
    m_view->setDocument(m_html, m_url);
    return pageStarts(keepWholeBoxes(pageHeight), m_view->documentSize().height(), pageHeight);
}

std::vector<QRect> LitePrintout::keepWholeBoxes(int pageHeight) const
{
    KeepWhole keep(pageHeight);
    if (m_view->document())
        keep.collect(m_view->document()->root());
    for (const TextRun &run : m_view->textRuns())
        keep.boxes.push_back(run.box);
    return keep.boxes;
}

// Each page shows its slice of the document at the printer's resolution; a
// document wider than the paper (a wide table) is made smaller to fit.
bool LitePrintout::draw(QPagedPaintDevice &device)
{
    const QRectF paper = device.pageLayout().paintRect(QPageLayout::Point);
    const int width = int(paper.width() * cssPixelsPerInch / pointsPerInch);
    const int height = int(paper.height() * cssPixelsPerInch / pointsPerInch);
    std::vector<int> starts = layOut(width, height);
    const QSize document = m_view->documentSize();
    if (document.isEmpty())
        return false;
    qreal fit = 1;
    if (document.width() > width) {
        fit = qreal(width) / document.width();
        const int pageHeight = int(height / fit);
        starts = pageStarts(keepWholeBoxes(pageHeight), document.height(), pageHeight);
    }
    const qreal scale = device.logicalDpiX() / cssPixelsPerInch * fit;
    const QPageRanges chosen = device.pageRanges();
    QPainter painter;
    for (size_t i = 0; i < starts.size(); ++i) {
        if (!chosen.isEmpty() && !chosen.contains(int(i) + 1))
            continue;
        if (painter.isActive())
            device.newPage();
        else if (!painter.begin(&device))
            return false;
        const int bottom = i + 1 < starts.size() ? starts[i + 1] : document.height();
        m_view->paintDocument(painter, QRectF(0, starts[i], document.width(), bottom - starts[i]), scale);
    }
    return painter.isActive() && painter.end();
}

} // namespace webpane
