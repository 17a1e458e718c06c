// Point and length mapping to host units and the composition of block transforms. Every host
// integer comes from ToHostInt: truncation toward zero, saturated, NaN as 0.
#include "render/block_transform.h"

#include <cmath>

#include "base/host_units.h"
#include "base/hypot.h"

namespace dozevuv {

PointMapper::PointMapper(const BlockTransform& t, double unitFactor)
    : t_(t), unitFactor_(unitFactor), rotated_(t.rotation != 0.0) {
    if (rotated_ && !t.general) {
        const double theta = t.rotation * kDegreesToRadians;
        cos_ = std::cos(theta);
        sin_ = std::sin(theta);
    }
}

HostPoint PointMapper::Map(double x, double y) const {
    double tx = 0.0;
    double ty = 0.0;
    Transform(x, y, tx, ty);
    HostPoint point;
    ToHostInts(tx * unitFactor_, ty * unitFactor_, point.x, point.y);
    return point;
}

void TransformPoint(const BlockTransform& t, double x, double y, double& outX, double& outY) {
    PointMapper(t, 1.0).Transform(x, y, outX, outY);
}

HostPoint MapPoint(const BlockTransform& t, double unitFactor, double x, double y) {
    return PointMapper(t, unitFactor).Map(x, y);
}

int32_t MapLength(const BlockTransform& t, double unitFactor, double length) {
    // A mirrored block has a negative x scale; radii and widths stay positive.
    return ToHostInt(length * std::fabs(t.scaleX) * unitFactor);
}

Turn TurnOf(double degrees) {
    Turn turn;
    if (degrees != 0.0) {
        const double theta = degrees * kDegreesToRadians;
        turn.cosine = std::cos(theta);
        turn.sine = std::sin(theta);
    }
    return turn;
}

BlockTransform ComposeInsert(const BlockTransform& t, const InsertBody& insert, double baseX, double baseY) {
    const double scaleX = insert.scale[0];
    const double scaleY = insert.scale[1];
    // The block's own frame: the base point, scaled and turned by the INSERT, sits on the
    // insertion point. That local origin then goes through the enclosing transform.
    double turnedX = baseX * scaleX;
    double turnedY = baseY * scaleY;
    if (insert.rotation != 0.0) {
        const double theta = insert.rotation * kDegreesToRadians;
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        const double x = turnedX;
        turnedX = x * c - turnedY * s;
        turnedY = x * s + turnedY * c;
    }
    BlockTransform result;
    TransformPoint(t, insert.insertion[0] - turnedX, insert.insertion[1] - turnedY, result.offsetX, result.offsetY);
    result.scaleX = t.scaleX * scaleX;
    result.scaleY = t.scaleY * scaleY;
    result.rotation = t.rotation + insert.rotation;
    return result;
}

namespace {

// The linear part of t as a matrix, row by row.
void LinearOf(const BlockTransform& t, double (&m)[4]) {
    if (t.general) {
        for (int i = 0; i < 4; ++i) m[i] = t.linear[i];
        return;
    }
    const Turn turn = TurnOf(t.rotation);
    m[0] = t.scaleX * turn.cosine;
    m[1] = -t.scaleY * turn.sine;
    m[2] = t.scaleX * turn.sine;
    m[3] = t.scaleY * turn.cosine;
}

// A relative tolerance for comparing scales that went through a few roundings.
constexpr double kSimilarityTolerance = 1e-9;

}  // namespace

BlockTransform ComposeAffine(const BlockTransform& outer, const double (&linear)[4], double offsetX, double offsetY) {
    double m[4];
    LinearOf(outer, m);
    BlockTransform result;
    TransformPoint(outer, offsetX, offsetY, result.offsetX, result.offsetY);
    result.general = true;
    double* r = result.linear;
    r[0] = m[0] * linear[0] + m[1] * linear[2];
    r[1] = m[0] * linear[1] + m[1] * linear[3];
    r[2] = m[2] * linear[0] + m[3] * linear[2];
    r[3] = m[2] * linear[1] + m[3] * linear[3];
    // The first column gives the turn and the x scale; without one (a plane seen edge on), the
    // second column does.
    const double determinant = r[0] * r[3] - r[1] * r[2];
    result.scaleX = Hypot(r[0], r[2]);
    if (result.scaleX > 0.0) {
        result.rotation = std::atan2(r[2], r[0]) / kDegreesToRadians;
        result.scaleY = determinant / result.scaleX;
    } else {
        result.rotation = std::atan2(-r[1], r[3]) / kDegreesToRadians;
        result.scaleY = Hypot(r[1], r[3]);
    }
    return result;
}

InsertBody InsertCopy(const InsertBody& insert, const Turn& turn, int32_t column, int32_t row) {
    InsertBody copy = insert;
    if (column == 0 && row == 0) return copy;
    const double dx = column * insert.columnSpacing;
    const double dy = row * insert.rowSpacing;
    copy.insertion[0] = insert.insertion[0] + dx * turn.cosine - dy * turn.sine;
    copy.insertion[1] = insert.insertion[1] + dx * turn.sine + dy * turn.cosine;
    return copy;
}

BlockTransform ComposeFullInsert(const BlockTransform& t, const InsertBody& insert, double baseX, double baseY) {
    const Turn turn = TurnOf(insert.rotation);
    const double sx = insert.scale[0];
    const double sy = insert.scale[1];
    const double linear[4] = {turn.cosine * sx, -turn.sine * sy, turn.sine * sx, turn.cosine * sy};
    return ComposeAffine(t, linear, insert.insertion[0] - (linear[0] * baseX + linear[1] * baseY),
                         insert.insertion[1] - (linear[2] * baseX + linear[3] * baseY));
}

BlockTransform ComposeFullDimension(const BlockTransform& t, const DimensionBody& dimension) {
    static constexpr double kIdentity[4] = {1.0, 0.0, 0.0, 1.0};
    return ComposeAffine(t, kIdentity, dimension.point12[0], dimension.point12[1]);
}

bool IsSimilarity(const BlockTransform& t) {
    double m[4];
    LinearOf(t, m);
    const double first = Hypot(m[0], m[2]);
    const double second = Hypot(m[1], m[3]);
    const double slack = kSimilarityTolerance * std::fmax(first, second);
    // Columns of equal length and at right angles: their dot product vanishes.
    return std::fabs(first - second) <= slack && std::fabs(m[0] * m[1] + m[2] * m[3]) <= slack * second;
}

double LargestScale(const BlockTransform& t) {
    if (!t.general) return std::fmax(std::fabs(t.scaleX), std::fabs(t.scaleY));
    // The larger singular value of the matrix: the root of the larger eigenvalue of M^T M.
    const double* m = t.linear;
    const double p = m[0] * m[0] + m[2] * m[2];
    const double q = m[1] * m[1] + m[3] * m[3];
    const double r = m[0] * m[1] + m[2] * m[3];
    return std::sqrt((p + q) / 2.0 + Hypot((p - q) / 2.0, r));
}

BlockTransform ComposeDimension(const BlockTransform& t, const DimensionBody& dimension) {
    BlockTransform result = t;
    TransformPoint(t, dimension.point12[0], dimension.point12[1], result.offsetX, result.offsetY);
    return result;
}

}  // namespace dozevuv
