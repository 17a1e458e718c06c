// Ellipses flattened with ArcChords: equal steps of the parameter, the chord count of a circle
// as large as the larger semi-axis of the ellipse's image, the points mapped one by one.
#include "render/curve_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "dozevuv/sink.h"
#include "render/curve_flattening.h"

namespace dozevuv {
namespace {

// Ellipse parameters are true radians: base/angles.h's kPi is the host's rounded value, which
// would leave a gap in a whole ellipse written as 0 to 2 pi.
constexpr double kTwoPi = 6.283185307179586;
// A sweep this close to 0 or a whole turn is the rounding of a whole turn written as two
// parameters (0 and 2 pi, or 1 and 1 + 2 pi), not a sliver.
constexpr double kWholeTurnSlack = 1e-9;

void Put(int* points, std::size_t index, HostPoint p) {
    points[2 * index] = p.x;
    points[2 * index + 1] = p.y;
}

// The counter-clockwise sweep from start to end in (0, 2 pi]; each parameter is reduced on its
// own, since the difference of two huge ones may not be finite.
double EllipseSweep(double start, double end) {
    double sweep = std::fmod(std::fmod(end, kTwoPi) - std::fmod(start, kTwoPi), kTwoPi);
    if (sweep < 0.0) sweep += kTwoPi;
    return sweep < kWholeTurnSlack || sweep > kTwoPi - kWholeTurnSlack ? kTwoPi : sweep;
}

}  // namespace

void DrawEllipseEntity(RenderContext& context, const EllipseBody& ellipse, const BlockTransform& t) {
    const double cx = ellipse.centre[0];
    const double cy = ellipse.centre[1];
    // The major axis runs from the centre to the point given; the minor axis is it turned a
    // quarter counter-clockwise and scaled by the ratio.
    const double majorX = ellipse.majorAxisEnd[0];
    const double majorY = ellipse.majorAxisEnd[1];
    const double minorX = -majorY * ellipse.ratio;
    const double minorY = majorX * ellipse.ratio;
    const double start = ellipse.startParam;
    const double sweep = EllipseSweep(start, ellipse.endParam);
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(minorX) || !std::isfinite(minorY) ||
        !std::isfinite(majorX) || !std::isfinite(majorY) || !std::isfinite(sweep)) {
        return;
    }
    // No point of the image is further from its centre than the larger semi-axis times the
    // larger axis scale.
    const double semiAxis = std::max(std::hypot(majorX, majorY), std::hypot(minorX, minorY));
    const double scale = std::max(std::fabs(t.scaleX), std::fabs(t.scaleY));
    const int chords = ArcChords(semiAxis * scale * context.unitFactor, sweep);
    int* points = context.points.Reserve(static_cast<std::size_t>(chords) + 1);
    if (points == nullptr) return;
    const PointMapper mapper(t, context.unitFactor);
    for (int i = 0; i <= chords; ++i) {
        const double u = start + sweep * i / chords;
        const double c = std::cos(u);
        const double s = std::sin(u);
        Put(points, static_cast<std::size_t>(i),
            mapper.Map(cx + majorX * c + minorX * s, cy + majorY * c + minorY * s));
    }
    // A whole ellipse ends on its first point exactly.
    if (sweep == kTwoPi) Put(points, static_cast<std::size_t>(chords), HostPoint{points[0], points[1]});
    context.sink->DrawPolyline(chords + 1, points);
}

}  // namespace dozevuv
