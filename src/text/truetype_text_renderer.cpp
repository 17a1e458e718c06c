// TrueTypeTextRenderer: glyph outlines rotated about and moved to the insertion point, scaled to
// host units and truncated toward zero, one DrawPolyPolygon per glyph.
#include "text/truetype_text_renderer.h"

#include <cmath>
#include <cstdint>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "base/host_units.h"
#include "dozevuv/sink.h"

namespace dozevuv {

namespace {

#if defined(__SSE2__)
// A pen at most 2^52 from the origin and a 32-bit glyph unit sum to less than 2^53: every such
// sum and its terms are doubles, so adding them as doubles gives the integer sum exactly.
constexpr int64_t kExactPen = int64_t{1} << 52;

bool AddsExactly(int64_t pen) { return pen >= -kExactPen && pen <= kExactPen; }

// The host integers of two points' host coordinates, as ToHostInt makes them. The hardware
// truncation agrees with it wherever it does not answer INT32_MIN, its mark for values out of
// range and NaN; only such lanes, rare, are converted again.
void StoreHostInts(__m128d first, __m128d second, int* out) {
    const __m128i truncated = _mm_unpacklo_epi64(_mm_cvttpd_epi32(first), _mm_cvttpd_epi32(second));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), truncated);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(truncated, _mm_set1_epi32(INT32_MIN))) == 0) return;
    double values[4];
    _mm_storeu_pd(values, first);
    _mm_storeu_pd(values + 2, second);
    RedoMarkedHostInts(values, out, 4);
}

// Writes the host point that map gives for each point (its x index) of coordinates, two at a time.
template <typename Map>
void StoreHostPoints(std::size_t coordinates, int* out, Map map) {
    std::size_t i = 0;
    for (; i + 4 <= coordinates; i += 4) StoreHostInts(map(i), map(i + 2), out + i);
    if (i < coordinates) {
        const __m128d last = map(i);
        int pair[4];
        StoreHostInts(last, last, pair);
        out[i] = pair[0];
        out[i + 1] = pair[1];
    }
}
#endif

#if defined(__SSE2__) && defined(__GNUC__)
// Four points at a time where the processor has AVX2, decided when the program runs. Each lane
// takes the operations of the two-point path in the same order, and no fused multiply-add is
// enabled here, so the integers are the same.
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// The glyph's mapping as doubles, for the four-point path to make its lanes from.
struct QuadMapping {
    double penX, penY, scale, originX, originY, unitFactor, cosAngle, sinAngle;
    bool rotated;
};

__attribute__((target("avx2"))) void StoreHostQuad(__m256d first, __m256d second, int* out) {
    const __m128i low = _mm256_cvttpd_epi32(first);
    const __m128i high = _mm256_cvttpd_epi32(second);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), high);
    const __m128i marks = _mm_set1_epi32(INT32_MIN);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi32(low, marks), _mm_cmpeq_epi32(high, marks))) == 0) return;
    double values[8];
    _mm256_storeu_pd(values, first);
    _mm256_storeu_pd(values + 4, second);
    RedoMarkedHostInts(values, out, 8);
}

// (x, y) of two points in drawing units, x in the even lanes.
__attribute__((target("avx2"))) __m256d ScaledQuad(const int32_t* points, __m256d pen, __m256d scale) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(points));
    return _mm256_mul_pd(_mm256_add_pd(_mm256_cvtepi32_pd(units), pen), scale);
}

