// Bulges and widths of polylines in full drawing mode. Each arc is flattened in the polyline's
// own coordinates and every point mapped through the transform, so mirrored and unevenly scaled
// blocks bend and widen it as they do its vertices. Points go through the context's buffer.
#include "render/polyline_shapes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

#include "base/hypot.h"
#include "base/limits.h"
#include "dozevuv/sink.h"
#include "render/curve_flattening.h"
#include "render/entity_geometry.h"
#include "render/linetype_dashes.h"
#include "render/mesh_geometry.h"

namespace dozevuv {
namespace {

// POLYLINE flags (group 70): closed, a 3D polyline, a polygon mesh, a polyface mesh. Only 2D
// polylines have bulges and widths.
constexpr uint16_t kClosed = 1;
constexpr uint16_t kNot2D = 8 | 16 | 64;
// Flag 128 of POLYLINE and LWPOLYLINE: the linetype pattern runs on through the vertices instead
// of starting afresh at each.
constexpr uint16_t kContinuousPattern = 128;
// The host counts points in an int; a polyline's points are its vertices, one more to close it
// and what its arcs add.
constexpr int64_t kMaxVertices = INT_MAX / 2 - 1 - limits::kMaxPolylineArcPoints;

// The segment from one vertex to the next: straight, or the arc its bulge gives.
struct SegmentCurve {
    bool arc = false;
    double centreX = 0.0;
    double centreY = 0.0;
    double radius = 0.0;
    double startAngle = 0.0;  // radians, of the segment's first vertex seen from the centre
    double sweep = 0.0;       // radians, negative clockwise
};

// A bulge of 0, infinite or NaN, a segment of no length and an arc too flat to have a finite
// centre are straight.
SegmentCurve CurveOf(const ShapedVertex& from, const ShapedVertex& to) {
    SegmentCurve curve;
    const double bulge = from.bulge;
    if (!std::isfinite(bulge) || bulge == 0.0) return curve;
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double chord = Hypot(dx, dy);
    if (!(chord > 0.0) || !std::isfinite(chord)) return curve;
    // The centre lies on the chord's perpendicular bisector, (1/bulge - bulge) / 4 chords to the
    // left of the direction from -> to; written so that no square of a huge bulge overflows.
    const double offset = (1.0 / bulge - bulge) / 4.0;
    const double radius = chord * (1.0 / std::fabs(bulge) + std::fabs(bulge)) / 4.0;
    const double centreX = (from.x + to.x) / 2.0 - offset * dy;
    const double centreY = (from.y + to.y) / 2.0 + offset * dx;
    if (!std::isfinite(centreX) || !std::isfinite(centreY) || !std::isfinite(radius)) return curve;
    curve.arc = true;
    curve.centreX = centreX;
    curve.centreY = centreY;
    curve.radius = radius;
    curve.startAngle = std::atan2(from.y - centreY, from.x - centreX);
    curve.sweep = 4.0 * std::atan(bulge);
    return curve;
}

// A width that is not a finite positive number is no width.
double BandWidth(double width) { return std::isfinite(width) && width > 0.0 ? width : 0.0; }

// A polyline in drawing order: at(i) is vertex i with the bulge and widths of the segment that
// leaves it (for the last vertex of a closed polyline, the segment back to the first).
template <typename VertexAt>
class ShapedPolyline {
public:
    ShapedPolyline(RenderContext& context, uint32_t count, uint16_t flags, bool reversed, const VertexAt& at,
                   const BlockTransform& t)
        : context_(context),
          count_(count),
          segments_((flags & kClosed) != 0 ? count : count - 1),
          restartPattern_((flags & kContinuousPattern) == 0),
          reversed_(reversed),
          at_(at),
          t_(t),
          mapper_(t, context.unitFactor),
          hostScale_(context.unitFactor * LargestScale(t)) {}

