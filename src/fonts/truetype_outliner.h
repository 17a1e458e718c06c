// TrueTypeOutliner: a string as closed polygons from the platform's native glyph outlines,
// quadratic pieces flattened, delivered per glyph in text-local drawing units.
#ifndef DOZEVUV_FONTS_TRUETYPE_OUTLINER_H
#define DOZEVUV_FONTS_TRUETYPE_OUTLINER_H

#include <cstdint>
#include <vector>

#include "platform/glyph_outline.h"

namespace dozevuv {

class TrueTypeOutliner {
public:
    TrueTypeOutliner();
    virtual ~TrueTypeOutliner();
    // One glyph: contourCount closed contours of counts[i] points, (x, y) doubles.
    virtual void EmitGlyph(const double* points, const int* counts, int contourCount);
    // Alternative one-contour delivery; never called by this class.
    virtual void EmitContour(const double* points, int count);

    void SetLogFont(const LogFontA& logFont);
    void SetSubdivisionDepth(int depth) { subdivisionDepth_ = depth < 1 ? 1 : depth; }
    // Draws the ANSI string at the height (drawing units); the last line sits on (0, 0).
    void DrawString(const char* text, double height);

    // Parses one glyph's native outline and emits it offset by the pen (glyph units).
    void ParseGlyphOutline(const uint8_t* buffer, uint32_t size, int penX, int penY);
    // Flattens the quadratic piece A, B, C (FIXED points) into out; the number of points.
    int FlattenQuadratic(std::vector<int>& out, PointFx a, PointFx b, PointFx c, int level = 1);

private:
    std::vector<int> glyphPoints_;  // (x, y) glyph units of the glyph being parsed
    std::vector<int> counts_;
    LogFontA logFont_;
    double outlineScale_;
    int subdivisionDepth_;
};

}  // namespace dozevuv

#endif
