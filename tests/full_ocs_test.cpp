// Extrusion directions in full drawing mode: the points of planar entities are OCS points,
// mapped to the world by the arbitrary axis rule and seen from +Z. Every expectation is worked
// out here from the rule and plain matrices, not taken from the library's own transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dozevuv/dozevuv.h"
#include "hostile_reads.h"
#include "recording_sink.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::Dxf;
using test::Section;

constexpr double kUnit = 1016.0;  // host units per inch, the unit the tests read with
constexpr double kPi = 3.14159265358979323846;

std::string Number(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

struct Vec3 {
    double x, y, z;
};

Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 Unit(Vec3 v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

// The arbitrary axis rule of the format: near the world z axis (both |x| and |y| below 1/64)
// the OCS x axis is world y crossed with the normal, otherwise world z crossed with it.
struct Ocs {
    Vec3 ax, ay, n;
};
Ocs OcsOf(Vec3 extrusion) {
    const Vec3 n = Unit(extrusion);
    const bool nearPole = std::fabs(n.x) < 1.0 / 64.0 && std::fabs(n.y) < 1.0 / 64.0;
    const Vec3 ax = Unit(Cross(nearPole ? Vec3{0, 1, 0} : Vec3{0, 0, 1}, n));
    return {ax, Unit(Cross(n, ax)), n};
}

// A 2x3 affine map of the plane: p -> (a x + b y + e, c x + d y + f).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Affine operator*(const Affine& r) const {
        return {a * r.a + b * r.c, a * r.b + b * r.d,     c * r.a + d * r.c,
                c * r.b + d * r.d, a * r.e + b * r.f + e, c * r.e + d * r.f + f};
    }
    void Apply(double x, double y, double& ox, double& oy) const {
        ox = a * x + b * y + e;
        oy = c * x + d * y + f;
    }
};
Affine Move(double x, double y) { return {1, 0, 0, 1, x, y}; }
Affine Turn(double degrees) {
    const double t = degrees * kPi / 180.0;
    return {std::cos(t), -std::sin(t), std::sin(t), std::cos(t), 0, 0};
}
Affine Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
// The top view of the OCS plane at the elevation.
Affine TopView(Vec3 extrusion, double elevation) {
    const Ocs o = OcsOf(extrusion);
    return {o.ax.x, o.ay.x, o.ax.y, o.ay.y, elevation * o.n.x, elevation * o.n.y};
}

std::string Extrusion(Vec3 e) { return Dxf({"210", Number(e.x), "220", Number(e.y), "230", Number(e.z)}); }

std::string Drawing(const std::string& blocks, const std::string& entities) {
    return Section("BLOCKS", blocks) + Section("ENTITIES", entities) + Dxf({"0", "EOF"});
}

std::string Block(const std::string& name, const std::string& entities) {
    return Dxf({"0", "BLOCK", "2", name, "10", "0", "20", "0"}) + entities + Dxf({"0", "ENDBLK"});
}

// The calls of a read of text in the mode, colour calls and progress left out.
std::vector<std::string> Draw(const std::string& text, int mode = QV_DRAW_FULL) {
    EXPECT_EQ(qvSetDrawingMode(nullptr, mode), QV_OK);
    const test::TempFile file(text);
    test::RecordingSink sink;
    EXPECT_EQ(test::ReadInto(sink, file.path()), QV_OK);
    EXPECT_EQ(qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE), QV_OK);
    std::vector<std::string> out;
    for (const std::string& call : sink.Drawing()) {
        if (call.rfind("SetColor", 0) != 0) out.push_back(call);
    }
    return out;
}

std::string Name(const std::string& call) { return call.substr(0, call.find(' ')); }

// The numbers of a call after its name; for a point list, the pairs after its count.
std::vector<double> Numbers(const std::string& call) {
    std::istringstream in(call.substr(call.find(' ') + 1));
    std::vector<double> out;
    double value = 0.0;
    while (in >> value) out.push_back(value);
    return out;
}

