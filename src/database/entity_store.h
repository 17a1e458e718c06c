// EntityStore: a growable run of bytes holding entity records back to back in stored order.
// Records refer to each other only by 64-bit offsets, because growing may move the bytes.
#ifndef DOZEVUV_DATABASE_ENTITY_STORE_H
#define DOZEVUV_DATABASE_ENTITY_STORE_H

#include <cstdint>

#include "database/entity_records.h"

namespace dozevuv {

inline constexpr uint64_t kModelSpaceStoreSize = 65536;
inline constexpr uint64_t kBlockStoreSize = 16384;
// A full store doubles; when that much memory cannot be had, it grows by this step alone.
inline constexpr uint64_t kStoreGrowth = 65536;

struct DrawingDatabase;

// The store's bytes are zero-filled when allocated or grown. The memory is owned by the store
// (released by ReleaseStore, called from the database's destruction).
struct EntityStore {
    uint8_t* memory;
    uint64_t capacity;
    uint64_t used;
    uint64_t lastOffset;
    uint64_t cursor;
    uint32_t count;
};

// Allocates capacity zero-filled bytes; 1, or 0 when the memory cannot be had.
int InitStore(EntityStore& store, uint64_t capacity);
// Makes the store's capacity at least capacity, its bytes zero-filled past those in use, moved
// to a new allocation; 1, or 0 with the store as it was when the memory cannot be had. A large
// zero-filled allocation takes memory only as it is written, so reserving the most that a
// section may need costs nothing until it does and spares the growth steps.
int ReserveStore(EntityStore& store, uint64_t capacity);
// Frees the store's bytes (not the vertex arrays of its records).
void ReleaseStore(EntityStore& store);

// Numbers the entity (lastId + 1) and stores it in model space (blockId 0) or the block with
// that id. body is left as it came; its vertex array stays the caller's. Returns the id, 0 if
// nothing was stored (unknown kind or block, out of memory).
uint32_t AddEntity(DrawingDatabase& database, uint32_t blockId, EntityHeader& header, const void* body);
// Stores an entity whose header id is set into model space (blockId 0) or the block with that
// id: copies vertex arrays, builds a dimension block when one is needed, appends. 1 stored, 0
// not stored (also for an unknown block).
int StoreEntity(DrawingDatabase& database, uint32_t blockId, EntityHeader& header, void* body);
// Appends header and body, growing the store when the record does not fit: to twice its
// capacity, or by kStoreGrowth when twice cannot be had. 1 or 0.
int AppendRecord(EntityStore& store, EntityHeader& header, const void* body, uint16_t bodyLength);
// Copies the record at the cursor into the buffers; returns the body length (0 past the end).
// TEXT, MTEXT and DIMENSION bodies are stored up to their text's NUL and INSERT bodies up to
// their block name's, so body must hold a full body; its bytes after that NUL are unspecified.
uint32_t ReadRecordAt(const EntityStore& store, EntityHeader& header, void* body);
// Copies only the header of the record at offset; 1, or 0 when no record starts there.
int ReadHeaderAt(const EntityStore& store, uint64_t offset, EntityHeader& header);
// First, last or next record of model space (blockName null) or of a named block, or a
// record by id (header.id); previous is not supported. body must hold any body
// (EntityBodyBuffer). Returns the id of the record delivered, 0 if none.
uint32_t NavigateEntities(DrawingDatabase& database, const char* blockName, EntityHeader* header, void* body,
                          uint32_t mode, uint64_t* offset = nullptr);
// The same steps within one store, for a walk that already holds it.
uint32_t NavigateStore(EntityStore& store, EntityHeader* header, void* body, uint32_t mode, uint64_t* offset = nullptr);

// The body length of a stored kind, 0 for kinds that are never stored.
uint16_t BodyLength(uint16_t kind);
// The bytes of this body that a store keeps: BodyLength, or less for bodies that end in text.
uint16_t StoredBodyLength(uint16_t kind, const void* body);

}  // namespace dozevuv

#endif
