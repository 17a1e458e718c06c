// Every bound that keeps a read finite on hostile input, in one place. Each one is far above
// what real drawings need and is tested on its own.
#ifndef DOZEVUV_BASE_LIMITS_H
#define DOZEVUV_BASE_LIMITS_H

#include <cstddef>
#include <cstdint>

namespace dozevuv::limits {

// Block references followed below model space; a deeper chain is not drawn.
inline constexpr int kMaxBlockDepth = 64;

// Shape bytes one character of an SHX font may run before it is cut off.
inline constexpr int kMaxShxCommandsPerGlyph = 65536;

// Subdivision levels of one quadratic outline piece (2^depth points each); deeper pieces would
// be far below a glyph unit at an em of 1000.
inline constexpr int kMaxSubdivisionDepth = 12;

// Points of one TrueType glyph after flattening; an outline that needs more is cut off there.
inline constexpr std::size_t kMaxGlyphPoints = std::size_t{1} << 20;

}  // namespace dozevuv::limits

#endif
