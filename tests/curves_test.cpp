// Full drawing mode's curves: ELLIPSE and SPLINE drawn as one polyline each, checked against
// the true curve computed here, in model space and under block transforms; hostile splines stay
// bounded; compatible mode sends no ellipse geometry and nothing at all for a SPLINE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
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

struct Control {
    double x, y, w;
};

// A SPLINE with the groups a CAD program writes: flags, degree, counts, knots, then each control
// point, followed by its weight when the spline is rational (flag 4), then the fit points;
// extra groups go after the counts.
std::string SplineText(int flags, int degree, const std::vector<double>& knots, const std::vector<Control>& controls,
                       const std::vector<Point>& fits = {}, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> lines = {"0",  "SPLINE",
                                      "8",  "0",
                                      "62", "3",
                                      "70", std::to_string(flags),
                                      "71", std::to_string(degree),
                                      "72", std::to_string(knots.size()),
                                      "73", std::to_string(controls.size()),
                                      "74", std::to_string(fits.size())};
    lines.insert(lines.end(), extra.begin(), extra.end());
    for (double k : knots) lines.insert(lines.end(), {"40", Number(k)});
    for (const Control& c : controls) {
        lines.insert(lines.end(), {"10", Number(c.x), "20", Number(c.y), "30", "0"});
        if ((flags & 4) != 0) lines.insert(lines.end(), {"41", Number(c.w)});
    }
    for (const Point& f : fits) lines.insert(lines.end(), {"11", Number(f.x), "21", Number(f.y), "31", "0"});
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string InBlockE(const std::string& entity, const Placement& place) {
    return Document(Dxf({"0", "BLOCK", "8", "0", "2", "E", "70", "0", "10", "0", "20", "0", "30", "0"}) + entity +
                        Dxf({"0", "ENDBLK"}),
                    Dxf({"0", "INSERT", "8", "0", "2", "E", "10", Number(place.ix), "20", Number(place.iy), "41",
                         Number(place.sx), "42", Number(place.sy), "50", Number(place.rotation)}));
}

// The host points of the one polyline the entity draws in full mode, placed by an INSERT when
// the placement is not the identity.
Polyline DrawOne(const std::string& entity, const Placement& place = {}) {
    const std::vector<Polyline> polylines =
        DrawPolylines(place.InBlock() ? InBlockE(entity, place) : Document("", entity), QV_DRAW_FULL);
    EXPECT_EQ(polylines.size(), 1u);
    return polylines.empty() ? Polyline{} : polylines[0];
}

double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Checks that every point and every chord middle of points lies within pointSlack and
// chordSlack of the curve, whose distance from a host point distance gives.
void ExpectOnCurve(const Polyline& points, const std::function<double(Point)>& distance, double pointSlack,
                   double chordSlack, const std::string& name) {
    ASSERT_GE(points.size(), 2u) << name;
    EXPECT_LE(points.size(), static_cast<std::size_t>(limits::kMaxCurvePoints)) << name;
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_LE(distance(points[i]), pointSlack) << name << " point " << i;
        if (i == 0) continue;
        const Point middle{(points[i - 1].x + points[i].x) / 2, (points[i - 1].y + points[i].y) / 2};
        EXPECT_LE(distance(middle), chordSlack) << name << " chord " << i;
    }
}

