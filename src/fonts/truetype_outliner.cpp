// TrueTypeOutliner: native outline records to closed, flattened contours. Every record is
// bounds-checked against its contour and the buffer before it is read.
#include "fonts/truetype_outliner.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace dozevuv {

namespace {

// The em the outlines are asked for: glyph units per text height.
constexpr int32_t kEmUnits = 1000;

constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;

// Arithmetic halving of a sum, rounding toward minus infinity; the sum cannot overflow in 64 bits.
int32_t HalfSum(int32_t a, int32_t b) { return static_cast<int32_t>((static_cast<int64_t>(a) + b) >> 1); }

// Midpoint of two FIXED values truncated toward zero, as the implied on-curve points are made.
int32_t Midpoint(int32_t a, int32_t b) { return static_cast<int32_t>((static_cast<int64_t>(a) + b) / 2); }

// Copies the bytes out because a record may start at any address, which a cast to PointFx would
// not allow. The caller must already have checked that a whole PointFx lies at that place.
PointFx ReadPointFx(const uint8_t* at) {
    PointFx point;
    std::memcpy(&point, at, sizeof point);
    return point;
}

// Table tags, the first letter in the high byte, and the big-endian fields read from them.
constexpr uint32_t kHeadTable = 0x68656164;  // "head"
constexpr uint32_t kOs2Table = 0x4F532F32;   // "OS/2"
constexpr uint32_t kUnitsPerEmOffset = 18;   // head.unitsPerEm
constexpr uint32_t kCapHeightOffset = 88;    // OS/2.sCapHeight, present from version 2 on
constexpr uint16_t kCapHeightVersion = 2;
// The range of units per em a TrueType face may declare.
constexpr uint16_t kMinUnitsPerEm = 16;
constexpr uint16_t kMaxUnitsPerEm = 16384;

// The big-endian 16-bit field at offset of the face's table; false when the table ends before it.
bool ReadTableField(GlyphFont& font, uint32_t tag, uint32_t offset, uint16_t& value) {
    uint8_t bytes[2];
    if (font.GetFontTable(tag, offset, sizeof bytes, bytes) != sizeof bytes) return false;
    // Big-endian whatever the host: bytes 0x08 0x00 give 2048.
    value = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
    return true;
}

}  // namespace

// Height of the capitals as a fraction of the em, taken from the face's own tables where they give
// a plausible value, otherwise measured on the letter H, and 0.0 when both fail. A table height of
// 1466 at 2048 units per em gives about 0.716.
double CapHeightOfEm(GlyphFont& font) {
    uint16_t unitsPerEm = 0;
    uint16_t version = 0;
    uint16_t capHeight = 0;
    // The order of the tests matters: the range test keeps 0 away from the division below, and the
    // version is read first because an older table does not have the cap height field.
    if (ReadTableField(font, kHeadTable, kUnitsPerEmOffset, unitsPerEm) && unitsPerEm >= kMinUnitsPerEm &&
        unitsPerEm <= kMaxUnitsPerEm && ReadTableField(font, kOs2Table, 0, version) && version >= kCapHeightVersion &&
        ReadTableField(font, kOs2Table, kCapHeightOffset, capHeight)) {
        // The field is signed in the table, so 0xFFFF means -1 and is turned down here instead of
        // passing as 65535.
        const auto signedHeight = static_cast<int16_t>(capHeight);
        if (signedHeight > 0 && signedHeight <= 2 * unitsPerEm) {
            return static_cast<double>(signedHeight) / unitsPerEm;
        }
    }
    // A size of 0 with no buffer asks for the metrics only. H stands on the baseline, so the top
    // of its box is the cap height. Dividing by kEmUnits is right only for a font made at that em,
    // as CreateFace does.
    GlyphMetrics metrics{};
    if (font.GetGlyphOutline('H', metrics, 0, nullptr) == kGdiError || metrics.gmptGlyphOriginY <= 0 ||
        metrics.gmptGlyphOriginY > 2 * kEmUnits) {
        return 0.0;
    }
    return static_cast<double>(metrics.gmptGlyphOriginY) / kEmUnits;
}

