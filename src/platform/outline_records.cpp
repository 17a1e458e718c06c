// Native outline records from outline points. cpfx is 16 bits, so long runs are cut into
// several records; a cut inside a quadratic run is closed by the implied midpoint there.
#include "platform/outline_records.h"

#include <algorithm>
#include <cstring>

namespace dozevuv {

namespace {

constexpr std::size_t kMaxRecordPoints = 0xFFFF;

// The implied on-curve point between two points, on raw FIXED values truncated toward zero,
// the same arithmetic the outliner uses for the points it implies.
PointFx Midpoint(PointFx a, PointFx b) {
    return PointFx{FixedFromRaw(static_cast<int32_t>((static_cast<int64_t>(FixedToRaw(a.x)) + FixedToRaw(b.x)) / 2)),
                   FixedFromRaw(static_cast<int32_t>((static_cast<int64_t>(FixedToRaw(a.y)) + FixedToRaw(b.y)) / 2))};
}

template <typename Record>
void Append(std::vector<uint8_t>& out, const Record& record) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    out.insert(out.end(), bytes, bytes + sizeof record);
}

void AppendCurve(std::vector<uint8_t>& out, uint16_t type, const PointFx* points, std::size_t count) {
    Append(out, TtPolyCurveHead{type, static_cast<uint16_t>(count)});
    for (std::size_t i = 0; i < count; ++i) Append(out, points[i]);
}

// run: the off-curve points, then the on-curve point that ends them.
void AppendQSplineRun(std::vector<uint8_t>& out, const std::vector<PointFx>& run) {
    std::size_t from = 0;
    std::vector<PointFx> piece;
    while (run.size() - from > kMaxRecordPoints) {
        const std::size_t cut = from + kMaxRecordPoints - 1;
        piece.assign(run.begin() + static_cast<std::ptrdiff_t>(from), run.begin() + static_cast<std::ptrdiff_t>(cut));
        piece.push_back(Midpoint(run[cut - 1], run[cut]));
        AppendCurve(out, kTtPrimQSpline, piece.data(), piece.size());
        from = cut;
    }
    AppendCurve(out, kTtPrimQSpline, run.data() + from, run.size() - from);
}

}  // namespace

Fixed FixedFrom26Dot6(int64_t value) {
    constexpr int64_t kLowest = -32768 * 64;
    constexpr int64_t kHighest = 32767 * 64 + 63;
    const int64_t v = std::clamp(value, kLowest, kHighest);
    const auto fraction = static_cast<uint32_t>(v & 63);
    return Fixed{static_cast<uint16_t>((fraction << 10) | (fraction << 4) | (fraction >> 2)),
                 static_cast<int16_t>(v >> 6)};
}

void AppendContourRecords(std::vector<uint8_t>& out, const std::vector<OutlinePoint>& contour) {
    if (contour.empty()) return;
    std::vector<OutlinePoint> walk;
    PointFx start;
    if (contour.front().onCurve) {
        start = contour.front().at;
        walk.assign(contour.begin() + 1, contour.end());
    } else if (contour.back().onCurve) {
        start = contour.back().at;
        walk.assign(contour.begin(), contour.end() - 1);
    } else {
        start = Midpoint(contour.back().at, contour.front().at);
        walk = contour;
    }

    const std::size_t headerAt = out.size();
    Append(out, TtPolygonHeader{0, kTtPolygonType, start});
    std::vector<PointFx> run;
    std::size_t i = 0;
    while (i < walk.size()) {
        const bool onCurve = walk[i].onCurve;
        run.clear();
        while (i < walk.size() && walk[i].onCurve == onCurve) run.push_back(walk[i++].at);
        if (onCurve) {
            for (std::size_t from = 0; from < run.size(); from += kMaxRecordPoints) {
                AppendCurve(out, kTtPrimLine, run.data() + from, std::min(kMaxRecordPoints, run.size() - from));
            }
        } else {
            // The run ends at the next on-curve point, or, at the end of the contour, at its start.
            run.push_back(i < walk.size() ? walk[i++].at : start);
            AppendQSplineRun(out, run);
        }
    }
    const auto cb = static_cast<uint32_t>(out.size() - headerAt);
    std::memcpy(out.data() + headerAt, &cb, sizeof cb);
}

}  // namespace dozevuv
