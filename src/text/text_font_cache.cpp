// TextFontCache: SHX lookups by file name and SHX files by path, each read from disk once per
// read, and the TrueType faces of the read with their outlined glyphs, each looked up once.
#include "text/text_font_cache.h"

#include <cstring>
#include <utility>

#include <type_traits>
#include "base/limits.h"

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
            // Kept even when the read gave null, so another name that leads to the same path does
            // not read the file again.
            shxFiles_.push_back(ShxFile{path, font});
        }
    }
    shxNames_.push_back(ShxName{std::string(fileName), font});
    return font;
}

double TrueTypeFace::CapHeight() {
    if (capHeight < 0.0) capHeight = CapHeightOfEm(*font);
    return capHeight;
}

std::size_t TextFontCache::FaceMadeFrom(const LogFontA& logFont) {
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        if (std::memcmp(&faces_[i].logFont, &logFont, sizeof logFont) == 0) return i;
    }
    TrueTypeFace face;
    face.logFont = logFont;
    face.font = TrueTypeOutliner::CreateFace(logFont);
    // The font lives on the heap, so neither moving the face into faces_ nor faces_ growing
    // changes the address of the font handed over here.
    face.glyphs = std::make_unique<GlyphOutlineCache>(*face.font);
    // With a null sink EmitFlattened returns at once, so the renderer draws nothing until Place
    // gives it a sink and a real scale.
    face.renderer = std::make_unique<TrueTypeTextRenderer>(logFont, nullptr, 0.0, 0.0, 0.0, 0.0);
    faces_.push_back(std::move(face));
    ++facesMade_;
    return faces_.size() - 1;
}

TrueTypeFace& TextFontCache::FindTrueTypeFace(const LogFontA& logFont, const LogFontA* fallback) {
    for (const FaceRequest& request : requests_) {
        if (request.fallback == (fallback != nullptr) && std::memcmp(&request.logFont, &logFont, sizeof logFont) == 0) {
            return faces_[request.face];
        }
    }
    // A request makes at most two faces: the one described and its fallback.
    if (faces_.size() + 2 > limits::kMaxTrueTypeFaces) {
        // Requests hold indexes into faces_, so both are emptied together; a request left behind
        // would name the wrong face or none. At one face below the limit, size + 2 is already
        // limit + 1 and everything is released.
        requests_.clear();
        faces_.clear();
    }
    std::size_t face = 0;
    // facesMade_ keeps counting through the release above, so descriptions that keep changing
    // cannot make new faces without end when there is a fallback. Requests without one still get
    // their own face.
    if (fallback != nullptr && facesMade_ >= limits::kMaxTrueTypeFaceLookups) {
        face = FaceMadeFrom(*fallback);
    } else {
        face = FaceMadeFrom(logFont);
        if (fallback != nullptr && !faces_[face].font->HasRequestedFace()) face = FaceMadeFrom(*fallback);
    }
    requests_.push_back(FaceRequest{logFont, fallback != nullptr, face});
    return faces_[face];
}

}  // namespace dozevuv