struct HostXY {
    double x, y;
};
// The points of a DrawPolyline or DrawPolygon call: "NAME COUNT X,Y X,Y ...".
std::vector<HostXY> Points(const std::string& call) {
    std::string spaced = call;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    const std::vector<double> numbers = Numbers(spaced);
    std::vector<HostXY> out;
    for (std::size_t i = 1; i + 1 < numbers.size(); i += 2) out.push_back({numbers[i], numbers[i + 1]});
    return out;
}

// The host point of drawing point (x, y) under the map, before truncation.
HostXY Host(const Affine& m, double x, double y) {
    double wx = 0.0;
    double wy = 0.0;
    m.Apply(x, y, wx, wy);
    return {wx * kUnit, wy * kUnit};
}

void ExpectNear(HostXY got, HostXY want, double slack, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, slack) << what;
    EXPECT_NEAR(got.y, want.y, slack) << what;
}

TEST(FullOcs, CircleCentreIsTheWorldPointOfItsOcsCentre) {
    // Extrusions that are not +Z move the centre; a missing, zero or non-finite one is +Z, and
    // a huge finite one keeps its direction.
    struct Case {
        const char* label;
        std::string groups;
        double worldX, worldY;
    };
    const Case cases[] = {
        {"-Z", Extrusion({0, 0, -1}), -5, 3},
        {"-Z unnormalised", Extrusion({0, 0, -7}), -5, 3},
        {"huge -Z", Extrusion({0, 0, -1e308}), -5, 3},
        {"none", "", 5, 3},
        {"zero", Extrusion({0, 0, 0}), 5, 3},
        {"nan", Dxf({"210", "nan", "220", "0", "230", "-1"}), 5, 3},
        {"infinite", Dxf({"210", "0", "220", "0", "230", "-inf"}), 5, 3},
    };
    for (const Case& c : cases) {
        const std::string text = Drawing("", Dxf({"0", "CIRCLE", "10", "5", "20", "3", "40", "2"}) + c.groups);
        const std::vector<std::string> full = Draw(text);
        ASSERT_EQ(full.size(), 1u) << c.label;
        const std::vector<double> circle = Numbers(full[0]);
        EXPECT_EQ(Name(full[0]), "DrawCircle") << c.label;
        EXPECT_NEAR(circle[0], c.worldX * kUnit, 1.0) << c.label;
        EXPECT_NEAR(circle[1], c.worldY * kUnit, 1.0) << c.label;
        EXPECT_NEAR(circle[2], 2 * kUnit, 1.0) << c.label;
        // Compatible mode draws the OCS centre as it always has.
        const std::vector<std::string> compatible = Draw(text, QV_DRAW_COMPATIBLE);
        ASSERT_EQ(compatible.size(), 1u) << c.label;
        EXPECT_EQ(compatible[0], "DrawCircle 5080 3048 2032") << c.label;
    }
}

// The host point at fraction f of a DrawArc call's sweep.
HostXY ArcPoint(const std::vector<double>& arc, double f) {
    const double angle = arc[3] + f * arc[4];
    return {arc[0] + arc[2] * std::cos(angle), arc[1] + arc[2] * std::sin(angle)};
}

TEST(FullOcs, ArcUnderTurnedOverPlaneSweepsWhereTheWorldArcIs) {
    struct Case {
        double start, end;  // degrees in the OCS
    };
    const Case cases[] = {{0, 90}, {300, 30}, {45, 315}};
    const Vec3 down{0, 0, -1};
    const Affine view = TopView(down, 0);
    for (const Case& c : cases) {
        const std::string text =
            Drawing("", Dxf({"0", "ARC", "10", "5", "20", "3", "40", "2", "50", Number(c.start), "51", Number(c.end)}) +
                            Extrusion(down));
        const std::vector<std::string> calls = Draw(text);
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(Name(calls[0]), "DrawArc");
        const std::vector<double> arc = Numbers(calls[0]);
        double sweep = c.end - c.start;
        if (sweep < 0) sweep += 360;
        EXPECT_NEAR(arc[4], sweep * kPi / 180.0, 1e-6);
        // The image runs the other way: the host's start is the image of the OCS end, and the
        // middles coincide, so the drawn arc covers the image and nothing else.
        auto ocs = [&](double degrees) {
            const double t = degrees * kPi / 180.0;
            return Host(view, 5 + 2 * std::cos(t), 3 + 2 * std::sin(t));
        };
        const std::string label = std::to_string(c.start) + ".." + std::to_string(c.end);
        ExpectNear(ArcPoint(arc, 0.0), ocs(c.start + sweep), 2.0, label);
        ExpectNear(ArcPoint(arc, 0.5), ocs(c.start + sweep / 2), 2.0, label);
        ExpectNear(ArcPoint(arc, 1.0), ocs(c.start), 2.0, label);
    }
}

