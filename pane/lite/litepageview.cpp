/*
 * Shows an HTML page in a scrollable widget: litehtml parses the page and lays it out to the
 * viewport's width divided by the zoom, and the result is flattened into text runs and page parts.
 * A new document, a new zoom and a resize all end in layOut(), which rebuilds both vectors;
 * selection, plain text and link focus then work on them by index. Boxes are in document
 * coordinates while scroll bar values are screen pixels, so each crossing between them applies
 * zoom and scroll. Links are not opened here but leave as signals.
 */
#include "litepageview.h"

#include "findhighlights.h"
#include "liteaccessible.h"
#include "litedefaults.h"
#include "litelayout.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <el_text.h>

namespace webpane {

namespace {

// Judges by contrast instead of a platform setting: a window background of lightness 40 under text
// of lightness 220 counts as dark, and equal values count as light.
bool isDarkDesktop()
{
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

} // namespace

LitePageView::LitePageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    installLiteAccessibility();
    setObjectName(QStringLiteral("litePageView"));
    viewport()->setObjectName(QStringLiteral("litePageArea"));
    // The context is handed to the parser with each document, so the default styles have to be in
    // it before the first setDocument().
    m_context.load_master_stylesheet(liteDefaultStyles());
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // The reader's own scrolling (wheel, keys, the bars) lets the anchor go.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &LitePageView::releaseAnchor);
    // actionTriggered comes from the reader's actions and from triggerAction(), not from
    // setValue(). That is why scrollToPlace() can move the bars during a layout without letting go
    // of the anchor it serves.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, &LitePageView::releaseAnchor);
    // Without tracking, move events would arrive only while a button is held, and links would not
    // react to the mouse passing over them.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    m_container.onCursor = [this](const QString &cursor) { showPointer(cursor); };
    m_container.onAnchorClick = [this](const QString &href) { Q_EMIT linkClicked(href); };
}

LitePageView::~LitePageView() = default;

// The order matters: state that refers to the old document goes first, then the container learns
// the new page's surroundings, then the page is parsed and laid out.
void LitePageView::setDocument(const QString &html, const QUrl &url)
{
    m_document.reset(); // its fonts go back to the container first
    m_runs.clear();
    m_findHighlights.clear();
    m_currentFindHighlight = -1;
    m_selectionStart = m_selectionEnd = TextPlace();
    focusLink(-1);
    // Raised before layOut(), so that a laidOut() handler already sees the new document's number.
    ++m_documentNumber;
    // The address, colour scheme and viewport size must be in the container before parsing,
    // because litehtml asks it for media values and style sheets while it builds the document.
    m_container.startDocument(url);
    m_container.setDarkDesktop(isDarkDesktop());
    m_container.setViewportSize(viewport()->size() / m_scale);
    const QString page = m_container.adaptPageStyles(html);
    // An anchor held from the previous page would otherwise be looked up in the new page at each
    // layout.
    releaseAnchor();
    m_document = litehtml::document::createFromUTF8(page.toUtf8().constData(), &m_container, &m_context);
    litelayout::holdUnbreakableRuns(m_document);
    layOut();
    // layOut() only adjusts the bars' ranges, so the old page's scroll position could survive it.
    // This comes after laidOut() has been emitted, so a scroll made in a handler of that signal is
    // undone here.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
        QAccessibleEvent loaded(this, QAccessible::DocumentLoadComplete);
        QAccessible::updateAccessibility(&loaded);
    }
}

// Each step needs the one before: the media queries are evaluated for the new viewport size,
// rendering places the boxes, the relative shifts move them, and only then can collectTextRuns()
// copy their final positions. Does nothing without a document.
void LitePageView::layOut()
{
    if (!m_document)
        return;
    // The layout width is in CSS pixels: a viewport of 800 pixels at scale 1.25 gives 640. The
    // lower bound of 1 keeps the width positive when the viewport has none yet.
    const int width = qMax(1, int(viewport()->width() / m_scale));
    m_container.setViewportSize(viewport()->size() / m_scale);
    m_document->media_changed();
    m_document->render(width);
    litelayout::addNestedRelativeShifts(m_document);
    collectTextRuns();
    updateScrollBars();
    // Comes after updateScrollBars(), since setValue() clamps to the range and the old range could
    // stop short of the anchor. The test is for null, not for empty: an empty but non-null name is
    // held too and means the page's top.
    if (!m_heldAnchor.isNull())
        scrollToPlace(m_heldAnchor);
    // Emitted last, so that handlers find runs, parts, generation and scroll ranges that all
    // belong to this layout.
    Q_EMIT laidOut();
}

