/*
 * Serves litehtml as its host: it supplies fonts, pictures, stylesheets and page measurements
 * during layout, and paints text, markers, backgrounds and borders with QPainter. Handles from
 * litehtml are plain pointers, a LiteFont for a font and a QPainter for a drawing context, cast
 * back at the top of each callback. startDocument comes first for a page, since addresses resolve
 * against the base it sets and pictures are cached until the next call. Drawing callbacks take the
 * painter from their handle, but clips act on the one given to setPainter, so both must be the
 * same painter.
 */
#include "litecontainer.h"

#include "liteelements.h"
#include "litestyle.h"
#include "svgstyles.h"
#include "pagesource.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScreen>
#include <QSvgRenderer>

namespace webpane {

using namespace litestyle;

namespace {

// A font litehtml asked for, with its metrics made once.
struct LiteFont {
    // Measuring and drawing go through the same QFont, so the widths litehtml lays out with belong
    // to the glyphs draw_text paints.
    explicit LiteFont(const QFont &f) : font(f), metrics(f) {}
    QFont font;
    QFontMetrics metrics;
};

// The handle must come from create_font and not yet have been given to delete_font; nothing here
// can check that.
LiteFont &fontAt(litehtml::uint_ptr handle)
{
    return *reinterpret_cast<LiteFont *>(handle);
}

// The drawing context is the address of a live QPainter cast to an integer, so whoever starts the
// drawing must pass exactly that.
QPainter &painterAt(litehtml::uint_ptr hdc)
{
    return *reinterpret_cast<QPainter *>(hdc);
}

// A null pointer gives an empty string, so callers can hand over optional litehtml strings
// unchecked.
QString text(const litehtml::tchar_t *utf8)
{
    return QString::fromUtf8(utf8 ? utf8 : "");
}

// The name is tested first; otherwise "<svg" within the first 512 bytes decides, which finds
// drawings served under another name, even after an XML declaration.
bool isSvg(const QUrl &url, const QByteArray &bytes)
{
    return url.path().endsWith(u".svg", Qt::CaseInsensitive) || url.path().endsWith(u".svgz", Qt::CaseInsensitive)
        || bytes.left(512).contains("<svg");
}

// Runs clockwise from the top edge. Each arc's box is twice the corner's radii wide and high, and
// Qt counts angles counterclockwise from three o'clock, so a sweep of -90 turns clockwise: the top
// right arc goes from 90 to 0 degrees. A corner with radius 0 shrinks to a plain corner.
QPainterPath roundedRect(const QRectF &r, const litehtml::border_radiuses &radius)
{
    QPainterPath path;
    const qreal tlx = radius.top_left_x, tly = radius.top_left_y;
    const qreal trx = radius.top_right_x, try_ = radius.top_right_y;
    const qreal brx = radius.bottom_right_x, bry = radius.bottom_right_y;
    const qreal blx = radius.bottom_left_x, bly = radius.bottom_left_y;
    path.moveTo(r.left() + tlx, r.top());
    path.lineTo(r.right() - trx, r.top());
    path.arcTo(QRectF(r.right() - 2 * trx, r.top(), 2 * trx, 2 * try_), 90, -90);
    path.lineTo(r.right(), r.bottom() - bry);
    path.arcTo(QRectF(r.right() - 2 * brx, r.bottom() - 2 * bry, 2 * brx, 2 * bry), 0, -90);
    path.lineTo(r.left() + blx, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bly, 2 * blx, 2 * bly), 270, -90);
    path.lineTo(r.left(), r.top() + tly);
    path.arcTo(QRectF(r.left(), r.top(), 2 * tlx, 2 * tly), 180, -90);
    path.closeSubpath();
    return path;
}

// The radii of the inner edge of a border.
litehtml::border_radiuses innerRadius(litehtml::border_radiuses r, const litehtml::borders &b)
{
    litehtml::margins widths;
    widths.left = b.left.width;
    widths.right = b.right.width;
    widths.top = b.top.width;
    widths.bottom = b.bottom.width;
    // Each corner radius shrinks by the widths of the two sides that meet there: an outer radius
    // of 10 with a left border of 3 leaves 7 across. The argument is a copy, so the caller's radii
    // stay as they were.
    r -= widths;
    return r;
}

// The sides that show (a width and a style), when they are all solid lines of
// one colour: then a rounded border is one ring, even when some sides are
// missing (a column vector's round brackets are a left and a right border).
// Null when nothing shows or the sides differ.
const litehtml::border *alikeVisibleSides(const litehtml::borders &b)
{
    const litehtml::border *first = nullptr;
    for (const litehtml::border *side : {&b.top, &b.right, &b.bottom, &b.left}) {
        // A side that does not show is passed over rather than counted as different, so a left and
        // right border alone can still match.
        if (side->width <= 0 || penStyle(side->style) == Qt::NoPen)
            continue;
        if (side->style != litehtml::border_style_solid)
            return nullptr;
        if (!first) {
            first = side;
            continue;
        }
        if (side->color.red != first->color.red || side->color.green != first->color.green
            || side->color.blue != first->color.blue || side->color.alpha != first->color.alpha)
            return nullptr;
    }
    // Points into the borders passed in, so it is valid only as long as they are.
    return first;
}

// One side of a border as the trapezoid between the outer and inner box.
QPolygonF sidePolygon(const QRectF &o, const QRectF &i, int side)
{
    // Sides are numbered 0 top, 1 right, 2 bottom, 3 left, the order of the array in draw_borders.
    // The slanted ends make neighbouring sides of different colours meet along the corner's
    // diagonal.
    switch (side) {
    case 0: // top
        return QPolygonF({o.topLeft(), o.topRight(), i.topRight(), i.topLeft()});
    case 1: // right
        return QPolygonF({o.topRight(), o.bottomRight(), i.bottomRight(), i.topRight()});
    case 2: // bottom
        return QPolygonF({o.bottomLeft(), o.bottomRight(), i.bottomRight(), i.bottomLeft()});
    default: // left
        return QPolygonF({o.topLeft(), o.bottomLeft(), i.bottomLeft(), i.topLeft()});
    }
}

// A dotted or dashed side: a line along the middle of the side.
void drawBrokenSide(QPainter &painter, const QRectF &o, const litehtml::border &border, int side)
{
    QPen pen(toColor(border.color), border.width, penStyle(border.style), Qt::FlatCap);
    painter.setPen(pen);
    // A pen paints to both sides of its line, so the line is moved in by half the width: a 4 pixel
    // top border is drawn 2 pixels below the outer edge and stays inside the box.
    const qreal h = border.width / 2.0;
    switch (side) {
    case 0: painter.drawLine(QPointF(o.left(), o.top() + h), QPointF(o.right(), o.top() + h)); break;
    case 1: painter.drawLine(QPointF(o.right() - h, o.top()), QPointF(o.right() - h, o.bottom())); break;
    case 2: painter.drawLine(QPointF(o.left(), o.bottom() - h), QPointF(o.right(), o.bottom() - h)); break;
    default: painter.drawLine(QPointF(o.left() + h, o.top()), QPointF(o.left() + h, o.bottom())); break;
    }
}

// "80vh" as pixels of the viewport's height, "50vw" of its width.
QString viewportLengthsInPixels(const QString &css, QSize viewport)
{
    // The sign is not part of the match and is copied through, so "-10vh" at a height of 600
    // becomes "-60px". The word boundary keeps longer words that merely begin with these units
    // from matching.
    static const QRegularExpression length(QStringLiteral(R"((\d*\.?\d+)(vh|vw)\b)"));
    QString result;
    qsizetype done = 0;
    for (auto it = length.globalMatch(css); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int whole = m.captured(2) == u"vh" ? viewport.height() : viewport.width();
        result += QStringView(css).mid(done, m.capturedStart() - done);
        // With a viewport 600 high, "80vh" becomes "480px". The number is fixed from here on, so a
        // change of viewport needs the styles adapted again from their original text.
        result += QString::number(qRound(m.captured(1).toDouble() * whole / 100.0)) + u"px";
        done = m.capturedEnd();
    }
    result += QStringView(css).mid(done);
    return result;
}

} // namespace

