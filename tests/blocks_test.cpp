// The BLOCKS section: block definitions in, the block list and each block's entities out.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "database/drawing_database.h"
#include "hostile_reads.h"
#include "read_database.h"
#include "sections/blocks_reader.h"
#include "sections/section_driver.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::Dxf;
using test::ReadDrawing;
using test::Section;
using test::TempFile;

// header and entities arrive already encoded as groups. The ENDBLK carries a handle and a layer of
// its own, so the reader also has to get past groups that belong to neither the block header nor
// an entity.
std::string Block(const std::string& header, const std::string& entities) {
    return Dxf({"0", "BLOCK"}) + header + entities + Dxf({"0", "ENDBLK", "5", "2A", "8", "0"});
}

// The kinds stored in a block, in stored order.
std::vector<uint16_t> KindsOf(DrawingDatabase& database, const char* blockName) {
    std::vector<uint16_t> kinds;
    EntityHeader header{};
    EntityBodyBuffer body{};
    // kNavFirst starts the walk, kNavNext continues it and id 0 ends it, so an empty block gives
    // an empty list. The tests pass a null blockName for the entities outside all blocks.
    for (uint32_t id = NavigateEntities(database, blockName, &header, &body, kNavFirst); id != 0;
         id = NavigateEntities(database, blockName, &header, &body, kNavNext)) {
        kinds.push_back(header.kind);
    }
    return kinds;
}

// The table holds a single layer, so layers[0] in the test below is "parts".
const std::string kLayers = Section(
    "TABLES", Dxf({"0", "TABLE", "2", "LAYER", "0", "LAYER", "2", "parts", "62", "3", "0", "ENDTAB", "0", "ENDSEC"}));

TEST(Blocks, HeadersAndEntitiesGoToTheirBlocks) {
    const std::string blocks = Section(
        "BLOCKS",
        Block(Dxf({"8", "parts", "2", "BOLT", "10", "0.5", "20", "0.25", "30", "0", "70", "2", "1", "xref/path"}),
              Dxf({"0", "LINE", "11", "1", "0", "CIRCLE", "40", "1"})) +
            Block(Dxf({"2", "EMPTY", "3", "EMPTY2"}), "") +
            Block(Dxf({"2", "NUT", "70", "258"}), Dxf({"0", "HATCH", "0", "ARC"})));
    DatabaseHandle database = ReadDrawing(kLayers + blocks + Section("ENTITIES", Dxf({"0", "INSERT", "2", "NUT"})));
    // Fatal on a mismatch, because the checks below index blocks[0] to blocks[2].
    ASSERT_EQ(database->blockCount, 3u);

    const BlockRecord& bolt = database->blocks[0];
    EXPECT_STREQ(bolt.name, "BOLT");
    EXPECT_EQ(bolt.flags, 2);  // group 70 after group 10 keeps both
    EXPECT_EQ(bolt.basePoint[0], 0.5);
    EXPECT_EQ(bolt.basePoint[1], 0.25);
    EXPECT_EQ(bolt.layerId, database->layers[0].id);
    EXPECT_EQ(KindsOf(*database, "BOLT"), (std::vector<uint16_t>{kKindLine, kKindCircle}));

    // Group 3 after group 2 names the block; a block without entities has an empty store.
    EXPECT_STREQ(database->blocks[1].name, "EMPTY2");
    EXPECT_EQ(database->blocks[1].store.count, 0u);

    // No group 8: no layer, whatever the block before named.
    const BlockRecord& nut = database->blocks[2];
    EXPECT_EQ(nut.layerId, 0u);
    // 258 is 0x102, so only its low byte, 2, is expected in the flags.
    EXPECT_EQ(nut.flags, 258 & 0xFF);
    // The HATCH leaves no entry, and the ARC after it is still stored.
    EXPECT_EQ(KindsOf(*database, "NUT"), (std::vector<uint16_t>{kKindArc}));

    // The INSERT names NUT but is itself an entity of the drawing, so it must not turn up in that
    // block.
    EXPECT_EQ(KindsOf(*database, nullptr), (std::vector<uint16_t>{kKindInsert}));
}

TEST(Blocks, EmptyLastBlockEndsTheSection) {
    // B has no entity and no block after it, so its end must also close the block list. If B
    // stayed open, the LINE of the next section would be missing from the null-name list checked
    // last.
    const std::string blocks =
        Section("BLOCKS", Block(Dxf({"2", "A"}), Dxf({"0", "POINT"})) + Block(Dxf({"2", "B"}), ""));
    DatabaseHandle database = ReadDrawing(blocks + Section("ENTITIES", Dxf({"0", "LINE"})));
    EXPECT_EQ(database->blockCount, 2u);
    EXPECT_EQ(KindsOf(*database, "A"), (std::vector<uint16_t>{kKindPoint}));
    EXPECT_EQ(KindsOf(*database, nullptr), (std::vector<uint16_t>{kKindLine}));
}

