// PointBuffer: the integer (x, y) pairs of one polyline-like entity, reused from entity to entity
// of a render pass so that drawing a large file does not allocate per entity.
#ifndef DOZEVUV_RENDER_POINT_BUFFER_H
#define DOZEVUV_RENDER_POINT_BUFFER_H

#include <cstddef>
#include <vector>

namespace dozevuv {

class PointBuffer {
public:
    // Room for pairCount pairs (its contents are whatever it held), or null when the memory cannot be had.
    int* Reserve(std::size_t pairCount);

private:
    std::vector<int> values_;
};

}  // namespace dozevuv

#endif
