// TEXT and MTEXT as host calls: colour, BeginText, SHX strokes or, when no SHX file is found,
// TrueType outlines ("Arial" in compatible mode, the style's face in full mode), then EndText;
// in full mode SHX text of a heavy lineweight sits between SetLineWidth calls. Every text that
// passes the layer check gets its EndText.
#include "render/text_render.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "base/ascii.h"
#include "base/host_units.h"
#include "base/text.h"
#include "database/pen.h"
#include "dozevuv/sink.h"
#include "platform/font_file.h"
#include "platform/glyph_outline.h"
#include "render/aci_palette.h"
#include "render/entity_pen.h"
#include "render/entity_plane.h"
#include "render/render_pass.h"
#include "render/text_placement.h"
#include "text/code_pages.h"
#include "text/mtext_layout.h"
#include "text/shx_text_renderer.h"
#include "text/style_faces.h"
#include "text/text_codes.h"
#include "text/text_encoding.h"
#include "text/text_font_cache.h"
#include "text/truetype_text_renderer.h"

namespace dozevuv {

namespace {

// Width factor of SHX glyphs for MTEXT, and for a TEXT whose own factor is exactly zero.
constexpr double kDefaultWidthFactor = 0.85;
// Quadratic subdivision levels of the TrueType fallback.
constexpr int kTextSubdivisionDepth = 3;
constexpr std::string_view kShxExtension = ".SHX";
// TEXT generation flag 2: the glyphs drawn backwards, mirrored in x about the insertion point.
constexpr int kBackwards = 2;

// What the two renderers take from their bodies.
struct TextJob {
    double x, y;
    double height;
    double rotation;  // degrees
    uint32_t styleId;
    const char* text;  // the body's fixed buffer; not necessarily terminated
    double widthFactor;
    int generationFlags;
    bool mtext;
    const MTextBody* mtextBody;  // what full mode lays the lines out by; null for TEXT
    // TEXT justification (groups 72 and 73) and alignment point; 0 and unused for MTEXT.
    int hJustify = kJustifyLeft;
    int vJustify = kJustifyBaseline;
    double alignX = 0.0, alignY = 0.0;
    // Full mode: the width factor of TrueType glyphs (MTEXT draws them as the face gives them)
    // and the slant of all glyphs, degrees right of upright.
    double faceWidthFactor = 1.0;
    double obliqueAngle = 0.0;
};

// The baseline angle in radians of a text turned by degrees, drawn under the transform: the
// rotation added for the transforms of compatible mode, the direction of the image of the
// baseline under a general one (a plane turned over mirrors the angle too).
double BaselineAngle(double degrees, const BlockTransform& transform) {
    if (!transform.general) return (degrees + transform.rotation) * kDegreesToRadians;
    const double theta = degrees * kDegreesToRadians;
    const double dx = std::cos(theta);
    const double dy = std::sin(theta);
    const double* m = transform.linear;
    return std::atan2(m[2] * dx + m[3] * dy, m[0] * dx + m[1] * dy);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && EqualsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

// The body's text up to its terminator or the end of its buffer, whichever comes first.
std::string_view BodyText(const char* text) {
    const void* end = std::memchr(text, '\0', kTextCapacity);
    return std::string_view(text, end ? static_cast<std::size_t>(static_cast<const char*>(end) - text)
                                      : static_cast<std::size_t>(kTextCapacity));
}

// The last path component: a drawing names a font, never where it lives, so folders in its
// font file (absolute, "..", another system's drive) cannot lead outside the font folder.
std::string_view LastPathComponent(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsPathSeparator(path[i - 1])) return path.substr(i);
    }
    return path;
}

// The file fileName in the font folder, found as written or else in any letter case: its
// path in path, false when there is none or the path is longer than the buffer holds.
bool LocateShxFile(const RenderContext& context, const char* fileName, char* path, std::size_t capacity) {
    char folder[kPathCapacity];
    CopyText(folder, std::string_view(context.fontFolder, TextLength(context.fontFolder)));
    if (!JoinFontPath(path, capacity, folder, fileName)) return false;
    if (IsRegularFile(path)) return true;
    char storedName[kPathCapacity];
    return FindNameIgnoringCase(folder, fileName, storedName, sizeof storedName) &&
           JoinFontPath(path, capacity, folder, storedName);
}

// The SHX font for the style's font file (or the default name); null when no such file exists,
// it cannot be read, or a name or path is longer than the buffers hold. The folder is searched
// once per file name and each file read once per read.
std::shared_ptr<const ShxFontData> FindShxFont(RenderContext& context, const TextStyleRecord& style) {
    std::string_view name = LastPathComponent(std::string_view(style.fontFile, TextLength(style.fontFile)));
    if (name.empty()) name = std::string_view(context.defaultFontName, TextLength(context.defaultFontName));
    char fileName[kPathCapacity];
    const std::size_t extension = EndsWithIgnoringCase(name, kShxExtension) ? 0 : kShxExtension.size();
    if (name.empty() || name.size() + extension >= sizeof fileName) return nullptr;
    std::memcpy(fileName, name.data(), name.size());
    std::memcpy(fileName + name.size(), kShxExtension.data(), extension);
    fileName[name.size() + extension] = '\0';
    const std::string_view key(fileName, name.size() + extension);

    std::shared_ptr<const ShxFontData> font;
    if (context.fonts.FindShxName(key, font)) return font;
    char path[kPathCapacity];
    if (!LocateShxFile(context, fileName, path, sizeof path)) path[0] = '\0';
    return context.fonts.RememberShxName(key, path);
}

LogFontA ArialLogFont() {
    LogFontA logFont{};
    logFont.lfWeight = 0;        // FW_DONTCARE
    logFont.lfCharSet = 0;       // ANSI_CHARSET
    logFont.lfOutPrecision = 4;  // OUT_TT_PRECIS
    logFont.lfQuality = 3;       // NONANTIALIASED_QUALITY
    logFont.lfPitchAndFamily = 0;
    CopyText(logFont.lfFaceName, "Arial");
    return logFont;
}

// The face of a text without an SHX font: "Arial" in compatible mode, the style's face (or
// the fallback face) in full mode.
TrueTypeFace& FindStyleFace(RenderContext& context, const TextStyleRecord& style) {
    if (context.drawingMode != DrawingMode::kFull) return context.fonts.FindTrueTypeFace(ArialLogFont(), nullptr);
    const LogFontA logFont =
        StyleLogFont(std::string_view(style.fontFile, TextLength(style.fontFile)),
                     std::string_view(style.faceName, TextLength(style.faceName)), style.faceFlags);
    const LogFontA fallback = FallbackLogFont(logFont);
    return context.fonts.FindTrueTypeFace(logFont, &fallback);
}

// The em of a text of the height: the height itself in compatible mode; in full mode the
// height is that of the face's capitals, as CAD programs size TrueType text.
double EmHeight(const RenderContext& context, TrueTypeFace& face, double height) {
    if (context.drawingMode != DrawingMode::kFull) return height;
    const double capHeight = face.CapHeight();
    return capHeight > 0.0 ? height / capHeight : height;
}

// The byte the host's BeginText string holds for a character: its Windows-1252 byte, or '?'
// where it has none (the host interface takes bytes of that page).
constexpr char kNoHostByte = '?';
// Where a shape font files its special shapes 256 to 258, which "%%d", "%%p" and "%%c" reach.
constexpr uint8_t kShapeDegree = 248;
constexpr uint8_t kShapePlusMinus = 241;
constexpr uint8_t kShapeDiameter = 237;

int HostTextBytes(const char32_t* characters, std::size_t count, char* display) {
    for (std::size_t i = 0; i < count; ++i) {
        const int byte = UnicodeToSingleByte(kDefaultCodePage, characters[i]);
        display[i] = byte < 0 ? kNoHostByte : static_cast<char>(byte);
    }
    display[count] = '\0';
    return static_cast<int>(count);
}

// No shape of an SHX font: a value above every code point.
constexpr char32_t kNoShapeCode = 0xFFFFFFFF;

// The code a shape font files a sign's special shape at, or kNoShapeCode for other characters.
char32_t SpecialShapeCode(char32_t character) {
    switch (character) {
        case 0x00B0: return kShapeDegree;
        case 0x00B1: return kShapePlusMinus;
        case 0x00D8:
        case 0x2205:  // empty set, which drawings write for the diameter sign
        case 0x2300: return kShapeDiameter;
        default: return kNoShapeCode;
    }
}

// The code of a character in an SHX font: a unifont's is the code point; a shape font's is the
// byte of the drawing's code page, the degree, plus-minus and diameter signs (also U+2205 and
// U+2300) its special shapes. kNoShapeCode when the font has no shape for it.
char32_t ShxCode(const ShxFontData& font, const TextEncoding& encoding, char32_t character) {
    if (font.unifont) return font.ShapeOffset(character) != kNoShape ? character : kNoShapeCode;
    const char32_t special = SpecialShapeCode(character);
    if (special != kNoShapeCode && font.ShapeOffset(special) != kNoShape) return special;
    // A double-byte page has no single bytes above ASCII.
    const int byte = IsSingleByteCodePage(encoding.codePage) ? UnicodeToSingleByte(encoding.codePage, character)
                     : character < 0x80                      ? static_cast<int>(character)
                                                             : -1;
    if (byte < 0) return kNoShapeCode;
    const auto code = static_cast<char32_t>(byte);
    return font.ShapeOffset(code) != kNoShape ? code : kNoShapeCode;
}

// TEXT generation flag 4: the glyphs drawn upside down, mirrored in y about the baseline.
constexpr int kUpsideDown = 4;

// Where a full-mode text is drawn: origin in drawing units, angle in radians; its glyphs go to
// sink, none when it is only measured.
struct FullTextPlace {
    IReaderSink* sink;
    double originX, originY;
    double angle;
    double height;
    double widthFactor;
    int generationFlags;
    double faceWidthFactor;
    double slant;  // the tangent of the oblique angle
};

// A full-mode text after its BeginText: runs of the characters the SHX font has, drawn with it,
// and runs of the others, drawn with the TrueType face, each run starting where the last ended
// along the baseline (backwards where the SHX glyphs are mirrored). Without an SHX font the
// whole text is one TrueType run. Returns the signed advance along the baseline.
double DrawFullText(RenderContext& context, const std::shared_ptr<const ShxFontData>& shxFont,
                    const TextStyleRecord& style, const TextEncoding& encoding, const char32_t* characters,
                    std::size_t count, const FullTextPlace& place) {
    char32_t codes[kTextCapacity];
    bool inShx[kTextCapacity];
    for (std::size_t i = 0; i < count; ++i) {
        codes[i] = shxFont != nullptr ? ShxCode(*shxFont, encoding, characters[i]) : kNoShapeCode;
        inShx[i] = codes[i] != kNoShapeCode;
    }
    const double cosAngle = std::cos(place.angle);
    const double sinAngle = std::sin(place.angle);
    // Each flag bit counts here, where the compatible SHX path mirrors only for exactly 2.
    const bool backwards = (place.generationFlags & kBackwards) != 0;
    const bool upsideDown = (place.generationFlags & kUpsideDown) != 0;
    const double direction = backwards ? -1.0 : 1.0;
    double along = 0.0;
    for (std::size_t start = 0; start < count;) {
        std::size_t end = start + 1;
        while (end < count && inShx[end] == inShx[start]) ++end;
        const double x = place.originX + along * cosAngle;
        const double y = place.originY + along * sinAngle;
        if (inShx[start]) {
            ShxTextRenderer shx(place.sink, x, y, context.unitFactor, place.angle);
            shx.AdoptFont(shxFont);
            shx.SetGenerationFlags(backwards ? kMirroredInX : 0);
            shx.SetSlant(place.slant, upsideDown);
            along += direction * shx.DrawCodes(codes + start, end - start, place.height, place.widthFactor);
        } else {
            TrueTypeFace& face = FindStyleFace(context, style);
            TrueTypeTextRenderer& outlines = *face.renderer;
            outlines.Place(place.sink, x, y, context.unitFactor, place.angle);
            // Widened, slanted, then mirrored across the baseline's normal and the baseline.
            outlines.SetGlyphMatrix(direction * place.faceWidthFactor, direction * place.slant, 0.0,
                                    upsideDown ? -1.0 : 1.0);
            outlines.SetSubdivisionDepth(kTextSubdivisionDepth);
            along += direction * place.faceWidthFactor *
                     outlines.DrawString(*face.glyphs, characters + start, end - start,
                                         EmHeight(context, face, place.height));
        }
        start = end;
    }
    return along;
}

// The width factor of TrueType glyphs in an MTEXT run of widthFactor: "\W" scales them as it
// scales SHX strokes, from the factor 1 the face has outside any "\W".
double RunFaceWidthFactor(double widthFactor) { return widthFactor / kDefaultWidthFactor; }

// The advance of MTEXT runs, measured by drawing them for a host that keeps nothing.
class FullTextMeasure final : public MTextMeasure {
public:
    FullTextMeasure(RenderContext& context, const std::shared_ptr<const ShxFontData>& font,
                    const TextStyleRecord& style, const TextEncoding& encoding)
        : context_(context), font_(font), style_(style), encoding_(encoding) {}

