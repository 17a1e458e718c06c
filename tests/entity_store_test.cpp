// Entity stores: numbering, offsets, growth, walks, by-id lookups, trimmed text bodies and the
// ownership of vertex arrays (run under the address sanitizer to see leaks and double frees).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "base/text.h"
#include "database/drawing_database.h"
#include "database/vertex_array.h"

namespace dozevuv {
namespace {

// Checks the entity stores on two levels: through a whole database, with AddEntity and
// NavigateEntities, and on a bare EntityStore, with InitStore, AppendRecord, ReserveStore and
// NavigateStore. The usual path is to append records whose bodies are computed from an index, step
// over them again and compare bytes, offsets and links with values computed the same way. The
// position of a walk is kept in the store, not by the caller, so a step depends on the calls
// before it. Many expected ids rest on a new database giving its first entity the number 16. The
// bare stores have to be released by the test that made them.
constexpr uint32_t kHeaderSize = sizeof(EntityHeader);

// Whatever is not set here stays zero from the value initialisation, the id and both links
// included. AddEntity gives out the id itself, while the tests that call AppendRecord directly set
// one where they look for it later.
EntityHeader Header(uint16_t kind) {
    EntityHeader header{};
    header.kind = kind;
    header.layerId = 0;
    header.colour = kColourByLayer;
    header.linetypeScale = 1.0;
    header.extrusion[2] = 1.0;
    return header;
}

// Each n gives different bytes, so a memcmp tells the records apart: Line(2) runs from (2, -2,
// 0.5) to (3, 4, -0.5). For n = 0 the second number is -0.0, which differs bytewise from 0.0, so
// expected bodies must come from this function too.
LineBody Line(double n) { return LineBody{{n, -n, 0.5}, {n + 1, n * 2, -0.5}}; }

// Adds Line(n) to the block with this id, or to model space when blockId is 0, and returns the new
// id, 0 on refusal. The colour carries n as a second mark, to show that header and body stay
// together; n must fit in 16 signed bits.
uint32_t AddLine(DrawingDatabase& db, uint32_t blockId, double n) {
    EntityHeader header = Header(kKindLine);
    header.colour = static_cast<int16_t>(n);
    const LineBody body = Line(n);
    return AddEntity(db, blockId, header, &body);
}

// One step of a walk. The header is a copy, because the walk reads each record into the same
// buffer and would overwrite it.
struct Visit {
    uint32_t id;
    uint64_t offset;
    EntityHeader header;
};

// A walk: a first step, then next steps until one returns 0.
std::vector<Visit> Walk(DrawingDatabase& db, const char* blockName) {
    // A null blockName walks model space. The walk moves the store's own cursor, so two walks of
    // one store cannot be interleaved.
    std::vector<Visit> visits;
    EntityHeader header{};
    EntityBodyBuffer body;
    uint64_t offset = 0;
    for (uint32_t id = NavigateEntities(db, blockName, &header, &body, kNavFirst, &offset); id != 0;
         id = NavigateEntities(db, blockName, &header, &body, kNavNext, &offset)) {
        visits.push_back({id, offset, header});
    }
    return visits;
}

TEST(EntityStore, OffsetsChainTheRecordsInStoredOrder) {
    DatabaseHandle db = CreateDatabase();
    // The ids run on without gaps: 16, 17, 18.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(AddLine(*db, 0, i), 16u + i);
    const std::vector<Visit> visits = Walk(*db, nullptr);
    ASSERT_EQ(visits.size(), 3u);
    const uint32_t recordSize = kHeaderSize + sizeof(LineBody);
    const uint32_t offsets[] = {0, recordSize, 2 * recordSize};
    // The first record has no predecessor and holds 0, the same value as the second, whose
    // predecessor does start at 0. A prevOffset of 0 therefore does not tell the first record from
    // the second.
    const uint32_t prevOffsets[] = {0, 0, recordSize};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(visits[i].id, 16u + i);
        EXPECT_EQ(visits[i].offset, offsets[i]);
        EXPECT_EQ(visits[i].header.prevOffset, prevOffsets[i]);
        // The last record's link is not 0 either: it points to the end of the used bytes, where
        // the next record would go.
        EXPECT_EQ(visits[i].header.nextOffset, offsets[i] + recordSize);
        EXPECT_EQ(visits[i].header.colour, i);
        EXPECT_EQ(visits[i].header.extrusion[2], 1.0);
    }
    EXPECT_EQ(db->modelSpace.count, 3u);
    EXPECT_EQ(db->modelSpace.used, 3 * recordSize);
    EXPECT_EQ(db->modelSpace.lastOffset, 2 * recordSize);
    EXPECT_EQ(db->lastId, 18u);
}

TEST(EntityStore, StepsAtTheEnds) {
    DatabaseHandle db = CreateDatabase();
    EntityHeader header{};
    EntityBodyBuffer body;
    // An arbitrary mark: a first step in an empty store must leave the caller's offset as it was.
    uint64_t offset = 77;
    EXPECT_EQ(NavigateEntities(*db, nullptr, &header, &body, kNavFirst, &offset), 0u) << "empty store";
    EXPECT_EQ(offset, 77u);
    AddLine(*db, 0, 1);
    EXPECT_EQ(NavigateEntities(*db, nullptr, &header, &body, kNavFirst), 16u);
    // Runs off the end of a store with one record before the second is added, so the steps below
    // start from a cursor that has already reached an end.
    EXPECT_EQ(NavigateEntities(*db, nullptr, &header, &body, kNavNext), 0u);
    AddLine(*db, 0, 2);
    struct Step {
        uint32_t mode;
        uint32_t expected;
    };
    // The order of the rows matters, as each step starts where the one before left the cursor.
    // Stepping back from the first record gives 0 and leaves the cursor in place, so the next step
    // still finds 17. With two modes combined, first wins over next, and previous keeps next from
    // being taken: after 16 a plain next would give 17, but the row expects 0. Modes without a
    // known step give 0.
    const Step steps[] = {
        {kNavLast, 17},
        {kNavNext, 0},
        {kNavNext, 0},
        {kNavFirst, 16},
        {kNavPrevious, 0},
        {kNavNext, 17},
        {kNavNext, 0},
        {kNavFirst | kNavNext, 16},
        {kNavPrevious | kNavNext, 0},
        {0x200, 0},
        {0, 0},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(NavigateEntities(*db, nullptr, &header, &body, s.mode), s.expected);
    }
    // A missing header, a missing body buffer and an unknown block name all answer 0, the same
    // value as the end of a walk, so the caller cannot tell them apart by the result.
    EXPECT_EQ(NavigateEntities(*db, nullptr, nullptr, &body, kNavFirst), 0u);
    EXPECT_EQ(NavigateEntities(*db, nullptr, &header, nullptr, kNavFirst), 0u);
    EXPECT_EQ(NavigateEntities(*db, "NO SUCH BLOCK", &header, &body, kNavFirst), 0u);
}

TEST(EntityStore, FindsRecordsById) {
    DatabaseHandle db = CreateDatabase();
    for (int i = 0; i < 4; ++i) AddLine(*db, 0, i);  // ids 16..19
    const uint32_t recordSize = kHeaderSize + sizeof(LineBody);
    EntityHeader header{};
    // For a by-id step the header is input as well as output: its id says which record is wanted.
    header.id = 18;
    EntityBodyBuffer body;
    uint64_t offset = 0;
    ASSERT_EQ(NavigateEntities(*db, nullptr, &header, &body, kNavById, &offset), 18u);
    // Ids start at 16, so 18 is the third record and lies two record sizes in.
    EXPECT_EQ(offset, 2 * recordSize);
    const LineBody third = Line(2);
    EXPECT_EQ(std::memcmp(&body.line, &third, sizeof third), 0);
    EXPECT_EQ(NavigateEntities(*db, nullptr, &header, &body, kNavNext), 19u) << "the cursor is past the match";

    // A search without a match still moves things: the offset ends on the record with id 19 and
    // the cursor at the end, so the next step finds nothing. Only the id asked for is left in the
    // header.
    header.id = 99;
    EXPECT_EQ(NavigateEntities(*db, nullptr, &header, &body, kNavById, &offset), 0u);
    EXPECT_EQ(offset, 3 * recordSize) << "the last record examined";
    EXPECT_EQ(header.id, 99u);
    EXPECT_EQ(NavigateEntities(*db, nullptr, &header, &body, kNavNext), 0u);
}

TEST(EntityStore, GrowsAcrossStepsAndKeepsEveryRecord) {
    DatabaseHandle db = CreateDatabase();
    const uint32_t block = AddBlock(*db, BlockRecord{});
    const uint32_t recordSize = kHeaderSize + sizeof(LineBody);
    // 120000 bytes: model space doubles once, the smaller block store takes a step, then doubles
    const int records = 120000 / recordSize;
    for (int i = 0; i < records; ++i) {
        // The two stores are filled in turn, so each grows while the other is in use and a mix-up
        // between them would show in the bodies.
        ASSERT_NE(AddLine(*db, 0, i), 0u);
        ASSERT_NE(AddLine(*db, block, i), 0u);
    }
    // One doubling from 65536 gives 131072, enough for just under or exactly 120000 bytes of
    // records.
    EXPECT_EQ(db->modelSpace.capacity, 131072u);
    // From 16384 one step of 65536 gives 81920, still too small for the records, and doubling that
    // gives 163840.
    EXPECT_EQ(db->blocks[0].store.capacity, 163840u);
    // The cast gives both list elements the type const char*; a bare nullptr next to a string
    // literal would leave the type of the list undeducible.
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(name ? "block" : "model space");
        EntityHeader header{};
        EntityBodyBuffer body;
        int i = 0;
        for (uint32_t id = NavigateEntities(*db, name, &header, &body, kNavFirst); id != 0;
             id = NavigateEntities(*db, name, &header, &body, kNavNext), ++i) {
            const LineBody expected = Line(i);
            ASSERT_EQ(std::memcmp(&body.line, &expected, sizeof expected), 0) << i;
            ASSERT_EQ(header.colour, static_cast<int16_t>(i));
        }
        // The loop also ends quietly when a walk stops early or finds nothing, so the count is
        // what proves that no record was lost.
        EXPECT_EQ(i, records);
    }
}

