// TextFontCache: the fonts one read has loaded, kept for the rest of that read and released
// with it. It belongs to one render context; the contexts of one read's threads may share its
// TrueType faces, but reads never share anything, across threads or in time.
#ifndef DOZEVUV_TEXT_TEXT_FONT_CACHE_H
#define DOZEVUV_TEXT_TEXT_FONT_CACHE_H

#include <memory>
#include <mutex>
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

    // The renderer of the TrueType face described, made on first use, and the glyphs outlined
    // from that face; another description replaces the renderer.
    TrueTypeTextRenderer& TrueTypeRenderer(const LogFontA& logFont);
    GlyphOutlineCache& TrueTypeGlyphs() { return *glyphs_; }

    // From now on the TrueType faces and glyphs are those of owner, which the render contexts
    // of one read's threads share; each thread keeps its own renderer.
    void ShareTrueTypeFaces(TextFontCache& owner);

private:
    // The TrueType faces of a read, each made once on first use, with its glyphs; safe to use
    // from several threads.
    class TrueTypeFaces {
    public:
        GlyphOutlineCache& Glyphs(const LogFontA& logFont);

    private:
        struct Face {
            LogFontA logFont;
            std::unique_ptr<GlyphFont> font;
            std::unique_ptr<GlyphOutlineCache> glyphs;
        };
        std::mutex mutex_;
        std::vector<Face> faces_;
    };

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
    std::shared_ptr<TrueTypeFaces> faces_;
    LogFontA logFont_{};
    GlyphOutlineCache* glyphs_ = nullptr;
    std::unique_ptr<TrueTypeTextRenderer> renderer_;
};

}  // namespace dozevuv

#endif
