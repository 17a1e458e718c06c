// TrueTypeOutliner: FIXED conversions, flattening, native record parsing (intact and damaged),
// pen movement over a string, against an outline source of hand-made records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fonts/truetype_outliner.h"

namespace dozevuv {
namespace {

constexpr int32_t kOne = 0x10000;  // 1.0 as FIXED

// The bit pattern is split as unsigned so that a negative value divides cleanly: the low word is
// the fraction, the high word the signed whole part. -0x8000 is 0xFFFF8000, giving fraction 0x8000
// and value -1, which together mean -1 + 0.5 = -0.5.
Fixed FixedOf(int32_t raw) {
    const auto bits = static_cast<uint32_t>(raw);
    return Fixed{static_cast<uint16_t>(bits & 0xFFFFu), static_cast<int16_t>(static_cast<uint16_t>(bits >> 16))};
}

PointFx Pt(int32_t rawX, int32_t rawY) { return PointFx{FixedOf(rawX), FixedOf(rawY)}; }
// The product has to fit in 32 bits, so x and y must stay within -32768..32767.
PointFx Units(int x, int y) { return Pt(x * kOne, y * kOne); }

// Native outline records written field by field, as the platform lays them out.
class Records {
public:
    // Starts a contour with a size of zero, which Patch corrects at once. It has to come before
    // any Curve, because Patch writes the size at the header's offset.
    Records& Contour(PointFx start) {
        headerAt_ = bytes_.size();
        Put(TtPolygonHeader{0, kTtPolygonType, start});
        Patch();
        return *this;
    }
    // The type is written unchecked, so a test can also write a record type the parser does not
    // know. The count is stored in 16 bits, so a list may hold at most 65535 points.
    Records& Curve(uint16_t type, const std::vector<PointFx>& points) {
        Put(TtPolyCurveHead{type, static_cast<uint16_t>(points.size())});
        for (const PointFx& p : points) Put(p);
        Patch();
        return *this;
    }
    Records& Line(const std::vector<PointFx>& points) { return Curve(kTtPrimLine, points); }
    Records& QSpline(const std::vector<PointFx>& points) { return Curve(kTtPrimQSpline, points); }
    std::vector<uint8_t> Bytes() const { return bytes_; }

private:
    // Appends the value's bytes exactly as they lie in memory, so T must be a plain struct whose
    // layout is that of the native record.
    template <typename T>
    void Put(const T& value) {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes_.insert(bytes_.end(), p, p + sizeof value);
    }
    // Runs after each append, so the header's size covers the header and all curve records written
    // for it so far. A contour with a line record of two points goes from 16 to 16 + 4 + 2 * 8 =
    // 36 bytes.
    void Patch() {
        const auto cb = static_cast<uint32_t>(bytes_.size() - headerAt_);
        std::memcpy(bytes_.data() + headerAt_, &cb, sizeof cb);
    }
    std::vector<uint8_t> bytes_;
    // Kept as an offset rather than a pointer, because the vector may move its storage as it
    // grows.
    std::size_t headerAt_ = 0;
};

// One emitted glyph. The points are x, y pairs with the contours one after the other, so points
// holds twice the sum of counts.
struct Glyph {
    std::vector<double> points;
    std::vector<int> counts;
};

class CapturingOutliner : public TrueTypeOutliner {
public:
    // Copies the arrays, so a kept glyph does not depend on the outliner's buffers once the call
    // returns. The counts are in points, hence two doubles for each.
    void EmitGlyph(const double* points, const int* counts, int contourCount) override {
        Glyph glyph;
        glyph.counts.assign(counts, counts + contourCount);
        int total = 0;
        for (int c : glyph.counts) total += c;
        glyph.points.assign(points, points + 2 * total);
        glyphs.push_back(glyph);
    }
    // Feeds records straight to the parser without a font query. The scale is the one left by the
    // last DrawString, which is why the tests call that first: a height of 1000 gives 1000 / 1000
    // = 1.
    void Parse(const std::vector<uint8_t>& bytes, int64_t penX = 0, int64_t penY = 0) {
        ParseGlyphOutline(bytes.data(), static_cast<uint32_t>(bytes.size()), penX, penY);
    }
    std::vector<Glyph> glyphs;
};

// An outline source of fixed records per byte; also records every query it is asked.
class FakeFont : public GlyphFont {
public:
    // The order of the fields matters, since tests fill entries by position: {{}, 0, true} is a
    // failing glyph and {Triangle(), 500, false, true} one whose data comes back short.
    struct Entry {
        std::vector<uint8_t> outline;
        int16_t advance = 0;
        bool fails = false;      // every query returns kGdiError
        bool shortData = false;  // the data query returns less than announced
        int32_t top = 0;         // the black box's top, glyph units
    };
    uint32_t GetGlyphOutline(uint8_t ch, GlyphMetrics& metrics, uint32_t bufferSize, void* buffer) override {
        // Logged before the lookup, so that queries which fail or name an unknown glyph also show
        // up in the expected lists.
        queries.push_back({ch, bufferSize});
        const auto found = entries.find(ch);
        return Answer(found == entries.end() ? nullptr : &found->second, metrics, bufferSize, buffer);
    }
    // The wide query answers from its own entries, so a test tells which query was asked.
    uint32_t GetGlyphOutlineW(char32_t codePoint, GlyphMetrics& metrics, uint32_t bufferSize, void* buffer) override {
        wideQueries.push_back({codePoint, bufferSize});
        const auto found = wideEntries.find(codePoint);
        return Answer(found == wideEntries.end() ? nullptr : &found->second, metrics, bufferSize, buffer);
    }
    // Shared by both queries. A missing entry leaves the metrics untouched, while a failing one
    // spoils them with an advance of 999, so a caller that moved the pen after a failure would put
    // the next glyph visibly wrong.
    static uint32_t Answer(const Entry* entry, GlyphMetrics& metrics, uint32_t bufferSize, void* buffer) {
        if (entry == nullptr) return kGdiError;
        if (entry->fails) {
            metrics.gmCellIncX = 999;  // what a failed query might leave behind
            return kGdiError;
        }
        metrics = GlyphMetrics{};
        metrics.gmCellIncX = entry->advance;
        metrics.gmptGlyphOriginY = entry->top;
        const auto size = static_cast<uint32_t>(entry->outline.size());
        // The metrics are filled in before this return, so a size query alone yields the advance.
        // That is all a space needs: its size is 0 and there is no data to fetch.
        if (bufferSize == 0) return size;
        if (bufferSize < size) return kGdiError;
        std::memcpy(buffer, entry->outline.data(), size);
        // All bytes were copied even for a short answer; the returned count alone tells the caller
        // that something is missing.
        return entry->shortData ? size - 1 : size;
    }
    // An offset equal to the table's size is accepted and leaves 0 bytes, one beyond it is an
    // error. A size query reports what remains after the offset, and a read is clipped to that
    // rather than refused.
    uint32_t GetFontTable(uint32_t tag, uint32_t offset, uint32_t bufferSize, void* buffer) override {
        const auto found = tables.find(tag);
        if (found == tables.end() || offset > found->second.size()) return kGdiError;
        const auto available = static_cast<uint32_t>(found->second.size() - offset);
        if (bufferSize == 0) return available;
        const uint32_t copied = std::min(bufferSize, available);
        std::memcpy(buffer, found->second.data() + offset, copied);
        return copied;
    }
    bool HasRequestedFace() const override { return true; }
    std::map<uint8_t, Entry> entries;
    std::map<uint32_t, std::vector<uint8_t>> tables;
    std::vector<std::pair<uint8_t, uint32_t>> queries;
    // Kept apart from the byte entries, so the same character can be present in one map and absent
    // from the other.
    std::map<char32_t, Entry> wideEntries;
    std::vector<std::pair<char32_t, uint32_t>> wideQueries;
};

// One triangle in glyph units, (0, 0) (100, 0) (0, 100), so its placement is easy to read.
std::vector<uint8_t> Triangle() { return Records().Contour(Units(0, 0)).Line({Units(100, 0), Units(0, 100)}).Bytes(); }

// Rounding goes to the nearest whole number with halves upward, while the integer part goes down:
// 1.5 gives 2 and 1, -0.5 gives 0 and -1. 0x7FFFFFFF rounds to 32768, which no longer fits the
// 16-bit value field, so the result has to be wider.
TEST(FixedConversion, RoundedAndIntegerPart) {
    struct Case {
        uint32_t raw;
        int32_t rounded;
        int32_t integerPart;
    } const cases[] = {
        {0x00018000, 2, 1}, {0xFFFF8000, 0, -1}, {0x00017FFF, 1, 1},         {0xFFFF7FFF, -1, -1},
        {0x00000000, 0, 0}, {0xFFFFFFFF, 0, -1}, {0x7FFFFFFF, 32768, 32767}, {0x80000000, -32768, -32768},
    };
    for (const Case& c : cases) {
        const Fixed value = FixedOf(static_cast<int32_t>(c.raw));
        EXPECT_EQ(RoundFixed(value), c.rounded) << std::hex << c.raw;
        EXPECT_EQ(FixedIntegerPart(value), c.integerPart) << std::hex << c.raw;
    }
}

// Depth d yields 2^d points, which are 2^(d-1) separate segments with both ends written out. Depth
// 3 thus gives 8 points for 4 segments, and depth 1 just the two ends of the curve.
TEST(FlattenQuadratic, DepthGivesPiecesWithSharedInnerPoints) {
    for (int depth : {1, 2, 3, 5}) {
        TrueTypeOutliner outliner;
        outliner.SetSubdivisionDepth(depth);
        std::vector<int32_t> out;
        const int n = outliner.FlattenQuadratic(out, Units(0, 0), Units(800, 800), Units(1600, 0));
        ASSERT_EQ(n, 1 << depth);
        ASSERT_EQ(out.size(), 2u * n);
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[1], 0);
        EXPECT_EQ(out[2 * n - 2], 1600);
        EXPECT_EQ(out[2 * n - 1], 0);
        // Odd point i ends a segment and point i + 1 begins the next, so the two must agree. At
        // depth 1 there is no inner point and the loop does not run.
        for (int i = 1; i + 1 < n; i += 2) {
            EXPECT_EQ(out[2 * i], out[2 * i + 2]) << "depth " << depth << " point " << i;
            EXPECT_EQ(out[2 * i + 1], out[2 * i + 3]) << "depth " << depth << " point " << i;
        }
    }
}

TEST(FlattenQuadratic, DepthThreeLiesOnTheCurveAtQuarters) {
    TrueTypeOutliner outliner;
    outliner.SetSubdivisionDepth(3);
    std::vector<int32_t> out;
    outliner.FlattenQuadratic(out, Units(0, 0), Units(800, 800), Units(1600, 0));
    // At t = 1/4 the curve has x = 2 * 0.25 * 0.75 * 800 + 0.0625 * 1600 = 400 and y = 0.375 * 800
    // = 300; at t = 1/2 it passes through (800, 400). Inner points appear twice, as the end of one
    // segment and the start of the next.
    const std::vector<int32_t> expected = {0, 0, 400, 300, 400, 300, 800, 400, 800, 400, 1200, 300, 1200, 300, 1600, 0};
    EXPECT_EQ(out, expected);
}

TEST(FlattenQuadratic, HalvesRoundTowardMinusInfinity) {
    // A.x = -0x20001: truncating halves would put the midpoint at -0.5 (rounded to 0); the
    // arithmetic shifts put it just below, at -0.50002, which rounds to -1.
    TrueTypeOutliner outliner;
    outliner.SetSubdivisionDepth(2);
    std::vector<int32_t> out;
    outliner.FlattenQuadratic(out, Pt(-0x20001, 0), Pt(0, 0), Pt(0, 0));
    // The start, -2.00002, rounds to -2. The first halving gives -0x10001 and the second -0x8001,
    // which rounds to -1; truncation would have given -0x10000, then -0x8000, and so 0.
    const std::vector<int32_t> expected = {-2, 0, -1, 0, -1, 0, 0, 0};
    EXPECT_EQ(out, expected);
}

// Depth 0 is raised to 1, which gives 2 points, and 40 is lowered to the limit. Without the upper
// bound 1 << depth would overflow an int.
TEST(FlattenQuadratic, DepthIsClampedToItsBounds) {
    TrueTypeOutliner outliner;
    std::vector<int32_t> out;
    outliner.SetSubdivisionDepth(0);
    EXPECT_EQ(outliner.FlattenQuadratic(out, Units(0, 0), Units(1, 1), Units(2, 0)), 2);
    outliner.SetSubdivisionDepth(40);
    // Emptied so that the size check below counts the output of the second call alone, at two
    // integers for each point.
    out.clear();
    EXPECT_EQ(outliner.FlattenQuadratic(out, Units(0, 0), Units(1, 1), Units(2, 0)), 1 << limits::kMaxSubdivisionDepth);
    EXPECT_EQ(out.size(), 2u << limits::kMaxSubdivisionDepth);
}

TEST(ParseGlyphOutline, LineContourIsClosedByStartAndFirstPoint) {
    FakeFont font;
    CapturingOutliner outliner;
    outliner.DrawString(font, "", 1000.0);  // one drawing unit per glyph unit
    // Start (-0.5, 1.5): its integer parts are (-1, 1); the line points are rounded.
    outliner.Parse(Records()
                       .Contour(Pt(-kOne / 2, kOne + kOne / 2))
                       .Line({Pt(10 * kOne + kOne / 2, 0), Units(10, 10), Units(0, 10)})
                       .Bytes());
    ASSERT_EQ(outliner.glyphs.size(), 1u);
    // Three line points, then the contour's start, then the first line point again make 5. The
    // start is sent after the line points, not before them.
    EXPECT_EQ(outliner.glyphs[0].counts, std::vector<int>{5});
    EXPECT_EQ(outliner.glyphs[0].points, (std::vector<double>{11, 0, 10, 10, 0, 10, -1, 1, 11, 0}));
}

// The last point of a quadratic record is the curve's end and those before it are controls, so k
// points make k - 1 pieces. Here 3 points give two pieces and 2 points give one, each of 2^3 = 8
// points.
TEST(ParseGlyphOutline, QSplineRunsSplitAtImpliedMidpoints) {
    FakeFont font;
    CapturingOutliner outliner;
    outliner.SetSubdivisionDepth(3);
    outliner.DrawString(font, "", 1000.0);
    outliner.Parse(Records()
                       .Contour(Units(0, 0))
                       .QSpline({Units(0, 100), Units(100, 100), Units(100, 0)})
                       .Line({Units(50, -10)})
                       .QSpline({Units(25, -20), Units(0, 0)})
                       .Bytes());
    ASSERT_EQ(outliner.glyphs.size(), 1u);
    const Glyph& glyph = outliner.glyphs[0];
    // Two pieces of 8, one line point, one piece of 8 from the line point, then the closing two.
    ASSERT_EQ(glyph.counts, std::vector<int>{8 + 8 + 1 + 8 + 2});
    // Takes an index in points, not in doubles, and returns that point's x and y.
    auto point = [&](int i) { return std::make_pair(glyph.points[2 * i], glyph.points[2 * i + 1]); };
    using P = std::pair<double, double>;
    EXPECT_EQ(point(0), P(0, 0));
    EXPECT_EQ(point(7), P(50, 100));  // end of the first piece: midpoint of the two controls
    EXPECT_EQ(point(8), P(50, 100));  // the second piece starts there
    EXPECT_EQ(point(15), P(100, 0));
    EXPECT_EQ(point(16), P(50, -10));
    EXPECT_EQ(point(17), P(50, -10));  // the last piece starts at the line point before it
    EXPECT_EQ(point(24), P(0, 0));
    EXPECT_EQ(point(25), P(0, 0));  // start point
    EXPECT_EQ(point(26), P(0, 0));  // first point again
}

// This halving differs from the one inside FlattenQuadratic, which rounds down. The two must not
// be merged into one helper, or points on the join between pieces would shift by one unit.
TEST(ParseGlyphOutline, ImpliedMidpointsTruncateTowardZero) {
    // The controls' midpoint x is -0x10001 / 2: -0x8000 (rounds to 0) truncated toward zero,
    // where halving toward minus infinity would give -0x8001 (rounds to -1).
    FakeFont font;
    CapturingOutliner outliner;
    outliner.SetSubdivisionDepth(1);
    outliner.DrawString(font, "", 1000.0);
    outliner.Parse(Records().Contour(Units(0, 0)).QSpline({Pt(-0x10001, 0), Pt(0, 0), Units(5, 5)}).Bytes());
    ASSERT_EQ(outliner.glyphs.size(), 1u);
    // At depth 1 each piece is just its two ends: (0, 0) to the midpoint, then the midpoint to (5,
    // 5). The start and the first point close the contour, which makes 6 points.
    EXPECT_EQ(outliner.glyphs[0].points, (std::vector<double>{0, 0, 0, 0, 0, 0, 5, 5, 0, 0, 0, 0}));
}

// The pen is in glyph units and is added before scaling: (500 + 100) * 0.0025 = 1.5 and (700 -
// 200) * 0.0025 = 1.25. The sign of the height makes no difference.
TEST(ParseGlyphOutline, ScaleIsAbsoluteHeightPerThousandAndPenIsAdded) {
    for (double height : {2.5, -2.5}) {
        FakeFont font;
        CapturingOutliner outliner;
        outliner.DrawString(font, "", height);
        outliner.Parse(Records().Contour(Units(500, 700)).Bytes(), 100, -200);
        ASSERT_EQ(outliner.glyphs.size(), 1u);
        // A contour without curve records still gives two points: its start, and the same point
        // again to close it.
        EXPECT_EQ(outliner.glyphs[0].counts, std::vector<int>{2});
        EXPECT_DOUBLE_EQ(outliner.glyphs[0].points[0], 1.5) << height;
        EXPECT_DOUBLE_EQ(outliner.glyphs[0].points[1], 1.25) << height;
    }
}

TEST(ParseGlyphOutline, LargeGlyphsGrowTheBuffers) {
    std::vector<PointFx> many;
    for (int i = 0; i < 5000; ++i) many.push_back(Units(i, i % 7));
    Records records;
    records.Contour(Units(0, 0)).Line(many);
    // Each of these contours has one line point and so 3 points in the output. With the first
    // one's 5000 + 2 that makes 60 contours and 5002 + 59 * 3 = 5179 points.
    for (int c = 0; c < 59; ++c) records.Contour(Units(c, 0)).Line({Units(c, 1)});
    FakeFont font;
    CapturingOutliner outliner;
    outliner.DrawString(font, "", 1000.0);
    outliner.Parse(records.Bytes());
    ASSERT_EQ(outliner.glyphs.size(), 1u);
    const Glyph& glyph = outliner.glyphs[0];
    ASSERT_EQ(glyph.counts.size(), 60u);
    EXPECT_EQ(glyph.counts[0], 5002);
    EXPECT_EQ(glyph.counts[59], 3);
    // Index 4999 is the last line point; the two closing points follow it. Checking it shows that
    // values written early and late both survive the growth.
    EXPECT_EQ(glyph.points[2 * 4999], 4999);
    EXPECT_EQ(glyph.points[2 * 4999 + 1], 4999 % 7);
    EXPECT_EQ(glyph.points.size(), 2u * (5002 + 59 * 3));
}

// The first contour is whole, with 2 + 2 points. The second loses its oversized record but is
// still closed from its start, giving 2, and the third is not read at all.
TEST(ParseGlyphOutline, GlyphIsCutAtThePointLimit) {
    std::vector<PointFx> controls;
    for (int i = 0; i < 300; ++i) controls.push_back(Units(i, i % 2 ? 10 : -10));
    // 299 pieces of 4096 points would pass the limit: that record ends the glyph.
    const std::vector<uint8_t> bytes = Records()
                                           .Contour(Units(0, 0))
                                           .Line({Units(1, 0), Units(0, 1)})
                                           .Contour(Units(5, 5))
                                           .QSpline(controls)
                                           .Contour(Units(9, 9))
                                           .Line({Units(9, 10)})
                                           .Bytes();
    FakeFont font;
    CapturingOutliner outliner;
    outliner.SetSubdivisionDepth(limits::kMaxSubdivisionDepth);
    outliner.DrawString(font, "", 1000.0);
    outliner.Parse(bytes);
    ASSERT_EQ(outliner.glyphs.size(), 1u);
    EXPECT_EQ(outliner.glyphs[0].counts, (std::vector<int>{4, 2}));
}

TEST(ParseGlyphOutline, DamagedRecordsEndTheGlyphSafely) {
    // The undamaged contour, 2 line points and 2 closing ones. Most cases damage a copy of it or
    // append a second contour to it, so a leading 4 in the counts shows that what came before the
    // damage was kept.
    const std::vector<uint8_t> good = Records().Contour(Units(0, 0)).Line({Units(1, 0), Units(0, 1)}).Bytes();
    auto withCb = [](std::vector<uint8_t> bytes, uint32_t cb) {
        std::memcpy(bytes.data(), &cb, sizeof cb);
        return bytes;
    };
    // The type follows the 4-byte size, hence the offset of 4.
    auto withType = [](std::vector<uint8_t> bytes, uint32_t type) {
        std::memcpy(bytes.data() + 4, &type, sizeof type);
        return bytes;
    };
    auto concat = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // A line record announcing 10 points of which the contour holds 2.
    std::vector<uint8_t> overlong = concat(good, Records().Contour(Units(3, 3)).Line({Units(4, 4)}).Bytes());
    {
        const uint16_t cpfx = 10;
        // Skips the good contour, the second contour's 16-byte header and the 2-byte record type
        // to reach the point count. The contour's own size stays correct, so the record alone
        // claims too much.
        std::memcpy(overlong.data() + good.size() + 16 + 2, &cpfx, sizeof cpfx);
    }
    // A bad contour header stops the parse, leaving no glyph if it is the first. A bad curve
    // record still leaves its contour closed with what it had. A quadratic record of one point
    // ends the reading, so the line after it is lost (1 + 2 = 3 points), whereas an unknown type
    // is stepped over and the line after it counts. The huge size is chosen near 2^32, where
    // adding 16 in 32 bits would wrap to 0.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<int> counts;  // empty: no glyph at all
    } const cases[] = {
        {"intact", good, {4}},
        {"cb of zero", withCb(good, 0), {}},
        {"cb smaller than the header", withCb(good, 15), {}},
        {"cb past the buffer", withCb(good, static_cast<uint32_t>(good.size() + 1)), {}},
        {"huge cb", withCb(good, 0xFFFFFFF0u), {}},
        {"not a polygon header", withType(good, 7), {}},
        {"buffer shorter than a header", std::vector<uint8_t>(good.begin(), good.begin() + 10), {}},
        {"trailing bytes shorter than a header", concat(good, {1, 2, 3}), {4}},
        {"curve record head cut by its contour",
         concat(good, withCb(Records().Contour(Units(3, 3)).Line({Units(4, 4)}).Bytes(), 16 + 2)),
         {4, 2}},
        {"record past its contour", overlong, {4, 2}},
        {"quadratic record of one point",
         concat(good,
                Records().Contour(Units(3, 3)).Line({Units(4, 4)}).QSpline({Units(5, 5)}).Line({Units(6, 6)}).Bytes()),
         {4, 3}},
        {"unknown record type skipped",
         concat(good, Records().Contour(Units(3, 3)).Curve(3, {Units(7, 7), Units(8, 8)}).Line({Units(4, 4)}).Bytes()),
         {4, 3}},
    };
    for (const Case& c : cases) {
        FakeFont font;
        CapturingOutliner outliner;
        outliner.DrawString(font, "", 1000.0);
        outliner.Parse(c.bytes);
        // No glyph means that EmitGlyph was not called at all, not that it was called with zero
        // contours.
        if (c.counts.empty()) {
            EXPECT_TRUE(outliner.glyphs.empty()) << c.name;
        } else {
            ASSERT_EQ(outliner.glyphs.size(), 1u) << c.name;
            EXPECT_EQ(outliner.glyphs[0].counts, c.counts) << c.name;
        }
    }
}

