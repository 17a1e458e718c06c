// Hypot: the length of (x, y), the same to the last bit on every platform. The C libraries'
// hypot functions differ in their last bit, and a truncation to host units can turn that bit
// into a whole unit; a square root of a sum of squares is rounded exactly everywhere.
#ifndef DOZEVUV_BASE_HYPOT_H
#define DOZEVUV_BASE_HYPOT_H

#include <cmath>

namespace dozevuv {

inline double Hypot(double x, double y) {
    x = std::fabs(x);
    y = std::fabs(y);
    if (std::isinf(x) || std::isinf(y)) return HUGE_VAL;
    const double larger = std::fmax(x, y);
    // Squares of lengths this far from 1 would overflow or vanish: they are taken of the values
    // scaled by a power of two, which is exact.
    constexpr double kLarge = 0x1p500;
    constexpr double kSmall = 0x1p-500;
    if (larger > kLarge || (larger < kSmall && larger > 0.0)) {
        const double scale = larger > kLarge ? 0x1p-600 : 0x1p600;
        const double sx = x * scale;
        const double sy = y * scale;
        return std::sqrt(sx * sx + sy * sy) / scale;
    }
    return std::sqrt(x * x + y * y);
}

}  // namespace dozevuv

#endif
