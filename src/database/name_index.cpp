// The name index: linear probing from the hash's slot; growing doubles the slots and enters
// every record again.
#include "database/name_index.h"

#include <utility>

#include "database/entity_records.h"

namespace dozevuv {

namespace {

// Needs at least one free slot, or the probe would never end; an equal hash already present is not
// looked for and simply keeps its own slot.
void Place(RecordArray<NameSlot>& slots, const NameSlot& entry) {
    const uint32_t mask = slots.capacity() - 1;
    uint32_t i = entry.hash & mask;
    while (slots[i].position != 0) i = (i + 1) & mask;
    slots[i] = entry;
}

}  // namespace

uint32_t NameHash(const char* name) {
    uint32_t hash = 2166136261u;
    for (int i = 0; i < kNameCapacity && name[i] != '\0'; ++i) {
        hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
    }
    return hash;
}

bool NameIndex::Add(uint32_t hash, uint32_t index) {
    // Counts the entry about to be added: with 16 slots the eighth wants 16 and fits, the ninth
    // wants 18 and doubles them to 32.
    const uint64_t wanted = 2 * (uint64_t{entries_} + 1);
    if (wanted > slots_.capacity()) {
        uint64_t size = slots_.capacity() == 0 ? kFirstRecordCapacity : uint64_t{slots_.capacity()} * 2;
        while (size < wanted) size *= 2;
        if (size > UINT32_MAX) return false;
        RecordArray<NameSlot> grown;
        // With size as both count and limit, the capacity is exactly size, a power of two as the
        // probe's mask requires.
        if (!grown.Reserve(static_cast<uint32_t>(size), static_cast<uint32_t>(size))) return false;
        for (uint32_t i = 0; i < slots_.capacity(); ++i) {
            // The hash kept in the slot gives the new place without reading names.
            if (slots_[i].position != 0) Place(grown, slots_[i]);
        }
        slots_ = std::move(grown);
    }
    Place(slots_, NameSlot{hash, index + 1});
    ++entries_;
    return true;
}

}  // namespace dozevuv
