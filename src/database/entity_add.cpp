// Numbering and storing entities, and the copies of their vertex arrays: a stored body that owns
// one (vertex_array.h) points at a copy of its vertices in the database's vertex pool, released
// with the database.
#include <cstddef>
#include <cstring>

#include "database/dimension_block.h"
#include "database/drawing_database.h"
#include "database/vertex_array.h"

namespace dozevuv {

namespace {

// Points the body's vertex array, if it owns one, at a copy in the database's pool; false only
// when the memory cannot be had. No vertices give no array.
bool TakeVertexCopy(DrawingDatabase& database, const VertexArray& array) {
    if (array.header == nullptr) return true;
    if (array.count == 0) {
        array.header->vertices = nullptr;
        return true;
    }
    if (array.header->vertices == nullptr) return false;
    void* copy = AllocateVertexBytes(database.vertices, array.Bytes());
    if (copy == nullptr) return false;
    std::memcpy(copy, array.header->vertices, array.Bytes());
    array.header->vertices = copy;
    return true;
}

bool IsStoredKind(uint16_t kind) { return BodyLength(kind) != 0; }

// The kinds whose body ends in a text field, which StoredBodyLength cuts after its NUL.
bool EndsInText(uint16_t kind) {
    return kind == kKindText || kind == kKindAttrib || kind == kKindAttDef || kind == kKindMText ||
           kind == kKindDimension || kind == kKindInsert;
}

// The index of the block with blockId, -1 for model space (blockId 0); false when no block has
// that id.
bool FindStoreIndex(const DrawingDatabase& database, uint32_t blockId, int& blockIndex) {
    blockIndex = blockId != 0 ? BlockIndexById(database, blockId) : -1;
    return blockId == 0 || blockIndex >= 0;
}

// The store of model space (blockIndex -1) or of the block at blockIndex.
EntityStore& StoreAt(DrawingDatabase& database, int blockIndex) {
    return blockIndex < 0 ? database.modelSpace : database.blocks[static_cast<std::size_t>(blockIndex)].store;
}

// StoreEntity with the body's stored length already known: copying the vertices and building
// a dimension's block change no byte that decides it. The store is taken only after the
// dimension's block is built, since adding a block may move the block list.
int StoreBody(DrawingDatabase& database, int blockIndex, EntityHeader& header, void* body, uint16_t length) {
    if (!TakeVertexCopy(database, VertexArrayOf(header.kind, body))) return 0;
    if (header.kind == kKindDimension) {
        auto& dimension = *static_cast<DimensionBody*>(body);
        if (dimension.blockId == 0) EnsureDimensionBlock(database, header, dimension);
    }
    // A copy whose record is not stored stays in the pool until the database goes.
    EntityStore& store = StoreAt(database, blockIndex);
    if (!AppendRecord(store, header, body, length)) return 0;
    ++store.count;
    return 1;
}

}  // namespace

int StoreEntity(DrawingDatabase& database, uint32_t blockId, EntityHeader& header, void* body) {
    if (body == nullptr || !IsStoredKind(header.kind)) return 0;
    int index = -1;
    if (!FindStoreIndex(database, blockId, index)) return 0;
    return StoreBody(database, index, header, body, StoredBodyLength(header.kind, body));
}

uint32_t AddEntity(DrawingDatabase& database, uint32_t blockId, EntityHeader& header, const void* body) {
    if (body == nullptr || !IsStoredKind(header.kind)) return 0;
    int index = -1;
    if (!FindStoreIndex(database, blockId, index)) return 0;
    // StoreEntity rewrites the vertex reference and a dimension's block id; the caller's body
    // stays as it was. Only the bytes that will be stored are copied, and a text that fills its
    // field is cut at the last byte so that the stored copy is always terminated.
    EntityBodyBuffer local;
    const uint16_t length = StoredBodyLength(header.kind, body);
    std::memcpy(&local, body, length);
    if (EndsInText(header.kind)) reinterpret_cast<char*>(&local)[length - 1] = '\0';
    const uint32_t id = database.lastId + 1;
    header.id = id;
    if (!StoreBody(database, index, header, &local, length)) return 0;
    // A DIMENSION's generated block took this same number while the entity was stored; the
    // counter still advances by one for the entity itself.
    ++database.lastId;
    return id;
}

}  // namespace dozevuv
