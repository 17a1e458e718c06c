// Every bound of limits.h against a small hostile input made to exceed it: the read ends, and
// what is drawn is what the limit allows. Inputs whose size alone would make the work huge
// (counts, chains of block references, fonts that never stop) are included.
#include "base/limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text.h"
#include "database/drawing_database.h"
#include "dozevuv/dozevuv.h"
#include "fonts/truetype_outliner.h"
#include "hostile_reads.h"
#include "read_database.h"
#include "render/linetype_dashes.h"
#include "render/render_pass.h"
#include "shx_test_fonts.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::KeepsReadInvariants;
using test::ReadThroughExports;
using test::TempFile;

void Group(std::string& out, int code, const std::string& value) {
    out += std::to_string(code);
    out += '\n';
    out += value;
    out += '\n';
}

std::string Section(const std::string& name, const std::string& body) {
    std::string out;
    Group(out, 0, "SECTION");
    Group(out, 2, name);
    out += body;
    Group(out, 0, "ENDSEC");
    return out;
}

std::string Block(const std::string& name, const std::string& entities) {
    std::string out;
    Group(out, 0, "BLOCK");
    Group(out, 2, name);
    Group(out, 10, "0");
    Group(out, 20, "0");
    out += entities;
    Group(out, 0, "ENDBLK");
    return out;
}

std::string Line(double x1, double y1, double x2, double y2) {
    std::string out;
    Group(out, 0, "LINE");
    Group(out, 8, "0");
    Group(out, 10, std::to_string(x1));
    Group(out, 20, std::to_string(y1));
    Group(out, 11, std::to_string(x2));
    Group(out, 21, std::to_string(y2));
    return out;
}

std::string Insert(const std::string& block, double x = 0.0) {
    std::string out;
    Group(out, 0, "INSERT");
    Group(out, 8, "0");
    Group(out, 2, block);
    Group(out, 10, std::to_string(x));
    Group(out, 20, "0");
    return out;
}

std::string Drawing(const std::string& blocks, const std::string& entities) {
    std::string out = Section("BLOCKS", blocks) + Section("ENTITIES", entities);
    Group(out, 0, "EOF");
    return out;
}

std::vector<std::string> CallsNamed(const std::vector<std::string>& calls, const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
        if (call.rfind(name + " ", 0) == 0 || call == name) out.push_back(call);
    }
    return out;
}

// A read that must end, return 0 and keep the read invariants; its calls.
std::vector<std::string> ReadHostile(const std::string& dxf) {
    const TempFile file(dxf);
    test::ReadResult read = ReadThroughExports(file.path());
    EXPECT_EQ(read.result, QV_OK);
    EXPECT_TRUE(KeepsReadInvariants(read.calls));
    return std::move(read.calls);
}