LiteContainer::LiteContainer() = default;
LiteContainer::~LiteContainer() = default;

// picture() fills either the raster or the drawing, never both; with neither, the address was not
// local or could not be read or decoded.
bool LiteContainer::Picture::isNull() const { return raster.isNull() && !drawing; }

QSize LiteContainer::Picture::size() const
{
    // A drawing reports its own default size, and a null picture reports 0 by 0.
    return drawing ? drawing->defaultSize() : raster.size();
}

void LiteContainer::startDocument(const QUrl &url)
{
    // The base starts as the page's own address and stays so unless set_base_url changes it. The
    // folder is handed to readResource for pictures and stylesheets alike.
    m_url = url;
    m_base = url;
    m_documentFolder = QFileInfo(url.toLocalFile()).absolutePath();
    m_caption.clear();
    // Ends the life of every reference picture() has returned, so none may be held across this
    // call.
    m_pictures.clear();
}

void LiteContainer::setPainter(QPainter *painter)
{
    // Clips left open are undone while the old painter is still set, because each one holds a
    // save() on that painter. The loop ends because clips are counted only while a painter is set,
    // so a null painter goes with a depth of 0.
    while (m_clipDepth > 0)
        del_clip();
    m_painter = painter;
}

QFont LiteContainer::fontOf(litehtml::uint_ptr handle) const
{
    // Handle 0 means no font and gives the application's default font.
    return handle ? fontAt(handle).font : QFont();
}

