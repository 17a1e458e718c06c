// Full drawing mode's polylines: bulged segments checked against the true circle of each bulge,
// worked out here from the two vertices, and widths against the band's half widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/limits.h"
#include "dozevuv/dozevuv.h"
#include "temp_file.h"

namespace dozevuv::test {
namespace {

constexpr double kUnit = 1016.0;  // host units per drawing unit (inches, the default)
constexpr double kPi = 3.14159265358979323846;

struct Point {
    double x;
    double y;
};

struct Call {
    std::string name;  // DrawPolyline, DrawPolygon, SetLineWidth, DrawLine
    std::vector<Point> points;
    int width = 0;
};

class ShapeSink : public IReaderSink {
public:
    void DOZEVUV_CALL DrawLine(int x1, int y1, int x2, int y2) override {
        calls.push_back({"DrawLine", {{double(x1), double(y1)}, {double(x2), double(y2)}}});
    }
    void DOZEVUV_CALL SetLineWidth(int width) override { calls.push_back({"SetLineWidth", {}, width}); }
    void DOZEVUV_CALL DrawPolyline(int count, const int* points) override { Add("DrawPolyline", count, points); }
    void DOZEVUV_CALL DrawPolygon(int count, const int* points) override { Add("DrawPolygon", count, points); }