TEST(ParseGlyphOutline, MutatedRecordsNeverYieldOpenContours) {
    const std::vector<uint8_t> source = Records()
                                            .Contour(Units(0, 0))
                                            .QSpline({Units(0, 100), Units(100, 100), Units(100, 0)})
                                            .Line({Units(50, -10), Units(20, -5)})
                                            .Contour(Units(30, 30))
                                            .Line({Units(60, 30), Units(30, 60)})
                                            .Bytes();
    // The fixed seed makes each run meet the same damage, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = source;
        const int flips = 1 + static_cast<int>(random() % 4);
        // The assignment's right side is evaluated first, so the new byte is drawn before its
        // position. Rearranging this line would change the whole sequence of inputs.
        for (int f = 0; f < flips; ++f) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        // Cuts the buffer to between 0 bytes and its full length, so the parser also meets empty
        // input and records broken off at any byte.
        bytes.resize(random() % (bytes.size() + 1));
        FakeFont font;
        CapturingOutliner outliner;
        outliner.SetSubdivisionDepth(3);
        outliner.DrawString(font, "", 1000.0);
        outliner.Parse(bytes);
        // A round may yield no glyph, which is fine. What is yielded must have at least two points
        // in each contour, end each contour where it began, and hold exactly as many points as the
        // counts add up to.
        for (const Glyph& glyph : outliner.glyphs) {
            std::size_t at = 0;
            for (int count : glyph.counts) {
                ASSERT_GE(count, 2);
                // Index of the last point's x: a contour of 5 points at 0 has its last point at 8
                // and 9.
                const std::size_t last = at + 2 * static_cast<std::size_t>(count) - 2;
                ASSERT_LE(last + 1, glyph.points.size());
                EXPECT_EQ(glyph.points[at], glyph.points[last]);
                EXPECT_EQ(glyph.points[at + 1], glyph.points[last + 1]);
                at += 2 * static_cast<std::size_t>(count);
            }
            EXPECT_EQ(at, glyph.points.size());
        }
    }
}