// A full store doubles, so that the bytes copied by all its growth stay below twice those it
// holds; a store smaller than one step takes the step first.
TEST(EntityStore, GrowthDoublesTheCapacity) {
    DatabaseHandle db = CreateDatabase();
    const uint32_t block = AddBlock(*db, BlockRecord{});
    // A reference, so the loop below sees used and capacity change with each append.
    const EntityStore& store = db->blocks[0].store;
    std::vector<uint64_t> capacities = {store.capacity};
    while (store.used < 1200000) {
        ASSERT_NE(AddLine(*db, block, 1), 0u);
        // Notes a capacity only when it differs from the last one noted, which leaves the starting
        // value and one entry for each growth.
        if (store.capacity != capacities.back()) capacities.push_back(store.capacity);
    }
    // 16384 is smaller than the step of 65536, so it grows by the step to 81920; from there each
    // value is twice the one before. The loop stops just past 1200000 used bytes, which 1310720
    // still holds.
    const std::vector<uint64_t> expected = {16384, 81920, 163840, 327680, 655360, 1310720};
    EXPECT_EQ(capacities, expected);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces its sanitizers by these macros, Clang through __has_feature. That query sits in a
// nested condition because a preprocessor that lacks it could not parse the call, even behind a
// defined() test on the same line.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Offsets past 4 GiB. The store reserves more than 4 GiB of zero-filled memory, which takes
// memory only where it is written: a record at 0 whose link is pointed past the untouched bytes
// to a record straddling 2^32, and one wholly above it (the first record's body is then the
// gap, so no walk copies it). A sanitizer's allocator touches what it
// hands out, so the test runs only without one, and only where the memory can be had.
TEST(EntityStore, OffsetsAbove4GiBChainAndNavigate) {
    // With pointers under 8 bytes a block of more than 4 GiB cannot be addressed at all.
    if (kSanitized || sizeof(void*) < 8) GTEST_SKIP() << "needs a lazily zero-filled 4 GiB allocation";
    constexpr uint64_t k4GiB = uint64_t{1} << 32;
    const uint64_t recordSize = kHeaderSize + sizeof(LineBody);
    EntityStore store{};
    ASSERT_EQ(InitStore(store, 4096), 1);
    EntityHeader header = Header(kKindLine);
    // AppendRecord stores the id it finds in the header, so the records of this bare store are
    // numbered by hand.
    header.id = 1;
    LineBody body = Line(1);
    ASSERT_EQ(AppendRecord(store, header, &body, sizeof body), 1);
    if (!ReserveStore(store, k4GiB + kStoreGrowth)) {
        // GTEST_SKIP returns from the test, so the store has to be released before it.
        ReleaseStore(store);
        GTEST_SKIP() << "4 GiB cannot be had here";
    }
    EXPECT_EQ(store.capacity, k4GiB + kStoreGrowth);
    // Half of the record lies below 2^32 and half above. The one after it starts at 2^32 +
    // recordSize / 2, so an offset cut to 32 bits would come out as a small number and miss it.
    const uint64_t straddling = k4GiB - recordSize / 2;
    header.nextOffset = straddling;
    // Rewrites only the first record's header in place. Its link now jumps over the untouched
    // bytes, and its body is left as appended.
    std::memcpy(store.memory, &header, sizeof header);
    // AppendRecord writes at used, so moving it puts the next record at the straddling offset.
    // lastOffset still holds 0 from the first append, which is why the record with id 2 gets 0 as
    // its prevOffset.
    store.used = straddling;
    for (uint32_t id = 2; id <= 3; ++id) {
        header = Header(kKindLine);
        header.id = id;
        body = Line(id);
        ASSERT_EQ(AppendRecord(store, header, &body, sizeof body), 1);
    }
    store.count = 3;  // StoreEntity counts what AppendRecord appends
    const uint64_t above = straddling + recordSize;
    EXPECT_EQ(store.used, above + recordSize);
    EXPECT_EQ(store.lastOffset, above);

    // A by-id walk reads only headers on its way, so it follows the first record's link; next
    // steps go on from the record it found.
    EntityHeader read{};
    EntityBodyBuffer readBody;
    uint64_t offset = 0;
    read.id = 2;
    uint32_t id = NavigateStore(store, &read, &readBody, kNavById, &offset);
    const uint64_t offsets[] = {straddling, above};
    const uint64_t prevOffsets[] = {0, straddling};
    // The loop checks the record already read and then takes the next step, so id is 0 after the
    // second pass.
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(id, i + 2);
        EXPECT_EQ(offset, offsets[i]);
        EXPECT_EQ(read.prevOffset, prevOffsets[i]);
        EXPECT_EQ(read.nextOffset, offsets[i] + recordSize);
        const LineBody expected = Line(i + 2);
        EXPECT_EQ(std::memcmp(&readBody.line, &expected, sizeof expected), 0);
        id = NavigateStore(store, &read, &readBody, kNavNext, &offset);
    }
    EXPECT_EQ(id, 0u) << "the walk ends at used";

    read.id = 3;
    // Cleared before each search, so that an offset left over from an earlier step cannot pass for
    // a fresh result.
    offset = 0;
    EXPECT_EQ(NavigateStore(store, &read, &readBody, kNavById, &offset), 3u);
    EXPECT_EQ(offset, above);
    offset = 0;
    EXPECT_EQ(NavigateStore(store, &read, &readBody, kNavLast, &offset), 3u);
    EXPECT_EQ(offset, above);
    EntityHeader copied{};
    ASSERT_EQ(ReadHeaderAt(store, straddling, copied), 1);
    EXPECT_EQ(copied.id, 2u);
    // A header read from here would end exactly one byte past used.
    EXPECT_EQ(ReadHeaderAt(store, above + recordSize - kHeaderSize + 1, copied), 0) << "ends past used";
    ReleaseStore(store);
}

