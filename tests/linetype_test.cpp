// Linetypes in full drawing mode: whole reads through the exports, the dashes each entity sends
// checked against the positions worked out here along the true line or curve, the linetype
// found by the BYLAYER and BYBLOCK rules, and every pattern that cannot be dashed drawn solid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/limits.h"
#include "call_numbers.h"
#include "dozevuv/dozevuv.h"
#include "hostile_reads.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::CallNumbers;
using test::Dxf;
using test::Number;
using test::Section;
using test::TempFile;

constexpr double kHostUnitsPerMm = 40.0;
// Dash ends are rounded to the nearest host unit of points that were truncated.
constexpr double kRounding = 1.5;

// An LTYPE record with these elements (group 73 their count unless told otherwise).
std::string Linetype(const std::string& name, const std::vector<double>& elements, int count = -1) {
    double period = 0.0;
    for (double e : elements) period += std::fabs(e);
    std::string record =
        Dxf({"0", "LTYPE", "2", name, "70", "0", "3", "", "72", "65", "73",
             std::to_string(count < 0 ? static_cast<int>(elements.size()) : count), "40", Number(period)});
    for (double e : elements) record += Dxf({"49", Number(e)});
    return record;
}

// Linetypes DASHED (dash 1, gap 0.5) and LONG (dash 2, gap 0.5), the empty ByLayer, ByBlock and
// Continuous records CAD programs write, any extra ones, and layers L_DASHED, L_LONG, plain (no
// linetype) and "0" (Continuous).
std::string Tables(const std::string& extraLinetypes = {}) {
    const std::string linetypes = Linetype("ByBlock", {}) + Linetype("ByLayer", {}) + Linetype("Continuous", {}) +
                                  Linetype("DASHED", {1.0, -0.5}) + Linetype("LONG", {2.0, -0.5}) + extraLinetypes;
    const std::string layers = Dxf({"0",  "LAYER",    "2",  "0",    "62", "7",      "6", "Continuous", "0",  "LAYER",
                                    "2",  "L_DASHED", "62", "1",    "6",  "DASHED", "0", "LAYER",      "2",  "L_LONG",
                                    "62", "2",        "6",  "LONG", "0",  "LAYER",  "2", "plain",      "62", "3"});
    return Section("TABLES", Dxf({"0", "TABLE", "2", "LTYPE"}) + linetypes +
                                 Dxf({"0", "ENDTAB", "0", "TABLE", "2", "LAYER"}) + layers + Dxf({"0", "ENDTAB"}));
}

// Every host call of a read of text in the mode, in millimetres, without colours and progress.
std::vector<std::string> Geometry(const std::string& text, int mode = QV_DRAW_FULL) {
    TempFile file(text + Dxf({"0", "EOF"}));
    EXPECT_EQ(qvSetDrawingMode(nullptr, mode), QV_OK);
    const test::ReadResult read = test::ReadThroughExports(file.path());
    EXPECT_EQ(read.result, QV_OK);
    std::vector<std::string> out;
    for (const std::string& call : read.calls) {
        if (call.rfind("SetColor", 0) != 0 && call.rfind("SetProgress", 0) != 0) out.push_back(call);
    }
    return out;
}

struct XY {
    double x, y;
};

// The points of a DrawLine or DrawPolyline call.
std::vector<XY> PointsOf(const std::string& call) {
    std::vector<double> numbers = CallNumbers(call);
    if (call.rfind("DrawPolyline ", 0) == 0 && !numbers.empty()) numbers.erase(numbers.begin());
    std::vector<XY> points;
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) points.push_back({numbers[i], numbers[i + 1]});
    return points;
}

