// Object coordinate systems of full mode, as affine maps composed after the block transform.
// An extrusion in the world's plane (z near 0) sees its plane edge on from +Z: the map is then
// singular and draws the entity as the line or point the view shows.
#include "render/entity_plane.h"

#include <cmath>

#include "base/extrusion.h"
#include "base/hypot.h"
#include "render/curve_geometry.h"

namespace dozevuv {
namespace {

// 2D POLYLINE flags: a 3D polyline, a polygon mesh or a polyface mesh has world vertices.
constexpr uint16_t kWorldPolylineFlags = 8 | 16 | 64;

double Elevation(const EntityHeader& header, const void* body) {
    switch (header.kind) {
        case kKindCircle: return static_cast<const CircleBody*>(body)->centre[2];
        case kKindArc: return static_cast<const ArcBody*>(body)->centre[2];
        case kKindSolid:
        case kKindTrace: return static_cast<const SolidBody*>(body)->corners[0][2];
        case kKindLwPolyline: return static_cast<const LwPolylineBody*>(body)->elevation;
        case kKindText:
        case kKindAttrib:
        case kKindAttDef: return static_cast<const TextBody*>(body)->insertion[2];
        case kKindInsert: return static_cast<const InsertBody*>(body)->insertion[2];
        case kKindDimension: return static_cast<const DimensionBody*>(body)->point12[2];
        case kKindPolyline: return static_cast<const PolylineBody*>(body)->elevation;
        default: return 0.0;
    }
}

bool HasOcsPoints(const EntityHeader& header, const void* body) {
    switch (header.kind) {
        case kKindCircle:
        case kKindArc:
        case kKindSolid:
        case kKindTrace:
        case kKindLwPolyline:
        case kKindText:
        case kKindAttrib:
        case kKindAttDef:
        case kKindInsert:
        case kKindDimension: return true;
        case kKindPolyline: return (static_cast<const PolylineBody*>(body)->flags & kWorldPolylineFlags) == 0;
        default: return false;
    }
}

// t after the map of the plane frame: the point (u, v) of the frame lands at the top view of
// origin + u along + v (normal x along), with along of length 1.
BlockTransform ComposeFrame(const BlockTransform& t, const double (&normal)[3], const double (&along)[3],
                            double originX, double originY) {
    const double across[3] = {normal[1] * along[2] - normal[2] * along[1], normal[2] * along[0] - normal[0] * along[2],
                              normal[0] * along[1] - normal[1] * along[0]};
    const double linear[4] = {along[0], across[0], along[1], across[1]};
    return ComposeAffine(t, linear, originX, originY);
}

// The world unit normal of an extrusion as stored (which a full-mode read has normalised).
void UnitNormal(const double (&extrusion)[3], double (&normal)[3]) {
    for (int i = 0; i < 3; ++i) normal[i] = extrusion[i];
    NormaliseExtrusion(normal);
}

// Scales the vector to length 1; false when it has no finite, non-zero length.
bool ToUnit(double (&v)[3]) {
    const double length = Hypot(Hypot(v[0], v[1]), v[2]);
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    for (double& component : v) component /= length;
    return true;
}

}  // namespace

BlockTransform ComposeOcs(const BlockTransform& t, const double (&extrusion)[3], double elevation) {
    if (IsWorldExtrusion(extrusion)) return t;
    const OcsAxes axes = ArbitraryAxes(extrusion);
    // The elevation moves the plane along the normal; seen from +Z only its x and y count.
    const double height = std::isfinite(elevation) ? elevation : 0.0;
    const double linear[4] = {axes.x[0], axes.y[0], axes.x[1], axes.y[1]};
    return ComposeAffine(t, linear, height * axes.z[0], height * axes.z[1]);
}

BlockTransform EntityPlaneTransform(const EntityHeader& header, const void* body, const BlockTransform& t) {
    if (IsWorldExtrusion(header.extrusion) || !HasOcsPoints(header, body)) return t;
    return ComposeOcs(t, header.extrusion, Elevation(header, body));
}

void DrawFullEllipseEntity(RenderContext& context, const EntityHeader& header, const EllipseBody& ellipse,
                           const BlockTransform& t) {
    double along[3] = {ellipse.majorAxisEnd[0], ellipse.majorAxisEnd[1], ellipse.majorAxisEnd[2]};
    const double length = Hypot(Hypot(along[0], along[1]), along[2]);
    if (IsWorldExtrusion(header.extrusion) || !ToUnit(along)) {
        DrawEllipseEntity(context, ellipse, t);
        return;
    }
    // The same ellipse in its own frame: centred on the origin, the major axis along x.
    double normal[3];
    UnitNormal(header.extrusion, normal);
    EllipseBody local = ellipse;
    local.centre[0] = local.centre[1] = local.centre[2] = 0.0;
    local.majorAxisEnd[0] = length;
    local.majorAxisEnd[1] = local.majorAxisEnd[2] = 0.0;
    DrawEllipseEntity(context, local, ComposeFrame(t, normal, along, ellipse.centre[0], ellipse.centre[1]));
}

bool MTextFrame(const EntityHeader& header, const MTextBody& mtext, const BlockTransform& t, BlockTransform& frame) {
    double along[3] = {mtext.direction[0], mtext.direction[1], mtext.direction[2]};
    const bool directed = ToUnit(along);
    const bool world = IsWorldExtrusion(header.extrusion);
    if (!directed && world) return false;
    double normal[3];
    UnitNormal(header.extrusion, normal);
    if (!directed) {
        // The rotation turns the OCS x axis towards its y axis.
        const double theta = mtext.rotation * kDegreesToRadians;
        if (!std::isfinite(theta)) return false;
        const OcsAxes axes = ArbitraryAxes(header.extrusion);
        for (int i = 0; i < 3; ++i) along[i] = std::cos(theta) * axes.x[i] + std::sin(theta) * axes.y[i];
    }
    frame = ComposeFrame(t, normal, along, mtext.insertion[0], mtext.insertion[1]);
    return true;
}

}  // namespace dozevuv