// Maps whole runs of four points; returns how many coordinates it did (a multiple of 8).
__attribute__((target("avx2"))) std::size_t MapQuads(const int32_t* points, std::size_t coordinates, int* out,
                                                     const QuadMapping& m) {
    const __m256d pen = _mm256_set_pd(m.penY, m.penX, m.penY, m.penX);
    const __m256d scale = _mm256_set1_pd(m.scale);
    const __m256d origin = _mm256_set_pd(m.originY, m.originX, m.originY, m.originX);
    const __m256d unitFactor = _mm256_set1_pd(m.unitFactor);
    std::size_t i = 0;
    if (!m.rotated) {
        for (; i + 8 <= coordinates; i += 8) {
            const __m256d first = _mm256_mul_pd(_mm256_add_pd(origin, ScaledQuad(points + i, pen, scale)), unitFactor);
            const __m256d second =
                _mm256_mul_pd(_mm256_add_pd(origin, ScaledQuad(points + i + 4, pen, scale)), unitFactor);
            StoreHostQuad(first, second, out + i);
        }
        return i;
    }
    const __m256d alongX = _mm256_set_pd(m.sinAngle, m.cosAngle, m.sinAngle, m.cosAngle);
    const __m256d alongY = _mm256_set_pd(m.cosAngle, -m.sinAngle, m.cosAngle, -m.sinAngle);
    for (; i + 8 <= coordinates; i += 8) {
        __m256d host[2];
        for (int half = 0; half < 2; ++half) {
            const __m256d point = ScaledQuad(points + i + 4 * half, pen, scale);
            const __m256d turned = _mm256_add_pd(_mm256_mul_pd(_mm256_unpacklo_pd(point, point), alongX),
                                                 _mm256_mul_pd(_mm256_unpackhi_pd(point, point), alongY));
            host[half] = _mm256_mul_pd(_mm256_add_pd(turned, origin), unitFactor);
        }
        StoreHostQuad(host[0], host[1], out + i);
    }
    return i;
}
#endif

}  // namespace

TrueTypeTextRenderer::TrueTypeTextRenderer(const LogFontA& logFont, IReaderSink* sink, double originX, double originY,
                                           double unitFactor, double textAngle) {
    SetLogFont(logFont);
    Place(sink, originX, originY, unitFactor, textAngle);
}

void TrueTypeTextRenderer::Place(IReaderSink* sink, double originX, double originY, double unitFactor,
                                 double textAngle) {
    sink_ = sink;
    originX_ = originX;
    originY_ = originY;
    unitFactor_ = unitFactor;
    textAngle_ = textAngle;
    cosAngle_ = std::cos(textAngle);
    sinAngle_ = std::sin(textAngle);
    shaped_ = false;
}

void TrueTypeTextRenderer::SetGlyphMatrix(double xx, double xy, double yx, double yy) {
    shaped_ = !(xx == 1.0 && xy == 0.0 && yx == 0.0 && yy == 1.0);
    matrix_[0] = cosAngle_ * xx - sinAngle_ * yx;
    matrix_[1] = cosAngle_ * xy - sinAngle_ * yy;
    matrix_[2] = sinAngle_ * xx + cosAngle_ * yx;
    matrix_[3] = sinAngle_ * xy + cosAngle_ * yy;
}

void TrueTypeTextRenderer::EmitFlattened(const FlattenedGlyph& glyph) {
    if (sink_ == nullptr || glyph.contourCount <= 0) return;
    std::size_t total = 0;
    for (int i = 0; i < glyph.contourCount; ++i) {
        if (glyph.counts[i] < 0) return;
        total += static_cast<std::size_t>(glyph.counts[i]);
    }
    try {
        // Only grown: shrinking and regrowing would zero the regrown part for nothing.
        if (mapped_.size() < 2 * total) mapped_.resize(2 * total);
    } catch (const std::bad_alloc&) {
        return;
    }
    if (shaped_) {
        MapPointsThroughMatrix(glyph, 2 * total, mapped_.data());
        sink_->DrawPolyPolygon(mapped_.data(), glyph.counts, glyph.contourCount);
        return;
    }
#if defined(__SSE2__)
    if (AddsExactly(glyph.penX) && AddsExactly(glyph.penY)) {
        MapPointPairs(glyph, 2 * total, mapped_.data());
    } else {
        MapPoints(glyph, 2 * total, mapped_.data());
    }
#else
    MapPoints(glyph, 2 * total, mapped_.data());
#endif
    sink_->DrawPolyPolygon(mapped_.data(), glyph.counts, glyph.contourCount);
}

