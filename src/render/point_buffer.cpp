// The reused point storage of the render pass; it only grows, to the largest entity drawn.
#include "render/point_buffer.h"

#include <new>

namespace dozevuv {

int* PointBuffer::Reserve(std::size_t pairCount) {
    if (pairCount > values_.max_size() / 2) return nullptr;
    if (values_.size() < pairCount * 2) {
        // An entity whose points do not fit in memory is skipped, not the whole drawing.
        try {
            values_.resize(pairCount * 2);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return values_.data();
}

}  // namespace dozevuv