// Where the triangle of each glyph of a string lands: its first point, the pen position.
std::vector<std::pair<double, double>> Origins(const char* text, FakeFont& font) {
    CapturingOutliner outliner;
    outliner.DrawString(font, text, 1000.0);
    std::vector<std::pair<double, double>> out;
    // The first point sent is the triangle's first line point, (100, 0), because the contour's
    // start comes near the end. Taking 100 off x gives the pen, as the scale is 1 here.
    for (const Glyph& glyph : outliner.glyphs) out.emplace_back(glyph.points[0] - 100, glyph.points[1]);
    return out;
}

class DrawStringTest : public ::testing::Test {
protected:
    // 'A' and 'B' draw and advance, the space advances without an outline, 'x' fails its size
    // query, and 'z' announces its size but delivers one byte less.
    void SetUp() override {
        font.entries['A'] = {Triangle(), 600};
        font.entries['B'] = {Triangle(), 700};
        font.entries[' '] = {{}, 250};
        font.entries['x'] = {{}, 0, true};
        font.entries['z'] = {Triangle(), 500, false, true};
    }
    FakeFont font;
};

// The last line sits at y = 0, so the pen starts one height up for each line feed in the string. A
// line feed moves it down by 1000 and leaves x alone, and a carriage return sets x to 0. With
// three feeds, "\nA\n\nB\r" starts at 3000, draws 'A' at 2000 and 'B' at (600, 0).
TEST_F(DrawStringTest, PenFollowsAdvancesLineFeedsAndCarriageReturns) {
    using Origin = std::pair<double, double>;
    struct Case {
        const char* text;
        std::vector<Origin> origins;
    } const cases[] = {
        {"AB", {{0, 0}, {600, 0}}},
        {"A B", {{0, 0}, {850, 0}}},  // the space sends nothing and advances
        {"AxB", {{0, 0}, {600, 0}}},  // a failed query draws nothing and takes no room
        {"A\nB", {{0, 1000}, {600, 0}}},
        {"A\r\nB", {{0, 1000}, {0, 0}}},
        {"\nA\n\nB\r", {{0, 2000}, {600, 0}}},
        {"AzB", {{0, 0}}},  // an outline fetched short ends the string
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Origins(c.text, font), c.origins) << c.text;
}