TEST(EntityStore, RecordMustEndStrictlyBelowCapacity) {
    EntityStore store{};
    // The header takes 72 bytes, so a body of 127 ends at 72 + 127 = 199 and fits in 200. A body
    // of 128 ends at 200, equal to the capacity, and already makes the store grow.
    ASSERT_EQ(InitStore(store, 200), 1);
    EntityHeader header = Header(kKindLine);
    uint8_t body[128];
    std::memset(body, 0xAB, sizeof body);
    ASSERT_EQ(AppendRecord(store, header, body, 127), 1);
    EXPECT_EQ(store.capacity, 200u) << "ends at 199";
    // Winds the store back to empty, so the second record is written over the first at offset 0.
    store.used = store.lastOffset = 0;
    ASSERT_EQ(AppendRecord(store, header, body, 128), 1);
    EXPECT_EQ(store.capacity, 200u + kStoreGrowth) << "ends at 200";
    // AppendRecord fills in the links in the caller's header too, not just in the stored copy.
    EXPECT_EQ(header.nextOffset, 200u);
    uint8_t readBack[128] = {};
    // ReadRecordAt gets no offset from the caller; it reads at the cursor. It returns the length
    // of the body without the header: 200 - 72 = 128.
    store.cursor = 0;
    EXPECT_EQ(ReadRecordAt(store, header, readBack), 128u);
    EXPECT_EQ(std::memcmp(readBack, body, sizeof body), 0);
    EXPECT_EQ(store.memory[store.capacity - 1], 0) << "grown bytes are zero";
    ReleaseStore(store);
    EXPECT_EQ(store.memory, nullptr);
    EXPECT_EQ(AppendRecord(store, header, body, 8), 0) << "a released store takes nothing";
}

