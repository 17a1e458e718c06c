// Reads on several threads at once: eight threads, each on its own context and drawing, with SHX
// and TrueType text, send exactly the calls that a read of the same file alone sends. Run under
// the thread sanitizer this also shows that no state is shared between reads, and that the
// threads a read starts have ended when RunTasks returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dozevuv/dozevuv.h"
#include "hostile_reads.h"
#include "platform/threads.h"

namespace dozevuv {
namespace {

using test::DataPath;
using test::ReadResult;
using test::ReadThroughExports;

// Shape-font text (txt, simplex), TrueType text (arial.ttf), nested blocks, dimensions and
// polylines between them.
const std::array<const char*, 8> kDrawings = {
    "acadsharp_sample_ac1009_ascii.dxf",
    "cadquery_mc_12x31.dxf",
    "ezdxf_insert_bricscad_level_1.dxf",
    "ezdxf_leica_disto_s910.dxf",
    "ezdxf_small_r13.dxf",
    "netdxf_sample.dxf",
    "skymakerolof_dimension_vertical.dxf",
    "skymakerolof_supported_entities.dxf",
};
constexpr int kRounds = 2;

bool HasCall(const std::vector<std::string>& calls, const std::string& name) {
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& call) { return call.rfind(name, 0) == 0; });
}

TEST(ConcurrentReads, EachThreadSendsTheCallsOfASequentialRead) {
    const test::HersheyFontFolder fonts;
    // Settings are process-wide and stay as they are while the reads run.
    ASSERT_EQ(qvSetFontFolder(nullptr, fonts.path().c_str()), QV_OK);
    ASSERT_EQ(qvSetUnit(nullptr, QV_UNIT_MM), QV_OK);

    // The threads run first, so that they also meet the first use of each font library.
    std::vector<std::vector<ReadResult>> seen(kDrawings.size(), std::vector<ReadResult>(kRounds));
    std::barrier start(static_cast<std::ptrdiff_t>(kDrawings.size()));
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kDrawings.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                start.arrive_and_wait();
                seen[t][round] = ReadThroughExports(DataPath(kDrawings[t]));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    std::vector<std::vector<std::string>> expected;
    bool strokes = false;
    bool outlines = false;
    for (const char* name : kDrawings) {
        ReadResult read = ReadThroughExports(DataPath(name));
        EXPECT_EQ(read.result, QV_OK) << name;
        strokes = strokes || (HasCall(read.calls, "BeginText") && HasCall(read.calls, "DrawLine"));
        outlines = outlines || HasCall(read.calls, "DrawPolyPolygon");
        expected.push_back(std::move(read.calls));
    }
    qvSetUnit(nullptr, QV_UNIT_INCH);
    qvSetFontFolder(nullptr, "");
    // The drawings draw text both ways, so both font paths ran on several threads at once.
    ASSERT_TRUE(strokes);
    ASSERT_TRUE(outlines);
    for (std::size_t t = 0; t < kDrawings.size(); ++t) {
        for (int round = 0; round < kRounds; ++round) {
            EXPECT_EQ(seen[t][round].result, QV_OK) << kDrawings[t];
            // Compared whole: a mismatch names the drawing, not a million lines.
            EXPECT_TRUE(seen[t][round].calls == expected[t]) << kDrawings[t] << " round " << round;
        }
    }
}

TEST(RunTasks, EveryTaskRunsOnceAndHasEndedWhenItReturns) {
    for (const std::size_t count : {0u, 1u, 5u}) {
        // Each task writes its own slot, read here after the return: a thread not joined by then
        // is a data race.
        std::vector<int> runs(count, 0);
        std::size_t seen = count + 1;
        const auto task = [&](std::size_t k) { ++runs[k]; };
        const auto onCaller = [&](std::size_t started) { seen = started; };
        EXPECT_EQ(RunTasks(count, task, onCaller), count);
        EXPECT_EQ(seen, count);
        EXPECT_EQ(runs, std::vector<int>(count, 1));
    }
}

TEST(RunTasks, JoinsItsThreadsWhenTheCallersTaskThrows) {
    std::atomic<bool> release{false};
    std::vector<int> done(3, 0);
    const auto task = [&](std::size_t k) {
        while (!release.load()) std::this_thread::yield();
        done[k] = 1;
    };
    const auto onCaller = [&](std::size_t) {
        release = true;
        throw std::runtime_error("stop");
    };
    EXPECT_THROW(RunTasks(done.size(), task, onCaller), std::runtime_error);
    EXPECT_EQ(done, std::vector<int>(3, 1));
}

}  // namespace
}  // namespace dozevuv
