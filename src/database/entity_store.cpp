// The bytes of an EntityStore: allocation, growth by doubling and record copies in and out.
// Growth may move the bytes, so nothing outside this file holds an address into them.
#include "database/entity_store.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace dozevuv {

namespace {

constexpr uint64_t kHeaderSize = sizeof(EntityHeader);

// capacity zero-filled bytes, or null when they cannot be had or not even addressed. A large
// block of them takes memory only as it is written.
uint8_t* ZeroFilled(uint64_t capacity) {
    const auto size = static_cast<std::size_t>(capacity);
    if (size != capacity) return nullptr;
    return static_cast<uint8_t*>(std::calloc(size, 1));
}

// Records lie at any byte offset (trimmed bodies have odd lengths), so headers are copied out
// rather than addressed in place.
EntityHeader HeaderAt(const EntityStore& store, uint64_t offset) {
    EntityHeader header;
    std::memcpy(&header, store.memory + offset, kHeaderSize);
    return header;
}

// The bytes of a body that ends in a text field: everything before the text, the text and its NUL.
uint16_t TextEndLength(std::size_t textOffset, const char* text, std::size_t capacity) {
    const void* nul = std::memchr(text, '\0', capacity - 1);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : capacity - 1;
    return static_cast<uint16_t>(textOffset + length + 1);
}

}  // namespace

int InitStore(EntityStore& store, uint64_t capacity) {
    store = EntityStore{};
    uint8_t* const memory = ZeroFilled(capacity);
    if (memory == nullptr) return 0;
    store.memory = memory;
    store.capacity = capacity;
    return 1;
}

int ReserveStore(EntityStore& store, uint64_t capacity) {
    if (store.memory == nullptr) return 0;
    if (capacity <= store.capacity) return 1;
    uint8_t* const memory = ZeroFilled(capacity);
    if (memory == nullptr) return 0;
    std::memcpy(memory, store.memory, store.used);
    std::free(store.memory);
    store.memory = memory;
    store.capacity = capacity;
    return 1;
}

void ReleaseStore(EntityStore& store) {
    std::free(store.memory);
    store = EntityStore{};
}

int AppendRecord(EntityStore& store, EntityHeader& header, const void* body, uint16_t bodyLength) {
    if (store.memory == nullptr || (body == nullptr && bodyLength != 0)) return 0;
    const uint64_t end = store.used + kHeaderSize + bodyLength;
    // A record must end strictly below capacity, so a store always keeps at least one free byte.
    if (end >= store.capacity) {
        // Doubling keeps the bytes that all growth copies below twice those stored, whether or not
        // the allocator can grow a block in place. A failed reservation leaves the store as it was.
        const uint64_t least = std::max(end + 1, store.capacity + kStoreGrowth);
        const uint64_t doubled = std::max(least, 2 * store.capacity);
        if (!ReserveStore(store, doubled) && !ReserveStore(store, least)) return 0;
    }
    header.prevOffset = store.lastOffset;
    header.nextOffset = end;
    std::memcpy(store.memory + store.used, &header, kHeaderSize);
    if (bodyLength != 0) std::memcpy(store.memory + store.used + kHeaderSize, body, bodyLength);
    store.lastOffset = store.used;
    store.used = header.nextOffset;
    return 1;
}

int ReadHeaderAt(const EntityStore& store, uint64_t offset, EntityHeader& header) {
    if (store.memory == nullptr || store.used < kHeaderSize || offset > store.used - kHeaderSize) return 0;
    header = HeaderAt(store, offset);
    return 1;
}

uint32_t ReadRecordAt(const EntityStore& store, EntityHeader& header, void* body) {
    EntityHeader stored;
    if (!ReadHeaderAt(store, store.cursor, stored)) return 0;
    if (stored.nextOffset < store.cursor + kHeaderSize || stored.nextOffset > store.used) return 0;
    const uint64_t bodyLength = stored.nextOffset - store.cursor - kHeaderSize;
    header = stored;
    std::memcpy(body, store.memory + store.cursor + kHeaderSize, bodyLength);
    return static_cast<uint32_t>(bodyLength);
}

uint16_t BodyLength(uint16_t kind) {
    switch (kind) {
        case kKindLine: return sizeof(LineBody);
        case kKindPoint: return sizeof(PointBody);
        case kKindCircle: return sizeof(CircleBody);
        case kKindEllipse: return sizeof(EllipseBody);
        case kKindText:
        case kKindAttrib:
        case kKindAttDef: return sizeof(TextBody);
        case kKindArc: return sizeof(ArcBody);
        case kKindSolid:
        case kKindTrace: return sizeof(SolidBody);
        case kKindFace: return sizeof(FaceBody);
        case kKindXLine:
        case kKindRay: return sizeof(RayBody);
        case kKindInsert: return sizeof(InsertBody);
        case kKindPolyline: return sizeof(PolylineBody);
        case kKindDimension: return sizeof(DimensionBody);
        case kKindMText: return sizeof(MTextBody);
        case kKindLeader: return sizeof(LeaderBody);
        case kKindLwPolyline: return sizeof(LwPolylineBody);
        case kKindSpline: return sizeof(SplineBody);
        default: return 0;
    }
}

uint16_t StoredBodyLength(uint16_t kind, const void* body) {
    switch (kind) {
        case kKindText:
        case kKindAttrib:
        case kKindAttDef:
            return TextEndLength(offsetof(TextBody, text), static_cast<const TextBody*>(body)->text, kTextCapacity);
        case kKindMText:
            return TextEndLength(offsetof(MTextBody, text), static_cast<const MTextBody*>(body)->text, kTextCapacity);
        case kKindDimension:
            return TextEndLength(offsetof(DimensionBody, text), static_cast<const DimensionBody*>(body)->text,
                                 kDimensionTextCapacity);
        case kKindInsert:
            return TextEndLength(offsetof(InsertBody, blockName), static_cast<const InsertBody*>(body)->blockName,
                                 kNameCapacity);
        default: return BodyLength(kind);
    }
}

}  // namespace dozevuv
