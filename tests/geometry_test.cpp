// Geometry output: one small drawing per case, the host calls it draws (colour calls left out).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "drawing_builder.h"
#include "trace_sink.h"

namespace dozevuv::test {
namespace {

// Turns the degrees used in entity bodies and insert rotations into the radians of the trace. It
// matches pi/180 to eleven significant digits and then departs from it, and the literal sweeps
// below carry the same digits: 20 * k is 0.3490658503888889. A more exact constant would change
// the expected numbers.
constexpr double k = 0.017453292519444445;

// The last number is a sweep, not an end angle: an arc from 350 to 10 degrees is expected as 350 *
// k followed by 20 * k. Both must already be in radians; centre and radius stay text because they
// are whole device units.
std::string Arc(const std::string& centreAndRadius, double start, double sweep) {
    return "DrawArc " + centreAndRadius + " " + FormatDouble(start) + " " + FormatDouble(sweep);
}

// Angles are in degrees, and end may be smaller than start.
uint32_t ArcEntity(DrawingBuilder& d, uint32_t block, double cx, double cy, double r, double start, double end) {
    ArcBody arc{};
    arc.centre[0] = cx;
    arc.centre[1] = cy;
    arc.radius = r;
    arc.startAngle = start;
    arc.endAngle = end;
    return d.Add(block, kKindArc, arc);
}

uint32_t CircleEntity(DrawingBuilder& d, uint32_t block, double cx, double cy, double r) {
    CircleBody circle{};
    circle.centre[0] = cx;
    circle.centre[1] = cy;
    circle.radius = r;
    return d.Add(block, kKindCircle, circle);
}

// Every vertex gets nonzero extras (0.5, 0.5, 1.0), so a width or a curve taken from them would
// show up as an additional or different call. Bit 1 of flags closes the polyline. The entity goes
// straight into block 0, the drawing itself.
uint32_t Polyline(DrawingBuilder& d, std::vector<std::vector<double>> points, uint16_t flags) {
    std::vector<PolylineVertex> vertices;
    for (const auto& p : points) vertices.push_back(PolylineVertex{{p[0], p[1], 0.0}, 0.5, 0.5, 1.0});
    // The body points into the local vector, so those vertices are valid just until this function
    // returns; Add has to take what it needs during the call.
    PolylineBody body{vertices.data(), static_cast<uint32_t>(vertices.size()), flags, kPolylineVertices, 0.0};
    return d.Add(0, kKindPolyline, body);
}

// Each inner list must hold at least x and y; nothing checks its length.
std::vector<PlanarVertex> Planar(std::vector<std::vector<double>> points) {
    std::vector<PlanarVertex> vertices;
    for (const auto& p : points) vertices.push_back(PlanarVertex{p[0], p[1]});
    return vertices;
}

// The width is in drawing units and is scaled like a length; 0.0 expects no SetLineWidth calls
// around the polyline.
uint32_t LwPolyline(DrawingBuilder& d, uint32_t block, std::vector<std::vector<double>> points, uint16_t flags,
                    double width) {
    std::vector<PlanarVertex> vertices = Planar(points);
    LwPolylineBody body{vertices.data(), static_cast<uint32_t>(vertices.size()), flags, kPlanarVertices, width, 0.0};
    return d.Add(block, kKindLwPolyline, body);
}

uint32_t Leader(DrawingBuilder& d, uint32_t block, std::vector<std::vector<double>> points) {
    std::vector<PlanarVertex> vertices = Planar(points);
    LeaderBody body{vertices.data(), static_cast<uint32_t>(vertices.size())};
    return d.Add(block, kKindLeader, body);
}

// A block "B" with base point (0, 0), filled by fill, inserted once at the origin.
void InBlock(DrawingBuilder& d, double scaleX, double scaleY, double rotation,
             const std::function<void(uint32_t block)>& fill) {
    // The handle must exist before fill can add entities to it. Filling a block draws nothing by
    // itself: the cases expect its content once, from the single insert into block 0.
    const uint32_t block = d.Block("B");
    fill(block);
    d.Insert(0, block, 0.0, 0.0, scaleX, scaleY, rotation);
}

// An empty expected list means that the drawing must produce no calls once colours are removed.
struct GeometryCase {
    const char* name;
    std::function<void(DrawingBuilder&)> build;
    std::vector<std::string> expected;
    // Device units per drawing unit. Products are cut toward zero, not rounded: 0.0019 * 1016 is
    // 1.93 and becomes 1.
    double unitFactor = 1016.0;
};

TEST(Geometry, DrawsEachKindAsTheHostCallsItExpects) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // For the arcs, an x scale of -1 sends angle a to 180 - a, which reverses direction, so the
    // arc starts at the image of its end and the sweep stays positive. Starts are not brought back
    // into one turn: 350 to 10 has its end at 370, and 180 - 370 gives -190. In the far case, 1e9
    // + 110 is 30 past a whole number of turns, leaving a sweep of 330 to reach 0.
    const std::vector<GeometryCase> cases = {
        {"line", [](DrawingBuilder& d) { d.Line(0, 0, 0, 1, 1); }, {"DrawLine 0 0 1016 1016"}},
        {"line in millimetres", [](DrawingBuilder& d) { d.Line(0, 1, 2, 3, 4); }, {"DrawLine 40 80 120 160"}, 40.0},
        {"truncation toward zero",
         [](DrawingBuilder& d) { d.Line(0, 0.0019, -0.0019, -0.0019, 0.0019); },
         {"DrawLine 1 -1 -1 1"}},
        {"beyond 32 bits saturates, NaN is 0",
         [nan](DrawingBuilder& d) { d.Line(0, 1e300, -1e300, nan, 0); },
         {"DrawLine 2147483647 -2147483648 0 0"}},
        {"circle", [](DrawingBuilder& d) { CircleEntity(d, 0, 1, 2, 0.5); }, {"DrawCircle 1016 2032 508"}},
        {"circle radius follows the x scale",
         [](DrawingBuilder& d) { InBlock(d, 2, 3, 0, [&](uint32_t b) { CircleEntity(d, b, 0, 0, 1); }); },
         {"DrawCircle 0 0 2032"}},
        {"mirrored circle keeps a positive radius",
         [](DrawingBuilder& d) { InBlock(d, -2, 2, 0, [&](uint32_t b) { CircleEntity(d, b, 1, 0, 1); }); },
         {"DrawCircle -2032 0 2032"}},
        {"arc across 0 degrees",
         [](DrawingBuilder& d) { ArcEntity(d, 0, 0, 0, 1, 350, 10); },
         {Arc("0 0 1016", 6.108652381805555, 0.3490658503888889)}},
        {"arc with equal angles",
         [](DrawingBuilder& d) { ArcEntity(d, 0, 0, 0, 1, 90, 90); },
         {Arc("0 0 1016", 90 * k, 0.0)}},
        {"arc of two turns",
         [](DrawingBuilder& d) { ArcEntity(d, 0, 0, 0, 1, 0, 720); },
         {Arc("0 0 1016", 0.0, 720 * k)}},
        {"arc far below its start",
         [](DrawingBuilder& d) { ArcEntity(d, 0, 0, 0, 1, 1e9 + 110, 0); },
         {Arc("0 0 1016", (1e9 + 110) * k, 330 * k)}},
        {"arc in a rotated block turns centre and start",
         [](DrawingBuilder& d) { InBlock(d, 1, 1, 90, [&](uint32_t b) { ArcEntity(d, b, 1, 0, 1, 0, 90); }); },
         {Arc("0 1016 1016", 90 * k, 90 * k)}},
        {"arc mirrored in x runs from the image of its end",
         [](DrawingBuilder& d) { InBlock(d, -1, 1, 0, [&](uint32_t b) { ArcEntity(d, b, 1, 0, 1, 0, 90); }); },
         {Arc("-1016 0 1016", 90 * k, 90 * k)}},
        {"arc mirrored in y",
         [](DrawingBuilder& d) { InBlock(d, 1, -1, 0, [&](uint32_t b) { ArcEntity(d, b, 1, 0, 1, 0, 90); }); },
         {Arc("1016 0 1016", -90 * k, 90 * k)}},
        {"arc under negative scales on both axes is a half turn",
         [](DrawingBuilder& d) { InBlock(d, -1, -1, 0, [&](uint32_t b) { ArcEntity(d, b, 1, 0, 1, 0, 90); }); },
         {Arc("-1016 0 1016", 180 * k, 90 * k)}},
        {"mirrored arc across 0 degrees",
         [](DrawingBuilder& d) { InBlock(d, -1, 1, 0, [&](uint32_t b) { ArcEntity(d, b, 0, 0, 1, 350, 10); }); },
         {Arc("0 0 1016", -190 * k, 20 * k)}},
        {"arc with an infinite angle is not drawn",
         [](DrawingBuilder& d) { ArcEntity(d, 0, 0, 0, 1, std::numeric_limits<double>::infinity(), 0); },
         {}},
        {"solid corners 1, 2, 4, 3",
         [](DrawingBuilder& d) {
             // The body stores the corners row by row, so the last two must be swapped on output;
             // in stored order the polygon would cross itself.
             d.Add(0, kKindSolid, SolidBody{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}});
         },
         {"DrawPolygon 4 0,0 1016,0 1016,1016 0,1016"}},
        {"polyline of one vertex",
         [](DrawingBuilder& d) {
             // The closed flag is set on purpose: a lone vertex gives no call here, while the
             // closed lwpolyline of one vertex below does give one.
             Polyline(d, {{1, 1}}, 1);
         },
         {}},
        {"polyline without vertices", [](DrawingBuilder& d) { Polyline(d, {}, 0); }, {}},
        {"open polyline ignores bulges and widths",
         [](DrawingBuilder& d) {
             Polyline(d, {{0, 0}, {1, 0}, {1, 1}}, 0);
         },
         {"DrawPolyline 3 0,0 1016,0 1016,1016"}},
        {"closed polyline repeats its first point",
         [](DrawingBuilder& d) {
             Polyline(d, {{0, 0}, {1, 0}, {1, 1}}, 1);
         },
         {"DrawPolyline 4 0,0 1016,0 1016,1016 0,0"}},
        {"wide lwpolyline",
         [](DrawingBuilder& d) {
             // 0.5 * 1016 is 508. The width goes back to 0 after the polyline so that later lines
             // don't inherit it.
             LwPolyline(d, 0, {{0, 0}, {1, 0}}, 0, 0.5);
         },
         {"SetLineWidth 508", "DrawPolyline 2 0,0 1016,0", "SetLineWidth 0"}},
        {"closed lwpolyline of four vertices",
         [](DrawingBuilder& d) {
             LwPolyline(d, 0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 0.0);
         },
         {"DrawPolyline 5 0,0 1016,0 1016,1016 0,1016 0,0"}},
        {"lwpolyline without vertices", [](DrawingBuilder& d) { LwPolyline(d, 0, {}, 1, 0.0); }, {"DrawPolyline 0"}},
        {"closed lwpolyline of one vertex",
         [](DrawingBuilder& d) {
             // The closing copy is added even to a single vertex, giving two equal points; with no
             // vertices there is nothing to copy and the count stays 0.
             LwPolyline(d, 0, {{1, 2}}, 1, 0.0);
         },
         {"DrawPolyline 2 1016,2032 1016,2032"}},
        {"width in a mirrored block stays positive",
         [](DrawingBuilder& d) {
             // The x scale of -2 moves the end point to -2032, but the width uses the magnitude:
             // 0.5 * 2 * 1016 is 1016.
             InBlock(d, -2, 2, 0, [&](uint32_t b) { LwPolyline(d, b, {{0, 0}, {1, 0}}, 0, 0.5); });
         },
         {"SetLineWidth 1016", "DrawPolyline 2 0,0 -2032,0", "SetLineWidth 0"}},
        {"a short polyline after a long one sends only its own points",
         [](DrawingBuilder& d) {
             // The order matters: with five points sent first, any left over in a shared buffer
             // would appear in the second call, which may hold just its vertex and the closing
             // copy.
             LwPolyline(d, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 0, 0.0);
             LwPolyline(d, 0, {{0, 1}}, 1, 0.0);
         },
         {"DrawPolyline 5 0,0 1016,0 2032,0 3048,0 4064,0", "DrawPolyline 2 0,1016 0,1016"}},
        {"leader with its arrowhead",
         [](DrawingBuilder& d) {
             // The arrow size belongs to the whole database, not to the leader. The tip sits on
             // the first vertex, and the two other corners lie about one arrow size (1016) from
             // it, at 996 along the line and 198 to either side.
             d.database().dimArrowSize = 1.0;
             Leader(d, 0, {{0, 0}, {10, 0}});
         },
         {"DrawPolyline 2 0,0 10160,0", "DrawPolygon 3 996,198 0,0 996,-198"}},
        {"leader in a rotated block turns its arrowhead about the first vertex",
         [](DrawingBuilder& d) {
             d.database().dimArrowSize = 1.0;
             // A quarter turn sends (x, y) to (-y, x), so corner 996,198 becomes -198,996 while
             // the tip stays at 0,0.
             InBlock(d, 1, 1, 90, [&](uint32_t b) { Leader(d, b, {{0, 0}, {10, 0}}); });
         },
         {"DrawPolyline 2 0,0 0,10160", "DrawPolygon 3 -198,996 0,0 198,996"}},
        {"leader without arrow size",
         [](DrawingBuilder& d) {
             Leader(d, 0, {{0, 0}, {10, 0}});
         },
         {"DrawPolyline 2 0,0 10160,0"}},
        {"leader of one vertex has no direction for an arrowhead",
         [](DrawingBuilder& d) {
             // Setting the size shows that the missing second vertex, not a missing size,
             // suppresses the arrowhead. The one-point polyline is still sent.
             d.database().dimArrowSize = 1.0;
             Leader(d, 0, {{1, 1}});
         },
         {"DrawPolyline 1 1016,1016"}},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh builder per case keeps blocks and the arrow size from reaching the next one.
        DrawingBuilder drawing;
        c.build(drawing);
        // The whole list is compared, so an extra, missing or reordered call fails as well as a
        // wrong number.
        EXPECT_EQ(WithoutColours(drawing.Render(c.unitFactor)), c.expected);
    }
}

}  // namespace
}  // namespace dozevuv::test
