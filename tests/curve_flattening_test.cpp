// Curve flattening: the fewest chords that keep within the tolerance, and the bounds.
#include "render/curve_flattening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/limits.h"

namespace dozevuv {
namespace {

// How far the chords of an arc cut into n equal steps lie from it at their middles.
double ChordError(double radius, double sweep, int chords) {
    return radius * (1.0 - std::cos(std::fabs(sweep) / chords / 2.0));
}

TEST(CurveFlattening, FewestChordsWithinTheTolerance) {
    const double pi = std::acos(-1.0);
    struct Case {
        double radius;
        double sweep;
    };
    const Case cases[] = {
        {10.0, 2 * pi}, {100.0, 2 * pi}, {1016.0, pi / 2}, {5000.0, 2 * pi},
        {1e6, 2 * pi},  {1e6, -pi / 3},  {4.5, 2 * pi},    {1e8, 0.001},
    };
    for (const Case& c : cases) {
        const int chords = ArcChords(c.radius, c.sweep);
        const double tolerance = std::fmax(4.0, c.radius / 1000.0);
        EXPECT_LE(ChordError(c.radius, c.sweep, chords), tolerance * (1 + 1e-12)) << c.radius << " " << c.sweep;
        if (chords > 1) {
            EXPECT_GT(ChordError(c.radius, c.sweep, chords - 1), tolerance) << c.radius << " " << c.sweep;
        }
    }
    // At 1/1000 of the radius a full circle takes 71 chords, whatever its size.
    EXPECT_EQ(ArcChords(1e6, 2 * pi), ArcChords(1e9, 2 * pi));
    // Within 4 units of its centre a circle is one chord's deviation away: a few chords do.
    EXPECT_LE(ArcChords(3.0, 2 * pi), 4);
}

TEST(CurveFlattening, BoundedOnAnyInput) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto& [radius, sweep] :
         {std::pair{0.0, 1.0}, {-5.0, 1.0}, {10.0, 0.0}, {inf, 1.0}, {10.0, inf}, {nan, 1.0}, {10.0, nan}}) {
        EXPECT_EQ(ArcChords(radius, sweep), 1) << radius << " " << sweep;
    }
    // Many turns of a huge arc stop at the bound of points per curve.
    EXPECT_EQ(ArcChords(1e6, 1e6), limits::kMaxCurvePoints - 1);
}

}  // namespace
}  // namespace dozevuv
