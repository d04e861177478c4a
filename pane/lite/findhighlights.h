#pragma once

#include "runmatches.h"

#include <QList>
#include <QRect>

#include <vector>

class QPainter;

namespace webpane {

struct TextRun;

// The boxes a match covers in document coordinates, one for each run it
// touches (a match across a line's end has boxes on both lines).
QList<QRect> matchBoxes(const std::vector<TextRun> &runs, const RunMatch &match);
// The box around all of a match.
QRect matchBounds(const std::vector<TextRun> &runs, const RunMatch &match);

// Marks found text over the drawn page: every match in yellow, the current
// one (an index into `matches`, -1 for none) in orange. The colours are
// laid over the text, so it stays readable on light and dark pages.
void paintFindHighlights(QPainter &painter, const std::vector<TextRun> &runs, const QList<RunMatch> &matches,
                         int current);

} // namespace webpane