// Line ends of kMaxLineEndCrs CRs and an LF read as LF does; with one CR more the first CR ends a
// line of its own, so every line is followed by an empty one and nothing is drawn.
TEST(LineEndCrLimit, RunsUpToTheLimitEndOneLine) {
    const std::string lf = Drawing("", Line(1, 2, 3, 4));
    const auto withCrs = [&](int64_t crs) {
        std::string out;
        for (const char c : lf) {
            if (c == '\n') out.append(static_cast<std::size_t>(crs), '\r');
            out += c;
        }
        return out;
    };
    const std::vector<std::string> lines = CallsNamed(ReadHostile(lf), "DrawLine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(CallsNamed(ReadHostile(withCrs(limits::kMaxLineEndCrs)), "DrawLine"), lines);
    EXPECT_TRUE(CallsNamed(ReadHostile(withCrs(limits::kMaxLineEndCrs + 1)), "DrawLine").empty());
}

TEST(BlockDepthLimit, AChainOfReferencesIsDrawnDownToTheLimit) {
    // Level i holds a line at x = i and an insert of level i + 1, which is defined after it.
    struct Case {
        int levels;
        int drawn;
    };
    for (const Case c : {Case{limits::kMaxBlockDepth, limits::kMaxBlockDepth},
                         Case{limits::kMaxBlockDepth + 1, limits::kMaxBlockDepth}, Case{250, limits::kMaxBlockDepth}}) {
        std::string blocks;
        for (int i = 0; i < c.levels; ++i) {
            const std::string next = i + 1 < c.levels ? Insert("L" + std::to_string(i + 1)) : std::string();
            blocks += Block("L" + std::to_string(i), Line(i, 0, i, 1) + next);
        }
        const std::vector<std::string> lines = CallsNamed(ReadHostile(Drawing(blocks, Insert("L0"))), "DrawLine");
        ASSERT_EQ(static_cast<int>(lines.size()), c.drawn) << c.levels << " levels";
        const std::string deepest = std::to_string((c.drawn - 1) * 1016);
        EXPECT_EQ(lines.back(), "DrawLine " + deepest + " 0 " + deepest + " 1016");
    }
}

TEST(BlockDepthLimit, CyclicReferencesDrawEachBlockOncePerWalk) {
    const std::string blocks = Block("A", Line(0, 0, 1, 0) + Insert("B")) + Block("B", Line(0, 0, 0, 1) + Insert("A")) +
                               Block("Self", Line(1, 1, 2, 2) + Insert("Self"));
    const std::vector<std::string> lines =
        CallsNamed(ReadHostile(Drawing(blocks, Insert("A") + Insert("Self") + Insert("B"))), "DrawLine");
    EXPECT_EQ(lines,
              (std::vector<std::string>{"DrawLine 0 0 1016 0", "DrawLine 0 0 0 1016", "DrawLine 1016 1016 2032 2032",
                                        "DrawLine 0 0 0 1016", "DrawLine 0 0 1016 0"}));
}

// A count the budget refuses sizes nothing: the entity has the one vertex the file gives.
TEST(VertexBudget, HugeCountsAllocateOnlyTheVerticesGiven) {
    for (const char* kind : {"LWPOLYLINE", "LEADER"}) {
        std::string entity;
        Group(entity, 0, kind);
        Group(entity, 8, "0");
        Group(entity, std::strcmp(kind, "LEADER") == 0 ? 76 : 90, "2000000000");
        Group(entity, 10, "1");
        Group(entity, 20, "2");
        const std::vector<std::string> drawn = CallsNamed(ReadHostile(Drawing("", entity)), "DrawPolyline");
        EXPECT_EQ(drawn, std::vector<std::string>{"DrawPolyline 1 1016,2032"}) << kind;
    }
}

TEST(VertexBudget, CountsOfManyEntitiesTogetherStayWithinTheFile) {
    // Each LWPOLYLINE asks for as many vertices as the rest of the file could hold, and gives
    // none: together they would ask for the square of the file's size.
    constexpr int kEntities = 2000;
    const std::string head = Section("BLOCKS", "") + "0\nSECTION\n2\nENTITIES\n";
    const std::string tail = "0\nENDSEC\n0\nEOF\n";
    const std::string entityStart = "0\nLWPOLYLINE\n90\n";
    constexpr std::size_t kCountDigits = 10;
    const std::size_t entityLength = entityStart.size() + kCountDigits + 1;
    const std::size_t fileSize = head.size() + kEntities * entityLength + tail.size();

    std::string dxf = head;
    for (int i = 0; i < kEntities; ++i) {
        const std::size_t afterCount = dxf.size() + entityLength;
        std::string count = std::to_string((fileSize - afterCount) / limits::kMinPlanarVertexBytes);
        count.insert(0, kCountDigits - count.size(), '0');
        dxf += entityStart + count + "\n";
    }
    dxf += tail;
    ASSERT_EQ(dxf.size(), fileSize);

    std::size_t vertices = 0;
    for (const std::string& call : CallsNamed(ReadHostile(dxf), "DrawPolyline")) {
        vertices += std::stoul(call.substr(13));
    }
    EXPECT_LE(vertices, fileSize / limits::kMinPlanarVertexBytes);
}

TEST(EndlessSearch, TruncatedStructuresEndWithTheFile) {
    const std::string longLine(1 << 20, 'x');
    std::string unknownEntities = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 20000; ++i) unknownEntities += "0\nUNKNOWN\n5\n1\n";
    struct Case {
        std::string dxf;
        std::size_t lines;  // drawn from what comes after the damage
    };
    const Case cases[] = {
        {"0\nSECTION", 0},
        {"0\nSECTION\n2\nHEADER\n9\n$DIMASZ\n", 0},
        {"0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nL1", 0},
        {"0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n0\nENDTAB\n0\nTABLE\n2\nLTYPE\n", 0},
        {"0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nLINE\n10\n1", 0},
        {"0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n0\nVERTEX\n10\n1", 0},
        {"0\nSECTION\n2\nENTITIES\n0\nLINE\n" + longLine, 1},
        {"0\nSECTION\n2\n" + longLine + "\n0\nSECTION\n2\nENTITIES\n" + Line(0, 0, 1, 1), 1},
        {unknownEntities + Line(0, 0, 1, 1), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CallsNamed(ReadHostile(c.dxf), "DrawLine").size(), c.lines) << c.dxf.substr(0, 60);
    }
}

