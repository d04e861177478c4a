#include "icons.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSvgRenderer>

#include <functional>

namespace viewer::icons {

namespace {

// Every picture is drawn on a 32 x 32 canvas and scaled by the painter.
using Drawing = std::function<void(QPainter &)>;

QPixmap draw(int size, const QColor &background, const Drawing &drawing)
{
    QPixmap pixmap(size, size);
    pixmap.fill(background);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, size > 16);
    painter.scale(size / 32.0, size / 32.0);
    drawing(painter);
    return pixmap;
}

QIcon iconOf(const Drawing &drawing)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(draw(size, Qt::transparent, drawing));
    return icon;
}

void drawArrow(QPainter &p, bool pointingLeft)
{
    QPolygonF arrow({{4, 16}, {15, 5}, {15, 11}, {28, 11}, {28, 21}, {15, 21}, {15, 27}});
    if (!pointingLeft) {
        for (QPointF &point : arrow)
            point.setX(32 - point.x());
    }
    p.setPen(QPen(QColor(0, 70, 0), 1.5));
    p.setBrush(QColor(40, 160, 60));
    p.drawPolygon(arrow);
}

void drawOpenBook(QPainter &p)
{
    p.setPen(QPen(QColor(40, 40, 90), 1.5));
    p.setBrush(QColor(60, 90, 170)); // the cover behind the pages
    p.drawPolygon(QPolygonF({{2, 9}, {16, 12}, {30, 9}, {30, 27}, {16, 29}, {2, 27}}));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{4, 6}, {16, 9}, {16, 26}, {4, 23}}));
    p.drawPolygon(QPolygonF({{28, 6}, {16, 9}, {16, 26}, {28, 23}}));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int line = 0; line < 4; ++line) {
        const qreal y = 12 + 3 * line;
        p.drawLine(QPointF(6, y), QPointF(14, y + 2));
        p.drawLine(QPointF(18, y + 2), QPointF(26, y));
    }
}

void drawScreen(QPainter &p, const QColor &glass)
{
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(QRectF(2, 3, 28, 21)); // the case
    p.setBrush(glass);
    p.drawRect(QRectF(5, 6, 22, 15));
    p.setBrush(QColor(100, 100, 100));
    p.drawRect(QRectF(10, 25, 12, 4)); // the foot
}

void drawScreenWithCurve(QPainter &p)
{
    drawScreen(p, Qt::white);
    QPainterPath curve(QPointF(6, 18));
    curve.cubicTo(QPointF(11, 2), QPointF(18, 24), QPointF(26, 8));
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
}

void drawSlantedArrow(QPainter &p)
{
    p.setPen(QPen(QColor(0, 0, 160), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 27), QPointF(24, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    p.drawPolygon(QPolygonF({{29, 3}, {27, 16}, {16, 5}}));
}

void drawZigZagGraph(QPainter &p)
{
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(4, 2), QPointF(4, 28)); // axes
    p.drawLine(QPointF(4, 28), QPointF(30, 28));
    p.setPen(QPen(QColor(0, 140, 0), 2.5));
    p.drawPolyline(QPolygonF({{5, 24}, {10, 10}, {15, 20}, {20, 6}, {25, 16}, {30, 4}}));
}

void drawPens(QPainter &p)
{
    const auto pen = [&p](qreal angle, const QColor &colour) {
        p.save();
        p.translate(16, 16);
        p.rotate(angle);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(colour);
        p.drawRect(QRectF(-2.5, -13, 5, 19)); // the barrel
        p.setBrush(QColor(240, 210, 160));
        p.drawPolygon(QPolygonF({{-2.5, 6}, {2.5, 6}, {0, 13}})); // the point
        p.restore();
    };
    pen(-35, QColor(220, 30, 30));
    pen(0, QColor(30, 90, 220));
    pen(35, QColor(30, 160, 60));
}

void drawParabola(QPainter &p)
{
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(2, 26), QPointF(30, 26));
    p.drawLine(QPointF(16, 2), QPointF(16, 30));
    QPainterPath parabola(QPointF(5, 3));
    parabola.quadTo(QPointF(16, 49), QPointF(27, 3)); // vertex at (16, 26)
    p.setPen(QPen(QColor(180, 0, 180), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(parabola);
}

} // namespace

QIcon programIcon(QStringView svgFile)
{
    QSvgRenderer svg(svgFile.toString());
    if (!svg.isValid())
        return {};
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        svg.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon leftArrow()
{
    return iconOf([](QPainter &p) { drawArrow(p, true); });
}

QIcon rightArrow()
{
    return iconOf([](QPainter &p) { drawArrow(p, false); });
}

QIcon openBook()
{
    return iconOf(drawOpenBook);
}

QList<QPixmap> imageListPictures()
{
    const QList<Drawing> drawings = {
        drawScreenWithCurve,
        drawSlantedArrow,
        [](QPainter &p) { drawScreen(p, QColor(0, 0, 200)); },
        drawZigZagGraph,
        drawPens,
        drawParabola,
    };
    QList<QPixmap> pictures;
    for (const Drawing &drawing : drawings) {
        QPixmap picture = draw(16, imageListMask, drawing);
        picture.setMask(picture.createMaskFromColor(imageListMask));
        pictures.append(picture);
    }
    return pictures;
}

} // namespace viewer::icons