    double Advance(const char32_t* characters, std::size_t count, double height, double widthFactor) override {
        const FullTextPlace place{nullptr, 0.0, 0.0, 0.0, height, widthFactor, 0, RunFaceWidthFactor(widthFactor),
                                  0.0};
        return std::fabs(DrawFullText(context_, font_, style_, encoding_, characters, count, place));
    }

private:
    RenderContext& context_;
    const std::shared_ptr<const ShxFontData>& font_;
    const TextStyleRecord& style_;
    const TextEncoding& encoding_;
};

// A full-mode MTEXT: its lines laid out in its own frame (the insertion point turned by the
// rotation), each line one BeginText and EndText at its baseline's start, its runs drawn
// where the layout put them.
void DrawFullMText(RenderContext& context, const std::shared_ptr<const ShxFontData>& font, const TextStyleRecord& style,
                   const TextEncoding& encoding, const TextJob& job, const BlockTransform& transform, double angle,
                   const FullTextPlace& place) {
    const MTextBody& body = *job.mtextBody;
    const MTextParameters parameters{
        job.height,     job.widthFactor, body.referenceWidth, body.lineSpacingFactor, body.lineSpacingStyle,
        body.attachment};
    FullTextMeasure measure(context, font, style, encoding);
    MTextLayout layout;
    LayOutMText(BodyText(job.text).substr(0, kTextCapacity - 1), encoding, parameters, measure, layout);
    const double theta = job.rotation * kDegreesToRadians;
    const double cosTheta = std::isfinite(theta) ? std::cos(theta) : 1.0;
    const double sinTheta = std::isfinite(theta) ? std::sin(theta) : 0.0;
    // Where a point of the text's frame lands, in drawing units.
    const auto toDrawing = [&](double x, double y, double& outX, double& outY) {
        TransformPoint(transform, job.x + x * cosTheta - y * sinTheta, job.y + x * sinTheta + y * cosTheta, outX, outY);
    };
    // Run heights follow the y scale as the text height does.
    const double scale = std::fabs(transform.scaleY);
    char display[kTextCapacity];
    for (const MTextLine& line : layout.lines) {
        if (line.count == 0) continue;
        double startX = 0.0;
        double startY = 0.0;
        toDrawing(line.x, line.y, startX, startY);
        const int length = HostTextBytes(layout.characters.data() + line.begin, line.count, display);
        context.sink->BeginText(display, length, ToHostInt(startX * context.unitFactor),
                                ToHostInt(startY * context.unitFactor), angle, 0, 0, 0, 0, 0);
        for (std::size_t r = line.firstRun; r < line.firstRun + line.runCount; ++r) {
            const MTextRun& run = layout.runs[r];
            FullTextPlace runPlace = place;
            toDrawing(line.x + run.x, line.y + run.y, runPlace.originX, runPlace.originY);
            runPlace.height = run.height * scale;
            runPlace.widthFactor = run.widthFactor;
            runPlace.faceWidthFactor = RunFaceWidthFactor(run.widthFactor);
            DrawFullText(context, font, style, encoding, layout.characters.data() + run.begin, run.count, runPlace);
        }
        context.sink->EndText();
    }
}

// A full-mode TEXT placed by its justification, the job's point, angle, height and width
// factor changed to where its baseline starts; its width measured without drawing.
void JustifyJob(RenderContext& context, const std::shared_ptr<const ShxFontData>& shxFont, const TextStyleRecord& style,
                const TextEncoding& encoding, const char32_t* characters, std::size_t count, TextJob& job) {
    const TextJustification text{job.hJustify,
                                 job.vJustify,
                                 {job.x, job.y},
                                 {job.alignX, job.alignY},
                                 job.height,
                                 job.rotation,
                                 job.widthFactor,
                                 (job.generationFlags & kBackwards) != 0,
                                 (job.generationFlags & kUpsideDown) != 0};
    if (!IsJustified(text)) return;
    const FullTextPlace measure{nullptr, 0.0, 0.0, 0.0, job.height, job.widthFactor, 0, job.faceWidthFactor, 0.0};
    const double width = std::fabs(DrawFullText(context, shxFont, style, encoding, characters, count, measure));
    const TextPlacement place = PlaceText(text, width);
    job.x = place.x;
    job.y = place.y;
    job.rotation = place.rotation;
    job.height = place.height;
    job.widthFactor = place.widthFactor;
    job.faceWidthFactor *= place.widthStretch;
}

void RenderTextJob(DrawingDatabase& database, RenderContext& context, const EntityHeader& header, TextJob job,
                   const BlockTransform& transform) {
    const EntityAppearance appearance = ResolveAppearance(database, header, context.drawingMode);
    if (appearance.colourIndex < 0) return;
    // Text follows its block like any other geometry: the insertion point takes the whole
    // transform, the baseline turns with the block, and the height follows the y scale. A
    // rotation beyond the range of doubles has no direction: such a text is not drawn, like an
    // arc without finite angles.
    if (!std::isfinite(BaselineAngle(job.rotation, transform))) return;
    IReaderSink* sink = context.sink;
    sink->SetColor(appearance.hostColour);

    TextStyleRecord style{};
    if (job.styleId != 0) {
        style.id = job.styleId;
        if (FindTableRecord(database, kTableStyle, kNavById, &style) == 0) style = TextStyleRecord{};
    }

    // SHX strokes are lines and take the text's lineweight in full mode; TrueType glyphs are
    // fills, which CAD programs draw without one.
    std::shared_ptr<const ShxFontData> font = FindShxFont(context, style);
    const int lineWidth =
        context.drawingMode == DrawingMode::kFull && font ? LineweightWidth(PenLineweight(appearance.pen)) : 0;
    if (lineWidth != 0) sink->SetLineWidth(lineWidth);

    const bool full = context.drawingMode == DrawingMode::kFull;
    const TextEncoding encoding = DrawingTextEncoding(database.fileVersion, database.codePage);
    char32_t characters[kTextCapacity];
    std::size_t count = 0;
    if (full && job.mtextBody == nullptr) {
        // Cut as the compatible copy is, so that the string and its terminator fit display.
        const std::string_view value = BodyText(job.text).substr(0, kTextCapacity - 1);
        count = DecodeDisplayText(value, encoding, job.mtext, characters);
        JustifyJob(context, font, style, encoding, characters, count, job);
    }
    const double angle = BaselineAngle(job.rotation, transform);
    const double height = job.height * std::fabs(transform.scaleY);
    double originX = 0.0;
    double originY = 0.0;
    TransformPoint(transform, job.x, job.y, originX, originY);
    // A general map that turns the drawing over mirrors SHX glyphs, and in full mode TrueType
    // glyphs as well: the mirror image of a text along the baseline is the text drawn backwards
    // along the opposite direction.
    const bool turnedOver = (font || full) && transform.general && IsMirrored(transform);
    const double glyphAngle = turnedOver ? angle + kPi : angle;
    const int generationFlags = turnedOver ? job.generationFlags ^ kBackwards : job.generationFlags;

    char display[kTextCapacity];
    if (full) {
        const FullTextPlace place{sink,
                                  originX,
                                  originY,
                                  glyphAngle,
                                  height,
                                  job.widthFactor,
                                  generationFlags,
                                  job.faceWidthFactor,
                                  std::tan(job.obliqueAngle * kDegreesToRadians)};
        if (job.mtextBody != nullptr) {
            DrawFullMText(context, font, style, encoding, job, transform, angle, place);
            if (lineWidth != 0) sink->SetLineWidth(0);
            return;
        }
        const int length = HostTextBytes(characters, count, display);
        sink->BeginText(display, length, ToHostInt(originX * context.unitFactor),
                        ToHostInt(originY * context.unitFactor), angle, 0, 0, 0, 0, 0);
        DrawFullText(context, font, style, encoding, characters, count, place);
    } else {
        char source[kTextCapacity];
        CopyText(source, BodyText(job.text));
        const int length = job.mtext ? StripMTextCodes(source, display) : TranslateTextCodes(source, display);
        sink->BeginText(display, length, ToHostInt(originX * context.unitFactor),
                        ToHostInt(originY * context.unitFactor), angle, 0, 0, 0, 0, 0);
        if (font) {
            ShxTextRenderer shx(sink, originX, originY, context.unitFactor, glyphAngle);
            shx.AdoptFont(std::move(font));
            shx.SetGenerationFlags(generationFlags);
            shx.DrawString(display, height, job.widthFactor);
        } else if (display[0] != '\0') {
            // An empty text would only pay for finding the face.
            TrueTypeFace& face = FindStyleFace(context, style);
            TrueTypeTextRenderer& outlines = *face.renderer;
            outlines.Place(sink, originX, originY, context.unitFactor, angle);
            outlines.SetSubdivisionDepth(kTextSubdivisionDepth);
            outlines.DrawString(*face.glyphs, display, EmHeight(context, face, height));
        }
    }
    sink->EndText();
    if (lineWidth != 0) sink->SetLineWidth(0);
}

}  // namespace

