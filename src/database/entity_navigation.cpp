// Walks over the records of a store: first, last, next and by id. The cursor belongs to the
// store, so walks of different stores are independent and one store's walks never interleave.
#include "database/drawing_database.h"

namespace dozevuv {

namespace {

// Delivers the record at offset into the caller's buffers and leaves the cursor at next.
uint32_t Deliver(EntityStore& store, uint64_t offset, EntityHeader& header, void* body, uint64_t* out) {
    store.cursor = offset;
    // Every stored kind has a body, so a length of 0 means no record starts here.
    if (ReadRecordAt(store, header, body) == 0) return 0;
    if (out != nullptr) *out = offset;
    store.cursor = header.nextOffset;
    return header.id;
}

// Only the headers are read on the way; the body is copied once, for the record found.
uint32_t FindById(EntityStore& store, EntityHeader& header, void* body, uint64_t* out) {
    const uint32_t wanted = header.id;
    EntityHeader stored;
    store.cursor = 0;
    while (store.cursor < store.used && ReadHeaderAt(store, store.cursor, stored)) {
        const uint64_t offset = store.cursor;
        if (out != nullptr) *out = offset;
        if (stored.nextOffset <= offset) break;
        if (stored.id == wanted) return Deliver(store, offset, header, body, out);
        store.cursor = stored.nextOffset;
    }
    store.cursor = store.used;
    return 0;
}

}  // namespace

uint32_t NavigateEntities(DrawingDatabase& database, const char* blockName, EntityHeader* header, void* body,
                          uint32_t mode, uint64_t* offset) {
    if (header == nullptr || body == nullptr) return 0;
    EntityStore* store = &database.modelSpace;
    if (blockName != nullptr) {
        const int index = BlockIndexByName(database, blockName);
        if (index < 0) return 0;
        store = &database.blocks[index].store;
    }
    return NavigateStore(*store, header, body, mode, offset);
}

uint32_t NavigateStore(EntityStore& store, EntityHeader* header, void* body, uint32_t mode, uint64_t* offset) {
    if (header == nullptr || body == nullptr || store.count == 0) return 0;
    if (mode & kNavById) return FindById(store, *header, body, offset);
    if (mode & kNavFirst) return Deliver(store, 0, *header, body, offset);
    if (mode & kNavLast) {
        const uint32_t id = Deliver(store, store.lastOffset, *header, body, offset);
        // A next step after the last record finds nothing until a new first step.
        store.cursor = store.used;
        return id;
    }
    if (mode & kNavPrevious) return 0;
    if (mode & kNavNext) {
        if (store.cursor >= store.used) return 0;
        return Deliver(store, store.cursor, *header, body, offset);
    }
    return 0;
}

}  // namespace dozevuv
