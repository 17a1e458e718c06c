#include "render/curve_flattening.h"

#include <algorithm>
#include <cmath>

#include "base/limits.h"

namespace dozevuv {

double FlatteningTolerance(double radius) { return std::max(4.0, radius / 1000.0); }

int ArcChords(double radius, double sweep) {
    const double turn = std::fabs(sweep);
    if (!(radius > 0.0) || !(turn > 0.0) || !std::isfinite(radius) || !std::isfinite(turn)) return 1;
    // A chord over the angle step deviates from the arc by radius * (1 - cos(step / 2)).
    const double ratio = std::min(1.0, FlatteningTolerance(radius) / radius);
    const double step = 2.0 * std::acos(1.0 - ratio);
    const double chords = std::ceil(turn / step);
    constexpr int kMaxChords = limits::kMaxCurvePoints - 1;
    return chords >= kMaxChords ? kMaxChords : std::max(1, static_cast<int>(chords));
}

}  // namespace dozevuv
