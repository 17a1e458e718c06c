// The kinds that full drawing mode draws and compatible mode passes over (TRACE, 3DFACE, XLINE,
// RAY), POLYLINE meshes, 3D and spline-fit polylines, and POINT by its header style: whole reads
// through the exports, the host calls checked against geometry worked out here, in model space
// and under a rotated and a mirrored block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "call_numbers.h"
#include "dozevuv/dozevuv.h"
#include "recording_sink.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::CallNumbers;
using test::Dxf;
using test::Number;
using test::RecordingSink;
using test::Section;
using test::TempFile;

constexpr double kHostUnitsPerMm = 40.0;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;
constexpr double kTruncation = 1.0 + 1e-6;

// Where the entities of a drawing are drawn from: model space, or a block "B" (base point 0,0)
// inserted once with this insertion point, scale and rotation.
struct Placement {
    const char* name;
    bool inBlock;
    double x, y, scaleX, scaleY, rotation;
};

const Placement kPlacements[] = {
    {"model space", false, 0, 0, 1, 1, 0},
    {"rotated and scaled block", true, 3, -2, 2, 2, 30},
    {"mirrored block", true, -1, 4, -1, 1, 90},
};

// The drawing with the entity text placed as placement says, after a HEADER of header and
// after the model-space entities modelSpace.
std::string Placed(const Placement& placement, const std::string& entities, const std::string& header = {},
                   const std::string& modelSpace = {}) {
    std::string text = header.empty() ? std::string() : Section("HEADER", header);
    if (!placement.inBlock) return text + Section("ENTITIES", modelSpace + entities) + Dxf({"0", "EOF"});
    text += Section("BLOCKS", Dxf({"0", "BLOCK", "2", "B", "10", "0", "20", "0"}) + entities + Dxf({"0", "ENDBLK"}));
    text += Section("ENTITIES", modelSpace + Dxf({"0", "INSERT", "2", "B", "10", Number(placement.x), "20",
                                                  Number(placement.y), "41", Number(placement.scaleX), "42",
                                                  Number(placement.scaleY), "50", Number(placement.rotation)}));
    return text + Dxf({"0", "EOF"});
}

struct HostXY {
    double x, y;
};

// A drawing direction in model-space drawing units: the placement's rotation and scales alone.
HostXY MapVector(const Placement& p, double x, double y) {
    if (!p.inBlock) return {x, y};
    const double c = std::cos(p.rotation * kDegrees);
    const double s = std::sin(p.rotation * kDegrees);
    return {x * p.scaleX * c - y * p.scaleY * s, x * p.scaleX * s + y * p.scaleY * c};
}

// A drawing point in host units (before truncation), as the placement puts it.
HostXY Map(const Placement& p, double x, double y) {
    if (!p.inBlock) return {x * kHostUnitsPerMm, y * kHostUnitsPerMm};
    const double sx = x * p.scaleX;
    const double sy = y * p.scaleY;
    const double c = std::cos(p.rotation * kDegrees);
    const double s = std::sin(p.rotation * kDegrees);
    return {(p.x + sx * c - sy * s) * kHostUnitsPerMm, (p.y + sx * s + sy * c) * kHostUnitsPerMm};
}

// Every host call of a read of text in the mode, in millimetres.
std::vector<std::string> Calls(const std::string& text, int mode) {
    TempFile file(text);
    RecordingSink sink;
    ReaderContext* context = nullptr;
    EXPECT_EQ(qvSetDrawingMode(nullptr, mode), QV_OK);
    EXPECT_EQ(qvInitReader(&context, &sink), QV_OK);
    EXPECT_EQ(qvReadFile(context, file.c_str()), QV_OK);
    EXPECT_EQ(qvTerminateReader(context), QV_OK);
    return sink.calls;
}

// The calls of a full-mode read, without colours and progress.
std::vector<std::string> Geometry(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& call : Calls(text, QV_DRAW_FULL)) {
        if (call.rfind("SetColor", 0) != 0 && call.rfind("SetProgress", 0) != 0) out.push_back(call);
    }
    return out;
}

// The coordinates are those expected, truncated toward zero: each within one host unit (and the
// rounding of the two computations).
void ExpectPoints(const std::string& call, const std::string& name, const std::vector<HostXY>& expected, bool counted) {
    ASSERT_EQ(call.rfind(name + " ", 0), 0u) << call;
    std::vector<double> numbers = CallNumbers(call);
    if (counted) {
        ASSERT_FALSE(numbers.empty());
        EXPECT_EQ(numbers.front(), static_cast<double>(expected.size())) << call;
        numbers.erase(numbers.begin());
    }
    ASSERT_EQ(numbers.size(), 2 * expected.size()) << call;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(numbers[2 * i], expected[i].x, kTruncation) << call << " point " << i;
        EXPECT_NEAR(numbers[2 * i + 1], expected[i].y, kTruncation) << call << " point " << i;
    }
}

class FullKindsTest : public ::testing::Test {
protected:
    void SetUp() override { qvSetUnit(nullptr, QV_UNIT_MM); }
    void TearDown() override {
        qvSetUnit(nullptr, QV_UNIT_INCH);
        qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE);
    }
};

