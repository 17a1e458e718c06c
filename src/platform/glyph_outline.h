// The platform's glyph-outline service: for a font description and a byte of the ANSI code
// page or a Unicode code point, the glyph's native outline (polygon headers and curve records, FIXED 16.16, an em of
// 1000 units, y up) and its cell advance, through a size query and a data query.
#ifndef DOZEVUV_PLATFORM_GLYPH_OUTLINE_H
#define DOZEVUV_PLATFORM_GLYPH_OUTLINE_H

#include <cstdint>
#include <memory>

namespace dozevuv {

// A font description with the fields and meanings of the platform's LOGFONTA.
struct LogFontA {
    int32_t lfHeight;
    int32_t lfWidth;
    int32_t lfEscapement;
    int32_t lfOrientation;
    int32_t lfWeight;
    uint8_t lfItalic;
    uint8_t lfUnderline;
    uint8_t lfStrikeOut;
    uint8_t lfCharSet;
    uint8_t lfOutPrecision;
    uint8_t lfClipPrecision;
    uint8_t lfQuality;
    uint8_t lfPitchAndFamily;
    char lfFaceName[32];
};

// FIXED 16.16: fraction, then signed integer part.
struct Fixed {
    uint16_t fract;
    int16_t value;
};

struct PointFx {
    Fixed x;
    Fixed y;
};

// A FIXED as its 32-bit two's-complement value (integer part in the high half), and back.
inline int32_t FixedToRaw(Fixed value) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(value.value)) << 16) | value.fract);
}
inline Fixed FixedFromRaw(int32_t raw) {
    const auto bits = static_cast<uint32_t>(raw);
    return Fixed{static_cast<uint16_t>(bits & 0xFFFFu), static_cast<int16_t>(static_cast<uint16_t>(bits >> 16))};
}

// Record layout of the native outline, byte for byte.
struct TtPolygonHeader {
    uint32_t cb;      // bytes of the contour including this header
    uint32_t dwType;  // kTtPolygonType
    PointFx pfxStart;
};

struct TtPolyCurveHead {
    uint16_t wType;  // kTtPrimLine or kTtPrimQSpline
    uint16_t cpfx;   // number of points that follow
};

inline constexpr uint32_t kTtPolygonType = 24;
inline constexpr uint16_t kTtPrimLine = 1;
inline constexpr uint16_t kTtPrimQSpline = 2;
inline constexpr uint32_t kGdiError = 0xFFFFFFFF;
inline constexpr char32_t kLastWideQueryCode = 0xFFFF;

struct GlyphMetrics {
    uint32_t gmBlackBoxX;
    uint32_t gmBlackBoxY;
    int32_t gmptGlyphOriginX;
    int32_t gmptGlyphOriginY;
    int16_t gmCellIncX;
    int16_t gmCellIncY;
};

// One selected font. Outline queries fail (kGdiError) when no face could be found.
class GlyphFont {
public:
    virtual ~GlyphFont() = default;
    // bufferSize 0: returns the size of the outline (0 for a glyph without one, such as a
    // space). Otherwise writes the outline into buffer and returns its size, or kGdiError
    // when bufferSize is too small. metrics is filled in both cases when the glyph exists.
    virtual uint32_t GetGlyphOutline(uint8_t ch, GlyphMetrics& metrics, uint32_t bufferSize, void* buffer) = 0;
    // The same for a code point, through the platform's wide-character query. That query takes
    // one UTF-16 unit, so a code point above kLastWideQueryCode fails on every platform.
    virtual uint32_t GetGlyphOutlineW(char32_t codePoint, GlyphMetrics& metrics, uint32_t bufferSize,
                                      void* buffer) = 0;
    // The face's table tag (four letters, the first in the high byte) from offset on: bufferSize
    // 0 returns the bytes there are from offset; otherwise copies at most bufferSize of them and
    // returns how many. kGdiError when the face or the table is missing or offset lies beyond it.
    virtual uint32_t GetFontTable(uint32_t tag, uint32_t offset, uint32_t bufferSize, void* buffer) = 0;
    // Whether the face selected is of the family named or one drawn to its metrics (see
    // platform/face_families.h), rather than none or a substitute of the platform's choosing.
    virtual bool HasRequestedFace() const = 0;
};

// Creates and selects the font described; never null (a font without a face fails queries).
std::unique_ptr<GlyphFont> CreateGlyphFont(const LogFontA& logFont);

// Whether a face name that no installed face carries still gets outlines: GDI's font mapper
// always selects some face of its own choosing, where the FreeType service finds none.
#if defined(_WIN32)
inline constexpr bool kUnknownFaceIsSubstituted = true;
#else
inline constexpr bool kUnknownFaceIsSubstituted = false;
#endif

}  // namespace dozevuv

#endif
