// How one read spreads over threads: a single value, ReadShape, that the section driver sets on
// its reader from the processor count (ReadShapeFor) before the first section, and that tests
// set as they need. A reader that is given none reads everything on its own thread.
#ifndef DOZEVUV_GROUPS_READ_SHAPE_H
#define DOZEVUV_GROUPS_READ_SHAPE_H

#include <algorithm>
#include <cstdint>

#include "base/limits.h"

namespace dozevuv {

// How a long stretch of the file is read in parts on threads of its own: once aloneBytes are
// read (or left) through the window, in parts of partBytes on up to threads threads.
struct PartShape {
    int threads;
    int32_t aloneBytes;
    int32_t partBytes;
};

// The search shape, for a search that reads a long way without finding its pair (threads count
// the calling one): a few threads, after what most searches never pass, in parts worth a
// thread's start.
inline constexpr unsigned kMaxSearchThreads = 4;
inline constexpr int32_t kSearchAloneBytes = 8 * limits::kWindowSize;
inline constexpr int32_t kSearchPartBytes = 2 << 20;
// The entity shape, for the rest of the file from the start of an ENTITIES section (threads
// read beside the calling one): parts small enough that those read ahead stay a small share of
// what the drawing takes in memory.
inline constexpr unsigned kMaxEntityThreads = 6;
inline constexpr int32_t kEntityAloneBytes = 1 << 20;
inline constexpr int32_t kEntityPartBytes = 128 << 10;

struct ReadShape {
    PartShape search;
    PartShape entities;
};

// The shape of a read on a machine of that many processors (0 when the system cannot tell):
// searches on up to one thread per processor, the entities' parts on the processors beside the
// calling thread's.
constexpr ReadShape ReadShapeFor(unsigned processors) {
    const unsigned searchThreads = std::clamp(processors, 1u, kMaxSearchThreads);
    const unsigned entityThreads = std::min(processors > 1 ? processors - 1 : 0u, kMaxEntityThreads);
    return {{static_cast<int>(searchThreads), kSearchAloneBytes, kSearchPartBytes},
            {static_cast<int>(entityThreads), kEntityAloneBytes, kEntityPartBytes}};
}

// Everything on the calling thread: the shape of a one-processor machine.
inline constexpr ReadShape kReadAlone = ReadShapeFor(1);

}  // namespace dozevuv

#endif
