/*
 * Converts litehtml's colours, boxes, border styles and CSS font settings into their Qt
 * counterparts. The functions share no state, so they can be called in any order. A font takes the
 * longest path: its CSS list is split into families with generic names mapped, and that one list
 * then both fills the font and decides its style hint.
 */
#include "litestyle.h"

namespace webpane::litestyle {

QColor toColor(const litehtml::web_color &color)
{
    return QColor(color.red, color.green, color.blue, color.alpha);
}

QRect toRect(const litehtml::position &pos)
{
    return QRect(pos.x, pos.y, pos.width, pos.height);
}

namespace {

// The generic CSS families, as fontconfig names them on the desktop.
QString desktopFamily(const QString &generic)
{
    if (generic == u"serif")
        return QStringLiteral("serif");
    if (generic == u"sans-serif" || generic == u"system-ui")
        return QStringLiteral("sans-serif");
    if (generic == u"monospace")
        return QStringLiteral("monospace");
    if (generic == u"cursive")
        return QStringLiteral("cursive");
    if (generic == u"fantasy")
        return QStringLiteral("fantasy");
    // Empty means not a generic name; fontFamilies then keeps the name as written.
    return QString();
}

QFont::StyleHint styleHintOf(const QStringList &families)
{
    // The first generic name decides: "'DejaVu Serif', monospace, serif" gives Monospace. Cursive
    // and fantasy set no hint.
    for (const QString &family : families) {
        if (family == u"serif")
            return QFont::Serif;
        if (family == u"sans-serif")
            return QFont::SansSerif;
        if (family == u"monospace")
            return QFont::Monospace;
    }
    return QFont::AnyStyle;
}

} // namespace

QStringList fontFamilies(const QString &cssList)
{
    QStringList families;
    for (QString name : cssList.split(u',', Qt::SkipEmptyParts)) {
        name = name.trimmed();
        // A quoted name skips the generic lookup. The size check keeps a lone quote mark from
        // counting as both ends of a pair.
        if (name.size() >= 2 && (name.front() == u'"' || name.front() == u'\'') && name.back() == name.front())
            name = name.mid(1, name.size() - 2).trimmed();
        else if (const QString generic = desktopFamily(name.toLower()); !generic.isEmpty())
            name = generic;
        // Compared after mapping, so "system-ui, sans-serif" leaves a single sans-serif.
        if (!name.isEmpty() && !families.contains(name))
            families << name;
    }
    return families;
}

QFont font(const QString &cssList, int pixelSize, int weight, bool italic, unsigned decoration)
{
    QFont result;
    const QStringList families = fontFamilies(cssList);
    if (!families.isEmpty())
        result.setFamilies(families);
    result.setStyleHint(styleHintOf(families));
    // Qt accepts only pixel sizes above zero, so 0 becomes 1.
    result.setPixelSize(qMax(1, pixelSize));
    result.setWeight(QFont::Weight(qBound(100, weight, 900)));
    result.setItalic(italic);
    result.setUnderline(decoration & litehtml::font_decoration_underline);
    result.setStrikeOut(decoration & litehtml::font_decoration_linethrough);
    result.setOverline(decoration & litehtml::font_decoration_overline);
    result.setKerning(true);
    return result;
}

Qt::PenStyle penStyle(litehtml::border_style style)
{
    switch (style) {
    case litehtml::border_style_none:
    case litehtml::border_style_hidden:
        return Qt::NoPen;
    case litehtml::border_style_dotted:
        return Qt::DotLine;
    case litehtml::border_style_dashed:
        return Qt::DashLine;
    // Double borders also end up here, as one solid line.
    default:
        return Qt::SolidLine;
    }
}

bool hasRadius(const litehtml::border_radiuses &r)
{
    // One positive radius on either axis of a single corner is enough.
    return r.top_left_x > 0 || r.top_left_y > 0 || r.top_right_x > 0 || r.top_right_y > 0 || r.bottom_left_x > 0
        || r.bottom_left_y > 0 || r.bottom_right_x > 0 || r.bottom_right_y > 0;
}

} // namespace webpane::litestyle