    std::vector<Call> calls;

private:
    void Add(const char* name, int count, const int* points) {
        Call call{name, {}};
        for (int i = 0; i < count; ++i) call.points.push_back({double(points[2 * i]), double(points[2 * i + 1])});
        calls.push_back(call);
    }
};

std::string Number(double value) {
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
}

// Reads the file into sink in the given mode, then restores the default mode.
void ReadInMode(const TempFile& file, IReaderSink& sink, int mode) {
    ReaderContext* context = nullptr;
    EXPECT_EQ(qvInitReader(&context, &sink), QV_OK);
    EXPECT_EQ(qvSetDrawingMode(nullptr, mode), QV_OK);
    EXPECT_EQ(qvReadFile(context, file.c_str()), QV_OK);
    EXPECT_EQ(qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE), QV_OK);
    EXPECT_EQ(qvTerminateReader(context), QV_OK);
}

// The host calls of the ENTITIES text (and BLOCKS text) read in the given mode.
std::vector<Call> Read(const std::string& entities, int mode = QV_DRAW_FULL, const std::string& blocks = {}) {
    const TempFile file((blocks.empty() ? std::string() : Section("BLOCKS", blocks)) + Section("ENTITIES", entities) +
                        Dxf({"0", "EOF"}));
    ShapeSink sink;
    ReadInMode(file, sink, mode);
    return sink.calls;
}

// An LWPOLYLINE of the vertices (x, y, bulge, start width, end width).
struct Vertex {
    double x;
    double y;
    double bulge = 0.0;
    double startWidth = 0.0;
    double endWidth = 0.0;
};

std::string LwPolyline(const std::vector<Vertex>& vertices, int flags = 0, double constantWidth = 0.0) {
    std::string text = Dxf({"0", "LWPOLYLINE", "8", "0", "70", std::to_string(flags)});
    if (constantWidth != 0.0) text += Dxf({"43", Number(constantWidth)});
    for (const Vertex& v : vertices) {
        text += Dxf({"10", Number(v.x), "20", Number(v.y)});
        if (v.startWidth != 0.0) text += Dxf({"40", Number(v.startWidth)});
        if (v.endWidth != 0.0) text += Dxf({"41", Number(v.endWidth)});
        if (v.bulge != 0.0 || std::isnan(v.bulge)) text += Dxf({"42", Number(v.bulge)});
    }
    return text;
}

std::string Polyline(const std::vector<Vertex>& vertices, int flags = 0) {
    std::string text = Dxf({"0", "POLYLINE", "8", "0", "66", "1", "70", std::to_string(flags)});
    for (const Vertex& v : vertices) {
        text += Dxf({"0", "VERTEX", "8", "0", "10", Number(v.x), "20", Number(v.y), "40", Number(v.startWidth), "41",
                     Number(v.endWidth), "42", Number(v.bulge)});
    }
    return text + Dxf({"0", "SEQEND"});
}

std::vector<Call> Named(const std::vector<Call>& calls, const std::string& name) {
    std::vector<Call> named;
    for (const Call& call : calls) {
        if (call.name == name) named.push_back(call);
    }
    return named;
}

// The true circle of a bulged segment, in host units: the included angle is 4 atan(bulge),
// the centre on the chord's bisector (chord / 2) / tan(angle / 2) to the left of from -> to.
struct Circle {
    double cx;
    double cy;
    double r;
    double sweep;
};

Circle CircleOf(Point from, Point to, double bulge, double mirror = 1.0) {
    const double angle = 4.0 * std::atan(bulge);
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double chord = std::hypot(dx, dy);
    const double along = (chord / 2.0) / std::tan(angle / 2.0);
    const double cx = (from.x + to.x) / 2.0 - dy / chord * along;
    const double cy = (from.y + to.y) / 2.0 + dx / chord * along;
    return {mirror * cx * kUnit, cy * kUnit, (chord / 2.0) / std::fabs(std::sin(angle / 2.0)) * kUnit, mirror * angle};
}

// The flattening tolerance, plus what truncating both coordinates to integers may add.
double Tolerance(double r) { return std::max(4.0, r / 1000.0) + 1.5; }

Point Host(double x, double y) { return {std::trunc(x * kUnit), std::trunc(y * kUnit)}; }

// Every point and every chord's midpoint of points[first..last] lies on the circle within the
// tolerance, and the points turn round its centre by the circle's sweep, in its direction.
void ExpectOnArc(const std::vector<Point>& points, std::size_t first, std::size_t last, const Circle& c) {
    ASSERT_LT(first, last);
    ASSERT_LT(last, points.size());
    double turned = 0.0;
    for (std::size_t i = first; i <= last; ++i) {
        const Point& p = points[i];
        EXPECT_NEAR(std::hypot(p.x - c.cx, p.y - c.cy), c.r, Tolerance(c.r)) << "point " << i;
        if (i == first) continue;
        const Point& q = points[i - 1];
        const double midX = (p.x + q.x) / 2.0 - c.cx;
        const double midY = (p.y + q.y) / 2.0 - c.cy;
        EXPECT_NEAR(std::hypot(midX, midY), c.r, Tolerance(c.r)) << "chord " << i;
        double step = std::atan2(p.y - c.cy, p.x - c.cx) - std::atan2(q.y - c.cy, q.x - c.cx);
        if (step > kPi) step -= 2.0 * kPi;
        if (step < -kPi) step += 2.0 * kPi;
        EXPECT_GT(step * c.sweep, 0.0) << "chord " << i << " turns against the bulge";
        turned += step;
    }
    EXPECT_NEAR(turned, c.sweep, 1e-3);
}

TEST(FullPolyline, BulgedSegmentIsAnArcOfItsCircle) {
    struct Case {
        const char* name;
        Point from;
        Point to;
        double bulge;
    };
    const Case cases[] = {
        {"half circle, counter-clockwise", {0, 0}, {2, 0}, 1.0},
        {"half circle, clockwise", {0, 0}, {2, 0}, -1.0},
        {"quarter circle", {1, 0}, {0, 1}, std::tan(kPi / 8.0)},
        {"three quarters, clockwise", {3, -1}, {1, 2}, -std::tan(3.0 * kPi / 8.0)},
        {"shallow arc of a large radius", {-20, 5}, {30, 5}, 0.05},
        {"nearly a full circle", {0, 0}, {0.5, 0}, 50.0},
    };
    for (const Case& c : cases) {
        for (const bool lightweight : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (lightweight ? ", LWPOLYLINE" : ", POLYLINE"));
            const std::vector<Vertex> vertices = {{c.from.x, c.from.y, c.bulge}, {c.to.x, c.to.y}};
            const std::vector<Call> calls = Read(lightweight ? LwPolyline(vertices) : Polyline(vertices));
            ASSERT_EQ(calls.size(), 1u);
            ASSERT_EQ(calls[0].name, "DrawPolyline");
            std::vector<Point> points = calls[0].points;
            ASSERT_GT(points.size(), 2u) << "an arc, not its chord";
            EXPECT_LE(points.size(), std::size_t{limits::kMaxCurvePoints});
            // A POLYLINE is drawn last vertex first, as in compatible mode: the same arc, backwards.
            if (!lightweight) points = std::vector<Point>(points.rbegin(), points.rend());
            const Point from = Host(c.from.x, c.from.y);
            const Point to = Host(c.to.x, c.to.y);
            EXPECT_EQ(points.front().x, from.x);
            EXPECT_EQ(points.front().y, from.y);
            EXPECT_EQ(points.back().x, to.x);
            EXPECT_EQ(points.back().y, to.y);
            ExpectOnArc(points, 0, points.size() - 1, CircleOf(c.from, c.to, c.bulge));
        }
    }
}