TEST_F(FullKindsTest, TraceIsFilledThroughItsCornersInOutlineOrder) {
    const double corners[4][2] = {{0, 0}, {4, 0}, {0, 1}, {4, 1.5}};
    const std::string trace =
        Dxf({"0", "TRACE", "10", "0", "20", "0", "11", "4", "21", "0", "12", "0", "22", "1", "13", "4", "23", "1.5"});
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.name);
        const std::vector<std::string> calls = Geometry(Placed(p, trace));
        ASSERT_EQ(calls.size(), 1u);
        // The DXF corners zigzag: 1, 2, 4, 3 go round the outline.
        ExpectPoints(calls[0], "DrawPolygon",
                     {Map(p, corners[0][0], corners[0][1]), Map(p, corners[1][0], corners[1][1]),
                      Map(p, corners[3][0], corners[3][1]), Map(p, corners[2][0], corners[2][1])},
                     true);
    }
}

TEST_F(FullKindsTest, FaceDrawsItsVisibleEdges) {
    struct Case {
        const char* name;
        double corners[4][2];
        int flags;
        std::vector<std::vector<int>> edges;  // corner pairs expected, in order
    };
    const Case cases[] = {
        {"all visible", {{0, 0}, {3, 0}, {3, 2}, {0, 2}}, 0, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
        {"first and third hidden", {{0, 0}, {3, 0}, {3, 2}, {0, 2}}, 1 | 4, {{1, 2}, {3, 0}}},
        {"second and fourth hidden", {{0, 0}, {3, 0}, {3, 2}, {0, 2}}, 2 | 8, {{0, 1}, {2, 3}}},
        {"all hidden", {{0, 0}, {3, 0}, {3, 2}, {0, 2}}, 15, {}},
        {"triangle: corners 3 and 4 coincide", {{0, 0}, {3, 0}, {1, 2}, {1, 2}}, 0, {{0, 1}, {1, 2}, {3, 0}}},
        {"triangle with its closing edge hidden", {{0, 0}, {3, 0}, {1, 2}, {1, 2}}, 8, {{0, 1}, {1, 2}}},
    };
    for (const Placement& p : kPlacements) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            std::string face = Dxf({"0", "3DFACE", "70", std::to_string(c.flags)});
            for (int corner = 0; corner < 4; ++corner) {
                face += Dxf({std::to_string(10 + corner), Number(c.corners[corner][0]), std::to_string(20 + corner),
                             Number(c.corners[corner][1]), std::to_string(30 + corner), "7"});
            }
            const std::vector<std::string> calls = Geometry(Placed(p, face));
            ASSERT_EQ(calls.size(), c.edges.size());
            for (std::size_t i = 0; i < calls.size(); ++i) {
                const double* from = c.corners[c.edges[i][0]];
                const double* to = c.corners[c.edges[i][1]];
                ExpectPoints(calls[i], "DrawLine", {Map(p, from[0], from[1]), Map(p, to[0], to[1])}, false);
            }
        }
    }
}

// A LINE whose ends are the corners of the extents box of the drawings below.
constexpr double kBox[4] = {-20, -20, 30, 20};
std::string BoxLine() {
    return Dxf(
        {"0", "LINE", "10", Number(kBox[0]), "20", Number(kBox[1]), "11", Number(kBox[2]), "21", Number(kBox[3])});
}

TEST_F(FullKindsTest, PointFiguresFollowTheHeaderStyle) {
    // Sizes: an absolute one in the point's own units, and 5 % and 10 % of the box height (40).
    struct Size {
        const char* setting;
        double modelSize;  // across the figure in model space, 0 for the absolute size below
    };
    const Size sizes[] = {{"2.5", 0.0}, {"0", 2.0}, {"-10", 4.0}};
    const int modes[] = {0, 1, 2, 3, 4, 32, 33, 34, 64, 67, 96, 100};
    const double px = 1.0;
    const double py = 1.0;
    for (const Placement& p : kPlacements) {
        for (const Size& size : sizes) {
            for (const int mode : modes) {
                SCOPED_TRACE(std::string(p.name) + ": $PDSIZE " + size.setting + ", $PDMODE " + std::to_string(mode));
                const double scale = p.inBlock ? std::fabs(p.scaleX) : 1.0;
                const double across = size.modelSize == 0.0 ? 2.5 : size.modelSize / scale;
                const double h = across / 2.0;
                const std::string header =
                    Dxf({"9", "$PDMODE", "70", std::to_string(mode), "9", "$PDSIZE", "40", size.setting});
                const std::string point = Dxf({"0", "POINT", "10", Number(px), "20", Number(py)});
                std::vector<std::string> calls = Geometry(Placed(p, point, header, BoxLine()));
                ASSERT_FALSE(calls.empty());
                calls.erase(calls.begin());  // the box's LINE
                std::size_t next = 0;
                auto line = [&](double x1, double y1, double x2, double y2) {
                    ASSERT_LT(next, calls.size());
                    ExpectPoints(calls[next++], "DrawLine", {Map(p, x1, y1), Map(p, x2, y2)}, false);
                };
                switch (mode % 32) {
                    case 0: {
                        ASSERT_LT(next, calls.size());
                        const std::vector<double> dot = CallNumbers(calls[next]);
                        const HostXY at = Map(p, px, py);
                        ExpectPoints(calls[next++], "DrawLine", {at, {at.x + 1, at.y}}, false);
                        ASSERT_EQ(dot.size(), 4u);
                        EXPECT_EQ(dot[2] - dot[0], 1.0);
                        EXPECT_EQ(dot[3], dot[1]);
                        break;
                    }
                    case 2:
                        line(px - h, py, px + h, py);
                        line(px, py - h, px, py + h);
                        break;
                    case 3:
                        line(px - h, py - h, px + h, py + h);
                        line(px - h, py + h, px + h, py - h);
                        break;
                    case 4: line(px, py, px, py + h); break;
                    default: break;
                }
                if (mode & 32) {
                    ASSERT_LT(next, calls.size());
                    const std::string& circle = calls[next++];
                    ASSERT_EQ(circle.rfind("DrawCircle ", 0), 0u) << circle;
                    const std::vector<double> numbers = CallNumbers(circle);
                    const HostXY centre = Map(p, px, py);
                    EXPECT_NEAR(numbers[0], centre.x, 1.0);
                    EXPECT_NEAR(numbers[1], centre.y, 1.0);
                    EXPECT_NEAR(numbers[2], h * scale * kHostUnitsPerMm, 1.0);
                }
                if (mode & 64) {
                    ASSERT_LT(next, calls.size());
                    ExpectPoints(calls[next++], "DrawPolyline",
                                 {Map(p, px - h, py - h), Map(p, px + h, py - h), Map(p, px + h, py + h),
                                  Map(p, px - h, py + h), Map(p, px - h, py - h)},
                                 true);
                }
                EXPECT_EQ(next, calls.size());
            }
        }
    }
}

