// The pair search. A window whose lines all end with one kind of byte (LF alone, or CR alone) is
// searched as bytes, because this code carries every byte of every search; any other is read
// pair by pair where its lines lie. Before that, a search looks for lines that may hold its
// value, by a rare byte of it, and a search that fails fails on that alone; past the reader's
// shape.search.aloneBytes that look reads the rest of the file in parts on threads of their
// own. Every result is that of reading pair after pair from where the search began.
#include "groups/pair_search.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "groups/line_scan.h"
#include "groups/numbers.h"
#include "groups/reader_window.h"
#include "platform/offset_reads.h"
#include "platform/threads.h"

namespace dozevuv {
namespace {

using ValueSearcher = std::boyer_moore_horspool_searcher<const unsigned char*>;

struct ScanResult {
    const unsigned char* next;  // the start of the first pair not searched
    bool found;                 // the pair ending just before next is the one searched for
};

// FindPair over the whole pairs of a window whose lines all end with one byte, LF (the window
// holds no CR) or CR (it holds no LF), at the speed of a byte search: the value is searched as
// bytes, and only a hit that is a whole value line (an odd line counted from begin, a pair
// boundary) has its code line parsed. In such a window lines are exactly the runs between
// those bytes (with CRs, up to the last byte that is none: the CRs after it may be followed by
// an LF past the window), so this finds the pair the pair-by-pair search would. The value holds
// no LF or CR. next is begin when the window holds both bytes or no whole pair.
ScanResult ScanForPair(const unsigned char* begin, const unsigned char* end, int code, const ValueSearcher& search,
                       std::size_t valueLength) {
    const ScanResult none{begin, false};
    if (end - begin < 2 || valueLength == 0) return none;
    const auto size = static_cast<std::size_t>(end - begin);
    unsigned char lineEnd = '\n';
    if (std::memchr(begin, '\r', size) != nullptr) {
        if (std::memchr(begin, '\n', size) != nullptr) return none;
        lineEnd = '\r';
    }
    // The byte after a line's end must lie in the window: an LF after a CR, or a CR after an LF,
    // would belong to that end; so must the byte after the CRs that follow a CR.
    const unsigned char* decided = end - 1;
    if (lineEnd == '\r') {
        decided = end;
        while (decided > begin && decided[-1] == '\r') --decided;
    }
    const unsigned char* lastEnd = LastLineEnd(begin, decided, lineEnd);
    if (lastEnd == nullptr) return none;

    const unsigned char* counted = begin;  // lines before counted: lineEnds
    std::size_t lineEnds = 0;
    const unsigned char* from = begin;
    while (from < lastEnd) {
        const unsigned char* hit = search(from, lastEnd).first;
        if (hit == lastEnd) break;
        from = hit + 1;
        const unsigned char* after = hit + valueLength;
        if ((hit != begin && hit[-1] != lineEnd) || after > lastEnd || *after != lineEnd) continue;
        lineEnds += CountLineEnds(counted, hit, lineEnd);
        counted = hit;
        if (lineEnds % 2 == 0) continue;  // a code line
        // The code line before it, as ReadLine keeps it (1023 bytes at most).
        const unsigned char* previousEnd = LastLineEnd(begin, hit - 1, lineEnd);
        const unsigned char* codeLine = previousEnd ? previousEnd + 1 : begin;
        char text[kCodeLineCapacity];
        const std::size_t length =
            std::min<std::size_t>(static_cast<std::size_t>(hit - 1 - codeLine), kCodeLineCapacity - 1);
        std::memcpy(text, codeLine, length);
        text[length] = '\0';
        if (ParseInt(text) == code) return {after + 1, true};
    }
    lineEnds += CountLineEnds(counted, lastEnd + 1, lineEnd);
    if (lineEnds % 2 == 0) return {lastEnd + 1, false};
    // The last line is a code line whose value lies beyond: the search goes on at its start.
    const unsigned char* previousEnd = LastLineEnd(begin, lastEnd, lineEnd);
    return {previousEnd ? previousEnd + 1 : begin, false};
}

// A search first reads on to learn whether any line of the rest of the file can be the value
// line of the pair it searches for, looking only at lines, not at pairs: a line whose bytes are
// the value, or begin with the value and a NUL (the copying comparison stops at a NUL). It looks
// at every run of bytes between two line breaks (LF or CR): each line is one of them, and the
// empty runs inside a line end of several bytes never match a value, which is never empty. Most
// searches that fail then fail without counting the lines of everything they pass; any other
// search is made from the start as before.

// The value searched for, and the byte of it looked for first.
struct ValueProbe {
    const unsigned char* value;
    std::size_t length;
    unsigned char key;
};

// Bytes of drawings from common to rare: line ends, blanks and numbers, then letters by their
// frequency in English. A byte not listed is rarer than all of them.
constexpr std::string_view kCommonBytes = "\n\r 0123456789.-eEtTaAoOiInNsShHrRdDlLcCuUmMwWfFgGyYpPbBvVkKjJxXqQzZ";

// The value's byte that is rarest by kCommonBytes, so that few lines are looked at.
unsigned char RarestByte(const char* value, std::size_t length) {
    auto rank = [](char c) { return std::min(kCommonBytes.find(c), kCommonBytes.size()); };
    const char* rarest = std::max_element(value, value + length, [&](char a, char b) { return rank(a) < rank(b); });
    return static_cast<unsigned char>(*rarest);
}

// The comparison of one line with the value, fed in pieces as the line comes.
struct LineMatch {
    std::size_t matched = 0;  // bytes of the value matched so far
    bool differs = false;     // the line cannot be the value
    bool nulAfter = false;    // the value and a NUL began the line
};

void Feed(LineMatch& match, const unsigned char* begin, const unsigned char* end, const ValueProbe& probe) {
    for (const unsigned char* p = begin; p < end && !match.differs && !match.nulAfter; ++p) {
        if (match.matched == probe.length) {
            match.nulAfter = *p == '\0';
            match.differs = !match.nulAfter;
        } else if (*p == probe.value[match.matched]) {
            ++match.matched;
        } else {
            match.differs = true;
        }
    }
}

// Whether the line fed to match, now ended, may be the value line searched for.
bool MayBeValueLine(const LineMatch& match, const ValueProbe& probe) {
    return match.nulAfter || (!match.differs && match.matched == probe.length);
}

// Whether one of the whole lines that start at begin and end at line breaks up to lastBreak may
// be the value line: only lines holding the key byte are compared.
bool WholeLinesMayHoldValue(const unsigned char* begin, const unsigned char* lastBreak, const ValueProbe& probe) {
    const unsigned char* p = begin;
    while (p < lastBreak) {
        const auto* key =
            static_cast<const unsigned char*>(std::memchr(p, probe.key, static_cast<std::size_t>(lastBreak - p)));
        if (key == nullptr) return false;
        const unsigned char* lineStart = key;
        while (lineStart > p && !IsLineBreak(lineStart[-1])) --lineStart;
        const unsigned char* lineBreak = FindFarLineBreak(key, lastBreak + 1);
        LineMatch match;
        Feed(match, lineStart, lineBreak, probe);
        if (MayBeValueLine(match, probe)) return true;
        p = lineBreak + 1;
    }
    return false;
}

// Feeds [begin, end), the bytes after those fed to match, line by line: true as soon as a line
// that ends there may be the value line. match is left with the line still in progress.
bool FeedLines(LineMatch& match, const unsigned char* begin, const unsigned char* end, const ValueProbe& probe) {
    const unsigned char* firstBreak = FindFarLineBreak(begin, end);
    Feed(match, begin, firstBreak, probe);
    if (firstBreak == end) return false;
    if (MayBeValueLine(match, probe)) return true;
    const unsigned char* lastBreak = LastLineBreak(firstBreak, end);
    if (WholeLinesMayHoldValue(firstBreak + 1, lastBreak, probe)) return true;
    match = LineMatch{};
    Feed(match, lastBreak + 1, end, probe);
    return false;
}

// A search that has read a long way without a line that may be the value line reads a long
// rest of the file in parts, on several threads: the reads are most of such a search's time,
// and the parts' reads run side by side. Each part reads at offsets of its own (OffsetReader),
// never through the reader's stream; all stop once one finds a line that may be the value
// line, and when a part cannot be read whole, the search reads on through its window alone.

// The bytes a part reads at a time.
constexpr std::size_t kPartChunk = std::size_t{1} << 16;

struct RestPart {
    int64_t start;  // the part's lines are those that begin in (start, stop]
    int64_t stop;
    bool first;            // it begins with the line in progress at the window's end, at start
    bool read = false;     // every byte the part needs was read
    bool mayHold = false;  // one of its lines may be the value line
};

// Looks at the lines of part, the last one, in progress at stop, up to its end. A part after the
// first begins in the last line of the part before: it passes over it, through the first line
// break. found tells every part that one has found a line that may be the value line.
void ScanPart(const OffsetReader& file, int64_t fileSize, const ValueProbe& probe, LineMatch match, RestPart& part,
              std::atomic<bool>& found) {
    const std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kPartChunk]);
    if (!buffer) return;
    enum class Stage { kLineBefore, kLines, kLastLine };
    Stage stage = part.first ? Stage::kLines : Stage::kLineBefore;
    int64_t offset = part.start;
    while (offset < fileSize) {
        if (found.load(std::memory_order_relaxed)) return;
        const auto want = static_cast<std::size_t>(std::min<int64_t>(kPartChunk, fileSize - offset));
        if (file.Read(offset, buffer.get(), want) != want) return;
        const unsigned char* p = buffer.get();
        const unsigned char* end = p + want;
        if (stage == Stage::kLineBefore) {
            const unsigned char* lineBreak = FindFarLineBreak(p, end);
            if (lineBreak != end) {
                p = lineBreak + 1;
                if (offset + (p - buffer.get()) > part.stop) {
                    part.read = true;
                    return;
                }
                stage = Stage::kLines;
            }
        }
        if (stage == Stage::kLines) {
            const bool reachesStop = offset + static_cast<int64_t>(want) >= part.stop;
            const unsigned char* linesEnd = reachesStop ? buffer.get() + (part.stop - offset) : end;
            if (FeedLines(match, p, linesEnd, probe)) {
                part.read = part.mayHold = true;
                found.store(true, std::memory_order_relaxed);
                return;
            }
            if (reachesStop) {
                stage = Stage::kLastLine;
                p = linesEnd;
            }
        }
        if (stage == Stage::kLastLine) {
            const unsigned char* lineBreak = FindFarLineBreak(p, end);
            Feed(match, p, lineBreak, probe);
            if (lineBreak != end) break;
        }
        offset += static_cast<int64_t>(want);
    }
    // The last line ends at its line break or with the file (a part still before its first line
    // has none).
    part.mayHold = stage != Stage::kLineBefore && MayBeValueLine(match, probe);
    part.read = true;
    if (part.mayHold) found.store(true, std::memory_order_relaxed);
}