// The stretches [from, to] of a path of this length that a pattern covers with dashes (dots are
// stretches of no length). A pattern that begins with a dash is centred so that the path starts
// and ends with one: n whole patterns and one more dash fit, and what is left over goes half to
// the front and half to the back, lengthening the first and the last dash; with no whole
// pattern before the last dash, that dash is the whole path.
std::vector<std::pair<double, double>> Stretches(double length, const std::vector<double>& elements) {
    double period = 0.0;
    for (double e : elements) period += std::fabs(e);
    std::vector<std::pair<double, double>> out;
    if (!(elements[0] > 0.0)) {
        double at = 0.0;
        for (std::size_t i = 0; at < length; i = (i + 1) % elements.size()) {
            if (elements[i] >= 0.0) out.emplace_back(at, std::fmin(at + std::fabs(elements[i]), length));
            at += std::fabs(elements[i]);
        }
        return out;
    }
    const double n = std::floor((length - elements[0]) / period);
    const double half = (length - elements[0] - n * period) / 2;
    for (int k = 0; k < n; ++k) {
        double at = half + k * period;
        for (double e : elements) {
            if (e >= 0.0) out.emplace_back(out.empty() ? 0.0 : at, at + e);
            at += std::fabs(e);
        }
    }
    out.emplace_back(out.empty() ? 0.0 : half + n * period, length);
    return out;
}

// The dash calls are the stretches of the straight line from a to b, all in drawing units.
void ExpectDashesAlong(const std::vector<std::string>& calls, XY a, XY b,
                       const std::vector<std::pair<double, double>>& stretches) {
    ASSERT_EQ(calls.size(), stretches.size());
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    auto along = [&](double s) {
        return XY{(a.x + (b.x - a.x) * s / length) * kHostUnitsPerMm,
                  (a.y + (b.y - a.y) * s / length) * kHostUnitsPerMm};
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        ASSERT_EQ(calls[i].rfind("DrawLine ", 0), 0u) << calls[i];
        const std::vector<XY> points = PointsOf(calls[i]);
        ASSERT_EQ(points.size(), 2u);
        const XY from = along(stretches[i].first);
        const XY to = along(stretches[i].second);
        EXPECT_NEAR(points[0].x, from.x, kRounding) << calls[i];
        EXPECT_NEAR(points[0].y, from.y, kRounding) << calls[i];
        // A dot is a line one host unit long.
        const double dot = stretches[i].first == stretches[i].second ? 1.0 : 0.0;
        EXPECT_NEAR(points[1].x, to.x + dot, kRounding) << calls[i];
        EXPECT_NEAR(points[1].y, to.y, kRounding) << calls[i];
    }
}

std::string Line(double x1, double y1, double x2, double y2, const std::vector<std::string>& groups) {
    std::string line = Dxf({"0", "LINE"});
    for (const std::string& g : groups) line += g + "\n";
    return line + Dxf({"10", Number(x1), "20", Number(y1), "11", Number(x2), "21", Number(y2)});
}

class LinetypeTest : public ::testing::Test {
protected:
    void SetUp() override { qvSetUnit(nullptr, QV_UNIT_MM); }
    void TearDown() override {
        qvSetUnit(nullptr, QV_UNIT_INCH);
        qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE);
    }
};