TEST(EntityStore, ReserveKeepsRecordsAndZeroFillsTheRest) {
    EntityStore store{};
    ASSERT_EQ(InitStore(store, 300), 1);
    EntityHeader header = Header(kKindLine);
    uint8_t body[100];
    std::memset(body, 0xCD, sizeof body);
    ASSERT_EQ(AppendRecord(store, header, body, sizeof body), 1);
    // A copy, because growing may move the memory and leave the old address invalid.
    const std::vector<uint8_t> before(store.memory, store.memory + store.used);
    EXPECT_EQ(ReserveStore(store, 100), 1) << "a smaller capacity is already there";
    EXPECT_EQ(store.capacity, 300u);
    // The capacity becomes exactly what was asked for, with no rounding to a step or a doubling.
    ASSERT_EQ(ReserveStore(store, 1u << 20), 1);
    EXPECT_EQ(store.capacity, 1u << 20);
    EXPECT_EQ(std::vector<uint8_t>(store.memory, store.memory + store.used), before);
    // Counts from the end of the record, so the unused tail of the first 300 bytes must be zero as
    // well as the newly added ones.
    EXPECT_EQ(std::count(store.memory + store.used, store.memory + store.capacity, 0),
              static_cast<std::ptrdiff_t>(store.capacity - store.used));
    // Appending goes on without a growth step.
    ASSERT_EQ(AppendRecord(store, header, body, sizeof body), 1);
    // Two records of 172 bytes end at 344, beyond the first capacity of 300, so without the
    // reserve this append would have had to grow the store.
    EXPECT_EQ(store.capacity, 1u << 20);
    ReleaseStore(store);
    EXPECT_EQ(ReserveStore(store, 4096), 0) << "a released store reserves nothing";
}

