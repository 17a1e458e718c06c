// TextFontCache: SHX lookups by file name and SHX files by path, each read from disk once per
// read, and the one TrueType face of the read with its outlined glyphs.
#include "text/text_font_cache.h"

#include <cstring>
#include <type_traits>

namespace dozevuv {

// Descriptions are compared byte for byte.
static_assert(std::has_unique_object_representations_v<LogFontA>);

TextFontCache::TextFontCache() = default;

TextFontCache::~TextFontCache() = default;

bool TextFontCache::FindShxName(std::string_view fileName, std::shared_ptr<const ShxFontData>& font) const {
    for (const ShxName& entry : shxNames_) {
        if (entry.fileName == fileName) {
            font = entry.font;
            return true;
        }
    }
    return false;
}

std::shared_ptr<const ShxFontData> TextFontCache::RememberShxName(std::string_view fileName, const char* path) {
    std::shared_ptr<const ShxFontData> font;
    if (path[0] != '\0') {
        bool known = false;
        for (const ShxFile& file : shxFiles_) {
            if (file.path == path) {
                font = file.font;
                known = true;
                break;
            }
        }
        if (!known) {
            font = ReadShxFontData(path);
            shxFiles_.push_back(ShxFile{path, font});
        }
    }
    shxNames_.push_back(ShxName{std::string(fileName), font});
    return font;
}

TrueTypeTextRenderer& TextFontCache::TrueTypeRenderer(const LogFontA& logFont) {
    if (!renderer_ || std::memcmp(&logFont, &logFont_, sizeof logFont) != 0) {
        renderer_.reset();
        glyphs_.reset();
        face_ = TrueTypeOutliner::CreateFace(logFont);
        glyphs_ = std::make_unique<GlyphOutlineCache>(*face_);
        renderer_ = std::make_unique<TrueTypeTextRenderer>(logFont, nullptr, 0.0, 0.0, 0.0, 0.0);
        logFont_ = logFont;
    }
    return *renderer_;
}

}  // namespace dozevuv
