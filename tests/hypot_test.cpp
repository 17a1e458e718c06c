// Hypot against the C library's: within one unit in the last place everywhere, exact where the
// length is, and the library's answers for infinities, NaN, overflow and underflow.
#include "base/hypot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dozevuv {
namespace {

TEST(Hypot, AgreesWithTheLibraryToTheLastPlace) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double kNaN = std::nan("");
    const struct {
        double x, y;
    } cases[] = {
        {3.0, 4.0},       {-3.0, 4.0},      {0.0, 0.0},    {0.0, -7.5}, {1.0, 1e-20}, {1e300, 1e300},  {-1e308, 1e308},
        {1e-300, 1e-300}, {4e-320, 3e-320}, {1e-310, 1.0}, {0.1, 0.2},  {2.5, 1e-9},  {1e200, 1e-200}, {kInf, 1.0},
        {1.0, -kInf},     {kInf, kNaN},     {kNaN, kInf},  {kNaN, 1.0}, {1.0, kNaN},
    };
    for (const auto& c : cases) {
        const double ours = Hypot(c.x, c.y);
        const double library = std::hypot(c.x, c.y);
        if (std::isnan(library)) {
            EXPECT_TRUE(std::isnan(ours)) << c.x << ", " << c.y;
        } else if (std::isinf(library)) {
            EXPECT_EQ(ours, library) << c.x << ", " << c.y;
        } else {
            const double step = std::nextafter(library, kInf) - library;
            EXPECT_LE(std::fabs(ours - library), step) << c.x << ", " << c.y;
        }
    }
    EXPECT_EQ(Hypot(3.0, 4.0), 5.0);
    // Scaled by a power of two, the exact lengths stay exact.
    EXPECT_EQ(Hypot(0x3p1000, 0x4p1000), 0x5p1000);
    EXPECT_EQ(Hypot(-0x3p-1030, 0x4p-1030), 0x5p-1030);
}

}  // namespace
}  // namespace dozevuv