QString LiteContainer::adaptStyles(QString css) const
{
    // A query that always holds and one that never does, in terms litehtml knows.
    static const QRegularExpression dark(QStringLiteral(R"(\(\s*prefers-color-scheme\s*:\s*dark\s*\))"));
    static const QRegularExpression light(QStringLiteral(R"(\(\s*prefers-color-scheme\s*:\s*light\s*\))"));
    const QString holds = QStringLiteral("(min-width: 0px)");
    const QString fails = QStringLiteral("(max-width: -1px)");
    // m_print also sets the media type in get_media_features, so a printed page is light and
    // matches print rules together.
    const bool darkPage = m_dark && !m_print; // paper is light
    // On a dark page the dark query becomes the one that holds and the light query the one that
    // fails; otherwise they swap. One of the two thus applies, and litehtml never has to
    // understand the feature itself.
    css.replace(dark, darkPage ? holds : fails);
    css.replace(light, darkPage ? fails : holds);
    // A block that holds its floats: litehtml's blocks do, for what the
    // pages use it for.
    static const QRegularExpression flowRoot(QStringLiteral(R"(display\s*:\s*flow-root)"));
    css.replace(flowRoot, QStringLiteral("display: block"));
    // Lengths are converted for the whole sheet, including those inside media queries.
    return viewportLengthsInPixels(css, m_viewport);
}

QString LiteContainer::adaptPageStyles(const QString &html) const
{
    // The middle group is lazy, so each match ends at the first closing tag and two style elements
    // are not taken as one.
    static const QRegularExpression styleElement(QStringLiteral(R"((<style\b[^>]*>)(.*?)(</style\s*>))"),
                                                 QRegularExpression::CaseInsensitiveOption
                                                     | QRegularExpression::DotMatchesEverythingOption);
    QString page;
    qsizetype done = 0;
    for (auto it = styleElement.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Everything up to the end of the opening tag is copied unchanged, and only the element's
        // content is rewritten. Style attributes elsewhere in the page are left alone.
        page += QStringView(html).mid(done, m.capturedStart(2) - done);
        page += adaptStyles(m.captured(2));
        done = m.capturedEnd(2);
    }
    page += QStringView(html).mid(done);
    return page;
}

