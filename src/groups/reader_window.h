// The group reader's window as its reads and its searches walk it: the bytes of the window that
// lie in the file from the position on, and the refill rule. Inline: every pair passes here.
#ifndef DOZEVUV_GROUPS_READER_WINDOW_H
#define DOZEVUV_GROUPS_READER_WINDOW_H

#include <algorithm>
#include <cstdint>

#include "groups/group_reader.h"

namespace dozevuv {

// Reads the window at windowStart (from the stream's present position, or from the part
// reader's source). A read that ends before the known size of the file (read error, file
// shortened) makes the bytes read the whole file, so that every loop of the readers still ends
// at "the end of the file".
void FillWindow(GroupReader& reader);

// The refill rule: once position leaves the window at its end, the window moves on.
inline void RefillIfNeeded(GroupReader& reader) {
    if (reader.position - reader.windowStart >= reader.windowLength) {
        reader.windowStart += reader.windowLength;
        FillWindow(reader);
    }
}

// The bytes of the window that lie in the file, from position on: [begin, end), or nulls.
struct WindowRest {
    const unsigned char* begin;
    const unsigned char* end;
};

inline WindowRest RestOfWindow(const GroupReader& reader) {
    const int64_t offset = reader.position - reader.windowStart;
    const int64_t limit = std::min<int64_t>(reader.windowLength, reader.fileSize - reader.windowStart);
    if (reader.position >= reader.fileSize || offset < 0 || offset >= limit) return {nullptr, nullptr};
    return {reader.window + offset, reader.window + limit};
}

// Moves the reader to next, a pointer into its window, and applies the refill rule.
inline void MoveTo(GroupReader& reader, const unsigned char* next) {
    reader.position = reader.windowStart + (next - reader.window);
    RefillIfNeeded(reader);
}

}  // namespace dozevuv

#endif