TEST(FullPolyline, ClosedPolylineBendsItsClosingSegmentWithTheLastBulge) {
    for (const bool lightweight : {true, false}) {
        SCOPED_TRACE(lightweight ? "LWPOLYLINE" : "POLYLINE");
        const std::vector<Vertex> vertices = {{0, 0}, {2, 0}, {2, 2, -1.0}};
        const std::vector<Call> calls = Read(lightweight ? LwPolyline(vertices, 1) : Polyline(vertices, 1));
        ASSERT_EQ(calls.size(), 1u);
        const std::vector<Point>& points = calls[0].points;
        ASSERT_GT(points.size(), 5u);
        // The straight segments, then the closing arc back to the first point drawn, which the
        // polyline repeats as its last. A POLYLINE is drawn from its last vertex backwards, so
        // its closing arc runs from (0, 0) to (2, 2), counter-clockwise.
        const std::vector<Point> straight = lightweight ? std::vector<Point>{Host(0, 0), Host(2, 0), Host(2, 2)}
                                                        : std::vector<Point>{Host(2, 2), Host(2, 0), Host(0, 0)};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(points[i].x, straight[i].x) << i;
            EXPECT_EQ(points[i].y, straight[i].y) << i;
        }
        EXPECT_EQ(points.back().x, points.front().x);
        EXPECT_EQ(points.back().y, points.front().y);
        const Circle closing = lightweight ? CircleOf({2, 2}, {0, 0}, -1.0) : CircleOf({0, 0}, {2, 2}, 1.0);
        ExpectOnArc(points, 2, points.size() - 1, closing);
    }
}

TEST(FullPolyline, MirroredBlockMirrorsTheArc) {
    const std::string block = Dxf({"0", "BLOCK", "8", "0", "2", "B", "70", "0", "10", "0", "20", "0"}) +
                              LwPolyline({{0, 0, 1.0}, {2, 0}}) + Dxf({"0", "ENDBLK"});
    const std::string insert = Dxf({"0", "INSERT", "8", "0", "2", "B", "10", "0", "20", "0", "41", "-1", "42", "1"});
    const std::vector<Call> calls = Read(insert, QV_DRAW_FULL, block);
    ASSERT_EQ(calls.size(), 1u);
    const std::vector<Point>& points = calls[0].points;
    ASSERT_GT(points.size(), 2u);
    EXPECT_EQ(points.front().x, 0.0);
    EXPECT_EQ(points.back().x, -2.0 * kUnit);
    // The counter-clockwise half circle below (0, 0) -> (2, 0) becomes a clockwise one below
    // (0, 0) -> (-2, 0): centre (-1, 0), through (-1, -1).
    const Circle mirrored = CircleOf({0, 0}, {2, 0}, 1.0, -1.0);
    EXPECT_EQ(mirrored.cx, -kUnit);
    ExpectOnArc(points, 0, points.size() - 1, mirrored);
    for (const Point& p : points) EXPECT_LE(p.y, 0.0);
}

