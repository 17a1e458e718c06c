// What one render pass carries down its recursion besides the transform: the host, the
// settings in force for this read, the blocks being walked (to stop reference cycles) and the
// fonts its texts have loaded.
#ifndef DOZEVUV_RENDER_RENDER_CONTEXT_H
#define DOZEVUV_RENDER_RENDER_CONTEXT_H

#include <bitset>
#include <cstdint>

#include "base/drawing_mode.h"
#include "base/limits.h"
#include "base/text.h"
#include "database/drawing_database.h"
#include "render/linetype_dashes.h"
#include "render/point_buffer.h"
#include "text/text_font_cache.h"

class IReaderSink;

namespace dozevuv {

// A box in model-space drawing units; empty until a finite point is added.
struct DrawingExtents {
    bool empty = true;
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
};

struct RenderContext {
    IReaderSink* sink;
    double unitFactor;                    // host units per drawing unit
    char fontFolder[kPathCapacity];       // SHX font folder; empty: the current directory
    char defaultFontName[kPathCapacity];  // font for styles without a font file
    DrawingMode drawingMode;              // compatible unless the host asked for full
    uint32_t layerZeroId;                 // id of the layer named "0"; 0 when there is none
    int depth;                            // block levels below model space
    int64_t blockWork;                    // spent below model space, against blockWorkLimit
    int64_t blockWorkLimit;               // BlockWorkLimit of the drawing being drawn
    // The block indices whose walk is in progress.
    std::bitset<limits::kMaxBlocks> walking;
    bool extentsKnown;       // set once extents holds the box of model space (full mode)
    DrawingExtents extents;  // see ModelExtents
    PointBuffer points;      // host points of polylines and leaders, reused
    // Full mode: the linetype of the entity being drawn (count 0 while none is dashed), the
    // dashes it and the whole pass may still draw, and the points of one dash, reused.
    DashPattern dashes;
    int64_t dashesLeft;
    int64_t passDashesLeft;
    PointBuffer dashPoints;
    // Full mode: the linetype BYBLOCK entities take, that of the reference whose block is being
    // drawn; null (continuous) in model space.
    const LinetypeRecord* byBlockLinetype;
    TextFontCache fonts;  // fonts loaded by the texts of this read
};

}  // namespace dozevuv

#endif