// Appends bytes to the file, after gap bytes that it is grown by without writing them: where the
// file system allows, they take no disk space.
void AppendAfterGap(const std::string& path, int64_t gap, const std::string& bytes) {
    std::filesystem::resize_file(path, std::filesystem::file_size(path) + static_cast<uintmax_t>(gap));
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << bytes;
}

// A drawing larger than 4 GiB: a HEADER, a comment whose value line is a run of NUL bytes up to
// past 4 GiB, where 32-bit positions, signed or not, no longer reach, then the ENTITIES section
// with a LINE, a second comment of NUL bytes as long as a few entity parts, and a second LINE.
// The search for the section and the parts of ENTITIES run on threads at those offsets. Both
// lines are drawn, and progress rises to the end of the file.
TEST(DxfFileSize, ADrawingPastFourGibibytesIsReadWhole) {
    constexpr int64_t kFirstGap = (int64_t{1} << 32) + (int64_t{1} << 16);
    constexpr int64_t kSecondGap = int64_t{3} << 20;
    std::string head;
    Group(head, 9, "$DIMASZ");
    Group(head, 40, "1");
    head = Section("HEADER", head) + "999\n";
    std::string entities = "\n";
    Group(entities, 0, "SECTION");
    Group(entities, 2, "ENTITIES");
    entities += Line(1, 2, 3, 4) + "999\n";
    std::string tail = "\n" + Line(5, 6, 7, 8);
    Group(tail, 0, "ENDSEC");
    Group(tail, 0, "EOF");
    const auto size = static_cast<uintmax_t>(kFirstGap + kSecondGap) + head.size() + entities.size() + tail.size();
    // Where files cannot be sparse, the gaps are written out.
    if (std::filesystem::space(std::filesystem::temp_directory_path()).available < size) {
        GTEST_SKIP() << "less free space than the " << size << " bytes the drawing may take";
    }
    const TempFile file(head);
    AppendAfterGap(file.path(), kFirstGap, entities);
    AppendAfterGap(file.path(), kSecondGap, tail);
    ASSERT_EQ(std::filesystem::file_size(file.path()), size);

    EXPECT_EQ(qvIsLoadable(file.c_str()), QV_OK);
    const test::ReadResult read = ReadThroughExports(file.path());
    EXPECT_EQ(read.result, QV_OK);
    EXPECT_TRUE(KeepsReadInvariants(read.calls));
    EXPECT_EQ(CallsNamed(read.calls, "DrawLine"),
              (std::vector<std::string>{"DrawLine 1016 2032 3048 4064", "DrawLine 5080 6096 7112 8128"}));
    // The second LINE begins a few dozen bytes before the end.
    const std::vector<std::string> progress = CallsNamed(read.calls, "SetProgress");
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress[progress.size() - 2], "SetProgress 99");
}