TEST_F(FullKindsTest, PointSizeWithoutExtentsFallsBack) {
    // A lone point has extents without height or width: the plus is one drawing unit across.
    const std::string header = Dxf({"9", "$PDMODE", "70", "2"});
    const std::vector<std::string> calls =
        Geometry(Placed(kPlacements[0], Dxf({"0", "POINT", "10", "3", "20", "4"}), header));
    ASSERT_EQ(calls.size(), 2u);
    ExpectPoints(calls[0], "DrawLine",
                 {{2.5 * kHostUnitsPerMm, 4 * kHostUnitsPerMm}, {3.5 * kHostUnitsPerMm, 4 * kHostUnitsPerMm}}, false);
}

// Hostile header values: every read ends, sends at most the figure's calls, and none of them
// outside the host range.
TEST_F(FullKindsTest, HostilePointStyleIsBounded) {
    const char* const sizes[] = {"1e308", "-1e308", "nan", "inf", "-inf", "1e-320"};
    const char* const modes[] = {"-1", "2147483647", "-2147483648", "99999999999", "x"};
    for (const char* size : sizes) {
        for (const char* mode : modes) {
            SCOPED_TRACE(std::string(size) + " " + mode);
            const std::string header = Dxf({"9", "$PDMODE", "70", mode, "9", "$PDSIZE", "40", size});
            const std::vector<std::string> calls =
                Geometry(Placed(kPlacements[1], Dxf({"0", "POINT", "10", "1", "20", "1"}), header, BoxLine()));
            EXPECT_LE(calls.size(), 1u + 4u);
        }
    }
}

// The end points of the XLINE or RAY base + s * direction (s >= 0 for a RAY) inside the box,
// found from its crossings with the four sides; empty when it misses the box.
std::vector<HostXY> ClippedEnds(HostXY base, HostXY direction, bool bothWays) {
    std::vector<double> params;
    auto inside = [](double value, double low, double high) { return value >= low - 1e-9 && value <= high + 1e-9; };
    for (int side = 0; side < 4; ++side) {
        const bool vertical = side < 2;
        const double at = kBox[vertical ? (side == 0 ? 0 : 2) : (side == 2 ? 1 : 3)];
        const double d = vertical ? direction.x : direction.y;
        if (d == 0.0) continue;
        const double s = (at - (vertical ? base.x : base.y)) / d;
        const double other = vertical ? base.y + s * direction.y : base.x + s * direction.x;
        if (vertical ? inside(other, kBox[1], kBox[3]) : inside(other, kBox[0], kBox[2])) params.push_back(s);
    }
    if (!bothWays) {
        std::vector<double> ahead;
        for (double s : params) {
            if (s >= 0.0) ahead.push_back(s);
        }
        if (inside(base.x, kBox[0], kBox[2]) && inside(base.y, kBox[1], kBox[3])) ahead.push_back(0.0);
        params = ahead;
    }
    if (params.empty()) return {};
    double low = params[0];
    double high = params[0];
    for (double s : params) {
        low = std::fmin(low, s);
        high = std::fmax(high, s);
    }
    return {{(base.x + low * direction.x) * kHostUnitsPerMm, (base.y + low * direction.y) * kHostUnitsPerMm},
            {(base.x + high * direction.x) * kHostUnitsPerMm, (base.y + high * direction.y) * kHostUnitsPerMm}};
}