// Corner p lies half the width w off the point (x, y) of the centre line along (ux, uy).
void ExpectCorner(const Point& p, double x, double y, double ux, double uy, double w) {
    EXPECT_NEAR(p.x, (x + ux * w / 2.0) * kUnit, 1.0);
    EXPECT_NEAR(p.y, (y + uy * w / 2.0) * kUnit, 1.0);
}

TEST(FullPolyline, TaperedWidthsAreFilledBandsAtTheHalfWidths) {
    for (const bool lightweight : {true, false}) {
        SCOPED_TRACE(lightweight ? "LWPOLYLINE" : "POLYLINE");
        // Along x from 0.2 to 1 wide, then up from 1 to 0 wide.
        const std::vector<Vertex> vertices = {{0, 0, 0, 0.2, 1.0}, {4, 0, 0, 1.0, 0.0}, {4, 4}};
        const std::vector<Call> calls = Read(lightweight ? LwPolyline(vertices) : Polyline(vertices));
        ASSERT_EQ(Named(calls, "DrawPolyline").size(), 1u);
        EXPECT_TRUE(Named(calls, "SetLineWidth").empty());
        std::vector<Call> bands = Named(calls, "DrawPolygon");
        ASSERT_EQ(bands.size(), 2u);
        // A POLYLINE runs backwards: its bands come in the other order, each from its far end.
        if (!lightweight) {
            std::swap(bands[0], bands[1]);
            for (Call& band : bands) {
                std::vector<Point>& p = band.points;
                p = {p[2], p[3], p[0], p[1]};
            }
        }
        for (const Call& band : bands) ASSERT_EQ(band.points.size(), 4u);
        // Each band: the left edge forward, the right edge back.
        const std::vector<Point>& a = bands[0].points;
        ExpectCorner(a[0], 0, 0, 0, 1, 0.2);
        ExpectCorner(a[1], 4, 0, 0, 1, 1.0);
        ExpectCorner(a[2], 4, 0, 0, -1, 1.0);
        ExpectCorner(a[3], 0, 0, 0, -1, 0.2);
        const std::vector<Point>& b = bands[1].points;
        ExpectCorner(b[0], 4, 0, -1, 0, 1.0);
        ExpectCorner(b[1], 4, 4, -1, 0, 0.0);
        ExpectCorner(b[2], 4, 4, 1, 0, 0.0);
        ExpectCorner(b[3], 4, 0, 1, 0, 1.0);
    }
}

TEST(FullPolyline, TaperedArcBandFollowsTheArc) {
    // A half circle round (1, 0) of radius 1, from 0.2 to 0.6 wide.
    const std::vector<Call> calls = Read(LwPolyline({{0, 0, 1.0, 0.2, 0.6}, {2, 0}}));
    const std::vector<Call> bands = Named(calls, "DrawPolygon");
    ASSERT_EQ(bands.size(), 1u);
    const std::vector<Point>& p = bands[0].points;
    ASSERT_GT(p.size(), 4u);
    ASSERT_EQ(p.size() % 2, 0u);
    const std::size_t half = p.size() / 2;
    // The start radius points from the centre to (0, 0), the end radius to (2, 0).
    ExpectCorner(p[0], 0, 0, -1, 0, 0.2);
    ExpectCorner(p[p.size() - 1], 0, 0, 1, 0, 0.2);
    ExpectCorner(p[half - 1], 2, 0, 1, 0, 0.6);
    ExpectCorner(p[half], 2, 0, -1, 0, 0.6);
    const double r = kUnit;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const double off = std::fabs(std::hypot(p[i].x - kUnit, p[i].y) - r);
        EXPECT_GE(off, 0.1 * kUnit - Tolerance(r)) << i;
        EXPECT_LE(off, 0.3 * kUnit + Tolerance(r)) << i;
        EXPECT_LE(p[i].y, 1.0) << i << ": the band bends below the chord as the arc does";
    }
}