TEST(EntityStore, UnstorableEntitiesConsumeNoId) {
    DatabaseHandle db = CreateDatabase();
    const LineBody body = Line(1);
    // The int{...} gives all the list elements one type, which the loop needs to deduce it; the
    // numbers are then converted to the 16-bit kind.
    for (uint16_t kind : {0, 4, 6, int{kKindHatch}, 39, 0xFFFF}) {
        EntityHeader header = Header(kind);
        EXPECT_EQ(AddEntity(*db, 0, header, &body), 0u) << kind;
    }
    EntityHeader header = Header(kKindLine);
    EXPECT_EQ(AddEntity(*db, 12345, header, &body), 0u) << "no such block";
    EXPECT_EQ(db->modelSpace.count, 0u);
    // Seven refusals came before, six for the kind and one for the block, yet the first stored
    // entity still gets 16.
    EXPECT_EQ(AddEntity(*db, 0, header, &body), 16u);
}

// Bodies ending in text are stored only up to their NUL and read back equal.
TEST(EntityStore, TextBodiesAreTrimmedAndReadBackEqual) {
    // One character less than the field, which leaves room for the NUL. The overlong text below
    // fills its field completely and so has no NUL in it.
    const std::string longest(kTextCapacity - 1, 'x');
    const std::string overlong(kTextCapacity + 10, 'y');
    // textOffset is where the text starts in the body of that kind, and capacity the size of its
    // field, the NUL included.
    struct Case {
        const char* what;
        uint16_t kind;
        std::string text;
        std::size_t textOffset;
        std::size_t capacity;
    };
    const Case cases[] = {
        {"TEXT", kKindText, "Hello", offsetof(TextBody, text), kTextCapacity},
        {"empty TEXT", kKindText, "", offsetof(TextBody, text), kTextCapacity},
        {"longest TEXT", kKindText, longest, offsetof(TextBody, text), kTextCapacity},
        {"ATTRIB", kKindAttrib, "VALUE", offsetof(TextBody, text), kTextCapacity},
        {"ATTDEF", kKindAttDef, "TAG", offsetof(TextBody, text), kTextCapacity},
        {"MTEXT", kKindMText, "\\PLine two", offsetof(MTextBody, text), kTextCapacity},
        {"DIMENSION", kKindDimension, "<>", offsetof(DimensionBody, text), kDimensionTextCapacity},
        {"INSERT", kKindInsert, "LATER", offsetof(InsertBody, blockName), kNameCapacity},
        {"INSERT of a found block", kKindInsert, "", offsetof(InsertBody, blockName), kNameCapacity},
        {"unterminated MTEXT", kKindMText, overlong, offsetof(MTextBody, text), kTextCapacity},
    };
    DatabaseHandle db = CreateDatabase();
    EntityBodyBuffer sent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(&sent, 0, sizeof sent);
        auto* bytes = reinterpret_cast<uint8_t*>(&sent);
        // Fills the fixed fields before the text with 1, 8, 15 and so on, so that a byte lost or
        // moved in storage shows in the comparison.
        for (std::size_t i = 0; i < c.textOffset; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
        if (c.kind == kKindDimension) sent.dimension.blockId = 16;  // keeps the dimension as it is
        // size() + 1 takes the string's own NUL along, and the minimum stops at the field's end:
        // for the overlong text exactly capacity characters are copied, without a NUL.
        std::memcpy(bytes + c.textOffset, c.text.data(), std::min(c.text.size() + 1, c.capacity));
        EntityHeader header = Header(c.kind);
        const uint32_t id = AddEntity(*db, 0, header, &sent);
        ASSERT_NE(id, 0u);

        EntityHeader readHeader{};
        readHeader.id = id;
        EntityBodyBuffer read;
        // The buffer starts without zeros, so the NUL that ends the text read back must come from
        // the step itself and cannot be left over.
        std::memset(&read, 0xEE, sizeof read);
        ASSERT_EQ(NavigateEntities(*db, nullptr, &readHeader, &read, kNavById), id);
        const std::size_t textLength = std::min(c.text.size(), c.capacity - 1);
        // The record was just added and is therefore the last, so lastOffset is its start and the
        // difference its whole length. For "Hello" the body takes textOffset + 5 + 1 bytes;
        // nothing is added for alignment.
        EXPECT_EQ(readHeader.nextOffset - db->modelSpace.lastOffset - kHeaderSize, c.textOffset + textLength + 1);
        const auto* readBytes = reinterpret_cast<const uint8_t*>(&read);
        EXPECT_EQ(std::memcmp(readBytes, bytes, c.textOffset), 0);
        // An unterminated text comes back cut to capacity - 1 characters, the last place going to
        // the NUL.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(readBytes + c.textOffset)), c.text.substr(0, textLength));
    }
}

