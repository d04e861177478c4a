/*
 * Turns matches, given as run and offset pairs, into rectangles by measuring text with each run's
 * font, and fills them. matchBoxes does the measuring for both matchBounds and the painting, so
 * the marks and the bounds agree.
 */
#include "findhighlights.h"

#include "litepageview.h"

#include <QFontMetrics>
#include <QPainter>

namespace webpane {

namespace {

const QColor matchColour(255, 230, 0, 130);
const QColor currentMatchColour(255, 140, 0, 170);

int xAt(const TextRun &run, int offset)
{
    return run.box.left() + QFontMetrics(run.font).horizontalAdvance(run.text.left(offset));
}

} // namespace

QList<QRect> matchBoxes(const std::vector<TextRun> &runs, const RunMatch &match)
{
    QList<QRect> boxes;
    // A match that reaches past the last run is cut off there.
    const int last = qMin(match.end.run, int(runs.size()) - 1);
    for (int i = match.start.run; i <= last; ++i) {
        const TextRun &run = runs[size_t(i)];
        const int left = xAt(run, i == match.start.run ? match.start.offset : 0);
        const int right = xAt(run, i == match.end.run ? match.end.offset : int(run.text.size()));
        // A match that ends at offset 0 of a run covers nothing in it and gets no box there.
        if (right > left)
            boxes.append(QRect(left, run.box.top(), right - left, run.box.height()));
    }
    return boxes;
}

QRect matchBounds(const std::vector<TextRun> &runs, const RunMatch &match)
{
    QRect bounds;
    for (const QRect &box : matchBoxes(runs, match))
        bounds |= box;
    return bounds;
}

void paintFindHighlights(QPainter &painter, const std::vector<TextRun> &runs, const QList<RunMatch> &matches,
                         int current)
{
    // Empty when the painter has no clip; then no match is left out below.
    const QRectF visible = painter.clipBoundingRect();
    for (int i = 0; i < int(matches.size()); ++i) {
        const RunMatch &match = matches[i];
        // A match that reaches past the runs is skipped whole, as its end has no box to look up.
        if (match.end.run >= int(runs.size()))
            continue;
        // Two stored boxes are joined first, so that text is not measured for matches away from
        // the painted area.
        const QRect rough = runs[size_t(match.start.run)].box | runs[size_t(match.end.run)].box;
        if (!visible.isEmpty() && !visible.intersects(QRectF(rough).adjusted(-1, -1, 1, 1)))
            continue;
        for (const QRect &box : matchBoxes(runs, match))
            painter.fillRect(box, i == current ? currentMatchColour : matchColour);
    }
}

} // namespace webpane
