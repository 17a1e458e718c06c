// Drawing database: ids, table capacities and refusals, searches, cursors, the block list and the
// pens of entities and layers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "base/limits.h"
#include "base/text.h"
#include "database/drawing_database.h"
#include "database/pen.h"

namespace dozevuv {
namespace {

// "R" followed by 7 is "R7". Built by appending: g++ 12 warns falsely on "R" + std::string.
std::string Numbered(const char* prefix, uint32_t n) {
    std::string name(prefix);
    name += std::to_string(n);
    return name;
}

// The record starts zeroed, so its id stays 0 until the database gives it one. A linetypeId of 0
// means no linetype and is accepted; another value has to be the id of a stored linetype, or the
// add is refused.
LayerRecord Layer(const std::string& name, uint32_t linetypeId = 0) {
    LayerRecord layer{};
    CopyText(layer.name, name);
    layer.colour = 7;
    layer.linetypeId = linetypeId;
    return layer;
}

LinetypeRecord Linetype(const std::string& name) {
    LinetypeRecord linetype{};
    CopyText(linetype.name, name);
    return linetype;
}

TextStyleRecord Style(const std::string& name) {
    TextStyleRecord style{};
    CopyText(style.name, name);
    CopyText(style.fontFile, "txt");
    return style;
}

// textStyleId has to be the id of a stored text style. Unlike a layer's linetype, 0 is refused
// here, so a test adds a style before its first DIMSTYLE.
DimStyleRecord DimStyle(const std::string& name, uint32_t textStyleId) {
    DimStyleRecord dimStyle{};
    CopyText(dimStyle.name, name);
    dimStyle.textStyleId = textStyleId;
    return dimStyle;
}

BlockRecord Block(const std::string& name) {
    BlockRecord block{};
    CopyText(block.name, name);
    return block;
}

// Adds a record of the table's kind named name; DIMSTYLE records use the style styleId.
uint32_t AddNamed(DrawingDatabase& db, uint32_t kind, const std::string& name, uint32_t styleId = 0) {
    // The kind tells the database which record type the pointer leads to, so each branch builds
    // the type that belongs to its kind.
    switch (kind) {
        case kTableLayer: {
            const LayerRecord r = Layer(name);
            return AddTableRecord(db, kind, &r);
        }
        case kTableLinetype: {
            const LinetypeRecord r = Linetype(name);
            return AddTableRecord(db, kind, &r);
        }
        case kTableStyle: {
            const TextStyleRecord r = Style(name);
            return AddTableRecord(db, kind, &r);
        }
        // A kind without a case of its own ends up here and is passed on together with a
        // DimStyleRecord, so callers keep to the four table kinds. With the default styleId of 0
        // the add is refused.
        default: {
            const DimStyleRecord r = DimStyle(name, styleId);
            return AddTableRecord(db, kind, &r);
        }
    }
}

uint32_t CountOf(const DrawingDatabase& db, uint32_t kind) {
    switch (kind) {
        case kTableLayer: return db.layerCount;
        case kTableLinetype: return db.linetypeCount;
        case kTableStyle: return db.textStyleCount;
        // As in AddNamed, a kind without a case counts as DIMSTYLE.
        default: return db.dimStyleCount;
    }
}

TEST(DrawingDatabase, NewDatabaseIsEmptyAndLive) {
    DatabaseHandle db = CreateDatabase();
    ASSERT_TRUE(db);
    // The counts are unsigned, so one comparison of their sum with 0 covers the five of them.
    EXPECT_EQ(db->layerCount + db->linetypeCount + db->textStyleCount + db->dimStyleCount + db->blockCount, 0u);
    // The counter holds the last id given out, not the next one. Starting at 15 makes the first id
    // 16, and leaves 0 free to mean refused or not found.
    EXPECT_EQ(db->lastId, 15u);
    EXPECT_EQ(db->live, 1u);
    EXPECT_EQ(db->dimBlockNumber, 0u);
    EXPECT_EQ(db->modelSpace.capacity, kModelSpaceStoreSize);
    EXPECT_EQ(db->modelSpace.used, 0u);
    // Navigating an empty table or block list is an ordinary miss: the call returns 0 and needs no
    // count check beforehand.
    TableRecordBuffer buffer{};
    EXPECT_EQ(FindTableRecord(*db, kTableLayer, kNavFirst, &buffer), 0u);
    BlockRecord block{};
    EXPECT_EQ(NavigateBlocks(*db, kNavFirst, block), 0u);
}

TEST(DrawingDatabase, FirstRecordOfEveryKindGetsSixteen) {
    {
        // Tables, blocks and entities draw from one id counter, so each part needs a new database
        // to see 16 again.
        DatabaseHandle db = CreateDatabase();
        EXPECT_EQ(AddNamed(*db, kTableLinetype, "CONTINUOUS"), 16u);
    }
    {
        DatabaseHandle db = CreateDatabase();
        EXPECT_EQ(AddBlock(*db, Block("B")), 16u);
        // The block's entity store has its capacity as soon as the block is added, before it holds
        // an entity.
        EXPECT_EQ(db->blocks[0].store.capacity, kBlockStoreSize);
    }
    {
        DatabaseHandle db = CreateDatabase();
        EntityHeader header{};
        header.kind = kKindLine;
        const LineBody line{{0, 0, 0}, {1, 1, 0}};
        // Block id 0 stands for model space, so this entity needs no block to be added first.
        EXPECT_EQ(AddEntity(*db, 0, header, &line), 16u);
    }
}

TEST(DrawingDatabase, FullTablesRefuseAndConsumeNoId) {
    struct Case {
        uint32_t kind;
        uint32_t capacity;
    };
    // Each capacity is tested in a new database, so that the tables filled by one case cannot
    // affect the next.
    for (const Case c : {Case{kTableLayer, limits::kMaxTableRecords}, Case{kTableLinetype, limits::kMaxTableRecords},
                         Case{kTableStyle, limits::kMaxTableRecords}, Case{kTableDimStyle, limits::kMaxTableRecords}}) {
        SCOPED_TRACE(c.kind);
        DatabaseHandle db = CreateDatabase();
        // The DIMSTYLE case needs this style for its references. In the STYLE case it already
        // takes one place of the table under test, which is why filling starts at filledBefore: 1
        // there and 0 for the other kinds.
        const uint32_t styleId = AddNamed(*db, kTableStyle, "DIMTEXT");
        const uint32_t filledBefore = CountOf(*db, c.kind);
        for (uint32_t i = filledBefore; i < c.capacity; ++i) {
            // The names differ by their number, so no add is refused as a duplicate and the
            // refusal below can come from the capacity alone.
            ASSERT_NE(AddNamed(*db, c.kind, Numbered("R", i), styleId), 0u);
        }
        const uint32_t lastId = db->lastId;
        EXPECT_EQ(AddNamed(*db, c.kind, "ONE MORE", styleId), 0u);
        EXPECT_EQ(CountOf(*db, c.kind), c.capacity);
        // A refused add must leave the counter where it was, or ids would get gaps that depend on
        // failed attempts.
        EXPECT_EQ(db->lastId, lastId);
        // Picks a table that is not the full one: LAYER when LINETYPE is full, otherwise LINETYPE.
        // Its record gets lastId + 1, which shows both that the refusal used no id and that the
        // tables fill up independently.
        const uint32_t otherKind = c.kind == kTableLinetype ? kTableLayer : kTableLinetype;
        EXPECT_EQ(AddNamed(*db, otherKind, "ONE MORE"), lastId + 1);
    }
}

TEST(DrawingDatabase, FullBlockListRefusesAndConsumesNoId) {
    DatabaseHandle db = CreateDatabase();
    // With nothing else added, the ids follow the index: block 0 gets 16, block 1 gets 17, and the
    // last one gets 16 + kMaxBlocks - 1. The layer added at the end therefore gets 16 +
    // kMaxBlocks.
    for (uint32_t i = 0; i < limits::kMaxBlocks; ++i) ASSERT_EQ(AddBlock(*db, Block(Numbered("B", i))), 16 + i);
    EXPECT_EQ(AddBlock(*db, Block("ONE MORE")), 0u);
    EXPECT_EQ(db->blockCount, limits::kMaxBlocks);
    EXPECT_EQ(AddNamed(*db, kTableLayer, "0"), 16 + limits::kMaxBlocks);
}

TEST(DrawingDatabase, SharedTablesTakeNoRecord) {
    DatabaseHandle db = CreateDatabase();
    const uint32_t styleId = AddNamed(*db, kTableStyle, "DIMTEXT");
    // While this flag is set the four tables are closed to new records, but blocks are not tables
    // in this sense. The style has id 16, the block gets 17, and the layer added after the flag is
    // cleared gets 18.
    db->tablesShared = 1;
    for (const uint32_t kind : {kTableLayer, kTableLinetype, kTableStyle, kTableDimStyle}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(AddNamed(*db, kind, "SHARED", styleId), 0u);
    }
    EXPECT_EQ(db->lastId, styleId);
    EXPECT_EQ(AddBlock(*db, Block("B")), styleId + 1) << "blocks may still be added";
    db->tablesShared = 0;
    // The same name was refused for this table above, so success here also shows that the refused
    // add left no record behind.
    EXPECT_EQ(AddNamed(*db, kTableLayer, "SHARED"), styleId + 2);
}

TEST(DrawingDatabase, NamesAreUniquePerTableAndCaseSensitive) {
    DatabaseHandle db = CreateDatabase();
    EXPECT_EQ(AddNamed(*db, kTableLayer, "0"), 16u);
    // A duplicate name is refused instead of replacing the record or returning its id. Each table
    // and the block list have their own names, so "0" can be a layer, a linetype and a block at
    // once. The two refusals use no id, which is why the last id is 20.
    EXPECT_EQ(AddNamed(*db, kTableLayer, "0"), 0u);
    EXPECT_EQ(AddNamed(*db, kTableLinetype, "0"), 17u);
    EXPECT_EQ(AddNamed(*db, kTableLayer, "Walls"), 18u);
    EXPECT_EQ(AddNamed(*db, kTableLayer, "WALLS"), 19u);
    EXPECT_EQ(AddBlock(*db, Block("0")), 20u);
    EXPECT_EQ(AddBlock(*db, Block("0")), 0u);
    EXPECT_EQ(db->layerCount, 3u);
    EXPECT_EQ(db->blockCount, 1u);
    EXPECT_EQ(db->lastId, 20u);
}

TEST(DrawingDatabase, ReferencesMustExistWhenAdded) {
    DatabaseHandle db = CreateDatabase();
    // DASHED gets id 16 and STANDARD 17. Both exist, so the cases that swap them show that a
    // reference is looked up in the one table it belongs to, not among ids in general.
    const uint32_t dashed = AddNamed(*db, kTableLinetype, "DASHED");
    const uint32_t style = AddNamed(*db, kTableStyle, "STANDARD");
    struct Case {
        const char* what;
        uint32_t kind;
        uint32_t reference;
        bool accepted;
    };
    const Case cases[] = {
        {"layer without linetype", kTableLayer, 0, true},
        {"layer with linetype", kTableLayer, dashed, true},
        {"layer with unknown linetype", kTableLayer, 999, false},
        {"layer naming a style id", kTableLayer, style, false},
        {"dimstyle with style", kTableDimStyle, style, true},
        {"dimstyle without style", kTableDimStyle, 0, false},
        {"dimstyle naming a linetype id", kTableDimStyle, dashed, false},
    };
    uint32_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case keeps a refusal from being caused by a duplicate.
        const std::string name = Numbered("N", n++);
        // Read before the add, because a successful add moves lastId. The accepted cases get 18,
        // 19 and 20, and the refused ones between them leave no gap.
        const uint32_t expected = c.accepted ? db->lastId + 1 : 0;
        uint32_t id;
        if (c.kind == kTableLayer) {
            const LayerRecord layer = Layer(name, c.reference);
            id = AddTableRecord(*db, kTableLayer, &layer);
        } else {
            const DimStyleRecord dimStyle = DimStyle(name, c.reference);
            id = AddTableRecord(*db, kTableDimStyle, &dimStyle);
        }
        EXPECT_EQ(id, expected);
    }
    // The record itself would be accepted as a layer, so the two refusals come from the kind,
    // which names no table that takes records.
    const LayerRecord layer = Layer("X");
    EXPECT_EQ(AddTableRecord(*db, kTableNone, &layer), 0u);
    EXPECT_EQ(AddTableRecord(*db, kTableOther, &layer), 0u);
}

TEST(DrawingDatabase, AddedRecordIsACopyWithItsOwnId) {
    DatabaseHandle db = CreateDatabase();
    LinetypeRecord dashed = Linetype("DASHED");
    // The caller's id is replaced, not checked: the record is stored under 16, and the copy read
    // back carries 16 as well.
    dashed.id = 12345;
    CopyText(dashed.description, "__ __ __");
    dashed.dashCount = 2;
    dashed.dashes[0] = 0.5;
    dashed.dashes[1] = -0.25;
    dashed.patternLength = 0.75;
    ASSERT_EQ(AddTableRecord(*db, kTableLinetype, &dashed), 16u);
    // A search uses one buffer both ways: it reads the key from the name and, on a match,
    // overwrites the buffer with the stored record. The other fields start at zero, so the values
    // checked below can only come from the database.
    LinetypeRecord found{};
    CopyText(found.name, "DASHED");
    ASSERT_EQ(FindTableRecord(*db, kTableLinetype, kNavByName, &found), 16u);
    EXPECT_EQ(found.id, 16u);
    EXPECT_STREQ(found.description, "__ __ __");
    EXPECT_EQ(found.dashCount, 2);
    // The numbers used here, such as 0.25 and 0.75, are exact in binary, so plain equality is
    // enough.
    EXPECT_EQ(found.dashes[1], -0.25);
    EXPECT_EQ(found.patternLength, 0.75);
}

TEST(DrawingDatabase, SearchOrderAndMatches) {
    DatabaseHandle db = CreateDatabase();
    const uint32_t style = AddNamed(*db, kTableStyle, "SHARED");               // 16
    const uint32_t layer = AddNamed(*db, kTableLayer, "SHARED");               // 17
    const uint32_t dimStyle = AddNamed(*db, kTableDimStyle, "SHARED", style);  // 18
    const uint32_t other = AddNamed(*db, kTableLayer, "OTHER");                // 19
    struct Case {
        const char* what;
        uint32_t kind;
        uint32_t mode;
        uint32_t id;
        const char* name;
        uint32_t expected;
    };
    // A search by name or id may cover the tables together (kTableNone) or a single one. The
    // expected ids depend on the order in which the tables are visited and on which match is kept,
    // so a change to either shows up here.
    const Case cases[] = {
        {"all tables: dimension style first", kTableNone, kNavByName, 0, "SHARED", dimStyle},
        {"layer table only", kTableLayer, kNavByName, 0, "SHARED", layer},
        {"style table only", kTableStyle, kNavByName, 0, "SHARED", style},
        {"by id across tables", kTableNone, kNavById, other, "", other},
        {"by id in the wrong table", kTableStyle, kNavById, layer, "", 0},
        {"case-sensitive", kTableNone, kNavByName, 0, "shared", 0},
        {"unknown name", kTableNone, kNavByName, 0, "MISSING", 0},
        // both bits: id matches index 0 of LAYER, the name index 1; the last match wins
        {"last match of a table wins", kTableLayer, kNavById | kNavByName, layer, "OTHER", other},
        // DIMSTYLE matches by name, so the LAYER table that matches by id is never reached
        {"first table with a match stops", kTableNone, kNavById | kNavByName, other, "SHARED", dimStyle},
        {"no search bit", kTableNone, 0x100, 0, "SHARED", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableRecordBuffer buffer{};
        // The key is written through the layer member whatever table is searched, which works as
        // long as the record types keep id and name in the same places as LayerRecord.
        buffer.layer.id = c.id;
        CopyText(buffer.layer.name, c.name);
        // The copy allows a comparison of the whole buffer after a miss: a caller's key must come
        // back byte for byte unchanged.
        const TableRecordBuffer before = buffer;
        EXPECT_EQ(FindTableRecord(*db, c.kind, c.mode, &buffer), c.expected);
        if (c.expected != 0) {
            EXPECT_EQ(buffer.layer.id, c.expected);
        } else {
            EXPECT_EQ(std::memcmp(&buffer, &before, sizeof buffer), 0);
        }
    }
}

TEST(DrawingDatabase, TableCursorsStepAndSearchesLeaveThem) {
    DatabaseHandle db = CreateDatabase();
    for (const char* name : {"A", "B", "C"}) AddNamed(*db, kTableLayer, name);  // ids 16, 17, 18
    struct Step {
        uint32_t mode;
        uint32_t expected;
        uint32_t cursor;
    };
    // The steps share one cursor, so each expectation depends on the step before it. Stepping past
    // either end returns 0 and leaves the cursor on the last valid index. Of combined bits one
    // wins: First beats Last, and Last beats Next, since Next from index 0 would have given 17
    // instead of 18.
    const Step steps[] = {
        {kNavFirst, 16, 0},
        {kNavNext, 17, 1},
        {kNavNext, 18, 2},
        {kNavNext, 0, 2},
        {kNavPrevious, 17, 1},
        {kNavLast, 18, 2},
        {kNavPrevious, 17, 1},
        {kNavPrevious, 16, 0},
        {kNavPrevious, 0, 0},
        {kNavFirst | kNavLast, 16, 0},
        {kNavLast | kNavNext, 18, 2},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        // The name marks a buffer that was not written: a step that returns 0 must leave it as it
        // is.
        LayerRecord buffer = Layer("unchanged");
        EXPECT_EQ(FindTableRecord(*db, kTableLayer, s.mode, &buffer), s.expected);
        EXPECT_EQ(db->layerCursor, s.cursor);
        // The ids run from 16 in the order of the names, so id 17 means 'A' + 1, which is "B".
        EXPECT_STREQ(buffer.name, s.expected ? std::string(1, char('A' + s.expected - 16)).c_str() : "unchanged");
    }
    LayerRecord buffer = Layer("A");
    EXPECT_EQ(FindTableRecord(*db, kTableLayer, kNavByName, &buffer), 16u);
    // The search found index 0, yet the cursor stays at 2, where the last step left it. Table
    // searches do not disturb a walk in progress, unlike the block searches tested further down.
    EXPECT_EQ(db->layerCursor, 2u);
    // Stepping needs one definite table, so kTableNone finds nothing here although the LAYER table
    // has records.
    EXPECT_EQ(FindTableRecord(*db, kTableNone, kNavFirst, &buffer), 0u);
    EXPECT_EQ(FindTableRecord(*db, kTableLinetype, kNavFirst, &buffer), 0u);
    EXPECT_EQ(FindTableRecord(*db, kTableLinetype, kNavNext, &buffer), 0u);
    EXPECT_EQ(FindTableRecord(*db, kTableLinetype, kNavPrevious, &buffer), 0u);
}

TEST(DrawingDatabase, NextAfterFirstOnOneRecordTable) {
    DatabaseHandle db = CreateDatabase();
    AddNamed(*db, kTableStyle, "STANDARD");
    TextStyleRecord buffer{};
    EXPECT_EQ(FindTableRecord(*db, kTableStyle, kNavFirst, &buffer), 16u);
    // The cursor is 0 both in a new table and after First, so this checks that Next does not
    // return the only record a second time.
    EXPECT_EQ(FindTableRecord(*db, kTableStyle, kNavNext, &buffer), 0u);
    EXPECT_EQ(db->textStyleCursor, 0u);
}

TEST(DrawingDatabase, BlockNavigationComparesTheWholeMode) {
    DatabaseHandle db = CreateDatabase();
    for (const char* name : {"A", "B", "C"}) AddBlock(*db, Block(name));  // ids 16, 17, 18
    struct Step {
        uint32_t mode;
        uint32_t id;
        const char* name;
        uint32_t expected;
        uint32_t cursor;
    };
    // Three differences from the tables show here. A successful search by name or id moves the
    // cursor, so Previous after finding "A" is already at the start. A failed one leaves it alone.
    // Combined modes match nothing, even First with Next, where a table would still take First.
    const Step steps[] = {
        {kNavFirst, 0, "", 16, 0},
        {kNavNext, 0, "", 17, 1},
        {kNavLast, 0, "", 18, 2},
        {kNavNext, 0, "", 0, 2},
        {kNavPrevious, 0, "", 17, 1},
        {kNavByName, 0, "A", 16, 0},
        {kNavPrevious, 0, "", 0, 0},
        {kNavById, 18, "", 18, 2},
        {kNavByName, 0, "a", 0, 2},
        {kNavById, 99, "", 0, 2},
        {kNavFirst | kNavNext, 0, "", 0, 2},
        {kNavById | kNavByName, 16, "A", 0, 2},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        // The buffer carries both keys, and the mode decides which one is read. For the stepping
        // modes they are 0 and empty.
        BlockRecord buffer = Block(s.name);
        buffer.id = s.id;
        EXPECT_EQ(NavigateBlocks(*db, s.mode, buffer), s.expected);
        EXPECT_EQ(db->blockCursor, s.cursor);
        if (s.expected != 0) {
            EXPECT_EQ(buffer.id, s.expected);
            EXPECT_EQ(buffer.store.capacity, kBlockStoreSize);
        }
    }
    // The index helpers report a miss as -1, because 0 is a valid index. A null name and the id 0
    // are ordinary misses.
    EXPECT_EQ(BlockIndexByName(*db, "C"), 2);
    EXPECT_EQ(BlockIndexByName(*db, "D"), -1);
    EXPECT_EQ(BlockIndexByName(*db, nullptr), -1);
    EXPECT_EQ(BlockIndexById(*db, 17), 1);
    EXPECT_EQ(BlockIndexById(*db, 0), -1);
}

TEST(DrawingDatabase, AddBlockKeepsFieldsAndIgnoresIdAndStore) {
    DatabaseHandle db = CreateDatabase();
    BlockRecord block = Block("DOOR");
    block.id = 7;
    block.flags = 2;
    block.basePoint[0] = 1.5;
    // The database has no layers, so 42 names none, and the block is still accepted: AddBlock does
    // not check this reference the way AddTableRecord checks its own.
    block.layerId = 42;
    // A caller's store values must not get into the database: the block gets a store of its own
    // that starts empty, whatever the record passed in says.
    block.store.used = 999;
    block.store.count = 3;
    ASSERT_EQ(AddBlock(*db, block), 16u);
    const BlockRecord& stored = db->blocks[0];
    EXPECT_EQ(stored.id, 16u);
    EXPECT_STREQ(stored.name, "DOOR");
    EXPECT_EQ(stored.flags, 2);
    EXPECT_EQ(stored.basePoint[0], 1.5);
    EXPECT_EQ(stored.layerId, 42u);
    EXPECT_NE(stored.store.memory, nullptr);
    EXPECT_EQ(stored.store.used, 0u);
    EXPECT_EQ(stored.store.count, 0u);
}

TEST(DrawingDatabase, DestroyReleasesOnce) {
    DatabaseHandle db = CreateDatabase();
    AddBlock(*db, Block("B"));
    // The handle is emptied by the call, so destroying it again finds nothing to release and
    // returns 0 instead of releasing twice.
    EXPECT_EQ(DestroyDatabase(db), 1);
    EXPECT_FALSE(db);
    EXPECT_EQ(DestroyDatabase(db), 0);
}

// A file's lineweight is BYLAYER, BYBLOCK or DEFAULT, or the nearest of the standard weights 0,
// 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200 and
// 211 hundredths of a millimetre (the thicker of two equally near); other negatives are DEFAULT.
TEST(Pen, LineweightsAreTheNearestStandardOnes) {
    // The values sit around the points where the answer changes. 7 is 2 away from both 5 and 9 and
    // goes up to 9; 179 is 21 away from both 158 and 200 and goes to 200; 27 is nearer to 25 and
    // 28 nearer to 30. Above 211 there is no thicker weight, so even INT64_MAX gives 211.
    const struct {
        int64_t value;
        int lineweight;
    } cases[] = {
        {-1, kLineweightByLayer},
        {-2, kLineweightByBlock},
        {-3, kLineweightDefault},
        {-4, kLineweightDefault},
        {INT64_MIN, kLineweightDefault},
        {0, 0},
        {5, 5},
        {6, 5},
        {7, 9},
        {8, 9},
        {24, 25},
        {26, 25},
        {27, 25},
        {28, 30},
        {52, 53},
        {56, 53},
        {57, 60},
        {103, 106},
        {179, 200},
        {211, 211},
        {212, 211},
        {100000, 211},
        {INT64_MAX, 211},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NormalLineweight(c.value), c.lineweight);
        // The pen takes the raw value and has to normalise it by the same rule, so reading it back
        // gives the standard weight, and the negative special values survive the packing.
        EXPECT_EQ(PenLineweight(PenWithLineweight(0, c.value)), c.lineweight);
    }
}

// The lineweight and the true colour share one 32-bit pen without touching each other; a pen of 0
// is BYLAYER without a true colour, which every entity without the groups has.
TEST(Pen, LineweightAndTrueColourKeepApart) {
    EXPECT_EQ(PenLineweight(0), kLineweightByLayer);
    EXPECT_FALSE(PenHasTrueColour(0));
    for (const int lineweight : {kLineweightByLayer, kLineweightByBlock, kLineweightDefault, 0, 25, 106, 211}) {
        // Colour 0 is included because black must differ from having no true colour: presence is
        // recorded apart from the 24 colour bits.
        for (const uint32_t colour : {0x000000u, 0x123456u, 0xFFFFFFu}) {
            SCOPED_TRACE(std::to_string(lineweight) + " " + std::to_string(colour));
            const uint32_t colourFirst = PenWithLineweight(PenWithTrueColour(0, colour), lineweight);
            const uint32_t weightFirst = PenWithTrueColour(PenWithLineweight(0, lineweight), colour);
            // Whole pens are compared, so the order in which a file gives the two groups must not
            // change a single bit.
            EXPECT_EQ(colourFirst, weightFirst);
            EXPECT_EQ(PenLineweight(colourFirst), lineweight);
            EXPECT_TRUE(PenHasTrueColour(colourFirst));
            EXPECT_EQ(PenTrueColour(colourFirst), colour);
            // A later group replaces an earlier one of its kind alone.
            const uint32_t again = PenWithTrueColour(PenWithLineweight(colourFirst, 50), 0xABCDEF);
            EXPECT_EQ(PenLineweight(again), 50);
            EXPECT_EQ(PenTrueColour(again), 0xABCDEFu);
            // Taking the colour of a pen without one takes it away; the lineweight stays.
            const uint32_t taken = PenWithTrueColourOf(colourFirst, PenWithLineweight(0, 200));
            EXPECT_FALSE(PenHasTrueColour(taken));
            EXPECT_EQ(PenLineweight(taken), lineweight);
            // The first argument keeps its lineweight and the second only gives its colour, so
            // putting the colour back restores the very same pen.
            EXPECT_EQ(PenWithTrueColourOf(taken, colourFirst), colourFirst);
        }
    }
    // Values that are no 24-bit colour leave the pen as it was.
    const uint32_t pen = PenWithLineweight(PenWithTrueColour(0, 0x010203), 40);
    // 0x1000000 is the first value that no longer fits in 24 bits. A rejected value is neither cut
    // down to its low bits nor does it clear the colour already there, and a pen of 0 stays 0.
    for (const int64_t value : {int64_t{-1}, int64_t{0x1000000}, INT64_MAX, INT64_MIN}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(PenWithTrueColour(pen, value), pen);
        EXPECT_EQ(PenWithTrueColour(0, value), 0u);
    }
}

// $LWDEFAULT is absent from a new database: DEFAULT stands for 0.25 mm.
TEST(Pen, NewDatabaseDefaultLineweightIsAQuarterMillimetre) {
    DatabaseHandle db = CreateDatabase();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->defaultLineweight, 25);
}

}  // namespace
}  // namespace dozevuv