TEST(EntityStore, VertexArraysAreCopiedAndOwnedByTheRecord) {
    DatabaseHandle db = CreateDatabase();
    const uint32_t block = AddBlock(*db, BlockRecord{});
    std::vector<PolylineVertex> polylineVertices = {{{0, 0, 0}, 0.1, 0.2, 0.5}, {{3, 4, 0}, 0, 0, 0}};
    std::vector<PlanarVertex> planarVertices = {{1, 2}, {3, 4}, {5, 6}};
    // Goes through model space and a block, so that destroying the database has vertex copies to
    // free in both kinds of store.
    for (uint32_t target : {0u, block}) {
        EntityHeader header = Header(kKindPolyline);
        const PolylineBody polyline{polylineVertices.data(), 2, 1, kPolylineVertices, 0.0};
        ASSERT_NE(AddEntity(*db, target, header, &polyline), 0u);
        header = Header(kKindLwPolyline);
        const LwPolylineBody lwpolyline{planarVertices.data(), 3, 1, kPlanarVertices, 0.25, 0.0};
        ASSERT_NE(AddEntity(*db, target, header, &lwpolyline), 0u);
        header = Header(kKindLeader);
        const LeaderBody leader{planarVertices.data(), 2};
        ASSERT_NE(AddEntity(*db, target, header, &leader), 0u);
        header = Header(kKindPolyline);
        // No vertices with a null pointer is a valid body and is stored; the LEADER further down,
        // null with a count of 4, is refused.
        const PolylineBody empty{nullptr, 0, 0, kPolylineVertices, 0.0};
        ASSERT_NE(AddEntity(*db, target, header, &empty), 0u);
    }
    // The caller's arrays may go right away: the records hold their own copies.
    planarVertices.assign(3, PlanarVertex{-1, -1});
    polylineVertices.assign(2, PolylineVertex{});

    EntityHeader header{};
    EntityBodyBuffer body;
    // The steps follow the order of adding: POLYLINE, LWPOLYLINE, LEADER, then the empty POLYLINE.
    // Each step must be taken in turn, as the body is read through the field of the kind expected
    // there.
    ASSERT_NE(NavigateEntities(*db, nullptr, &header, &body, kNavFirst), 0u);
    ASSERT_EQ(body.polyline.vertexCount, 2u);
    EXPECT_EQ(body.polyline.Vertices()[0].bulge, 0.5);
    EXPECT_EQ(body.polyline.Vertices()[1].position[1], 4.0);
    EXPECT_EQ(body.polyline.flags, 1);
    ASSERT_NE(NavigateEntities(*db, nullptr, &header, &body, kNavNext), 0u);
    ASSERT_EQ(body.lwpolyline.vertexCount, 3u);
    EXPECT_EQ(body.lwpolyline.Vertices()[2].y, 6.0);
    EXPECT_EQ(body.lwpolyline.constantWidth, 0.25);
    ASSERT_NE(NavigateEntities(*db, nullptr, &header, &body, kNavNext), 0u);
    EXPECT_EQ(body.leader.Vertices()[1].x, 3.0);
    ASSERT_NE(NavigateEntities(*db, nullptr, &header, &body, kNavNext), 0u);
    EXPECT_EQ(body.polyline.vertexCount, 0u);
    EXPECT_EQ(body.polyline.Vertices(), nullptr);

    EntityHeader broken = Header(kKindLeader);
    const LeaderBody missing{nullptr, 4};
    EXPECT_EQ(AddEntity(*db, 0, broken, &missing), 0u) << "vertices announced but absent";

    EXPECT_EQ(DestroyDatabase(db), 1);
}