// Asks twice: first for the size and metrics, then for the records themselves. Both queries call
// it only for a glyph still in state kUnqueried, and the state it leaves decides how
// DrawCharacters treats the character.
template <typename Ask>
void GlyphOutlineCache::Fill(Glyph& glyph, Ask ask) {
    glyph.records.clear();
    glyph.metrics = GlyphMetrics{};
    const uint32_t size = ask(glyph.metrics, 0, nullptr);
    if (size == kGdiError) {
        glyph.state = Glyph::kMissing;
        return;
    }
    if (size != 0) {
        try {
            glyph.records.assign(size, 0);
        } catch (const std::bad_alloc&) {
            // Drawn as a glyph without an outline this time; asked again at its next use.
            glyph.records.clear();
            // The state stays kUnqueried but the metrics of the first call are kept, so the
            // character still advances the pen.
            return;
        }
        // A second answer of another size means the records cannot be relied on; DrawCharacters
        // ends the text at such a glyph.
        if (ask(glyph.metrics, size, glyph.records.data()) != size) {
            glyph.state = Glyph::kUnreadable;
            return;
        }
    }
    // Also reached with size 0, as for a space: no records, but a valid advance.
    glyph.state = Glyph::kOutlined;
}

GlyphOutlineCache::Glyph& GlyphOutlineCache::Query(uint8_t ch) {
    Glyph& glyph = glyphs_[ch];
    if (glyph.state != Glyph::kUnqueried) return glyph;
    Fill(glyph, [this, ch](GlyphMetrics& metrics, uint32_t bufferSize, void* buffer) {
        return font_.GetGlyphOutline(ch, metrics, bufferSize, buffer);
    });
    return glyph;
}

// The returned reference holds only until a later call empties the map, so the caller must finish
// with one glyph before asking for the next.
GlyphOutlineCache::Glyph& GlyphOutlineCache::QueryCodePoint(char32_t codePoint) {
    const auto found = codePointGlyphs_.find(codePoint);
    if (found != codePointGlyphs_.end() && found->second.state != Glyph::kUnqueried) return found->second;
    // A full cache is dropped whole, which bounds its memory. An entry left kUnqueried by a failed
    // allocation is already in the map, so filling it again does not trigger this.
    if (found == codePointGlyphs_.end() && codePointGlyphs_.size() >= limits::kMaxCodePointGlyphs) {
        codePointGlyphs_.clear();
    }
    Glyph& glyph = codePointGlyphs_[codePoint];
    Fill(glyph, [this, codePoint](GlyphMetrics& metrics, uint32_t bufferSize, void* buffer) {
        return font_.GetGlyphOutlineW(codePoint, metrics, bufferSize, buffer);
    });
    return glyph;
}

// Halves go up, also below zero: -2.5 is stored as value -3 with fract 0x8000 and becomes -2.
int32_t RoundFixed(Fixed value) { return value.value + (value.fract >= 0x8000 ? 1 : 0); }

// Drops the fraction, which rounds down: -2.5 gives -3.
int32_t FixedIntegerPart(Fixed value) { return value.value; }

TrueTypeOutliner::TrueTypeOutliner() : logFont_{}, outlineScale_(0.0), subdivisionDepth_(5) {
    // Room for every glyph of an ordinary face; larger glyphs grow the buffers.
    glyphPoints_.reserve(2 * 4000);
    counts_.reserve(50);
}

TrueTypeOutliner::~TrueTypeOutliner() = default;

// Moves the points to the pen while still in glyph units, then scales. The pen is 64 bits wide, so
// the sum is too. With x 500, pen 1200 and scale 0.0025 the result is 4.25.
void TrueTypeOutliner::EmitFlattened(const FlattenedGlyph& glyph) {
    std::size_t total = 0;
    for (int i = 0; i < glyph.contourCount; ++i) total += static_cast<std::size_t>(glyph.counts[i]);
    // Only grown, as the points are all written below; EmitGlyph reads as many as the counts say.
    if (scaled_.size() < 2 * total) scaled_.resize(2 * total);
    for (std::size_t i = 0; i < 2 * total; i += 2) {
        scaled_[i] = static_cast<double>(glyph.points[i] + glyph.penX) * glyph.scale;
        scaled_[i + 1] = static_cast<double>(glyph.points[i + 1] + glyph.penY) * glyph.scale;
    }
    EmitGlyph(scaled_.data(), glyph.counts, glyph.contourCount);
}

