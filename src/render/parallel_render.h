// Model space drawn on several threads with the host calls of a pass on one: worker threads draw
// runs of consecutive entities into recordings, and the calling thread sends the recordings to
// the host in stored order, so the host gets every call, in order, on its own thread.
#ifndef DOZEVUV_RENDER_PARALLEL_RENDER_H
#define DOZEVUV_RENDER_PARALLEL_RENDER_H

#include <cstddef>
#include <cstdint>

#include "database/drawing_database.h"
#include "render/render_context.h"

namespace dozevuv {

// How a parallel pass divides its work.
struct ParallelRenderShape {
    int threads;                 // drawing threads, the calling one included
    uint32_t runBytes;           // model-space store bytes per run (a run is at least one record)
    std::size_t recordingWords;  // the most a run's recording may hold; a larger run is drawn directly
};

// The shape for context.threads (0: the machine's hardware threads, at most a few) on this machine.
ParallelRenderShape DefaultRenderShape(const RenderContext& context);

// Draws model space as RenderModelSpace does, after its start of pass (context's depth, walks and
// block-work budget are set). False, having drawn nothing, when the shape allows one thread or
// the drawing has fewer than two runs: the caller then draws on its own.
bool RenderModelSpaceInParallel(DrawingDatabase& database, RenderContext& context);
bool RenderModelSpaceInParallel(DrawingDatabase& database, RenderContext& context, const ParallelRenderShape& shape);

}  // namespace dozevuv

#endif
