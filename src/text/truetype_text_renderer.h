// TrueTypeTextRenderer: places TrueType glyph outlines on the drawing, one DrawPolyPolygon each.
#ifndef DOZEVUV_TEXT_TRUETYPE_TEXT_RENDERER_H
#define DOZEVUV_TEXT_TRUETYPE_TEXT_RENDERER_H

#include <vector>

#include "fonts/truetype_outliner.h"

class IReaderSink;

namespace dozevuv {

class TrueTypeTextRenderer : public TrueTypeOutliner {
public:
    TrueTypeTextRenderer(const LogFontA& logFont, IReaderSink* sink, double originX, double originY,
                         double unitFactor, double textAngle);
    // Moves the renderer on to another text: its host, origin (drawing units) and angle (radians).
    void Place(IReaderSink* sink, double originX, double originY, double unitFactor, double textAngle);
    void EmitGlyph(const double* points, const int* counts, int contourCount) override;

private:
    IReaderSink* sink_;
    double originX_, originY_;
    double unitFactor_;
    double textAngle_;
    double cosAngle_, sinAngle_;
    std::vector<int> mapped_;  // host points of the glyph being sent, reused from glyph to glyph
};

}  // namespace dozevuv

#endif