    // The centre line, wrapped in SetLineWidth when the whole polyline has one width (a band of
    // constant width, as group 43 gives), else followed by one filled band per wide segment.
    // Only a polyline without widths follows its linetype.
    void Draw(double constantWidth) {
        int64_t extra = 0;
        bool wide = false;
        bool uniform = true;
        const double firstWidth = BandWidth(at_(0).startWidth);
        for (uint32_t s = 0; s < segments_; ++s) {
            const ShapedVertex vertex = at_(s);
            extra += WantedChords(s) - 1;
            const double start = BandWidth(vertex.startWidth);
            const double end = BandWidth(vertex.endWidth);
            wide = wide || start > 0.0 || end > 0.0;
            uniform = uniform && start == firstWidth && end == firstWidth;
        }
        arcPoints_ = std::min(extra, limits::kMaxPolylineArcPoints);
        wantedArcPoints_ = extra;
        const double width = wide ? (uniform ? firstWidth : 0.0) : constantWidth;
        const int sent = SendCentreLine(width, !wide && width == 0.0);
        int64_t drawn = sent;
        if (wide && !uniform) {
            for (uint32_t s = 0; s < segments_; ++s) drawn += SendBand(s);
        }
        // The block-work budget counted the vertices before the entity was drawn; its arcs and
        // bands are counted now, so that a block of bulged polylines spends what it draws.
        if (context_.depth > 0) context_.blockWork += std::max<int64_t>(0, drawn - count_);
    }

private:
    ShapedVertex Next(uint32_t s) const { return at_(s + 1 == count_ ? 0 : s + 1); }

    int64_t WantedChords(uint32_t s) const {
        const SegmentCurve curve = CurveOf(at_(s), Next(s));
        return curve.arc ? ArcChords(curve.radius * hostScale_, curve.sweep) : 1;
    }

    // The chords of segment s: what the tolerance wants, or its share of the polyline's bound.
    int64_t Chords(uint32_t s) const {
        const int64_t wanted = WantedChords(s);
        if (wantedArcPoints_ <= arcPoints_) return wanted;
        const double share = static_cast<double>(arcPoints_) / static_cast<double>(wantedArcPoints_);
        return 1 + static_cast<int64_t>(static_cast<double>(wanted - 1) * share);
    }

    // The flattened points of all segments; the last of each is its end vertex itself. Dashed,
    // each segment is a path of its own unless the pattern runs on through the vertices.
    int SendCentreLine(double width, bool dashed) {
        int* points = context_.points.Reserve(static_cast<std::size_t>(count_ + 1 + arcPoints_));
        if (points == nullptr) return 0;
        const ShapedVertex first = at_(0);
        PutHostPoint(points, 0, mapper_.Map(first.x, first.y));
        int64_t sent = 1;
        const bool perSegment = dashed && restartPattern_ && context_.dashes.count != 0;
        for (uint32_t s = 0; s < segments_; ++s) {
            const int64_t segmentStart = sent - 1;
            const ShapedVertex to = Next(s);
            const SegmentCurve curve = CurveOf(at_(s), to);
            const int64_t chords = curve.arc ? Chords(s) : 1;
            for (int64_t k = 1; k < chords; ++k) {
                const double angle =
                    curve.startAngle + curve.sweep * static_cast<double>(k) / static_cast<double>(chords);
                PutHostPoint(points, sent++,
                             mapper_.Map(curve.centreX + curve.radius * std::cos(angle),
                                         curve.centreY + curve.radius * std::sin(angle)));
            }
            PutHostPoint(points, sent++, mapper_.Map(to.x, to.y));
            if (perSegment) {
                SendPath(context_, static_cast<int>(sent - segmentStart), points + 2 * segmentStart, reversed_);
            }
        }
        IReaderSink& sink = *context_.sink;
        if (width != 0.0) {
            sink.SetLineWidth(MapLength(t_, context_.unitFactor, width));
            sink.DrawPolyline(static_cast<int>(sent), points);
            sink.SetLineWidth(0);
        } else if (dashed) {
            if (!perSegment) SendPath(context_, static_cast<int>(sent), points, reversed_);
        } else {
            sink.DrawPolyline(static_cast<int>(sent), points);
        }
        return static_cast<int>(sent);
    }

