// TextFontCache: the fonts one read has loaded, kept for the rest of that read and released
// with it. It belongs to one render context, so reads never share it, across threads or in time.
#ifndef DOZEVUV_TEXT_TEXT_FONT_CACHE_H
#define DOZEVUV_TEXT_TEXT_FONT_CACHE_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/shx_font.h"
#include "fonts/truetype_outliner.h"
#include "platform/glyph_outline.h"
#include "text/truetype_text_renderer.h"

namespace dozevuv {

// One TrueType face of a read: its renderer and the glyphs it has outlined.
struct TrueTypeFace {
    LogFontA logFont{};  // the description the face was made from
    std::unique_ptr<GlyphFont> font;
    std::unique_ptr<GlyphOutlineCache> glyphs;
    std::unique_ptr<TrueTypeTextRenderer> renderer;
    double capHeight = -1.0;  // CapHeightOfEm of the face, measured on first use; -1 before

    // The height of the face's capitals as a fraction of its em, measured once.
    double CapHeight();
};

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

    // The TrueType face described, made on first use and kept for the read. With a fallback,
    // a description whose family is not installed gets the fallback's face (made once as
    // well), and so does every new description after limits::kMaxTrueTypeFaceLookups faces
    // have been made; without one it gets whatever the platform selected. The reference
    // holds until the next call.
    TrueTypeFace& FindTrueTypeFace(const LogFontA& logFont, const LogFontA* fallback);
    // Faces made so far and still kept.
    std::size_t TrueTypeFaceCount() const { return faces_.size(); }

private:
    struct ShxName {
        std::string fileName;
        std::shared_ptr<const ShxFontData> font;
    };
    struct ShxFile {
        std::string path;
        std::shared_ptr<const ShxFontData> font;
    };
    // A description asked for and the face that draws it.
    struct FaceRequest {
        LogFontA logFont;
        bool fallback;  // asked with a fallback (which may have given another face)
        std::size_t face;
    };

    // The index of the face made from exactly this description, made now if there is none.
    std::size_t FaceMadeFrom(const LogFontA& logFont);

    std::vector<ShxName> shxNames_;
    std::vector<ShxFile> shxFiles_;
    std::vector<FaceRequest> requests_;
    std::vector<TrueTypeFace> faces_;
    std::size_t facesMade_ = 0;  // over the whole read, released ones included
};

}  // namespace dozevuv

#endif
