// TrueTypeTextRenderer: glyph contours in, DrawPolyPolygon calls out, placed, rotated and
// truncated toward zero.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/host_units.h"
#include "base/text.h"
#include "platform/glyph_outline.h"
#include "recording_sink.h"
#include "text/truetype_text_renderer.h"

namespace dozevuv {
namespace {

LogFontA Face(const char* name) {
    LogFontA logFont{};
    logFont.lfOutPrecision = 4;
    logFont.lfQuality = 3;
    CopyText(logFont.lfFaceName, name);
    return logFont;
}

TEST(TrueTypeTextRenderer, HostIntegersTruncateSaturateAndDropNaN) {
    EXPECT_EQ(ToHostInt(2.9), 2);
    EXPECT_EQ(ToHostInt(-2.9), -2);
    EXPECT_EQ(ToHostInt(-0.7), 0);
    EXPECT_EQ(ToHostInt(-0.0), 0);
    EXPECT_EQ(ToHostInt(2147483646.9), 2147483646);
    EXPECT_EQ(ToHostInt(2147483647.0), INT32_MAX);
    EXPECT_EQ(ToHostInt(2147483647.5), INT32_MAX);
    EXPECT_EQ(ToHostInt(1e300), INT32_MAX);
    EXPECT_EQ(ToHostInt(std::numeric_limits<double>::infinity()), INT32_MAX);
    EXPECT_EQ(ToHostInt(-2147483647.9), -2147483647);
    EXPECT_EQ(ToHostInt(-2147483648.0), INT32_MIN);
    EXPECT_EQ(ToHostInt(-2147483648.9), INT32_MIN);
    EXPECT_EQ(ToHostInt(-1e300), INT32_MIN);
    EXPECT_EQ(ToHostInt(-std::numeric_limits<double>::infinity()), INT32_MIN);
    EXPECT_EQ(ToHostInt(std::nan("")), 0);
    EXPECT_EQ(ToHostInt(-std::nan("")), 0);
}

// The two-at-once conversion, for every pair of values in and out of range, either coordinate
// alone needing the one-at-a-time decision.
TEST(TrueTypeTextRenderer, HostIntegerPairsAreTheirCoordinatesConvertedAlone) {
    const double values[] = {2.9,           -2.9,          -0.0,
                             2147483647.5,  1e300,         -2147483648.0,
                             -2147483648.9, -2147483647.9, -std::numeric_limits<double>::infinity(),
                             std::nan(""),  12345.75};
    for (const double x : values) {
        for (const double y : values) {
            int32_t hostX = 1;
            int32_t hostY = 1;
            ToHostInts(x, y, hostX, hostY);
            EXPECT_EQ(hostX, ToHostInt(x)) << x << ", " << y;
            EXPECT_EQ(hostY, ToHostInt(y)) << x << ", " << y;
        }
    }
}

TEST(TrueTypeTextRenderer, OneGlyphIsOnePolyPolygon) {
    test::RecordingSink sink;
    TrueTypeTextRenderer renderer(Face("Arial"), &sink, 10.0, 20.0, 40.0, 0.0);
    // Quarter units, the pen at (2, -1) drawing units: 80, -40 host units.
    const int32_t points[] = {0, 0, 4, 0, 4, 4, 0, 4, 0, 0, 1, 1, 2, 1, 1, 2, 1, 1};
    const int counts[] = {5, 4};
    renderer.EmitFlattened(FlattenedGlyph{points, counts, 2, 8, -4, 0.25});
    EXPECT_EQ(sink.calls, std::vector<std::string>{"DrawPolyPolygon 2 5 4 : 480,760 520,760 520,800 480,800 "
                                                   "480,760 490,770 500,770 490,780 490,770"});
}

TEST(TrueTypeTextRenderer, PlacementTruncatesTowardZero) {
    struct Case {
        double angle;
        int32_t x, y;  // tenths of a drawing unit
        const char* call;
    } const cases[] = {
        {0.0, -9, 9, "DrawPolyPolygon 1 1 : 0,0"},
        {0.0, 19, -19, "DrawPolyPolygon 1 1 : 1,-1"},
        {0.0, -19, 25, "DrawPolyPolygon 1 1 : -1,2"},
        // 90 degrees as the text renderers compute it: x runs up the page.
        {1.57079632675, 19, 0, "DrawPolyPolygon 1 1 : 0,1"},
        {1.57079632675, 0, 10, "DrawPolyPolygon 1 1 : -1,0"},
        {3.1415926535, 15, 0, "DrawPolyPolygon 1 1 : -1,0"},
    };
    for (const Case& c : cases) {
        test::RecordingSink sink;
        TrueTypeTextRenderer renderer(Face("Arial"), &sink, 0.0, 0.0, 1.0, c.angle);
        const int32_t points[] = {c.x, c.y};
        const int counts[] = {1};
        renderer.EmitFlattened(FlattenedGlyph{points, counts, 1, 0, 0, 0.1});
        EXPECT_EQ(sink.calls, std::vector<std::string>{c.call}) << c.angle << " " << c.x << "," << c.y;
    }
}

TEST(TrueTypeTextRenderer, RotationTurnsAboutTheInsertionPoint) {
    test::RecordingSink sink;
    TrueTypeTextRenderer renderer(Face("Arial"), &sink, 10.0, 20.0, 40.0, 1.57079632675);
    const int32_t points[] = {0, 0, 1, 0};
    const int counts[] = {2};
    renderer.EmitFlattened(FlattenedGlyph{points, counts, 1, 0, 0, 1.0});
    EXPECT_EQ(sink.calls, std::vector<std::string>{"DrawPolyPolygon 1 2 : 400,800 400,840"});
}

// Host points sent by the one-pass mapping, against the conversion point by point as defined:
// scaled glyph units moved to the origin (after the rotation) and made host integers with
// ToHostInt, with values out of range and NaN among them.
TEST(TrueTypeTextRenderer, HostPointsAreTheDefinedConversionOfEveryPoint) {
    const std::vector<int32_t> units = {0, 5, -3, 0, 7, -7, 2147483647, -2147483647 - 1, 1, -1, 1000, 3, 0, 0, -11, 12};
    struct Case {
        double originX, originY, unitFactor, angle;
        int64_t penX, penY;
        double scale;
    } const cases[] = {
        {10.0, -20.0, 40.0, 0.0, 278, -1000, 0.0025},
        {0.0, 0.0, 1.0, 0.0, 0, 0, 1e9},                                      // past the 32-bit range both ways
        {0.0, 0.0, 1.0, 0.0, 0, 0, std::numeric_limits<double>::infinity()},  // 0 * inf is NaN
        {2.5, 3.5, 1000.0, 0.7, -40, 9, 0.001},
        {0.0, 0.0, 1.0, 1.57079632675, 0, 0, 1e9},
        {1.0, 1.0, 1.0, 4.0, 3, 3, std::numeric_limits<double>::infinity()},
        {0.0, 0.0, std::nan(""), 0.0, 0, 0, 1.0},
        // Pens far out, moved back by the origin so that single glyph units show: a pen of 2^52
        // and a unit still sum exactly as doubles; 2^53 + 1 is no double, so that pen and a unit
        // must be summed as integers.
        {-4503599627370496.0, 4503599627370496.0, 1.0, 0.0, 4503599627370496, -4503599627370496, 1.0},
        {-9007199254740992.0, 9007199254740992.0, 1.0, 0.0, 9007199254740993, -9007199254740993, 1.0},
        {-9007199254740992.0, 0.0, 1.0, 0.5, 9007199254740993, 0, 1.0},
    };
    for (const Case& c : cases) {
        const double cosAngle = std::cos(c.angle);
        const double sinAngle = std::sin(c.angle);
        // Every count of points, so that each point is met as the first or second of a pair and as the last.
        for (std::size_t count = 1; 2 * count <= units.size(); ++count) {
            std::string expected = "DrawPolyPolygon 1 " + std::to_string(count) + " :";
            for (std::size_t i = 0; i < 2 * count; i += 2) {
                const double x = static_cast<double>(units[i] + c.penX) * c.scale;
                const double y = static_cast<double>(units[i + 1] + c.penY) * c.scale;
                const bool unrotated = c.angle == 0.0;
                const int32_t hostX = ToHostInt(unrotated ? (c.originX + x) * c.unitFactor
                                                          : (x * cosAngle - y * sinAngle + c.originX) * c.unitFactor);
                const int32_t hostY = ToHostInt(unrotated ? (c.originY + y) * c.unitFactor
                                                          : (x * sinAngle + y * cosAngle + c.originY) * c.unitFactor);
                expected += " " + std::to_string(hostX) + "," + std::to_string(hostY);
            }
            test::RecordingSink sink;
            TrueTypeTextRenderer renderer(Face("Arial"), &sink, c.originX, c.originY, c.unitFactor, c.angle);
            const int counts[] = {static_cast<int>(count)};
            renderer.EmitFlattened(FlattenedGlyph{units.data(), counts, 1, c.penX, c.penY, c.scale});
            EXPECT_EQ(sink.calls, std::vector<std::string>{expected}) << "angle " << c.angle << " scale " << c.scale;
        }
    }
}

// Each call's first point, which for the face's glyphs lies near the glyph's left side.
std::vector<int> FirstXs(const std::vector<std::string>& calls) {
    std::vector<int> xs;
    for (const std::string& call : calls) xs.push_back(std::stoi(call.substr(call.find(':') + 2)));
    return xs;
}

TEST(TrueTypeTextRenderer, StringOfTheFaceSendsOnePolyPolygonPerVisibleGlyph) {
    test::RecordingSink sink;
    // Height 1 drawing unit, 1000 host units per drawing unit: host units are glyph units.
    TrueTypeTextRenderer renderer(Face("Arial"), &sink, 2.0, 3.0, 1000.0, 0.0);
    renderer.SetSubdivisionDepth(3);
    renderer.DrawString("A o", 1.0);
    ASSERT_EQ(sink.calls.size(), 2u);
    for (const std::string& call : sink.calls) EXPECT_EQ(call.rfind("DrawPolyPolygon 2 ", 0), 0u) << call;
    const std::vector<int> xs = FirstXs(sink.calls);
    // "o" starts after the advances of "A" (667) and the space (278).
    EXPECT_GE(xs[0], 2000);
    EXPECT_LT(xs[0], 2000 + 667);
    EXPECT_GE(xs[1], 2000 + 667 + 278);
    EXPECT_LT(xs[1], 2000 + 667 + 278 + 556);
}

TEST(TrueTypeTextRenderer, FaceThatCannotBeFoundSendsNothing) {
    if (kUnknownFaceIsSubstituted) GTEST_SKIP() << "GDI's font mapper draws an unknown face with a substitute";
    test::RecordingSink sink;
    TrueTypeTextRenderer renderer(Face("NoSuchFaceAnywhere"), &sink, 0.0, 0.0, 1000.0, 0.0);
    renderer.DrawString("Ao", 1.0);
    EXPECT_TRUE(sink.calls.empty());
}

}  // namespace
}  // namespace dozevuv