TEST_F(FullKindsTest, XLineAndRayAreCutToTheExtentsOfTheRest) {
    struct Case {
        const char* name;
        double base[2];
        double direction[2];
    };
    const Case cases[] = {
        {"slanted", {1, 1}, {1, 0.5}},
        {"upright", {2, -3}, {0, 1}},
        {"steep backwards", {-4, 2}, {-1, -3}},
        {"unit-less direction", {0, 0}, {200, 100}},
        {"base outside, towards the box", {-40, 0}, {1, 0.1}},
        {"base outside, away from the box", {-40, 0}, {-1, 0}},
        {"along an edge", {0, 20}, {1, 0}},
        {"missing the box", {0, 60}, {1, 0}},
        {"short direction far away", {1e9, 0}, {-1e-9, 0}},
    };
    for (const Placement& p : kPlacements) {
        for (const char* kind : {"XLINE", "RAY"}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(p.name) + ": " + kind + " " + c.name);
                const std::string entity = Dxf({"0", kind, "10", Number(c.base[0]), "20", Number(c.base[1]), "11",
                                                Number(c.direction[0]), "21", Number(c.direction[1])});
                std::vector<std::string> calls = Geometry(Placed(p, entity, {}, BoxLine()));
                ASSERT_FALSE(calls.empty());
                calls.erase(calls.begin());  // the box's LINE
                // The line in model space, in drawing units.
                const HostXY base = Map(p, c.base[0], c.base[1]);
                const HostXY b{base.x / kHostUnitsPerMm, base.y / kHostUnitsPerMm};
                const HostXY d = MapVector(p, c.direction[0], c.direction[1]);
                const std::vector<HostXY> ends = ClippedEnds(b, d, std::string(kind) == "XLINE");
                if (ends.empty()) {
                    EXPECT_TRUE(calls.empty());
                    continue;
                }
                ASSERT_EQ(calls.size(), 1u);
                ExpectPoints(calls[0], "DrawLine", ends, false);
                const std::vector<double> drawn = CallNumbers(calls[0]);
                const double length = std::hypot(d.x, d.y);
                for (int end = 0; end < 2; ++end) {
                    const double x = drawn[2 * end] / kHostUnitsPerMm;
                    const double y = drawn[2 * end + 1] / kHostUnitsPerMm;
                    // On the line, and inside the box.
                    EXPECT_NEAR(((x - b.x) * d.y - (y - b.y) * d.x) / length, 0.0, 2.0 / kHostUnitsPerMm);
                    EXPECT_GE(x, kBox[0] - 1.0 / kHostUnitsPerMm);
                    EXPECT_LE(x, kBox[2] + 1.0 / kHostUnitsPerMm);
                    EXPECT_GE(y, kBox[1] - 1.0 / kHostUnitsPerMm);
                    EXPECT_LE(y, kBox[3] + 1.0 / kHostUnitsPerMm);
                }
            }
        }
    }
}

// The extents count the entities of blocks where their references put them.
TEST_F(FullKindsTest, ExtentsFollowBlockReferences) {
    // kBox drawn by a block: its LINE from (-12.5, -10) to (12.5, 10), inserted at (5, 0) twice
    // as large; and a second, empty-handed reference to a block that does not exist.
    const std::string text =
        Section("BLOCKS", Dxf({"0",  "BLOCK", "2",  "BOX", "10", "0",    "20", "0",  "0", "LINE",
                               "10", "-12.5", "20", "-10", "11", "12.5", "21", "10", "0", "ENDBLK"})) +
        Section("ENTITIES", Dxf({"0",  "INSERT", "2",  "BOX",    "10", "5",    "20", "0",   "41", "2",
                                 "42", "2",      "0",  "INSERT", "2",  "NONE", "10", "100", "20", "100",
                                 "0",  "XLINE",  "10", "1",      "20", "1",    "11", "1",   "21", "0.5"})) +
        Dxf({"0", "EOF"});
    const std::vector<std::string> calls = Geometry(text);
    ASSERT_EQ(calls.size(), 2u);
    ExpectPoints(calls[1], "DrawLine", ClippedEnds({1, 1}, {1, 0.5}, true), false);
}

// The copies of an INSERT array count as well: a block of one short LINE drawn 3 x 2 times
// spans kBox only with its last column and row.
TEST_F(FullKindsTest, ExtentsOfAnInsertArrayCoverEveryCopy) {
    const std::string text = Section("BLOCKS", Dxf({"0",  "BLOCK", "2",  "DOT", "10", "0", "20", "0", "0", "LINE",
                                                    "10", "0",     "20", "0",   "11", "1", "21", "1", "0", "ENDBLK"})) +
                             Section("ENTITIES", Dxf({"0",  "INSERT", "2",  "DOT", "10",   "-20", "20", "-20", "70",
                                                      "3",  "71",     "2",  "44",  "24.5", "45",  "39", "0",   "XLINE",
                                                      "10", "1",      "20", "1",   "11",   "1",   "21", "0.5"})) +
                             Dxf({"0", "EOF"});
    const std::vector<std::string> calls = Geometry(text);
    ASSERT_EQ(calls.size(), 7u);
    ExpectPoints(calls.back(), "DrawLine", ClippedEnds({1, 1}, {1, 0.5}, true), false);
}

// An LWPOLYLINE that keeps widths stores its vertices as ShapedVertex records: its corners
// still span kBox.
TEST_F(FullKindsTest, ExtentsOfAPolylineWithWidths) {
    const std::string text = Section("ENTITIES", Dxf({"0",  "LWPOLYLINE", "90", "2",  "10", "-20", "20", "-20",
                                                      "40", "1",          "10", "30", "20", "20",  "0",  "XLINE",
                                                      "10", "1",          "20", "1",  "11", "1",   "21", "0.5"})) +
                             Dxf({"0", "EOF"});
    const std::vector<std::string> calls = Geometry(text);
    ASSERT_FALSE(calls.empty());
    ExpectPoints(calls.back(), "DrawLine", ClippedEnds({1, 1}, {1, 0.5}, true), false);
}

