// Outline points laid out as native outline records: a polygon header per contour, then line
// and quadratic records exactly as the platform's native form orders them.
#ifndef DOZEVUV_PLATFORM_OUTLINE_RECORDS_H
#define DOZEVUV_PLATFORM_OUTLINE_RECORDS_H

#include <cstdint>
#include <vector>

#include "platform/glyph_outline.h"

namespace dozevuv {

struct OutlinePoint {
    PointFx at;
    bool onCurve;  // false: the control point of a quadratic piece
};

// A 26.6 fixed-point value as FIXED 16.16: the integer part, the six fraction bits replicated
// over sixteen (the largest fraction maps to 0xFFFF); saturated to the FIXED range.
Fixed FixedFrom26Dot6(int64_t value);

// Appends one contour (points in outline order, closed implicitly). It starts at its first
// on-curve point, or at its last when the first is off-curve, or at the implied midpoint of
// the two when both are; consecutive on-curve points make line records, each off-curve run
// with the on-curve point ending it a quadratic record. An empty contour appends nothing.
void AppendContourRecords(std::vector<uint8_t>& out, const std::vector<OutlinePoint>& contour);

}  // namespace dozevuv

#endif
