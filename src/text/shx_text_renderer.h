// ShxTextRenderer: places the strokes of an SHX font on the drawing and sends DrawLine calls.
#ifndef DOZEVUV_TEXT_SHX_TEXT_RENDERER_H
#define DOZEVUV_TEXT_SHX_TEXT_RENDERER_H

#include "fonts/shx_font.h"

class IReaderSink;

namespace dozevuv {

class ShxTextRenderer : public ShxFont {
public:
    // origin in drawing units; angle in radians.
    ShxTextRenderer(IReaderSink* sink, double originX, double originY, double unitFactor, double textAngle);
    void LineTo(double x, double y) override;
    void MoveTo(double x, double y) override;
    // Exactly 2 mirrors the glyphs in x.
    void SetGenerationFlags(int flags) { generationFlags_ = flags; }

private:
    IReaderSink* sink_;
    double originX_, originY_;
    double unitFactor_;
    double cosAngle_, sinAngle_;
    double strokeStartX_ = 0.0, strokeStartY_ = 0.0;
    int generationFlags_ = 0;
};

}  // namespace dozevuv

#endif