// A polyface mesh's face records follow its vertices in the database: they are not points of
// the extents. The face's first number (40) names no vertex, so its record would widen kBox.
TEST_F(FullKindsTest, ExtentsOfAPolyfaceMeshAreItsVertices) {
    const std::string mesh =
        Dxf({"0",   "POLYLINE", "70",     "64", "0",   "VERTEX", "70", "192", "10", "-20",   "20",
             "-20", "0",        "VERTEX", "70", "192", "10",     "30", "20",  "20", "0",     "VERTEX",
             "70",  "128",      "71",     "40", "72",  "1",      "73", "2",   "0",  "SEQEND"});
    const std::string text =
        Section("ENTITIES", mesh + Dxf({"0", "XLINE", "10", "1", "20", "1", "11", "1", "21", "0.5"})) +
        Dxf({"0", "EOF"});
    const std::vector<std::string> calls = Geometry(text);
    ASSERT_EQ(calls.size(), 2u);
    ExpectPoints(calls[0], "DrawLine", {Map(kPlacements[0], -20, -20), Map(kPlacements[0], 30, 20)}, false);
    ExpectPoints(calls[1], "DrawLine", ClippedEnds({1, 1}, {1, 0.5}, true), false);
}

TEST_F(FullKindsTest, XLineAndRayWithoutShapeOrExtentsDrawNothing) {
    struct Case {
        const char* name;
        std::string drawing;
    };
    auto ray = [](const char* kind, const char* dx, const char* dy) {
        return Dxf({"0", kind, "10", "1", "20", "1", "11", dx, "21", dy});
    };
    const Case cases[] = {
        {"XLINE alone", Placed(kPlacements[0], ray("XLINE", "1", "0"))},
        {"RAY and XLINE alone", Placed(kPlacements[1], ray("RAY", "1", "0") + ray("XLINE", "0", "1"))},
        {"zero direction", Placed(kPlacements[0], ray("XLINE", "0", "0"), {}, BoxLine())},
        {"NaN direction", Placed(kPlacements[2], ray("RAY", "nan", "1"), {}, BoxLine())},
        {"infinite direction", Placed(kPlacements[0], ray("XLINE", "inf", "1"), {}, BoxLine())},
        {"huge direction", Placed(kPlacements[1], ray("RAY", "1e308", "1e308"), {}, BoxLine())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> calls = Geometry(c.drawing);
        // Only the box's LINE, where there is one.
        const std::size_t boxLines = c.drawing.find(BoxLine()) != std::string::npos ? 1u : 0u;
        EXPECT_EQ(calls.size(), boxLines);
    }
}

// Corners that are not numbers or out of the host range: each entity ends with at most its
// calls, every coordinate inside the host's int range (the trace would not parse otherwise).
TEST_F(FullKindsTest, HostileCornersAreBounded) {
    const char* const values[] = {"nan", "inf", "-inf", "1e308", "-1e308", "1e-320"};
    for (const Placement& p : kPlacements) {
        for (const char* value : values) {
            SCOPED_TRACE(std::string(p.name) + ": " + value);
            std::string entities;
            for (const char* kind : {"TRACE", "3DFACE"}) {
                entities += Dxf({"0",  kind,  "70", value, "10", value, "20", "0", "11", "1",
                                 "21", value, "12", value, "22", value, "13", "0", "23", "1"});
            }
            const std::vector<std::string> calls = Geometry(Placed(p, entities));
            ASSERT_GE(calls.size(), 1u);
            EXPECT_EQ(calls[0].rfind("DrawPolygon 4 ", 0), 0u);
            EXPECT_LE(calls.size(), 1u + 4u);
            for (const std::string& call : calls) {
                for (double number : CallNumbers(call)) {
                    EXPECT_GE(number, -2147483648.0) << call;
                    EXPECT_LE(number, 2147483647.0) << call;
                }
            }
        }
    }
}

// Compatible mode draws the new kinds as it drew them when it did not read them: a drawing
// holding them sends exactly the calls, progress included, of the same drawing with an unread
// kind of a name as long in their place (so that every byte offset stays the same).
// A POLYLINE of the given flags, and groups, whose VERTEX entities have the given flags and
// positions (x, y, z).
std::string PolylineText(int flags, const std::vector<std::string>& groups, int vertexFlags,
                         const std::vector<std::vector<double>>& positions) {
    std::string text = Dxf({"0", "POLYLINE", "66", "1", "70", std::to_string(flags)});
    for (const std::string& group : groups) text += group + "\n";
    for (const std::vector<double>& p : positions) {
        text += Dxf({"0", "VERTEX", "70", std::to_string(vertexFlags), "10", Number(p[0]), "20", Number(p[1]), "30",
                     Number(p[2])});
    }
    return text;
}

// Vertex (row, column) of the test grids: no two alike, none on a regular lattice, each with
// its own height, so a row, a column or a vertex taken for another shows.
std::vector<double> GridVertex(int row, int column) {
    return {column * 2.0 + row * 0.3, row * 1.5 + column * column * 0.1, row + 10.0 * column};
}

// The host points of count grid vertices from (row, column) along a column (down) or a row,
// back to the first when closed.
std::vector<HostXY> GridLine(const Placement& p, int row, int column, bool down, int count, bool closed) {
    std::vector<HostXY> points;
    for (int k = 0; k < count; ++k) {
        const std::vector<double> v = down ? GridVertex(row + k, column) : GridVertex(row, column + k);
        points.push_back(Map(p, v[0], v[1]));
    }
    if (closed) points.push_back(points.front());
    return points;
}

// The grid of a polygon mesh, M rows of N vertices (the file gives row after row): each row is
// one polyline, then each column, closed as flags 32 (in N, the rows) and 1 (in M, the columns)
// say. Compatible mode draws the vertices as one polyline.
TEST_F(FullKindsTest, PolygonMeshDrawsItsRowsAndColumns) {
    constexpr int kRows = 3;
    constexpr int kColumns = 4;
    std::vector<std::vector<double>> positions;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) positions.push_back(GridVertex(row, column));
    }
    struct Case {
        const char* name;
        int flags;
        bool rowsClosed, columnsClosed;
    };
    const Case cases[] = {
        {"open", 16, false, false},
        {"closed in M", 16 | 1, false, true},
        {"closed in N", 16 | 32, true, false},
        {"closed in both", 16 | 32 | 1, true, true},
    };
    for (const Placement& p : kPlacements) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            const std::string mesh =
                PolylineText(c.flags, {"71", "3", "72", "4"}, 64, positions) + Dxf({"0", "SEQEND"});
            const std::vector<std::string> calls = Geometry(Placed(p, mesh));
            ASSERT_EQ(calls.size(), static_cast<std::size_t>(kRows + kColumns));
            for (int row = 0; row < kRows; ++row) {
                SCOPED_TRACE("row " + std::to_string(row));
                ExpectPoints(calls[static_cast<std::size_t>(row)], "DrawPolyline",
                             GridLine(p, row, 0, false, kColumns, c.rowsClosed), true);
            }
            for (int column = 0; column < kColumns; ++column) {
                SCOPED_TRACE("column " + std::to_string(column));
                ExpectPoints(calls[static_cast<std::size_t>(kRows + column)], "DrawPolyline",
                             GridLine(p, 0, column, true, kRows, c.columnsClosed), true);
            }
            const std::vector<std::string> compatible = Calls(Placed(p, mesh), QV_DRAW_COMPATIBLE);
            const std::string whole = "DrawPolyline " + std::to_string(kRows * kColumns + (c.flags & 1)) + " ";
            EXPECT_EQ(std::count_if(compatible.begin(), compatible.end(),
                                    [&whole](const std::string& call) { return call.rfind(whole, 0) == 0; }),
                      1);
        }
    }
}

