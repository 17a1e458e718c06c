// SHX font files: both layouts built in the test, the index rules, damaged and missing files,
// and the Hershey fonts of tests/data/fonts.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shx_test_fonts.h"

namespace dozevuv::test {
namespace {

// The expected offsets below are added up from these sizes. A shape font has 30 bytes before its
// index of 4-byte entries, and the definitions follow that index. A unifont has 31 bytes before
// its information block, and its entries follow that block directly. A change to the byte builders
// that moves one of these parts breaks the offset checks.
constexpr std::size_t kShapeHeader = 30;
constexpr std::size_t kUnifontInfo = 31;
constexpr std::size_t kTestInfoLength = 9;          // "test", NUL, above, below, modes, 0
constexpr std::size_t kTestUnifontInfoLength = 11;  // "test", NUL, above, below, modes, encoding, type, 0

// A font has to be loaded, since FontData() is null otherwise. The code is a direct index into the
// 256 entries, so code points above 255 go through ShapeOffset instead.
uint32_t OffsetOf(const ShxFont& font, int code) { return font.FontData()->shapeOffsets[code]; }

// Every indexed offset lies inside the file itself.
void ExpectOffsetsInsideFile(const ShxFontData& font, const std::string& context) {
    for (int code = 0; code < 256; ++code) {
        const uint32_t offset = font.shapeOffsets[code];
        // kNoShape marks a code without a shape and is no position, so it is left out of the range
        // check.
        if (offset != kNoShape) {
            EXPECT_LT(offset, font.FileSize()) << context << " code " << code;
        }
    }
}

TEST(ShxFontFile, UnifontSignatureIsMatchedInAnyLetterCase) {
    // 'A' is a stroke of length 1 up and 'B' a stroke of length 1 to the right, each ended by a 0
    // byte.
    const std::vector<TestShape> shapes = {{'A', {0x14, 0}}, {'B', {0x10, 0}}};
    for (const char* signature : {"AutoCAD-86 unifont 1.0\r\n\x1a", "AUTOCAD-86 UNIFONT", "autocad-86 unifont",
                                  "aUtOcAd-86 UnIfOnT, anything after"}) {
        SegmentRecorder font;
        ASSERT_TRUE(LoadFontBytes(font, UnifontBytes(shapes, 21, 7, signature))) << signature;
        // The height of a unifont is above plus below: 21 + 7 = 28.
        EXPECT_EQ(font.FontData()->fontHeight, 28) << signature;
        // The first entry starts at 31 + 11 = 42. Its commands lie 5 bytes further on, past a
        // 2-byte code, a 2-byte length and the NUL of an empty name, at 47. 'B' starts after the 4
        // header bytes and 3 counted bytes of 'A', so its commands lie at 42 + 4 + 3 + 5 = 54.
        const std::size_t first = kUnifontInfo + kTestUnifontInfoLength;
        EXPECT_EQ(OffsetOf(font, 'A'), first + 5) << signature;
        EXPECT_EQ(OffsetOf(font, 'B'), first + 4 + 3 + 5) << signature;
        // Drawing at 28 makes the scale 28 / 28 = 1, so 'A' goes from (0,0) to (0,1) and 'B' from
        // there to (1,1).
        font.DrawString("AB", 28.0, 1.0);
        ASSERT_EQ(font.segments.size(), 2u);
        EXPECT_EQ(font.segments[1].x2, 1.0);
    }
    // One letter off: the file is read as a shape font, which finds nothing here.
    SegmentRecorder font;
    // An unknown signature is no load failure: the load still succeeds, and the difference shows
    // in the index.
    ASSERT_TRUE(LoadFontBytes(font, UnifontBytes(shapes, 21, 7, "AutoCAD-86 unifonx 1.0")));
    EXPECT_EQ(OffsetOf(font, 'A'), kNoShape);
}

TEST(ShxFontFile, ShapeFontHeightComesFromAboveOnly) {
    SegmentRecorder font;
    ASSERT_TRUE(LoadFontBytes(font, ShapeFontBytes({{'A', {0x14, 0}}, {'B', {0x10, 0}}}, true, 21, 7)));
    EXPECT_EQ(font.FontData()->fontHeight, 21);
    // There are three index entries, not two, because the information shape has one of its own: 30
    // + 12 = 42. Its 9 bytes come first, and each definition then starts with the NUL of an empty
    // name, which the stored offset skips. So 'A' is at 42 + 9 + 1 = 52 and 'B' 3 bytes later at
    // 55.
    const std::size_t definitions = kShapeHeader + 4 * 3;
    EXPECT_EQ(OffsetOf(font, 'A'), definitions + kTestInfoLength + 1);
    EXPECT_EQ(OffsetOf(font, 'B'), definitions + kTestInfoLength + 3 + 1);
    // Shape 0 in first place carries the font information and is not entered in the index.
    EXPECT_EQ(OffsetOf(font, 0), kNoShape);
}

TEST(ShxFontFile, ShapeFontWithoutInformationShape) {
    SegmentRecorder font;
    ASSERT_TRUE(LoadFontBytes(font, ShapeFontBytes({{'A', {0x14, 0}}, {0, {0x10, 0}}}, false)));
    // Without font information the height is 1, not 0, so such a font can still be scaled and
    // drawn.
    EXPECT_EQ(font.FontData()->fontHeight, 1);
    EXPECT_EQ(OffsetOf(font, 'A'), kShapeHeader + 4 * 2 + 1);
    // A shape 0 that is not first is an ordinary shape.
    EXPECT_EQ(OffsetOf(font, 0), kShapeHeader + 4 * 2 + 3 + 1);
}

TEST(ShxFontFile, SpecialSymbolsAreFiledAtTheirCodes) {
    SegmentRecorder font;
    ASSERT_TRUE(LoadFontBytes(font, ShapeFontBytes({{248, {0}},
                                                    {256, {0}},
                                                    {257, {0}},
                                                    {258, {0}},
                                                    {259, {0}},
                                                    {'A', {0}},
                                                    {'B', {0}},
                                                    {'B', {0}},
                                                    {241, {0}}},
                                                   false)));
    // Nine index entries and one NUL put the first commands at 30 + 36 + 1 = 67. Each definition
    // takes 2 bytes, the NUL and the 0 command, so entry n is at 67 + 2n. Shapes 256, 257 and 258
    // go to codes 248, 241 and 237.
    const uint32_t first = kShapeHeader + 4 * 9 + 1;
    EXPECT_EQ(OffsetOf(font, 248), first + 2);   // shape 256 replaces the earlier 248
    EXPECT_EQ(OffsetOf(font, 237), first + 6);   // shape 258
    EXPECT_EQ(OffsetOf(font, 'A'), first + 10);  // the walk goes on past the unindexed 259
    EXPECT_EQ(OffsetOf(font, 'B'), first + 14);  // a later entry replaces an earlier one
    EXPECT_EQ(OffsetOf(font, 241), first + 16);  // and shape 241 replaces shape 257 in turn
    // 259 & 0xFF is 3: a code outside the table must not wrap round into it.
    EXPECT_EQ(OffsetOf(font, 259 & 0xFF), kNoShape);

    // In the other order 248 comes second and wins, at 30 + 8 + 2 + 1 = 41. The place in the file
    // decides, not a preference for shape 256.
    ASSERT_TRUE(LoadFontBytes(font, ShapeFontBytes({{256, {0}}, {248, {0}}}, false)));
    EXPECT_EQ(OffsetOf(font, 248), kShapeHeader + 4 * 2 + 2 + 1);
}

TEST(ShxFontFile, UnifontStopsAtTheFirstShapeAbove255) {
    std::vector<TestShape> shapes;
    // Codes 32 to 126 are the 95 shapes counted below. 8364 then ends the byte index, so 200 gets
    // no entry although it would fit.
    for (uint16_t code = 32; code <= 126; ++code) shapes.push_back({code, {0x10, 0}});
    shapes.push_back({8364, {0x10, 0}});
    shapes.push_back({200, {0x10, 0}});
    SegmentRecorder font;
    ASSERT_TRUE(LoadFontBytes(font, UnifontBytes(shapes, 10, 2)));
    EXPECT_EQ(font.FontData()->fontHeight, 12);
    int indexed = 0;
    for (int code = 0; code < 256; ++code) indexed += OffsetOf(font, code) != kNoShape;
    EXPECT_EQ(indexed, 95);
    EXPECT_EQ(OffsetOf(font, 200), kNoShape);

    // At most 256 entries are indexed: a 257th entry for 'A' does not replace the first.
    std::vector<TestShape> many;
    // Each of these entries takes 6 bytes: 4 of header, the NUL and one command. The first 'A' is
    // therefore at 42 + 6 * 65 + 5 = 437.
    for (int code = 0; code < 256; ++code) many.push_back({static_cast<uint16_t>(code), {0}});
    many.push_back({'A', {0x10, 0}});
    ASSERT_TRUE(LoadFontBytes(font, UnifontBytes(many, 10, 2)));
    EXPECT_EQ(OffsetOf(font, 'A'), kUnifontInfo + kTestUnifontInfoLength + 6 * 'A' + 5);
}

// The code points above 255 of a unifont are indexed from the whole file, in any order, the
// first shape of a code winning; the byte index stays as it was. A shape font has none.
TEST(ShxFontFile, UnifontCodePointsAbove255) {
    const std::vector<TestShape> shapes = {
        {'A', {0x10, 0}}, {0x4E00, {0x20, 0}}, {0x0416, {0x30, 0}}, {0x0416, {0x40, 0}}, {200, {0x10, 0}}};
    SegmentRecorder font;
    ASSERT_TRUE(LoadFontBytes(font, UnifontBytes(shapes, 10, 2)));
    const ShxFontData& data = *font.FontData();
    // Each test entry is 2 + 2 bytes of header, the empty name and its commands (3 bytes here).
    const auto entry = [](int index) {
        // Entries are 7 bytes apart, so index 0, 1 and 2 give 47, 54 and 61.
        return static_cast<uint32_t>(kUnifontInfo + kTestUnifontInfoLength + 7 * index + 5);
    };
    // 0x0416 is in the file twice and must give entry 2, not entry 3. 200 follows the first code
    // above 255, so the byte index lacks it, and ShapeOffset must not find it by way of the larger
    // codes either.
    struct Case {
        char32_t code;
        uint32_t offset;
    } const cases[] = {
        {'A', entry(0)}, {0x4E00, entry(1)}, {0x0416, entry(2)},
        {200, kNoShape}, {0x0417, kNoShape}, {0x10FFFF, kNoShape},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data.ShapeOffset(c.code), c.offset) << std::hex << static_cast<uint32_t>(c.code);

    ASSERT_TRUE(LoadFontBytes(font, ShapeFontBytes({{'A', {0x10, 0}}, {0x0416, {0x10, 0}}})));
    EXPECT_EQ(font.FontData()->ShapeOffset(0x0416), kNoShape);
    EXPECT_NE(font.FontData()->ShapeOffset('A'), kNoShape);
}

TEST(ShxFontFile, FileBytesAreTheFileFollowedByZeros) {
    const std::string bytes = ShapeFontBytes({{'A', {0x14, 0}}});
    SegmentRecorder font;
    ASSERT_TRUE(LoadFontBytes(font, bytes));
    const std::vector<uint8_t>& fileBytes = font.FontData()->fileBytes;
    // The zeros let the interpreter run past the last shape: a missing operand reads as 0 and a
    // missing terminator as command 0. The size is an ASSERT because the ranges below need those
    // bytes to exist.
    ASSERT_EQ(fileBytes.size(), bytes.size() + kShxPadding);
    EXPECT_EQ(std::string(fileBytes.begin(), fileBytes.begin() + static_cast<long>(bytes.size())), bytes);
    EXPECT_EQ(std::vector<uint8_t>(fileBytes.begin() + static_cast<long>(bytes.size()), fileBytes.end()),
              std::vector<uint8_t>(kShxPadding, 0));
}

TEST(ShxFontFile, FilesThatAreNoFontStillLoadAndDrawNothing) {
    // Odd content is no reason to refuse a file: nothing at all, a short text and 5000 bytes of
    // 0xFF have to load. The drawing call has no expectation of its own; it has to return.
    for (const std::string& bytes : {std::string(), std::string("not a font at all"), std::string(5000, '\xFF')}) {
        SegmentRecorder font;
        ASSERT_TRUE(LoadFontBytes(font, bytes));
        ExpectOffsetsInsideFile(*font.FontData(), "junk");
        font.DrawString("Hello?", 10.0, 1.0);
    }
    SegmentRecorder empty;
    ASSERT_TRUE(LoadFontBytes(empty, ""));
    // With height 0 nothing is drawn, as the scale is the text height divided by this number.
    EXPECT_EQ(empty.FontData()->fontHeight, 0);
    for (int code = 0; code < 256; ++code) EXPECT_EQ(OffsetOf(empty, code), kNoShape);
}

TEST(ShxFontFile, TruncatedAndDamagedFilesIndexOnlyWhatTheyHold) {
    std::vector<TestShape> shapes;
    for (uint16_t code : std::initializer_list<uint16_t>{'A', '?', 'B', 256, 'C'}) {
        // A plain vector is followed by codes 8 and 10, which take two operands each, so some of
        // the cuts below fall between a command and its operands.
        shapes.push_back({code, {0x14, 0x08, 3, 0xFD, 0x0A, 2, 0x13, 0}});
    }
    const std::string files[] = {ShapeFontBytes(shapes, true, 5, 2), ShapeFontBytes(shapes, false),
                                 UnifontBytes(shapes, 5, 2)};
    for (const std::string& whole : files) {
        // The length runs from the empty file to the whole one, so a cut falls at each byte of
        // header, index, names and commands.
        for (std::size_t length = 0; length <= whole.size(); ++length) {
            SegmentRecorder font;
            ASSERT_TRUE(LoadFontBytes(font, whole.substr(0, length)));
            ExpectOffsetsInsideFile(*font.FontData(), "length " + std::to_string(length));
            // The text asks for a special symbol with %%d, and for the '?' fallback with 0xFF and
            // Z, which have no shape of their own.
            font.DrawString("ABC%%d\xFFZ", 7.0, 1.0);
            EXPECT_EQ(font.unpairedCalls, 0);
        }
    }

    // Definition lengths that point past the end: the walk stops there.
    std::string lying = ShapeFontBytes({{'A', {0x14, 0}}, {'B', {0x10, 0}}}, false);
    // Bytes 2 and 3 of the first index entry are the length of 'A', which becomes 0xFFFF = 65535.
    // 'A' starts inside the file and stays indexed, but the start of 'B' is found by adding that
    // length and falls outside.
    lying[kShapeHeader + 2] = '\xFF';
    lying[kShapeHeader + 3] = '\xFF';
    SegmentRecorder font;
    ASSERT_TRUE(LoadFontBytes(font, lying));
    EXPECT_NE(OffsetOf(font, 'A'), kNoShape);
    EXPECT_EQ(OffsetOf(font, 'B'), kNoShape);

    // Byte noise over every header and table position of both layouts.
    uint32_t state = 12345;
    for (const std::string& whole : files) {
        for (int round = 0; round < 300; ++round) {
            std::string noisy = whole;
            for (int flips = 0; flips < 4; ++flips) {
                state = state * 1664525u + 1013904223u;
                // The modulus keeps the write within the first 80 bytes, so each file must be at
                // least that long. The one without information is the shortest, with 30 + 20 for
                // the index and 5 * 9 for the shapes, 95 in all. Two of the four writes may hit
                // the same byte.
                noisy[(state >> 8) % 80] = static_cast<char>(state >> 24);
            }
            SegmentRecorder damaged;
            ASSERT_TRUE(LoadFontBytes(damaged, noisy));
            ExpectOffsetsInsideFile(*damaged.FontData(), "round " + std::to_string(round));
            damaged.DrawString("ABC?%%d", 3.0, 0.7);
        }
    }
}

TEST(ShxFontFile, PathsThatNameNoFontFileDoNotLoad) {
    const std::string longPath = "/tmp/" + std::string(300, 'x') + ".SHX";
    const std::string folder = std::filesystem::temp_directory_path().string();
    // The cast on nullptr is needed because the elements of the list must all deduce to one type,
    // const char*.
    for (const char* path :
         {"/nonexistent/folder/txt.SHX", "", folder.c_str(), longPath.c_str(), static_cast<const char*>(nullptr)}) {
        ShxFont font;
        EXPECT_FALSE(font.LoadFont(path)) << (path ? path : "null");
        EXPECT_FALSE(font.IsLoaded());
        EXPECT_EQ(font.FontData(), nullptr);
    }
}

TEST(ShxFontFile, LoadFontReplacesOrReleasesTheFontBefore) {
    SegmentRecorder font;
    ASSERT_TRUE(LoadFontBytes(font, ShapeFontBytes({{'A', {0x14, 0}}})));
    // The second load replaces the whole index and does not merge into it, so 'A' is gone.
    ASSERT_TRUE(LoadFontBytes(font, ShapeFontBytes({{'B', {0x10, 0}}})));
    EXPECT_EQ(OffsetOf(font, 'A'), kNoShape);
    EXPECT_NE(OffsetOf(font, 'B'), kNoShape);
    // A failed load drops the old font too. The drawing below then yields nothing, and ReleaseFont
    // has to accept a font that is already unloaded.
    EXPECT_FALSE(font.LoadFont("/nonexistent/txt.SHX"));
    EXPECT_FALSE(font.IsLoaded());
    font.DrawString("B", 1.0, 1.0);
    EXPECT_TRUE(font.segments.empty());
    font.ReleaseFont();
    EXPECT_FALSE(font.IsLoaded());
}

TEST(ShxFontFile, LoadedFontDataIsSharedWithoutRereading) {
    auto data = ReadShxFontData(DataPath("fonts/hershey-simplex.shx").c_str());
    ASSERT_NE(data, nullptr);
    SegmentRecorder first, second;
    // Both fonts point at one data block, as the pointer comparison shows. Releasing one gives up
    // its own hold, and the other must still draw the three strokes of 'A'.
    first.AdoptFont(data);
    second.AdoptFont(data);
    EXPECT_EQ(first.FontData(), second.FontData());
    first.ReleaseFont();
    EXPECT_FALSE(first.IsLoaded());
    second.DrawString("A", 21.0, 1.0);
    EXPECT_EQ(second.segments.size(), 3u);
    EXPECT_EQ(ReadShxFontData("/nonexistent/txt.SHX"), nullptr);
}

// The reference strokes of 'A' in the Hershey simplex data, in its own units.
const std::vector<Segment> kHersheyA = {{9, 21, 1, 0}, {9, 21, 17, 0}, {4, 7, 14, 7}};

// dx moves the expected strokes right, for text that starts after an advance. A wrong count leaves
// this helper before the loop can index past the end, but the calling test goes on.
void ExpectStrokes(const std::vector<Segment>& actual, const std::vector<Segment>& expected, double dx) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_DOUBLE_EQ(actual[i].x1, expected[i].x1 + dx) << i;
        EXPECT_DOUBLE_EQ(actual[i].y1, expected[i].y1) << i;
        EXPECT_DOUBLE_EQ(actual[i].x2, expected[i].x2 + dx) << i;
        EXPECT_DOUBLE_EQ(actual[i].y2, expected[i].y2) << i;
    }
}

