// The SHX shape interpreter on fonts built in the test: every command code, the arcs to the
// last digit, the "%%" codes of the string, and bounded work on damaged shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "base/limits.h"
#include "shx_test_fonts.h"

namespace dozevuv::test {
namespace {

// Arc points carry rounding error from trigonometry. The tolerance is absolute because many
// expected coordinates are 0, where a relative one would allow nothing.
constexpr double kTolerance = 1e-9;

// Draws "A" whose shape is the given command bytes, in a font of fontHeight 1 (no font
// information shape), so that at height 1 one shape unit is one drawing unit.
std::vector<Segment> DrawShape(const std::vector<uint8_t>& commands, double widthFactor = 1.0, double height = 1.0) {
    SegmentRecorder font;
    // EXPECT is used here because ASSERT returns without a value, which does not compile in a
    // function that returns a vector.
    EXPECT_TRUE(LoadFontBytes(font, ShapeFontBytes({{'A', commands}}, false)));
    font.DrawString("A", height, widthFactor);
    // These two checks run for each shape drawn through this helper, including those that end with
    // the pen up or draw nothing.
    EXPECT_EQ(font.unpairedCalls, 0);
    EXPECT_FALSE(font.pendingMove);
    return font.segments;
}

void ExpectSegments(const std::vector<Segment>& actual, const std::vector<Segment>& expected) {
    // A different count ends the check here, which keeps the loop inside both lists.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x1, expected[i].x1, kTolerance) << "segment " << i << " " << actual[i];
        EXPECT_NEAR(actual[i].y1, expected[i].y1, kTolerance) << "segment " << i << " " << actual[i];
        EXPECT_NEAR(actual[i].x2, expected[i].x2, kTolerance) << "segment " << i << " " << actual[i];
        EXPECT_NEAR(actual[i].y2, expected[i].y2, kTolerance) << "segment " << i << " " << actual[i];
    }
}

// One row of the command table. The name becomes part of the gtest test name, so it must be unique
// and made of letters, digits and underscores.
struct ShapeCase {
    const char* name;
    // A byte with a high nibble above 0 is a vector: the high nibble is its length, the low one
    // its direction, in sixteen steps counter-clockwise from +x. Diagonals take the full length on
    // both axes, so 0x2E adds (2, -2). Odd directions take the full length on one axis and half on
    // the other, so 0x31 adds (3, 1.5).
    std::vector<uint8_t> commands;
    // The strokes in drawing order. Moves with the pen up leave none, so an empty list means that
    // the shape draws nothing.
    std::vector<Segment> expected;
};

// gtest prints the parameter of a failing case through this operator, so the report shows the name
// and not a dump of bytes.
std::ostream& operator<<(std::ostream& out, const ShapeCase& c) { return out << c.name; }

// The fixture holds no state. Each case loads a font of its own in DrawShape, so the order of the
// cases does not matter.
class ShapeCommands : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeCommands, DrawTheExpectedSegments) { ExpectSegments(DrawShape(GetParam().commands), GetParam().expected); }