TEST(ArcTurnLimit, HugeAnglesGiveOneArcOfLessThanATurn) {
    // The sweep in degrees where doubles still hold it; -1 where only its range is certain
    // (at 1e300 a whole turn is below the precision of the angle).
    struct Case {
        const char* start;
        const char* end;
        double sweep;
    };
    for (const Case c : {Case{"1e15", "0", 80.0}, Case{"725", "-1e13", 75.0}, Case{"0", "-1e300", -1.0},
                         Case{"1e300", "-1e300", -1.0}, Case{"1.7e308", "-1.7e308", -1.0}}) {
        std::string arc;
        Group(arc, 0, "ARC");
        Group(arc, 8, "0");
        Group(arc, 40, "1");
        Group(arc, 50, c.start);
        Group(arc, 51, c.end);
        const std::vector<std::string> drawn = CallsNamed(ReadHostile(Drawing("", arc)), "DrawArc");
        ASSERT_EQ(drawn.size(), 1u) << c.start << " " << c.end;
        const double sweep = std::stod(drawn[0].substr(drawn[0].rfind(' ') + 1));
        EXPECT_GE(sweep, 0.0) << c.start << " " << c.end;
        EXPECT_LT(sweep, 2.0 * 3.1415926535) << c.start << " " << c.end;
        if (c.sweep >= 0.0) {
            EXPECT_NEAR(sweep, c.sweep * 0.017453292519444445, 1e-9) << c.start << " " << c.end;
        }
    }
    // Under a block rotation beyond the range of doubles there is no start angle to send.
    std::string arc;
    Group(arc, 0, "ARC");
    Group(arc, 8, "0");
    Group(arc, 40, "1");
    std::string insert = Insert("Turned");
    Group(insert, 50, "1e400");
    EXPECT_TRUE(CallsNamed(ReadHostile(Drawing(Block("Turned", arc), insert)), "DrawArc").empty());
}