void TrueTypeOutliner::EmitGlyph(const double* points, const int* counts, int contourCount) {
    (void)points;
    (void)counts;
    (void)contourCount;
}

void TrueTypeOutliner::EmitContour(const double* points, int count) {
    (void)points;
    (void)count;
}

void TrueTypeOutliner::SetLogFont(const LogFontA& logFont) { logFont_ = logFont; }

std::unique_ptr<GlyphFont> TrueTypeOutliner::CreateFace(const LogFontA& logFont) {
    LogFontA atEm = logFont;
    // In a LOGFONT a negative height asks for the em height, a positive one for the cell height.
    // The caller's own height is thus ignored, and the size comes from outlineScale_ alone.
    atEm.lfHeight = -kEmUnits;
    return CreateGlyphFont(atEm);
}

void TrueTypeOutliner::DrawString(const char* text, double height) {
    // An empty text would only pay for finding the face.
    if (text == nullptr || *text == '\0') return;
    const std::unique_ptr<GlyphFont> font = CreateFace(logFont_);
    DrawString(*font, text, height);
}

void TrueTypeOutliner::DrawString(GlyphFont& font, const char* text, double height) {
    if (text == nullptr) return;
    // This cache lives for one call. To reuse outlines between texts, keep a GlyphOutlineCache and
    // call the overload that takes it.
    const auto glyphs = std::make_unique<GlyphOutlineCache>(font);
    DrawString(*glyphs, text, height);
}