TEST_F(DrawStringTest, AsksSizeThenDataOncePerGlyph) {
    CapturingOutliner outliner;
    outliner.DrawString(font, "A \nxB", 1000.0);
    const auto size = static_cast<uint32_t>(Triangle().size());
    // The line feed is not asked of the font. The space and the failing 'x' get no data query,
    // since there is nothing to fetch for either.
    const std::vector<std::pair<uint8_t, uint32_t>> expected = {{'A', 0}, {'A', size}, {' ', 0},
                                                                {'x', 0}, {'B', 0},    {'B', size}};
    EXPECT_EQ(font.queries, expected);
    EXPECT_EQ(outliner.glyphs.size(), 2u);
}

// The glyphs of the strings drawn one after the other by one outliner, through a cache when
// one is given, else straight from the face.
std::vector<Glyph> Drawn(FakeFont& font, GlyphOutlineCache* cache, const std::vector<const char*>& texts, int depth) {
    CapturingOutliner outliner;
    outliner.SetSubdivisionDepth(depth);
    for (const char* text : texts) {
        if (cache != nullptr) {
            outliner.DrawString(*cache, text, 500.0);
        } else {
            outliner.DrawString(font, text, 500.0);
        }
    }
    return outliner.glyphs;
}

// Compares exactly, without a tolerance, so the cached and direct paths must produce identical
// doubles. The size check comes first because the loop indexes both lists.
bool SameGlyphs(const std::vector<Glyph>& a, const std::vector<Glyph>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].points != b[i].points || a[i].counts != b[i].counts) return false;
    }
    return true;
}