// The body of kind with its vertex array at vertices (count of them), built through the kind's
// own fields; the bytes of any other kind are a pattern that would read as an address.
EntityBodyBuffer BodyWithVertices(uint16_t kind, const void* vertices, uint32_t count) {
    EntityBodyBuffer body;
    // The cast to void* tells the compiler that overwriting the object bytewise is intended.
    std::memset(static_cast<void*>(&body), 0x5a, sizeof body);
    switch (kind) {
        case kKindPolyline:
            body.polyline =
                PolylineBody{static_cast<const PolylineVertex*>(vertices), count, 1, kPolylineVertices, 0.0};
            break;
        case kKindLwPolyline:
            body.lwpolyline =
                LwPolylineBody{static_cast<const PlanarVertex*>(vertices), count, 1, kPlanarVertices, 0.5, 0.0};
            break;
        case kKindLeader: body.leader = LeaderBody{static_cast<const PlanarVertex*>(vertices), count}; break;
        case kKindSpline:
            // Clears the pattern first, because this body is later stored and its other fields
            // must not hold garbage; then only the array and its count are set.
            body.spline = SplineBody{};
            body.spline.vertexArray.vertices = vertices;
            body.spline.vertexCount = count;
            break;
        default: break;
    }
    return body;
}

TEST(EntityStore, VertexArrayOfFindsTheArrayOfEveryKindThatOwnsOne) {
    const PolylineVertex polylineVertices[3] = {{{1, 2, 3}, 0.1, 0.2, 0.5}, {{4, 5, 6}, 0, 0, 0}, {{7, 8, 9}, 1, 1, 1}};
    const PlanarVertex planarVertices[5] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}};
    const double splineNumbers[4] = {0.0, 0.0, 1.0, 1.0};
    struct Case {
        uint16_t kind;
        const void* vertices;
        uint32_t count;
        uint32_t vertexSize;
    };
    // The kinds that own a vertex array; every other number, stored kind or not, owns none.
    const Case withVertices[] = {
        {kKindPolyline, polylineVertices, 3, sizeof(PolylineVertex)},
        {kKindLwPolyline, planarVertices, 5, sizeof(PlanarVertex)},
        {kKindLeader, planarVertices + 1, 4, sizeof(PlanarVertex)},
        {kKindSpline, splineNumbers, 4, sizeof(double)},
    };
    DatabaseHandle db = CreateDatabase();
    for (uint16_t kind = 0; kind <= 64; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const Case* expected = nullptr;
        for (const Case& c : withVertices) {
            if (c.kind == kind) expected = &c;
        }
        EntityBodyBuffer body =
            BodyWithVertices(kind, expected ? expected->vertices : nullptr, expected ? expected->count : 0);
        // The const and the plain overload are both called on the same body and must agree; the
        // cast in the next line selects the const one.
        const VertexArray array = VertexArrayOf(kind, &body);
        const ConstVertexArray constArray = VertexArrayOf(kind, static_cast<const void*>(&body));
        EXPECT_EQ(constArray.header, array.header);
        EXPECT_EQ(constArray.count, array.count);
        EXPECT_EQ(constArray.vertexSize, array.vertexSize);
        if (expected == nullptr) {
            // A kind without an array answers with a null header and a count of 0, so Bytes()
            // gives 0 and a caller can test the header before using it.
            EXPECT_EQ(array.header, nullptr);
            EXPECT_EQ(array.count, 0u);
            EXPECT_EQ(array.Bytes(), 0u);
            continue;
        }
        ASSERT_NE(array.header, nullptr);
        EXPECT_EQ(array.header->vertices, expected->vertices);
        EXPECT_EQ(array.count, expected->count);
        EXPECT_EQ(array.vertexSize, expected->vertexSize);
        // The size in bytes is count times vertexSize: the spline's 4 numbers of 8 bytes make 32.
        EXPECT_EQ(array.Bytes(), std::size_t{expected->count} * expected->vertexSize);
        // The header is the body's own: an offset set through it is what the body holds.
        array.header->vertexOffset = 4096 + kind;
        EXPECT_EQ(VertexArrayOf(kind, &body).header->vertexOffset, 4096u + kind);
        // Sets the pointer again after the offset was written, since AddEntity below copies the
        // vertices through it.
        array.header->vertices = expected->vertices;

        // A stored record's array is found the same way: a copy of the same vertices.
        EntityHeader header = Header(kind);
        const uint32_t id = AddEntity(*db, 0, header, &body);
        ASSERT_NE(id, 0u);
        EntityHeader wanted{};
        wanted.id = id;
        EntityBodyBuffer read;
        ASSERT_EQ(NavigateEntities(*db, nullptr, &wanted, &read, kNavById), id);
        const ConstVertexArray stored = VertexArrayOf(kind, static_cast<const void*>(&read));
        ASSERT_NE(stored.header, nullptr);
        // Different addresses with equal bytes are what shows a real copy: equality alone would
        // also hold if the record had kept the caller's pointer.
        EXPECT_NE(stored.header->vertices, expected->vertices) << "the record holds its own copy";
        ASSERT_EQ(stored.count, expected->count);
        EXPECT_EQ(std::memcmp(stored.header->vertices, expected->vertices, stored.Bytes()), 0);
    }
}

