// TextFontCache: the fonts one read has loaded, kept for the rest of that read and released
// with it. It belongs to one render context, so reads never share it, across threads or in time.
#ifndef DOZEVUV_TEXT_TEXT_FONT_CACHE_H
#define DOZEVUV_TEXT_TEXT_FONT_CACHE_H

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/shx_font.h"
#include "fonts/truetype_outliner.h"
#include "platform/glyph_outline.h"
#include "text/truetype_text_renderer.h"

namespace dozevuv {

class TextFontCache {
public:
    TextFontCache();
    ~TextFontCache();
    TextFontCache(const TextFontCache&) = delete;
    TextFontCache& operator=(const TextFontCache&) = delete;

    // What an earlier text found for this SHX file name: true with the font (null when no
    // file was found or it could not be read), false when the name has not been looked up.
    bool FindShxName(std::string_view fileName, std::shared_ptr<const ShxFontData>& font) const;
    // Remembers the lookup of fileName: the file at path, read once per path; an empty path
    // for a name that names no file. Returns the font, null when there is none.
    std::shared_ptr<const ShxFontData> RememberShxName(std::string_view fileName, const char* path);

    // The renderer of the TrueType face described and the glyphs it has outlined, made on
    // first use; another description replaces both.
    TrueTypeTextRenderer& TrueTypeRenderer(const LogFontA& logFont);
    GlyphOutlineCache& TrueTypeGlyphs() { return *glyphs_; }

private:
    struct ShxName {
        std::string fileName;
        std::shared_ptr<const ShxFontData> font;
    };
    struct ShxFile {
        std::string path;
        std::shared_ptr<const ShxFontData> font;
    };

    std::vector<ShxName> shxNames_;
    std::vector<ShxFile> shxFiles_;
    LogFontA logFont_{};
    std::unique_ptr<GlyphFont> face_;
    std::unique_ptr<GlyphOutlineCache> glyphs_;
    std::unique_ptr<TrueTypeTextRenderer> renderer_;
};

}  // namespace dozevuv

#endif
