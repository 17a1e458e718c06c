// The one conversion of host coordinates to integers: truncation toward zero, saturated to the
// 32-bit range, NaN as 0 (a plain cast of such values is undefined behaviour).
#ifndef DOZEVUV_BASE_HOST_UNITS_H
#define DOZEVUV_BASE_HOST_UNITS_H

#include <cstdint>

namespace dozevuv {

// Clamped first and chosen last, so the compiler can use min, max and a mask or conditional
// move instead of branches; a NaN fails both comparisons and is replaced by 0 at the end.
inline int32_t ToHostInt(double value) {
    const double low = value > -2147483648.0 ? value : -2147483648.0;
    const double clamped = low < 2147483647.0 ? low : 2147483647.0;
    const int32_t truncated = static_cast<int32_t>(clamped);
    return value == value ? truncated : 0;
}

}  // namespace dozevuv

#endif