// M and N describe the vertices that follow and never size anything: a grid the vertices do not
// fill draws its complete rows and the columns through them, whatever it claims (products past
// 32 bits included); a mesh without M or N draws its vertices as one polyline, last first, as
// compatible mode does.
TEST_F(FullKindsTest, PolygonMeshCountsThatDoNotMatchDrawWhatTheVerticesGive) {
    struct Case {
        const char* name;
        std::string rows, columns;
        int given;         // vertices in the file, row after row of kColumns
        int drawnRows;     // complete rows expected
        bool onePolyline;  // drawn as one polyline instead
    };
    constexpr int kColumns = 4;
    const Case cases[] = {
        {"two rows and a half given", "3", "4", 10, 2, false},
        {"more vertices than the grid", "2", "4", 13, 2, false},
        {"a billion rows claimed", "1000000000", "4", 8, 2, false},
        {"negative rows", "-3", "4", 8, 0, true},
        {"no counts", "0", "0", 6, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<double>> positions;
        for (int i = 0; i < c.given; ++i) positions.push_back(GridVertex(i / kColumns, i % kColumns));
        const std::string mesh =
            PolylineText(16, {"71", c.rows, "72", c.columns}, 64, positions) + Dxf({"0", "SEQEND"});
        const std::vector<std::string> calls = Geometry(Placed(kPlacements[0], mesh));
        if (c.onePolyline) {
            std::vector<HostXY> expected;
            for (int i = c.given - 1; i >= 0; --i)
                expected.push_back(Map(kPlacements[0], positions[i][0], positions[i][1]));
            ASSERT_EQ(calls.size(), 1u);
            ExpectPoints(calls[0], "DrawPolyline", expected, true);
            continue;
        }
        ASSERT_EQ(calls.size(), static_cast<std::size_t>(c.drawnRows + kColumns));
        for (int row = 0; row < c.drawnRows; ++row) {
            EXPECT_EQ(calls[static_cast<std::size_t>(row)].rfind("DrawPolyline 4 ", 0), 0u) << calls[row];
        }
        for (int column = 0; column < kColumns; ++column) {
            ExpectPoints(calls[static_cast<std::size_t>(c.drawnRows + column)], "DrawPolyline",
                         GridLine(kPlacements[0], 0, column, true, c.drawnRows, false), true);
        }
    }
    // N larger than the vertices given, and M x N past 2^32 with N so: no complete row, nothing drawn.
    for (const char* columns : {"5", "2000000000"}) {
        SCOPED_TRACE(columns);
        const std::string mesh = PolylineText(16, {"71", "2000000000", "72", columns}, 64,
                                              {GridVertex(0, 0), GridVertex(0, 1), GridVertex(0, 2)}) +
                                 Dxf({"0", "SEQEND"});
        EXPECT_TRUE(Geometry(Placed(kPlacements[0], mesh)).empty());
    }
}

// A segment between two host points, its ends in a canonical order, so that segments compare
// whichever way they are drawn and in whatever order.
using Segment = std::vector<long long>;
Segment SegmentOf(double x1, double y1, double x2, double y2) {
    std::vector<long long> a = {std::llround(x1), std::llround(y1)};
    std::vector<long long> b = {std::llround(x2), std::llround(y2)};
    if (b < a) std::swap(a, b);
    return {a[0], a[1], b[0], b[1]};
}

// A polyface cube, sheared so that no two of its corners meet in the top view: its six faces
// give the edges that start at a positive vertex number, each face on its own (a shared edge is
// drawn by each face that shows it). Numbers that are 0 or name no vertex are passed over.
TEST_F(FullKindsTest, PolyfaceMeshDrawsTheVisibleEdgesOfItsFaces) {
    // Bottom corners 1 to 4 at z 0, top corners 5 to 8 at z 4, shifted by (1, 1.5).
    const std::vector<std::vector<double>> corners = {{0, 0, 0},   {4, 0, 0},   {4, 4, 0},   {0, 4, 0},
                                                      {1, 1.5, 4}, {5, 1.5, 4}, {5, 5.5, 4}, {1, 5.5, 4}};
    // The faces' vertex numbers (groups 71 to 74); negative hides the edge from that vertex.
    const std::vector<std::vector<int>> faces = {
        {1, 2, 3, 4},      // bottom, every edge shown
        {-5, 6, -7, 8},    // top, two edges hidden
        {1, -2, 6, 5},     // front
        {2, 3, 7, -6},     // right
        {-3, -4, -8, -7},  // back, all hidden
        {4, 1, 5},         // left half, a triangle (74 absent)
        {4, 0, 5, 8},      // left other half: 0 passed over
        {9, 1, 3},         // 9 names no vertex: the edge 1-3 remains
        {-2, 0, 4},        // two corners left, the edge shown from its second end
        {-1, -3, 0, 12},   // two corners left, both hidden
    };
    std::string faceText;
    for (const std::vector<int>& face : faces) {
        faceText += Dxf({"0", "VERTEX", "70", "128", "10", "0", "20", "0", "30", "0"});
        for (std::size_t k = 0; k < face.size(); ++k)
            faceText += Dxf({std::to_string(71 + k), std::to_string(face[k])});
    }
    const std::string mesh = PolylineText(64, {"71", "8", "72", "8"}, 192, corners) + faceText + Dxf({"0", "SEQEND"});
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.name);
        std::vector<Segment> expected;
        for (const std::vector<int>& face : faces) {
            std::vector<int> named;
            for (const int number : face) {
                if (number != 0 && std::abs(number) <= 8) named.push_back(number);
            }
            // Two named corners are one edge, shown when either end shows it.
            const std::size_t edges = named.size() == 2 ? 1 : named.size() > 2 ? named.size() : 0;
            for (std::size_t k = 0; k < edges; ++k) {
                if (named[k] < 0 && (edges != 1 || named[1] < 0)) continue;
                const std::vector<double>& from = corners[static_cast<std::size_t>(std::abs(named[k]) - 1)];
                const std::vector<double>& to =
                    corners[static_cast<std::size_t>(std::abs(named[(k + 1) % named.size()]) - 1)];
                const HostXY a = Map(p, from[0], from[1]);
                const HostXY b = Map(p, to[0], to[1]);
                expected.push_back(SegmentOf(a.x, a.y, b.x, b.y));
            }
        }
        std::vector<Segment> drawn;
        for (const std::string& call : Geometry(Placed(p, mesh))) {
            ASSERT_EQ(call.rfind("DrawLine ", 0), 0u) << call;
            const std::vector<double> n = CallNumbers(call);
            drawn.push_back(SegmentOf(n[0], n[1], n[2], n[3]));
        }
        // Host points are truncated, the expected ones rounded: compare within one unit.
        ASSERT_EQ(drawn.size(), expected.size());
        std::sort(expected.begin(), expected.end());
        std::sort(drawn.begin(), drawn.end());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(drawn[i][k], expected[i][k], 1.0) << "segment " << i;
        }
    }
}