TEST(FullOcs, NestedInsertsLandWhereTheComposedMatricesSay) {
    // Model space holds OUTER under its extrusion, scale and rotation; OUTER holds INNER at
    // (2, 1) with its own; INNER holds a line. Mirrored and unevenly scaled parents holding
    // turned children are what one scale-and-rotation form cannot hold.
    struct Case {
        const char* label;
        Vec3 extrusion;
        double outerScaleX, outerScaleY, outerRotation;
        double innerScaleX, innerScaleY, innerRotation;
    };
    const Case cases[] = {
        {"-Z parent, turned child", {0, 0, -1}, 1, 1, 20, 1, 1, 30},
        {"mirrored parent, turned child", {0, 0, 1}, -1, 1, 0, 1, 1, 30},
        {"mirrored and turned parent, uneven child", {0, 0, 1}, 2, -1, 10, 1, 3, 45},
        {"tilted parent, turned child", {0.48, 0.36, 0.8}, 1.5, 1.5, 0, 1, 1, 60},
    };
    for (const Case& c : cases) {
        const std::string inner = Block("INNER", Dxf({"0", "LINE", "10", "0", "20", "0", "11", "1", "21", "0.5"}));
        const std::string outer =
            Block("OUTER", Dxf({"0", "INSERT", "2", "INNER", "10", "2", "20", "1", "41", Number(c.innerScaleX), "42",
                                Number(c.innerScaleY), "50", Number(c.innerRotation)}));
        const std::string model =
            Dxf({"0", "INSERT", "2", "OUTER", "10", "4", "20", "5", "30", "1.5", "41", Number(c.outerScaleX), "42",
                 Number(c.outerScaleY), "50", Number(c.outerRotation)}) +
            Extrusion(c.extrusion);
        const std::vector<std::string> calls = Draw(Drawing(inner + outer, model));
        ASSERT_EQ(calls.size(), 1u) << c.label;
        ASSERT_EQ(Name(calls[0]), "DrawLine") << c.label;
        const Affine m = TopView(c.extrusion, 1.5) * Move(4, 5) * Turn(c.outerRotation) *
                         Scale(c.outerScaleX, c.outerScaleY) * Move(2, 1) * Turn(c.innerRotation) *
                         Scale(c.innerScaleX, c.innerScaleY);
        const std::vector<double> line = Numbers(calls[0]);
        ExpectNear({line[0], line[1]}, Host(m, 0, 0), 1.0, c.label);
        ExpectNear({line[2], line[3]}, Host(m, 1, 0.5), 1.0, c.label);
    }
}