// The glyphs are asked in the order first met, once over three passes of four strings. That
// includes 'x' and 'z', so failed and short answers are remembered too. Changing the depth from 3
// to 1 and back must neither reuse points flattened at another depth nor ask the face again.
TEST_F(DrawStringTest, ACacheAsksEachGlyphOnceAndDrawsWhatTheFaceDraws) {
    font.entries['Q'] = {
        Records().Contour(Units(0, 0)).QSpline({Units(0, 100), Units(100, 100), Units(100, 0)}).Bytes(), 400};
    const std::vector<const char*> texts = {"ABA", "QB A\nQ", "BxAzA", "AQ"};
    FakeFont face = font;
    GlyphOutlineCache cache(face);
    for (int depth : {3, 1, 3}) {
        // A fresh copy each time, so the direct queries are not logged in the face behind the
        // cache.
        FakeFont reference = font;
        EXPECT_TRUE(SameGlyphs(Drawn(face, &cache, texts, depth), Drawn(reference, nullptr, texts, depth)))
            << "depth " << depth;
    }
    const auto size = [](const std::vector<uint8_t>& outline) { return static_cast<uint32_t>(outline.size()); };
    const std::vector<std::pair<uint8_t, uint32_t>> expected = {{'A', 0}, {'A', size(Triangle())},
                                                                {'B', 0}, {'B', size(Triangle())},
                                                                {'Q', 0}, {'Q', size(font.entries['Q'].outline)},
                                                                {' ', 0}, {'x', 0},
                                                                {'z', 0}, {'z', size(Triangle())}};
    EXPECT_EQ(face.queries, expected);
}

