// The glyph-outline service on GDI: the font is created from the description and selected into
// the screen's device context for the life of the object, which then restores the context's
// previous font and mapping mode, deletes the font and releases the context.
#include <windows.h>
// The seam's members of the same names must keep their names here; the ANSI and wide functions
// are called as such.
#undef GetGlyphOutline
#undef GetGlyphOutlineW

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/face_families.h"
#include "platform/glyph_outline.h"

namespace dozevuv {

namespace {

// The outliner reads GDI's buffer through the seam's record types: they must be GDI's layout.
static_assert(sizeof(Fixed) == sizeof(FIXED) && offsetof(FIXED, value) == offsetof(Fixed, value));
static_assert(sizeof(PointFx) == sizeof(POINTFX) && offsetof(POINTFX, y) == offsetof(PointFx, y));
static_assert(sizeof(TtPolygonHeader) == sizeof(TTPOLYGONHEADER) &&
              offsetof(TTPOLYGONHEADER, pfxStart) == offsetof(TtPolygonHeader, pfxStart));
static_assert(sizeof(TtPolyCurveHead) == offsetof(TTPOLYCURVE, apfx) &&
              offsetof(TTPOLYCURVE, cpfx) == offsetof(TtPolyCurveHead, cpfx));
static_assert(kTtPolygonType == TT_POLYGON_TYPE && kTtPrimLine == TT_PRIM_LINE && kTtPrimQSpline == TT_PRIM_QSPLINE);
static_assert(kGdiError == GDI_ERROR);

// A FIXED value as trunc(value x 65536): the fraction in the low 16 bits, the integer part above.
FIXED MakeFixed(double value) {
    const auto raw = static_cast<uint32_t>(static_cast<int32_t>(std::trunc(value * 65536.0)));
    FIXED fixed;
    fixed.fract = static_cast<WORD>(raw & 0xFFFFu);
    fixed.value = static_cast<short>(static_cast<uint16_t>(raw >> 16));
    return fixed;
}

// Outlines as designed: no rotation, no scaling beyond the font's own size.
MAT2 IdentityMatrix() {
    MAT2 matrix;
    matrix.eM11 = MakeFixed(1.0);
    matrix.eM12 = MakeFixed(0.0);
    matrix.eM21 = MakeFixed(0.0);
    matrix.eM22 = MakeFixed(1.0);
    return matrix;
}

LOGFONTA ToNative(const LogFontA& logFont) {
    LOGFONTA native{};
    native.lfHeight = logFont.lfHeight;
    native.lfWidth = logFont.lfWidth;
    native.lfEscapement = logFont.lfEscapement;
    native.lfOrientation = logFont.lfOrientation;
    native.lfWeight = logFont.lfWeight;
    native.lfItalic = logFont.lfItalic;
    native.lfUnderline = logFont.lfUnderline;
    native.lfStrikeOut = logFont.lfStrikeOut;
    native.lfCharSet = logFont.lfCharSet;
    native.lfOutPrecision = logFont.lfOutPrecision;
    native.lfClipPrecision = logFont.lfClipPrecision;
    native.lfQuality = logFont.lfQuality;
    native.lfPitchAndFamily = logFont.lfPitchAndFamily;
    static_assert(sizeof native.lfFaceName == sizeof logFont.lfFaceName);
    for (std::size_t i = 0; i < sizeof native.lfFaceName; ++i) native.lfFaceName[i] = logFont.lfFaceName[i];
    return native;
}

class GdiGlyphFont final : public GlyphFont {
public:
    // GDI's results are not examined: a failed step leaves handles that make the outline
    // queries fail, which is how the seam reports a font it cannot use.
    explicit GdiGlyphFont(const LogFontA& logFont) : matrix_(IdentityMatrix()) {
        LOGFONTA native = ToNative(logFont);
        font_ = CreateFontIndirectA(&native);
        window_ = GetDesktopWindow();
        dc_ = GetDC(window_);
        previousFont_ = SelectObject(dc_, font_);
        previousMode_ = SetMapMode(dc_, MM_TEXT);
        const std::string requested(native.lfFaceName, strnlen(native.lfFaceName, LF_FACESIZE));
        requestedFace_ = SelectedSatisfies(requested);
        // GDI's mapper may give another design for a face it lacks although a face of the same
        // metrics is installed under its own name: that one is asked for by name, as the
        // fontconfig service accepts it. Without one the mapper's own choice stays.
        const MetricAlias* const aliases = MetricAliasesOf(requested);
        for (std::size_t i = 0; !requestedFace_ && aliases != nullptr && i < std::size(aliases->alias); ++i) {
            const std::string_view alias = aliases->alias[i];
            std::memset(native.lfFaceName, 0, sizeof native.lfFaceName);
            std::memcpy(native.lfFaceName, alias.data(), alias.size());
            HFONT candidate = CreateFontIndirectA(&native);
            SelectObject(dc_, candidate);
            requestedFace_ = SelectedSatisfies(requested);
            if (requestedFace_) std::swap(font_, candidate);
            SelectObject(dc_, font_);
            DeleteObject(candidate);
        }
    }