// A shape font in its own folder as txt.shx, which a TEXT of the default style then uses.
class FontFolder {
public:
    explicit FontFolder(const std::string& fontBytes)
        : folder_(std::filesystem::temp_directory_path() / ("dozevuv-limits-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "txt.shx", std::ios::binary) << fontBytes;
        qvSetFontFolder(nullptr, folder_.string().c_str());
    }
    ~FontFolder() {
        qvSetFontFolder(nullptr, "");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
};

std::string TextEntity(const std::string& text) {
    std::string out;
    Group(out, 0, "TEXT");
    Group(out, 8, "0");
    Group(out, 40, "1");
    Group(out, 41, "1");
    Group(out, 1, text);
    return out;
}

TEST(ShxCommandLimit, AShapeWithoutEndIsCutOffPerCharacter) {
    // 'A' is a run of unit steps along x that never reaches its end command.
    std::string font = test::ShapeFontBytes({{'A', {}}}, true, 1);
    font.append(4 * limits::kMaxShxCommandsPerGlyph, '\x10');
    const FontFolder folder(font);
    const std::vector<std::string> calls = ReadHostile(Drawing("", TextEntity("AA")));
    const std::vector<std::string> strokes = CallsNamed(calls, "DrawLine");
    ASSERT_EQ(strokes.size(), 2u * limits::kMaxShxCommandsPerGlyph);
    const std::string secondStart = std::to_string(limits::kMaxShxCommandsPerGlyph * 1016LL);
    EXPECT_EQ(strokes[limits::kMaxShxCommandsPerGlyph].rfind("DrawLine " + secondStart + " 0 ", 0), 0u);
    EXPECT_EQ(CallsNamed(calls, "EndText").size(), 1u);
}

TEST(ShxStackLimit, PushesBeyondTheStackAreIgnored) {
    // Twenty pushes with a unit step after each, pen up, then one pop and a stroke up from there:
    // the pop returns to the last push the stack kept.
    std::vector<uint8_t> commands = {2};
    for (int i = 0; i < limits::kShxStackDepth + 4; ++i) {
        commands.push_back(5);
        commands.push_back(0x10);
    }
    for (const uint8_t c : {6, 1, 0x14, 0}) commands.push_back(c);
    const FontFolder folder(test::ShapeFontBytes({{'A', commands}}, true, 1));
    const std::string x = std::to_string((limits::kShxStackDepth - 1) * 1016);
    EXPECT_EQ(CallsNamed(ReadHostile(Drawing("", TextEntity("A"))), "DrawLine"),
              std::vector<std::string>{"DrawLine " + x + " 0 " + x + " 1016"});
}

// Counts calls without keeping them: a read under the block-work limit may draw millions.
class CallCounter : public IReaderSink {
public:
    void DOZEVUV_CALL DrawLine(int, int, int, int) override { ++lines; }
    void DOZEVUV_CALL DrawPolyline(int, const int*) override { ++polylines; }
    void DOZEVUV_CALL BeginText(const char*, int, int, int, double, int, int, int, int, int) override { ++texts; }
    void DOZEVUV_CALL SetProgress(int percent) override { lastProgress = percent; }
    long lines = 0;
    long polylines = 0;
    long texts = 0;
    int lastProgress = -1;
};

std::string LwPolyline(int vertices) {
    std::string out;
    Group(out, 0, "LWPOLYLINE");
    Group(out, 8, "0");
    Group(out, 90, std::to_string(vertices));
    for (int i = 0; i < vertices; ++i) {
        Group(out, 10, std::to_string(i));
        Group(out, 20, "0");
    }
    return out;
}

TEST(BlockWorkLimit, FannedOutReferencesStopAtTheBudget) {
    // Eight levels of sixteen inserts of the level below, over a block of sixteen entities:
    // 16^9 entities drawn for a file of a few KiB. Each kind costs what its limit says.
    constexpr int kLevels = 8;
    constexpr int kFanOut = 16;
    constexpr int kVertices = 1000;
    struct Case {
        std::string entity;
        long CallCounter::*drawn;
        int64_t cost;
    };
    const Case cases[] = {
        {Line(0, 0, 1, 1), &CallCounter::lines, 1},
        {LwPolyline(kVertices), &CallCounter::polylines, 1 + kVertices},
        {TextEntity("AB"), &CallCounter::texts, 1 + 2 * limits::kBlockGlyphWork},
    };
    const FontFolder fonts(test::ShapeFontBytes({{'A', {0x10, 0}}}, true, 1));
    for (const Case& c : cases) {
        std::string bottom;
        for (int i = 0; i < kFanOut; ++i) bottom += c.entity;
        std::string blocks = Block("F" + std::to_string(kLevels), bottom);
        for (int level = kLevels - 1; level >= 0; --level) {
            std::string inserts;
            for (int i = 0; i < kFanOut; ++i) inserts += Insert("F" + std::to_string(level + 1), i);
            blocks += Block("F" + std::to_string(level), inserts);
        }
        const TempFile file(Drawing(blocks, Insert("F0")));

        CallCounter sink;
        EXPECT_EQ(test::ReadInto(sink, file.path()), QV_OK);
        EXPECT_EQ(sink.lastProgress, 100);
        // The inserts spend at most a sixteenth of what the entities below them spend.
        const auto fileSize = static_cast<uint32_t>(std::filesystem::file_size(file.path()));
        const long allowed = static_cast<long>(BlockWorkLimit(fileSize) / c.cost);
        EXPECT_LE(sink.*c.drawn, allowed) << c.entity.substr(0, 20);
        EXPECT_GE(sink.*c.drawn, allowed * 15 / 17) << c.entity.substr(0, 20);
    }
}

// An INSERT that claims 10^9 by 10^9 copies, in full mode: the budget stops the array, also
// when its block is empty and its copies cost no entity, and the model space after it is drawn.
TEST(BlockWorkLimit, HugeInsertArraysStopAtTheBudget) {
    std::string array = Insert("B");
    Group(array, 70, "1000000000");
    Group(array, 71, "1000000000");
    Group(array, 44, "1");
    Group(array, 45, "1");
    const std::string after = Line(0, 0, 1, 1);
    const struct {
        const char* name;
        std::string block;
        long lines;  // the trailing model-space LINE included
    } cases[] = {
        {"empty block", "", 1},
        // The first copy costs its LINE, each later one itself and its LINE: the copies after
        // the first fit the rest of the budget; then the first and the trailing LINE.
        {"block of one line", Line(0, 0, 1, 0),
         static_cast<long>((limits::kMinBlockWork - 1) / (1 + limits::kBlockCopyWork)) + 2},
    };
    ASSERT_EQ(qvSetDrawingMode(nullptr, QV_DRAW_FULL), QV_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFile file(Drawing(Block("B", c.block), array + after));
        EXPECT_EQ(BlockWorkLimit(std::filesystem::file_size(file.path())), limits::kMinBlockWork);
        CallCounter sink;
        EXPECT_EQ(test::ReadInto(sink, file.path()), QV_OK);
        EXPECT_EQ(sink.lastProgress, 100);
        EXPECT_EQ(sink.lines, c.lines);
    }
    ASSERT_EQ(qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE), QV_OK);
}

TEST(BlockWorkLimit, GrowsWithTheFileSoRealDrawingsAreDrawnWhole) {
    EXPECT_EQ(BlockWorkLimit(0), limits::kMinBlockWork);
    EXPECT_EQ(BlockWorkLimit(100u << 20), int64_t{100} * (1 << 20) * limits::kBlockWorkPerSourceByte);
    // Sizes past 4 GiB count whole; a size whose budget has no 64-bit value gets the largest.
    EXPECT_EQ(BlockWorkLimit(uint64_t{5} << 30), (int64_t{5} << 30) * limits::kBlockWorkPerSourceByte);
    EXPECT_EQ(BlockWorkLimit(UINT64_MAX), INT64_MAX);

    // A symbol of twenty labels placed 700 times: every label is drawn.
    std::string labels;
    for (int i = 0; i < 20; ++i) labels += TextEntity("LABEL" + std::to_string(10 + i));
    std::string inserts;
    for (int i = 0; i < 700; ++i) inserts += Insert("SYM", i);
    const FontFolder fonts(test::ShapeFontBytes({{'A', {0x10, 0}}}, true, 1));
    const TempFile file(Drawing(Block("SYM", labels), inserts));
    CallCounter sink;
    EXPECT_EQ(test::ReadInto(sink, file.path()), QV_OK);
    EXPECT_EQ(sink.texts, 20 * 700);
}

// Counts the lines a read sends: those as long as a whole line of this many host units, and the
// shorter ones, its dashes.
class DashCounter : public IReaderSink {
public:
    explicit DashCounter(int wholeLength) : wholeLength_(wholeLength) {}
    void DOZEVUV_CALL DrawLine(int x1, int, int x2, int) override { ++(x2 - x1 == wholeLength_ ? whole : dashes); }
    long whole = 0;
    long dashes = 0;

private:
    int wholeLength_;
};

TEST(PassDashLimit, LinesPastTheBudgetOfThePassAreDrawnSolid) {
    EXPECT_EQ(PassDashLimit(0), limits::kMinPassDashes);
    EXPECT_EQ(PassDashLimit(100u << 20), int64_t{100} * (1 << 20) * limits::kPassDashesPerSourceByte);
    EXPECT_EQ(PassDashLimit(UINT64_MAX), INT64_MAX);

    // Dash and gap of half a host unit (at millimetres): a line of kMaxEntityDashes - 1 host
    // units takes as many dashes as one entity may, so the budget dashes a known number of lines
    // whole and draws the ones after it solid.
    constexpr int kHostLength = static_cast<int>(limits::kMaxEntityDashes) - 1;
    constexpr long kDashedLines = static_cast<long>(limits::kMinPassDashes / limits::kMaxEntityDashes);
    constexpr long kSolidLines = 10;
    std::string tables;
    Group(tables, 0, "TABLE");
    Group(tables, 2, "LTYPE");
    Group(tables, 0, "LTYPE");
    Group(tables, 2, "FINE");
    Group(tables, 73, "2");
    Group(tables, 49, "0.0125");
    Group(tables, 49, "-0.0125");
    Group(tables, 0, "ENDTAB");
    Group(tables, 0, "TABLE");
    Group(tables, 2, "LAYER");
    Group(tables, 0, "LAYER");
    Group(tables, 2, "0");
    Group(tables, 62, "7");
    Group(tables, 6, "FINE");
    Group(tables, 0, "ENDTAB");
    std::string lines;
    for (long i = 0; i < kDashedLines + kSolidLines; ++i)
        lines += Line(0, static_cast<double>(i), kHostLength / 40.0, static_cast<double>(i));
    const TempFile file(Section("TABLES", tables) + Drawing("", lines));
    EXPECT_EQ(PassDashLimit(std::filesystem::file_size(file.path())), limits::kMinPassDashes);
    ASSERT_EQ(qvSetUnit(nullptr, QV_UNIT_MM), QV_OK);
    ASSERT_EQ(qvSetDrawingMode(nullptr, QV_DRAW_FULL), QV_OK);
    DashCounter sink(kHostLength);
    EXPECT_EQ(test::ReadInto(sink, file.path()), QV_OK);
    ASSERT_EQ(qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE), QV_OK);
    ASSERT_EQ(qvSetUnit(nullptr, QV_UNIT_INCH), QV_OK);
    EXPECT_EQ(sink.dashes, kDashedLines * kHostLength);
    EXPECT_EQ(sink.whole, kSolidLines);
}