TEST_F(CurvesTest, RationalQuadraticSplineIsAnExactCircleArc) {
    // A quarter circle of radius r about (cx, cy): the middle control point at the corner, of
    // weight cos(45 degrees).
    const double r = 50.0;
    const double cx = 10.0;
    const double cy = -5.0;
    const std::string spline =
        SplineText(12, 2, {0, 0, 0, 1, 1, 1}, {{cx + r, cy, 1}, {cx + r, cy + r, std::sqrt(0.5)}, {cx, cy + r, 1}});
    // The same spline with all its weights right after the knots, as some programs write them.
    std::string weightsFirst = spline;
    const std::string middleWeight = "41\n" + Number(std::sqrt(0.5)) + "\n";
    weightsFirst.erase(weightsFirst.find(middleWeight), middleWeight.size());
    weightsFirst.erase(weightsFirst.find("41\n1\n"), 5);
    weightsFirst.erase(weightsFirst.find("41\n1\n"), 5);
    weightsFirst.insert(weightsFirst.find("10\n"), "41\n1\n" + middleWeight + "41\n1\n");
    ASSERT_EQ(weightsFirst.size(), spline.size());
    struct Case {
        const char* order;
        const std::string& text;
        Placement place;
    };
    const Case cases[] = {{"weights after their points", spline, {}},
                          {"weights after the knots", weightsFirst, {}},
                          {"weights after their points", spline, {100, 50, -2, 2, 30}},
                          {"weights after their points", spline, {0, 0, 1.5, -1.5, 200}}};
    for (const Case& c : cases) {
        const Placement& place = c.place;
        const std::string name =
            std::string(c.order) + ", scale " + Number(place.sx) + " rotation " + Number(place.rotation);
        const Polyline points = DrawOne(c.text, place);
        const double scale = std::fabs(place.sx) * kUnit;
        // The curve's extent is the box of its control points: half its diagonal sets the tolerance.
        const double tolerance = std::fmax(4.0, r * std::sqrt(2.0) / 2.0 * scale / 1000.0);
        auto distance = [&](Point host) {
            const Point p = place.Invert(host);
            return std::fabs(std::hypot(p.x - cx, p.y - cy) - r) * scale;
        };
        ExpectOnCurve(points, distance, kTruncation, tolerance + kTruncation, name);
        // More than the control polygon: the arc is flattened, from (cx + r, cy) to (cx, cy + r).
        EXPECT_GT(points.size(), 3u) << name;
        ASSERT_FALSE(points.empty());
        EXPECT_LE(Distance(points.front(), place.Apply({cx + r, cy})), kTruncation) << name;
        EXPECT_LE(Distance(points.back(), place.Apply({cx, cy + r})), kTruncation) << name;
    }
}

// The cubic Bezier curve of four points at s in [0, 1], by its Bernstein form.
Point Bezier(const std::vector<Control>& b, double s) {
    const double r = 1.0 - s;
    const double c[4] = {r * r * r, 3 * r * r * s, 3 * r * s * s, s * s * s};
    Point p{0, 0};
    for (int i = 0; i < 4; ++i) {
        p.x += c[i] * b[static_cast<std::size_t>(i)].x;
        p.y += c[i] * b[static_cast<std::size_t>(i)].y;
    }
    return p;
}

// The distance of p from a curve sampled at many points (a bound from above, close for dense samples).
double SampledDistance(const std::vector<Point>& samples, Point p) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const Point a = samples[i - 1];
        const Point b = samples[i];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length = dx * dx + dy * dy;
        const double t = length == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0);
        best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    return best;
}