    ~GdiGlyphFont() override {
        SelectObject(dc_, previousFont_);
        DeleteObject(font_);
        SetMapMode(dc_, previousMode_);
        ReleaseDC(window_, dc_);
    }

    GdiGlyphFont(const GdiGlyphFont&) = delete;
    GdiGlyphFont& operator=(const GdiGlyphFont&) = delete;

    uint32_t GetGlyphOutline(uint8_t ch, GlyphMetrics& metrics, uint32_t bufferSize, void* buffer) override {
        GLYPHMETRICS native{};
        const DWORD size =
            ::GetGlyphOutlineA(dc_, ch, GGO_NATIVE, &native, bufferSize, bufferSize == 0 ? nullptr : buffer, &matrix_);
        return Answer(size, native, metrics);
    }

    uint32_t GetGlyphOutlineW(char32_t codePoint, GlyphMetrics& metrics, uint32_t bufferSize, void* buffer) override {
        if (codePoint > kLastWideQueryCode) return kGdiError;
        GLYPHMETRICS native{};
        const DWORD size = ::GetGlyphOutlineW(dc_, static_cast<UINT>(codePoint), GGO_NATIVE, &native, bufferSize,
                                              bufferSize == 0 ? nullptr : buffer, &matrix_);
        return Answer(size, native, metrics);
    }

    uint32_t GetFontTable(uint32_t tag, uint32_t offset, uint32_t bufferSize, void* buffer) override {
        // GDI takes the tag's letters in memory order: the first in the low byte.
        const DWORD native = ((tag & 0xFFu) << 24) | ((tag & 0xFF00u) << 8) | ((tag >> 8) & 0xFF00u) | (tag >> 24);
        const DWORD length = GetFontData(dc_, native, 0, nullptr, 0);
        if (length == GDI_ERROR || offset > length) return kGdiError;
        const DWORD available = length - offset;
        if (bufferSize == 0 || buffer == nullptr) return available;
        const DWORD wanted = bufferSize < available ? bufferSize : available;
        if (wanted == 0) return 0;
        const DWORD copied = GetFontData(dc_, native, offset, buffer, wanted);
        return copied == GDI_ERROR ? kGdiError : copied;
    }

    bool HasRequestedFace() const override { return requestedFace_; }

private:
    static uint32_t Answer(DWORD size, const GLYPHMETRICS& native, GlyphMetrics& metrics) {
        // A failed query leaves the caller's metrics as they were.
        if (size == GDI_ERROR) return kGdiError;
        metrics.gmBlackBoxX = native.gmBlackBoxX;
        metrics.gmBlackBoxY = native.gmBlackBoxY;
        metrics.gmptGlyphOriginX = native.gmptGlyphOrigin.x;
        metrics.gmptGlyphOriginY = native.gmptGlyphOrigin.y;
        metrics.gmCellIncX = native.gmCellIncX;
        metrics.gmCellIncY = native.gmCellIncY;
        return size;
    }

    // Whether the family of the font selected now satisfies the face name requested.
    bool SelectedSatisfies(std::string_view requested) const {
        char selected[LF_FACESIZE] = {};
        const int length = GetTextFaceA(dc_, LF_FACESIZE, selected);
        const std::string_view found(selected, length > 0 ? strnlen(selected, LF_FACESIZE) : 0);
        return !found.empty() && FamilySatisfies(requested, found);
    }

    const MAT2 matrix_;
    HFONT font_ = nullptr;
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ previousFont_ = nullptr;
    int previousMode_ = 0;
    bool requestedFace_ = false;
};

}  // namespace

std::unique_ptr<GlyphFont> CreateGlyphFont(const LogFontA& logFont) { return std::make_unique<GdiGlyphFont>(logFont); }

}  // namespace dozevuv
