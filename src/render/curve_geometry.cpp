// Ellipses flattened with ArcChords: equal steps of the parameter, the chord count of a circle
// as large as the larger semi-axis of the ellipse's image, the points mapped one by one.
// Splines are evaluated in host units (B-splines keep their shape under the affine block
// transform, weights and all) and cut into equal parameter steps per piece, as many as keep the
// chords within the tolerance of a circle as large as half the curve's extent.
#include "render/curve_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "base/host_units.h"
#include "base/hypot.h"
#include "base/limits.h"
#include "render/curve_flattening.h"
#include "render/linetype_dashes.h"

namespace dozevuv {
namespace {

// Ellipse parameters are true radians: base/angles.h's kPi is the host's rounded value, which
// would leave a gap in a whole ellipse written as 0 to 2 pi.
constexpr double kTwoPi = 6.283185307179586;
// A sweep this close to 0 or a whole turn is the rounding of a whole turn written as two
// parameters (0 and 2 pi, or 1 and 1 + 2 pi), not a sliver.
constexpr double kWholeTurnSlack = 1e-9;

// The counter-clockwise sweep from start to end in (0, 2 pi]; each parameter is reduced on its
// own, since the difference of two huge ones may not be finite.
double EllipseSweep(double start, double end) {
    double sweep = std::fmod(std::fmod(end, kTwoPi) - std::fmod(start, kTwoPi), kTwoPi);
    if (sweep < 0.0) sweep += kTwoPi;
    return sweep < kWholeTurnSlack || sweep > kTwoPi - kWholeTurnSlack ? kTwoPi : sweep;
}

// A point in host units before truncation.
struct HostCoord {
    double x;
    double y;
};

constexpr int kMaxChords = limits::kMaxCurvePoints - 1;

// Up to limits::kMaxCurvePoints host points of one curve, in the context's buffer.
class CurvePoints {
public:
    explicit CurvePoints(int* points) : points_(points) {}
    void Add(HostCoord p) {
        if (count_ >= limits::kMaxCurvePoints) return;
        HostPoint host;
        ToHostInts(p.x, p.y, host.x, host.y);
        PutHostPoint(points_, static_cast<std::size_t>(count_), host);
        ++count_;
    }
    void Send(RenderContext& context) const {
        if (count_ >= 2) SendPath(context, count_, points_);
    }

private:
    int* points_;
    int count_ = 0;
};

bool IsFinite(HostCoord p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The chords of a piece of curve whose second difference over steps of 1/samples of its
// parameter range is at most secondDifference host units: a curve with |C''| <= M deviates from
// the chords of steps h by at most M h^2 / 8.
int PieceChords(double secondDifference, double samples, double tolerance) {
    const double chords = std::ceil(samples * std::sqrt(secondDifference / (8.0 * tolerance)));
    if (!(chords < kMaxChords)) return kMaxChords;
    return std::max(1, static_cast<int>(chords));
}

// Lowers the chords of the pieces (at most kMaxChords pieces) so that all together take at most
// kMaxChords, each keeping one and a share of the rest in proportion to what it asked for.
void FitChords(std::vector<int>& chords) {
    int64_t total = 0;
    for (int c : chords) total += c;
    if (total <= kMaxChords) return;
    const int64_t pieces = static_cast<int64_t>(chords.size());
    const double share = static_cast<double>(kMaxChords - pieces) / static_cast<double>(total - pieces);
    for (int& c : chords) c = 1 + static_cast<int>(std::floor((c - 1) * share));
}

// Half the diagonal of the box around the points: the radius whose tolerance the curve keeps.
double HalfExtent(const std::vector<HostCoord>& points) {
    double minX = points[0].x;
    double maxX = minX;
    double minY = points[0].y;
    double maxY = minY;
    for (const HostCoord& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Hypot(maxX - minX, maxY - minY) / 2.0;
}

// Every point when they fit in one curve, otherwise an even selection with both ends.
void AddSelection(CurvePoints& out, const std::vector<HostCoord>& points) {
    const std::size_t count = points.size();
    if (count <= static_cast<std::size_t>(limits::kMaxCurvePoints)) {
        for (const HostCoord& p : points) out.Add(p);
        return;
    }
    for (int i = 0; i <= kMaxChords; ++i) {
        out.Add(points[static_cast<std::size_t>(static_cast<double>(count - 1) * i / kMaxChords)]);
    }
}

// A B-spline in host units: homogeneous control points (w x, w y, w) and the knots.
class BSpline {
public:
    BSpline(int degree, const double* knots, std::vector<std::array<double, 3>> controls)
        : degree_(degree), knots_(knots), controls_(std::move(controls)) {}

    int Degree() const { return degree_; }
    int Controls() const { return static_cast<int>(controls_.size()); }
    double First() const { return knots_[degree_]; }
    double Last() const { return knots_[Controls()]; }
    bool Empty(int span) const { return !(knots_[span] < knots_[span + 1]); }
    double Knot(int index) const { return knots_[index]; }

    // The point at u of the polynomial piece over the non-empty span [knot span, knot span + 1]:
    // de Boor's algorithm on the degree + 1 control points of the span. Every step mixes two
    // points by a factor in [0, 1] for u in the span, so the weight stays positive.
    HostCoord At(double u, int span) const {
        std::array<std::array<double, 3>, limits::kMaxSplineDegree + 1> d;
        for (int j = 0; j <= degree_; ++j)
            d[static_cast<std::size_t>(j)] = controls_[static_cast<std::size_t>(span - degree_ + j)];
        for (int r = 1; r <= degree_; ++r) {
            for (int j = degree_; j >= r; --j) {
                const int i = span - degree_ + j;
                const double a = (u - knots_[i]) / (knots_[i + degree_ + 1 - r] - knots_[i]);
                auto& to = d[static_cast<std::size_t>(j)];
                const auto& from = d[static_cast<std::size_t>(j - 1)];
                for (std::size_t c = 0; c < 3; ++c) to[c] = (1.0 - a) * from[c] + a * to[c];
            }
        }
        const auto& p = d[static_cast<std::size_t>(degree_)];
        return {p[0] / p[2], p[1] / p[2]};
    }

    // The non-empty span that holds u of the domain (the last one for its end).
    int SpanOf(double u) const {
        int span = static_cast<int>(std::upper_bound(knots_ + degree_, knots_ + Controls(), u) - knots_) - 1;
        span = std::clamp(span, degree_, Controls() - 1);
        while (span > degree_ && Empty(span)) --span;
        return span;
    }

private:
    int degree_;
    const double* knots_;
    std::vector<std::array<double, 3>> controls_;
};

// Samples of each span for the second difference that sets its chords. For a polynomial piece
// of degree 3 or less the central second difference is h^2 C'' exactly and C'' is linear, so
// the samples miss at most 1/8 of its largest value; kSpanMargin covers that, and covers
// rational and higher-degree pieces, whose C'' varies smoothly, in practice.
constexpr int kSpanSamples = 16;
constexpr double kSpanMargin = 1.25;

void FlattenBSpline(CurvePoints& out, const BSpline& spline, double tolerance) {
    const int controls = spline.Controls();
    std::vector<int> spans;
    for (int span = spline.Degree(); span < controls; ++span) {
        if (!spline.Empty(span)) spans.push_back(span);
    }
    if (spans.size() > static_cast<std::size_t>(kMaxChords)) {
        // More pieces than points: equal steps over the whole domain.
        for (int i = 0; i <= kMaxChords; ++i) {
            const double u =
                i == kMaxChords ? spline.Last() : spline.First() + (spline.Last() - spline.First()) * i / kMaxChords;
            out.Add(spline.At(u, spline.SpanOf(u)));
        }
        return;
    }
    std::vector<int> chords;
    chords.reserve(spans.size());
    for (int span : spans) {
        const double a = spline.Knot(span);
        const double b = spline.Knot(span + 1);
        std::array<HostCoord, kSpanSamples + 1> samples;
        for (int j = 0; j <= kSpanSamples; ++j) {
            samples[static_cast<std::size_t>(j)] = spline.At(a + (b - a) * j / kSpanSamples, span);
        }
        double largest = 0.0;
        for (std::size_t j = 1; j < kSpanSamples; ++j) {
            const double dx = samples[j - 1].x - 2.0 * samples[j].x + samples[j + 1].x;
            const double dy = samples[j - 1].y - 2.0 * samples[j].y + samples[j + 1].y;
            largest = std::max(largest, Hypot(dx, dy));
        }
        chords.push_back(PieceChords(kSpanMargin * largest, kSpanSamples, tolerance));
    }
    FitChords(chords);
    out.Add(spline.At(spline.Knot(spans.front()), spans.front()));
    for (std::size_t s = 0; s < spans.size(); ++s) {
        const int span = spans[s];
        const double a = spline.Knot(span);
        const double b = spline.Knot(span + 1);
        for (int i = 1; i <= chords[s]; ++i) out.Add(spline.At(i == chords[s] ? b : a + (b - a) * i / chords[s], span));
    }
}

// The B-spline of the body in host units, when its numbers make one: a degree from 1 to
// limits::kMaxSplineDegree, more control points than the degree, degree + controls + 1 knots
// that never decrease over a domain of some length, and finite points with positive weights.
bool MakeBSpline(const SplineBody& spline, const double* numbers, const PointMapper& mapper, double unitFactor,
                 std::vector<std::array<double, 3>>& controls) {
    const int64_t degree = spline.degree;
    const int64_t count = spline.controlCount;
    if (degree < 1 || degree > limits::kMaxSplineDegree || count <= degree || spline.knotCount != count + degree + 1) {
        return false;
    }
    const double* knots = numbers;
    for (uint32_t i = 0; i < spline.knotCount; ++i) {
        if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return false;
    }
    if (!(knots[degree] < knots[count])) return false;
    const double* points = numbers + spline.knotCount;
    controls.reserve(static_cast<std::size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        const double* p = points + 3 * i;
        const double w = p[2];
        double x = 0.0;
        double y = 0.0;
        mapper.Transform(p[0], p[1], x, y);
        x *= unitFactor;
        y *= unitFactor;
        if (!(w > 0.0) || !std::isfinite(w) || !IsFinite({x, y}) || !IsFinite({x * w, y * w})) return false;
        controls.push_back({x * w, y * w, w});
    }
    return true;
}

// The direction of a tangent the file gives, in host units and of length 1; (0, 0) for none.
HostCoord HostDirection(const double (&tangent)[2], const PointMapper& mapper) {
    double ox = 0.0;
    double oy = 0.0;
    double x = 0.0;
    double y = 0.0;
    mapper.Transform(0.0, 0.0, ox, oy);
    mapper.Transform(tangent[0], tangent[1], x, y);
    const double length = Hypot(x - ox, y - oy);
    if (!(length > 0.0) || !std::isfinite(length)) return {0.0, 0.0};
    return {(x - ox) / length, (y - oy) / length};
}

// The cubic through the fit points: a Hermite piece between each two, parameters by chord
// length, each inner tangent the chord-weighted mean of the slopes on its sides (exact for a
// parabola), the ends given tangents or the parabola through the first or last three, a closed
// curve the mean across its join. Each piece is drawn as its Bezier form, whose C'' is at most
// 6 times the largest second difference of its four points: the chord count follows from it.
void FlattenFitPoints(CurvePoints& out, std::vector<HostCoord> fits, bool closed, HostCoord startTangent,
                      HostCoord endTangent) {
    if (closed && (fits.front().x != fits.back().x || fits.front().y != fits.back().y)) fits.push_back(fits.front());
    const std::size_t n = fits.size();
    if (n < 2) return;
    if (n - 1 > static_cast<std::size_t>(kMaxChords)) {
        AddSelection(out, fits);
        return;
    }
    std::vector<double> lengths(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) lengths[i] = Hypot(fits[i + 1].x - fits[i].x, fits[i + 1].y - fits[i].y);
    auto slope = [&](std::size_t i) {
        return HostCoord{(fits[i + 1].x - fits[i].x) / lengths[i], (fits[i + 1].y - fits[i].y) / lengths[i]};
    };
    auto mean = [&](std::size_t before, std::size_t after) {
        const HostCoord a = slope(before);
        const HostCoord b = slope(after);
        const double ha = lengths[before];
        const double hb = lengths[after];
        return HostCoord{(a.x * hb + b.x * ha) / (ha + hb), (a.y * hb + b.y * ha) / (ha + hb)};
    };
    std::vector<HostCoord> tangents(n);
    for (std::size_t i = 1; i + 1 < n; ++i) tangents[i] = mean(i - 1, i);
    if (closed && n > 2) {
        tangents[0] = mean(n - 2, 0);
        tangents[n - 1] = tangents[0];
    } else {
        const HostCoord first = slope(0);
        const HostCoord last = slope(n - 2);
        tangents[0] = n > 2 ? HostCoord{2.0 * first.x - tangents[1].x, 2.0 * first.y - tangents[1].y} : first;
        tangents[n - 1] = n > 2 ? HostCoord{2.0 * last.x - tangents[n - 2].x, 2.0 * last.y - tangents[n - 2].y} : last;
        if (startTangent.x != 0.0 || startTangent.y != 0.0) tangents[0] = startTangent;
        if (endTangent.x != 0.0 || endTangent.y != 0.0) tangents[n - 1] = endTangent;
    }
    const double tolerance = FlatteningTolerance(HalfExtent(fits));
    std::vector<std::array<HostCoord, 4>> pieces(n - 1);
    std::vector<int> chords(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double third = lengths[i] / 3.0;
        const HostCoord b0 = fits[i];
        const HostCoord b3 = fits[i + 1];
        const HostCoord b1{b0.x + tangents[i].x * third, b0.y + tangents[i].y * third};
        const HostCoord b2{b3.x - tangents[i + 1].x * third, b3.y - tangents[i + 1].y * third};
        pieces[i] = {b0, b1, b2, b3};
        const double second = std::max(Hypot(b2.x - 2.0 * b1.x + b0.x, b2.y - 2.0 * b1.y + b0.y),
                                       Hypot(b3.x - 2.0 * b2.x + b1.x, b3.y - 2.0 * b2.y + b1.y));
        chords[i] = PieceChords(6.0 * second, 1.0, tolerance);
    }
    FitChords(chords);
    out.Add(fits[0]);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const auto& b = pieces[i];
        for (int step = 1; step <= chords[i]; ++step) {
            if (step == chords[i]) {
                out.Add(b[3]);
                continue;
            }
            const double s = static_cast<double>(step) / chords[i];
            const double r = 1.0 - s;
            const double c0 = r * r * r;
            const double c1 = 3.0 * r * r * s;
            const double c2 = 3.0 * r * s * s;
            const double c3 = s * s * s;
            out.Add({c0 * b[0].x + c1 * b[1].x + c2 * b[2].x + c3 * b[3].x,
                     c0 * b[0].y + c1 * b[1].y + c2 * b[2].y + c3 * b[3].y});
        }
    }
}

// Flag 1 of group 70: the spline is closed.
constexpr uint16_t kSplineClosed = 1;

void DrawSpline(CurvePoints& out, const SplineBody& spline, const PointMapper& mapper, double unitFactor) {
    const double* numbers = spline.Vertices();
    if (numbers == nullptr || uint64_t{spline.vertexCount} != uint64_t{spline.knotCount} +
                                                                  3 * uint64_t{spline.controlCount} +
                                                                  2 * uint64_t{spline.fitCount}) {
        return;
    }
    std::vector<std::array<double, 3>> homogeneous;
    if (MakeBSpline(spline, numbers, mapper, unitFactor, homogeneous)) {
        std::vector<HostCoord> controls;
        controls.reserve(homogeneous.size());
        for (const auto& h : homogeneous) controls.push_back({h[0] / h[2], h[1] / h[2]});
        const double tolerance = FlatteningTolerance(HalfExtent(controls));
        FlattenBSpline(out, BSpline(spline.degree, numbers, std::move(homogeneous)), tolerance);
        return;
    }
    const bool closed = (spline.flags & kSplineClosed) != 0;
    auto hostPoints = [&](const double* first, uint32_t count, std::size_t stride) {
        std::vector<HostCoord> points;
        points.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            const double* p = first + stride * i;
            HostCoord host{0.0, 0.0};
            mapper.Transform(p[0], p[1], host.x, host.y);
            host = {host.x * unitFactor, host.y * unitFactor};
            if (!IsFinite(host)) return std::vector<HostCoord>{};
            // A repeated point has no chord to the one before it.
            if (!points.empty() && points.back().x == host.x && points.back().y == host.y) continue;
            points.push_back(host);
        }
        return points;
    };
    const std::vector<HostCoord> fits =
        hostPoints(numbers + spline.knotCount + 3 * uint64_t{spline.controlCount}, spline.fitCount, 2);
    if (fits.size() >= 2) {
        FlattenFitPoints(out, fits, closed, HostDirection(spline.startTangent, mapper),
                         HostDirection(spline.endTangent, mapper));
        return;
    }
    std::vector<HostCoord> polygon = hostPoints(numbers + spline.knotCount, spline.controlCount, 3);
    if (polygon.size() < 2) return;
    if (closed) polygon.push_back(polygon.front());
    AddSelection(out, polygon);
}

}  // namespace

void DrawSplineEntity(RenderContext& context, const SplineBody& spline, const BlockTransform& t) {
    int* points = context.points.Reserve(limits::kMaxCurvePoints);
    if (points == nullptr) return;
    CurvePoints out(points);
    try {
        DrawSpline(out, spline, PointMapper(t, context.unitFactor), context.unitFactor);
    } catch (const std::bad_alloc&) {
        // A spline whose working lists cannot be had draws what it had reached.
    }
    out.Send(context);
}

void DrawEllipseEntity(RenderContext& context, const EllipseBody& ellipse, const BlockTransform& t) {
    const double cx = ellipse.centre[0];
    const double cy = ellipse.centre[1];
    // The major axis runs from the centre to the point given; the minor axis is it turned a
    // quarter counter-clockwise and scaled by the ratio.
    const double majorX = ellipse.majorAxisEnd[0];
    const double majorY = ellipse.majorAxisEnd[1];
    const double minorX = -majorY * ellipse.ratio;
    const double minorY = majorX * ellipse.ratio;
    const double start = ellipse.startParam;
    const double sweep = EllipseSweep(start, ellipse.endParam);
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(minorX) || !std::isfinite(minorY) ||
        !std::isfinite(majorX) || !std::isfinite(majorY) || !std::isfinite(sweep)) {
        return;
    }
    // No point of the image is further from its centre than the larger semi-axis times the
    // transform's largest stretch.
    const double semiAxis = std::max(Hypot(majorX, majorY), Hypot(minorX, minorY));
    const double scale = LargestScale(t);
    const int chords = ArcChords(semiAxis * scale * context.unitFactor, sweep);
    int* points = context.points.Reserve(static_cast<std::size_t>(chords) + 1);
    if (points == nullptr) return;
    const PointMapper mapper(t, context.unitFactor);
    for (int i = 0; i <= chords; ++i) {
        const double u = start + sweep * i / chords;
        const double c = std::cos(u);
        const double s = std::sin(u);
        PutHostPoint(points, static_cast<std::size_t>(i),
                     mapper.Map(cx + majorX * c + minorX * s, cy + majorY * c + minorY * s));
    }
    // A whole ellipse ends on its first point exactly.
    if (sweep == kTwoPi) PutHostPoint(points, static_cast<std::size_t>(chords), HostPoint{points[0], points[1]});
    SendPath(context, chords + 1, points);
}

}  // namespace dozevuv