// Hostile meshes draw what their vertices give: positions that are not finite or far out map to
// host points like any other, vertex numbers past any int name no vertex, and counts never size
// anything.
TEST_F(FullKindsTest, HostileMeshesAreBounded) {
    const char* const positions[] = {"nan", "inf", "-inf", "1e308", "-1e308", "1e-320"};
    for (const char* value : positions) {
        SCOPED_TRACE(value);
        // A closed 2 x 2 grid, an open one with hostile vertices, and a polyface whose second vertex
        // is hostile.
        const std::string grid =
            PolylineText(16 | 1 | 32, {"71", "2", "72", "2"}, 64, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
        std::string text = Dxf({"0", "POLYLINE", "70", "16", "71", "2", "72", "2"});
        for (int i = 0; i < 4; ++i) {
            text += Dxf({"0", "VERTEX", "70", "64", "10", i == 2 ? value : "1", "20", Number(i), "30", value});
        }
        text += Dxf({"0",  "SEQEND", "0",  "POLYLINE", "70", "64",     "0",  "VERTEX", "70", "192",
                     "10", "0",      "20", "0",        "0",  "VERTEX", "70", "192",    "10", value,
                     "20", value,    "0",  "VERTEX",   "70", "192",    "10", "3",      "20", "0"});
        for (const char* number : {"1", "2147483647", "-2147483648", "99999999999", "3"}) {
            text += Dxf({"0", "VERTEX", "70", "128", "71", number, "72", "2", "73", "3"});
        }
        const std::vector<std::string> calls =
            Geometry(Placed(kPlacements[0], grid + Dxf({"0", "SEQEND"}) + text + Dxf({"0", "SEQEND"})));
        // The closed grid: 2 rows and 2 columns of 3 points each; the open one of 2 points each.
        // Of the faces, the first and the last are triangles of three edges (3, 2, 3 as well);
        // the three with a number that names no vertex keep two vertices: one edge each.
        std::size_t polylines = 0;
        std::size_t lines = 0;
        for (const std::string& call : calls) {
            polylines += call.rfind("DrawPolyline 3 ", 0) == 0 || call.rfind("DrawPolyline 2 ", 0) == 0 ? 1 : 0;
            lines += call.rfind("DrawLine ", 0) == 0 ? 1 : 0;
            for (double n : CallNumbers(call)) {
                EXPECT_GE(n, -2147483648.0) << call;
                EXPECT_LE(n, 2147483647.0) << call;
            }
        }
        EXPECT_EQ(polylines, 8u);
        EXPECT_EQ(lines, 2u * 3u + 3u * 1u);
        EXPECT_EQ(calls.size(), polylines + lines);
    }
}

// A 3D polyline is drawn at the x and y of its vertices (z dropped), straight and closed by flag
// 1; of a spline-fit polyline, 2D or 3D, the fitted vertices (flag 8) are drawn and the frame's
// control points (flag 16) are not. Vertices are drawn last first, as in compatible mode.
TEST_F(FullKindsTest, PolylineVerticesOfThreeDimensionsAndSplineFits) {
    struct Vertex {
        int flags;
        double x, y, z;
        bool drawn;
    };
    struct Case {
        const char* name;
        int flags;
        std::vector<Vertex> vertices;
    };
    const Case cases[] = {
        {"3D polyline", 8, {{32, 0, 0, 5, true}, {32, 3, 1, -2, true}, {32, 4, 5, 9, true}}},
        {"closed 3D polyline", 9, {{32, 0, 0, 5, true}, {32, 3, 1, -2, true}, {32, 4, 5, 9, true}}},
        {"spline-fit 3D polyline",
         12,
         {{48, 0, 0, 0, false},
          {40, 0.5, 1, 1, true},
          {48, 2, 4, 2, false},
          {40, 2.5, 2, 3, true},
          {40, 4, 0, 4, true}}},
        {"spline-fit 2D polyline",
         4,
         {{16, 0, 0, 0, false}, {8, 0.5, 1, 0, true}, {16, 2, 4, 0, false}, {8, 2.5, 2, 0, true}}},
        {"closed spline-fit 2D polyline",
         5,
         {{16, 0, 0, 0, false}, {8, 0.5, 1, 0, true}, {16, 2, 4, 0, false}, {8, 2.5, 2, 0, true}}},
    };
    for (const Placement& p : kPlacements) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            std::string text = Dxf({"0", "POLYLINE", "66", "1", "70", std::to_string(c.flags)});
            std::vector<HostXY> expected;
            for (const Vertex& v : c.vertices) {
                text += Dxf({"0", "VERTEX", "70", std::to_string(v.flags), "10", Number(v.x), "20", Number(v.y), "30",
                             Number(v.z)});
                if (v.drawn) expected.insert(expected.begin(), Map(p, v.x, v.y));
            }
            if ((c.flags & 1) != 0) expected.push_back(expected.front());
            const std::vector<std::string> calls = Geometry(Placed(p, text + Dxf({"0", "SEQEND"})));
            ASSERT_EQ(calls.size(), 1u);
            ExpectPoints(calls[0], "DrawPolyline", expected, true);
        }
    }
}

