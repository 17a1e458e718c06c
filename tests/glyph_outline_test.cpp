// The glyph-outline service: the Windows-1252 table, the native record layout of outline
// points, and the installed face that stands in for "Arial" at an em of 1000.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/text.h"
#include "fonts/truetype_outliner.h"
#include "platform/cp1252.h"
#include "platform/glyph_outline.h"
#include "platform/outline_records.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

// Joins the halves into one 16.16 number, value + fract / 65536, so the fraction counts upward
// even below zero: value -1 with fract 0x8208 gives 0xFFFF8208. The shift is done unsigned to keep
// a negative value's bits intact.
int32_t Raw(Fixed value) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(value.value)) << 16) | value.fract);
}

// The fraction is the first member of Fixed, hence the leading 0; whole units must fit in 16
// signed bits.
PointFx Units(int x, int y) { return PointFx{Fixed{0, static_cast<int16_t>(x)}, Fixed{0, static_cast<int16_t>(y)}}; }

// Shows the two halves as stored, so minus one half reads "-1+32768/65536". Keeping the raw
// fraction makes comparisons exact.
std::string Text(PointFx p) {
    auto one = [](Fixed f) {
        std::string s = std::to_string(f.value);
        if (f.fract != 0) s += "+" + std::to_string(f.fract) + "/65536";
        return s;
    };
    return one(p.x) + "," + one(p.y);
}

// The records of an outline as text: "start x,y", "line x,y ...", "qspline x,y ...".
std::vector<std::string> Describe(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> out;
    std::size_t p = 0;
    // Stops when less than a header remains; such a rest is reported after the loop instead of
    // being ignored.
    while (p + sizeof(TtPolygonHeader) <= bytes.size()) {
        TtPolygonHeader header;
        // Copied out rather than cast, since a position in the byte vector need not be aligned for
        // the struct.
        std::memcpy(&header, bytes.data() + p, sizeof header);
        // The length is checked before it is used: one smaller than the header could keep p from
        // advancing, and one larger than the rest would lead past the buffer. The loop condition
        // keeps the subtraction from wrapping.
        if (header.dwType != kTtPolygonType || header.cb < sizeof header || header.cb > bytes.size() - p) {
            out.push_back("bad header");
            return out;
        }
        out.push_back("start " + Text(header.pfxStart));
        std::size_t c = p + sizeof header;
        while (c < p + header.cb) {
            TtPolyCurveHead curve;
            std::memcpy(&curve, bytes.data() + c, sizeof curve);
            std::string line = curve.wType == kTtPrimLine ? "line" : curve.wType == kTtPrimQSpline ? "qspline" : "?";
            // A record is 4 bytes of type and count followed by 8 bytes per point. It has to end
            // inside its own contour, not merely inside the buffer, before its points are read.
            if (c + 4 + 8 * curve.cpfx > p + header.cb) {
                out.push_back("bad record");
                return out;
            }
            for (int i = 0; i < curve.cpfx; ++i) {
                PointFx point;
                std::memcpy(&point, bytes.data() + c + 4 + 8 * i, sizeof point);
                line += " " + Text(point);
            }
            out.push_back(line);
            c += 4 + 8 * static_cast<std::size_t>(curve.cpfx);
        }
        // A contour's length includes its header, so this lands on the next header.
        p += header.cb;
    }
    if (p != bytes.size()) out.push_back("trailing bytes");
    return out;
}

TEST(Cp1252, MapsTheAnsiCodePage) {
    // Bytes outside 0x80 to 0x9F keep their value, and so do 0x81 and 0x9D within that range; the
    // others sampled there move, such as 0x80 to the euro sign at 0x20AC.
    const std::pair<uint8_t, char32_t> cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8C, 0x0152}, {0x99, 0x2122},
        {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xB0, 0x00B0}, {0xB1, 0x00B1}, {0xD8, 0x00D8}, {0xFF, 0x00FF},
    };
    // The braces turn the byte into an int, which prints as a number instead of a character.
    for (const auto& [byte, code] : cases) EXPECT_EQ(Cp1252ToUnicode(byte), code) << int{byte};
}

