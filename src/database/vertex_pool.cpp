// Vertex chunks: a chunk's first bytes link it to the chunk allocated before it, so releasing
// walks the chunks and never the records.
#include "database/vertex_pool.h"

#include <cstdlib>
#include <cstring>

namespace dozevuv {

namespace {

constexpr std::size_t kAlignment = alignof(std::max_align_t) < 8 ? 8 : alignof(std::max_align_t);
constexpr std::size_t kLinkBytes = (sizeof(uint8_t*) + kAlignment - 1) / kAlignment * kAlignment;

std::size_t Aligned(std::size_t bytes) { return (bytes + kAlignment - 1) / kAlignment * kAlignment; }

uint8_t* LinkOf(const uint8_t* chunk) {
    uint8_t* link;
    std::memcpy(&link, chunk, sizeof link);
    return link;
}

void SetLink(uint8_t* chunk, uint8_t* link) { std::memcpy(chunk, &link, sizeof link); }

}  // namespace

void* AllocateVertexBytes(VertexPool& pool, std::size_t bytes) {
    if (bytes == 0 || bytes > SIZE_MAX - kLinkBytes - kAlignment) return nullptr;
    const std::size_t size = Aligned(bytes);
    if (size > kVertexChunkBytes / 4) {
        // A chunk of its own, linked behind the chunk in use so that this one stays in use.
        auto* own = static_cast<uint8_t*>(std::malloc(kLinkBytes + size));
        if (own == nullptr) return nullptr;
        if (pool.chunk != nullptr) {
            SetLink(own, LinkOf(pool.chunk));
            SetLink(pool.chunk, own);
        } else {
            SetLink(own, nullptr);
            pool.chunk = own;
            pool.used = pool.capacity = kLinkBytes + size;
        }
        return own + kLinkBytes;
    }
    if (pool.chunk == nullptr || pool.capacity - pool.used < size) {
        auto* chunk = static_cast<uint8_t*>(std::malloc(kVertexChunkBytes));
        if (chunk == nullptr) return nullptr;
        SetLink(chunk, pool.chunk);
        pool.chunk = chunk;
        pool.used = kLinkBytes;
        pool.capacity = kVertexChunkBytes;
    }
    uint8_t* room = pool.chunk + pool.used;
    pool.used += size;
    return room;
}

void ReleaseVertexPool(VertexPool& pool) {
    for (uint8_t* chunk = pool.chunk; chunk != nullptr;) {
        uint8_t* const before = LinkOf(chunk);
        std::free(chunk);
        chunk = before;
    }
    pool = VertexPool{};
}

}  // namespace dozevuv