void LitePageView::setScale(qreal scale)
{
    if (qFuzzyCompare(m_scale, scale))
        return;
    m_scale = scale;
    layOut();
    viewport()->update();
}

void LitePageView::setFindHighlights(const QList<RunMatch> &matches, int current)
{
    m_findHighlights = matches;
    m_currentFindHighlight = current;
    viewport()->update();
}

QSize LitePageView::documentSize() const
{
    return m_document ? QSize(m_document->width(), m_document->height()) : QSize();
}

// One step of a bar's value is one screen pixel. A document 1000 high at scale 1.5 in a view 600
// high gives 1500 - 600 = 900 as the maximum; a document that fits gives 0. Setting a range can
// show or hide a bar, which resizes the viewport and so can lead back into layOut() through
// resizeEvent().
void LitePageView::updateScrollBars()
{
    const QSize content = documentSize() * m_scale;
    const QSize view = viewport()->size();
    verticalScrollBar()->setRange(0, qMax(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setRange(0, qMax(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(40);
}

namespace {

// A missing attribute and a blank one both come back empty; a caller that must tell them apart
// asks get_attr() itself, as startPart() does for "alt".
QString attribute(const litehtml::element &el, const char *name)
{
    const char *value = el.get_attr(name);
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

QRect placement(const litehtml::element &el)
{
    const litehtml::position at = el.get_placement();
    return QRect(at.x, at.y, at.width, at.height);
}

// Walks the laid-out elements in document order, skipping what is not
// shown: the text runs, and the parts a reader reaches on their own.
class ContentCollector final {
public:
    ContentCollector(const LiteContainer &container, std::vector<TextRun> &runs, std::vector<PagePart> &parts)
        : m_container(container), m_runs(runs), m_parts(parts)
    {
    }

    // Depth-first, with the part opened before its children and closed after them. Its range from
    // firstRun up to but not including endRun thus covers all text inside it, and an enclosing
    // part stands before the parts nested in it. A hidden element takes its whole subtree with it.
    void collect(const litehtml::element::ptr &el)
    {
        if (!el || el->get_display() == litehtml::display_none)
            return;
        if (auto *text = dynamic_cast<litehtml::el_text *>(el.get())) {
            addRun(*text);
            return;
        }
        const QByteArray tag = QByteArray(el->get_tagName()).toLower();
        // Kept as an index, not a reference: the children may append parts of their own, and a
        // growing vector would leave a reference dangling.
        const int part = startPart(*el, tag);
        for (size_t i = 0; i < el->get_children_count(); ++i)
            collect(el->get_child(int(i)));
        if (part >= 0)
            finishPart(m_parts[size_t(part)], *el);
    }

private:
    void addRun(litehtml::el_text &text)
    {
        litehtml::tstring value;
        text.get_text(value);
        const litehtml::position at = text.get_placement();
        // A space the line has dropped (a second one, or one at a line's
        // start) has no place of its own.
        if (!value.empty() && !text.skip() && (at.width > 0 || at.height > 0))
            m_runs.push_back({QString::fromStdString(value), QRect(at.x, at.y, at.width, at.height),
                              m_container.fontOf(text.get_font())});
    }

    // The index of the part the element begins, or -1.
    int startPart(const litehtml::element &el, const QByteArray &tag)
    {
        PagePart part;
        // The length test keeps out tags such as "html" and "head", the digit test "hr". The level
        // is the digit itself, so "h3" gives 3.
        if (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6') {
            part.level = tag[1] - '0';
        } else if (tag == "a" && el.get_attr("href")) {
            part.kind = PagePart::Kind::Link;
            part.href = attribute(el, "href");
        } else if (tag == "img") {
            part.kind = PagePart::Kind::Image;
            part.name = attribute(el, "alt");
            // Only a missing "alt" falls back to the file name, so that "img/plan.png" is named
            // "plan.png". An empty alt="" is the page's way of marking a decorative picture and
            // leaves the name empty.
            if (part.name.isEmpty() && !el.get_attr("alt"))
                part.name = QUrl(attribute(el, "src")).fileName();
        } else if (tag == "table") {
            part.kind = PagePart::Kind::Table;
        } else {
            return -1;
        }
        // The index the next run will get. If the element turns out to hold no text, endRun ends
        // up equal to it.
        part.firstRun = int(m_runs.size());
        m_parts.push_back(std::move(part));
        return int(m_parts.size()) - 1;
    }

    void finishPart(PagePart &part, const litehtml::element &el)
    {
        part.endRun = int(m_runs.size());
        QStringList words;
        QRect box;
        for (int i = part.firstRun; i < part.endRun; ++i) {
            const TextRun &run = m_runs[size_t(i)];
            // The blank a line's end has dropped still parts the words.
            if (i > part.firstRun && run.box.top() >= m_runs[size_t(i) - 1].box.bottom())
                words << QStringLiteral(" ");
            words << run.text;
            box |= run.box;
        }
        // Headings and links take the union of their runs' boxes, which hugs the text, whereas a
        // heading's own box usually spans the column. Pictures and tables, and links without any
        // text, use the element's box.
        part.box = part.kind == PagePart::Kind::Heading || part.kind == PagePart::Kind::Link ? box : placement(el);
        if (part.box.isEmpty())
            part.box = placement(el);
        if (part.kind == PagePart::Kind::Heading || part.kind == PagePart::Kind::Link)
            part.name = words.join(QString()).simplified();
        if (part.kind == PagePart::Kind::Link && part.name.isEmpty()) {
            // A picture as the link: the picture's name says where it goes.
            for (auto it = m_parts.rbegin(); it != m_parts.rend() && &*it != &part; ++it) {
                // The walk goes backwards from the newest part to the link itself, so it sees just
                // the parts nested in the link. There is no break, so the last assignment wins and
                // of several named pictures the first in the document names the link.
                if (it->kind == PagePart::Kind::Image && !it->name.isEmpty())
                    part.name = it->name;
            }
            if (part.name.isEmpty())
                part.name = part.href;
        }
        if (part.kind == PagePart::Kind::Table)
            part.name = attribute(el, "summary");
    }

    const LiteContainer &m_container;
    std::vector<TextRun> &m_runs;
    std::vector<PagePart> &m_parts;
};

} // namespace

void LitePageView::collectTextRuns()
{
    m_runs.clear();
    m_parts.clear();
    if (m_document)
        ContentCollector(m_container, m_runs, m_parts).collect(m_document->root());
    ++m_generation;
}

QString LitePageView::plainText() const
{
    if (m_runs.empty())
        return QString();
    // The end place is one past the last character of the last run; the check above is needed
    // because back() must not be called on an empty vector.
    return textBetween({0, 0}, {int(m_runs.size()) - 1, int(m_runs.back().text.size())});
}

// Runs on one line join as they stand; a run below the last starts a line.
QString LitePageView::textBetween(TextPlace from, TextPlace to) const
{
    // Expects `from` not to lie after `to`; callers with a selection sort the two first. The end
    // offset is exclusive: from offset 3 to offset 7 in the same run gives four characters.
    QString text;
    for (int i = from.run; i <= to.run && i < int(m_runs.size()); ++i) {
        const TextRun &run = m_runs[size_t(i)];
        // A new line is recognised by position alone: this run's top has reached the previous
        // run's bottom. A raised index overlaps its neighbour vertically and so stays on the line.
        // Blanks around the break are dropped, so "Hello", " " and, one line down, "world" become
        // "Hello\nworld".
        if (i > from.run && run.box.top() >= m_runs[size_t(i) - 1].box.bottom()) {
            while (text.endsWith(u' '))
                text.chop(1);
            text += u'\n';
            if (run.text.trimmed().isEmpty())
                continue;
        }
        const int start = i == from.run ? from.offset : 0;
        const int end = i == to.run ? to.offset : int(run.text.size());
        text += run.text.mid(start, end - start);
    }
    return text;
}

// The name is held only once its element has been found, so a failed search leaves both the view
// and an earlier held anchor as they were. A null name scrolls to the top but holds nothing.
bool LitePageView::scrollToAnchor(const QString &name)
{
    if (!scrollToPlace(name))
        return false;
    m_heldAnchor = name;
    return true;
}

// Holds the anchor's place while the page lays itself out anew (the window
// still finding its size, say) until the reader scrolls, as browsers do.
void LitePageView::releaseAnchor() { m_heldAnchor.clear(); }

bool LitePageView::scrollToPlace(const QString &name)
{
    if (name.isEmpty()) {
        verticalScrollBar()->setValue(0);
        return true;
    }
    if (!m_document)
        return false;
    const std::string wanted = name.toStdString();
    // Searches depth-first, so the first match in document order wins. An id counts on any
    // element, a name only on an "a". It is a std::function because the lambda has to call itself.
    std::function<litehtml::element::ptr(const litehtml::element::ptr &)> find =
        [&](const litehtml::element::ptr &el) -> litehtml::element::ptr {
        const char *id = el->get_attr("id");
        const char *anchorName = el->get_attr("name");
        const char *tag = el->get_tagName();
        if ((id && wanted == id) || (anchorName && tag && std::string(tag) == "a" && wanted == anchorName))
            return el;
        for (size_t i = 0; i < el->get_children_count(); ++i)
            if (auto found = find(el->get_child(int(i))))
                return found;
        return nullptr;
    };
    const litehtml::element::ptr target = find(m_document->root());
    if (!target)
        return false;
    // Padding and border are subtracted in CSS pixels before scaling: content at 200 with padding
    // 8 and border 2 starts at 190, which at scale 1.5 is bar value 285. Near the page's end the
    // bar clamps, and the element then stands below the top.
    const litehtml::position at = target->get_placement();
    // The element's border box at the top (its placement is its content box).
    verticalScrollBar()->setValue(int((at.y - target->padding_top() - target->border_top()) * m_scale));
    horizontalScrollBar()->setValue(0);
    return true;
}

int LitePageView::scrollY() const { return verticalScrollBar()->value(); }
void LitePageView::setScrollY(int y)
{
    // setValue() does not count as a reader's action, so the anchor is released explicitly;
    // otherwise the next layout would scroll back to it.
    releaseAnchor();
    verticalScrollBar()->setValue(y);
}

void LitePageView::paintDocument(QPainter &painter, const QRectF &area, qreal scale)
{
    if (!m_document)
        return;
    // Scaling comes before the translation, so the translation is in document units and the area's
    // corner lands on the painter's origin. Highlights and selection are drawn under the same
    // transform and can use the runs' boxes directly.
    painter.save();
    painter.scale(scale, scale);
    painter.translate(-area.topLeft());
    painter.setClipRect(area, Qt::IntersectClip);
    // On paper nothing may be drawn that only touches the area: text cut
    // away on one page would still be in the PDF's text.
    const QRect bounds = m_container.printMedia() ? area.toAlignedRect().adjusted(0, 1, 0, -1)
                                                  : area.toAlignedRect().adjusted(-1, -1, 1, 1);
    // An area from 100 to 300 down the page asks litehtml for 101 to 299 on paper, and for 99 to
    // 301 on screen, where the extra pixel covers edges lost to rounding and the clip above cuts
    // the surplus.
    const litehtml::position clip(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    m_container.setPainter(&painter);
    m_document->draw(reinterpret_cast<litehtml::uint_ptr>(&painter), 0, 0, &clip);
    // The painter belongs to the caller and may be gone after this call, so the container must not
    // keep its pointer.
    m_container.setPainter(nullptr);
    paintFindHighlights(painter, m_runs, m_findHighlights, m_currentFindHighlight);
    paintSelection(painter);
    painter.restore();
}

void LitePageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    painter.fillRect(exposed, Qt::white); // the paper under pages without a background
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Goes from viewport pixels to document units: an exposed top of 50 with the bar at 150 and
    // scale 2 gives 100. paintDocument() draws the area at the origin, hence the translation to
    // the exposed corner below.
    const QRectF area((QPointF(exposed.topLeft()) + scroll) / m_scale, QSizeF(exposed.size()) / m_scale);
    painter.save();
    painter.translate(exposed.topLeft());
    paintDocument(painter, area, m_scale);
    painter.restore();
    // Painted after restore(), because the frame and rings are in viewport pixels.
    paintFocus(painter);
}

// The keyboard's place: a ring around the link it is on, and a frame
// around the page while it has the focus from the keyboard (a click shows
// where it is by itself).
void LitePageView::paintFocus(QPainter &painter) const
{
    if (!hasFocus() || !m_keyboardFocus)
        return;
    const QColor ring = palette().color(QPalette::Active, QPalette::Highlight);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ring, 2));
    painter.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
    // The index may be from an earlier layout, so it is checked before use.
    if (m_focusedLink < 0 || m_focusedLink >= int(m_parts.size()))
        return;
    const PagePart &link = m_parts[size_t(m_focusedLink)];
    // One ring for each line the link runs over.
    QRect line;
    const auto drawLine = [&] {
        if (!line.isEmpty())
            painter.drawRoundedRect(QRectF(viewportBox(line)).adjusted(-2, -1, 2, 1), 3, 3);
    };
    for (int i = link.firstRun; i < link.endRun; ++i) {
        const QRect &box = m_runs[size_t(i)].box;
        // A run that starts at or below the bottom of the line gathered so far closes that line's
        // ring and starts the next; the call after the loop draws the last one.
        if (!line.isEmpty() && box.top() >= line.bottom()) {
            drawLine();
            line = QRect();
        }
        line |= box;
    }
    if (link.firstRun == link.endRun)
        line = link.box;
    drawLine();
}

// The reverse of documentPoint(): x = 100 at scale 1.5 with the bar at 30 gives 120. The result is
// rounded outwards, so the box is never cut short.
QRect LitePageView::viewportBox(const QRect &documentBox) const
{
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return QRectF(QPointF(documentBox.topLeft()) * m_scale - scroll, QSizeF(documentBox.size()) * m_scale).toAlignedRect();
}

// Searches beyond `from` without wrapping round; -1 starts before the first part going forward and
// after the last going back. With heading, link, picture, link as parts, 1 forward gives 3, -1
// backward gives 3, and 1 backward gives -1.
int LitePageView::nextLink(int from, bool forward) const
{
    const int count = int(m_parts.size());
    for (int i = forward ? from + 1 : (from < 0 ? count - 1 : from - 1); i >= 0 && i < count; i += forward ? 1 : -1) {
        if (m_parts[size_t(i)].kind == PagePart::Kind::Link)
            return i;
    }
    return -1;
}

void LitePageView::focusLink(int part)
{
    // An index out of range, or of a part that is not a link, counts as "no link". If nothing
    // changes after that, neither a repaint nor a signal follows.
    if (part >= int(m_parts.size()) || (part >= 0 && m_parts[size_t(part)].kind != PagePart::Kind::Link))
        part = -1;
    if (part == m_focusedLink)
        return;
    m_focusedLink = part;
    viewport()->update();
    if (part >= 0) {
        releaseAnchor();
        const QRect box = viewportBox(m_parts[size_t(part)].box);
        const int margin = 20;
        QScrollBar *v = verticalScrollBar();
        // A box top at -30 moves the bar by -50, leaving the margin of 20 above it. At the lower
        // edge qMin() picks the smaller move: in a view 600 high, a box from 590 to 610 moves by
        // 30, but one from 100 to 900 by 80 and not 320, so that the start of a tall link stays in
        // view.
        if (box.top() < margin)
            v->setValue(v->value() + box.top() - margin);
        else if (box.bottom() > viewport()->height() - margin)
            v->setValue(v->value() + qMin(box.top() - margin, box.bottom() - viewport()->height() + margin));
        QScrollBar *h = horizontalScrollBar();
        if (box.left() < 0 || box.right() > viewport()->width())
            h->setValue(h->value() + box.left() - margin);
    }
    if (hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent focused(this, QAccessible::Focus);
        // The part's index serves as the accessible child's number. Without a child, the event
        // says that the page itself has the focus.
        if (part >= 0)
            focused.setChild(part);
        QAccessible::updateAccessibility(&focused);
    }
    Q_EMIT linkFocused(part);
}

void LitePageView::followLink(int part)
{
    if (part >= 0 && part < int(m_parts.size()) && m_parts[size_t(part)].kind == PagePart::Kind::Link)
        Q_EMIT linkClicked(m_parts[size_t(part)].href);
}

// Tab walks the page's links in document order, Shift+Tab back; past the
// last (or before the first) the focus leaves the page.
bool LitePageView::focusNextPrevChild(bool next)
{
    if (hasFocus()) {
        const int target = nextLink(m_focusedLink, next);
        if (target >= 0) {
            // Set here as well because the widget may have got its focus from a click, in which
            // case the ring would stay hidden.
            m_keyboardFocus = true;
            focusLink(target);
            return true;
        }
        focusLink(-1);
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void LitePageView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Closing a menu or coming back to the window is not a new arrival, so the earlier state
    // stays; focusOutEvent() spares the focused link for the same two reasons.
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        m_keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    // Tab enters the page at its first link and Shift+Tab at its last, which is what nextLink()
    // gives for -1 in each direction. A page without links gets the frame only.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
        focusLink(nextLink(-1, reason == Qt::TabFocusReason));
    viewport()->update();
}

void LitePageView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        focusLink(-1);
    viewport()->update();
}

// The selection as the desktop marks selected text: the palette's highlight
// behind, the selected letters drawn anew in its highlighted-text colour,
// and no gap between the selected words of a line.
void LitePageView::paintSelection(QPainter &painter) const
{
    if (m_selectionStart == m_selectionEnd || m_selectionStart.run < 0)
        return;
    // A drag upwards or to the left leaves the end before the start, so the two are put in order
    // first.
    const auto [from, to] = std::minmax(m_selectionStart, m_selectionEnd);
    const QColor back = palette().color(QPalette::Active, QPalette::Highlight);
    const QColor ink = palette().color(QPalette::Active, QPalette::HighlightedText);
    for (int i = from.run; i <= to.run && i < int(m_runs.size()); ++i) {
        const TextRun &run = m_runs[size_t(i)];
        const int start = i == from.run ? from.offset : 0;
        const int end = i == to.run ? to.offset : int(run.text.size());
        const int left = xOfOffset(run, start);
        int right = xOfOffset(run, end);
        // A fully selected run that is not the last is extended to its neighbour on the same line:
        // if it ends at 100 and the next begins at 104, the mark runs to 104. Same line means that
        // the boxes overlap vertically, so a raised index still joins.
        if (i < to.run && end == run.text.size()) {
            const QRect &next = m_runs[size_t(i) + 1].box;
            const bool sameLine = next.top() <= run.box.bottom() && next.bottom() >= run.box.top();
            if (sameLine && next.left() >= right)
                right = next.left();
        }
        if (right <= left)
            continue;
        const QRect marked(left, run.box.top(), right - left, run.box.height());
        painter.fillRect(marked, back);
        painter.save();
        // The whole run is drawn again and clipped to the marked part, which keeps each letter
        // exactly where it was; drawing only the selected characters could shift them through
        // kerning.
        painter.setClipRect(marked, Qt::IntersectClip);
        painter.setFont(run.font);
        painter.setPen(ink);
        painter.drawText(QPointF(run.box.left(), run.box.top() + QFontMetrics(run.font).ascent()), run.text);
        painter.restore();
    }
}

void LitePageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layOut();
}

void LitePageView::scrollContentsBy(int, int)
{
    // The whole viewport is repainted, since paintEvent() reads the bars afresh and the focus
    // frame has to stay at the viewport's edge while the page moves.
    viewport()->update();
}

QPoint LitePageView::documentPoint(QPoint viewportPoint) const
{
    const QPointF scrolled = QPointF(viewportPoint) + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return (scrolled / m_scale).toPoint();
}

int LitePageView::xOfOffset(const TextRun &run, int offset) const
{
    return run.box.left() + QFontMetrics(run.font).horizontalAdvance(run.text.left(offset));
}

// Tries each gap between characters, including the one after the last. With gaps at x = 10, 18 and
// 26, x = 20 gives offset 1; at 22 two gaps are equally near and the lower offset wins.
int LitePageView::offsetInRun(const TextRun &run, int x) const
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i <= run.text.size(); ++i) {
        const int distance = qAbs(xOfOffset(run, i) - x);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// The text place nearest a point: on the point's line the nearest run,
// above the first line the start, between lines the next line's start.
LitePageView::TextPlace LitePageView::placeAt(QPoint p) const
{
    int nearest = -1;
    int nearestDistance = INT_MAX;
    for (int i = 0; i < int(m_runs.size()); ++i) {
        const QRect &box = m_runs[size_t(i)].box;
        if (p.y() < box.top() || p.y() > box.bottom())
            continue;
        // Zero inside the box, otherwise the gap to its nearer side, so a click in the margin
        // beside a line still finds that line's outermost run.
        const int distance = p.x() < box.left() ? box.left() - p.x() : p.x() > box.right() ? p.x() - box.right() : 0;
        if (distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    if (nearest >= 0)
        return {nearest, offsetInRun(m_runs[size_t(nearest)], p.x())};
    for (int i = 0; i < int(m_runs.size()); ++i)
        if (m_runs[size_t(i)].box.top() > p.y())
            return {i, 0};
    // Reached only when no run lies at or below the point: an empty page gives the place with run
    // -1, and a point below the text gives its end.
    if (m_runs.empty())
        return {};
    return {int(m_runs.size()) - 1, int(m_runs.back().text.size())};
}

QString LitePageView::selectedText() const
{
    if (m_selectionStart == m_selectionEnd || m_selectionStart.run < 0)
        return QString();
    const auto [from, to] = std::minmax(m_selectionStart, m_selectionEnd);
    return textBetween(from, to);
}

void LitePageView::selectAll()
{
    if (m_runs.empty())
        return;
    m_selectionStart = {0, 0};
    m_selectionEnd = {int(m_runs.size()) - 1, int(m_runs.back().text.size())};
    viewport()->update();
}

void LitePageView::copySelection() const
{
    const QString text = selectedText();
    // With nothing selected, the clipboard keeps what it has.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

QUrl LitePageView::resolveLink(const QString &href) const
{
    return m_container.resolveLink(href);
}

void LitePageView::showPointer(const QString &cursor)
{
    // A link's hand takes precedence even during a drag; otherwise the text cursor stays for as
    // long as a selection is being drawn.
    if (cursor == u"pointer")
        viewport()->setCursor(Qt::PointingHandCursor);
    else if (cursor == u"text" || m_selecting)
        viewport()->setCursor(Qt::IBeamCursor);
    else
        viewport()->unsetCursor();
}

// litehtml's mouse methods return whether an element's look has changed. The boxes they collect
// are not used: the whole viewport is repainted.
void LitePageView::redrawIfNeeded(bool changed)
{
    if (changed)
        viewport()->update();
}

void LitePageView::mousePressEvent(QMouseEvent *event)
{
    // Handled before the check for a document, so that these buttons also work while no page is
    // loaded.
    if (event->button() == Qt::BackButton || event->button() == Qt::ForwardButton) {
        Q_EMIT(event->button() == Qt::BackButton ? backRequested() : forwardRequested());
        return;
    }
    if (event->button() != Qt::LeftButton || !m_document) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    focusLink(-1); // the mouse takes over from the keyboard
    m_keyboardFocus = false;
    const QPoint p = documentPoint(event->position().toPoint());
    litehtml::position::vector redraw;
    // litehtml takes the point twice: in document coordinates for the flowing content, and in
    // viewport coordinates for elements with a fixed position.
    redrawIfNeeded(m_document->on_lbutton_down(p.x(), p.y(), event->position().x(), event->position().y(), redraw));
    m_pressed = true;
    m_selecting = false;
    m_pressPoint = event->position().toPoint();
    // Read before the selection is overwritten: an old selection has to be wiped off the screen,
    // while a press without one needs no repaint for it. Both ends then start at the pressed
    // place, which is an empty selection.
    const bool hadSelection = !(m_selectionStart == m_selectionEnd);
    m_selectionStart = m_selectionEnd = placeAt(p);
    redrawIfNeeded(hadSelection);
}

void LitePageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_document)
        return;
    const QPoint p = documentPoint(event->position().toPoint());
    // Small movements still count as a click. With a start distance of 10, going from (10, 10) to
    // (14, 13) makes 7 and selects nothing yet. The distance is measured in viewport pixels, so it
    // does not depend on the zoom.
    if (m_pressed && !m_selecting
        && (event->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance())
        m_selecting = true;
    if (m_selecting) {
        m_selectionEnd = placeAt(p);
        viewport()->update();
        return;
    }
    litehtml::position::vector redraw;
    redrawIfNeeded(m_document->on_mouse_over(p.x(), p.y(), event->position().x(), event->position().y(), redraw));
}

// A click follows a link; a drag that selected text does not.
void LitePageView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release without a recorded press, such as the one that ends a double click, must not act
    // as a click.
    if (event->button() != Qt::LeftButton || !m_document || !m_pressed) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    litehtml::position::vector redraw;
    if (m_selecting) {
        m_selecting = false;
        m_selectionEnd = placeAt(documentPoint(event->position().toPoint()));
        // The document is told that the mouse has left, not that the button came up, because it is
        // on_lbutton_up() that makes litehtml report a clicked link.
        m_document->on_mouse_leave(redraw);
        viewport()->update();
        return;
    }
    const QPoint p = documentPoint(event->position().toPoint());
    redrawIfNeeded(m_document->on_lbutton_up(p.x(), p.y(), event->position().x(), event->position().y(), redraw));
}

// A double click selects the word under the pointer.
void LitePageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_runs.empty())
        return;
    const TextPlace at = placeAt(documentPoint(event->position().toPoint()));
    if (at.run < 0 || m_runs[size_t(at.run)].text.trimmed().isEmpty())
        return;
    const TextRun &run = m_runs[size_t(at.run)];
    // placeAt() returns the nearest run however far away it is, so a double click in empty space
    // is turned away here, with 2 CSS pixels of tolerance.
    if (!run.box.adjusted(-2, -2, 2, 2).contains(documentPoint(event->position().toPoint())))
        return;
    m_selectionStart = {at.run, 0};
    m_selectionEnd = {at.run, int(run.text.size())};
    // Keeps the release that follows from following a link, and further movement from starting a
    // drag that would change the selected word.
    m_pressed = false;
    viewport()->update();
}

void LitePageView::leaveEvent(QEvent *event)
{
    if (m_document) {
        litehtml::position::vector redraw;
        redrawIfNeeded(m_document->on_mouse_leave(redraw));
    }
    QAbstractScrollArea::leaveEvent(event);
}

// Goes through triggerAction(), so the steps set in updateScrollBars() apply: 40 pixels for an
// arrow key, one view height for a page. The return value tells keyPressEvent() whether the key
// was used.
bool LitePageView::scrollByKey(int key, Qt::KeyboardModifiers modifiers)
{
    QScrollBar *v = verticalScrollBar();
    QScrollBar *h = horizontalScrollBar();
    switch (key) {
    case Qt::Key_Down: v->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    case Qt::Key_Up: v->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
    case Qt::Key_Right: h->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    case Qt::Key_Left: h->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
    case Qt::Key_PageDown: v->triggerAction(QAbstractSlider::SliderPageStepAdd); return true;
    case Qt::Key_PageUp: v->triggerAction(QAbstractSlider::SliderPageStepSub); return true;
    case Qt::Key_Space:
        v->triggerAction(modifiers & Qt::ShiftModifier ? QAbstractSlider::SliderPageStepSub
                                                       : QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_Home: v->triggerAction(QAbstractSlider::SliderToMinimum); return true;
    case Qt::Key_End: v->triggerAction(QAbstractSlider::SliderToMaximum); return true;
    default: return false;
    }
}

void LitePageView::keyPressEvent(QKeyEvent *event)
{
    releaseAnchor();
    if (event == QKeySequence::Copy) {
        copySelection();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    // Keypad keys carry a modifier of their own and Shift+Space pages upwards, so these two are
    // ignored; with Ctrl or Alt held, the key goes on to the base class.
    const Qt::KeyboardModifiers plain = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const bool follows = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    // Asked before scrollByKey(), since Space would otherwise scroll the page instead of following
    // the focused link.
    if (plain == Qt::NoModifier && follows && m_focusedLink >= 0) {
        followLink(m_focusedLink);
        return;
    }
    if (plain == Qt::NoModifier && scrollByKey(event->key(), event->modifiers()))
        return;
    QAbstractScrollArea::keyPressEvent(event);
}

void LitePageView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("pageContextMenu"));
    QAction *copy = menu.addAction(QStringLiteral("&Kopieren"), this, &LitePageView::copySelection);
    copy->setObjectName(QStringLiteral("copyAction"));
    copy->setShortcut(QKeySequence::Copy);
    // Decided once as the menu opens, which is enough because exec() holds the menu open until the
    // reader has chosen or dismissed it.
    copy->setEnabled(!selectedText().isEmpty());
    QAction *all = menu.addAction(QStringLiteral("Alles &markieren"), this, &LitePageView::selectAll);
    all->setObjectName(QStringLiteral("selectAllAction"));
    all->setShortcut(QKeySequence::SelectAll);
    menu.addSeparator();
    QAction *print = menu.addAction(QStringLiteral("&Drucken \u2026"), this, &LitePageView::printRequested);
    print->setObjectName(QStringLiteral("printAction"));
    print->setShortcut(QKeySequence::Print);
    QAction *preview = menu.addAction(QStringLiteral("Druck&vorschau"), this, &LitePageView::printPreviewRequested);
    preview->setObjectName(QStringLiteral("printPreviewAction"));
    menu.exec(event->globalPos());
}

} // namespace webpane
