// The group reader: lines and pairs out of a 32768-byte window over the file. Every result is
// that of walking the file byte by byte; runs between line ends are found with memchr and
// copied whole, because this loop carries every byte of every read.
#include "dxf/group_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/numbers.h"

namespace dozevuv {
namespace {

// Positions are 32-bit; a larger file is read up to this size, which keeps every
// position + window sum inside the int32 range.
constexpr long kMaxFileSize = INT32_MAX - 2 * static_cast<long>(kWindowSize);

// Reads the window from the stream's present position. A read that ends before the known
// size of the file (read error, file shortened, a directory) makes the bytes read the whole
// file, so that every loop of the readers still ends at "the end of the file".
void FillWindow(GroupReader& reader) {
    const std::size_t got = std::fread(reader.window, 1, kWindowSize, reader.file.get());
    reader.windowLength = static_cast<int32_t>(got);
    if (got < static_cast<std::size_t>(kWindowSize) && reader.windowStart + reader.windowLength < reader.fileSize) {
        reader.fileSize = reader.windowStart + reader.windowLength;
    }
}

// The refill rule: once position leaves the window at its end, the window moves on.
void RefillIfNeeded(GroupReader& reader) {
    if (reader.position - reader.windowStart >= reader.windowLength) {
        reader.windowStart += reader.windowLength;
        FillWindow(reader);
    }
}

// Appends the bytes of [begin, end) without their CRs to destination[n..room); returns the
// new length. Bytes beyond room are dropped.
int AppendRun(char* destination, int n, int room, const unsigned char* begin, const unsigned char* end) {
    const unsigned char* p = begin;
    while (p < end && n < room) {
        const auto* cr = static_cast<const unsigned char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
        const unsigned char* stop = cr ? cr : end;
        const int take = static_cast<int>(std::min<std::ptrdiff_t>(stop - p, room - n));
        std::memcpy(destination + n, p, static_cast<std::size_t>(take));
        n += take;
        p += take;
        if (p == cr) ++p;
    }
    return n;
}

}  // namespace

void FileCloser::operator()(std::FILE* file) const {
    if (file) std::fclose(file);
}

std::unique_ptr<GroupReader> OpenGroupReader(const char* path) {
    if (!path) return nullptr;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file) return nullptr;
    std::unique_ptr<GroupReader> reader;
    try {
        reader = std::make_unique<GroupReader>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    reader->file = std::move(file);

    long size = 0;
    if (std::fseek(reader->file.get(), 0, SEEK_END) == 0) size = std::ftell(reader->file.get());
    reader->fileSize = static_cast<int32_t>(std::clamp(size, 0L, kMaxFileSize));
    std::rewind(reader->file.get());

    FillWindow(*reader);
    return reader;
}

int CloseGroupReader(std::unique_ptr<GroupReader>& reader) {
    if (!reader) return 0;
    std::FILE* file = reader->file.release();
    const bool closed = std::fclose(file) == 0;
    reader.reset();
    return closed ? 1 : 0;
}

void ReadLine(GroupReader& reader, char* destination, int capacity) {
    const int room = capacity > 0 ? capacity - 1 : 0;
    int n = 0;
    bool endedWithLf = false;
    while (reader.position < reader.fileSize) {
        const int32_t offset = reader.position - reader.windowStart;
        const int32_t limit = std::min(reader.windowLength, reader.fileSize - reader.windowStart);
        if (offset >= limit) break;
        const unsigned char* begin = reader.window + offset;
        const unsigned char* end = reader.window + limit;
        const auto* lf = static_cast<const unsigned char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
        const unsigned char* runEnd = lf ? lf : end;
        if (n < room) n = AppendRun(destination, n, room, begin, runEnd);
        reader.position = reader.windowStart + static_cast<int32_t>(runEnd - reader.window);
        if (lf) {
            endedWithLf = true;
            break;
        }
        RefillIfNeeded(reader);
    }
    if (capacity > 0) destination[n] = '\0';

    // Past the end the position stops one byte beyond the file, however often it is asked.
    if (reader.position <= reader.fileSize) {
        ++reader.position;
        RefillIfNeeded(reader);
    }
    // LF CR ends a line as CR LF does. After LF LF an empty line follows; past the end of the
    // file there is no byte to step over.
    if (endedWithLf && reader.position < reader.fileSize) {
        const int32_t offset = reader.position - reader.windowStart;
        if (offset < reader.windowLength && reader.window[offset] == '\r') {
            ++reader.position;
            RefillIfNeeded(reader);
        }
    }
}

int ReadPair(GroupReader& reader, int& code, char* value) {
    char codeLine[kCodeLineCapacity];
    ReadLine(reader, codeLine, kCodeLineCapacity);
    code = ParseInt(codeLine);
    ReadLine(reader, value, kValueCapacity);
    return 1;
}

int MarkPosition(GroupReader& reader) {
    reader.markPosition = static_cast<uint32_t>(reader.position);
    return 1;
}

int RestorePosition(GroupReader& reader) {
    reader.position = static_cast<int32_t>(reader.markPosition);
    const int64_t offset = static_cast<int64_t>(reader.markPosition) - reader.windowStart;
    if (offset >= 0 && offset < reader.windowLength) return 1;
    if (std::fseek(reader.file.get(), static_cast<long>(reader.markPosition), SEEK_SET) != 0) {
        // The bytes from the mark on cannot be had: the file ends at the mark.
        reader.windowStart = reader.position;
        reader.windowLength = 0;
        reader.fileSize = std::min(reader.fileSize, reader.position);
        return 1;
    }
    reader.windowStart = reader.position;
    FillWindow(reader);
    return 1;
}

int FindPair(GroupReader& reader, int code, const char* value) {
    MarkPosition(reader);
    int pairCode = 0;
    char pairValue[kValueCapacity];
    while (reader.position < reader.fileSize) {
        ReadPair(reader, pairCode, pairValue);
        if (pairCode == code && std::strcmp(pairValue, value) == 0) return 1;
    }
    RestorePosition(reader);
    return 0;
}

uint32_t GetSectionState(const GroupReader& reader) { return reader.sectionState; }

}  // namespace dozevuv
