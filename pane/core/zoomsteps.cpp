/*
 * Moves a zoom factor along a fixed ascending table, stopping at its ends, and turns wheel
 * movement into whole steps.
 */
#include "zoomsteps.h"

#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace webpane {

namespace {

constexpr std::array steps{0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25,
                           1.5,  1.75, 2.0, 2.5,  3.0,  4.0, 5.0};
constexpr double tolerance = 0.005;

} // namespace

double zoomedIn(double factor)
{
    const auto next = std::find_if(steps.begin(), steps.end(),
                                   [factor](double step) { return step > factor + tolerance; });
    return next == steps.end() ? steps.back() : *next;
}

double zoomedOut(double factor)
{
    const auto next = std::find_if(steps.rbegin(), steps.rend(),
                                   [factor](double step) { return step < factor - tolerance; });
    return next == steps.rend() ? steps.front() : *next;
}

int wheelZoomSteps(int &turn, int angleDelta)
{
    constexpr int notch = QWheelEvent::DefaultDeltasPerStep;
    turn += angleDelta;
    const int steps = turn / notch; // rounds towards zero, keeping the rest's sign
    // With 120 units to a notch, a sum of 150 gives one step and leaves 30 for the next call.
    turn -= steps * notch;
    return steps;
}

} // namespace webpane