TEST(FixedFrom26Dot6, IntegerPartAndReplicatedFraction) {
    // The input counts 64ths. The integer part rounds down and the six fraction bits are repeated
    // to fill sixteen: 32 is 100000 in binary and becomes 1000001000001000, or 0x8208, and 63
    // becomes 0xFFFF. So -32 is -1 plus 0x8208. Values beyond the 16-bit integer part saturate at
    // either end, as the last two pairs show.
    const std::pair<int64_t, uint32_t> cases[] = {
        {0, 0x00000000},  {64, 0x00010000},  {-64, 0xFFFF0000},   {32, 0x00008208},      {63, 0x0000FFFF},
        {-1, 0xFFFFFFFF}, {-32, 0xFFFF8208}, {64000, 0x03E80000}, {1 << 30, 0x7FFFFFFF}, {-(1ll << 30), 0x80000000},
    };
    for (const auto& [value, raw] : cases) {
        EXPECT_EQ(static_cast<uint32_t>(Raw(FixedFrom26Dot6(value))), raw) << value;
    }
}

TEST(OutlineRecords, ContoursAreLaidOutAsNativeRecords) {
    // On-curve points end straight or curved pieces; off-curve points are the control points of
    // quadratic curves. A run of control points is written together with the on-curve point that
    // ends it. A closing straight edge is left implicit, while a closing curve names the start
    // point again. With no on-curve point, the start is the midpoint of the last and first: (1,0)
    // and (0,10) give 0.5,5.
    auto on = [](int x, int y) { return OutlinePoint{Units(x, y), true}; };
    auto off = [](int x, int y) { return OutlinePoint{Units(x, y), false}; };
    struct Case {
        const char* name;
        std::vector<OutlinePoint> contour;
        std::vector<std::string> records;
    } const cases[] = {
        {"lines only", {on(0, 0), on(10, 0), on(10, 10)}, {"start 0,0", "line 10,0 10,10"}},
        {"off-curve run then lines",
         {on(0, 0), off(5, -5), off(10, 0), on(10, 10), on(0, 10)},
         {"start 0,0", "qspline 5,-5 10,0 10,10", "line 0,10"}},
        {"run closing back to the start",
         {on(0, 0), on(10, 0), off(10, 10)},
         {"start 0,0", "line 10,0", "qspline 10,10 0,0"}},
        {"first point off-curve starts at the last",
         {off(0, 10), on(10, 10), off(10, 0), on(0, 0)},
         {"start 0,0", "qspline 0,10 10,10", "qspline 10,0 0,0"}},
        {"all off-curve starts at an implied point",
         {off(0, 10), off(10, 10), off(10, 0), off(1, 0)},
         {"start 0+32768/65536,5", "qspline 0,10 10,10 10,0 1,0 0+32768/65536,5"}},
        {"single point", {on(3, 4)}, {"start 3,4"}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        // Records are appended to whatever the vector holds, so each case needs its own empty one.
        std::vector<uint8_t> bytes;
        AppendContourRecords(bytes, c.contour);
        EXPECT_EQ(Describe(bytes), c.records) << c.name;
    }
}

TEST(OutlineRecords, LongRunsAreCutIntoRecordsThatFit) {
    std::vector<OutlinePoint> lines{{Units(0, 0), true}};
    // The point count must exceed 65535, the most a 16-bit record count can hold, while the
    // coordinates stay small enough for Units.
    for (int i = 0; i < 70000; ++i) lines.push_back({Units(i % 1000, i / 1000), true});
    std::vector<uint8_t> bytes;
    AppendContourRecords(bytes, lines);
    TtPolyCurveHead first;
    // The offsets here follow the layout: 16 bytes of contour header, then 4 bytes of record head
    // and 8 per point. The second record therefore starts at 16 + 4 + 8 * 65535, directly behind
    // the first, and takes the remaining 4465 points.
    std::memcpy(&first, bytes.data() + 16, sizeof first);
    EXPECT_EQ(first.wType, kTtPrimLine);
    EXPECT_EQ(first.cpfx, 65535);
    TtPolyCurveHead second;
    std::memcpy(&second, bytes.data() + 16 + 4 + 8 * 65535, sizeof second);
    EXPECT_EQ(second.cpfx, 70000 - 65535);
    EXPECT_EQ(bytes.size(), 16u + 2 * 4 + 8 * 70000);

    // The cut inside an off-curve run ends its first record on the implied point there.
    std::vector<OutlinePoint> curves{{Units(0, 0), true}};
    // Neighbouring control points differ, and all coordinates are even, so each midpoint is whole
    // and distinct from both neighbours. Comparing the integer parts below is then enough.
    for (int i = 0; i < 70000; ++i) curves.push_back({Units(2 * (i % 2), 2 * (i % 3)), false});
    // Without this the curve contour would follow the line contour, and offsets counted from 16
    // would read the old records.
    bytes.clear();
    AppendContourRecords(bytes, curves);
    std::memcpy(&first, bytes.data() + 16, sizeof first);
    EXPECT_EQ(first.wType, kTtPrimQSpline);
    // An assertion, because the offsets that follow are right just for a full first record.
    ASSERT_EQ(first.cpfx, 65535);
    PointFx cutAt;
    // Index 65534 is the last of 65535 points, which leaves 65534 control points before it,
    // numbered 0 to 65533. Halfway between controls 65533 (2,2) and 65534 (0,4) lies 1,3.
    std::memcpy(&cutAt, bytes.data() + 16 + 4 + 8 * 65534, sizeof cutAt);
    const int before = 65533;  // the last control point of the first record, and the next one
    const int after = 65534;
    EXPECT_EQ(cutAt.x.value, (2 * (before % 2) + 2 * (after % 2)) / 2);
    EXPECT_EQ(cutAt.y.value, (2 * (before % 3) + 2 * (after % 3)) / 2);
    std::memcpy(&second, bytes.data() + 16 + 4 + 8 * 65535, sizeof second);
    EXPECT_EQ(second.wType, kTtPrimQSpline);
    EXPECT_EQ(second.cpfx, 70000 - 65534 + 1);  // the rest of the run and the closing start point
}

LogFontA Face(const char* name) {
    LogFontA logFont{};
    // A negative height asks for the em rather than the cell, so advances come out in thousandths
    // of an em.
    logFont.lfHeight = -1000;
    logFont.lfOutPrecision = 4;
    logFont.lfQuality = 3;
    CopyText(logFont.lfFaceName, name);
    return logFont;
}

// Asks twice: the first call, without a buffer, fills the metrics and returns the size, and the
// second fetches the records. An error and a glyph without an outline both come back as an empty
// vector, so callers that need the difference must query the font themselves. The error value is
// tested before it could be used as an allocation size.
std::vector<uint8_t> Outline(GlyphFont& font, uint8_t ch, GlyphMetrics& metrics) {
    const uint32_t size = font.GetGlyphOutline(ch, metrics, 0, nullptr);
    if (size == kGdiError || size == 0) return {};
    std::vector<uint8_t> bytes(size);
    if (font.GetGlyphOutline(ch, metrics, size, bytes.data()) != size) return {};
    return bytes;
}

TEST(GlyphFont, CellAdvancesAreTheFaceMetricsAtAnEmOfAThousand) {
    const std::unique_ptr<GlyphFont> font = CreateGlyphFont(Face("Arial"));
    // The widths of the face's metrics, per 1000 units of em, for bytes of the ANSI code page.
    const std::pair<uint8_t, int> cases[] = {
        {'A', 667}, {'o', 556},  {' ', 278},  {'W', 944},  {'i', 222},
        {'0', 556}, {0x80, 556}, {0xB0, 400}, {0xB1, 549}, {0xD8, 778},
    };
    for (const auto& [ch, advance] : cases) {
        GlyphMetrics metrics{};
        // Compared with the error value, not with zero, because the space in the list has a valid
        // size of 0.
        ASSERT_NE(font->GetGlyphOutline(ch, metrics, 0, nullptr), kGdiError) << int{ch};
        EXPECT_EQ(metrics.gmCellIncX, advance) << int{ch};
        EXPECT_EQ(metrics.gmCellIncY, 0) << int{ch};
    }
}

TEST(GlyphFont, OutlinesAreWellFormedRecords) {
    const std::unique_ptr<GlyphFont> font = CreateGlyphFont(Face("Arial"));
    for (const uint8_t ch : std::vector<uint8_t>{'A', 'o', 'B', '8', '%', 0x80, 0xD8}) {
        GlyphMetrics metrics{};
        const std::vector<uint8_t> bytes = Outline(*font, ch, metrics);
        ASSERT_FALSE(bytes.empty()) << int{ch};
        for (const std::string& record : Describe(bytes)) {
            // Catches the markers Describe writes for broken data, such as "bad header" or
            // "trailing bytes", and the "?" of an unknown record type.
            EXPECT_TRUE(record.rfind("start ", 0) == 0 || record.rfind("line ", 0) == 0 ||
                        record.rfind("qspline ", 0) == 0)
                << int{ch} << ": " << record;
        }
        // Letters of the face stand between 500 (x-height) and 1000 (the em) pixels tall.
        EXPECT_GT(metrics.gmBlackBoxY, 500u) << int{ch};
        EXPECT_LT(metrics.gmBlackBoxY, 1000u) << int{ch};
    }
}

// The records and advances GDI gives for the face, hinted at an em of 1000 pixels
// (tests/data/glyph_outlines_arial.txt): every platform's service delivers exactly these.
TEST(GlyphFont, OutlinesAreTheOnesGdiGives) {
    struct Reference {
        int ch;
        int advance;
        std::vector<std::string> records;
    };
    std::vector<Reference> references;
    std::ifstream in(test::DataPath("glyph_outlines_arial.txt"));
    ASSERT_TRUE(in);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        int ch = 0;
        int advance = 0;
        // Both numbers must match for a line such as "glyph 65 advance 667" to open a new entry;
        // other lines are kept word for word as records of the latest glyph, in the form Describe
        // produces.
        if (std::sscanf(line.c_str(), "glyph %d advance %d", &ch, &advance) == 2) {
            references.push_back(Reference{ch, advance, {}});
        } else {
            // A record line ahead of the first glyph line has no entry to join, and back() on an
            // empty vector is undefined.
            ASSERT_FALSE(references.empty()) << line;
            references.back().records.push_back(line);
        }
    }
    // Guards against a shortened data file, which would let the loop below pass with little or
    // nothing compared.
    ASSERT_EQ(references.size(), 4u);

    const std::unique_ptr<GlyphFont> font = CreateGlyphFont(Face("Arial"));
    for (const Reference& reference : references) {
        GlyphMetrics metrics{};
        // Outline also fills the metrics, so the advance check has to come after it.
        EXPECT_EQ(Describe(Outline(*font, static_cast<uint8_t>(reference.ch), metrics)), reference.records)
            << reference.ch;
        EXPECT_EQ(metrics.gmCellIncX, reference.advance) << reference.ch;
    }
}