litehtml::uint_ptr LiteContainer::create_font(const litehtml::tchar_t *faceName, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics *fm)
{
    // Ownership passes to litehtml through the handle, and delete_font frees it.
    auto *made = new LiteFont(font(text(faceName), size, weight, italic == litehtml::fontStyleItalic, decoration));
    if (fm) {
        const QFontMetrics &metrics = made->metrics;
        fm->ascent = metrics.ascent();
        fm->descent = metrics.descent();
        fm->height = metrics.lineSpacing();
        fm->x_height = metrics.xHeight();
        // Asks litehtml to draw spaces too when the font is slanted or decorated; otherwise an
        // underline would break off between words.
        fm->draw_spaces = italic == litehtml::fontStyleItalic || decoration != 0;
    }
    return reinterpret_cast<litehtml::uint_ptr>(made);
}

void LiteContainer::delete_font(litehtml::uint_ptr hFont)
{
    delete &fontAt(hFont);
}

int LiteContainer::text_width(const litehtml::tchar_t *utf8, litehtml::uint_ptr hFont)
{
    // Uses the advance rather than the ink width, so consecutive pieces of text line up when
    // placed side by side.
    return fontAt(hFont).metrics.horizontalAdvance(text(utf8));
}

void LiteContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t *utf8, litehtml::uint_ptr hFont,
                              litehtml::web_color color, const litehtml::position &pos)
{
    QPainter &painter = painterAt(hdc);
    const LiteFont &f = fontAt(hFont);
    painter.setFont(f.font);
    painter.setPen(toColor(color));
    // litehtml gives the top of the text box while Qt draws from the baseline, so the ascent is
    // added: a top of 100 with an ascent of 15 draws at 115.
    painter.drawText(QPointF(pos.x, pos.y + f.metrics.ascent()), text(utf8));
}

int LiteContainer::pt_to_px(int pt) const
{
    // 12pt gives 16 pixels, and 10pt gives 13.33, rounded to 13.
    return qRound(pt * 96.0 / 72.0); // CSS pixels: 96 to the inch
}

int LiteContainer::get_default_font_size() const { return 16; }

const litehtml::tchar_t *LiteContainer::get_default_font_name() const { return "serif"; }

void LiteContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker &marker)
{
    QPainter &painter = painterAt(hdc);
    const QRectF box = toRect(marker.pos);
    const QColor color = toColor(marker.color);
    // A marker image is drawn at its own size from the marker's corner, not scaled to the marker
    // box. If it could not be loaded, the plain marker below is drawn in its place.
    if (!marker.image.empty()) {
        const Picture &pic = picture(resolve(marker.image.c_str(), marker.baseurl));
        if (!pic.isNull()) {
            drawPicture(painter, pic, QRect(marker.pos.x, marker.pos.y, pic.size().width(), pic.size().height()));
            return;
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (marker.marker_type) {
    case litehtml::list_style_type_disc:
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(box);
        break;
    case litehtml::list_style_type_circle:
        painter.setPen(QPen(color, 1));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel inward on each side keeps the 1 pixel outline within the box.
        painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    case litehtml::list_style_type_square:
        painter.fillRect(box, color);
        break;
    default:
        break; // numbers and letters: litehtml draws them as text
    }
    painter.restore();
}

QUrl LiteContainer::resolve(const litehtml::tchar_t *src, const litehtml::tchar_t *baseurl) const
{
    const QString base = text(baseurl);
    // A base passed in may itself be relative, as from a stylesheet, so it is first resolved
    // against the page's base.
    const QUrl from = base.isEmpty() ? m_base : m_base.resolved(QUrl(base));
    return from.resolved(QUrl(text(src).trimmed()));
}

const LiteContainer::Picture &LiteContainer::picture(const QUrl &url)
{
    const QString key = url.toString();
    // Failures are cached as well: a missing picture is stored as null and not looked up again
    // until startDocument clears the cache.
    if (auto found = m_pictures.constFind(key); found != m_pictures.constEnd())
        return *found;
    Picture pic;
    // Other addresses are never fetched; they end up as a null picture.
    if (url.isLocalFile()) {
        const QByteArray bytes = readResource(m_documentFolder, url.toLocalFile());
        if (!bytes.isEmpty() && isSvg(url, bytes)) {
            // The style rules are applied to the SVG's bytes before QSvgRenderer parses them, and
            // a drawing it rejects leaves the picture null.
            auto renderer = std::make_shared<QSvgRenderer>(withStyleRulesApplied(bytes));
            if (renderer->isValid())
                pic.drawing = renderer;
        } else if (!bytes.isEmpty()) {
            pic.raster = QImage::fromData(bytes);
        }
    }
    return *m_pictures.insert(key, pic);
}

// SVG drawings are drawn as vectors, so they are sharp at every device
// pixel ratio and zoom, and stay vectors when printed.
void LiteContainer::drawPicture(QPainter &painter, const Picture &pic, const QRect &target) const
{
    if (pic.drawing) {
        // The drawing's texts start from the painter's font: the page's last
        // font, in pixels, would override the sizes the drawing gives them.
        painter.save();
        painter.setFont(QFont());
        pic.drawing->render(&painter, QRectF(target));
        painter.restore();
    } else {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, pic.raster);
        painter.restore();
    }
}

void LiteContainer::load_image(const litehtml::tchar_t *src, const litehtml::tchar_t *baseurl, bool)
{
    // Called for its effect on the cache, so that measuring and drawing later find the picture
    // there.
    picture(resolve(src, baseurl));
}

void LiteContainer::get_image_size(const litehtml::tchar_t *src, const litehtml::tchar_t *baseurl,
                                   litehtml::size &sz)
{
    // A picture that could not be loaded reports 0 by 0.
    const QSize size = picture(resolve(src, baseurl)).size();
    sz.width = size.width();
    sz.height = size.height();
}

void LiteContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint &bg)
{
    QPainter &painter = painterAt(hdc);
    painter.save();
    const QRect clip = toRect(bg.clip_box);
    if (hasRadius(bg.border_radius)) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The curve follows the border box, while the clip box may be smaller. Both clips
        // intersect, so the background stays within the rounded corners and within its own area.
        painter.setClipPath(roundedRect(toRect(bg.border_box), bg.border_radius), Qt::IntersectClip);
    }
    painter.setClipRect(clip, Qt::IntersectClip);
    // The colour goes down before the image, so it shows through transparent parts and where the
    // image does not repeat.
    if (bg.color.alpha > 0)
        painter.fillRect(clip, toColor(bg.color));
    if (!bg.image.empty()) {
        const Picture &pic = picture(resolve(bg.image.c_str(), bg.baseurl.c_str()));
        if (!pic.isNull())
            drawTiled(painter, pic, bg);
    }
    painter.restore();
}

void LiteContainer::drawTiled(QPainter &painter, const Picture &pic, const litehtml::background_paint &bg) const
{
    // A width or height of 0 or less means none was given, and the picture's own is used for it.
    const QSize tile(bg.image_size.width > 0 ? bg.image_size.width : pic.size().width(),
                     bg.image_size.height > 0 ? bg.image_size.height : pic.size().height());
    // Also keeps the division by the tile size below from dividing by zero.
    if (tile.isEmpty())
        return;
    const QRect clip = toRect(bg.clip_box);
    const bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
    const bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
    auto starts = [](int origin, int step, int from, int to, bool repeat) {
        std::vector<int> at;
        if (!repeat) {
            at.push_back(origin);
            return at;
        }
        // Goes back by whole tiles to a start at or before the visible edge. With origin 10, step
        // 30 and a range of 0 to 50, the first is -20, and tiles start at -20, 10 and 40. Division
        // truncates toward zero, so an origin left of the range can start a tile too early; the
        // test in the loop drops tiles that end before the range.
        int first = origin - ((origin - from) / step + 1) * step;
        for (int v = first; v < to; v += step)
            if (v + step > from)
                at.push_back(v);
        return at;
    };
    // QRect's bottom() and right() name the last pixel inside, so 1 is added to get the exclusive
    // end the helper expects.
    for (int y : starts(bg.position_y, tile.height(), clip.top(), clip.bottom() + 1, repeatY))
        for (int x : starts(bg.position_x, tile.width(), clip.left(), clip.right() + 1, repeatX))
            drawPicture(painter, pic, QRect(QPoint(x, y), tile));
}

void LiteContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders &borders,
                                 const litehtml::position &draw_pos, bool)
{
    QPainter &painter = painterAt(hdc);
    const QRectF outer = toRect(draw_pos);
    const QRectF inner = outer.adjusted(borders.left.width, borders.top.width, -borders.right.width,
                                        -borders.bottom.width);
    painter.save();
    // Without a radius, or when the visible sides differ in style or colour, the sides are drawn
    // one by one below with straight edges.
    const litehtml::border *ringSide = hasRadius(borders.radius) ? alikeVisibleSides(borders) : nullptr;
    if (ringSide) {
        painter.setRenderHint(QPainter::Antialiasing);
        // Sides that do not show count as width 0 for the inner curve.
        litehtml::borders shown = borders;
        for (litehtml::border *side : {&shown.top, &shown.right, &shown.bottom, &shown.left}) {
            if (penStyle(side->style) == Qt::NoPen)
                side->width = 0;
        }
        const QRectF shownInner = outer.adjusted(shown.left.width, shown.top.width, -shown.right.width,
                                                 -shown.bottom.width);
        QPainterPath ring = roundedRect(outer, borders.radius);
        ring.addPath(roundedRect(shownInner, innerRadius(borders.radius, shown)));
        // With the odd-even rule the area inside both outlines counts as outside, which leaves
        // just the band between them filled.
        ring.setFillRule(Qt::OddEvenFill);
        painter.fillPath(ring, toColor(ringSide->color));
        painter.restore();
        return;
    }
    const litehtml::border *sides[] = {&borders.top, &borders.right, &borders.bottom, &borders.left};
    for (int side = 0; side < 4; ++side) {
        const litehtml::border &border = *sides[side];
        const Qt::PenStyle style = penStyle(border.style);
        if (border.width <= 0 || style == Qt::NoPen || border.color.alpha == 0)
            continue;
        if (style != Qt::SolidLine) {
            drawBrokenSide(painter, outer, border, side);
        } else if (border.style == litehtml::border_style_double && border.width >= 3) {
            // Two bands, each a third of the width, with the middle third left open: a 6 pixel
            // border gives 2 painted, 2 empty, 2 painted. Only the side being drawn is moved,
            // outer edge inward and inner edge outward. Below 3 pixels there is no room for a gap,
            // and the side is drawn as one solid band.
            const qreal third = border.width / 3.0;
            const QRectF middleOuter = outer.adjusted(side == 3 ? third : 0, side == 0 ? third : 0,
                                                      side == 1 ? -third : 0, side == 2 ? -third : 0);
            const QRectF middleInner = inner.adjusted(side == 3 ? -third : 0, side == 0 ? -third : 0,
                                                      side == 1 ? third : 0, side == 2 ? third : 0);
            painter.setPen(Qt::NoPen);
            painter.setBrush(toColor(border.color));
            painter.drawPolygon(sidePolygon(outer, middleOuter, side));
            painter.drawPolygon(sidePolygon(middleInner, inner, side));
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(toColor(border.color));
            painter.drawPolygon(sidePolygon(outer, inner, side));
        }
    }
    painter.restore();
}

void LiteContainer::set_caption(const litehtml::tchar_t *caption)
{
    m_caption = text(caption);
}

void LiteContainer::set_base_url(const litehtml::tchar_t *base_url)
{
    const QString base = text(base_url);
    // Resolved against the page's address and not the current base, so repeated calls replace each
    // other instead of adding up. An empty base returns to the page's address.
    m_base = base.isEmpty() ? m_url : m_url.resolved(QUrl(base));
}

void LiteContainer::link(const std::shared_ptr<litehtml::document> &, const litehtml::element::ptr &) {}