TEST(FullPolyline, EqualWidthsDrawAsAConstantWidth) {
    struct Case {
        const char* name;
        std::string entity;
        int width;  // host units
        std::size_t points;
    };
    const Case cases[] = {
        {"equal per-vertex widths", LwPolyline({{0, 0, 0, 0.5, 0.5}, {1, 0, 0, 0.5, 0.5}, {1, 1}}), 508, 3},
        {"equal widths of VERTEX entities", Polyline({{0, 0, 0, 0.5, 0.5}, {1, 0, 0, 0.5, 0.5}, {1, 1}}), 508, 3},
        {"constant width of a bulged polyline", LwPolyline({{0, 0, 1.0}, {2, 0}}, 0, 0.25), 254, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Call> calls = Read(c.entity);
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].name, "SetLineWidth");
        EXPECT_EQ(calls[0].width, c.width);
        EXPECT_EQ(calls[1].name, "DrawPolyline");
        if (c.points != 0) {
            EXPECT_EQ(calls[1].points.size(), c.points);
        }
        EXPECT_GT(calls[1].points.size(), 2u);
        EXPECT_EQ(calls[2].name, "SetLineWidth");
        EXPECT_EQ(calls[2].width, 0);
    }
}

TEST(FullPolyline, HostileBulgesAreBounded) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Vertex from;
        Point to;
        bool straight;
    };
    const Case cases[] = {
        {"NaN", {0, 0, nan}, {1, 0}, true},
        {"infinite", {0, 0, inf}, {1, 0}, true},
        {"minus infinite", {0, 0, -inf}, {1, 0}, true},
        {"below the smallest normal number", {0, 0, 1e-320}, {1, 0}, true},
        {"zero length", {1, 1, 1.0}, {1, 1}, true},
        {"huge", {0, 0, 1e300}, {1, 0}, false},
        {"huge, clockwise", {0, 0, -1e300}, {1, 0}, false},
        {"huge over a huge chord: no finite radius", {-1e300, 0, 1e300}, {1e300, 0}, true},
        {"NaN widths", {0, 0, 0.5, nan, nan}, {1, 0}, false},
        {"infinite widths", {0, 0, 0.5, inf, -inf}, {1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Call> calls = Read(LwPolyline({c.from, {c.to.x, c.to.y}}));
        const std::vector<Call> lines = Named(calls, "DrawPolyline");
        ASSERT_EQ(lines.size(), 1u);
        const std::vector<Point>& points = lines[0].points;
        EXPECT_TRUE(Named(calls, "DrawPolygon").empty());
        EXPECT_TRUE(Named(calls, "SetLineWidth").empty());
        if (c.straight) {
            EXPECT_EQ(points.size(), 2u);
        } else {
            EXPECT_GT(points.size(), 2u);
            EXPECT_LE(points.size(), std::size_t{limits::kMaxCurvePoints});
        }
        const Point from = Host(c.from.x, c.from.y);
        EXPECT_EQ(points.front().x, std::clamp(from.x, -2147483648.0, 2147483647.0));
        EXPECT_EQ(points.front().y, from.y);
    }
}

// The arcs of one polyline add at most limits::kMaxPolylineArcPoints points to its vertices,
// each keeping its share: near-full circles that want about 70 chords each, over many vertices.
TEST(FullPolyline, ArcPointsOfOnePolylineAreBounded) {
    constexpr int kVertices = 20000;
    std::vector<Vertex> vertices;
    for (int i = 0; i < kVertices; ++i) vertices.push_back({double(i), 0, 100.0});
    const std::vector<Call> calls = Read(LwPolyline(vertices));
    ASSERT_EQ(calls.size(), 1u);
    const std::vector<Point>& points = calls[0].points;
    EXPECT_LE(points.size(), std::size_t{kVertices} + limits::kMaxPolylineArcPoints);
    EXPECT_GE(points.size(), std::size_t{limits::kMaxPolylineArcPoints} - kVertices);
    EXPECT_EQ(points.back().x, (kVertices - 1) * kUnit);
    // Every arc is still an arc: no two vertices are joined by a straight chord.
    std::size_t atVertices = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i].y == 0.0 && std::fmod(points[i].x, kUnit) == 0.0) {
            ++atVertices;
            EXPECT_NE(points[i - 1].y, 0.0) << i;
        }
    }
    EXPECT_EQ(atVertices, std::size_t{kVertices} - 1);
}

