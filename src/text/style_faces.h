// The TrueType face a text style names in full drawing mode: the family and style of its font
// file or of the face its extended data records, as a font description at no particular size.
#ifndef DOZEVUV_TEXT_STYLE_FACES_H
#define DOZEVUV_TEXT_STYLE_FACES_H

#include <cstdint>
#include <string_view>

#include "platform/glyph_outline.h"

namespace dozevuv {

// The face that draws TrueType text whose style names no face that is installed.
inline constexpr std::string_view kFallbackFace = "Arial";

// fontFile is the style's group 3 (any folders, any letter case, with or without ".ttf"),
// family and flags the face of its extended data (family empty when it has none, flags with
// kFaceBold and kFaceItalic). A family given wins over the file's; the file's own style and
// the flags add up. An unknown file name without a family names the family of its stem.
LogFontA StyleLogFont(std::string_view fontFile, std::string_view family, uint32_t flags);

// The same description with the face name kFallbackFace.
LogFontA FallbackLogFont(const LogFontA& logFont);

}  // namespace dozevuv

#endif