TEST(GlyphFont, SpaceHasNoOutlineButAnAdvance) {
    const std::unique_ptr<GlyphFont> font = CreateGlyphFont(Face("Arial"));
    GlyphMetrics metrics{};
    // Size 0 is a success distinct from the error value, and the metrics are filled all the same;
    // text layout needs that advance.
    EXPECT_EQ(font->GetGlyphOutline(' ', metrics, 0, nullptr), 0u);
    EXPECT_EQ(metrics.gmCellIncX, 278);
}

TEST(GlyphFont, DataQueryNeedsTheAnnouncedSize) {
    const std::unique_ptr<GlyphFont> font = CreateGlyphFont(Face("Arial"));
    GlyphMetrics metrics{};
    const uint32_t size = font->GetGlyphOutline('A', metrics, 0, nullptr);
    ASSERT_GT(size, 16u);
    // Eight bytes more than needed, filled with a known pattern, so that a write past the outline
    // can be seen.
    std::vector<uint8_t> bytes(size + 8, 0xAB);
    // One byte too few is refused outright, while a larger buffer is accepted and the true size
    // returned.
    EXPECT_EQ(font->GetGlyphOutline('A', metrics, size - 1, bytes.data()), kGdiError);
    EXPECT_EQ(font->GetGlyphOutline('A', metrics, size + 8, bytes.data()), size);
    EXPECT_EQ(bytes[size], 0xAB);  // nothing written past the outline
    // A query for another byte in between does not disturb the first one's outline.
    const std::vector<uint8_t> again = Outline(*font, 'o', metrics);
    std::vector<uint8_t> a(size);
    EXPECT_EQ(font->GetGlyphOutline('A', metrics, size, a.data()), size);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), bytes.begin()));
    // Makes sure the query in between really produced a different outline; otherwise the
    // comparison above would prove little.
    EXPECT_NE(again, a);
}