enum class RestAnswer { kUnread, kMayHold, kHoldsNone };

// rest * k / parts, for k up to parts, without the product leaving the int64 range.
int64_t PartOfRest(int64_t rest, int64_t k, int64_t parts) { return rest / parts * k + rest % parts * k / parts; }

// Looks at the rest of the file after the reader's window in parts, with match the line in
// progress at the window's end. kUnread when the rest is too short for two parts, or when no
// part found a line that may be the value line and one could not be read whole or have its
// thread.
RestAnswer ScanRestInParts(const GroupReader& reader, const LineMatch& match, const ValueProbe& probe) {
    const int64_t from = reader.windowStart + reader.windowLength;
    const int64_t rest = reader.fileSize - from;
    const PartShape& shape = reader.shape.search;
    const int64_t parts = std::min<int64_t>(shape.threads, rest / std::max(shape.partBytes, 1));
    if (parts < 2) return RestAnswer::kUnread;
    std::vector<std::unique_ptr<OffsetReader>> files;
    std::vector<RestPart> restParts;
    try {
        for (int64_t k = 0; k < parts; ++k) {
            files.push_back(std::make_unique<OffsetReader>(reader.file.get()));
            restParts.push_back({from + PartOfRest(rest, k, parts), from + PartOfRest(rest, k + 1, parts), k == 0});
        }
    } catch (const std::bad_alloc&) {
        return RestAnswer::kUnread;
    }
    // A file that goes on past the bytes read makes a search read it through its window alone.
    unsigned char beyond;
    if (files[0]->Read(reader.fileSize, &beyond, 1) != 0) return RestAnswer::kMayHold;
    std::atomic<bool> found{false};
    // The parts after the first on threads of their own (those without a thread stay unread),
    // the first, with the line in progress, on this one.
    const auto scanPart = [&](std::size_t k) {
        ScanPart(*files[k + 1], reader.fileSize, probe, LineMatch{}, restParts[k + 1], found);
    };
    const auto scanFirst = [&](std::size_t) {
        ScanPart(*files[0], reader.fileSize, probe, match, restParts[0], found);
    };
    RunTasks(restParts.size() - 1, scanPart, scanFirst);
    if (found.load()) return RestAnswer::kMayHold;
    const auto read = [](const RestPart& part) { return part.read; };
    return std::all_of(restParts.begin(), restParts.end(), read) ? RestAnswer::kHoldsNone : RestAnswer::kUnread;
}