// The big-endian table of a face: the 16-bit values at their offsets, zeros between, size bytes.
std::vector<uint8_t> Table(std::size_t size, std::initializer_list<std::pair<std::size_t, uint16_t>> fields) {
    // Each offset must leave room for two bytes within size. The value 2048 at offset 18 is stored
    // as 0x08 and 0x00.
    std::vector<uint8_t> bytes(size, 0);
    for (const auto& [offset, value] : fields) {
        bytes[offset] = static_cast<uint8_t>(value >> 8);
        bytes[offset + 1] = static_cast<uint8_t>(value & 0xFF);
    }
    return bytes;
}

// The table's cap height is divided by the units per em and wins over the outline: 1409 / 2048,
// not 0.7. If either table is absent, too short or out of range, the top of "H" over 1000 is used,
// so 716 gives 0.716, and 0 if that is unusable too. The bad values lie close to the limits: 89
// bytes cut the field at 88 in half, 19 bytes do the same at 18, and 2001 is one more than two ems
// of 1000.
TEST(CapHeightOfEm, FromTheOs2TableElseFromTheOutlineOfH) {
    constexpr uint32_t kHead = 0x68656164;
    constexpr uint32_t kOs2 = 0x4F532F32;
    struct Case {
        const char* what;
        std::vector<uint8_t> head;  // empty: no such table
        std::vector<uint8_t> os2;
        int32_t topOfH;  // 0: the face has no "H"
        double expected;
    } const cases[] = {
        {"version 2 cap height", Table(54, {{18, 2048}}), Table(96, {{0, 2}, {88, 1409}}), 700, 1409.0 / 2048.0},
        {"1000 units", Table(54, {{18, 1000}}), Table(96, {{0, 4}, {88, 662}}), 700, 0.662},
        {"version 1 has none", Table(54, {{18, 2048}}), Table(86, {{0, 1}}), 716, 0.716},
        {"version 2 cut short", Table(54, {{18, 2048}}), Table(89, {{0, 2}}), 716, 0.716},
        {"zero cap height", Table(54, {{18, 2048}}), Table(96, {{0, 2}, {88, 0}}), 716, 0.716},
        {"negative cap height", Table(54, {{18, 2048}}), Table(96, {{0, 2}, {88, 0xFF00}}), 716, 0.716},
        {"cap above two ems", Table(54, {{18, 1000}}), Table(96, {{0, 2}, {88, 2001}}), 716, 0.716},
        {"no head table", {}, Table(96, {{0, 2}, {88, 1409}}), 716, 0.716},
        {"head cut short", Table(19, {}), Table(96, {{0, 2}, {88, 1409}}), 716, 0.716},
        {"units per em too small", Table(54, {{18, 15}}), Table(96, {{0, 2}, {88, 10}}), 716, 0.716},
        {"units per em too large", Table(54, {{18, 16385}}), Table(96, {{0, 2}, {88, 10000}}), 716, 0.716},
        {"no OS/2 table", Table(54, {{18, 2048}}), {}, 716, 0.716},
        {"neither", {}, {}, 0, 0.0},
        {"H below the baseline", {}, {}, -5, 0.0},
        {"H above two ems", {}, {}, 2001, 0.0},
    };
    for (const Case& c : cases) {
        FakeFont font;
        if (!c.head.empty()) font.tables[kHead] = c.head;
        if (!c.os2.empty()) font.tables[kOs2] = c.os2;
        // The entry is created here with an empty outline, so its size query succeeds and reports
        // the top. When the top is 0 no entry exists and the query fails.
        if (c.topOfH != 0) font.entries['H'].top = c.topOfH;
        EXPECT_DOUBLE_EQ(CapHeightOfEm(font), c.expected) << c.what;
    }
}

