// Full drawing mode's curves: ELLIPSE drawn as one polyline, checked against the true curve
// computed here, in model space and under block transforms; compatible mode sends no geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/limits.h"
#include "dozevuv/dozevuv.h"
#include "recording_sink.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::Dxf;
using test::RecordingSink;
using test::TempFile;

constexpr double kPiValue = 3.141592653589793;
// Host units per drawing unit of QV_UNIT_MM.
constexpr double kUnit = 40.0;
// Host points are truncated toward zero on each axis.
constexpr double kTruncation = 1.5;

struct Point {
    double x;
    double y;
};
using Polyline = std::vector<Point>;

// The points of every DrawPolyline the drawing text sends in the given mode, in host units.
std::vector<Polyline> DrawPolylines(const std::string& text, int mode, std::vector<std::string>* calls = nullptr) {
    TempFile file(text);
    RecordingSink sink;
    ReaderContext* context = nullptr;
    EXPECT_EQ(qvInitReader(&context, &sink), QV_OK);
    qvSetUnit(nullptr, QV_UNIT_MM);
    qvSetDrawingMode(nullptr, mode);
    EXPECT_EQ(qvReadFile(context, file.c_str()), QV_OK);
    qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE);
    qvSetUnit(nullptr, QV_UNIT_INCH);
    EXPECT_EQ(qvTerminateReader(context), QV_OK);
    std::vector<Polyline> polylines;
    for (const std::string& call : sink.Drawing()) {
        if (calls != nullptr) calls->push_back(call);
        std::istringstream in(call);
        std::string name;
        int count = 0;
        in >> name >> count;
        if (name != "DrawPolyline") continue;
        Polyline polyline;
        char comma = 0;
        for (Point p{}; in >> p.x >> comma >> p.y;) polyline.push_back(p);
        EXPECT_EQ(polyline.size(), static_cast<std::size_t>(count)) << call;
        polylines.push_back(polyline);
    }
    return polylines;
}

std::string Document(const std::string& blocks, const std::string& entities) {
    return Dxf({"0", "SECTION", "2", "BLOCKS"}) + blocks + Dxf({"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"}) +
           entities + Dxf({"0", "ENDSEC", "0", "EOF"});
}

std::string Number(double value) {
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
}

// An ELLIPSE centred on (cx, cy), its major axis (mx, my) from the centre.
struct Ellipse {
    double cx, cy, mx, my, ratio, start, end;
};

std::string EllipseText(const Ellipse& e) {
    return Dxf({"0",  "ELLIPSE",
                "8",  "0",
                "62", "1",
                "10", Number(e.cx),
                "20", Number(e.cy),
                "30", "0",
                "11", Number(e.mx),
                "21", Number(e.my),
                "31", "0",
                "40", Number(e.ratio),
                "41", Number(e.start),
                "42", Number(e.end)});
}

// Where a block point lands under an INSERT at (ix, iy) with scales sx, sy and rotation
// degrees (block base point at the origin), times the host unit.
struct Placement {
    double ix = 0.0, iy = 0.0, sx = 1.0, sy = 1.0, rotation = 0.0;

    Point Apply(Point p) const {
        const double r = rotation * kPiValue / 180.0;
        const double x = p.x * sx;
        const double y = p.y * sy;
        return {(ix + x * std::cos(r) - y * std::sin(r)) * kUnit, (iy + x * std::sin(r) + y * std::cos(r)) * kUnit};
    }
    Point Invert(Point host) const {
        const double r = rotation * kPiValue / 180.0;
        const double x = host.x / kUnit - ix;
        const double y = host.y / kUnit - iy;
        return {(x * std::cos(r) + y * std::sin(r)) / sx, (-x * std::sin(r) + y * std::cos(r)) / sy};
    }
    bool InBlock() const { return ix != 0.0 || iy != 0.0 || sx != 1.0 || sy != 1.0 || rotation != 0.0; }
};

// The distance of a block point from the ellipse, to first order: the implicit equation's
// residual over its gradient, in the ellipse's own frame (axes along the major and minor axes).
double EllipseDistance(const Ellipse& e, Point p) {
    const double a = std::hypot(e.mx, e.my);
    const double b = a * e.ratio;
    const double ux = e.mx / a;
    const double uy = e.my / a;
    const double x = (p.x - e.cx) * ux + (p.y - e.cy) * uy;
    const double y = -(p.x - e.cx) * uy + (p.y - e.cy) * ux;
    const double f = x * x / (a * a) + y * y / (b * b) - 1.0;
    const double gradient = 2.0 * std::hypot(x / (a * a), y / (b * b));
    return std::fabs(f) / gradient;
}

Point EllipsePoint(const Ellipse& e, double u) {
    return {e.cx + e.mx * std::cos(u) - e.my * e.ratio * std::sin(u),
            e.cy + e.my * std::cos(u) + e.mx * e.ratio * std::sin(u)};
}

class CurvesTest : public ::testing::Test {
protected:
    void TearDown() override {
        qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE);
        qvSetUnit(nullptr, QV_UNIT_INCH);
    }
};

