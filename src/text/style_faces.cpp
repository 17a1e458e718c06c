// Style faces: the font files of the common faces, by their stem, with the family and style
// each file holds.
#include "text/style_faces.h"

#include "base/ascii.h"
#include "base/text.h"
#include "database/table_records.h"
#include "platform/font_file.h"

namespace dozevuv {

namespace {

constexpr int32_t kRegularWeight = 400;  // FW_NORMAL
constexpr int32_t kBoldWeight = 700;     // FW_BOLD
constexpr std::string_view kTrueTypeExtension = ".ttf";

struct FaceFile {
    std::string_view stem;
    std::string_view family;
    bool bold;
    bool italic;
};
// Stems are lower case without extension and are compared ignoring ASCII case. The lookup stops at
// the first match, so a repeated stem would never be reached.
constexpr FaceFile kFaceFiles[] = {
    {"arial", "Arial", false, false},           {"arialbd", "Arial", true, false},
    {"ariali", "Arial", false, true},           {"arialbi", "Arial", true, true},
    {"times", "Times New Roman", false, false}, {"timesbd", "Times New Roman", true, false},
    {"timesi", "Times New Roman", false, true}, {"timesbi", "Times New Roman", true, true},
    {"cour", "Courier New", false, false},      {"courbd", "Courier New", true, false},
    {"couri", "Courier New", false, true},      {"courbi", "Courier New", true, true},
    {"verdana", "Verdana", false, false},       {"verdanab", "Verdana", true, false},
    {"verdanai", "Verdana", false, true},       {"verdanaz", "Verdana", true, true},
    {"tahoma", "Tahoma", false, false},         {"tahomabd", "Tahoma", true, false},
    {"georgia", "Georgia", false, false},       {"georgiab", "Georgia", true, false},
    {"georgiai", "Georgia", false, true},       {"georgiaz", "Georgia", true, true},
    {"calibri", "Calibri", false, false},       {"calibrib", "Calibri", true, false},
    {"calibrii", "Calibri", false, true},       {"calibriz", "Calibri", true, true},
};

// The file name without folders and without its ".ttf".
std::string_view FileStem(std::string_view fontFile) {
    // Scans backwards so that the last separator decides: in "fonts/arialbd.ttf" it is found at i
    // = 6 and substr(6) leaves "arialbd.ttf". A name that ends in a separator becomes empty.
    for (std::size_t i = fontFile.size(); i > 0; --i) {
        if (IsPathSeparator(fontFile[i - 1])) {
            fontFile = fontFile.substr(i);
            break;
        }
    }
    const std::size_t extension = kTrueTypeExtension.size();
    // The size test must come first, because the unsigned subtraction would wrap for a name
    // shorter than the extension. Any other extension stays part of the stem.
    if (fontFile.size() >= extension &&
        EqualsIgnoringAsciiCase(fontFile.substr(fontFile.size() - extension), kTrueTypeExtension)) {
        fontFile.remove_suffix(extension);
    }
    return fontFile;
}

// Fields not set here stay zero from the initialiser, the height among them.
LogFontA DescriptionOf(std::string_view family, bool bold, bool italic) {
    LogFontA logFont{};
    logFont.lfWeight = bold ? kBoldWeight : kRegularWeight;
    logFont.lfItalic = italic ? 1 : 0;
    logFont.lfCharSet = 0;       // ANSI_CHARSET
    logFont.lfOutPrecision = 4;  // OUT_TT_PRECIS
    logFont.lfQuality = 3;       // NONANTIALIASED_QUALITY
    CopyText(logFont.lfFaceName, family);
    return logFont;
}

}  // namespace

LogFontA StyleLogFont(std::string_view fontFile, std::string_view family, uint32_t flags) {
    const std::string_view stem = FileStem(fontFile);
    std::string_view fileFamily = stem;
    bool bold = (flags & kFaceBold) != 0;
    bool italic = (flags & kFaceItalic) != 0;
    // The search runs even when a family is given, because the file's style still counts:
    // "arialbd.ttf" with family "Verdana" and no flags gives Verdana at weight 700.
    for (const FaceFile& file : kFaceFiles) {
        if (!EqualsIgnoringAsciiCase(file.stem, stem)) continue;
        fileFamily = file.family;
        bold = bold || file.bold;
        italic = italic || file.italic;
        break;
    }
    // Only an empty stem gets here, since every row of the table names a family.
    if (fileFamily.empty()) fileFamily = kFallbackFace;
    return DescriptionOf(family.empty() ? fileFamily : family, bold, italic);
}

// Rebuilds the description from two facts instead of copying it: a weight of 700 or more stays
// bold, anything lighter becomes 400 (600 does too), and the remaining fields take the values
// DescriptionOf sets.
LogFontA FallbackLogFont(const LogFontA& logFont) {
    return DescriptionOf(kFallbackFace, logFont.lfWeight >= kBoldWeight, logFont.lfItalic != 0);
}

}  // namespace dozevuv