TEST_F(CurvesTest, ClampedCubicSplinesFollowTheirCurveAndEndOnTheirEndControlPoints) {
    // A single span: the B-spline is the Bezier curve of its control points.
    const std::vector<Control> bezier = {{0, 0, 1}, {30, 80, 1}, {90, -40, 1}, {120, 30, 1}};
    std::vector<Point> samples;
    for (int i = 0; i <= 20000; ++i) {
        const Point p = Bezier(bezier, i / 20000.0);
        samples.push_back({p.x * kUnit, p.y * kUnit});
    }
    const Polyline points = DrawOne(SplineText(8, 3, {0, 0, 0, 0, 1, 1, 1, 1}, bezier));
    const double tolerance = std::fmax(4.0, std::hypot(120.0, 120.0) / 2.0 * kUnit / 1000.0);
    ExpectOnCurve(
        points, [&](Point p) { return SampledDistance(samples, p); }, kTruncation + 0.5, tolerance + kTruncation + 0.5,
        "Bezier");
    ASSERT_FALSE(points.empty());
    EXPECT_LE(Distance(points.front(), {0, 0}), kTruncation);
    EXPECT_LE(Distance(points.back(), {120 * kUnit, 30 * kUnit}), kTruncation);

    // Several spans with uneven knots, in a mirrored and turned block: the ends are still the
    // first and last control points, and no point leaves the control points' convex hull (here
    // their bounding box).
    const std::vector<Control> controls = {{0, 0, 1}, {10, 40, 1}, {50, 45, 1}, {60, 0, 1}, {90, -20, 1}, {100, 10, 1}};
    const Placement place{20, -10, -1, 1, 45};
    const Polyline several = DrawOne(SplineText(8, 3, {0, 0, 0, 0, 0.2, 0.7, 1, 1, 1, 1}, controls), place);
    ASSERT_GE(several.size(), 7u);
    EXPECT_LE(Distance(several.front(), place.Apply({0, 0})), kTruncation);
    EXPECT_LE(Distance(several.back(), place.Apply({100, 10})), kTruncation);
    for (const Point& host : several) {
        const Point p = place.Invert(host);
        EXPECT_GE(p.x, -0.05);
        EXPECT_LE(p.x, 100.05);
        EXPECT_GE(p.y, -20.05);
        EXPECT_LE(p.y, 45.05);
    }
}

TEST_F(CurvesTest, FitPointSplinesPassThroughTheirFitPoints) {
    struct Case {
        const char* name;
        int flags;
        std::vector<Point> fits;
        std::vector<std::string> tangents;
    };
    const Case cases[] = {
        {"open", 8, {{0, 0}, {20, 30}, {50, 35}, {70, 0}, {100, 10}}, {}},
        {"two points", 8, {{0, 0}, {50, 50}}, {}},
        {"with end tangents",
         8,
         {{0, 0}, {40, 20}, {80, 0}},
         {"12", "0", "22", "1", "32", "0", "13", "0", "23", "-1", "33", "0"}},
        {"closed", 9, {{0, 0}, {40, 0}, {40, 40}, {0, 40}}, {}},
    };
    for (const Case& c : cases) {
        const Polyline points = DrawOne(SplineText(c.flags, 3, {}, {}, c.fits, c.tangents));
        ASSERT_GE(points.size(), c.fits.size()) << c.name;
        for (const Point& fit : c.fits) {
            const Point host{fit.x * kUnit, fit.y * kUnit};
            double nearest = std::numeric_limits<double>::infinity();
            for (const Point& p : points) nearest = std::min(nearest, Distance(p, host));
            EXPECT_LE(nearest, kTruncation) << c.name << " " << fit.x << "," << fit.y;
        }
        EXPECT_LE(Distance(points.front(), {c.fits.front().x * kUnit, c.fits.front().y * kUnit}), kTruncation)
            << c.name;
        const Point last = (c.flags & 1) != 0 ? c.fits.front() : c.fits.back();
        EXPECT_LE(Distance(points.back(), {last.x * kUnit, last.y * kUnit}), kTruncation) << c.name;
    }
    // The curve between fit points bends: more points than fit points, off the straight chords.
    EXPECT_GT(DrawOne(SplineText(8, 3, {}, {}, cases[0].fits)).size(), 2 * cases[0].fits.size());
    // Given tangents set the directions at the ends: up at the start, down at the end.
    const Polyline tangent = DrawOne(SplineText(8, 3, {}, {}, cases[2].fits, cases[2].tangents));
    ASSERT_GE(tangent.size(), 3u);
    EXPECT_GT(tangent[1].y - tangent[0].y, 4 * std::fabs(tangent[1].x - tangent[0].x));
}

