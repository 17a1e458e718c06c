// The parallel pass against the pass on one thread: whatever the number of threads, the size of
// the runs, recordings too small for their runs or a block-work budget that ends inside a run,
// the host gets the same calls in the same order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/text.h"
#include "database/drawing_database.h"
#include "read_database.h"
#include "recording_sink.h"
#include "render/parallel_render.h"
#include "render/render_pass.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::DataPath;
using test::RecordingSink;

// A drawing read from tests/data, with the block-work limit its pass would have.
struct Drawing {
    DatabaseHandle database;
    int64_t workLimit;
};

Drawing Read(const char* name) {
    Drawing drawing{CreateDatabase(), 0};
    ParseDxf(*drawing.database, DataPath(name).c_str(), nullptr);
    drawing.workLimit = BlockWorkLimit(drawing.database->sourceSize);
    return drawing;
}

// Texts without a style font take the Hershey font of tests/data; the others take outlines.
void Prepare(RenderContext& context, IReaderSink& sink, int64_t workLimit) {
    context.sink = &sink;
    context.unitFactor = 1016.0;
    CopyText(context.fontFolder, DataPath("fonts"));
    CopyText(context.defaultFontName, "hershey-simplex");
    context.blockWorkLimit = workLimit;
}

// The calls of the pass on one thread, and the block work it spent.
std::vector<std::string> DrawOnOneThread(DrawingDatabase& database, int64_t workLimit, int64_t& spent) {
    RecordingSink sink;
    RenderContext context{};
    Prepare(context, sink, workLimit);
    RenderModelSpaceRun(database, context, 0, database.modelSpace.used);
    spent = context.blockWork;
    return sink.calls;
}

std::vector<std::string> DrawInParallel(DrawingDatabase& database, int64_t workLimit,
                                        const ParallelRenderShape& shape, int64_t& spent) {
    RecordingSink sink;
    RenderContext context{};
    Prepare(context, sink, workLimit);
    EXPECT_TRUE(RenderModelSpaceInParallel(database, context, shape));
    spent = context.blockWork;
    return sink.calls;
}

struct ShapeCase {
    const char* label;
    ParallelRenderShape shape;
};

const ShapeCase kShapes[] = {
    {"two threads, a record per run", {2, 1, 1 << 20}},
    {"three threads, short runs", {3, 300, 1 << 20}},
    {"eight threads, longer runs", {8, 700, 1 << 20}},
    {"recordings too small for many runs", {4, 300, 200}},
    {"no run fits its recording", {3, 1, 0}},
};

const char* const kDrawings[] = {"bench_small.dxf", "ezdxf_insert_bricscad_level_1.dxf",
                                 "skymakerolof_supported_entities.dxf", "netdxf_sample.dxf"};

TEST(ParallelRender, SendsTheCallsOfTheOneThreadPass) {
    for (const char* name : kDrawings) {
        Drawing drawing = Read(name);
        int64_t expectedWork = 0;
        const std::vector<std::string> expected = DrawOnOneThread(*drawing.database, drawing.workLimit, expectedWork);
        ASSERT_FALSE(expected.empty()) << name;
        for (const ShapeCase& c : kShapes) {
            int64_t work = 0;
            EXPECT_EQ(DrawInParallel(*drawing.database, drawing.workLimit, c.shape, work), expected)
                << name << ", " << c.label;
            EXPECT_EQ(work, expectedWork) << name << ", " << c.label;
        }
    }
}

// Budgets that end at the first block, inside runs and near the end of the drawing: the
// parallel pass stops each walk exactly where the pass on one thread does.
TEST(ParallelRender, EndsBlockWalksWhereTheOneThreadPassDoes) {
    Drawing drawing = Read("bench_small.dxf");
    int64_t fullWork = 0;
    DrawOnOneThread(*drawing.database, drawing.workLimit, fullWork);
    ASSERT_GT(fullWork, 10);
    for (const int64_t limit : {int64_t{0}, int64_t{1}, int64_t{7}, fullWork / 3, fullWork - 1, fullWork}) {
        int64_t expectedWork = 0;
        const std::vector<std::string> expected = DrawOnOneThread(*drawing.database, limit, expectedWork);
        for (const ShapeCase& c : kShapes) {
            int64_t work = 0;
            EXPECT_EQ(DrawInParallel(*drawing.database, limit, c.shape, work), expected)
                << "limit " << limit << ", " << c.label;
            EXPECT_EQ(work, expectedWork) << "limit " << limit << ", " << c.label;
        }
    }
}

TEST(ParallelRender, LeavesSmallDrawingsAndSingleThreadsToTheCaller) {
    Drawing drawing = Read("bench_small.dxf");
    RecordingSink sink;
    RenderContext context{};
    Prepare(context, sink, drawing.workLimit);
    EXPECT_FALSE(RenderModelSpaceInParallel(*drawing.database, context, ParallelRenderShape{1, 1, 1 << 20}));
    EXPECT_FALSE(
        RenderModelSpaceInParallel(*drawing.database, context, ParallelRenderShape{4, UINT32_MAX, 1 << 20}));
    EXPECT_TRUE(sink.calls.empty());
}

}  // namespace
}  // namespace dozevuv