TEST_F(CurvesTest, EllipsesLieOnTheTrueCurveAndEndAtTheirParameters) {
    struct Case {
        const char* name;
        Ellipse ellipse;
        Placement placement;
        bool whole;
    };
    const double tau = 2.0 * kPiValue;
    const Case cases[] = {
        {"whole", {10, 20, 100, 0, 0.5, 0, tau}, {}, true},
        {"whole from equal parameters", {10, 20, 100, 0, 0.5, 0, 0}, {}, true},
        {"partial", {10, 20, 100, 0, 0.5, 0.5, 2.0}, {}, false},
        {"end below start wraps", {-5, 3, 80, 0, 0.25, 5.0, 1.0}, {}, false},
        {"rotated", {0, 0, 60, 80, 0.3, 1.0, 4.0}, {}, false},
        {"rotated whole", {7, -7, -30, 40, 0.8, 0, tau}, {}, true},
        {"in a mirrored block", {10, 5, 40, 30, 0.5, 0.3, 2.5}, {100, 50, -2, 2, 30}, false},
        {"whole in a mirrored block", {10, 5, 40, 30, 0.5, 0, tau}, {0, 0, 1.5, -1.5, 0}, true},
        {"in a turned, scaled block", {0, 0, 0, 50, 0.6, 4.0, 1.0}, {-20, 10, 3, 3, 120}, false},
    };
    for (const Case& c : cases) {
        const Placement& place = c.placement;
        std::string text;
        if (place.InBlock()) {
            text = Document(Dxf({"0", "BLOCK", "8", "0", "2", "E", "70", "0", "10", "0", "20", "0", "30", "0"}) +
                                EllipseText(c.ellipse) + Dxf({"0", "ENDBLK"}),
                            Dxf({"0", "INSERT", "8", "0", "2", "E", "10", Number(place.ix), "20", Number(place.iy),
                                 "41", Number(place.sx), "42", Number(place.sy), "50", Number(place.rotation)}));
        } else {
            text = Document("", EllipseText(c.ellipse));
        }
        const std::vector<Polyline> polylines = DrawPolylines(text, QV_DRAW_FULL);
        ASSERT_EQ(polylines.size(), 1u) << c.name;
        const Polyline& points = polylines[0];
        ASSERT_GE(points.size(), 3u) << c.name;
        EXPECT_LE(points.size(), static_cast<std::size_t>(limits::kMaxCurvePoints)) << c.name;
        // Every point lies on the curve, and so does the middle of every chord within the
        // tolerance, measured in host units (block lengths times the scale's magnitude).
        const double scale = std::fabs(place.sx) * kUnit;
        const double tolerance = std::fmax(4.0, std::hypot(c.ellipse.mx, c.ellipse.my) * scale / 1000.0);
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_LE(EllipseDistance(c.ellipse, place.Invert(points[i])) * scale, kTruncation) << c.name << " " << i;
            if (i == 0) continue;
            const Point middle{(points[i - 1].x + points[i].x) / 2, (points[i - 1].y + points[i].y) / 2};
            EXPECT_LE(EllipseDistance(c.ellipse, place.Invert(middle)) * scale, tolerance + kTruncation)
                << c.name << " " << i;
        }
        // The ends are the points at the start and end parameters; a whole ellipse closes.
        const Point start = place.Apply(EllipsePoint(c.ellipse, c.ellipse.start));
        const Point end = c.whole ? start : place.Apply(EllipsePoint(c.ellipse, c.ellipse.end));
        EXPECT_NEAR(points.front().x, start.x, kTruncation) << c.name;
        EXPECT_NEAR(points.front().y, start.y, kTruncation) << c.name;
        EXPECT_NEAR(points.back().x, end.x, kTruncation) << c.name;
        EXPECT_NEAR(points.back().y, end.y, kTruncation) << c.name;
        // The polyline runs counter-clockwise in the ellipse's frame: the second point lies a
        // small step past the start parameter, not before it.
        const Point ahead = place.Apply(EllipsePoint(c.ellipse, c.ellipse.start + 1e-3));
        const Point behind = place.Apply(EllipsePoint(c.ellipse, c.ellipse.start - 1e-3));
        EXPECT_LT(std::hypot(points[1].x - ahead.x, points[1].y - ahead.y),
                  std::hypot(points[1].x - behind.x, points[1].y - behind.y))
            << c.name;
    }
}

TEST_F(CurvesTest, CompatibleModeSendsOnlyTheColourOfAnEllipse) {
    std::vector<std::string> calls;
    EXPECT_TRUE(
        DrawPolylines(Document("", EllipseText({10, 20, 100, 0, 0.5, 0, 1})), QV_DRAW_COMPATIBLE, &calls).empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"SetColor 0x000000FF", "SetColorIndex 1"}));
}

TEST_F(CurvesTest, HostileEllipsesAreBounded) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Ellipse ellipse;
        std::size_t polylines;
    };
    const Case cases[] = {
        {"NaN ratio", {0, 0, 10, 0, nan, 0, 1}, 0},    {"infinite end", {0, 0, 10, 0, 0.5, 0, inf}, 0},
        {"NaN centre", {nan, 0, 10, 0, 0.5, 0, 1}, 0}, {"infinite axis", {0, 0, inf, 0, 0.5, 0, 1}, 0},
        {"huge axis", {0, 0, 1e300, 0, 0.5, 0, 6}, 1}, {"huge parameters", {0, 0, 10, 0, 0.5, -1e300, 1e300}, 1},
        {"zero axis", {0, 0, 0, 0, 0.5, 0, 6}, 1},     {"zero ratio", {0, 0, 10, 0, 0, 0, 6}, 1},
    };
    for (const Case& c : cases) {
        const std::vector<Polyline> polylines = DrawPolylines(Document("", EllipseText(c.ellipse)), QV_DRAW_FULL);
        ASSERT_EQ(polylines.size(), c.polylines) << c.name;
        for (const Polyline& points : polylines) {
            EXPECT_GE(points.size(), 2u) << c.name;
            EXPECT_LE(points.size(), static_cast<std::size_t>(limits::kMaxCurvePoints)) << c.name;
        }
    }
}

}  // namespace
}  // namespace dozevuv
