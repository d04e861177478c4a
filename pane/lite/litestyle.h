#pragma once

#include <litehtml.h>

#include <QColor>
#include <QFont>
#include <QPen>
#include <QRect>
#include <QString>
#include <QStringList>

// How the light pane turns litehtml's style values into Qt's: colours,
// fonts, border pens and boxes. Pure functions, no widget involved.
namespace webpane::litestyle {

QColor toColor(const litehtml::web_color &color);
QRect toRect(const litehtml::position &pos);

// The families of a CSS font-family list ("'DejaVu Serif', serif"), quotes
// removed, generic names mapped to what the desktop's fonts offer.
QStringList fontFamilies(const QString &cssList);

// The font for a CSS face list, size in CSS pixels, weight (100…900),
// italic flag and text decoration bits (underline, line-through).
QFont font(const QString &cssList, int pixelSize, int weight, bool italic, unsigned decoration);

// The pen style a border style is drawn with (solid for the styles the pane
// draws flat: groove, ridge, inset, outset); Qt::NoPen for none and hidden.
Qt::PenStyle penStyle(litehtml::border_style style);

// The radii of a rounded box, as litehtml hands them over.
bool hasRadius(const litehtml::border_radiuses &radius);

} // namespace webpane::litestyle