// Code points go to the face's wide query, never the byte query, and draw as the bytes do: the
// pen follows the advances, and the advance of the whole string comes back in drawing units.
TEST_F(DrawStringTest, CodePointsUseTheWideQuery) {
    font.wideEntries[0x0416] = {Triangle(), 800};
    font.wideEntries['A'] = {Triangle(), 600};
    CapturingOutliner outliner;
    GlyphOutlineCache cache(font);
    // The last code point has no entry. Its size query fails, so it draws nothing and adds nothing
    // to the advance, and the repeated 0x0416 is served from the cache.
    const std::u32string text = U"\u0416A\u0416\U0001F600";
    const double advance = outliner.DrawString(cache, text.data(), text.size(), 500.0);
    EXPECT_DOUBLE_EQ(advance, (800 + 600 + 800) * 0.5);
    EXPECT_TRUE(font.queries.empty());
    const auto size = static_cast<uint32_t>(Triangle().size());
    const std::vector<std::pair<char32_t, uint32_t>> expected = {
        {0x0416, 0}, {0x0416, size}, {'A', 0}, {'A', size}, {0x1F600, 0}};
    EXPECT_EQ(font.wideQueries, expected);
    ASSERT_EQ(outliner.glyphs.size(), 3u);
    // Taking the difference of first points cancels the triangle's own offset of 100 * 0.5,
    // leaving the pen's movement: 800, then 800 + 600 glyph units.
    EXPECT_DOUBLE_EQ(outliner.glyphs[1].points[0] - outliner.glyphs[0].points[0], 800 * 0.5);
    EXPECT_DOUBLE_EQ(outliner.glyphs[2].points[0] - outliner.glyphs[0].points[0], 1400 * 0.5);
}