// The skip cases pin how code 14 passes over one command. The operands must be consumed with it,
// or they would run as commands: after 0x0E 0x08 0xFE 0xFD the next command is 0x10. Codes 0, 1, 2
// and 12 take effect in spite of the skip. Code 4 multiplies the scale and code 3 divides it, so 6
// and then 4 turn 0x20 into 2 * 6 / 4 = 3.
INSTANTIATE_TEST_SUITE_P(
    Codes, ShapeCommands,
    ::testing::Values(
        ShapeCase{"vector_up", {0x14, 0}, {{0, 0, 0, 1}}}, ShapeCase{"vector_down_left", {0x1A, 0}, {{0, 0, -1, -1}}},
        ShapeCase{"vector_length2_down_right", {0x2E, 0}, {{0, 0, 2, -2}}},
        ShapeCase{"vector_half_slopes",
                  {0x31, 0x1D, 0x17, 0x19, 0},
                  {{0, 0, 3, 1.5}, {3, 1.5, 3.5, 0.5}, {3.5, 0.5, 2.5, 1}, {2.5, 1, 1.5, 0.5}}},
        ShapeCase{"vector_all_other_directions",
                  {0x13, 0x15, 0x16, 0x18, 0x1B, 0x1C, 0x1F, 0x10, 0x12, 0},
                  {{0, 0, 0.5, 1},
                   {0.5, 1, 0, 2},
                   {0, 2, -1, 3},
                   {-1, 3, -2, 3},
                   {-2, 3, -2.5, 2},
                   {-2.5, 2, -2.5, 1},
                   {-2.5, 1, -1.5, 0.5},
                   {-1.5, 0.5, -0.5, 0.5},
                   {-0.5, 0.5, 0.5, 1.5}}},
        ShapeCase{"vector_length15", {0xF4, 0}, {{0, 0, 0, 15}}},
        ShapeCase{"pen_up_moves_without_drawing", {0x02, 0x10, 0x01, 0x10, 0}, {{1, 0, 2, 0}}},
        ShapeCase{"code3_divides_scale", {0x03, 2, 0x20, 0}, {{0, 0, 1, 0}}},
        ShapeCase{"code3_zero_leaves_scale", {0x03, 0, 0x10, 0}, {{0, 0, 1, 0}}},
        ShapeCase{"code4_multiplies_scale", {0x04, 3, 0x10, 0}, {{0, 0, 3, 0}}},
        ShapeCase{"code4_factor_is_signed", {0x04, 0xFE, 0x10, 0}, {{0, 0, -2, 0}}},
        ShapeCase{"code3_then_code4", {0x04, 6, 0x03, 4, 0x20, 0}, {{0, 0, 3, 0}}},
        ShapeCase{"push_move_pop_restarts_stroke", {0x05, 0x10, 0x06, 0x14, 0}, {{0, 0, 1, 0}, {0, 0, 0, 1}}},
        ShapeCase{"pop_of_empty_stack_ignored", {0x06, 0x14, 0}, {{0, 0, 0, 1}}},
        ShapeCase{"code7_consumes_one_byte", {0x07, 0x10, 0x14, 0}, {{0, 0, 0, 1}}},
        ShapeCase{"code8_signed_operands", {0x08, 0xFE, 0xFD, 0}, {{0, 0, -2, -3}}},
        ShapeCase{"code9_pairs_until_zero_pair",
                  {0x09, 1, 1, 2, 0, 0, 0xFF, 0, 0, 0x14, 0},
                  {{0, 0, 1, 1}, {1, 1, 3, 1}, {3, 1, 3, 0}, {3, 0, 3, 1}}},
        ShapeCase{"code11_consumes_five_bytes", {0x0B, 0x10, 0x10, 0x10, 0x10, 0x10, 0x14, 0}, {{0, 0, 0, 1}}},
        ShapeCase{"code12_zero_bulge_is_eight_equal_chords",
                  {0x0C, 10, 0, 0, 0},
                  {{0, 0, 1.25, 0},
                   {1.25, 0, 2.5, 0},
                   {2.5, 0, 3.75, 0},
                   {3.75, 0, 5, 0},
                   {5, 0, 6.25, 0},
                   {6.25, 0, 7.5, 0},
                   {7.5, 0, 8.75, 0},
                   {8.75, 0, 10, 0}}},
        ShapeCase{"code15_does_nothing", {0x0F, 0x10, 0}, {{0, 0, 1, 0}}},
        ShapeCase{"skip_vector", {0x0E, 0x10, 0x14, 0}, {{0, 0, 0, 1}}},
        ShapeCase{"skip_code8_consumes_operands", {0x0E, 0x08, 0xFE, 0xFD, 0x10, 0}, {{0, 0, 1, 0}}},
        ShapeCase{"skip_code2_lifts_pen_anyway", {0x0E, 0x02, 0x10, 0}, {}},
        ShapeCase{"skip_code1_lowers_pen_anyway", {0x02, 0x0E, 0x01, 0x10, 0}, {{0, 0, 1, 0}}},
        ShapeCase{"skip_code3_consumes_operand", {0x0E, 0x03, 2, 0x10, 0}, {{0, 0, 1, 0}}},
        ShapeCase{"skip_code4_consumes_operand", {0x0E, 0x04, 2, 0x10, 0}, {{0, 0, 1, 0}}},
        ShapeCase{"skip_push", {0x0E, 0x05, 0x10, 0x06, 0x14, 0}, {{0, 0, 1, 0}, {1, 0, 1, 1}}},
        ShapeCase{"skip_pop", {0x05, 0x10, 0x0E, 0x06, 0x14, 0}, {{0, 0, 1, 0}, {1, 0, 1, 1}}},
        ShapeCase{"skip_code7_consumes_operand", {0x0E, 0x07, 0x10, 0x14, 0}, {{0, 0, 0, 1}}},
        ShapeCase{"skip_code9_consumes_all_pairs", {0x0E, 0x09, 1, 1, 2, 2, 0, 0, 0x10, 0}, {{0, 0, 1, 0}}},
        ShapeCase{"skip_code11_consumes_five_bytes",
                  {0x0E, 0x0B, 0x10, 0x10, 0x10, 0x10, 0x10, 0x14, 0},
                  {{0, 0, 0, 1}}},
        ShapeCase{"skip_lasts_one_command", {0x0E, 0x0F, 0x10, 0}, {{0, 0, 1, 0}}},
        ShapeCase{"skip_code0_still_ends", {0x0E, 0x00, 0x10, 0}, {}},
        ShapeCase{"skip_code12_draws_anyway",
                  {0x0E, 0x0C, 8, 0, 0, 0},
                  {{0, 0, 1, 0},
                   {1, 0, 2, 0},
                   {2, 0, 3, 0},
                   {3, 0, 4, 0},
                   {4, 0, 5, 0},
                   {5, 0, 6, 0},
                   {6, 0, 7, 0},
                   {7, 0, 8, 0}}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(ShxInterpreter, WidthFactorScalesOnlyX) {
    // Each x step is multiplied by 0.85: 1 gives 0.85, and 4 adds 3.4 to reach 4.25. The y steps
    // stay as they are and lead to 2 and then 3.
    ExpectSegments(DrawShape({0x10, 0x08, 4, 2, 0x14, 0}, 0.85),
                   {{0, 0, 0.85, 0}, {0.85, 0, 4.25, 2}, {4.25, 2, 4.25, 3}});
}

TEST(ShxInterpreter, ScaleIsHeightOverFontHeight) {
    SegmentRecorder font;
    // The font height is 20, as the 5 below does not count, so text height 10 gives scale 0.5 and
    // 0x14 rises by 0.5. Code 4 doubles the scale, and 0x10 then moves by 1. The second 'A' rises
    // by 0.5 again, so the doubling did not carry over.
    ASSERT_TRUE(LoadFontBytes(font, ShapeFontBytes({{'A', {0x14, 0x04, 2, 0x10, 0}}}, true, 20, 5)));
    font.DrawString("AA", 10.0, 1.0);
    // The scale factor of code 4 ends with its character.
    ExpectSegments(font.segments, {{0, 0, 0, 0.5}, {0, 0.5, 1, 0.5}, {1, 0.5, 1, 1}, {1, 1, 2, 1}});
}

TEST(ShxInterpreter, OctantArcOfOneOctant) {
    // An octant is drawn as two chords, here of length 4 * sin 22.5° = 1.5307. The first goes
    // straight up, along the tangent at the start. The second is turned by 45° and adds 1.5307 /
    // √2 = 1.0824 to the left and upwards, which gives y = 2.6131.
    ExpectSegments(DrawShape({0x0A, 4, 0x01, 0}),
                   {{0, 0, 0, 1.5307336883104758}, {0, 1.5307336883104758, -1.0823921711795872, 2.6131258595134583}});
}

TEST(ShxInterpreter, OctantArcEnds) {
    struct Case {
        uint8_t radius;
        uint8_t octant;
        std::size_t segments;
        double endX, endY;
    };
    // The top bit of the octant byte means clockwise, the rest of the high nibble is the start
    // octant, and the low nibble is the number of octants: 0x42 starts at octant 4 and covers 2.
    // With two chords per octant, 4 octants give 8 segments and a full circle 16. The half circle
    // of radius 4 ends at 7.391, not at 8, because the end is the sum of those chords.
    const Case cases[] = {
        {4, 0x04, 8, -7.3910360614, 0},  // half circle, counter-clockwise from octant 0
        {4, 0x08, 16, 0, 0},             // full circle back to its start
        {4, 0x00, 16, 0, 0},             // count 0 means 8 octants
        {4, 0x84, 8, -7.3910360614, 0},  // clockwise half circle from octant 0 ends in the same place
        {4, 0x42, 4, 3.6955180307005406, -3.6955180307005406},  // from octant 4 (west), down to south
        {0xFC, 0x04, 8, 7.3910360614, 0},                       // radius byte is signed: -4 mirrors through the start
    };
    for (const Case& c : cases) {
        const std::vector<Segment> segments = DrawShape({0x0A, c.radius, c.octant, 0});
        // The count has to be an ASSERT, since back() on an empty vector is undefined.
        ASSERT_EQ(segments.size(), c.segments) << "octant byte " << int(c.octant);
        EXPECT_NEAR(segments.back().x2, c.endX, 1e-9) << "octant byte " << int(c.octant);
        // Without the cast to int the byte would be printed as a character.
        EXPECT_NEAR(segments.back().y2, c.endY, 1e-9) << "octant byte " << int(c.octant);
    }
    // Clockwise from octant 0 starts downwards, counter-clockwise upwards.
    EXPECT_LT(DrawShape({0x0A, 4, 0x84, 0}).front().y2, 0.0);
    EXPECT_GT(DrawShape({0x0A, 4, 0x04, 0}).front().y2, 0.0);
}

TEST(ShxInterpreter, BulgeArcHalfCircle) {
    // Bulge 127 makes a half circle, so the chord from (0,0) to (0,5) is the diameter, the radius
    // is 2.5 and the centre is (0, 2.5). The fourth of the 8 chords, segments[3], ends at the
    // middle of the arc, (2.5, 2.5).
    const std::vector<Segment> segments = DrawShape({0x0C, 0, 5, 127, 0});
    ASSERT_EQ(segments.size(), 8u);
    EXPECT_NEAR(segments[3].x2, 2.5, kTolerance);
    EXPECT_NEAR(segments[3].y2, 2.5, kTolerance);
    EXPECT_NEAR(segments[7].x2, 0.0, kTolerance);
    EXPECT_NEAR(segments[7].y2, 5.0, kTolerance);
    // Every chord point lies on the circle through (0,0) and (0,5), on the +x side.
    for (const Segment& s : segments) {
        // The last point has x = 0 up to rounding, so a value slightly below 0 is allowed.
        EXPECT_GE(s.x2, -kTolerance);
        EXPECT_NEAR(std::hypot(s.x2, s.y2 - 2.5), 2.5, kTolerance);
    }
    // A negative bulge turns the other way.
    EXPECT_LT(DrawShape({0x0C, 0, 5, 0x81, 0})[3].x2, -2.4);
}

TEST(ShxInterpreter, BulgeArcHonoursWidthFactor) {
    // Bulge 64 gives a shallower arc than 127. Its end must still be the end of the narrowed
    // chord, x = 10 * 0.5 = 5 with y back at 0.
    const std::vector<Segment> segments = DrawShape({0x0C, 10, 0, 64, 0}, 0.5);
    ASSERT_EQ(segments.size(), 8u);
    EXPECT_NEAR(segments.back().x2, 5.0, kTolerance);
    EXPECT_NEAR(segments.back().y2, 0.0, kTolerance);
}

TEST(ShxInterpreter, MultipleBulgeArcsEndExactlyOnTheSumOfTheirChords) {
    // Code 13 reads dx, dy and bulge in threes: (0, 5, 127), (10, 0, -127) and (3, 3, 0). The pair
    // 0, 0 ends the run and has no bulge byte after it, so 0x10 is the next command. Three arcs of
    // 8 chords and that vector make 25 segments.
    const std::vector<Segment> segments = DrawShape({0x0D, 0, 5, 127, 10, 0, 0x81, 3, 3, 0, 0, 0, 0x10, 0}, 0.85);
    ASSERT_EQ(segments.size(), 25u);
    EXPECT_NEAR(segments[7].x2, 0.0, kTolerance);
    EXPECT_NEAR(segments[7].y2, 5.0, kTolerance);
    // After the run the pen sits exactly on the end, with no chord drift in the next stroke.
    double endX = 0.0;
    // The sum is built one arc at a time because 0.85 is not exact in binary, and 13 * 0.85 could
    // differ in the last bit. The checks below compare for exact equality.
    for (int dx : {0, 10, 3}) endX += dx * 0.85;
    const Segment& after = segments.back();
    EXPECT_EQ(after.x1, endX);
    EXPECT_EQ(after.y1, 8.0);
    EXPECT_EQ(after.x2, endX + 0.85);
}

TEST(ShxInterpreter, PositionStackHoldsSixteenAndLastsThroughTheString) {
    // Code 2 lifts the pen first, so the moves between the pushes leave no strokes and the one
    // tick at the end shows where the pop went.
    std::vector<uint8_t> pushes = {0x02};
    for (int i = 0; i < 17; ++i) {
        pushes.push_back(0x05);
        pushes.push_back(0x10);
    }
    // Pushed at x = 0..15; the 17th push, at x = 16, finds the stack full.
    pushes.insert(pushes.end(), {0x06, 0x01, 0x14, 0});
    // The pop returns to x = 15, the 16th position. A push onto a full stack is therefore dropped;
    // it neither replaces the top nor pushes out the oldest entry.
    ExpectSegments(DrawShape(pushes), {{15, 0, 15, 1}});

    SegmentRecorder font;
    // 'P' pushes (0,0), moves to x = 2 and ends without a pop. 'Q' pops that position in the next
    // character, so its tick starts at x = 0 again.
    ASSERT_TRUE(LoadFontBytes(font, ShapeFontBytes({{'P', {0x05, 0x20, 0}}, {'Q', {0x06, 0x14, 0}}}, false)));
    font.DrawString("PQ", 1.0, 1.0);
    ExpectSegments(font.segments, {{0, 0, 2, 0}, {0, 0, 0, 1}});
}

// A font whose glyph for each code of interest draws one vertical tick of a height that names
// it, then moves one unit right with the pen up.
class StringCodes : public ::testing::Test {
protected:
    // After the tick the pen goes up and moves by (1, -id), back to the baseline for the next
    // glyph. The pen is down again when that glyph starts, since it draws at once. Operands are
    // signed bytes, so an id may be at most 127; the largest here is 'o' = 111.
    static std::vector<uint8_t> Tick(int id) {
        return {0x08, 0, static_cast<uint8_t>(id), 0x02, 0x08, 1, static_cast<uint8_t>(-id), 0};
    }
    void SetUp() override {
        std::vector<TestShape> shapes;
        for (int code : {'A', 'B', '1', '%', '?', 'o'}) shapes.push_back({static_cast<uint16_t>(code), Tick(code)});
        // The ids 100 to 104 differ from the character codes used as ids above, so a tick height
        // points to a single shape. Shape 256 is reached through code 248, 257 through 241 and 258
        // through 237.
        shapes.push_back({176, Tick(100)});
        shapes.push_back({256, Tick(101)});
        shapes.push_back({257, Tick(102)});
        shapes.push_back({258, Tick(103)});
        // Shape 0 must not come first in the list, or it would be taken for the font information
        // and have no glyph.
        shapes.push_back({0, Tick(104)});
        ASSERT_TRUE(LoadFontBytes(font, ShapeFontBytes(shapes, false)));
    }
    // Heights of the vertical ticks drawn, in order.
    std::vector<int> Ticks(const char* text) {
        // The fixture's font is used for one text after another, so the strokes of the text before
        // are dropped.
        font.segments.clear();
        font.DrawString(text, 1.0, 1.0);
        std::vector<int> ids;
        for (const Segment& s : font.segments) {
            // Ticks are the vertical strokes. Overlines and underlines run horizontally and are
            // left out, which is why "%%oA%%O" reports just 'A'.
            if (s.x1 == s.x2) ids.push_back(static_cast<int>(std::lround(s.y2 - s.y1)));
        }
        return ids;
    }
    SegmentRecorder font;
};

TEST_F(StringCodes, PercentCodes) {
    struct Case {
        const char* text;
        std::vector<int> ticks;
    };
    // A number takes up to three digits: "%%0651" is code 65 and then the character '1'. "%%6B" is
    // code 6, which has no shape and becomes '?', and then 'B'. Codes 127 and 999 draw nothing,
    // not even '?'. An unknown letter is swallowed with its percent signs, a single '%' is an
    // ordinary character, and "%%%" gives one '%'.
    const Case cases[] = {
        {"AB", {'A', 'B'}},
        {"%%%A", {'%', 'A'}},
        {"%A", {'%', 'A'}},
        {"A%", {'A', '%'}},
        {"%%065B", {'A', 'B'}},
        {"%%0651", {'A', '1'}},
        {"%%66", {'B'}},
        {"%%6B", {'?', 'B'}},
        {"%%000", {104}},
        {"%%d%%D", {101, 101}},
        {"%%p%%P%%c%%C", {102, 102, 103, 103}},
        {"\xB0", {100}},
        {"%%176", {100}},
        {"%%248", {101}},
        {"%%999A", {'A'}},
        {"%%127A\x7F", {'A'}},
        {"%%xA", {'A'}},
        {"%%", {}},
        {"A%%", {'A'}},
        {"%%oA%%O", {'A'}},
        {"Z", {'?'}},
    };
    for (const Case& c : cases) EXPECT_EQ(Ticks(c.text), c.ticks) << c.text;
}

TEST_F(StringCodes, OverlineAndUnderlineSpanOneHeightPerCharacter) {
    // The advance is 1 * 2 * 0.5 = 1 but each line is 2 long, the full text height without the
    // width factor, so the lines of neighbouring characters overlap. The overline lies at y = 2,
    // the text height, and the underline at -0.4, a fifth of it below the baseline. Each line is
    // drawn from right to left, before the glyph itself.
    font.DrawString("%%oAB%%o%%uA", 2.0, 0.5);
    // Glyph advance is one shape unit times height 2 times width 0.5.
    ExpectSegments(
        font.segments,
        {{2, 2, 0, 2}, {0, 0, 0, 2 * 'A'}, {3, 2, 1, 2}, {1, 0, 1, 2 * 'B'}, {4, -0.4, 2, -0.4}, {2, 0, 2, 2 * 'A'}});
}

TEST(ShxInterpreter, MissingShapeWithoutQuestionMarkIsSkippedWithoutMoving) {
    SegmentRecorder font;
    // This font has no '?', so 'x' has nothing to fall back on. It gets no overline and no advance
    // either: the single overline runs from 1 to 0, which belongs to 'A' at the origin. 'A' itself
    // moves by 1 with the pen up before its tick.
    ASSERT_TRUE(LoadFontBytes(font, ShapeFontBytes({{'A', {0x02, 0x10, 0x01, 0x14, 0}}}, false)));
    font.DrawString("%%oxA", 1.0, 1.0);
    ExpectSegments(font.segments, {{1, 1, 0, 1}, {1, 0, 1, 1}});
}

TEST(ShxInterpreter, NothingIsDrawnWithoutAFontOrWithFontHeightZero) {
    SegmentRecorder font;
    font.DrawString("A", 1.0, 1.0);
    EXPECT_TRUE(font.segments.empty());

    // Above is 0 and the 7 below does not count for a shape font, so the height is 0. The scale
    // would be 1.0 / 0, and the text must be dropped before it is used.
    ASSERT_TRUE(LoadFontBytes(font, ShapeFontBytes({{'A', {0x10, 0}}}, true, 0, 7)));
    ASSERT_EQ(font.FontData()->fontHeight, 0);
    font.DrawString("A", 1.0, 1.0);
    EXPECT_TRUE(font.segments.empty());

    ASSERT_TRUE(LoadFontBytes(font, ""));
    font.DrawString("A?", 1.0, 1.0);
    EXPECT_TRUE(font.segments.empty());
}

TEST(ShxInterpreter, OperandsPastTheEndOfTheFileReadAsZero) {
    // The last shape stops in the middle of code 8: its dy and the terminator are missing.
    SegmentRecorder font;
    // 'A' must be the last shape, so that the zeros after the file follow its bytes and not
    // another definition. The missing dy reads as 0, which gives a move of (5, 0), and the next
    // zero ends the shape. The second 'A' goes on from (5, 1).
    ASSERT_TRUE(LoadFontBytes(font, ShapeFontBytes({{'B', {0x10, 0}}, {'A', {0x14, 0x08, 5}}}, false)));
    font.DrawString("AA", 1.0, 1.0);
    ExpectSegments(font.segments, {{0, 0, 0, 1}, {0, 1, 5, 1}, {5, 1, 5, 2}, {5, 2, 10, 2}});

    // A run of arcs and pairs that never ends in the file ends in the zero bytes after it.
    for (uint8_t code : {0x09, 0x0D}) {
        SegmentRecorder open;
        // For code 9 the five bytes make the pairs (1,1), (1,1) and (1,0), the last one filled up
        // with a zero; the next pair is (0,0) and ends the run. For code 13 they make the arcs
        // (1,1,1) and (1,1,0), ended in the same way.
        ASSERT_TRUE(LoadFontBytes(open, ShapeFontBytes({{'A', {code, 1, 1, 1, 1, 1}}}, false)));
        open.DrawString("A", 1.0, 1.0);
        EXPECT_FALSE(open.segments.empty()) << int(code);
    }
}

TEST(ShxInterpreter, AShapeIsCutOffAfterTheCommandBudget) {
    // One shape whose commands run on far beyond the budget without a terminator.
    std::string bytes = ShapeFontBytes({{'A', {}}}, false);
    // The shape is empty and last in the file, so the added bytes become its commands. They lie
    // beyond the length given in the index, which does not stop the interpreter. Each 0x10 is one
    // command and one segment, so the segments count the commands run.
    bytes.append(limits::kMaxShxCommandsPerGlyph + 1000, '\x10');
    SegmentRecorder font;
    ASSERT_TRUE(LoadFontBytes(font, bytes));
    font.DrawString("AA", 1.0, 1.0);
    const std::size_t perGlyph = limits::kMaxShxCommandsPerGlyph;
    // The budget applies to each glyph by itself: the second 'A' again gets the full number, and
    // cutting off the first does not end the string.
    ASSERT_EQ(font.segments.size(), 2 * perGlyph);
    // The second glyph starts where the first was cut off.
    EXPECT_EQ(font.segments[perGlyph].x1, static_cast<double>(perGlyph));
    EXPECT_EQ(font.segments.back().x2, static_cast<double>(2 * perGlyph));
}

TEST(ShxInterpreter, RotateVectorTurnsCounterClockwise) {
    // The vector is changed in place. A quarter turn takes (2, 1) to (-1, 2).
    double v[2] = {2.0, 1.0};
    ShxFont::RotateVector(v, std::numbers::pi / 2);
    EXPECT_NEAR(v[0], -1.0, kTolerance);
    EXPECT_NEAR(v[1], 2.0, kTolerance);
    // This turns the result of the first call, not the starting vector. (-1, 2) turned clockwise
    // by 45° gives √0.5 * (-1 + 2) for x and √0.5 * (1 + 2) for y.
    ShxFont::RotateVector(v, -std::numbers::pi / 4);
    EXPECT_NEAR(v[0], std::sqrt(0.5) * 1.0, kTolerance);
    EXPECT_NEAR(v[1], std::sqrt(0.5) * 3.0, kTolerance);
}

}  // namespace
}  // namespace dozevuv::test