TEST_F(CurvesTest, InvalidSplinesDrawTheirControlPolygonOrNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Control> four = {{0, 0, 1}, {10, 20, 1}, {30, 20, 1}, {40, 0, 1}};
    const std::vector<double> knots = {0, 0, 0, 0, 1, 1, 1, 1};
    std::vector<Control> nanWeight = four;
    nanWeight[1].w = nan;
    std::vector<Control> zeroWeight = four;
    zeroWeight[2].w = 0.0;
    std::vector<Control> negativeWeight = four;
    negativeWeight[2].w = -1.0;
    std::vector<Control> nanPoint = four;
    nanPoint[1].x = nan;
    struct Case {
        const char* name;
        std::string text;
        std::size_t polygon;  // control points drawn as they are; 0 for nothing drawn
    };
    const Case cases[] = {
        {"knot count short", SplineText(8, 3, {0, 0, 0, 1, 1, 1, 1}, four), 4},
        {"knot count long", SplineText(8, 3, {0, 0, 0, 0, 1, 1, 1, 1, 1}, four), 4},
        {"decreasing knots", SplineText(8, 3, {0, 0, 0, 0, 1, 0.5, 1, 1}, four), 4},
        {"empty domain", SplineText(8, 3, {0, 0, 0, 0, 0, 0, 0, 0}, four), 4},
        {"NaN knot", SplineText(8, 3, {0, 0, 0, 0, nan, 1, 1, 1}, four), 4},
        {"degree 0", SplineText(8, 0, {0, 0, 0, 0, 1}, four), 4},
        {"negative degree", SplineText(8, -3, knots, four), 4},
        {"degree above the controls", SplineText(8, 4, {0, 0, 0, 0, 0, 1, 1, 1, 1}, four), 4},
        {"NaN weight", SplineText(12, 3, knots, nanWeight), 4},
        {"zero weight", SplineText(12, 3, knots, zeroWeight), 4},
        {"negative weight", SplineText(12, 3, knots, negativeWeight), 4},
        {"closed polygon", SplineText(9, 3, {0, 1}, four), 5},
        {"NaN control point", SplineText(8, 3, knots, nanPoint), 0},
        {"one control point", SplineText(8, 3, {}, {{5, 5, 1}}), 0},
        {"nothing", SplineText(8, 3, {}, {}), 0},
    };
    for (const Case& c : cases) {
        const std::vector<Polyline> polylines = DrawPolylines(Document("", c.text), QV_DRAW_FULL);
        if (c.polygon == 0) {
            EXPECT_TRUE(polylines.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(polylines.size(), 1u) << c.name;
        ASSERT_EQ(polylines[0].size(), c.polygon) << c.name;
        for (std::size_t i = 0; i < c.polygon; ++i) {
            const Control& expected = four[i % four.size()];
            EXPECT_LE(Distance(polylines[0][i], {expected.x * kUnit, expected.y * kUnit}), kTruncation) << c.name;
        }
    }
}

TEST_F(CurvesTest, SplineDegreeLimit) {
    // A Bezier curve of the largest degree evaluated, and one degree more: its control polygon.
    for (const int degree : {limits::kMaxSplineDegree, limits::kMaxSplineDegree + 1}) {
        std::vector<Control> controls;
        std::vector<double> knots;
        for (int i = 0; i <= degree; ++i) controls.push_back({i * 10.0, (i % 2) * 50.0, 1});
        for (int i = 0; i <= degree; ++i) knots.push_back(0);
        for (int i = 0; i <= degree; ++i) knots.push_back(1);
        const Polyline points = DrawOne(SplineText(8, degree, knots, controls));
        ASSERT_GE(points.size(), 2u) << degree;
        if (degree > limits::kMaxSplineDegree) {
            ASSERT_EQ(points.size(), controls.size());
            EXPECT_LE(Distance(points[1], {10 * kUnit, 50 * kUnit}), kTruncation);
            continue;
        }
        // The curve runs from the first to the last control point through the middle of the
        // zigzag, far from its peaks: at half its parameter it is at height 25 exactly.
        EXPECT_LE(Distance(points.front(), {0, 0}), kTruncation);
        EXPECT_LE(Distance(points.back(), {degree * 10 * kUnit, (degree % 2) * 50 * kUnit}), kTruncation);
        const Point middle = points[points.size() / 2];
        EXPECT_NEAR(middle.y, 25 * kUnit, 2.0) << middle.x;
    }
}

TEST_F(CurvesTest, HostileSplinesAreBounded) {
    // More spans and more fit points than a curve has points, huge coordinates, and count groups
    // that promise far more than the file holds.
    const int count = 2 * limits::kMaxCurvePoints;
    std::vector<Control> many;
    std::vector<double> manyKnots = {0, 0};
    std::vector<Point> manyFits;
    for (int i = 0; i < count; ++i) {
        many.push_back({i * 1.0, (i % 3) * 1000.0, 1});
        manyFits.push_back({i * 1.0, (i % 2) * 1000.0});
        if (i < count - 1) manyKnots.push_back(i);
    }
    manyKnots.insert(manyKnots.end(), {count - 2.0, count - 2.0});
    struct Case {
        const char* name;
        std::string text;
        std::size_t polylines;
    };
    const Case cases[] = {
        {"many spans", SplineText(8, 2, manyKnots, many), 1},
        {"many spans, one knot short",
         SplineText(8, 2, std::vector<double>(manyKnots.begin() + 1, manyKnots.end()), many), 1},
        {"many fit points", SplineText(8, 3, {}, {}, manyFits), 1},
        {"huge coordinates",
         SplineText(8, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 1}, {1e300, 1e300, 1}, {-1e300, 1e300, 1}, {1e300, 0, 1}}),
         1},
        {"coordinates beyond doubles in host units",
         SplineText(12, 3, {0, 0, 0, 0, 1, 1, 1, 1},
                    {{0, 0, 1}, {1e308, 1e300, 1}, {-1e300, 1e300, 1e-300}, {1, 0, 1e300}}),
         0},
        {"counts the file does not hold",
         Dxf({"0", "SPLINE", "70", "8", "71", "3", "72", "2000000000", "73", "2000000000", "74", "2000000000", "40",
              "0", "10", "1", "20", "1"}),
         0},
    };
    for (const Case& c : cases) {
        const std::vector<Polyline> polylines = DrawPolylines(Document("", c.text), QV_DRAW_FULL);
        ASSERT_EQ(polylines.size(), c.polylines) << c.name;
        for (const Polyline& points : polylines) {
            EXPECT_GE(points.size(), 2u) << c.name;
            EXPECT_LE(points.size(), static_cast<std::size_t>(limits::kMaxCurvePoints)) << c.name;
        }
    }
}