// Reads on from the position to the end of the file, window by window as a search does, and
// tells whether a line there may be the value line searched for: true as soon as one may be
// (the reader then stands anywhere past its position), false at the end of the file when none
// is, with the reader's window where a search that fails leaves it. A file that goes on past
// the bytes read (one larger than kMaxDxfFileSize) also answers true: a failing search ends its
// last window differently there. Past the reader's shape.search.aloneBytes, a long rest is
// looked at in parts.
bool ValueLineMayFollow(GroupReader& reader, const ValueProbe& probe) {
    LineMatch match;  // the line in progress; the first one begins at the position
    const int64_t start = reader.position;
    bool partsTried = false;
    while (reader.position < reader.fileSize) {
        const auto [begin, end] = RestOfWindow(reader);
        if (begin == nullptr) return true;
        if (FeedLines(match, begin, end, probe)) return true;
        if (end - reader.window < reader.windowLength) return true;
        if (!partsTried && reader.windowStart + reader.windowLength - start >= reader.shape.search.aloneBytes) {
            partsTried = true;
            const RestAnswer answer = ScanRestInParts(reader, match, probe);
            if (answer == RestAnswer::kMayHold) return true;
            if (answer == RestAnswer::kHoldsNone) {
                // Where reading the window on to the end of the file leaves the reader.
                reader.position = reader.windowStart = reader.fileSize;
                reader.windowLength = 0;
                return false;
            }
        }
        MoveTo(reader, end);
    }
    return MayBeValueLine(match, probe);
}