TEST(ShxFontFile, HersheyFontsDrawTheirReferenceStrokes) {
    struct Case {
        const char* file;
        int fontHeight;
    };
    // The heights differ, 21 for the shape font and 28 for the unifont, yet the strokes must
    // match, since each font is drawn at its own height and so at scale 1.
    for (const Case& c : {Case{"fonts/hershey-simplex.shx", 21}, Case{"fonts/hershey-simplex-uni.shx", 28}}) {
        SegmentRecorder font;
        ASSERT_TRUE(font.LoadFont(DataPath(c.file).c_str())) << c.file;
        EXPECT_EQ(font.FontData()->fontHeight, c.fontHeight) << c.file;
        // At a text height equal to the font height one drawing unit is one Hershey unit.
        font.DrawString("A", c.fontHeight, 1.0);
        ExpectStrokes(font.segments, kHersheyA, 0.0);
        // The recorder collects strokes across calls; without this the next count would be 6, not
        // 3.
        font.segments.clear();
        // The space advances by 16 and draws nothing.
        font.DrawString(" A", c.fontHeight, 1.0);
        ExpectStrokes(font.segments, kHersheyA, 16.0);
    }
}

TEST(ShxFontFile, HersheySpecialSymbols) {
    SegmentRecorder shapes;
    ASSERT_TRUE(shapes.LoadFont(DataPath("fonts/hershey-simplex.shx").c_str()));
    shapes.DrawString("%%d", 21.0, 1.0);
    // This is a copy, because the recorder is emptied and filled again before the comparison.
    const std::vector<Segment> degree = shapes.segments;
    EXPECT_EQ(degree.size(), 12u);
    shapes.segments.clear();
    shapes.DrawString("\xB0", 21.0, 1.0);
    ExpectStrokes(shapes.segments, degree, 0.0);

    // The unifont has no shape at code 248, so "%%d" falls back to '?'.
    SegmentRecorder uni;
    ASSERT_TRUE(uni.LoadFont(DataPath("fonts/hershey-simplex-uni.shx").c_str()));
    uni.DrawString("%%d", 28.0, 1.0);
    const std::vector<Segment> fallback = uni.segments;
    uni.segments.clear();
    uni.DrawString("?", 28.0, 1.0);
    // Two empty lists would also compare equal, so the fallback must first be shown to draw
    // something.
    ASSERT_FALSE(fallback.empty());
    ExpectStrokes(fallback, uni.segments, 0.0);
}

}  // namespace
}  // namespace dozevuv::test
