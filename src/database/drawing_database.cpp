// Creation, destruction and the block list of the DrawingDatabase. The record is one zero-filled
// heap block; destruction releases the vertex arrays and every store exactly once before it goes.
#include "database/drawing_database.h"

#include <cstdlib>
#include <cstring>

namespace dozevuv {

namespace {

// ids start above this; the first record ever added gets kFirstId
constexpr uint32_t kInitialLastId = kFirstId - 1;

// The first bytes decide most comparisons without a call.
bool SameName(const char* a, const char* b) { return a[0] == b[0] && std::strncmp(a, b, kNameCapacity) == 0; }

// FNV-1a over the bytes SameName compares: up to the terminator, at most kNameCapacity of them.
// Equal names hash equally.
uint32_t NameHash(const char* name) {
    uint32_t hash = 2166136261u;
    for (int i = 0; i < kNameCapacity && name[i] != '\0'; ++i) {
        hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
    }
    return hash;
}

}  // namespace

void DatabaseDeleter::operator()(DrawingDatabase* database) const {
    if (database == nullptr) return;
    // Cleared first so that a render pass reached from here draws nothing.
    database->live = 0;
    ReleaseVertexPool(database->vertices);
    ReleaseStore(database->modelSpace);
    for (uint32_t i = 0; i < database->blockCount; ++i) ReleaseStore(database->blocks[i].store);
    std::free(database);
}

DatabaseHandle CreateDatabase() {
    // calloc gives the zero fill that every field but two starts with; DrawingDatabase is a
    // plain record, so the block is the object.
    auto* raw = static_cast<DrawingDatabase*>(std::calloc(1, sizeof(DrawingDatabase)));
    if (raw == nullptr) return DatabaseHandle();
    raw->lastId = kInitialLastId;
    raw->live = 1;
    if (!InitStore(raw->modelSpace, kModelSpaceStoreSize)) {
        std::free(raw);
        return DatabaseHandle();
    }
    return DatabaseHandle(raw);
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
        case kNavFirst:
            cursor = 0;
            break;
        case kNavLast:
            cursor = count - 1;
            break;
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
        default:
            return 0;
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
    for (uint32_t i = 0; i < database.blockCount; ++i) {
        if (database.blocks[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

int BlockIndexByName(const DrawingDatabase& database, const char* name) {
    if (name == nullptr) return -1;
    const uint32_t hash = NameHash(name);
    for (uint32_t i = 0; i < database.blockCount; ++i) {
        if (database.blockNameHashes[i] == hash && SameName(database.blocks[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

uint32_t AddBlock(DrawingDatabase& database, const BlockRecord& block) {
    if (database.blockCount >= kMaxBlocks) return 0;
    if (BlockIndexByName(database, block.name) >= 0) return 0;
    BlockRecord& slot = database.blocks[database.blockCount];
    slot = block;
    slot.id = database.lastId + 1;
    if (!InitStore(slot.store, kBlockStoreSize)) {
        // The slot stays free for the next add; leave nothing of this one behind.
        slot = BlockRecord{};
        return 0;
    }
    database.blockNameHashes[database.blockCount] = NameHash(slot.name);
    ++database.lastId;
    ++database.blockCount;
    return slot.id;
}

}  // namespace dozevuv