void TrueTypeOutliner::DrawString(GlyphOutlineCache& glyphs, const char* text, double height) {
    if (text == nullptr) return;
    // 0.001 is one over kEmUnits, so the two must change together. A negative height draws the
    // same as its positive value.
    outlineScale_ = std::fabs(height * 0.001);
    DrawCharacters(glyphs, reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

// Returns where the pen ends, in drawing units and counted from the last carriage return: advances
// of 600 and 700 at height 2 give 2.6.
double TrueTypeOutliner::DrawString(GlyphOutlineCache& glyphs, const char32_t* text, std::size_t length,
                                    double height) {
    if (text == nullptr) return 0.0;
    outlineScale_ = std::fabs(height * 0.001);
    return static_cast<double>(DrawCharacters(glyphs, text, length)) * outlineScale_;
}

template <typename Char>
int64_t TrueTypeOutliner::DrawCharacters(GlyphOutlineCache& glyphs, const Char* text, std::size_t length) {
    int64_t penX = 0;
    int64_t penY = 0;
    for (std::size_t i = 0; i < length; ++i) {
        // Starts one em higher for each line feed, so the last line lands on y 0: "A\nB" draws A
        // at 1000 and B at 0.
        if (text[i] == kLineFeed) penY += kEmUnits;
    }

    for (std::size_t i = 0; i < length; ++i) {
        const Char ch = text[i];
        // A line feed only moves down; going back to x 0 takes a carriage return.
        if (ch == kLineFeed) {
            penY -= kEmUnits;
            continue;
        }
        if (ch == kCarriageReturn) {
            penX = 0;
            continue;
        }
        GlyphOutlineCache::Glyph& glyph =
            std::is_same_v<Char, char32_t> ? glyphs.QueryCodePoint(ch) : glyphs.Query(static_cast<uint8_t>(ch));
        // The metrics of a failed query are not trusted: such a character takes no room.
        if (glyph.state == GlyphOutlineCache::Glyph::kMissing) continue;
        if (glyph.state == GlyphOutlineCache::Glyph::kUnreadable) break;
        if (!glyph.records.empty()) {
            try {
                if (glyph.flattenedDepth != subdivisionDepth_) {
                    // Marks the cached points as unusable while they are rebuilt. If memory runs
                    // out halfway, the next use flattens again instead of drawing a partial glyph.
                    glyph.flattenedDepth = 0;
                    FlattenRecords(glyph.records.data(), static_cast<uint32_t>(glyph.records.size()), glyph.points,
                                   glyph.counts);
                    glyph.flattenedDepth = subdivisionDepth_;
                }
                EmitAtPen(glyph.points, glyph.counts, penX, penY);
            } catch (const std::bad_alloc&) {
                // The glyph is skipped; the text goes on with the next character.
            }
        }
        // Also reached when the glyph was skipped for lack of memory, so the characters after it
        // keep their places.
        penX += glyph.metrics.gmCellIncX;
    }
    return penX;
}

// Works in the outliner's own buffers instead of a cached glyph's, and draws at whatever
// outlineScale_ currently holds.
void TrueTypeOutliner::ParseGlyphOutline(const uint8_t* buffer, uint32_t size, int64_t penX, int64_t penY) {
    FlattenRecords(buffer, size, glyphPoints_, counts_);
    EmitAtPen(glyphPoints_, counts_, penX, penY);
}

// Walks contour by contour: a header, then line and spline records up to the header's stated end.
// A damaged record ends the walk, but the contour it is in is still closed and counted with the
// points read so far.
void TrueTypeOutliner::FlattenRecords(const uint8_t* buffer, uint32_t size, std::vector<int32_t>& glyphPoints,
                                      std::vector<int>& counts) const {
    glyphPoints.clear();
    counts.clear();
    if (buffer == nullptr) return;

    // Each curve becomes 2^(depth-1) chords of two points each: 32 points at depth 5.
    const int pointsPerSegment = 1 << subdivisionDepth_;
    std::size_t p = 0;
    bool intact = true;
    while (intact && size - p >= sizeof(TtPolygonHeader)) {
        TtPolygonHeader header;
        std::memcpy(&header, buffer + p, sizeof header);
        // A length of at least one header makes every pass move forward, and one within the buffer
        // keeps p at or below size, so size - p cannot wrap.
        if (header.dwType != kTtPolygonType || header.cb < sizeof header || header.cb > size - p) break;
        // The closing points need room too; a glyph at the limit ends here.
        if (glyphPoints.size() / 2 + 2 > limits::kMaxGlyphPoints) break;

        const std::size_t end = p + header.cb;
        const std::size_t first = glyphPoints.size();
        int k = 0;
        RawPoint last{FixedToRaw(header.pfxStart.x), FixedToRaw(header.pfxStart.y)};
        std::size_t c = p + sizeof header;
        while (c < end) {
            TtPolyCurveHead curve;
            if (end - c < sizeof curve) {
                intact = false;
                break;
            }
            std::memcpy(&curve, buffer + c, sizeof curve);
            const std::size_t bytes = sizeof curve + sizeof(PointFx) * curve.cpfx;
            if (end - c < bytes) {
                intact = false;
                break;
            }
            const uint8_t* apfx = buffer + c + sizeof curve;
            // Two points stay set aside for closing the contour. The test before the contour and
            // the ones below keep this subtraction from going below zero.
            const std::size_t room = limits::kMaxGlyphPoints - 2 - glyphPoints.size() / 2;
            if (curve.wType == kTtPrimLine) {
                if (curve.cpfx > room) {
                    intact = false;
                    break;
                }
                for (int i = 0; i < curve.cpfx; ++i) {
                    const PointFx point = ReadPointFx(apfx + sizeof(PointFx) * i);
                    glyphPoints.push_back(RoundFixed(point.x));
                    glyphPoints.push_back(RoundFixed(point.y));
                }
                k += curve.cpfx;
            } else if (curve.wType == kTtPrimQSpline) {
                // A spline of n points holds n - 1 curves, so 4 points need room for 96 at depth
                // 5. Fewer than 2 would make the loop below read past the record.
                if (curve.cpfx < 2 || static_cast<std::size_t>(curve.cpfx - 1) * pointsPerSegment > room) {
                    intact = false;
                    break;
                }
                RawPoint a = last;
                int i = 0;
                while (i < curve.cpfx) {
                    const PointFx bFx = ReadPointFx(apfx + sizeof(PointFx) * i);
                    const RawPoint b{FixedToRaw(bFx.x), FixedToRaw(bFx.y)};
                    ++i;
                    const PointFx nextFx = ReadPointFx(apfx + sizeof(PointFx) * i);
                    const RawPoint next{FixedToRaw(nextFx.x), FixedToRaw(nextFx.y)};
                    RawPoint cPoint = next;
                    // Only the last point lies on the curve. Before it, next is another control
                    // point: the curve ends midway to it, and i stays so that it is read again as
                    // the next b. Points P, Q, E give the curves (last, P, mid PQ) and (mid PQ, Q,
                    // E).
                    if (i == curve.cpfx - 1) {
                        ++i;
                    } else {
                        cPoint = RawPoint{Midpoint(b.x, next.x), Midpoint(b.y, next.y)};
                    }
                    Flatten(glyphPoints, a, b, cPoint, 1);
                    k += pointsPerSegment;
                    a = cPoint;
                }
            }
            // Needed after lines as well, since a following spline starts at this point, kept
            // unrounded.
            if (curve.cpfx > 0) {
                const PointFx tail = ReadPointFx(apfx + sizeof(PointFx) * (curve.cpfx - 1));
                last = RawPoint{FixedToRaw(tail.x), FixedToRaw(tail.y)};
            }
            c += bytes;
        }

        // Explicitly closed: the start point (integer parts), then the first delivered point.
        glyphPoints.push_back(FixedIntegerPart(header.pfxStart.x));
        glyphPoints.push_back(FixedIntegerPart(header.pfxStart.y));
        // In a contour that delivered no points this is the start point just added, giving a
        // contour of two equal points.
        const int32_t firstX = glyphPoints[first];
        const int32_t firstY = glyphPoints[first + 1];
        glyphPoints.push_back(firstX);
        glyphPoints.push_back(firstY);
        counts.push_back(k + 2);
        p = end;
    }
}

void TrueTypeOutliner::EmitAtPen(const std::vector<int32_t>& glyphPoints, const std::vector<int>& counts, int64_t penX,
                                 int64_t penY) {
    // Without contours EmitGlyph is not called at all.
    if (counts.empty()) return;
    EmitFlattened(
        FlattenedGlyph{glyphPoints.data(), counts.data(), static_cast<int>(counts.size()), penX, penY, outlineScale_});
}

// Appends to out without clearing it and returns the number of points, not of coordinates.
int TrueTypeOutliner::FlattenQuadratic(std::vector<int32_t>& out, PointFx a, PointFx b, PointFx c) const {
    Flatten(out, RawPoint{FixedToRaw(a.x), FixedToRaw(a.y)}, RawPoint{FixedToRaw(b.x), FixedToRaw(b.y)},
            RawPoint{FixedToRaw(c.x), FixedToRaw(c.y)}, 1);
    return 1 << subdivisionDepth_;
}

// Splits the curve at its middle point m and recurses into both halves in order. Neighbouring
// chords share an end, so inner points appear twice in out. Callers start at level 1; another
// start would break the point count they rely on.
void TrueTypeOutliner::Flatten(std::vector<int32_t>& out, RawPoint a, RawPoint b, RawPoint c, int level) const {
    if (level >= subdivisionDepth_) {
        // Rounding happens only here; the halving above works on raw fixed-point values, so
        // whole-unit rounding errors do not build up from level to level.
        out.push_back(RoundFixed(FixedFromRaw(a.x)));
        out.push_back(RoundFixed(FixedFromRaw(a.y)));
        out.push_back(RoundFixed(FixedFromRaw(c.x)));
        out.push_back(RoundFixed(FixedFromRaw(c.y)));
        return;
    }
    const RawPoint ab{HalfSum(a.x, b.x), HalfSum(a.y, b.y)};
    const RawPoint bc{HalfSum(b.x, c.x), HalfSum(b.y, c.y)};
    const RawPoint m{HalfSum(ab.x, bc.x), HalfSum(ab.y, bc.y)};
    Flatten(out, a, ab, m, level + 1);
    Flatten(out, m, bc, c, level + 1);
}

}  // namespace dozevuv
