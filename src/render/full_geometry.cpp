// Full-mode geometry: faces as their visible edges, point figures, and the infinite lines cut
// to the drawing. Corners are compared in drawing units, so a degenerate edge is dropped
// whatever the transform does to it.
#include "render/full_geometry.h"

#include <climits>
#include <cmath>
#include <utility>

#include "dozevuv/sink.h"
#include "render/linetype_dashes.h"
#include "render/model_extents.h"

namespace dozevuv {
namespace {

// $PDMODE: the figure through the point is the low five bits, the shapes around it two flags.
constexpr int32_t kPointFigureMask = 31;
constexpr int32_t kPointFigureNone = 1;
constexpr int32_t kPointFigurePlus = 2;
constexpr int32_t kPointFigureCross = 3;
constexpr int32_t kPointFigureTick = 4;
constexpr int32_t kPointCircle = 32;
constexpr int32_t kPointSquare = 64;

void SendLine(RenderContext& context, const PointMapper& mapper, double x1, double y1, double x2, double y2) {
    const HostPoint start = mapper.Map(x1, y1);
    const HostPoint end = mapper.Map(x2, y2);
    context.sink->DrawLine(start.x, start.y, end.x, end.y);
}

// The parameter range [low, high] of base + s * direction inside [min, max] on one axis;
// false when the line misses it.
bool ClipAxis(double base, double direction, double min, double max, double& low, double& high) {
    if (direction == 0.0) return base >= min && base <= max;
    double enter = (min - base) / direction;
    double leave = (max - base) / direction;
    if (enter > leave) std::swap(enter, leave);
    low = std::fmax(low, enter);
    high = std::fmin(high, leave);
    return low <= high;
}

}  // namespace

void DrawFaceEntity(RenderContext& context, const FaceBody& face, const BlockTransform& t) {
    const PointMapper mapper(t, context.unitFactor);
    for (int edge = 0; edge < 4; ++edge) {
        if ((face.invisibleEdges & (1u << edge)) != 0) continue;
        const double* from = face.corners[edge];
        const double* to = face.corners[(edge + 1) % 4];
        if (from[0] == to[0] && from[1] == to[1]) continue;
        SendSegment(context, mapper.Map(from[0], from[1]), mapper.Map(to[0], to[1]));
    }
}

double PointFigureSize(DrawingDatabase& database, RenderContext& context, const BlockTransform& t) {
    const double setting = std::isfinite(database.pointSize) ? database.pointSize : 0.0;
    if (setting > 0.0) return setting;
    const double percent = setting == 0.0 ? 5.0 : -setting;
    const DrawingExtents& box = ModelExtents(database, context);
    double size = kFallbackPointSize;
    if (!box.empty) {
        const double height = box.maxY - box.minY;
        const double measure = height > 0.0 ? height : box.maxX - box.minX;
        if (measure > 0.0) size = measure * percent / 100.0;
    }
    const double scale = std::fabs(t.scaleX);
    return scale > 0.0 && std::isfinite(scale) ? size / scale : size;
}

void DrawPointEntity(DrawingDatabase& database, RenderContext& context, const PointBody& point,
                     const BlockTransform& t) {
    const int32_t mode = database.pointMode;
    const int32_t figure = mode & kPointFigureMask;
    const PointMapper mapper(t, context.unitFactor);
    const double x = point.position[0];
    const double y = point.position[1];
    const bool sized = figure == kPointFigurePlus || figure == kPointFigureCross || figure == kPointFigureTick ||
                       (mode & (kPointCircle | kPointSquare)) != 0;
    // The size is looked up only for a figure that has one: it may take a walk of the drawing.
    const double half = sized ? PointFigureSize(database, context, t) / 2.0 : 0.0;
    if (!std::isfinite(half)) return;
    switch (figure) {
        case kPointFigureNone: break;
        case kPointFigurePlus:
            SendLine(context, mapper, x - half, y, x + half, y);
            SendLine(context, mapper, x, y - half, x, y + half);
            break;
        case kPointFigureCross:
            SendLine(context, mapper, x - half, y - half, x + half, y + half);
            SendLine(context, mapper, x - half, y + half, x + half, y - half);
            break;
        case kPointFigureTick: SendLine(context, mapper, x, y, x, y + half); break;
        default: {
            // A dot: hosts draw nothing for a line without length, so it is one host unit long.
            const HostPoint at = mapper.Map(x, y);
            context.sink->DrawLine(at.x, at.y, at.x < INT_MAX ? at.x + 1 : at.x - 1, at.y);
            break;
        }
    }
    if ((mode & kPointCircle) != 0) {
        const HostPoint centre = mapper.Map(x, y);
        context.sink->DrawCircle(centre.x, centre.y, MapLength(t, context.unitFactor, half));
    }
    if ((mode & kPointSquare) != 0) {
        const double corners[5][2] = {{x - half, y - half},
                                      {x + half, y - half},
                                      {x + half, y + half},
                                      {x - half, y + half},
                                      {x - half, y - half}};
        int points[10];
        for (int i = 0; i < 5; ++i) {
            const HostPoint p = mapper.Map(corners[i][0], corners[i][1]);
            points[2 * i] = p.x;
            points[2 * i + 1] = p.y;
        }
        context.sink->DrawPolyline(5, points);
    }
}

void DrawRayEntity(DrawingDatabase& database, RenderContext& context, const RayBody& ray, bool bothWays,
                   const BlockTransform& t) {
    // The line in model space: the base point through the block transform, the direction
    // through its linear part alone, so that a short direction far from the origin keeps its
    // digits.
    double baseX = 0.0;
    double baseY = 0.0;
    TransformPoint(t, ray.base[0], ray.base[1], baseX, baseY);
    BlockTransform linear = t;
    linear.offsetX = 0.0;
    linear.offsetY = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    TransformPoint(linear, ray.direction[0], ray.direction[1], dx, dy);
    if (!std::isfinite(baseX) || !std::isfinite(baseY) || !std::isfinite(dx) || !std::isfinite(dy)) return;
    if (dx == 0.0 && dy == 0.0) return;
    const DrawingExtents& box = ModelExtents(database, context);
    if (box.empty) return;
    double low = bothWays ? -INFINITY : 0.0;
    double high = INFINITY;
    if (!ClipAxis(baseX, dx, box.minX, box.maxX, low, high) || !ClipAxis(baseY, dy, box.minY, box.maxY, low, high)) {
        return;
    }
    const PointMapper toHost(BlockTransform{}, context.unitFactor);
    SendSegment(context, toHost.Map(baseX + low * dx, baseY + low * dy),
                toHost.Map(baseX + high * dx, baseY + high * dy));
}

}  // namespace dozevuv
