// ShxTextRenderer: text-local strokes placed with origin, angle, mirroring and unit factor, and
// the DrawLine calls a host receives for them, truncated toward zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_sink.h"
#include "temp_file.h"
#include "text/shx_text_renderer.h"

namespace dozevuv::test {
namespace {

// Drives a renderer with pen moves, or with a letter from a font, and compares the text of the
// calls its RecordingSink noted. A placement case describes one stroke; the parameterized test
// replays it on a fresh sink and renderer, setting the flags before the stroke. Expected
// coordinates are already scaled, and the unit factor applies to the origin as well as to the
// stroke.
struct PlacementCase {
    const char* name;
    double originX, originY, unitFactor, angle;
    // Of the values tried, only 2 mirrors x. 6 contains the same bit and does not, so a plain bit
    // test would fail the flags_6 case.
    int generationFlags;
    std::vector<double> path;  // MoveTo x, y, then LineTo x, y
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PlacementCase.
void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class ShxPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(ShxPlacement, SendsOneTruncatedDrawLine) {
    const PlacementCase& c = GetParam();
    RecordingSink sink;
    ShxTextRenderer renderer(&sink, c.originX, c.originY, c.unitFactor, c.angle);
    renderer.SetGenerationFlags(c.generationFlags);
    renderer.MoveTo(c.path[0], c.path[1]);
    renderer.LineTo(c.path[2], c.path[3]);
    EXPECT_EQ(sink.calls, std::vector<std::string>{c.expected});
}

// Each result is (origin + placed point) * factor, then truncated. For "unrotated", x is (10 + 1)
// * 40 = 440 and y is (20 + 0.5) * 40 = 820. For the negative case, y is (-20 - 0.99) * 40 =
// -839.6, which becomes -839.
INSTANTIATE_TEST_SUITE_P(
    Examples, ShxPlacement,
    ::testing::Values(
        PlacementCase{"unrotated", 10, 20, 40, 0, 0, {0, 0, 1, 0.5}, "DrawLine 400 800 440 820"},
        PlacementCase{"quarter_turn", 10, 20, 40, 1.57079632675, 0, {0, 0, 1, 0}, "DrawLine 400 800 400 840"},
        PlacementCase{"mirrored", 10, 20, 40, 0, 2, {0, 0, 1, 0}, "DrawLine 400 800 360 800"},
        // The angle is a hair short of a quarter turn, so the mirrored x lands just below 400.
        PlacementCase{"mirrored_before_rotation",
                      10,
                      20,
                      40,
                      1.57079632675,
                      2,
                      {0, 0, 1, 0},
                      "DrawLine 400 800 399 760"},
        PlacementCase{"flags_4_unmirrored", 10, 20, 40, 0, 4, {0, 0, 1, 0}, "DrawLine 400 800 440 800"},
        PlacementCase{"flags_6_unmirrored", 10, 20, 40, 0, 6, {0, 0, 1, 0}, "DrawLine 400 800 440 800"},
        PlacementCase{"truncated_toward_zero", 0, 0, 1, 0, 0, {-0.9, 0.9, 1.9, -1.9}, "DrawLine 0 0 1 -1"},
        PlacementCase{"negative_truncated_toward_zero",
                      -10,
                      -20,
                      40,
                      0,
                      0,
                      {0, 0, 0.99, -0.99},
                      "DrawLine -400 -800 -360 -839"},
        PlacementCase{"saturated_to_32_bits",
                      0,
                      0,
                      1016,
                      0,
                      0,
                      {0, 0, 1e9, -1e9},
                      "DrawLine 0 0 2147483647 -2147483648"}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// LineTo leaves the start point alone: the second line begins at 10 10 again, not at 20 10 where
// the first one ended.
TEST(ShxTextRenderer, EachStrokeStartsAtItsOwnMoveTo) {
    RecordingSink sink;
    ShxTextRenderer renderer(&sink, 0, 0, 10, 0);
    renderer.MoveTo(1, 1);
    renderer.LineTo(2, 1);
    renderer.LineTo(3, 1);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"DrawLine 10 10 20 10", "DrawLine 10 10 30 10"}));
}

std::vector<std::string> DrawHersheyA(int generationFlags) {
    RecordingSink sink;
    ShxTextRenderer renderer(&sink, 10, 20, 40, 0.0);
    EXPECT_TRUE(renderer.LoadFont(DataPath("fonts/hershey-simplex.shx").c_str()));
    renderer.SetGenerationFlags(generationFlags);
    // Height 21 is the font height: one Hershey unit per drawing unit.
    renderer.DrawString("A", 21.0, 1.0);
    return sink.calls;
}

TEST(ShxTextRenderer, HersheyLetterOnTheDrawing) {
    // The apex is 9 right of and 21 above the origin: (10 + 9) * 40 = 760 and (20 + 21) * 40 =
    // 1640.
    EXPECT_EQ(DrawHersheyA(0), (std::vector<std::string>{"DrawLine 760 1640 440 800", "DrawLine 760 1640 1080 800",
                                                         "DrawLine 560 1080 960 1080"}));
    // Mirroring reflects x about the scaled origin 400, so 760 becomes 800 - 760 = 40, while y is
    // unchanged.
    EXPECT_EQ(DrawHersheyA(2), (std::vector<std::string>{"DrawLine 40 1640 360 800", "DrawLine 40 1640 -280 800",
                                                         "DrawLine 240 1080 -160 1080"}));
}

}  // namespace
}  // namespace dozevuv::test
