// Reads of an open file at offsets, for threads that read parts of a file beside the stream that
// reads it in order: each reader has a handle of its own on the same open file, so that neither
// the stream nor another reader is moved, and reads on several threads run side by side. Offsets
// are 64-bit everywhere, also where the C library's long has 32 bits.
#ifndef DOZEVUV_PLATFORM_OFFSET_READS_H
#define DOZEVUV_PLATFORM_OFFSET_READS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace dozevuv {

class OffsetReader {
public:
    // A reader of the file that stream has open; one that cannot be had reads nothing.
    explicit OffsetReader(std::FILE* stream);
    ~OffsetReader();
    OffsetReader(const OffsetReader&) = delete;
    OffsetReader& operator=(const OffsetReader&) = delete;

    // Reads up to size bytes at offset into buffer; the bytes read, fewer only at the end of the
    // file, on an error, or from a reader that could not be had.
    std::size_t Read(int64_t offset, void* buffer, std::size_t size) const;

private:
    intptr_t handle_;
};

// Moves stream to offset bytes from the start of its file; false when it cannot be moved there.
bool SeekStream(std::FILE* stream, int64_t offset);
// Moves stream to the end of its file; the file's size, or -1 when the stream cannot seek.
int64_t SeekStreamToEnd(std::FILE* stream);

}  // namespace dozevuv

#endif