    // The outline of segment s's band, tapering from its start width to its end width and
    // following its arc: the left edge forward, the right edge back. The points it sent.
    int SendBand(uint32_t s) {
        const ShapedVertex from = at_(s);
        const ShapedVertex to = Next(s);
        const double startWidth = BandWidth(from.startWidth);
        const double endWidth = BandWidth(from.endWidth);
        if (startWidth == 0.0 && endWidth == 0.0) return 0;
        const SegmentCurve curve = CurveOf(from, to);
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double length = Hypot(dx, dy);
        // A segment of no length has no direction to widen across.
        if (!curve.arc && !(length > 0.0 && std::isfinite(length))) return 0;
        const int64_t chords = curve.arc ? Chords(s) : 1;
        const int64_t corners = 2 * (chords + 1);
        int* points = context_.points.Reserve(static_cast<std::size_t>(corners));
        if (points == nullptr) return 0;
        for (int64_t k = 0; k <= chords; ++k) {
            const double along = static_cast<double>(k) / static_cast<double>(chords);
            double x = k == chords ? to.x : from.x;
            double y = k == chords ? to.y : from.y;
            // Across the segment: the left normal of a straight one, the radius of an arc
            // (outward, which is the left side of a clockwise arc).
            double acrossX = -dy / length;
            double acrossY = dx / length;
            if (curve.arc) {
                const double angle = curve.startAngle + curve.sweep * along;
                acrossX = std::cos(angle);
                acrossY = std::sin(angle);
                if (k != 0 && k != chords) {
                    x = curve.centreX + curve.radius * acrossX;
                    y = curve.centreY + curve.radius * acrossY;
                }
            }
            const double half = (startWidth + (endWidth - startWidth) * along) / 2.0;
            PutHostPoint(points, k, mapper_.Map(x + acrossX * half, y + acrossY * half));
            PutHostPoint(points, corners - 1 - k, mapper_.Map(x - acrossX * half, y - acrossY * half));
        }
        context_.sink->DrawPolygon(static_cast<int>(corners), points);
        return static_cast<int>(corners);
    }

