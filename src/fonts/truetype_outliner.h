// TrueTypeOutliner: a string as closed polygons from the platform's native glyph outlines,
// quadratic pieces flattened, delivered per glyph in text-local drawing units.
#ifndef DOZEVUV_FONTS_TRUETYPE_OUTLINER_H
#define DOZEVUV_FONTS_TRUETYPE_OUTLINER_H

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/limits.h"
#include "platform/glyph_outline.h"

namespace dozevuv {

// FIXED 16.16 to glyph units: rounded (fraction 0x8000 and above rounds up), and the integer
// part alone (toward minus infinity), which closes each contour.
int32_t RoundFixed(Fixed value);
int32_t FixedIntegerPart(Fixed value);

// The height of the face's capitals as a fraction of its em: the cap height of its OS/2 table
// (version 2 and later), else the top of the outline of "H"; 0 when it gives neither.
double CapHeightOfEm(GlyphFont& font);

// The glyphs a face has delivered, per character byte or code point: the native records and
// metrics of its queries, and the contours last flattened from them. Each glyph is queried on its first use
// and kept for the life of the cache; the face is the caller's. One cache serves one thread.
class GlyphOutlineCache {
public:
    struct Glyph {
        enum State : uint8_t {
            kUnqueried,   // not asked yet (or its records could not be held last time)
            kMissing,     // the face has no such glyph: it takes no room
            kUnreadable,  // the data query failed: the string ends here
            kOutlined,    // records (possibly none, as for a space) and metrics are known
        };
        State state = kUnqueried;
        GlyphMetrics metrics{};
        std::vector<uint8_t> records;
        int flattenedDepth = 0;  // subdivision depth of points and counts; 0 before flattening
        std::vector<int32_t> points;
        std::vector<int> counts;
    };

    explicit GlyphOutlineCache(GlyphFont& font) : font_(font) {}
    // The glyph of ch, queried from the face (size, then data) on its first use.
    Glyph& Query(uint8_t ch);
    // The same for a code point, through the face's wide query; at most
    // limits::kMaxCodePointGlyphs are kept, and a query past that lets all the others go, so a
    // reference stays valid only until the next query.
    Glyph& QueryCodePoint(char32_t codePoint);
    std::size_t CodePointGlyphCount() const { return codePointGlyphs_.size(); }

private:
    // Fills an unqueried glyph through query(metrics, bufferSize, buffer).
    template <typename Ask>
    void Fill(Glyph& glyph, Ask ask);

    GlyphFont& font_;
    std::array<Glyph, 256> glyphs_;
    std::unordered_map<char32_t, Glyph> codePointGlyphs_;
};

// One flattened glyph as it leaves the outliner: contourCount closed contours of counts[i]
// points, (x, y) glyph units; a point lies at (double(x + penX) * scale, double(y + penY) * scale)
// in drawing units.
struct FlattenedGlyph {
    const int32_t* points;
    const int* counts;
    int contourCount;
    int64_t penX;
    int64_t penY;
    double scale;
};

class TrueTypeOutliner {
public:
    TrueTypeOutliner();
    virtual ~TrueTypeOutliner();
    // Every glyph comes here first. By default it is scaled to drawing units and handed to
    // EmitGlyph; an override that maps the points on its own saves that pass.
    virtual void EmitFlattened(const FlattenedGlyph& glyph);
    // One glyph: contourCount closed contours of counts[i] points, (x, y) doubles.
    virtual void EmitGlyph(const double* points, const int* counts, int contourCount);
    // Alternative one-contour delivery; never called by this class.
    virtual void EmitContour(const double* points, int count);

    void SetLogFont(const LogFontA& logFont);
    // The platform's font for the description at the em the outlines are asked for.
    static std::unique_ptr<GlyphFont> CreateFace(const LogFontA& logFont);
    // Clamped to 1..limits::kMaxSubdivisionDepth.
    void SetSubdivisionDepth(int depth) {
        subdivisionDepth_ = depth < 1 ? 1 : depth > limits::kMaxSubdivisionDepth ? limits::kMaxSubdivisionDepth : depth;
    }
    // Draws the ANSI string at the height (drawing units); the last line sits on (0, 0).
    void DrawString(const char* text, double height);
    // The same with a font already made (the platform's, or any other outline source).
    void DrawString(GlyphFont& font, const char* text, double height);
    // The same with the glyphs a cache holds for its face: each glyph is queried and flattened
    // once, however many strings use it.
    void DrawString(GlyphOutlineCache& glyphs, const char* text, double height);
    // The code points text[0..length) through the face's wide query; returns the pen's advance
    // along the last line, in drawing units, where text drawn after them would start.
    double DrawString(GlyphOutlineCache& glyphs, const char32_t* text, std::size_t length, double height);

    // Parses one glyph's native outline and emits it offset by the pen (glyph units). Damaged
    // records end the glyph: what was parsed before them is emitted, nothing is read outside.
    void ParseGlyphOutline(const uint8_t* buffer, uint32_t size, int64_t penX, int64_t penY);
    // Appends the flattened quadratic piece A, B, C (FIXED points) to out as (x, y) glyph
    // units; returns the number of points, 2^subdivisionDepth.
    int FlattenQuadratic(std::vector<int32_t>& out, PointFx a, PointFx b, PointFx c) const;

private:
    // The loop of both DrawString forms over glyphs queried by character; the pen's end in glyph units.
    template <typename Char>
    int64_t DrawCharacters(GlyphOutlineCache& glyphs, const Char* text, std::size_t length);
    // A FIXED point as its raw 32-bit values, the form the midpoint arithmetic works on.
    struct RawPoint {
        int32_t x;
        int32_t y;
    };
    void Flatten(std::vector<int32_t>& out, RawPoint a, RawPoint b, RawPoint c, int level) const;
    // The closed, flattened contours of one glyph's native records, in glyph units.
    void FlattenRecords(const uint8_t* buffer, uint32_t size, std::vector<int32_t>& points,
                        std::vector<int>& counts) const;
    // Emits flattened contours, offset by the pen, as one glyph; a glyph without contours is not.
    void EmitAtPen(const std::vector<int32_t>& points, const std::vector<int>& counts, int64_t penX, int64_t penY);

    std::vector<int32_t> glyphPoints_;  // (x, y) glyph units of the glyph being parsed
    std::vector<int> counts_;           // points per contour of that glyph
    std::vector<double> scaled_;        // the glyph in drawing units, handed to EmitGlyph
    LogFontA logFont_;
    double outlineScale_;
    int subdivisionDepth_;
};

}  // namespace dozevuv

#endif