// A table of records named R0, R1, ..., each with the groups given after its name.
std::string NumberedTable(const std::string& table, uint32_t records, const std::string& groups) {
    std::string out;
    Group(out, 0, "TABLE");
    Group(out, 2, table);
    for (uint32_t i = 0; i < records; ++i) {
        Group(out, 0, table);
        Group(out, 2, "R" + std::to_string(i));
        out += groups;
    }
    Group(out, 0, "ENDTAB");
    return out;
}

TEST(TableRecordLimit, RecordsPastTheLimitAreRefusedAndTheReadGoesOn) {
    constexpr uint32_t kLimit = limits::kMaxTableRecords;
    struct Case {
        const char* table;
        uint32_t kind;
        std::string before;  // a table the records need
        std::string groups;
    };
    const Case cases[] = {
        {"LAYER", kTableLayer, "", "62\n3\n"},
        {"LTYPE", kTableLinetype, "", "3\nSolid\n73\n0\n"},
        {"STYLE", kTableStyle, "", "3\ntxt\n"},
        {"DIMSTYLE", kTableDimStyle, NumberedTable("STYLE", 1, "3\ntxt\n"), "41\n0.18\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const std::string drawing = Section("TABLES", c.before + NumberedTable(c.table, kLimit + 2, c.groups)) +
                                    Section("ENTITIES", Line(0, 0, 1, 1)) + "0\nEOF\n";
        DatabaseHandle database = test::ReadDrawing(drawing);
        TableRecordBuffer record{};
        ASSERT_NE(FindTableRecord(*database, c.kind, kNavLast, &record), 0u);
        EXPECT_EQ(std::string(record.layer.name), "R" + std::to_string(kLimit - 1));
        EXPECT_EQ(FindTableRecord(*database, c.kind, kNavFirst, &record), 16u + (c.before.empty() ? 0u : 1u));
        std::memset(&record, 0, sizeof record);
        CopyText(record.layer.name, "R" + std::to_string(kLimit));
        EXPECT_EQ(FindTableRecord(*database, c.kind, kNavByName, &record), 0u);
        EXPECT_EQ(database->modelSpace.count, 1u);
        EXPECT_EQ(CallsNamed(ReadHostile(drawing), "DrawLine").size(), 1u);
    }
}

TEST(BlockLimit, BlocksPastTheLimitAreRefusedWithTheirEntities) {
    constexpr uint32_t kLimit = limits::kMaxBlocks;
    std::string blocks;
    for (uint32_t i = 0; i < kLimit + 2; ++i) blocks += Block("B" + std::to_string(i), Line(i, 0, i, 1));
    const std::string last = "B" + std::to_string(kLimit - 1);
    const std::string drawing = Drawing(blocks, Insert(last) + Insert("B" + std::to_string(kLimit)));
    DatabaseHandle database = test::ReadDrawing(drawing);
    ASSERT_EQ(database->blockCount, kLimit);
    EXPECT_EQ(std::string(database->blocks[kLimit - 1].name), last);
    EXPECT_LT(BlockIndexByName(*database, ("B" + std::to_string(kLimit)).c_str()), 0);
    uint32_t stored = 0;
    for (uint32_t i = 0; i < database->blockCount; ++i) stored += database->blocks[i].store.count;
    EXPECT_EQ(stored, kLimit);
    EXPECT_EQ(database->modelSpace.count, 2u);
    const std::string x = std::to_string((kLimit - 1) * 1016);
    EXPECT_EQ(CallsNamed(ReadHostile(drawing), "DrawLine"),
              std::vector<std::string>{"DrawLine " + x + " 0 " + x + " 1016"});
}

// Glyph outlines: what a damaged or hostile face could hand over.
class GlyphTotals : public TrueTypeOutliner {
public:
    void EmitGlyph(const double*, const int* counts, int contourCount) override {
        ++glyphs;
        for (int i = 0; i < contourCount; ++i) points += static_cast<std::size_t>(counts[i]);
    }
    int glyphs = 0;
    std::size_t points = 0;
};

template <typename Record>
void Append(std::vector<uint8_t>& out, const Record& record) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    out.insert(out.end(), bytes, bytes + sizeof record);
}

