// The one conversion of host coordinates to integers: truncation toward zero, saturated to the
// 32-bit range, NaN as 0 (a plain cast of such values is undefined behaviour).
#ifndef DOZEVUV_BASE_HOST_UNITS_H
#define DOZEVUV_BASE_HOST_UNITS_H

#include <cstdint>

namespace dozevuv {

inline int32_t ToHostInt(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace dozevuv

#endif
