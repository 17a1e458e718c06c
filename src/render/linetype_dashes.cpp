// Dashes are cut from the host points of a path in doubles and rounded to the nearest host
// unit, so every dash end lies on the path's chords; a dash keeps the path's points it passes.
#include "render/linetype_dashes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "base/hypot.h"
#include "base/limits.h"
#include "dozevuv/sink.h"
#include "render/render_context.h"

namespace dozevuv {
namespace {

struct Coord {
    double x;
    double y;
};

Coord At(const int* points, int i) {
    return {static_cast<double>(points[2 * i]), static_cast<double>(points[2 * i + 1])};
}

double Length(const int* points, int count) {
    double length = 0.0;
    for (int i = 1; i < count; ++i) {
        const Coord a = At(points, i - 1);
        const Coord b = At(points, i);
        length += Hypot(b.x - a.x, b.y - a.y);
    }
    return length;
}

// The dashes and dots a path of this length takes at most: one per non-gap element of every
// pattern begun.
double DashesNeeded(const DashPattern& pattern, double length) {
    int marks = 0;
    for (int i = 0; i < pattern.count; ++i) marks += pattern.elements[i] >= 0.0 ? 1 : 0;
    return (std::floor(length / pattern.period) + 1.0) * marks;
}

// Walks a path element by element, collecting the points of the dash it is in. A pattern that
// begins with a dash is centred as CAD programs lay it, so that the path starts and ends with a
// dash: whole patterns and one dash more fit, and what is left over lengthens the first and
// the last dash by half each.
class Dasher {
public:
    Dasher(IReaderSink& sink, const DashPattern& pattern, int* dash, double length)
        : sink_(sink), pattern_(pattern), dash_(dash), length_(length), centred_(pattern.elements[0] > 0.0) {}

    // The pattern from the first point to the last, or from the last back to the first.
    void Run(const int* points, int count, bool backwards) {
        auto point = [&](int i) { return At(points, backwards ? count - 1 - i : i); };
        Coord from = point(0);
        Enter(0, from, 0.0);
        if (centred_) {
            const double first = pattern_.elements[0];
            left_ = std::max(left_, first + std::fmod(length_ - first, pattern_.period) / 2.0);
        }
        double travelled = 0.0;
        for (int i = 1; i < count; ++i) {
            const Coord to = point(i);
            const double length = Hypot(to.x - from.x, to.y - from.y);
            double done = 0.0;
            // Every element that ends on this segment; the period is positive, so each round of
            // the pattern moves on along it.
            while (left_ <= length - done) {
                done += left_;
                const double along = length > 0.0 ? done / length : 1.0;
                const Coord p{from.x + (to.x - from.x) * along, from.y + (to.y - from.y) * along};
                if (inDash_) {
                    Add(p);
                    SendDash();
                }
                Enter((index_ + 1) % pattern_.count, p, travelled + done);
            }
            left_ -= length - done;
            // A dash begun on the segment's end has that point already.
            if (inDash_ && done < length) Add(to);
            travelled += length;
            from = to;
        }
        if (inDash_) SendDash();
    }

private:
    // Dash ends lie between two host points of the path, already truncated from the drawing,
    // so the nearest integer is always in range; truncating them once more would pull every
    // dash towards the origin.
    static int Round(double v) { return static_cast<int>(std::lround(v)); }

    // Enters element index at p, at distance from the path's start.
    void Enter(int index, Coord p, double distance) {
        index_ = index;
        const double element = pattern_.elements[index];
        left_ = std::fabs(element);
        // The first dash with no room for a whole pattern and a dash after it is the last: it
        // reaches the end (a share of the period's rounding is not room).
        if (centred_ && index == 0 && distance + pattern_.period + element > length_ + pattern_.period * 1e-9) {
            left_ = std::max(left_, length_ - distance);
        }
        inDash_ = element > 0.0;
        dashCount_ = 0;
        if (inDash_) Add(p);
        if (element == 0.0) {
            // A dot: hosts draw nothing for a line without length, so it is one host unit long.
            const int x = Round(p.x);
            const int y = Round(p.y);
            sink_.DrawLine(x, y, x < INT_MAX ? x + 1 : x - 1, y);
        }
    }