    RenderContext& context_;
    uint32_t count_;
    uint32_t segments_;
    bool restartPattern_;
    bool reversed_;  // drawn from the file's last vertex: the pattern starts at the far end
    const VertexAt& at_;
    const BlockTransform& t_;
    PointMapper mapper_;
    double hostScale_;  // host units per drawing unit along the transform's longer axis
    int64_t arcPoints_ = 0;
    int64_t wantedArcPoints_ = 0;
};

// Whether a segment of the polyline has a width, which makes Draw send one.
template <typename VertexAt>
bool AnySegmentWidth(uint32_t count, bool closed, const VertexAt& at) {
    const uint32_t segments = closed ? count : count - 1;
    for (uint32_t s = 0; s < segments; ++s) {
        const ShapedVertex vertex = at(s);
        if (BandWidth(vertex.startWidth) > 0.0 || BandWidth(vertex.endWidth) > 0.0) return true;
    }
    return false;
}

// The number of vertices of a POLYLINE that is drawn with its bulges and widths, else 0.
uint32_t ShapedCount(const PolylineBody& polyline) {
    const uint32_t count = polyline.Vertices() != nullptr ? polyline.vertexCount : 0;
    return (polyline.flags & kNot2D) != 0 || count < 2 || count > kMaxVertices ? 0 : count;
}

// The vertices are stored last first and drawn in that order, as in compatible mode: the segment
// from stored vertex i to i + 1 is the file's segment from i + 1 to i run backwards, so it takes
// vertex i + 1's bulge turned round and its widths swapped.
auto ShapedAt(const PolylineVertex* vertices, uint32_t count) {
    return [vertices, count](uint32_t i) {
        const PolylineVertex& next = vertices[i + 1 == count ? 0 : i + 1];
        return ShapedVertex{vertices[i].position[0], vertices[i].position[1], next.endWidth, next.startWidth,
                            -next.bulge};
    };
}

// The number of vertices of an LWPOLYLINE that is drawn with its bulges and widths, else 0.
uint32_t ShapedCount(const LwPolylineBody& polyline) {
    const uint32_t count = polyline.ShapedVertices() != nullptr ? polyline.vertexCount : 0;
    return count > kMaxVertices ? 0 : count;
}

auto ShapedAt(const ShapedVertex* vertices) {
    return [vertices](uint32_t i) { return vertices[i]; };
}

template <typename VertexAt>
void DrawShaped(RenderContext& context, uint32_t count, uint16_t flags, bool reversed, double constantWidth,
                const VertexAt& at, const BlockTransform& t) {
    ShapedPolyline<VertexAt>(context, count, flags, reversed, at, t).Draw(constantWidth);
}

}  // namespace

void DrawFullPolylineEntity(RenderContext& context, const PolylineBody& polyline, const BlockTransform& t) {
    PolylineMesh mesh{};
    if (ReadPolylineMesh(polyline, mesh)) {
        if (DrawPolylineMesh(context, polyline.flags, mesh, t)) return;
        // A polygon mesh without its grid's size is drawn as its vertices, as compatible mode does.
        PolylineBody vertices = polyline;
        vertices.vertexCount = mesh.vertexCount;
        vertices.layout = kPolylineVertices;
        DrawPolylineEntity(context, vertices, t);
        return;
    }
    const uint32_t count = ShapedCount(polyline);
    if (count == 0) {
        DrawPolylineEntity(context, polyline, t);
        return;
    }
    // Drawn from the last vertex, its linetype pattern starts from the far end of the path.
    DrawShaped(context, count, polyline.flags, true, 0.0, ShapedAt(polyline.Vertices(), count), t);
}

void DrawFullLwPolylineEntity(RenderContext& context, const LwPolylineBody& polyline, const BlockTransform& t) {
    const uint32_t count = ShapedCount(polyline);
    if (count != 0) {
        DrawShaped(context, count, polyline.flags, false, polyline.constantWidth, ShapedAt(polyline.ShapedVertices()),
                   t);
        return;
    }
    const PlanarVertex* planar = polyline.Vertices();
    const uint32_t plainCount = planar != nullptr ? polyline.vertexCount : 0;
    if (plainCount == 0 || plainCount > kMaxVertices || context.dashes.count == 0) {
        DrawLwPolylineEntity(context, polyline, t);
        return;
    }
    // Plain vertices are drawn as shaped ones only to be dashed segment by segment.
    const auto at = [planar](uint32_t i) { return ShapedVertex{planar[i].x, planar[i].y, 0.0, 0.0, 0.0}; };
    DrawShaped(context, plainCount, polyline.flags, false, polyline.constantWidth, at, t);
}

bool FullPolylineHasWidth(const PolylineBody& polyline) {
    const uint32_t count = ShapedCount(polyline);
    return count != 0 && AnySegmentWidth(count, (polyline.flags & kClosed) != 0, ShapedAt(polyline.Vertices(), count));
}

bool FullLwPolylineHasWidth(const LwPolylineBody& polyline) {
    // Both drawings send a constant width that is not 0; vertex widths come first where they are.
    if (polyline.constantWidth != 0.0) return true;
    const uint32_t count = ShapedCount(polyline);
    return count != 0 && AnySegmentWidth(count, (polyline.flags & kClosed) != 0, ShapedAt(polyline.ShapedVertices()));
}

}  // namespace dozevuv