// The second SAME is refused as a duplicate name. Its CIRCLE and ARC must be read past without
// landing in the first SAME, in AFTER or among the drawing's own entities, and the block that
// follows must still be accepted.
TEST(Blocks, EntitiesOfARefusedBlockAreStoredNowhere) {
    const std::string blocks = Section("BLOCKS", Block(Dxf({"2", "SAME"}), Dxf({"0", "LINE"})) +
                                                     Block(Dxf({"2", "SAME"}), Dxf({"0", "CIRCLE", "0", "ARC"})) +
                                                     Block(Dxf({"2", "AFTER"}), Dxf({"0", "POINT"})));
    DatabaseHandle database = ReadDrawing(blocks + Section("ENTITIES", Dxf({"0", "SOLID"})));
    ASSERT_EQ(database->blockCount, 2u);
    EXPECT_EQ(KindsOf(*database, "SAME"), (std::vector<uint16_t>{kKindLine}));
    EXPECT_EQ(KindsOf(*database, "AFTER"), (std::vector<uint16_t>{kKindPoint}));
    EXPECT_EQ(KindsOf(*database, nullptr), (std::vector<uint16_t>{kKindSolid}));
}

TEST(Blocks, EveryBlockOfAManyBlockDrawingIsDrawn) {
    // Block i holds a line at x = i; the INSERTs come in the opposite order, each at the origin.
    constexpr int kBlocks = 300;
    std::string blocks;
    std::string inserts;
    for (int i = 0; i < kBlocks; ++i) {
        const std::string x = std::to_string(i);
        blocks += Block(Dxf({"2", "B" + x, "10", "0", "20", "0"}),
                        Dxf({"0", "LINE", "8", "0", "10", x, "20", "0", "11", x, "21", "1"}));
        // Each INSERT is put in front of the earlier ones, so B299 is drawn first and B0 last. A
        // lookup that relied on blocks being used in definition order would fail here.
        inserts = Dxf({"0", "INSERT", "8", "0", "2", "B" + x, "10", "0", "20", "0"}) + inserts;
    }
    TempFile file(Section("BLOCKS", blocks) + Section("ENTITIES", inserts) + Dxf({"0", "EOF"}));
    const test::ReadResult read = test::ReadThroughExports(file.path());
    ASSERT_EQ(read.result, QV_OK);
    std::vector<std::string> lines;
    for (const std::string& call : read.calls) {
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (call.rfind("DrawLine ", 0) == 0) lines.push_back(call);
    }
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kBlocks));
    for (int i = 0; i < kBlocks; ++i) {
        // Line i comes from block 299 - i, and one drawing unit is 1016 host units: the first line
        // is expected at x = 299 * 1016 = 303784, running from y 0 to 1016.
        const std::string x = std::to_string((kBlocks - 1 - i) * 1016);
        EXPECT_EQ(lines[static_cast<std::size_t>(i)], "DrawLine " + x + " 0 " + x + " 1016");
    }
}

TEST(Blocks, SectionWithoutBlocksAndCutShortSections) {
    DatabaseHandle none = ReadDrawing(Section("BLOCKS", "") + Section("ENTITIES", Dxf({"0", "LINE"})));
    EXPECT_EQ(none->blockCount, 0u);
    EXPECT_EQ(none->modelSpace.count, 1u);

    // The first text breaks off after a group code in the block header, the second inside an
    // entity, the third after a group code of the ENDBLK. In each the block already has its name,
    // so it counts, and the LINE of the second must not spill into model space.
    const char* const cuts[] = {"0\nBLOCK\n2\nA\n10\n", "0\nBLOCK\n2\nA\n0\nLINE\n10\n1\n",
                                "0\nBLOCK\n2\nA\n0\nENDBLK\n8\n"};
    for (const char* cut : cuts) {
        SCOPED_TRACE(cut);
        DatabaseHandle database = ReadDrawing(Dxf({"0", "SECTION", "2", "BLOCKS"}) + cut);
        EXPECT_EQ(database->blockCount, 1u);
        EXPECT_EQ(database->modelSpace.count, 0u);
    }
}

TEST(Blocks, NextBlockLeavesTheFirstEntityToTheEntityReader) {
    TempFile file(Dxf({"0", "BLOCK", "2", "A", "0", "LINE", "0", "ENDBLK", "0", "ENDSEC"}));
    auto reader = OpenGroupReader(file.c_str());
    // The file starts directly at the BLOCK pair, without a section header, so the state is set by
    // hand.
    reader->sectionState = kSectionBlocks;
    ParsedBlockHeader header{};
    ASSERT_EQ(NextBlock(*reader, header), 1);
    EXPECT_STREQ(header.name, "A");
    EXPECT_EQ(reader->blockOpen, 1);
    GroupPair pair;
    // NextBlock has to meet the LINE pair to know that the header is over. Reading it again here
    // shows that the pair was handed back; if it were lost, the block's first entity would be too.
    ReadPair(*reader, pair);
    EXPECT_STREQ(pair.value, "LINE");
    reader->sectionState = kSectionEntities;
    EXPECT_EQ(NextBlock(*reader, header), 0);
}

}  // namespace
}  // namespace dozevuv
