// Linetypes in full drawing mode: the dash pattern an entity is drawn with, and the paths of
// host points cut into its dashes. Positive elements are dashes, negative ones gaps and zeros
// dots; the pattern starts afresh on every path, laid so that a path starts and ends with a
// dash when the pattern begins with one. A path shorter than one pattern,
// or one that would take its entity past limits::kMaxEntityDashes or the pass past its budget,
// is drawn solid, as CAD programs draw a line too short to hold its pattern.
#ifndef DOZEVUV_RENDER_LINETYPE_DASHES_H
#define DOZEVUV_RENDER_LINETYPE_DASHES_H

#include <cstddef>
#include <cstdint>

#include "database/table_records.h"
#include "render/block_transform.h"

namespace dozevuv {

struct RenderContext;

// The elements of a linetype in host units; count 0 is a continuous line.
struct DashPattern {
    static constexpr std::size_t kCapacity = sizeof(LinetypeRecord::dashes) / sizeof(double);
    int count = 0;
    double elements[kCapacity] = {};
    double period = 0.0;  // the sum of the elements' lengths
};

// The pattern of the linetype with every element times scale (host units per pattern unit):
// continuous for no linetype, no elements (the fewer of group 73 and the group 49 values
// read), gaps alone, or an element, scale or period that is not finite or a period that is not
// positive.
DashPattern MakeDashPattern(const LinetypeRecord* linetype, double scale);

// The dashes a render pass may draw for a drawing read from sourceSize bytes.
int64_t PassDashLimit(uint64_t sourceSize);

// One DrawPolyline of the points, or the dashes of context.dashes along them: each dash one
// DrawLine when straight, one DrawPolyline when it turns at a point of the path, each dot a
// DrawLine one host unit long. Backwards, the pattern starts at the last point.
void SendPath(RenderContext& context, int count, const int* points, bool backwards = false);
// One DrawLine, or the dashes of context.dashes along it.
void SendSegment(RenderContext& context, HostPoint start, HostPoint end);

}  // namespace dozevuv

#endif
