// TrueTypeTextRenderer: places TrueType glyph outlines on the drawing, one DrawPolyPolygon each.
#ifndef DOZEVUV_TEXT_TRUETYPE_TEXT_RENDERER_H
#define DOZEVUV_TEXT_TRUETYPE_TEXT_RENDERER_H

#include <cstddef>
#include <vector>

#include "fonts/truetype_outliner.h"

class IReaderSink;

namespace dozevuv {

class TrueTypeTextRenderer : public TrueTypeOutliner {
public:
    TrueTypeTextRenderer(const LogFontA& logFont, IReaderSink* sink, double originX, double originY, double unitFactor,
                         double textAngle);
    // Moves the renderer on to another text: its host, origin (drawing units) and angle (radians).
    // The glyphs are drawn as the face gives them until SetGlyphMatrix says otherwise.
    void Place(IReaderSink* sink, double originX, double originY, double unitFactor, double textAngle);
    // Maps each glyph point (x, y) to (xx x + xy y, yx x + yy y) along and across the baseline
    // before it is turned and placed: width factor, slant and mirror in one matrix.
    void SetGlyphMatrix(double xx, double xy, double yx, double yy);
    // Maps the glyph units straight to host integers, in one pass.
    void EmitFlattened(const FlattenedGlyph& glyph) override;

private:
    // Host integers of the glyph's coordinates, out[i] for points[i], one coordinate at a time.
    void MapPoints(const FlattenedGlyph& glyph, std::size_t coordinates, int* out) const;
    // The same through the glyph matrix turned to the baseline.
    void MapPointsThroughMatrix(const FlattenedGlyph& glyph, std::size_t coordinates, int* out) const;
#if defined(__SSE2__)
    // The same four points at a time where the processor allows, else two, glyph unit and pen
    // added as doubles: only for pens within kExactPen of the origin, for which that sum is exact.
    void MapPointPairs(const FlattenedGlyph& glyph, std::size_t coordinates, int* out) const;
    // Two points at a time, from points on.
    void MapPairs(const FlattenedGlyph& glyph, const int32_t* points, std::size_t coordinates, int* out) const;
#endif

    IReaderSink* sink_;
    double originX_, originY_;
    double unitFactor_;
    double textAngle_;
    double cosAngle_, sinAngle_;
    // The glyph matrix turned by the angle, row by row; used only when shaped_.
    double matrix_[4] = {1.0, 0.0, 0.0, 1.0};
    bool shaped_ = false;
    std::vector<int> mapped_;  // host points of the glyph being sent, reused from glyph to glyph
};

}  // namespace dozevuv

#endif