TEST_F(FullKindsTest, CompatibleModePassesOverTheNewKinds) {
    const char* const kinds[] = {"TRACE", "3DFACE", "XLINE", "RAY"};
    const std::string line = Dxf({"0", "LINE", "62", "1", "10", "0", "20", "0", "11", "5", "21", "5"});
    for (const Placement& p : kPlacements) {
        for (const char* kind : kinds) {
            SCOPED_TRACE(std::string(p.name) + ": " + kind);
            auto entity = [](const std::string& name) {
                return Dxf({"0",  name.c_str(), "62", "3", "10", "1", "20", "1", "11", "2",
                            "21", "0",          "12", "1", "22", "3", "13", "2", "23", "3"});
            };
            // Entities big enough in the file to move the progress percentage on their own.
            std::string with = line;
            std::string without = line;
            for (int i = 0; i < 8; ++i) {
                with += entity(std::string(kind)) + line;
                without += entity(std::string(std::string(kind).size(), 'Z')) + line;
            }
            const std::vector<std::string> expected = Calls(Placed(p, without), QV_DRAW_COMPATIBLE);
            EXPECT_EQ(Calls(Placed(p, with), QV_DRAW_COMPATIBLE), expected);
            EXPECT_NE(Calls(Placed(p, with), QV_DRAW_FULL), expected);
        }
    }
}

}  // namespace
}  // namespace dozevuv
