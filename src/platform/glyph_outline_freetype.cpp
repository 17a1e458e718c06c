// The glyph-outline service on fontconfig and FreeType: a face found strictly by family, its
// hinted outlines at an em of 1000 pixels laid out as native outline records (FIXED 16.16).
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "platform/cp1252.h"
#include "platform/face_families.h"
#include "platform/glyph_outline.h"
#include "platform/outline_records.h"

namespace dozevuv {

namespace {

// Pixels per em the outlines are made at: glyph units of the outliner.
constexpr FT_UInt kEmPixels = 1000;

// The face's own hinting in its default mode, as the platform's own outline service applies
// it at this size; never the auto-hinter, which would invent hints the face does not have.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT;

// Symbol faces map the byte values into this private-use page.
constexpr FT_ULong kSymbolPage = 0xF000;

struct ConfigCloser {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

// The reader's own fontconfig configuration: loaded once (the static's guard makes that
// race-free), then only read, which fontconfig allows from several threads at once. The
// host's current configuration is neither used nor finalised, and this one is released when
// the library is unloaded. Null when fontconfig cannot load any configuration.
FcConfig* ReaderFontConfig() {
    static const std::unique_ptr<FcConfig, ConfigCloser> config(FcInitLoadConfigAndFonts());
    return config.get();
}

struct PatternCloser {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternHandle = std::unique_ptr<FcPattern, PatternCloser>;

struct LibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using LibraryHandle = std::unique_ptr<FT_LibraryRec_, LibraryCloser>;

struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FaceHandle = std::unique_ptr<FT_FaceRec_, FaceCloser>;

// The font file and face index for the description, or false when no face of an acceptable
// family is installed.
bool FindFaceFile(const LogFontA& logFont, std::string& file, int& index) {
    const void* nul = std::memchr(logFont.lfFaceName, '\0', sizeof logFont.lfFaceName);
    const std::size_t length =
        nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - logFont.lfFaceName) : sizeof logFont.lfFaceName;
    const std::string requested(logFont.lfFaceName, length);
    FcConfig* const config = ReaderFontConfig();
    if (requested.empty() || config == nullptr) return false;

    const PatternHandle pattern(FcPatternCreate());
    if (!pattern) return false;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(requested.c_str()));
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (logFont.lfWeight > 0) {
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(logFont.lfWeight));
    }
    if (logFont.lfItalic != 0) FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ITALIC);
    if (FcConfigSubstitute(config, pattern.get(), FcMatchPattern) != FcTrue) return false;
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    const PatternHandle match(FcFontMatch(config, pattern.get(), &result));
    if (!match) return false;

    bool accepted = false;
    FcChar8* family = nullptr;
    for (int i = 0; !accepted && FcPatternGetString(match.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        accepted = FamilySatisfies(requested, reinterpret_cast<const char*>(family));
    }
    FcChar8* path = nullptr;
    if (!accepted || FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch) return false;
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    return true;
}

int16_t ToCellAdvance(FT_Pos advance) {
    const FT_Pos pixels = (advance + 32) >> 6;
    return static_cast<int16_t>(std::clamp<FT_Pos>(pixels, INT16_MIN, INT16_MAX));
}

class FreeTypeGlyphFont final : public GlyphFont {
public:
    explicit FreeTypeGlyphFont(const LogFontA& logFont) { Open(logFont); }

    uint32_t GetGlyphOutline(uint8_t ch, GlyphMetrics& metrics, uint32_t bufferSize, void* buffer) override {
        if (!face_) return kGdiError;
        const FT_ULong code = symbolFace_ ? kSymbolPage | ch : static_cast<FT_ULong>(Cp1252ToUnicode(ch));
        return Answer(ch, code, metrics, bufferSize, buffer);
    }

    uint32_t GetGlyphOutlineW(char32_t codePoint, GlyphMetrics& metrics, uint32_t bufferSize, void* buffer) override {
        if (!face_ || codePoint > kLastWideQueryCode) return kGdiError;
        // A symbol face answers the wide query for its private-use page, as for bytes.
        const FT_ULong code = symbolFace_ && codePoint < 0x100 ? kSymbolPage | codePoint : codePoint;
        return Answer(kWideKey | static_cast<int64_t>(codePoint), code, metrics, bufferSize, buffer);
    }

