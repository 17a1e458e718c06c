// TrueTypeTextRenderer: glyph outlines rotated about and moved to the insertion point, scaled to
// host units and truncated toward zero, one DrawPolyPolygon per glyph.
#include "text/truetype_text_renderer.h"

#include <cmath>
#include <new>

#include "base/host_units.h"
#include "reader/sink.h"

namespace dozevuv {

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
}

void TrueTypeTextRenderer::EmitGlyph(const double* points, const int* counts, int contourCount) {
    if (sink_ == nullptr || contourCount <= 0) return;
    std::size_t total = 0;
    for (int i = 0; i < contourCount; ++i) {
        if (counts[i] < 0) return;
        total += static_cast<std::size_t>(counts[i]);
    }
    try {
        // Only grown: shrinking and regrowing would zero the regrown part for nothing.
        if (mapped_.size() < 2 * total) mapped_.resize(2 * total);
    } catch (const std::bad_alloc&) {
        return;
    }
    int* mapped = mapped_.data();
    // Unrotated text, the usual case, is only offset and scaled.
    if (textAngle_ == 0.0) {
        for (std::size_t i = 0; i < 2 * total; i += 2) {
            mapped[i] = ToHostInt((originX_ + points[i]) * unitFactor_);
            mapped[i + 1] = ToHostInt((originY_ + points[i + 1]) * unitFactor_);
        }
    } else {
        for (std::size_t i = 0; i < 2 * total; i += 2) {
            const double x = points[i];
            const double y = points[i + 1];
            mapped[i] = ToHostInt((x * cosAngle_ - y * sinAngle_ + originX_) * unitFactor_);
            mapped[i + 1] = ToHostInt((x * sinAngle_ + y * cosAngle_ + originY_) * unitFactor_);
        }
    }
    sink_->DrawPolyPolygon(mapped, counts, contourCount);
}

}  // namespace dozevuv
