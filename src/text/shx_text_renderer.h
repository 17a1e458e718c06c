// ShxTextRenderer: places the strokes of an SHX font on the drawing and sends DrawLine calls.
#ifndef DOZEVUV_TEXT_SHX_TEXT_RENDERER_H
#define DOZEVUV_TEXT_SHX_TEXT_RENDERER_H

#include <cstdint>

#include "fonts/shx_font.h"

class IReaderSink;

namespace dozevuv {

// The TEXT generation flag value that draws the glyphs backwards; only exactly this value does.
inline constexpr int kMirroredInX = 2;

class ShxTextRenderer : public ShxFont {
public:
    // origin in drawing units; angle in radians.
    ShxTextRenderer(IReaderSink* sink, double originX, double originY, double unitFactor, double textAngle);
    void LineTo(double x, double y) override;
    void MoveTo(double x, double y) override;
    // Exactly 2 mirrors the glyphs in x.
    void SetGenerationFlags(int flags) {
        shaping_ = static_cast<uint8_t>((shaping_ & ~kMirror) | (flags == kMirroredInX ? kMirror : 0));
    }
    // Leans the glyphs by slant (x grows by slant * y) and, when upsideDown, mirrors them
    // across the baseline, both before the mirror of the generation flags.
    void SetSlant(double slant, bool upsideDown) {
        slant_ = slant;
        across_ = upsideDown ? -1.0 : 1.0;
        shaping_ = static_cast<uint8_t>((shaping_ & ~kLean) | (slant != 0.0 || upsideDown ? kLean : 0));
    }

private:
    struct HostEnd {
        int32_t x, y;
    };
    // The host integers of a point already mirrored.
    HostEnd Place(double x, double y) const;
    // What Shape does to a stroke end, as bits: one test passes over the plain glyphs of
    // almost every text, every stroke end of which comes through here.
    static constexpr uint8_t kMirror = 1;  // the generation flags mirror it in x
    static constexpr uint8_t kLean = 2;    // slanted or upside down
    // A stroke end slanted and mirrored as the text asks.
    void Shape(double& x, double& y) const {
        if (shaping_ == 0) return;
        if ((shaping_ & kLean) != 0) {
            x += slant_ * y;
            y *= across_;
        }
        if ((shaping_ & kMirror) != 0) x = -x;
    }

    IReaderSink* sink_;
    double originX_, originY_;
    double unitFactor_;
    double cosAngle_, sinAngle_;
    HostEnd strokeStart_{0, 0};
    // The last stroke's end, mirrored, and where it was placed.
    double lastEndX_ = 0.0, lastEndY_ = 0.0;
    HostEnd lastEnd_{0, 0};
    bool lastEndPlaced_ = false;
    double slant_ = 0.0;
    double across_ = 1.0;
    uint8_t shaping_ = 0;
};

}  // namespace dozevuv

#endif