TEST(FullOcs, PlanarVerticesAreTheArbitraryAxisProjection) {
    // The same three OCS vertices as an LWPOLYLINE (elevation 38), a 2D POLYLINE (elevation in
    // the z of its own point) and a SOLID (corners 1, 2, 4, 3), on planes tilted far from and
    // near to world z.
    const double vertices[3][2] = {{1, 2}, {3, -1}, {6, 5}};
    const Vec3 planes[] = {{0.48, 0.36, 0.8}, {0.01, -0.012, 1}, {-0.6, 0, -0.8}};
    const double elevation = 4;
    for (const Vec3& plane : planes) {
        std::string lw = Dxf({"0", "LWPOLYLINE", "90", "3", "70", "0", "38", Number(elevation)}) + Extrusion(plane);
        std::string poly =
            Dxf({"0", "POLYLINE", "66", "1", "10", "0", "20", "0", "30", Number(elevation)}) + Extrusion(plane);
        for (const auto& v : vertices) {
            lw += Dxf({"10", Number(v[0]), "20", Number(v[1])});
            poly += Dxf({"0", "VERTEX", "10", Number(v[0]), "20", Number(v[1])});
        }
        poly += Dxf({"0", "SEQEND"});
        std::string solid = Dxf({"0", "SOLID"});
        for (int corner = 0; corner < 4; ++corner) {
            const auto& v = vertices[corner < 3 ? corner : 2];
            solid += Dxf({std::to_string(10 + corner), Number(v[0]), std::to_string(20 + corner), Number(v[1]),
                          std::to_string(30 + corner), Number(elevation)});
        }
        solid += Extrusion(plane);
        const Affine view = TopView(plane, elevation);
        const std::string label = Number(plane.x) + " " + Number(plane.y) + " " + Number(plane.z);
        // POLYLINE keeps (and draws) its vertices last first.
        const std::pair<std::string, bool> polylines[] = {{lw, false}, {poly, true}};
        for (const auto& [entity, reversed] : polylines) {
            const std::vector<std::string> calls = Draw(Drawing("", entity));
            ASSERT_EQ(calls.size(), 1u) << label;
            const std::vector<HostXY> points = Points(calls[0]);
            ASSERT_EQ(points.size(), 3u) << label;
            for (int i = 0; i < 3; ++i) {
                const auto& v = vertices[reversed ? 2 - i : i];
                ExpectNear(points[static_cast<std::size_t>(i)], Host(view, v[0], v[1]), 1.0, label);
            }
        }
        const std::vector<std::string> calls = Draw(Drawing("", solid));
        ASSERT_EQ(calls.size(), 1u) << label;
        const std::vector<HostXY> outline = Points(calls[0]);
        ASSERT_EQ(outline.size(), 4u) << label;
        static constexpr int kOrder[4] = {0, 1, 2, 2};
        for (std::size_t i = 0; i < 4; ++i) {
            const auto& v = vertices[kOrder[i]];
            ExpectNear(outline[i], Host(view, v[0], v[1]), 1.0, label);
        }
    }
}

TEST(FullOcs, CircleOnATiltedPlaneIsTheEllipseOfItsImage) {
    // Seen at a slant a circle is an ellipse: one closed polyline whose points lie on the image
    // of the OCS circle. Edge on (extrusion along world x), it is the segment the view shows.
    struct Case {
        Vec3 extrusion;
        double tolerance;  // host units: 4 of flattening, seen through the slant, and truncation
    };
    const Case cases[] = {{{0.48, 0.36, 0.8}, 4 / 0.8 + 2}, {{1, 0, 0}, 2}};
    for (const Case& c : cases) {
        const std::string text =
            Drawing("", Dxf({"0", "CIRCLE", "10", "2", "20", "3", "30", "5", "40", "1"}) + Extrusion(c.extrusion));
        const std::vector<std::string> calls = Draw(text);
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(Name(calls[0]), "DrawPolyline");
        const std::vector<HostXY> points = Points(calls[0]);
        ASSERT_GT(points.size(), 16u);
        EXPECT_EQ(points.front().x, points.back().x);
        EXPECT_EQ(points.front().y, points.back().y);
        // Every drawn point is near the image of some point of the circle, and every point of
        // the circle's image is near the drawing.
        const Affine view = TopView(c.extrusion, 5);
        std::vector<HostXY> truth;
        for (int i = 0; i < 3600; ++i) {
            const double t = 2 * kPi * i / 3600;
            truth.push_back(Host(view, 2 + std::cos(t), 3 + std::sin(t)));
        }
        auto nearest = [](const std::vector<HostXY>& set, HostXY p) {
            double best = INFINITY;
            for (const HostXY& q : set) best = std::min(best, std::hypot(q.x - p.x, q.y - p.y));
            return best;
        };
        for (const HostXY& p : points) EXPECT_LE(nearest(truth, p), c.tolerance);
        // The distance from p to the drawn chords.
        auto toChords = [&](HostXY p) {
            double best = INFINITY;
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                const HostXY a = points[i];
                const HostXY b = points[i + 1];
                const double dx = b.x - a.x;
                const double dy = b.y - a.y;
                const double span = dx * dx + dy * dy;
                const double f = span > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / span, 0.0, 1.0) : 0.0;
                best = std::min(best, std::hypot(a.x + f * dx - p.x, a.y + f * dy - p.y));
            }
            return best;
        };
        for (std::size_t i = 0; i < truth.size(); i += 90) EXPECT_LE(toChords(truth[i]), c.tolerance);
    }
}

