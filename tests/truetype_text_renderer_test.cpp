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

TEST(TrueTypeTextRenderer, OneGlyphIsOnePolyPolygon) {
    test::RecordingSink sink;
    TrueTypeTextRenderer renderer(Face("Arial"), &sink, 10.0, 20.0, 40.0, 0.0);
    const double points[] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0.25, 0.25, 0.5, 0.25, 0.25, 0.5, 0.25, 0.25};
    const int counts[] = {5, 4};
    renderer.EmitGlyph(points, counts, 2);
    EXPECT_EQ(sink.calls, std::vector<std::string>{"DrawPolyPolygon 2 5 4 : 400,800 440,800 440,840 400,840 "
                                                   "400,800 410,810 420,810 410,820 410,810"});
}

TEST(TrueTypeTextRenderer, PlacementTruncatesTowardZero) {
    struct Case {
        double angle;
        double x, y;
        const char* call;
    } const cases[] = {
        {0.0, -0.9, 0.9, "DrawPolyPolygon 1 1 : 0,0"},
        {0.0, 1.9, -1.9, "DrawPolyPolygon 1 1 : 1,-1"},
        {0.0, -1.9, 2.5, "DrawPolyPolygon 1 1 : -1,2"},
        // 90 degrees as the text renderers compute it: x runs up the page.
        {1.57079632675, 1.9, 0.0, "DrawPolyPolygon 1 1 : 0,1"},
        {1.57079632675, 0.0, 1.0, "DrawPolyPolygon 1 1 : -1,0"},
        {3.1415926535, 1.5, 0.0, "DrawPolyPolygon 1 1 : -1,0"},
    };
    for (const Case& c : cases) {
        test::RecordingSink sink;
        TrueTypeTextRenderer renderer(Face("Arial"), &sink, 0.0, 0.0, 1.0, c.angle);
        const double points[] = {c.x, c.y};
        const int counts[] = {1};
        renderer.EmitGlyph(points, counts, 1);
        EXPECT_EQ(sink.calls, std::vector<std::string>{c.call}) << c.angle << " " << c.x << "," << c.y;
    }
}

TEST(TrueTypeTextRenderer, RotationTurnsAboutTheInsertionPoint) {
    test::RecordingSink sink;
    TrueTypeTextRenderer renderer(Face("Arial"), &sink, 10.0, 20.0, 40.0, 1.57079632675);
    const double points[] = {0, 0, 1, 0};
    const int counts[] = {2};
    renderer.EmitGlyph(points, counts, 1);
    EXPECT_EQ(sink.calls, std::vector<std::string>{"DrawPolyPolygon 1 2 : 400,800 400,840"});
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