TEST(GlyphFont, OnlyTheFaceOrAMetricCompatibleOneIsAccepted) {
    struct Case {
        const char* face;
        bool found;
    } const cases[] = {
        {"Arial", true},
        {"arial", true},
        {"Liberation Sans", true},
        {"", false},
        {"NoSuchFaceAnywhere", false},
        {"Arial Unknown Cut", false},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<GlyphFont> font = CreateGlyphFont(Face(c.face));
        // Creating a font succeeds even for a name that can't be found; the failure appears when a
        // glyph is queried.
        ASSERT_NE(font, nullptr);
        if (!c.found && kUnknownFaceIsSubstituted) continue;  // GDI maps every face name to some face
        GlyphMetrics metrics{};
        // The space is included because its valid size is 0: an unknown face must report the error
        // for it too, not an empty glyph.
        for (uint8_t ch : {'A', ' '}) {
            const uint32_t size = font->GetGlyphOutline(ch, metrics, 0, nullptr);
            EXPECT_EQ(size != kGdiError, c.found) << c.face << " " << ch;
        }
    }
}

// Keeps what the base class hands to EmitGlyph during DrawString, so the tests can measure it
// afterwards. Contours from all glyphs go into one list, and the glyph count tells whether they
// came from a single letter.
class ContourOutliner : public TrueTypeOutliner {
public:
    void EmitGlyph(const double* points, const int* counts, int contourCount) override {
        int at = 0;
        for (int c = 0; c < contourCount; ++c) {
            // The points lie end to end as x, y pairs and the counts are in points, hence the
            // factor 2 on both bounds. With counts 4 and 3, the second contour covers doubles 8 to
            // 13.
            contours.emplace_back(points + 2 * at, points + 2 * (at + counts[c]));
            at += counts[c];
        }
        ++glyphs;
    }
    std::vector<std::vector<double>> contours;
    int glyphs = 0;
};

