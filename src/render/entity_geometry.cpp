// Lines, circles, arcs, solids, polylines and leaders sent to the host in integer host units.
// Point arrays live in the context's reused buffer only for the duration of the host call.
#include "render/entity_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

#include "base/limits.h"
#include "dozevuv/sink.h"
#include "render/curve_flattening.h"
#include "render/curve_geometry.h"
#include "render/linetype_dashes.h"

namespace dozevuv {
namespace {

// The host counts points in an int, and the buffer holds one pair more than the vertices.
constexpr uint32_t kMaxVertices = INT_MAX / 2 - 1;
// An arc's end angle is raised by whole turns until it passes the start; beyond
// limits::kMaxArcTurns turns, or at magnitudes where a step of 360 would not register, the
// turns are taken in one step (same result up to rounding, and the loop always ends).
constexpr double kExactTurnLimit = 1.0e12;

// Where the direction at angle degrees points after the signs of the transform's axis scales,
// before its rotation: negative scales on both axes are a half turn, on one axis a reflection.
double ScaledAngle(const BlockTransform& t, double degrees) {
    if (t.scaleX < 0.0 && t.scaleY < 0.0) return degrees + 180.0;
    if (t.scaleX < 0.0) return 180.0 - degrees;
    if (t.scaleY < 0.0) return -degrees;
    return degrees;
}

// A circle or arc of a full-mode transform that does not keep circles round (a plane seen at a
// slant, a block scaled unevenly) is the ellipse of its image: the circle as an ELLIPSE of
// ratio 1 from startRadians to endRadians (equal: the whole of it).
bool DrawAsEllipse(RenderContext& context, const double (&centre)[3], double radius, double startRadians,
                   double endRadians, const BlockTransform& t) {
    if (!t.general || IsSimilarity(t)) return false;
    const EllipseBody ellipse{{centre[0], centre[1], centre[2]}, {radius, 0.0, 0.0}, 1.0, startRadians, endRadians};
    DrawEllipseEntity(context, ellipse, t);
    return true;
}

// A circle or arc whose linetype has dashes: flattened in the entity's own coordinates, every
// point mapped through the transform, and the chords dashed. False, with nothing sent, for a
// radius or sweep that is not a finite positive number: the caller then sends its own call.
bool SendDashedArc(RenderContext& context, const double (&centre)[3], double radius, double startDegrees,
                   double sweepDegrees, const BlockTransform& t) {
    if (context.dashes.count == 0 || !(radius > 0.0) || !std::isfinite(radius) || !(sweepDegrees > 0.0) ||
        !std::isfinite(sweepDegrees) || !std::isfinite(centre[0]) || !std::isfinite(centre[1])) {
        return false;
    }
    const double start = startDegrees * kDegreesToRadians;
    const double sweep = sweepDegrees * kDegreesToRadians;
    const double hostScale = context.unitFactor * std::max(std::fabs(t.scaleX), std::fabs(t.scaleY));
    const int chords = ArcChords(radius * hostScale, sweep);
    int* points = context.points.Reserve(static_cast<std::size_t>(chords) + 1);
    if (points == nullptr) return false;
    const PointMapper mapper(t, context.unitFactor);
    for (int i = 0; i <= chords; ++i) {
        const double angle = start + sweep * i / chords;
        PutHostPoint(points, static_cast<std::size_t>(i),
                     mapper.Map(centre[0] + radius * std::cos(angle), centre[1] + radius * std::sin(angle)));
    }
    // A whole circle ends on its first point exactly.
    if (sweepDegrees >= 360.0) PutHostPoint(points, static_cast<std::size_t>(chords), HostPoint{points[0], points[1]});
    SendPath(context, chords + 1, points);
    return true;
}

}  // namespace

void DrawLineEntity(RenderContext& context, const LineBody& line, const BlockTransform& t) {
    const PointMapper mapper(t, context.unitFactor);
    const HostPoint start = mapper.Map(line.start[0], line.start[1]);
    const HostPoint end = mapper.Map(line.end[0], line.end[1]);
    SendSegment(context, start, end);
}

void DrawCircleEntity(RenderContext& context, const CircleBody& circle, const BlockTransform& t) {
    if (DrawAsEllipse(context, circle.centre, circle.radius, 0.0, 0.0, t)) return;
    if (SendDashedArc(context, circle.centre, circle.radius, 0.0, 360.0, t)) return;
    const HostPoint centre = MapPoint(t, context.unitFactor, circle.centre[0], circle.centre[1]);
    context.sink->DrawCircle(centre.x, centre.y, MapLength(t, context.unitFactor, circle.radius));
}

void DrawArcEntity(RenderContext& context, const ArcBody& arc, const BlockTransform& t) {
    const double start = arc.startAngle;
    double end = arc.endAngle;
    // An arc without finite angles has no shape to send (and would never end the loop below).
    if (!std::isfinite(start) || !std::isfinite(end)) return;
    if (start > end && (start - end > limits::kMaxArcTurns * 360.0 || std::fabs(end) > kExactTurnLimit)) {
        // Too many turns to step through, or too large for a step of 360 to register. Each
        // angle is reduced on its own: the difference of two huge angles may not be finite.
        double rest = std::fmod(std::fmod(start, 360.0) - std::fmod(end, 360.0), 360.0);
        if (rest < 0.0) rest += 360.0;
        end = start + (rest == 0.0 ? 0.0 : 360.0 - rest);
    } else {
        while (start > end) end += 360.0;
    }
    const double sweep = end - start;
    // An arc of no sweep stays one: the ellipse would read its equal parameters as a whole turn.
    if (sweep > 0.0 &&
        DrawAsEllipse(context, arc.centre, arc.radius, start * kDegreesToRadians, end * kDegreesToRadians, t)) {
        return;
    }
    if (SendDashedArc(context, arc.centre, arc.radius, start, sweep, t)) return;
    // Mirrored, the image runs clockwise from the image of the start; counter-clockwise it runs
    // from the image of the end over the same sweep.
    const double drawnStart = (ScaledAngle(t, IsMirrored(t) ? end : start) + t.rotation) * kDegreesToRadians;
    // A block rotation beyond the range of doubles leaves no start angle to send.
    if (!std::isfinite(drawnStart)) return;
    const HostPoint centre = MapPoint(t, context.unitFactor, arc.centre[0], arc.centre[1]);
    context.sink->DrawArc(centre.x, centre.y, MapLength(t, context.unitFactor, arc.radius), drawnStart,
                          sweep * kDegreesToRadians);
}

void DrawSolidEntity(RenderContext& context, const SolidBody& solid, const BlockTransform& t) {
    const PointMapper mapper(t, context.unitFactor);
    static constexpr int kOutlineOrder[4] = {0, 1, 3, 2};
    int points[8];
    for (std::size_t i = 0; i < 4; ++i) {
        const double* corner = solid.corners[kOutlineOrder[i]];
        PutHostPoint(points, i, mapper.Map(corner[0], corner[1]));
    }
    context.sink->DrawPolygon(4, points);
}

void DrawPolylineEntity(RenderContext& context, const PolylineBody& polyline, const BlockTransform& t) {
    const PolylineVertex* vertices = polyline.Vertices();
    const uint32_t count = vertices != nullptr ? polyline.vertexCount : 0;
    if (count < 2 || count > kMaxVertices) return;
    int* points = context.points.Reserve(std::size_t{count} + 1);
    if (points == nullptr) return;
    const PointMapper mapper(t, context.unitFactor);
    for (uint32_t i = 0; i < count; ++i) {
        const double* position = vertices[i].position;
        PutHostPoint(points, i, mapper.Map(position[0], position[1]));
    }
    int sent = static_cast<int>(count);
    if ((polyline.flags & 1) != 0) {
        points[2 * sent] = points[0];
        points[2 * sent + 1] = points[1];
        ++sent;
    }
    context.sink->DrawPolyline(sent, points);
}

void DrawLwPolylineEntity(RenderContext& context, const LwPolylineBody& polyline, const BlockTransform& t) {
    // Bulges and widths of shaped vertices are not drawn here: only their positions.
    const PlanarVertex* planar = polyline.Vertices();
    const ShapedVertex* shaped = polyline.ShapedVertices();
    const uint32_t count = planar != nullptr || shaped != nullptr ? polyline.vertexCount : 0;
    if (count > kMaxVertices) return;
    int* points = context.points.Reserve(std::size_t{count} + 1);
    if (points == nullptr) return;
    const PointMapper mapper(t, context.unitFactor);
    if (planar != nullptr) {
        for (uint32_t i = 0; i < count; ++i) PutHostPoint(points, i, mapper.Map(planar[i].x, planar[i].y));
    } else {
        for (uint32_t i = 0; i < count; ++i) PutHostPoint(points, i, mapper.Map(shaped[i].x, shaped[i].y));
    }
    int sent = static_cast<int>(count);
    if ((polyline.flags & 1) != 0 && count >= 1) {
        points[2 * sent] = points[0];
        points[2 * sent + 1] = points[1];
        ++sent;
    }
    if (polyline.constantWidth != 0.0) {
        context.sink->SetLineWidth(MapLength(t, context.unitFactor, polyline.constantWidth));
        context.sink->DrawPolyline(sent, points);
        context.sink->SetLineWidth(0);
    } else {
        context.sink->DrawPolyline(sent, points);
    }
}

void DrawLeaderEntity(RenderContext& context, const LeaderBody& leader, double arrowSize, const BlockTransform& t) {
    const PlanarVertex* vertices = leader.Vertices();
    const uint32_t count = vertices != nullptr ? leader.vertexCount : 0;
    if (count > kMaxVertices) return;
    // Three pairs at least: the arrowhead reuses the buffer once the line has been sent.
    int* points = context.points.Reserve(count < 2 ? 3 : std::size_t{count} + 1);
    if (points == nullptr) return;
    const PointMapper mapper(t, context.unitFactor);
    for (uint32_t i = 0; i < count; ++i) PutHostPoint(points, i, mapper.Map(vertices[i].x, vertices[i].y));
    SendPath(context, static_cast<int>(count), points);
    if (arrowSize == 0.0 || count < 2) return;

    // The arrowhead is built in the leader's own coordinates and mapped like its vertices, so
    // it turns and scales with the leader and keeps its tip on the first vertex.
    const PlanarVertex& tip = vertices[0];
    const PlanarVertex& next = vertices[1];
    const double direction = std::atan2(next.y - tip.y, next.x - tip.x);
    const double upper = direction + kLeaderArrowHalfAngle;
    const double lower = direction - kLeaderArrowHalfAngle;
    PutHostPoint(points, 0, mapper.Map(tip.x + arrowSize * std::cos(upper), tip.y + arrowSize * std::sin(upper)));
    PutHostPoint(points, 1, mapper.Map(tip.x, tip.y));
    PutHostPoint(points, 2, mapper.Map(tip.x + arrowSize * std::cos(lower), tip.y + arrowSize * std::sin(lower)));
    context.sink->DrawPolygon(3, points);
}

}  // namespace dozevuv
