// What one render pass carries down its recursion besides the transform: the host, the
// settings in force for this read, and the blocks being walked (to stop reference cycles).
#ifndef DOZEVUV_RENDER_RENDER_CONTEXT_H
#define DOZEVUV_RENDER_RENDER_CONTEXT_H

#include <bitset>

#include "database/drawing_database.h"
#include "render/point_buffer.h"

class IReaderSink;

namespace dozevuv {

inline constexpr int kPathCapacity = 260;

struct RenderContext {
    IReaderSink* sink;
    double unitFactor;                    // host units per drawing unit
    char fontFolder[kPathCapacity];       // SHX font folder; empty: the current directory
    char defaultFontName[kPathCapacity];  // font for styles without a font file
    int depth;                            // block levels below model space
    std::bitset<kMaxBlocks> walking;      // block indices whose walk is in progress
    PointBuffer points;                   // host points of polylines and leaders, reused
};

}  // namespace dozevuv

#endif
