// The one conversion of host coordinates to integers: truncation toward zero, saturated to the
// 32-bit range, NaN as 0 (a plain cast of such values is undefined behaviour).
#ifndef DOZEVUV_BASE_HOST_UNITS_H
#define DOZEVUV_BASE_HOST_UNITS_H

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dozevuv {

// Clamped first and chosen last, so the compiler can use min, max and a mask or conditional
// move instead of branches; a NaN fails both comparisons and is replaced by 0 at the end.
inline int32_t ToHostInt(double value) {
    const double low = value > -2147483648.0 ? value : -2147483648.0;
    const double clamped = low < 2147483647.0 ? low : 2147483647.0;
    const int32_t truncated = static_cast<int32_t>(clamped);
    return value == value ? truncated : 0;
}

// Where a hardware truncation of values into out answered INT32_MIN, its mark for values out
// of range and NaN, ToHostInt decides instead; everywhere else the two agree.
inline void RedoMarkedHostInts(const double* values, int32_t* out, int count) {
    for (int k = 0; k < count; ++k) {
        if (out[k] == INT32_MIN) out[k] = ToHostInt(values[k]);
    }
}

// A point's two coordinates as ToHostInt makes them. With SSE2 both are truncated by one
// instruction, whose answer agrees wherever it is not INT32_MIN (its mark for values out of
// range and NaN); only then does ToHostInt decide.
inline void ToHostInts(double x, double y, int32_t& hostX, int32_t& hostY) {
#if defined(__SSE2__)
    const __m128i truncated = _mm_cvttpd_epi32(_mm_set_pd(y, x));
    hostX = _mm_cvtsi128_si32(truncated);
    hostY = _mm_cvtsi128_si32(_mm_shuffle_epi32(truncated, 1));
    if (hostX != INT32_MIN && hostY != INT32_MIN) return;
#endif
    hostX = ToHostInt(x);
    hostY = ToHostInt(y);
}

}  // namespace dozevuv

#endif
