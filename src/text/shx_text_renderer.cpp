// ShxTextRenderer: SHX strokes placed on the drawing (mirror, rotation, origin, unit factor)
// and sent as DrawLine; each stroke end is placed as doubles and truncated once.
#include "text/shx_text_renderer.h"

#include <bit>
#include <cmath>

#include "base/host_units.h"
#include "dozevuv/sink.h"

namespace dozevuv {

ShxTextRenderer::ShxTextRenderer(IReaderSink* sink, double originX, double originY, double unitFactor, double textAngle)
    : sink_(sink),
      originX_(originX),
      originY_(originY),
      unitFactor_(unitFactor),
      cosAngle_(std::cos(textAngle)),
      sinAngle_(std::sin(textAngle)) {}

ShxTextRenderer::HostEnd ShxTextRenderer::Place(double x, double y) const {
    HostEnd end;
    ToHostInts((x * cosAngle_ - y * sinAngle_ + originX_) * unitFactor_,
               (x * sinAngle_ + y * cosAngle_ + originY_) * unitFactor_, end.x, end.y);
    return end;
}

void ShxTextRenderer::MoveTo(double x, double y) {
    Shape(x, y);
    // A stroke mostly starts where the last one ended, and the same point places the same.
    if (lastEndPlaced_ && std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(lastEndX_) &&
        std::bit_cast<uint64_t>(y) == std::bit_cast<uint64_t>(lastEndY_)) {
        strokeStart_ = lastEnd_;
        return;
    }
    strokeStart_ = Place(x, y);
}

void ShxTextRenderer::LineTo(double x, double y) {
    Shape(x, y);
    const HostEnd end = Place(x, y);
    if (sink_ != nullptr) sink_->DrawLine(strokeStart_.x, strokeStart_.y, end.x, end.y);
    lastEndX_ = x;
    lastEndY_ = y;
    lastEnd_ = end;
    lastEndPlaced_ = true;
}

}  // namespace dozevuv