// An ARC whose start and end angles are equal sweeps nothing, also seen at a slant: it is not
// drawn as the whole ellipse its image would be.
TEST(FullOcs, ArcOfNoSweepAtASlantIsNotAWholeEllipse) {
    const std::string text = Drawing("", Dxf({"0", "ARC", "10", "2", "20", "3", "40", "1", "50", "30", "51", "30"}) +
                                             Extrusion({0.48, 0.36, 0.8}));
    for (const std::string& call : Draw(text)) EXPECT_NE(Name(call), "DrawPolyline") << call;
}

TEST(FullOcs, EllipseMinorAxisTurnsWithTheExtrusion) {
    // A quarter ellipse from the end of its major axis: the minor axis is the extrusion crossed
    // with the major axis, so under -Z the quarter runs below the centre.
    struct Case {
        Vec3 extrusion;
        double endX, endY;
    };
    const Case cases[] = {{{0, 0, 1}, 2, 2.5}, {{0, 0, -1}, 2, -0.5}, {{0, 0, -3}, 2, -0.5}};
    for (const Case& c : cases) {
        const std::string text = Drawing("", Dxf({"0", "ELLIPSE", "10", "2", "20", "1", "11", "3", "21", "0", "40",
                                                  "0.5", "41", "0", "42", Number(kPi / 2)}) +
                                                 Extrusion(c.extrusion));
        const std::vector<std::string> calls = Draw(text);
        ASSERT_EQ(calls.size(), 1u);
        const std::vector<HostXY> points = Points(calls[0]);
        ASSERT_GE(points.size(), 3u);
        ExpectNear(points.front(), {5 * kUnit, 1 * kUnit}, 1.0, "start");
        ExpectNear(points.back(), {c.endX * kUnit, c.endY * kUnit}, 1.0, "end");
        const double side = c.endY > 1 ? 1.0 : -1.0;
        for (const HostXY& p : points) EXPECT_GE(side * (p.y - kUnit), -1.0);
    }
}

TEST(FullOcs, TextsArePlacedAndTurnedInTheirPlanes) {
    // TEXT: an OCS insertion point and an OCS rotation. MTEXT: a world insertion point, the
    // world direction 11 when given, else its rotation from the OCS x axis; attached at its
    // bottom left (71 = 7), so that its one line starts at the insertion point.
    struct Case {
        const char* label;
        std::string entity;
        double x, y, degrees;
    };
    const Case cases[] = {
        {"TEXT -Z", Dxf({"0", "TEXT", "10", "5", "20", "3", "40", "1", "50", "30", "1", "A"}) + Extrusion({0, 0, -1}),
         -5, 3, 150},
        // Extrusion (0.6, 0, 0.8): x axis (0, 1, 0), y axis (-0.8, 0, 0.6); (5, 3) lands at
        // (-2.4, 5), and the baseline runs along world y.
        {"TEXT tilted", Dxf({"0", "TEXT", "10", "5", "20", "3", "40", "1", "1", "A"}) + Extrusion({0.6, 0, 0.8}), -2.4,
         5, 90},
        {"MTEXT -Z rotation",
         Dxf({"0", "MTEXT", "10", "5", "20", "3", "40", "1", "50", "30", "71", "7", "1", "A"}) + Extrusion({0, 0, -1}),
         5, 3, 150},
        {"MTEXT direction",
         Dxf({"0", "MTEXT", "10", "5", "20", "3", "40", "1", "11", "0", "21", "2", "71", "7", "1", "A"}), 5, 3, 90},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> calls = Draw(Drawing("", c.entity));
        ASSERT_FALSE(calls.empty()) << c.label;
        ASSERT_EQ(Name(calls[0]), "BeginText") << c.label;
        // BeginText "TEXT" LENGTH X Y ANGLE ...
        std::istringstream in(calls[0].substr(calls[0].rfind('"') + 1));
        double length = 0, hostX = 0, hostY = 0, angle = 0;
        in >> length >> hostX >> hostY >> angle;
        EXPECT_NEAR(hostX, c.x * kUnit, 1.0) << c.label;
        EXPECT_NEAR(hostY, c.y * kUnit, 1.0) << c.label;
        EXPECT_NEAR(std::remainder(angle - c.degrees * kPi / 180.0, 2 * kPi), 0.0, 1e-6) << c.label;
    }
}