TEST(GlyphLimits, SubdivisionDepthIsClamped) {
    TrueTypeOutliner outliner;
    std::vector<int32_t> out;
    const PointFx a{}, b{{0, 10}, {0, 10}}, c{{0, 20}, {0, 0}};
    outliner.SetSubdivisionDepth(1000);
    EXPECT_EQ(outliner.FlattenQuadratic(out, a, b, c), 1 << limits::kMaxSubdivisionDepth);
    outliner.SetSubdivisionDepth(-5);
    EXPECT_EQ(outliner.FlattenQuadratic(out, a, b, c), 2);
}

TEST(GlyphLimits, AGlyphThatFlattensToTooManyPointsIsCutOff) {
    // Contours of long quadratic runs at the deepest subdivision: 64 of them would flatten to
    // over 16 million points.
    std::vector<uint8_t> records;
    for (int contour = 0; contour < 64; ++contour) {
        const std::size_t start = records.size();
        Append(records, TtPolygonHeader{0, kTtPolygonType, PointFx{}});
        Append(records, TtPolyCurveHead{kTtPrimQSpline, 64});
        for (int16_t i = 0; i < 64; ++i) Append(records, PointFx{{0, i}, {0, static_cast<int16_t>(i % 2)}});
        const auto cb = static_cast<uint32_t>(records.size() - start);
        std::memcpy(records.data() + start, &cb, sizeof cb);
    }
    GlyphTotals glyph;
    glyph.SetSubdivisionDepth(limits::kMaxSubdivisionDepth);
    glyph.ParseGlyphOutline(records.data(), static_cast<uint32_t>(records.size()), 0, 0);
    ASSERT_EQ(glyph.glyphs, 1);
    EXPECT_LE(glyph.points, limits::kMaxGlyphPoints);
    EXPECT_GT(glyph.points, limits::kMaxGlyphPoints / 2);
}

}  // namespace
}  // namespace dozevuv