    uint32_t GetFontTable(uint32_t tag, uint32_t offset, uint32_t bufferSize, void* buffer) override {
        if (!face_) return kGdiError;
        FT_ULong length = 0;
        if (FT_Load_Sfnt_Table(face_.get(), tag, 0, nullptr, &length) != 0 || offset > length) return kGdiError;
        const FT_ULong available = length - offset;
        if (bufferSize == 0 || buffer == nullptr) return static_cast<uint32_t>(available);
        FT_ULong wanted = std::min<FT_ULong>(bufferSize, available);
        if (wanted != 0 && FT_Load_Sfnt_Table(face_.get(), tag, offset, static_cast<FT_Byte*>(buffer), &wanted) != 0) {
            return kGdiError;
        }
        return static_cast<uint32_t>(wanted);
    }

    bool HasRequestedFace() const override { return face_ != nullptr; }

private:
    // The key of a code point's outline in builtKey_, apart from every byte's.
    static constexpr int64_t kWideKey = int64_t{1} << 32;

    uint32_t Answer(int64_t key, FT_ULong code, GlyphMetrics& metrics, uint32_t bufferSize, void* buffer) {
        if (!Build(key, code)) return kGdiError;
        metrics = metrics_;
        const auto size = static_cast<uint32_t>(outline_.size());
        if (bufferSize == 0) return size;
        if (buffer == nullptr || bufferSize < size) return kGdiError;
        if (size != 0) std::memcpy(buffer, outline_.data(), size);
        return size;
    }

    void Open(const LogFontA& logFont) {
        std::string file;
        int index = 0;
        if (!FindFaceFile(logFont, file, index)) return;
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) return;
        library_.reset(library);
        FT_Face face = nullptr;
        if (FT_New_Face(library_.get(), file.c_str(), index, &face) != 0) return;
        FaceHandle opened(face);
        // Outlines of quadratic pieces only: a face of another format is not a TrueType face.
        const char* format = FT_Get_Font_Format(face);
        if (!FT_IS_SCALABLE(face) || format == nullptr || std::strcmp(format, "TrueType") != 0) return;
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
            if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) != 0) return;
            symbolFace_ = true;
        }
        if (FT_Set_Pixel_Sizes(face, 0, kEmPixels) != 0) return;
        face_ = std::move(opened);
    }

    // Lays out the outline of the character code in outline_; the size query and the data query
    // that follows it for the same byte or code point (the same key) share one load.
    bool Build(int64_t key, FT_ULong code) {
        if (key == builtKey_) return built_;
        builtKey_ = key;
        built_ = false;
        outline_.clear();

        // A code the face lacks gets glyph 0, the face's own default glyph.
        const FT_UInt glyphIndex = FT_Get_Char_Index(face_.get(), code);
        if (FT_Load_Glyph(face_.get(), glyphIndex, kLoadFlags) != 0) return false;
        const FT_GlyphSlot slot = face_->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
        const FT_Outline& outline = slot->outline;

        metrics_ = GlyphMetrics{};
        metrics_.gmCellIncX = ToCellAdvance(slot->advance.x);
        metrics_.gmCellIncY = ToCellAdvance(slot->advance.y);
        FT_BBox box;
        FT_Outline_Get_CBox(&outline, &box);
        const FT_Pos left = box.xMin >> 6;
        const FT_Pos top = (box.yMax + 63) >> 6;
        // The black box is never empty, also for a blank glyph.
        metrics_.gmBlackBoxX = static_cast<uint32_t>(std::max<FT_Pos>(1, ((box.xMax + 63) >> 6) - left));
        metrics_.gmBlackBoxY = static_cast<uint32_t>(std::max<FT_Pos>(1, top - (box.yMin >> 6)));
        metrics_.gmptGlyphOriginX = static_cast<int32_t>(left);
        metrics_.gmptGlyphOriginY = static_cast<int32_t>(top);

        std::vector<OutlinePoint> contour;
        int first = 0;
        for (int c = 0; c < outline.n_contours; ++c) {
            const int last = outline.contours[c];
            contour.clear();
            for (int i = first; i <= last && i < outline.n_points; ++i) {
                const PointFx at{FixedFrom26Dot6(outline.points[i].x), FixedFrom26Dot6(outline.points[i].y)};
                contour.push_back(OutlinePoint{at, FT_CURVE_TAG(outline.tags[i]) != FT_CURVE_TAG_CONIC});
            }
            AppendContourRecords(outline_, contour);
            first = last + 1;
        }
        built_ = true;
        return true;
    }

    LibraryHandle library_;
    FaceHandle face_;  // declared after library_: closed before it
    bool symbolFace_ = false;
    int64_t builtKey_ = -1;
    bool built_ = false;
    GlyphMetrics metrics_{};
    std::vector<uint8_t> outline_;
};

}  // namespace

std::unique_ptr<GlyphFont> CreateGlyphFont(const LogFontA& logFont) {
    return std::make_unique<FreeTypeGlyphFont>(logFont);
}

}  // namespace dozevuv
