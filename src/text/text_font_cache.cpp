// TextFontCache: SHX lookups by file name and SHX files by path, each read from disk once per
// read, and the TrueType faces of the read with their outlined glyphs.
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
        glyphs_ = nullptr;
        if (!faces_) faces_ = std::make_shared<TrueTypeFaces>();
        glyphs_ = &faces_->Glyphs(logFont);
        renderer_ = std::make_unique<TrueTypeTextRenderer>(logFont, nullptr, 0.0, 0.0, 0.0, 0.0);
        logFont_ = logFont;
    }
    return *renderer_;
}

void TextFontCache::ShareTrueTypeFaces(TextFontCache& owner) {
    if (!owner.faces_) owner.faces_ = std::make_shared<TrueTypeFaces>();
    renderer_.reset();
    glyphs_ = nullptr;
    faces_ = owner.faces_;
}

GlyphOutlineCache& TextFontCache::TrueTypeFaces::Glyphs(const LogFontA& logFont) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const Face& face : faces_) {
        if (std::memcmp(&face.logFont, &logFont, sizeof logFont) == 0) return *face.glyphs;
    }
    Face face{logFont, TrueTypeOutliner::CreateFace(logFont), nullptr};
    face.glyphs = std::make_unique<GlyphOutlineCache>(*face.font);
    faces_.push_back(std::move(face));
    return *faces_.back().glyphs;
}

}  // namespace dozevuv