TEST(EntityStore, DimensionSharesItsNumberWithItsGeneratedBlock) {
    DatabaseHandle db = CreateDatabase();
    TextStyleRecord style{};
    CopyText(style.name, "STANDARD");
    const uint32_t styleId = AddTableRecord(*db, kTableStyle, &style);
    DimStyleRecord dimStyle{};
    CopyText(dimStyle.name, "STANDARD");
    // The dimension style refers to the text style by id, so the text style has to be added first.
    dimStyle.textStyleId = styleId;
    dimStyle.textHeight = 2.5;
    const uint32_t dimStyleId = AddTableRecord(*db, kTableDimStyle, &dimStyle);

    DimensionBody dimension{};
    dimension.point14[0] = 10;
    dimension.defPoint[1] = 5;
    dimension.dimStyleId = dimStyleId;
    CopyText(dimension.text, "10");
    EntityHeader header = Header(kKindDimension);
    // The body's blockId is still 0 here, which makes AddEntity generate a block for the
    // dimension. The new number is written to the stored body only.
    const uint32_t id = AddEntity(*db, 0, header, &dimension);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(dimension.blockId, 0u) << "the caller's body is left as it was";

    ASSERT_EQ(db->blockCount, 1u);
    EXPECT_STREQ(db->blocks[0].name, "*D1");
    EXPECT_EQ(db->blocks[0].id, id);
    EXPECT_GT(db->blocks[0].store.count, 0u);
    // The shared number is taken first and the block's own entities are numbered after it, so
    // lastId has to lie beyond id plus their count.
    EXPECT_GT(db->lastId, id + db->blocks[0].store.count) << "no later id repeats the shared one";

    EntityHeader readHeader{};
    EntityBodyBuffer read;
    ASSERT_EQ(NavigateEntities(*db, nullptr, &readHeader, &read, kNavFirst), id);
    EXPECT_EQ(read.dimension.blockId, id);
    EXPECT_STREQ(read.dimension.text, "10");

    // A DIMENSION whose block is known is stored as it came: no further block.
    dimension.blockId = id;
    header = Header(kKindDimension);
    ASSERT_NE(AddEntity(*db, 0, header, &dimension), 0u);
    EXPECT_EQ(db->blockCount, 1u);
}

}  // namespace
}  // namespace dozevuv
