// GroupReader: the only code that touches the DXF file during a read. It delivers groups
// through a window of limits::kWindowSize bytes with one mark to come back to, and carries the
// state of one read: the section, table and block being read, the current pair of the entity
// readers, the progress reported so far and the read's shape. One reader serves one read on
// one thread; a search that reads a long way (pair_search.h) reads the rest of the file on
// threads of its own as well, all joined before it returns.
#ifndef DOZEVUV_GROUPS_GROUP_READER_H
#define DOZEVUV_GROUPS_GROUP_READER_H

#include <cstdint>
#include <cstdio>
#include <memory>

#include "base/drawing_mode.h"
#include "base/limits.h"
#include "groups/read_shape.h"

class IReaderSink;

namespace dozevuv {

class OffsetReader;

inline constexpr int kCodeLineCapacity = 1024;
inline constexpr int kValueCapacity = 2048;

// SectionKind, as kept in sectionState.
enum SectionKind : uint32_t {
    kSectionNone = 0,
    kSectionHeader = 1,
    kSectionClasses = 2,
    kSectionTables = 4,
    kSectionBlocks = 8,
    kSectionEntities = 16,
    kSectionObjects = 32,
    kSectionOther = 64,
};

// A DXF group: an integer code and a value of at most 2047 characters.
struct GroupPair {
    int code;
    char value[kValueCapacity];
};

struct FileCloser {
    void operator()(std::FILE* file) const;
};

struct GroupReader {
    std::unique_ptr<std::FILE, FileCloser> file;
    // A reader of part of the file (OpenPartReader) has no stream: it reads its windows here.
    const OffsetReader* partSource;
    // File positions and sizes have 64 bits: a drawing may be larger than 2 or 4 GiB.
    int64_t fileSize;
    int64_t markPosition;
    uint32_t sectionState;
    uint32_t tableKind;
    int32_t blockOpen;
    unsigned char window[limits::kWindowSize];
    int32_t windowLength;
    int64_t windowStart;
    int64_t position;
    // The CRs in [loneCrsFrom, loneCrsTo) end a line each: the run they end is followed by no LF.
    int64_t loneCrsFrom;
    int64_t loneCrsTo;

    // The pair the entity readers share (CurrentPair), per read.
    GroupPair currentPair;
    // Progress of this read: where it is reported and the highest percentage sent.
    IReaderSink* progressSink;
    int highestReported;
    // Planar vertices the count groups of this read may still allocate: the file's size over
    // limits::kMinPlanarVertexBytes at the start, so that all arrays together stay in
    // proportion to the file, however many entities ask for the rest of it.
    int64_t vertexBudget;
    // The lowest the budget has been, so that a part read with an assumed budget can tell
    // whether any count would have been refused with less.
    int64_t lowestVertexBudget;
    // The drawing mode the read is for: full mode also reads the kinds only it draws, so that a
    // compatible read stores what it always stored. Compatible unless the caller sets it.
    DrawingMode drawingMode;
    // How the searches of this read go through a long rest of the file, and how the entities of
    // a long ENTITIES section are read: kReadAlone until the section driver sets the read's.
    ReadShape shape;
};

// Opens the file ("rb") and fills the first window, with the shape kReadAlone; null when it
// cannot be opened or is no regular file (a pipe, device or folder), which is refused at once.
// A read that yields fewer bytes than the file's size (read error) ends the file there.
std::unique_ptr<GroupReader> OpenGroupReader(const char* path);
// A reader of part of the file for another thread: reads through source, stands at position in
// the section, with no block open, and takes the file's size and the vertex budget given; it
// never reads in parts itself. Null when the memory cannot be had. Released by dropping it,
// never by CloseGroupReader.
std::unique_ptr<GroupReader> OpenPartReader(const OffsetReader& source, int64_t fileSize, uint32_t sectionState,
                                            int64_t vertexBudget, int64_t position);
// Places a part reader anew, as OpenPartReader leaves a new one, keeping its window and source.
void PlacePartReader(GroupReader& reader, int64_t fileSize, uint32_t sectionState, int64_t vertexBudget,
                     int64_t position);
// Closes the file and releases the reader; 1 on success, 0 for null.
int CloseGroupReader(std::unique_ptr<GroupReader>& reader);
// Reads the next line into destination (capacity bytes with the NUL); bytes beyond capacity - 1
// are skipped. A line ends at its first LF or CR; when that CR and the CRs right after it are
// followed by an LF, the end takes them and the LF, and then a CR right after the LF: LF, CR LF,
// CR CR LF (any number of CRs), LF CR and CR LF CR each end one line, and a CR whose run of CRs
// is followed by no LF ends a line on its own (CR CR is an empty line). At the end of the file
// the line is empty and the position stays one byte past the end.
void ReadLine(GroupReader& reader, char* destination, int capacity);
// ReadLine for a line that ends before limit: true with the line read as ReadLine reads it;
// false when the line reaches limit or the file ends first, the reader then at limit or the
// end of the file. The end of a line that ends before limit may take line-break bytes past it
// (the rest of a run of CRs, an LF and a CR), and a read that begins there reads nothing. A
// search of a bounded stretch reads no further than that.
bool ReadLineBefore(GroupReader& reader, char* destination, int capacity, int64_t limit);
// Reads one group; at the end of the file the pair is (0, ""). Returns 1.
int ReadPair(GroupReader& reader, int& code, char* value);
inline int ReadPair(GroupReader& reader, GroupPair& pair) { return ReadPair(reader, pair.code, pair.value); }
// Remembers the present position (one slot); returns 1. Inline: the readers mark before
// nearly every pair.
inline int MarkPosition(GroupReader& reader) {
    reader.markPosition = reader.position;
    return 1;
}
// Returns to the remembered position; returns 1.
int RestorePosition(GroupReader& reader);
uint32_t GetSectionState(const GroupReader& reader);

}  // namespace dozevuv

#endif
