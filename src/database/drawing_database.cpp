// Creation, destruction and the block list of the DrawingDatabase. Destruction releases the
// vertex arrays and every store exactly once before the database and its arrays go.
#include "database/drawing_database.h"

#include <cstring>
#include <memory>
#include <new>

#include "base/limits.h"
#include "base/text.h"
#include "database/pen.h"

namespace dozevuv {

namespace {

// ids start above this; the first record ever added gets kFirstId
constexpr uint32_t kInitialLastId = kFirstId - 1;

// The first bytes decide most comparisons without a call.
bool SameName(const char* a, const char* b) { return a[0] == b[0] && std::strncmp(a, b, kNameCapacity) == 0; }

}  // namespace

void DatabaseDeleter::operator()(DrawingDatabase* database) const {
    if (database == nullptr) return;
    // Cleared first so that a render pass reached from here draws nothing.
    database->live = 0;
    ReleaseVertexPool(database->vertices);
    ReleaseStore(database->modelSpace);
    for (uint32_t i = 0; i < database->blockCount; ++i) ReleaseStore(database->blocks[i].store);
    std::default_delete<DrawingDatabase>()(database);
}

DatabaseHandle CreateDatabase() {
    // Value-initialised: every field but the three set here and $LTSCALE (1) starts at zero, and
    // the arrays empty.
    std::unique_ptr<DrawingDatabase> created;
    try {
        created = std::make_unique<DrawingDatabase>();
    } catch (const std::bad_alloc&) {
        return DatabaseHandle();
    }
    created->lastId = kInitialLastId;
    created->live = 1;
    created->defaultLineweight = kDefaultLineweight;
    if (!InitStore(created->modelSpace, kModelSpaceStoreSize)) return DatabaseHandle();
    return DatabaseHandle(created.release());
}

int DestroyDatabase(DatabaseHandle& database) {
    if (!database) return 0;
    database.reset();
    return 1;
}

uint32_t NavigateBlocks(DrawingDatabase& database, uint32_t mode, BlockRecord& block) {
    const uint32_t count = database.blockCount;
    if (count == 0) return 0;
    uint32_t cursor = database.blockCursor;
    switch (mode) {
        case kNavFirst: cursor = 0; break;
        case kNavLast: cursor = count - 1; break;
        case kNavNext:
            if (cursor + 1 >= count) return 0;
            ++cursor;
            break;
        case kNavPrevious:
            if (cursor == 0) return 0;
            --cursor;
            break;
        case kNavByName: {
            const int index = BlockIndexByName(database, block.name);
            if (index < 0) return 0;
            cursor = static_cast<uint32_t>(index);
            break;
        }
        case kNavById: {
            const int index = BlockIndexById(database, block.id);
            if (index < 0) return 0;
            cursor = static_cast<uint32_t>(index);
            break;
        }
        default: return 0;
    }
    database.blockCursor = cursor;
    block = database.blocks[cursor];
    return block.id;
}

uint32_t SelectBlockByName(DrawingDatabase& database, const char* name) {
    const int index = BlockIndexByName(database, name);
    if (index < 0) return 0;
    database.blockCursor = static_cast<uint32_t>(index);
    return database.blocks[index].id;
}

int BlockIndexById(const DrawingDatabase& database, uint32_t id) {
    return IndexOfId(database.blocks, database.blockCount, id);
}

int BlockIndexByName(const DrawingDatabase& database, const char* name) {
    if (name == nullptr) return -1;
    return database.blockNames.Find(NameHash(name),
                                    [&](uint32_t index) { return SameName(database.blocks[index].name, name); });
}

int InsertedBlockIndex(const DrawingDatabase& database, const InsertBody& insert) {
    const int index = BlockIndexById(database, insert.blockId);
    if (index >= 0 || TextLength(insert.blockName) >= sizeof insert.blockName) return index;
    return BlockIndexByName(database, insert.blockName);
}

int DimensionBlockIndex(const DrawingDatabase& database, const DimensionBody& dimension) {
    int index = -1;
    const std::size_t nameLength = TextLength(dimension.blockName);
    if (nameLength != 0 && nameLength < sizeof dimension.blockName) {
        index = BlockIndexByName(database, dimension.blockName);
    }
    if (index < 0 && dimension.blockId != 0) index = BlockIndexById(database, dimension.blockId);
    return index;
}

uint32_t AddBlock(DrawingDatabase& database, const BlockRecord& block) {
    if (BlockIndexByName(database, block.name) >= 0) return 0;
    // Refused at limits::kMaxBlocks; growing moves the blocks, never their stores' bytes.
    if (!database.blocks.Reserve(database.blockCount + 1, limits::kMaxBlocks)) return 0;
    BlockRecord& slot = database.blocks[database.blockCount];
    slot = block;
    slot.id = database.lastId + 1;
    if (!InitStore(slot.store, kBlockStoreSize) || !database.blockNames.Add(NameHash(slot.name), database.blockCount)) {
        // The slot stays free for the next add; leave nothing of this one behind.
        ReleaseStore(slot.store);
        slot = BlockRecord{};
        return 0;
    }
    ++database.lastId;
    ++database.blockCount;
    return slot.id;
}

}  // namespace dozevuv