    void Add(Coord p) {
        dash_[2 * dashCount_] = Round(p.x);
        dash_[2 * dashCount_ + 1] = Round(p.y);
        ++dashCount_;
    }

    void SendDash() {
        if (dashCount_ == 2) {
            sink_.DrawLine(dash_[0], dash_[1], dash_[2], dash_[3]);
        } else if (dashCount_ > 2) {
            sink_.DrawPolyline(dashCount_, dash_);
        }
        dashCount_ = 0;
        inDash_ = false;
    }

    IReaderSink& sink_;
    const DashPattern& pattern_;
    int* dash_;
    double length_;  // of the whole path, in host units
    bool centred_;
    int index_ = 0;
    double left_ = 0.0;  // of the current element, in host units
    bool inDash_ = false;
    int dashCount_ = 0;
};

// Cuts the path into dashes when the pattern is one and the entity has dashes left for it;
// false when the path is to be drawn solid.
bool SendDashes(RenderContext& context, int count, const int* points, bool backwards) {
    const DashPattern& pattern = context.dashes;
    if (pattern.count == 0 || count < 2) return false;
    const double length = Length(points, count);
    if (!std::isfinite(length) || length < pattern.period) return false;
    const double needed = DashesNeeded(pattern, length);
    if (!(needed <= static_cast<double>(std::min(context.dashesLeft, context.passDashesLeft)))) return false;
    // A dash holds at most every point of the path and its two ends.
    int* dash = context.dashPoints.Reserve(static_cast<std::size_t>(count) + 2);
    if (dash == nullptr) return false;
    const auto charged = static_cast<int64_t>(needed);
    context.dashesLeft -= charged;
    context.passDashesLeft -= charged;
    if (context.depth > 0) context.blockWork += charged;
    Dasher(*context.sink, pattern, dash, length).Run(points, count, backwards);
    return true;
}

}  // namespace

int64_t PassDashLimit(uint64_t sourceSize) {
    constexpr uint64_t kLargest = static_cast<uint64_t>(INT64_MAX / limits::kPassDashesPerSourceByte);
    if (sourceSize > kLargest) return INT64_MAX;
    return std::max(static_cast<int64_t>(sourceSize) * limits::kPassDashesPerSourceByte, limits::kMinPassDashes);
}

DashPattern MakeDashPattern(const LinetypeRecord* linetype, double scale) {
    DashPattern pattern;
    if (linetype == nullptr || !(scale > 0.0) || !std::isfinite(scale)) return pattern;
    const int count = std::min({static_cast<int>(linetype->dashCount), static_cast<int>(linetype->dashesRead),
                                static_cast<int>(DashPattern::kCapacity)});
    double period = 0.0;
    bool marks = false;
    for (int i = 0; i < count; ++i) {
        const double element = linetype->dashes[i] * scale;
        if (!std::isfinite(element)) return DashPattern{};
        pattern.elements[i] = element;
        period += std::fabs(element);
        marks = marks || element >= 0.0;
    }
    // A pattern of gaps alone would show nothing of the entity.
    if (!marks || !(period > 0.0) || !std::isfinite(period)) return DashPattern{};
    pattern.count = count;
    pattern.period = period;
    return pattern;
}

void SendPath(RenderContext& context, int count, const int* points, bool backwards) {
    if (!SendDashes(context, count, points, backwards)) context.sink->DrawPolyline(count, points);
}

void SendSegment(RenderContext& context, HostPoint start, HostPoint end) {
    const int points[4] = {start.x, start.y, end.x, end.y};
    if (!SendDashes(context, 2, points, false)) context.sink->DrawLine(start.x, start.y, end.x, end.y);
}

}  // namespace dozevuv