void RenderText(DrawingDatabase& database, RenderContext& context, const EntityHeader& header, const TextBody& body,
                const BlockTransform& transform) {
    const TextJob job{body.insertion[0], body.insertion[1], body.height, body.rotation, body.styleId, body.text,
                      body.widthFactor == 0.0 ? kDefaultWidthFactor : body.widthFactor, body.generationFlags, false,
                      nullptr, body.hJustify, body.vJustify, body.alignment[0], body.alignment[1],
                      // A TEXT without a width factor has the factor 1.
                      body.widthFactor == 0.0 ? 1.0 : body.widthFactor, body.obliqueAngle};
    RenderTextJob(database, context, header, job, transform);
}

void RenderMText(DrawingDatabase& database, RenderContext& context, const EntityHeader& header, const MTextBody& body,
                 const BlockTransform& transform) {
    TextJob job{body.insertion[0], body.insertion[1],   body.height, body.rotation, body.styleId,
                body.text,         kDefaultWidthFactor, 0,           true,          &body};
    BlockTransform frame;
    if (context.drawingMode == DrawingMode::kFull && MTextFrame(header, body, transform, frame)) {
        // The frame holds the insertion point and the baseline.
        job.x = job.y = job.rotation = 0.0;
        RenderTextJob(database, context, header, job, frame);
        return;
    }
    RenderTextJob(database, context, header, job, transform);
}

bool JoinFontPath(char* destination, std::size_t capacity, const char* folder, const char* name) {
    const std::size_t folderLength = std::strlen(folder);
    const std::size_t nameLength = std::strlen(name);
    const bool separator = folderLength != 0 && !IsPathSeparator(folder[folderLength - 1]);
    const std::size_t total = folderLength + (separator ? 1 : 0) + nameLength;
    if (capacity == 0 || total >= capacity) return false;
    std::memcpy(destination, folder, folderLength);
    std::size_t at = folderLength;
    if (separator) destination[at++] = kPathSeparator;
    std::memcpy(destination + at, name, nameLength);
    destination[total] = '\0';
    return true;
}

}  // namespace dozevuv
