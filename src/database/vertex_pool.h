// VertexPool: the vertex arrays of the stored records, carved from chunks that are all released
// together with the database, so that neither storing nor releasing goes array by array.
#ifndef DOZEVUV_DATABASE_VERTEX_POOL_H
#define DOZEVUV_DATABASE_VERTEX_POOL_H

#include <cstddef>
#include <cstdint>

namespace dozevuv {

// Arrays come from a chunk of kVertexChunkBytes; one larger than a quarter of that gets a chunk
// of its own. Each chunk begins with the address of the one allocated before it.
inline constexpr std::size_t kVertexChunkBytes = 65536;

// A plain record: all zero is an empty pool.
struct VertexPool {
    uint8_t* chunk;    // the chunk arrays are carved from, null before the first
    std::size_t used;  // bytes of that chunk taken, its link among them
    std::size_t capacity;
};

// Room for bytes, aligned for doubles and pointers; null when bytes is 0 or the memory cannot
// be had. It stays the pool's until ReleaseVertexPool.
void* AllocateVertexBytes(VertexPool& pool, std::size_t bytes);
// Frees every chunk; the pool is empty afterwards.
void ReleaseVertexPool(VertexPool& pool);

}  // namespace dozevuv

#endif