void TrueTypeTextRenderer::MapPoints(const FlattenedGlyph& glyph, std::size_t coordinates, int* out) const {
    const int32_t* points = glyph.points;
    // Unrotated text, the usual case, is only offset and scaled.
    if (textAngle_ == 0.0) {
        for (std::size_t i = 0; i < coordinates; i += 2) {
            const double x = static_cast<double>(points[i] + glyph.penX) * glyph.scale;
            const double y = static_cast<double>(points[i + 1] + glyph.penY) * glyph.scale;
            out[i] = ToHostInt((originX_ + x) * unitFactor_);
            out[i + 1] = ToHostInt((originY_ + y) * unitFactor_);
        }
    } else {
        for (std::size_t i = 0; i < coordinates; i += 2) {
            const double x = static_cast<double>(points[i] + glyph.penX) * glyph.scale;
            const double y = static_cast<double>(points[i + 1] + glyph.penY) * glyph.scale;
            out[i] = ToHostInt((x * cosAngle_ - y * sinAngle_ + originX_) * unitFactor_);
            out[i + 1] = ToHostInt((x * sinAngle_ + y * cosAngle_ + originY_) * unitFactor_);
        }
    }
}

void TrueTypeTextRenderer::MapPointsThroughMatrix(const FlattenedGlyph& glyph, std::size_t coordinates,
                                                  int* out) const {
    const int32_t* points = glyph.points;
    for (std::size_t i = 0; i < coordinates; i += 2) {
        const double x = static_cast<double>(points[i] + glyph.penX) * glyph.scale;
        const double y = static_cast<double>(points[i + 1] + glyph.penY) * glyph.scale;
        out[i] = ToHostInt((matrix_[0] * x + matrix_[1] * y + originX_) * unitFactor_);
        out[i + 1] = ToHostInt((matrix_[2] * x + matrix_[3] * y + originY_) * unitFactor_);
    }
}

#if defined(__SSE2__)
// Each lane takes the operations of MapPoints in the same order, so the integers are the same.
void TrueTypeTextRenderer::MapPointPairs(const FlattenedGlyph& glyph, std::size_t coordinates, int* out) const {
#if defined(__GNUC__)
    if (HasAvx2()) {
        const QuadMapping mapping{static_cast<double>(glyph.penX),
                                  static_cast<double>(glyph.penY),
                                  glyph.scale,
                                  originX_,
                                  originY_,
                                  unitFactor_,
                                  cosAngle_,
                                  sinAngle_,
                                  textAngle_ != 0.0};
        const std::size_t done = MapQuads(glyph.points, coordinates, out, mapping);
        // The last points, fewer than four, go two at a time.
        MapPairs(glyph, glyph.points + done, coordinates - done, out + done);
        return;
    }
#endif
    MapPairs(glyph, glyph.points, coordinates, out);
}

void TrueTypeTextRenderer::MapPairs(const FlattenedGlyph& glyph, const int32_t* points, std::size_t coordinates,
                                    int* out) const {
    const __m128d pen = _mm_set_pd(static_cast<double>(glyph.penY), static_cast<double>(glyph.penX));
    const __m128d scale = _mm_set1_pd(glyph.scale);
    const __m128d origin = _mm_set_pd(originY_, originX_);
    const __m128d unitFactor = _mm_set1_pd(unitFactor_);
    // (x, y) of one point in drawing units, x in the low lane.
    const auto scaled = [points, pen, scale](std::size_t i) {
        const __m128i units = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(points + i));
        return _mm_mul_pd(_mm_add_pd(_mm_cvtepi32_pd(units), pen), scale);
    };
    if (textAngle_ == 0.0) {
        StoreHostPoints(coordinates, out, [scaled, origin, unitFactor](std::size_t i) {
            return _mm_mul_pd(_mm_add_pd(origin, scaled(i)), unitFactor);
        });
    } else {
        // (x cos - y sin, x sin + y cos) as x (cos, sin) + y (-sin, cos): y (-sin) is exactly
        // -(y sin), and adding that is exactly subtracting y sin.
        const __m128d alongX = _mm_set_pd(sinAngle_, cosAngle_);
        const __m128d alongY = _mm_set_pd(cosAngle_, -sinAngle_);
        StoreHostPoints(coordinates, out, [scaled, origin, unitFactor, alongX, alongY](std::size_t i) {
            const __m128d point = scaled(i);
            const __m128d turned = _mm_add_pd(_mm_mul_pd(_mm_unpacklo_pd(point, point), alongX),
                                              _mm_mul_pd(_mm_unpackhi_pd(point, point), alongY));
            return _mm_mul_pd(_mm_add_pd(turned, origin), unitFactor);
        });
    }
}
#endif

}  // namespace dozevuv