// Shoelace sum over consecutive points. It doesn't wrap around, so the contour must repeat its
// first point at the end. The unit square 0,0 1,0 1,1 0,1 0,0 sums to 2 and gives +1; walked the
// other way it gives -1. Fewer than two points give 0.
double SignedArea(const std::vector<double>& contour) {
    double twice = 0.0;
    for (std::size_t i = 0; i + 3 < contour.size(); i += 2) {
        twice += contour[i] * contour[i + 3] - contour[i + 2] * contour[i + 1];
    }
    return twice / 2.0;
}

TEST(GlyphFont, LettersBecomeClosedContoursOfOppositeTurns) {
    struct Case {
        const char* text;
        std::size_t contours;
    } const cases[] = {{"A", 2}, {"o", 2}, {"B", 3}, {"l", 1}};
    for (const Case& c : cases) {
        ContourOutliner outliner;
        outliner.SetLogFont(Face("Arial"));
        outliner.SetSubdivisionDepth(3);
        outliner.DrawString(c.text, 1000.0);
        ASSERT_EQ(outliner.glyphs, 1) << c.text;
        ASSERT_EQ(outliner.contours.size(), c.contours) << c.text;
        double outer = 0.0;
        for (const std::vector<double>& contour : outliner.contours) {
            // Eight doubles are four points: a triangle plus its closing point, the least that
            // encloses an area. The check also protects the index arithmetic below.
            ASSERT_GE(contour.size(), 8u);
            // Exact equality is intended: the last point must be the first one again, not a nearby
            // result.
            EXPECT_EQ(contour[0], contour[contour.size() - 2]) << c.text;
            EXPECT_EQ(contour[1], contour[contour.size() - 1]) << c.text;
            for (double v : contour) {
                EXPECT_GE(v, -100.0) << c.text;
                EXPECT_LE(v, 1000.0) << c.text;
            }
            // The contour with the largest area by magnitude is taken as the outer one, whatever
            // its position or direction.
            if (std::abs(SignedArea(contour)) > std::abs(outer)) outer = SignedArea(contour);
        }
        // Holes turn the other way from the outline around them.
        for (const std::vector<double>& contour : outliner.contours) {
            const double area = SignedArea(contour);
            // Recomputing the same contour yields the same number, so this skips the outer one.
            // For the rest a negative product means opposite signs; a hole of zero area fails too.
            if (area != outer) {
                EXPECT_LT(area * outer, 0.0) << c.text;
            }
        }
    }
}

TEST(GlyphFont, UnknownFaceDrawsNothing) {
    if (kUnknownFaceIsSubstituted) GTEST_SKIP() << "GDI's font mapper draws an unknown face with a substitute";
    ContourOutliner outliner;
    outliner.SetLogFont(Face("NoSuchFaceAnywhere"));
    outliner.DrawString("A o", 1000.0);
    EXPECT_EQ(outliner.glyphs, 0);
}

TEST(GlyphFont, FontsOnSeveralThreadsAgree) {
    // Sized before any thread starts and not resized afterwards, so each thread can write its own
    // element without a lock.
    std::vector<std::vector<uint8_t>> results(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t) {
        // The index is captured by value because the loop goes on changing it while threads run.
        threads.emplace_back([&results, t] {
            for (int round = 0; round < 5; ++round) {
                GlyphMetrics local{};
                // A new font in each round puts creation as well as outline queries under
                // concurrent use.
                results[t] = Outline(*CreateGlyphFont(Face("Arial")), '&', local);
            }
        });
    }
    // All threads must have finished before their results are read, and a thread still joinable
    // when destroyed ends the program.
    for (std::thread& thread : threads) thread.join();
    GlyphMetrics metrics{};
    const std::vector<uint8_t> expected = Outline(*CreateGlyphFont(Face("Arial")), '&', metrics);
    // Outline returns an empty vector on failure, so without this check failures everywhere would
    // count as agreement.
    ASSERT_FALSE(expected.empty());
    for (const std::vector<uint8_t>& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace dozevuv
