#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Window geometry is designed in twips; Qt works in device-independent
// pixels. This is the one place where the two meet.
namespace twips {

inline constexpr int perPixel = 15;

constexpr int toPixels(int twips) { return (twips >= 0 ? twips + perPixel / 2 : twips - perPixel / 2) / perPixel; }
constexpr int fromPixels(int pixels) { return pixels * perPixel; }

inline QRect toPixels(int left, int top, int width, int height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}
inline QSize toPixels(QSize s) { return QSize(toPixels(s.width()), toPixels(s.height())); }
inline QSize fromPixels(QSize s) { return QSize(fromPixels(s.width()), fromPixels(s.height())); }

} // namespace twips
