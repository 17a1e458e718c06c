// The group reader: lines and pairs out of a 32768-byte window over the file. Every result is
// that of walking the file byte by byte; lines inside the window are read where they lie by the
// line scanner (line_scan.h), and a line whose end is not decided inside the window is read
// here, window by window. A line ends at its first LF or CR; the CRs right after
// that CR and an LF after them belong to its end when the LF is there (CR LF, CR CR LF, ..., up
// to limits::kMaxLineEndCrs CRs), and then a CR right after the LF (LF CR, CR LF CR); any other
// CR ends a line alone. Bytes past the window that decide a run of CRs are read at their
// offsets, never through the window.
#include "groups/group_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/limits.h"
#include "groups/line_scan.h"
#include "groups/numbers.h"
#include "groups/reader_window.h"
#include "platform/offset_reads.h"
#include "platform/regular_file.h"

namespace dozevuv {

void FillWindow(GroupReader& reader) {
    const std::size_t got = reader.partSource != nullptr
                                ? reader.partSource->Read(reader.windowStart, reader.window, limits::kWindowSize)
                                : std::fread(reader.window, 1, limits::kWindowSize, reader.file.get());
    reader.windowLength = static_cast<int32_t>(got);
    if (got < static_cast<std::size_t>(limits::kWindowSize) &&
        reader.windowStart + reader.windowLength < reader.fileSize) {
        reader.fileSize = reader.windowStart + reader.windowLength;
    }
}

namespace {

// Whether the byte at the position lies in the file and is c.
bool NextByteIs(const GroupReader& reader, unsigned char c) {
    if (reader.position >= reader.fileSize) return false;
    const int64_t offset = reader.position - reader.windowStart;
    return offset < reader.windowLength && reader.window[offset] == c;
}

// Reads size bytes at offset without moving the reader's stream or window; the bytes read.
std::size_t ReadAhead(const GroupReader& reader, int64_t offset, unsigned char* buffer, std::size_t size) {
    if (reader.partSource != nullptr) return reader.partSource->Read(offset, buffer, size);
    return OffsetReader(reader.file.get()).Read(offset, buffer, size);
}

// Whether the CR at the position, inside the window, and the CRs after it, at most
// kMaxLineEndCrs in all, are followed by an LF (at the end of the file, or where the file cannot
// be read, they are not). It looks at up to twice the bound and once more: the bytes past the
// window at their offsets, so that the window stays where walking the file byte by byte leaves
// it. The CRs found to end a line each are remembered, kMaxLineEndCrs or more when the run goes
// on, so that a long run costs a few looks at each of its bytes, not one look at the rest of it
// for every CR.
bool CrRunEndsWithLf(GroupReader& reader) {
    constexpr int64_t kMaxCrs = limits::kMaxLineEndCrs;
    if (reader.position >= reader.loneCrsFrom && reader.position < reader.loneCrsTo) return false;
    const int64_t lookEnd = std::min(reader.fileSize, reader.position + 2 * kMaxCrs + 1);
    const int64_t inWindow = std::min<int64_t>(reader.windowStart + reader.windowLength, lookEnd);
    const unsigned char* end = reader.window + (inWindow - reader.windowStart);
    const unsigned char* p = SkipCrs(reader.window + (reader.position - reader.windowStart), end);
    int64_t runEnd = reader.windowStart + (p - reader.window);
    // The byte after the run when it was found (0 for the end of the file), else -1.
    int after = p < end ? *p : -1;
    if (after < 0 && runEnd < lookEnd) {
        unsigned char ahead[2 * kMaxCrs + 1];
        const auto want = static_cast<std::size_t>(lookEnd - runEnd);
        const std::size_t got = ReadAhead(reader, runEnd, ahead, want);
        const unsigned char* q = SkipCrs(ahead, ahead + got);
        runEnd += q - ahead;
        if (q < ahead + got) {
            after = *q;
        } else if (got < want) {
            after = 0;
        }
    }
    if (after < 0 && runEnd >= reader.fileSize) after = 0;
    if (after == '\n' && runEnd - reader.position <= kMaxCrs) return true;
    // Followed by no LF, each CR of the run ends a line; before an LF far off, or in a run that
    // goes on, each CR with more than kMaxCrs CRs from it on does.
    reader.loneCrsFrom = reader.position;
    reader.loneCrsTo = after >= 0 && after != '\n' ? runEnd : runEnd - kMaxCrs;
    return false;
}

// Steps over the line end at the position, whose first byte, an LF or a CR, lies in the window:
// then over the CRs after a CR and the LF after them, when an LF follows within
// limits::kMaxLineEndCrs CRs, and over a CR right after an LF, by the refill rule.
void StepOverLineEnd(GroupReader& reader) {
    unsigned char c = reader.window[reader.position - reader.windowStart];
    const bool throughLf = c == '\r' && CrRunEndsWithLf(reader);
    ++reader.position;
    RefillIfNeeded(reader);
    if (throughLf) {
        while (NextByteIs(reader, '\r')) {
            ++reader.position;
            RefillIfNeeded(reader);
        }
        if (NextByteIs(reader, '\n')) {
            c = '\n';
            ++reader.position;
            RefillIfNeeded(reader);
        }
    }
    if (c == '\n' && NextByteIs(reader, '\r')) {
        ++reader.position;
        RefillIfNeeded(reader);
    }
}

// ReadPair for a pair of any shape, wherever it lies.
int ReadAnyPair(GroupReader& reader, int& code, char* value) {
    const auto [begin, end] = RestOfWindow(reader);
    const unsigned char* valueLine = begin ? ReadCodeAt(begin, end, code) : nullptr;
    if (valueLine == nullptr) {
        char codeLine[kCodeLineCapacity];
        ReadLine(reader, codeLine, kCodeLineCapacity);
        code = ParseInt(codeLine);
        ReadLine(reader, value, kValueCapacity);
        return 1;
    }
    if (const unsigned char* next = ReadLineAt(valueLine, end, value, kValueCapacity)) {
        MoveTo(reader, next);
    } else {
        MoveTo(reader, valueLine);
        ReadLine(reader, value, kValueCapacity);
    }
    return 1;
}

}  // namespace

void FileCloser::operator()(std::FILE* file) const {
    if (file) std::fclose(file);
}

std::unique_ptr<GroupReader> OpenGroupReader(const char* path) {
    if (!path) return nullptr;
    std::unique_ptr<std::FILE, FileCloser> file(OpenRegularFile(path));
    if (!file) return nullptr;
    std::unique_ptr<GroupReader> reader;
    try {
        reader = std::make_unique<GroupReader>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    reader->file = std::move(file);

    reader->fileSize = std::clamp<int64_t>(SeekStreamToEnd(reader->file.get()), 0, limits::kMaxDxfFileSize);
    std::rewind(reader->file.get());

    FillWindow(*reader);
    reader->vertexBudget = reader->fileSize / limits::kMinPlanarVertexBytes;
    reader->lowestVertexBudget = reader->vertexBudget;
    reader->shape = kReadAlone;
    return reader;
}

std::unique_ptr<GroupReader> OpenPartReader(const OffsetReader& source, int64_t fileSize, uint32_t sectionState,
                                            int64_t vertexBudget, int64_t position) {
    std::unique_ptr<GroupReader> reader;
    try {
        reader = std::make_unique<GroupReader>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    reader->partSource = &source;
    reader->shape = kReadAlone;
    PlacePartReader(*reader, fileSize, sectionState, vertexBudget, position);
    return reader;
}

void PlacePartReader(GroupReader& reader, int64_t fileSize, uint32_t sectionState, int64_t vertexBudget,
                     int64_t position) {
    reader.fileSize = std::max<int64_t>(fileSize, 0);
    reader.sectionState = sectionState;
    reader.tableKind = 0;
    reader.blockOpen = 0;
    reader.vertexBudget = vertexBudget;
    reader.lowestVertexBudget = vertexBudget;
    reader.loneCrsFrom = reader.loneCrsTo = 0;
    const int64_t at = std::clamp<int64_t>(position, 0, reader.fileSize);
    reader.position = reader.windowStart = at;
    reader.markPosition = at;
    FillWindow(reader);
}

int CloseGroupReader(std::unique_ptr<GroupReader>& reader) {
    if (!reader) return 0;
    std::FILE* file = reader->file.release();
    const bool closed = std::fclose(file) == 0;
    reader.reset();
    return closed ? 1 : 0;
}

bool ReadLineBefore(GroupReader& reader, char* destination, int capacity, int64_t limit) {
    const int room = capacity > 0 ? capacity - 1 : 0;
    int n = 0;
    // The file's size is read anew at every step: a short read ends the file where it stops.
    while (reader.position < std::min(limit, reader.fileSize)) {
        const int64_t offset = reader.position - reader.windowStart;
        const int64_t end =
            std::min<int64_t>(reader.windowLength, std::min(limit, reader.fileSize) - reader.windowStart);
        if (offset >= end) break;
        const unsigned char* begin = reader.window + offset;
        const unsigned char* runEnd = FindFarLineBreak(begin, reader.window + end);
        const int take = static_cast<int>(std::min<std::ptrdiff_t>(runEnd - begin, room - n));
        if (take > 0) std::memcpy(destination + n, begin, static_cast<std::size_t>(take));
        n += take;
        reader.position = reader.windowStart + (runEnd - reader.window);
        if (runEnd != reader.window + end) {
            if (capacity > 0) destination[n] = '\0';
            StepOverLineEnd(reader);
            return true;
        }
        RefillIfNeeded(reader);
    }
    if (capacity > 0) destination[n] = '\0';
    return false;
}

void ReadLine(GroupReader& reader, char* destination, int capacity) {
    if (ReadLineBefore(reader, destination, capacity, reader.fileSize)) return;
    // The last line ends with the file. Past the end the position stops one byte beyond the
    // file, however often it is asked.
    if (reader.position <= reader.fileSize) {
        ++reader.position;
        RefillIfNeeded(reader);
    }
}

int ReadPair(GroupReader& reader, int& code, char* value) {
    // Nearly every pair is a short code line and a plain value line inside the window.
    const auto [begin, end] = RestOfWindow(reader);
    const unsigned char* valueLine = begin ? ReadShortCodeAt(begin, end, code) : nullptr;
    const unsigned char* next = valueLine ? ReadPlainLineAt(valueLine, end, value, kValueCapacity) : nullptr;
    if (next == nullptr) return ReadAnyPair(reader, code, value);
    MoveTo(reader, next);
    return 1;
}

int RestorePosition(GroupReader& reader) {
    reader.position = reader.markPosition;
    const int64_t offset = reader.markPosition - reader.windowStart;
    if (offset >= 0 && offset < reader.windowLength) return 1;
    if (reader.partSource == nullptr && !SeekStream(reader.file.get(), reader.markPosition)) {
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

uint32_t GetSectionState(const GroupReader& reader) { return reader.sectionState; }

}  // namespace dozevuv
