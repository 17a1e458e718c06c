// The vertex pool: arrays of any size carved from shared and own chunks never overlap, keep
// what was written to them, and all go with one release (the sanitizer build checks the last).
#include "database/vertex_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace dozevuv {
namespace {

TEST(VertexPool, ArraysKeepTheirBytesAcrossChunks) {
    VertexPool pool{};
    // Small arrays that fill chunks, arrays at and past the own-chunk bound, and one larger
    // than a chunk, in between small ones.
    std::vector<std::size_t> sizes;
    for (int i = 0; i < 3000; ++i) sizes.push_back(16 + 48 * (i % 7));
    for (const std::size_t size : {kVertexChunkBytes / 4, kVertexChunkBytes / 4 + 1, kVertexChunkBytes,
                                   3 * kVertexChunkBytes + 5, std::size_t{1}, std::size_t{7}}) {
        sizes.push_back(size);
        sizes.push_back(32);
    }
    std::vector<unsigned char*> arrays;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        auto* array = static_cast<unsigned char*>(AllocateVertexBytes(pool, sizes[i]));
        ASSERT_NE(array, nullptr) << sizes[i];
        EXPECT_EQ(reinterpret_cast<uintptr_t>(array) % alignof(double), 0u);
        std::memset(array, static_cast<int>(i % 251), sizes[i]);
        arrays.push_back(array);
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::vector<unsigned char> expected(sizes[i], static_cast<unsigned char>(i % 251));
        ASSERT_EQ(std::memcmp(arrays[i], expected.data(), sizes[i]), 0) << "array " << i << " of " << sizes[i];
    }
    ReleaseVertexPool(pool);
    EXPECT_EQ(pool.chunk, nullptr);
    EXPECT_EQ(pool.used, 0u);
}

TEST(VertexPool, NothingIsAskedForNoBytes) {
    VertexPool pool{};
    EXPECT_EQ(AllocateVertexBytes(pool, 0), nullptr);
    EXPECT_EQ(pool.chunk, nullptr);
    // A first array of its own chunk still leaves the pool able to carve small ones.
    ASSERT_NE(AllocateVertexBytes(pool, kVertexChunkBytes), nullptr);
    ASSERT_NE(AllocateVertexBytes(pool, 16), nullptr);
    ReleaseVertexPool(pool);
    EXPECT_EQ(pool.chunk, nullptr);
}

}  // namespace
}  // namespace dozevuv