// The code point glyphs a cache keeps are bounded: the query past the limit lets the kept ones
// go, so the first is asked of the face again, and the cache holds the limit at most.
TEST(GlyphLimits, CodePointGlyphsKeptAreBounded) {
    // The font has no glyphs, so each query fails after one size request. Failed answers are kept
    // and counted as well, which makes one logged query stand for one lookup that missed the
    // cache.
    FakeFont font;
    GlyphOutlineCache cache(font);
    const auto count = static_cast<char32_t>(limits::kMaxCodePointGlyphs);
    for (char32_t code = 0; code < count; ++code) cache.QueryCodePoint(0x4E00 + code);
    EXPECT_EQ(cache.CodePointGlyphCount(), limits::kMaxCodePointGlyphs);
    cache.QueryCodePoint(0x4E00);
    EXPECT_EQ(font.wideQueries.size(), limits::kMaxCodePointGlyphs) << "a kept glyph is not asked again";
    cache.QueryCodePoint(0x4E00 + count);
    // The cache is emptied as a whole when it is full, rather than losing one glyph, so the new
    // glyph is alone in it.
    EXPECT_EQ(cache.CodePointGlyphCount(), 1u);
    cache.QueryCodePoint(0x4E00);
    // The limit's worth of first queries, the one that overflowed, and the repeat of the first
    // code point.
    EXPECT_EQ(font.wideQueries.size(), limits::kMaxCodePointGlyphs + 2);
    EXPECT_EQ(font.wideQueries.back().first, char32_t{0x4E00});
}

}  // namespace
}  // namespace dozevuv
