// Numbering and storing entities, and the ownership of their vertex arrays: a stored POLYLINE,
// LEADER or LWPOLYLINE owns a heap copy of its vertices, released once with the database.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "database/drawing_database.h"
#include "render/dimension_block.h"

namespace dozevuv {

namespace {

struct FreeDeleter {
    void operator()(void* memory) const { std::free(memory); }
};
template <typename Vertex>
using VertexArray = std::unique_ptr<Vertex[], FreeDeleter>;

// A heap copy of count vertices; false only when the memory cannot be had. No vertices give
// no array.
template <typename Vertex>
bool CopyVertices(const Vertex* source, uint32_t count, VertexArray<Vertex>& copy) {
    copy.reset();
    if (count == 0) return true;
    if (source == nullptr) return false;
    copy.reset(static_cast<Vertex*>(std::malloc(sizeof(Vertex) * count)));
    if (!copy) return false;
    std::memcpy(copy.get(), source, sizeof(Vertex) * count);
    return true;
}

// Points the body at its own copy of the vertices; the copy is held by owner until the record
// is stored.
template <typename Body, typename Vertex>
bool TakeVertexCopy(void* body, VertexArray<Vertex>& owner) {
    auto* typed = static_cast<Body*>(body);
    if (!CopyVertices(typed->vertices, typed->vertexCount, owner)) return false;
    typed->vertices = owner.get();
    return true;
}

bool IsStoredKind(uint16_t kind) { return BodyLength(kind) != 0; }

bool EndsInText(uint16_t kind) {
    return kind == kKindText || kind == kKindMText || kind == kKindDimension || kind == kKindInsert;
}

static_assert(offsetof(PolylineBody, vertices) == 0 && offsetof(LeaderBody, vertices) == 0 &&
              offsetof(LwPolylineBody, vertices) == 0);

}  // namespace

int StoreEntity(DrawingDatabase& database, EntityStore& store, EntityHeader& header, void* body) {
    if (body == nullptr || !IsStoredKind(header.kind)) return 0;
    VertexArray<PolylineVertex> polylineVertices;
    VertexArray<PlanarVertex> planarVertices;
    bool copied = true;
    switch (header.kind) {
        case kKindPolyline:
            copied = TakeVertexCopy<PolylineBody>(body, polylineVertices);
            break;
        case kKindLeader:
            copied = TakeVertexCopy<LeaderBody>(body, planarVertices);
            break;
        case kKindLwPolyline:
            copied = TakeVertexCopy<LwPolylineBody>(body, planarVertices);
            break;
        case kKindDimension: {
            auto& dimension = *static_cast<DimensionBody*>(body);
            if (dimension.blockId == 0) EnsureDimensionBlock(database, header, dimension);
            break;
        }
        default:
            break;
    }
    if (!copied) return 0;
    if (!AppendRecord(store, header, body, StoredBodyLength(header.kind, body))) return 0;
    // The stored record owns the copy from here on.
    polylineVertices.release();
    planarVertices.release();
    ++store.count;
    return 1;
}

uint32_t AddEntity(DrawingDatabase& database, uint32_t blockId, EntityHeader& header, const void* body) {
    if (body == nullptr || !IsStoredKind(header.kind)) return 0;
    EntityStore* store = &database.modelSpace;
    if (blockId != 0) {
        const int index = BlockIndexById(database, blockId);
        if (index < 0) return 0;
        store = &database.blocks[index].store;
    }
    // StoreEntity rewrites the vertex reference and a dimension's block id; the caller's body
    // stays as it was. Only the bytes that will be stored are copied, and a text that fills its
    // field is cut at the last byte so that the stored copy is always terminated.
    EntityBodyBuffer local;
    const uint16_t length = StoredBodyLength(header.kind, body);
    std::memcpy(&local, body, length);
    if (EndsInText(header.kind)) reinterpret_cast<char*>(&local)[length - 1] = '\0';
    const uint32_t id = database.lastId + 1;
    header.id = id;
    if (!StoreEntity(database, *store, header, &local)) return 0;
    // A DIMENSION's generated block took this same number while the entity was stored; the
    // counter still advances by one for the entity itself.
    ++database.lastId;
    return id;
}

void ReleaseVertexArrays(EntityStore& store) {
    EntityHeader header;
    for (uint32_t offset = 0; offset < store.used && ReadHeaderAt(store, offset, header);
         offset = header.nextOffset) {
        if (header.kind == kKindPolyline || header.kind == kKindLeader || header.kind == kKindLwPolyline) {
            // All three bodies begin with the vertex reference.
            void* vertices;
            uint8_t* field = store.memory + offset + sizeof(EntityHeader);
            std::memcpy(&vertices, field, sizeof vertices);
            std::free(vertices);
            std::memset(field, 0, sizeof vertices);
        }
        if (header.nextOffset <= offset) break;
    }
}

}  // namespace dozevuv
