// CallRecording: every host call comes back out of a replay as it went in, arrays and texts
// included, and a recording stops at its word limit instead of growing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "recording_sink.h"
#include "render/call_recording.h"

namespace dozevuv {
namespace {

using test::RecordingSink;

// The same calls, made on any sink.
void MakeCalls(IReaderSink& sink) {
    const int square[] = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    const int glyph[] = {1, 2, 3, 4, 5, 6, -7, -8, 9, 10};
    const int counts[] = {3, 0, 2};
    sink.SetColor(0x00FF8040u);
    sink.SetColorIndex(255);
    sink.SetLineWidth(-3);
    sink.DrawLine(-2147483647 - 1, 2147483647, 0, -1);
    sink.DrawCircle(5, -6, 7);
    sink.DrawArc(1, 2, 3, -0.0, 6.283185307179586);
    sink.DrawArc(1, 2, 3, 1e-310, 12.566370614359172);
    sink.DrawPolyline(5, square);
    sink.DrawPolyline(0, square);
    sink.DrawPolyline(1, square);
    sink.DrawPolygon(4, square);
    sink.BeginText("R\xE9sum\xE9 50%", 10, -100, 200, 0.5235987755982988, 0, 0, 0, 0, 0);
    sink.DrawPolyPolygon(glyph, counts, 3);
    sink.DrawPolyPolygon(glyph, counts, 0);
    sink.EndText();
    sink.BeginText("", 0, 0, 0, 0.0, 0, 0, 0, 0, 0);
    sink.EndText();
    sink.SetProgress(100);
}

TEST(CallRecording, ReplaysEveryCallAsItWasMade) {
    RecordingSink direct;
    MakeCalls(direct);

    CallRecording recording(1 << 16);
    MakeCalls(recording);
    RecordingSink replayed;
    recording.Replay(replayed);
    EXPECT_EQ(replayed.calls, direct.calls);

    // A second replay and a recording made again after Clear give the same calls.
    RecordingSink again;
    recording.Replay(again);
    recording.Clear();
    MakeCalls(recording);
    recording.Replay(again);
    std::vector<std::string> twice = direct.calls;
    twice.insert(twice.end(), direct.calls.begin(), direct.calls.end());
    EXPECT_EQ(again.calls, twice);
}

TEST(CallRecording, StopsAtItsWordLimit) {
    struct Case {
        const char* label;
        std::function<void(IReaderSink&)> call;
    };
    const int points[] = {1, 2, 3, 4, 5, 6};
    const int counts[] = {3};
    const std::vector<Case> cases = {
        {"line", [](IReaderSink& sink) { sink.DrawLine(1, 2, 3, 4); }},
        {"polyline", [&](IReaderSink& sink) { sink.DrawPolyline(3, points); }},
        {"glyph", [&](IReaderSink& sink) { sink.DrawPolyPolygon(points, counts, 1); }},
        {"text", [](IReaderSink& sink) { sink.BeginText("a long enough text", 18, 0, 0, 0.0, 0, 0, 0, 0, 0); }},
    };
    for (const Case& c : cases) {
        CallRecording recording(12);
        EXPECT_THROW(
            {
                for (int i = 0; i < 100; ++i) c.call(recording);
            },
            RecordingFull)
            << c.label;
        // What was recorded before the limit replays whole: only complete calls.
        RecordingSink replayed;
        recording.Replay(replayed);
        RecordingSink direct;
        for (std::size_t i = 0; i < replayed.calls.size(); ++i) c.call(direct);
        EXPECT_EQ(replayed.calls, direct.calls) << c.label;
    }
    CallRecording none(0);
    EXPECT_THROW(none.EndText(), RecordingFull);
}

}  // namespace
}  // namespace dozevuv