// Counts the polylines and their points, for drawings too large to record call by call.
class CountingSink : public IReaderSink {
public:
    void DOZEVUV_CALL DrawPolyline(int count, const int*) override {
        ++polylines;
        points += count;
    }
    int64_t polylines = 0;
    int64_t points = 0;
};

// A block of one near-full circle (about 70 chords) reached a million times through fanned-out
// references: the arcs' points are spent against the block-work budget, which then ends the walk.
TEST(FullPolyline, ArcPointsInBlocksSpendTheBlockWorkBudget) {
    const std::string arc = Dxf({"0", "BLOCK", "8", "0", "2", "A", "70", "0", "10", "0", "20", "0"}) +
                            LwPolyline({{0, 0, 100.0}, {1, 0}}) + Dxf({"0", "ENDBLK"});
    std::string blocks = arc;
    const char* names[] = {"A", "B", "C", "D"};
    for (int level = 1; level < 4; ++level) {
        blocks += Dxf({"0", "BLOCK", "8", "0", "2", names[level], "70", "0", "10", "0", "20", "0"});
        for (int i = 0; i < 100; ++i)
            blocks += Dxf({"0", "INSERT", "8", "0", "2", names[level - 1], "10", "0", "20", "0"});
        blocks += Dxf({"0", "ENDBLK"});
    }
    const TempFile file(Section("BLOCKS", blocks) +
                        Section("ENTITIES", Dxf({"0", "INSERT", "8", "0", "2", "D", "10", "0", "20", "0"})) +
                        Dxf({"0", "EOF"}));
    for (const int mode : {QV_DRAW_COMPATIBLE, QV_DRAW_FULL}) {
        SCOPED_TRACE(mode);
        CountingSink sink;
        ReadInMode(file, sink, mode);
        if (mode == QV_DRAW_COMPATIBLE) {
            EXPECT_EQ(sink.polylines, 1000000);  // two points each: within the budget
            continue;
        }
        EXPECT_GT(sink.points, 2 * sink.polylines) << "the arcs are drawn";
        EXPECT_LT(sink.polylines, 1000000);
        EXPECT_LE(sink.points, limits::kMinBlockWork + limits::kMaxCurvePoints);
    }
}

TEST(FullPolyline, CompatibleModeDrawsOnlyTheVertices) {
    const std::vector<Vertex> vertices = {{0, 0, 1.0, 0.2, 0.6}, {2, 0, -0.5, 0.5, 0.5}, {2, 2}};
    for (const bool lightweight : {true, false}) {
        SCOPED_TRACE(lightweight ? "LWPOLYLINE" : "POLYLINE");
        const std::vector<Call> calls =
            Read(lightweight ? LwPolyline(vertices) : Polyline(vertices), QV_DRAW_COMPATIBLE);
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(calls[0].name, "DrawPolyline");
        ASSERT_EQ(calls[0].points.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            const Vertex& v = vertices[lightweight ? i : 2 - i];
            EXPECT_EQ(calls[0].points[i].x, v.x * kUnit);
            EXPECT_EQ(calls[0].points[i].y, v.y * kUnit);
        }
    }
}

}  // namespace
}  // namespace dozevuv::test