TEST_F(LinetypeTest, ALineOfLengthTenIsCutIntoItsDashes) {
    // Dash 1, gap 0.5: the dashes start every 1.5 and the seventh ends on the line's end.
    const std::vector<std::pair<double, double>> dashes = {{0, 1}, {1.5, 2.5}, {3, 4}, {4.5, 5.5},
                                                           {6, 7}, {7.5, 8.5}, {9, 10}};
    struct Case {
        const char* name;
        XY start, end;  // drawing units, 10 apart
    };
    const Case cases[] = {
        {"along x", {0, 0}, {10, 0}},
        {"backwards and off the origin", {12, 5}, {2, 5}},
        {"slanted", {1, 2}, {7, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string drawing =
            Tables() + Section("ENTITIES", Line(c.start.x, c.start.y, c.end.x, c.end.y, {"8", "plain", "6", "DASHED"}));
        ExpectDashesAlong(Geometry(drawing), c.start, c.end, dashes);
        // Compatible mode draws the line whole, as it always did.
        const std::vector<std::string> compatible = Geometry(drawing, QV_DRAW_COMPATIBLE);
        ASSERT_EQ(compatible.size(), 1u);
        EXPECT_EQ(compatible[0].rfind("DrawLine ", 0), 0u);
    }
}

TEST_F(LinetypeTest, DotsAreShortLinesAtTheirPlace) {
    const std::vector<double> pattern = {1.0, -0.5, 0.0, -0.5};
    const std::string drawing =
        Tables(Linetype("DASHDOT", pattern)) + Section("ENTITIES", Line(0, 0, 10, 0, {"8", "plain", "6", "DASHDOT"}));
    ExpectDashesAlong(Geometry(drawing), {0, 0}, {10, 0}, Stretches(10, pattern));
}

TEST_F(LinetypeTest, LinetypeScaleEntityScaleAndBlockScaleMultiplyTheLengths) {
    struct Case {
        const char* name;
        double headerScale;  // $LTSCALE; 0: no header
        double entityScale;  // group 48; 0: none
        double blockScale;   // 0: the line is in model space
    };
    const Case cases[] = {
        {"no scale", 0, 0, 0},          {"$LTSCALE 2", 2, 0, 0},  {"group 48 0.5", 0, 0.5, 0},
        {"block scaled by 3", 0, 0, 3}, {"all three", 2, 0.5, 3}, {"$LTSCALE 0.25 in a block of 2", 0.25, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> groups = {"8", "plain", "6", "DASHED"};
        if (c.entityScale != 0) groups.insert(groups.end(), {"48", Number(c.entityScale)});
        const std::string line = Line(0, 0, 12, 0, groups);
        std::string drawing =
            c.headerScale != 0 ? Section("HEADER", Dxf({"9", "$LTSCALE", "40", Number(c.headerScale)})) : std::string();
        drawing += Tables();
        double length = 12;
        XY start{0, 0};
        if (c.blockScale != 0) {
            drawing +=
                Section("BLOCKS", Dxf({"0", "BLOCK", "2", "B", "10", "0", "20", "0"}) + line + Dxf({"0", "ENDBLK"}));
            drawing += Section("ENTITIES", Dxf({"0", "INSERT", "8", "plain", "2", "B", "10", "1", "20", "1", "41",
                                                Number(c.blockScale), "42", Number(c.blockScale)}));
            length *= c.blockScale;
            start = {1, 1};
        } else {
            drawing += Section("ENTITIES", line);
        }
        const double scale = (c.headerScale != 0 ? c.headerScale : 1) * (c.entityScale != 0 ? c.entityScale : 1) *
                             (c.blockScale != 0 ? c.blockScale : 1);
        ExpectDashesAlong(Geometry(drawing), start, {start.x + length, start.y},
                          Stretches(length, {1.0 * scale, -0.5 * scale}));
    }
}

TEST_F(LinetypeTest, TheLinetypeFollowsTheByLayerAndByBlockRules) {
    const std::vector<double> dashed = {1.0, -0.5};
    const std::vector<double> longDashed = {2.0, -0.5};
    const std::vector<double> solid = {};
    enum Where { kModel, kBlock, kNested };
    struct Case {
        const char* name;
        std::vector<std::string> line;    // the LINE's layer and linetype groups
        Where where;                      // in model space, in block B, in B inserted by block A
        std::vector<std::string> insert;  // the model-space INSERT's layer and linetype groups
        std::vector<double> expected;     // the pattern drawn; empty: solid
    };
    const Case cases[] = {
        {"no group 6: the layer's", {"8", "L_DASHED"}, kModel, {}, dashed},
        {"BYLAYER", {"8", "L_LONG", "6", "BYLAYER"}, kModel, {}, longDashed},
        {"ByLayer in another case", {"8", "L_DASHED", "6", "bylayer"}, kModel, {}, dashed},
        {"its own linetype over the layer's", {"8", "L_LONG", "6", "DASHED"}, kModel, {}, dashed},
        {"Continuous over a dashed layer", {"8", "L_DASHED", "6", "Continuous"}, kModel, {}, solid},
        {"a layer without a linetype", {"8", "plain"}, kModel, {}, solid},
        {"a layer that does not exist", {"8", "nowhere"}, kModel, {}, solid},
        {"BYBLOCK in model space", {"8", "L_DASHED", "6", "BYBLOCK"}, kModel, {}, solid},
        {"BYBLOCK takes the INSERT's own",
         {"8", "L_DASHED", "6", "BYBLOCK"},
         kBlock,
         {"8", "plain", "6", "LONG"},
         longDashed},
        {"ByBlock in another case", {"8", "plain", "6", "byBlock"}, kBlock, {"8", "plain", "6", "DASHED"}, dashed},
        {"BYBLOCK takes the layer of a BYLAYER INSERT",
         {"8", "plain", "6", "BYBLOCK"},
         kBlock,
         {"8", "L_LONG"},
         longDashed},
        {"BYBLOCK under a continuous INSERT",
         {"8", "L_DASHED", "6", "BYBLOCK"},
         kBlock,
         {"8", "L_LONG", "6", "Continuous"},
         solid},
        {"BYLAYER in a block keeps its own layer", {"8", "L_DASHED"}, kBlock, {"8", "L_LONG"}, dashed},
        {"layer 0 in a block takes the INSERT's layer", {"8", "0"}, kBlock, {"8", "L_LONG"}, longDashed},
        {"BYBLOCK through a BYBLOCK INSERT in a block",
         {"8", "plain", "6", "BYBLOCK"},
         kNested,
         {"8", "plain", "6", "LONG"},
         longDashed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = Line(0, 0, 10, 0, c.line);
        std::string drawing = Tables();
        if (c.where == kModel) {
            drawing += Section("ENTITIES", line);
        } else {
            std::string blocks = Dxf({"0", "BLOCK", "2", "B", "10", "0", "20", "0"}) + line + Dxf({"0", "ENDBLK"});
            std::string inserted = "B";
            if (c.where == kNested) {
                blocks += Dxf({"0",     "BLOCK", "2",       "A", "10", "0",  "20", "0",  "0", "INSERT", "8",
                               "plain", "6",     "BYBLOCK", "2", "B",  "10", "0",  "20", "0", "0",      "ENDBLK"});
                inserted = "A";
            }
            std::string insert = Dxf({"0", "INSERT"});
            for (const std::string& g : c.insert) insert += g + "\n";
            drawing +=
                Section("BLOCKS", blocks) + Section("ENTITIES", insert + Dxf({"2", inserted, "10", "0", "20", "0"}));
        }
        ExpectDashesAlong(Geometry(drawing), {0, 0}, {10, 0},
                          c.expected.empty() ? std::vector<std::pair<double, double>>{{0, 10}}
                                             : Stretches(10, c.expected));
    }
}

// The point at distance s along the path through the points (drawing units), in host units.
XY AlongPath(const std::vector<XY>& path, double s) {
    for (std::size_t i = 1; i < path.size(); ++i) {
        const double length = std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
        if (s <= length || i + 1 == path.size()) {
            const double f = s / length;
            return {(path[i - 1].x + (path[i].x - path[i - 1].x) * f) * kHostUnitsPerMm,
                    (path[i - 1].y + (path[i].y - path[i - 1].y) * f) * kHostUnitsPerMm};
        }
        s -= length;
    }
    return {path[0].x * kHostUnitsPerMm, path[0].y * kHostUnitsPerMm};
}

// A 2D POLYLINE through (0, 0), (5, 0) and (5, 5) with these flags, of linetype DASHED.
std::string Polyline(int flags) {
    return Dxf({"0",  "POLYLINE", "8",  "plain",  "6",  "DASHED", "66", "1",      "70", std::to_string(flags),
                "0",  "VERTEX",   "10", "0",      "20", "0",      "0",  "VERTEX", "10", "5",
                "20", "0",        "0",  "VERTEX", "10", "5",      "20", "5",      "0",  "SEQEND"});
}

TEST_F(LinetypeTest, PolylinesRestartThePatternAtEachVertexUnlessFlag128IsSet) {
    // Two legs of 5 under dash 1, gap 0.5: leg by leg, each ends on the cut fourth dash; as one
    // pattern, the fourth dash turns the corner (three points) and the last ends on the end.
    const std::vector<XY> path = {{0, 0}, {5, 0}, {5, 5}};
    const std::vector<double> pattern = {1.0, -0.5};
    struct Case {
        const char* name;
        std::string entity;
        bool continuous;
    };
    const std::string lw = Dxf({"0", "LWPOLYLINE", "8", "plain", "6", "DASHED", "90", "3", "70"});
    const std::string vertices = Dxf({"10", "0", "20", "0", "10", "5", "20", "0", "10", "5", "20", "5"});
    const Case cases[] = {
        {"LWPOLYLINE", lw + Dxf({"0"}) + vertices, false},
        {"LWPOLYLINE with flag 128", lw + Dxf({"128"}) + vertices, true},
        // A bulge makes the polyline one of shaped vertices; 0 keeps its leg straight.
        {"LWPOLYLINE of shaped vertices with flag 128", lw + Dxf({"128"}) + vertices + Dxf({"42", "0"}), true},
        {"POLYLINE", Polyline(0), false},
        {"POLYLINE with flag 128", Polyline(128), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> calls = Geometry(Tables() + Section("ENTITIES", c.entity));
        std::vector<std::vector<XY>> expected;
        if (c.continuous) {
            for (const auto& [from, to] : Stretches(10, pattern)) {
                std::vector<XY> dash = {AlongPath(path, from)};
                if (from < 5 && to > 5) dash.push_back(AlongPath(path, 5));
                dash.push_back(AlongPath(path, to));
                expected.push_back(dash);
            }
        } else {
            for (std::size_t leg = 0; leg + 1 < path.size(); ++leg) {
                for (const auto& [from, to] : Stretches(5, pattern)) {
                    expected.push_back({AlongPath(path, 5.0 * leg + from), AlongPath(path, 5.0 * leg + to)});
                }
            }
        }
        // A POLYLINE is drawn from its last vertex, so its legs come last first: the dashes are
        // compared in the order of their first points.
        std::vector<std::vector<XY>> drawn;
        for (const std::string& call : calls) {
            drawn.push_back(PointsOf(call));
            EXPECT_EQ(call.rfind(drawn.back().size() == 2 ? "DrawLine " : "DrawPolyline ", 0), 0u) << call;
        }
        const auto byStart = [](const std::vector<XY>& a, const std::vector<XY>& b) {
            return std::make_pair(std::lround(a[0].x), std::lround(a[0].y)) <
                   std::make_pair(std::lround(b[0].x), std::lround(b[0].y));
        };
        std::sort(drawn.begin(), drawn.end(), byStart);
        std::sort(expected.begin(), expected.end(), byStart);
        ASSERT_EQ(drawn.size(), expected.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            ASSERT_EQ(drawn[i].size(), expected[i].size()) << "dash " << i;
            for (std::size_t j = 0; j < drawn[i].size(); ++j) {
                EXPECT_NEAR(drawn[i][j].x, expected[i][j].x, kRounding) << "dash " << i << " point " << j;
                EXPECT_NEAR(drawn[i][j].y, expected[i][j].y, kRounding) << "dash " << i << " point " << j;
            }
        }
    }
}

TEST_F(LinetypeTest, PolylineSegmentsShorterThanThePatternAndWidePolylinesStaySolid) {
    struct Case {
        const char* name;
        std::string entity;
        std::vector<std::string> calls;  // the names of the calls expected
    };
    const std::string lw = Dxf({"0", "LWPOLYLINE", "8", "plain", "6", "DASHED", "90", "3", "70", "0"});
    const Case cases[] = {
        // The legs of 1 are shorter than the pattern of 1.5; the leg of 3 takes two dashes.
        {"short legs solid, a long one dashed",
         lw + Dxf({"10", "0", "20", "0", "10", "1", "20", "0", "10", "1", "20", "3"}),
         {"DrawPolyline", "DrawLine", "DrawLine"}},
        {"constant width",
         lw + Dxf({"43", "0.2", "10", "0", "20", "0", "10", "5", "20", "0", "10", "5", "20", "5"}),
         {"SetLineWidth", "DrawPolyline", "SetLineWidth"}},
        {"tapered",
         lw + Dxf({"10", "0", "20", "0", "40", "0", "41", "1", "10", "5", "20", "0", "10", "5", "20", "5"}),
         {"DrawPolyline", "DrawPolygon"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> calls = Geometry(Tables() + Section("ENTITIES", c.entity));
        ASSERT_EQ(calls.size(), c.calls.size());
        for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].rfind(c.calls[i] + " ", 0), 0u) << calls[i];
    }
}

TEST_F(LinetypeTest, DashedCirclesAndArcsLieOnTheCurve) {
    // Centre (2, 3), radius 5, dash 1, gap 0.5 along the curve, drawn in model space and under a
    // scaled and turned block and a mirrored one; the dash points lie on the image of the circle,
    // within the flattening tolerance (4 host units here) and rounding.
    struct Placement {
        const char* name;
        bool inBlock;
        double x, y, scaleX, scaleY, rotation;
    };
    const Placement placements[] = {
        {"model space", false, 0, 0, 1, 1, 0},
        {"scaled and turned block", true, 3, -2, 2, 2, 30},
        {"mirrored block", true, -1, 4, -1, 1, 90},
    };
    constexpr double kPi = 3.14159265358979323846;
    struct Curve {
        const char* name;
        std::string entity;
        double start;  // degrees
        double sweep;  // radians
    };
    const std::string common = Dxf({"8", "plain", "6", "DASHED", "10", "2", "20", "3", "40", "5"});
    const Curve curves[] = {
        {"circle", Dxf({"0", "CIRCLE"}) + common, 0, 2 * kPi},
        {"arc from 30 to 200 degrees", Dxf({"0", "ARC"}) + common + Dxf({"50", "30", "51", "200"}), 30,
         170 * kPi / 180},
    };
    for (const Placement& p : placements) {
        for (const Curve& curve : curves) {
            SCOPED_TRACE(std::string(p.name) + ": " + curve.name);
            std::string drawing = Tables();
            if (p.inBlock) {
                drawing += Section("BLOCKS", Dxf({"0", "BLOCK", "2", "B", "10", "0", "20", "0"}) + curve.entity +
                                                 Dxf({"0", "ENDBLK"}));
                drawing += Section("ENTITIES",
                                   Dxf({"0", "INSERT", "8", "plain", "2", "B", "10", Number(p.x), "20", Number(p.y),
                                        "41", Number(p.scaleX), "42", Number(p.scaleY), "50", Number(p.rotation)}));
            } else {
                drawing += Section("ENTITIES", curve.entity);
            }
            const double c = std::cos(p.rotation * kPi / 180);
            const double s = std::sin(p.rotation * kPi / 180);
            const double cx = (p.x + 2 * p.scaleX * c - 3 * p.scaleY * s) * kHostUnitsPerMm;
            const double cy = (p.y + 2 * p.scaleX * s + 3 * p.scaleY * c) * kHostUnitsPerMm;
            const double scale = std::fabs(p.scaleX);
            const double radius = 5 * scale * kHostUnitsPerMm;
            const std::vector<std::string> calls = Geometry(drawing);
            // One dash for every pattern begun along the curve (a dash of 1.5 scaled per pattern).
            const std::size_t patterns = Stretches(5 * curve.sweep, {1.0, -0.5}).size();
            ASSERT_EQ(calls.size(), patterns);
            // The first dash starts on the curve's start.
            const double startX = 2 + 5 * std::cos(curve.start * kPi / 180);
            const double startY = 3 + 5 * std::sin(curve.start * kPi / 180);
            const XY first = PointsOf(calls[0])[0];
            EXPECT_NEAR(first.x, (p.x + startX * p.scaleX * c - startY * p.scaleY * s) * kHostUnitsPerMm, kRounding);
            EXPECT_NEAR(first.y, (p.y + startX * p.scaleX * s + startY * p.scaleY * c) * kHostUnitsPerMm, kRounding);
            double drawn = 0.0;
            for (const std::string& call : calls) {
                const std::vector<XY> points = PointsOf(call);
                ASSERT_GE(points.size(), 2u) << call;
                for (const XY& point : points) {
                    EXPECT_NEAR(std::hypot(point.x - cx, point.y - cy), radius, 4.0 + kRounding) << call;
                }
                for (std::size_t i = 1; i < points.size(); ++i) {
                    drawn += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
                }
            }
            // The dashes cover about two thirds of the curve. They are laid along its chords,
            // which are up to 0.7 % shorter than the arc at this tolerance, and what the chords'
            // length leaves over lengthens the end dashes: within 2.5 %, less than one dash.
            double dashLength = 0.0;
            for (const auto& [from, to] : Stretches(5 * curve.sweep, {1.0, -0.5})) dashLength += to - from;
            EXPECT_NEAR(drawn, dashLength * scale * kHostUnitsPerMm, 0.025 * dashLength * scale * kHostUnitsPerMm);
        }
    }
}

TEST_F(LinetypeTest, PatternsThatCannotBeDashedDrawTheLineSolid) {
    struct Case {
        const char* name;
        std::string header;    // HEADER groups
        std::string linetype;  // the LTYPE record named T
        std::vector<std::string> groups;
        bool dashed = false;
    };
    // 10^6 elements of 10^-6: only the first 30 are kept, a pattern of 3 10^-5 that would take
    // a third of a million dashes.
    std::string huge = Dxf({"0", "LTYPE", "2", "T", "73", "1000000", "40", "1"});
    for (int i = 0; i < 1000000; ++i) huge += i % 2 == 0 ? "49\n0.000001\n" : "49\n-0.000001\n";
    const Case cases[] = {
        {"a million elements", {}, huge, {}},
        {"no elements", {}, Linetype("T", {}), {}},
        {"elements of no length", {}, Linetype("T", {0.0, 0.0}), {}},
        {"gaps alone", {}, Linetype("T", {-1.0, -0.5}), {}},
        {"an element not a number", {}, Linetype("T", {1.0, std::nan("")}), {}},
        {"an infinite element", {}, Linetype("T", {1.0, -INFINITY}), {}},
        {"count 0 before its elements", {}, Linetype("T", {1.0, -0.5}, 0), {}},
        {"NaN $LTSCALE", Dxf({"9", "$LTSCALE", "40", "nan"}), Linetype("T", {1.0, -0.5}), {}},
        {"$LTSCALE 0", Dxf({"9", "$LTSCALE", "40", "0"}), Linetype("T", {1.0, -0.5}), {}},
        {"negative group 48", {}, Linetype("T", {1.0, -0.5}), {"48", "-1"}},
        {"NaN group 48", {}, Linetype("T", {1.0, -0.5}), {"48", "nan"}},
        {"a huge group 48", {}, Linetype("T", {1.0, -0.5}), {"48", "1e308"}},
        {"a line shorter than one pattern", {}, Linetype("T", {6.0, -5.0}), {}},
        // The same drawing with a pattern that can be dashed, for comparison.
        {"dashed for comparison", {}, Linetype("T", {1.0, -0.5}), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> groups = {"8", "plain", "6", "T"};
        groups.insert(groups.end(), c.groups.begin(), c.groups.end());
        const std::string drawing = (c.header.empty() ? std::string() : Section("HEADER", c.header)) +
                                    Tables(c.linetype) + Section("ENTITIES", Line(0, 0, 10, 0, groups));
        ExpectDashesAlong(Geometry(drawing), {0, 0}, {10, 0},
                          c.dashed ? Stretches(10, {1.0, -0.5}) : std::vector<std::pair<double, double>>{{0, 10}});
    }
}

TEST_F(LinetypeTest, AnEntityPastTheDashLimitIsDrawnSolid) {
    // Dash and gap of half a host unit: a line of n host units takes n patterns begun, and one
    // more for the dash begun on its end, so kMaxEntityDashes - 1 host units reach the limit.
    constexpr double kElement = 0.5 / kHostUnitsPerMm;
    const double limit = static_cast<double>(limits::kMaxEntityDashes);
    struct Case {
        const char* name;
        double hostLength;
        bool dashed;
    };
    const Case cases[] = {
        {"at the limit", limit - 1, true},
        {"one dash past the limit", limit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double length = c.hostLength / kHostUnitsPerMm;
        const std::string drawing = Tables(Linetype("FINE", {kElement, -kElement})) +
                                    Section("ENTITIES", Line(0, 0, length, 0, {"8", "plain", "6", "FINE"}));
        const std::vector<std::string> calls = Geometry(drawing);
        if (c.dashed) {
            // Every whole pattern's dash; the one begun on the end has no length to draw.
            EXPECT_EQ(calls.size(), static_cast<std::size_t>(c.hostLength));
        } else {
            ExpectDashesAlong(calls, {0, 0}, {length, 0}, {{0, length}});
        }
    }
}

}  // namespace
}  // namespace dozevuv