void LiteContainer::on_anchor_click(const litehtml::tchar_t *url, const litehtml::element::ptr &)
{
    // The callback is optional, and the address is passed on as written in the page, not resolved.
    if (onAnchorClick)
        onAnchorClick(text(url));
}

void LiteContainer::set_cursor(const litehtml::tchar_t *cursor)
{
    if (onCursor)
        onCursor(text(cursor));
}

void LiteContainer::transform_text(litehtml::tstring &utf8, litehtml::text_transform tt)
{
    QString value = text(utf8.c_str());
    switch (tt) {
    case litehtml::text_transform_uppercase:
        // Uppercasing can lengthen the text, as "ß" becomes "SS", so the whole string is replaced
        // rather than changed in place.
        value = value.toUpper();
        break;
    case litehtml::text_transform_lowercase:
        value = value.toLower();
        break;
    case litehtml::text_transform_capitalize:
        if (!value.isEmpty())
            value[0] = value[0].toUpper();
        break;
    case litehtml::text_transform_none:
        break;
    }
    utf8 = value.toStdString();
}

// Linked stylesheets come from local files only: a regular file that is not
// hidden. Relative names inside them resolve against the stylesheet.
void LiteContainer::import_css(litehtml::tstring &css, const litehtml::tstring &url, litehtml::tstring &baseurl)
{
    // baseurl is read here before it is overwritten below: it comes in as the base of the
    // importing sheet and goes out as this sheet's own address.
    const QUrl sheet = resolve(url.c_str(), baseurl.c_str());
    // Cleared first, so a sheet that is not local yields no rules and leaves baseurl as it was.
    css.clear();
    if (!sheet.isLocalFile())
        return;
    const QByteArray bytes = readResource(m_documentFolder, sheet.toLocalFile());
    css = adaptStyles(QString::fromUtf8(bytes)).toStdString();
    baseurl = sheet.toString().toStdString();
}

void LiteContainer::set_clip(const litehtml::position &pos, const litehtml::border_radiuses &radius, bool, bool)
{
    if (!m_painter)
        return;
    // Each clip is one save() on the painter, undone by one restore() in del_clip. Drawing
    // callbacks must therefore balance their own saves, or del_clip would restore the wrong state.
    // Intersecting keeps a nested clip within the one around it.
    m_painter->save();
    ++m_clipDepth;
    if (hasRadius(radius))
        m_painter->setClipPath(roundedRect(toRect(pos), radius), Qt::IntersectClip);
    else
        m_painter->setClipRect(toRect(pos), Qt::IntersectClip);
}

void LiteContainer::del_clip()
{
    // A call without an open clip is ignored, so the painter is never restored past the state it
    // was handed over in.
    if (!m_painter || m_clipDepth == 0)
        return;
    m_painter->restore();
    --m_clipDepth;
}

void LiteContainer::get_client_rect(litehtml::position &client) const
{
    // The origin is fixed at 0, 0, and the size is the same viewport that vh and vw lengths are
    // worked out from.
    client = litehtml::position(0, 0, m_viewport.width(), m_viewport.height());
}

std::shared_ptr<litehtml::element> LiteContainer::create_element(const litehtml::tchar_t *tag,
                                                                 const litehtml::string_map &,
                                                                 const std::shared_ptr<litehtml::document> &doc)
{
    return createLiteElement(tag, doc);
}

void LiteContainer::get_media_features(litehtml::media_features &media) const
{
    media.type = m_print ? litehtml::media_type_print : litehtml::media_type_screen;
    media.width = m_viewport.width();
    media.height = m_viewport.height();
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the viewport stands in for the device, so device queries still get a size.
    const QSize device = screen ? screen->size() : m_viewport;
    media.device_width = device.width();
    media.device_height = device.height();
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    // Matches the 96 pixels to the inch that pt_to_px uses.
    media.resolution = 96;
}

void LiteContainer::get_language(litehtml::tstring &language, litehtml::tstring &culture) const
{
    // Fixed, whatever language the page declares.
    language = "de";
    culture = "de-DE";
}

} // namespace webpane
