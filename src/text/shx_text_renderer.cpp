// ShxTextRenderer: SHX strokes placed on the drawing (mirror, rotation, origin, unit factor)
// and sent as DrawLine; stroke ends stay doubles until the one truncation at the host call.
#include "text/shx_text_renderer.h"

#include <cmath>

#include "base/host_units.h"
#include "reader/sink.h"

namespace dozevuv {

namespace {

// The TEXT generation flag value that draws the glyphs backwards; only exactly this value does.
constexpr int kMirroredInX = 2;

}  // namespace

ShxTextRenderer::ShxTextRenderer(IReaderSink* sink, double originX, double originY, double unitFactor,
                                 double textAngle)
    : sink_(sink),
      originX_(originX),
      originY_(originY),
      unitFactor_(unitFactor),
      cosAngle_(std::cos(textAngle)),
      sinAngle_(std::sin(textAngle)) {}

void ShxTextRenderer::MoveTo(double x, double y) {
    if (generationFlags_ == kMirroredInX) x = -x;
    strokeStartX_ = (x * cosAngle_ - y * sinAngle_ + originX_) * unitFactor_;
    strokeStartY_ = (x * sinAngle_ + y * cosAngle_ + originY_) * unitFactor_;
}

void ShxTextRenderer::LineTo(double x, double y) {
    if (generationFlags_ == kMirroredInX) x = -x;
    const double endX = (x * cosAngle_ - y * sinAngle_ + originX_) * unitFactor_;
    const double endY = (x * sinAngle_ + y * cosAngle_ + originY_) * unitFactor_;
    if (sink_ != nullptr) {
        sink_->DrawLine(ToHostInt(strokeStartX_), ToHostInt(strokeStartY_), ToHostInt(endX), ToHostInt(endY));
    }
}

}  // namespace dozevuv