// The window and size a search began with, to search again from its start.
struct SearchStart {
    int64_t position;
    int64_t windowStart;
    int32_t windowLength;
    int64_t fileSize;
};

// Puts the reader back to where the search began, its window read again when it has moved
// on. Should the file no longer seek, it ends at the start, as for RestorePosition.
void ReturnTo(GroupReader& reader, const SearchStart& start) {
    reader.position = start.position;
    if (reader.windowStart == start.windowStart && reader.windowLength == start.windowLength) return;
    reader.fileSize = start.fileSize;
    if (reader.partSource == nullptr && !SeekStream(reader.file.get(), start.windowStart)) {
        reader.windowStart = reader.position;
        reader.windowLength = 0;
        reader.fileSize = std::min(reader.fileSize, reader.position);
        return;
    }
    reader.windowStart = start.windowStart;
    FillWindow(reader);
}

}  // namespace

int FindPair(GroupReader& reader, int code, const char* value) {
    MarkPosition(reader);
    const std::size_t valueLength = std::strlen(value);
    // A value that long would compare with a cut-off line; only the copying search does that.
    const bool inPlace = valueLength < static_cast<std::size_t>(kValueCapacity - 1);
    // An empty value is any empty line, and one with a line break is searched as bytes that no
    // line holds: both are left to the pair-by-pair search.
    const bool plain = inPlace && valueLength != 0 && std::strpbrk(value, "\r\n") == nullptr;
    if (plain) {
        const SearchStart start{reader.position, reader.windowStart, reader.windowLength, reader.fileSize};
        if (!ValueLineMayFollow(
                reader, {reinterpret_cast<const unsigned char*>(value), valueLength, RarestByte(value, valueLength)})) {
            RestorePosition(reader);
            return 0;
        }
        ReturnTo(reader, start);
    }
    const auto* valueBytes = reinterpret_cast<const unsigned char*>(value);
    const ValueSearcher search(valueBytes, valueBytes + valueLength);
    int pairCode = 0;
    char pairValue[kValueCapacity];
    // A window is searched as bytes once: what that leaves are the pairs across its end and those
    // the in-window readers leave to ReadPair (long runs of CRs among them), and searching the
    // rest again after each of those would cost the rest's length every time.
    int64_t windowSearched = -1;
    while (reader.position < reader.fileSize) {
        // The pairs that lie in the window: searched as bytes when its lines all end with the same
        // byte, else compared where they lie.
        const auto [begin, end] = RestOfWindow(reader);
        const unsigned char* p = inPlace ? begin : nullptr;
        if (p != nullptr && plain && reader.windowStart != windowSearched) {
            windowSearched = reader.windowStart;
            const ScanResult scan = ScanForPair(begin, end, code, search, valueLength);
            if (scan.found) {
                MoveTo(reader, scan.next);
                return 1;
            }
            p = scan.next;
        }
        while (p != nullptr) {
            const unsigned char* valueLine = ReadCodeAt(p, end, pairCode);
            if (valueLine == nullptr) break;
            bool equal = false;
            const unsigned char* next = MatchValueAt(valueLine, end, pairCode == code, value, valueLength, equal);
            if (next == nullptr) break;
            p = next;
            if (equal) {
                MoveTo(reader, p);
                return 1;
            }
        }
        if (p != nullptr) MoveTo(reader, p);
        // The pair across the window's end (or any pair, for a long value).
        if (reader.position >= reader.fileSize) break;
        ReadPair(reader, pairCode, pairValue);
        if (pairCode == code && std::strcmp(pairValue, value) == 0) return 1;
    }
    RestorePosition(reader);
    return 0;
}

}  // namespace dozevuv