TEST(FullOcs, ExtentsOfRaysUseTheWorldPointsOfPlanarEntities) {
    // The XLINE is cut to the box of the rest of model space: a circle whose OCS centre (5, 0)
    // is the world point (-5, 0).
    const std::string text = Drawing("", Dxf({"0", "CIRCLE", "10", "5", "20", "0", "40", "1"}) + Extrusion({0, 0, -1}) +
                                             Dxf({"0", "XLINE", "10", "0", "20", "0", "11", "1", "21", "0"}));
    const std::vector<std::string> calls = Draw(text);
    ASSERT_EQ(calls.size(), 2u);
    ASSERT_EQ(Name(calls[1]), "DrawLine");
    const std::vector<double> line = Numbers(calls[1]);
    EXPECT_NEAR(std::min(line[0], line[2]), -6 * kUnit, 1.0);
    EXPECT_NEAR(std::max(line[0], line[2]), -4 * kUnit, 1.0);
}

TEST(FullOcs, HostileExtrusionsAndElevationsEndAndDraw) {
    // Huge and non-finite elevations, scales and extrusions: each read ends and sends no NaN
    // (arc angles are the only doubles of these calls), and the polyline on a tilted plane is
    // drawn where it can be: a non-finite elevation is the plane through the origin.
    const Vec3 tilted{0.48, 0.36, 0.8};
    const char* values[] = {"nan", "inf", "-inf", "1e308", "-1e308", "1e-320", "0"};
    for (const char* value : values) {
        const std::string inner = Block("B", Dxf({"0", "CIRCLE", "10", "1", "20", "0", "40", "1"}) +
                                                 Dxf({"210", value, "220", "0.5", "230", value}) +
                                                 Dxf({"0", "ARC", "10", value, "20", "0", "40", "1", "50", "10", "51",
                                                      "80", "210", "0", "220", "0", "230", "-1"}));
        const std::string model =
            Dxf({"0", "INSERT", "2", "B", "10", value, "20", "1", "30", value, "41", value, "50", value}) +
            Dxf({"210", value, "220", value, "230", "0.2"}) +
            Dxf({"0", "LWPOLYLINE", "90", "2", "38", value, "10", "1", "20", "2", "10", "3", "20", "-1"}) +
            Extrusion(tilted);
        const std::vector<std::string> calls = Draw(Drawing(inner, model));
        for (const std::string& call : calls) {
            EXPECT_EQ(call.find("nan"), std::string::npos) << value << ": " << call;
        }
        ASSERT_FALSE(calls.empty()) << value;
        ASSERT_EQ(Name(calls.back()), "DrawPolyline") << value;
        const double elevation = std::strtod(value, nullptr);
        if (std::isfinite(elevation) && std::fabs(elevation) > 1e6) continue;  // off the host's range
        const Affine view = TopView(tilted, std::isfinite(elevation) ? elevation : 0.0);
        const std::vector<HostXY> points = Points(calls.back());
        ASSERT_EQ(points.size(), 2u) << value;
        ExpectNear(points[0], Host(view, 1, 2), 1.0, value);
        ExpectNear(points[1], Host(view, 3, -1), 1.0, value);
    }
}

}  // namespace
}  // namespace dozevuv
