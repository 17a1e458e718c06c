// NameIndex: the records of one table or of the block list by the hash of their names, in an
// open-addressed table of a power-of-two size kept at most half full. It offers the records of
// a hash; the caller compares their names, which are unique, so at most one matches.
#ifndef DOZEVUV_DATABASE_NAME_INDEX_H
#define DOZEVUV_DATABASE_NAME_INDEX_H

#include <cstdint>

#include "database/record_array.h"

namespace dozevuv {

// FNV-1a over the bytes of name up to its terminator, at most kNameCapacity of them: names
// that compare equal over those bytes hash equally.
uint32_t NameHash(const char* name);

struct NameSlot {
    uint32_t hash;
    uint32_t position;  // the record's index + 1; 0: a free slot
};

class NameIndex {
public:
    // The index of a record of this hash for which matches(index) is true; -1 when there is none.
    template <typename Matches>
    int Find(uint32_t hash, Matches&& matches) const {
        const uint32_t size = slots_.capacity();
        if (size == 0) return -1;
        // Half the slots at least are free, so every probe ends.
        for (uint32_t i = hash & (size - 1);; i = (i + 1) & (size - 1)) {
            const NameSlot& slot = slots_[i];
            if (slot.position == 0) return -1;
            if (slot.hash == hash && matches(slot.position - 1)) return static_cast<int>(slot.position - 1);
        }
    }
    // Enters the record at index, whose name has this hash; false, with the index as it was,
    // when the memory to grow it cannot be had.
    bool Add(uint32_t hash, uint32_t index);

private:
    RecordArray<NameSlot> slots_;
    uint32_t entries_ = 0;
};

}  // namespace dozevuv

#endif