// The drawing's calls in compatible mode, progress included, with the SPLINE and with the same
// bytes under a kind name that is not read: compatible mode does not read a SPLINE, so it
// changes nothing the host sees.
TEST_F(CurvesTest, CompatibleModeSendsNothingForASpline) {
    const std::string spline = SplineText(8, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 1}, {1, 2, 1}, {3, 2, 1}, {4, 0, 1}});
    std::string lines;
    for (int i = 0; i < 20; ++i)
        lines += Dxf({"0", "LINE", "8", "0", "10", "0", "20", std::to_string(i), "11", "5", "21", "5"});
    std::string unread = spline;
    unread.replace(unread.find("SPLINE"), 6, "SPLINX");
    for (const int mode : {QV_DRAW_COMPATIBLE, QV_DRAW_FULL}) {
        std::vector<std::string> calls[2];
        for (int i = 0; i < 2; ++i) {
            TempFile file(Document("", lines + (i == 0 ? spline : unread) + lines));
            RecordingSink sink;
            ReaderContext* context = nullptr;
            ASSERT_EQ(qvInitReader(&context, &sink), QV_OK);
            qvSetDrawingMode(nullptr, mode);
            EXPECT_EQ(qvReadFile(context, file.c_str()), QV_OK);
            EXPECT_EQ(qvTerminateReader(context), QV_OK);
            calls[i] = sink.calls;
        }
        if (mode == QV_DRAW_COMPATIBLE) {
            EXPECT_EQ(calls[0], calls[1]);
        } else {
            // Full mode reads and draws the spline.
            EXPECT_GT(calls[0].size(), calls[1].size());
        }
    }
}

}  // namespace
}  // namespace dozevuv
