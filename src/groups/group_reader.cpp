// The group reader: lines and pairs out of a 32768-byte window over the file. Every result is
// that of walking the file byte by byte; lines inside the window are read where they lie, eight
// bytes at a time, and a search scans a window whose lines all end with one kind of byte (LF
// alone, or CR alone) as bytes, because this code carries every byte of every read. A search
// first looks for lines that may hold its value, by a rare byte of it, and a search that fails
// fails on that alone. A line ends at its first LF or CR; the CRs right after that CR and an LF
// after them belong to its end when the LF is there (CR LF, CR CR LF, ..., up to
// limits::kMaxLineEndCrs CRs), and then a CR right after the LF (LF CR, CR LF CR); any other CR
// ends a line alone. Bytes past the window that decide a run of CRs are read at their offsets,
// never through the window.
#include "groups/group_reader.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "base/limits.h"
#include "groups/numbers.h"
#include "platform/offset_reads.h"
#include "platform/regular_file.h"

namespace dozevuv {
namespace {

// Reads the window from the stream's present position. A read that ends before the known
// size of the file (read error, file shortened) makes the bytes read the whole file, so that
// every loop of the readers still ends at "the end of the file".
void FillWindow(GroupReader& reader) {
    const std::size_t got = reader.partSource != nullptr
                                ? reader.partSource->Read(reader.windowStart, reader.window, limits::kWindowSize)
                                : std::fread(reader.window, 1, limits::kWindowSize, reader.file.get());
    reader.windowLength = static_cast<int32_t>(got);
    if (got < static_cast<std::size_t>(limits::kWindowSize) && reader.windowStart + reader.windowLength < reader.fileSize) {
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

bool IsLineBreak(unsigned char c) { return c == '\n' || c == '\r'; }

// In-window reading: a line whose end, with the bytes that decide where the next line begins,
// lies inside the window is read where it lies, without the refill bookkeeping of each run; any
// other line goes through ReadLine. Each step takes a pointer to the start of a line and returns
// the start of the next one (past its line end, as ReadLine steps), or null, having read
// nothing, when the line does not end inside [begin, end).

// The bytes of the window that lie in the file, from position on: [begin, end), or nulls.
struct WindowRest {
    const unsigned char* begin;
    const unsigned char* end;
};

WindowRest RestOfWindow(const GroupReader& reader) {
    const int64_t offset = reader.position - reader.windowStart;
    const int64_t limit = std::min<int64_t>(reader.windowLength, reader.fileSize - reader.windowStart);
    if (reader.position >= reader.fileSize || offset < 0 || offset >= limit) return {nullptr, nullptr};
    return {reader.window + offset, reader.window + limit};
}

// Moves the reader to next, a pointer into its window, and applies the refill rule.
void MoveTo(GroupReader& reader, const unsigned char* next) {
    reader.position = reader.windowStart + (next - reader.window);
    RefillIfNeeded(reader);
}

// Whether the byte at the position lies in the file and is c.
bool NextByteIs(const GroupReader& reader, unsigned char c) {
    if (reader.position >= reader.fileSize) return false;
    const int64_t offset = reader.position - reader.windowStart;
    return offset < reader.windowLength && reader.window[offset] == c;
}

// The first byte of [p, end) that is no CR, or end.
const unsigned char* SkipCrs(const unsigned char* p, const unsigned char* end) {
    while (p < end && *p == '\r') ++p;
    return p;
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

constexpr uint64_t kEveryByte = 0x0101010101010101u;
constexpr uint64_t kHighBits = 0x8080808080808080u;

// The LF and CR bytes of word as their high bits; bits above the lowest may be false alarms.
uint64_t LineBreakBytes(uint64_t word) {
    const uint64_t lf = word ^ (kEveryByte * '\n');
    const uint64_t cr = word ^ (kEveryByte * '\r');
    // A zero byte of lf or cr sets its high bit.
    return (((lf - kEveryByte) & ~lf) | ((cr - kEveryByte) & ~cr)) & kHighBits;
}

// The first LF or CR in [p, end), or end; eight bytes at a time while eight remain.
const unsigned char* FindLineBreak(const unsigned char* p, const unsigned char* end) {
    for (; end - p >= 8; p += 8) {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        const uint64_t hits = LineBreakBytes(word);
        if (hits != 0) return p + (std::countr_zero(hits) >> 3);
    }
    while (p < end && !IsLineBreak(*p)) ++p;
    return p;
}

// FindLineBreak by byte searches of the C library, many bytes at a time, for stretches that may
// hold long lines: LF and then CR in blocks that double from 64 bytes, so that a search costs a
// few times the bytes up to the break whichever of the two bytes ends the lines.
const unsigned char* FindFarLineBreak(const unsigned char* p, const unsigned char* end) {
    for (std::ptrdiff_t block = 64; p < end; block *= 2) {
        const unsigned char* stop = end - p > block ? p + block : end;
        const auto* lf = static_cast<const unsigned char*>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
        if (lf != nullptr) stop = lf;
        const auto* cr = static_cast<const unsigned char*>(std::memchr(p, '\r', static_cast<std::size_t>(stop - p)));
        if (cr != nullptr) return cr;
        if (lf != nullptr) return lf;
        p = stop;
    }
    return end;
}

// The in-window readers decide runs of fewer CRs than this; a longer one is left to ReadLine,
// which remembers a run whose CRs each end a line, instead of looking at the run again for every
// one. Where a line ends does not depend on it, only which code finds that out.
constexpr std::ptrdiff_t kInWindowCrRun = 8;

// The start of the line after the one whose end begins at stop, an LF or a CR: past the CRs
// after the CR and the LF after them, when an LF follows them, then past a CR right after the
// LF. Null when a byte that decides it is not inside the window, or the CRs are kInWindowCrRun
// or more.
const unsigned char* AfterLineEnd(const unsigned char* stop, const unsigned char* end) {
    if (end - stop < 2) return nullptr;
    if (*stop == '\r') {
        const unsigned char* after = stop + 1;
        if (*after == '\r') {
            const unsigned char* looked = end - stop > kInWindowCrRun ? stop + kInWindowCrRun : end;
            after = SkipCrs(after, looked);
            if (after == looked) return nullptr;
        }
        if (*after != '\n') return stop + 1;
        stop = after;
        if (end - stop < 2) return nullptr;
    }
    return stop[1] == '\r' ? stop + 2 : stop + 1;
}

// ReadLine at p into destination (capacity bytes with the NUL).
const unsigned char* ReadLineAt(const unsigned char* p, const unsigned char* end, char* destination, int capacity) {
    const int room = capacity - 1;
    int n = 0;
    for (;;) {
        // Eight bytes at a time while they fit: bytes copied past the line's end are
        // overwritten by the terminator or lie beyond it.
        const unsigned char* stop = nullptr;
        while (end - p >= 8 && room - n >= 8) {
            uint64_t word;
            std::memcpy(&word, p, sizeof word);
            std::memcpy(destination + n, &word, sizeof word);
            const uint64_t hits = LineBreakBytes(word);
            if (hits != 0) {
                const int before = std::countr_zero(hits) >> 3;
                p += before;
                n += before;
                stop = p;
                break;
            }
            p += 8;
            n += 8;
        }
        if (stop == nullptr) {
            stop = FindLineBreak(p, end);
            const int take = static_cast<int>(std::min<std::ptrdiff_t>(stop - p, room - n));
            std::memcpy(destination + n, p, static_cast<std::size_t>(take));
            n += take;
        }
        if (stop == end) return nullptr;
        destination[n] = '\0';
        return AfterLineEnd(stop, end);
    }
}

// The bytes of word below 14 (LF, CR, tab and the other control bytes) as their high bits;
// bits above the lowest may be false alarms.
uint64_t ControlBytes(uint64_t word) { return (word - kEveryByte * 14) & ~word & kHighBits; }

// ReadLineAt for a line without control bytes, ended by LF or CR within the whole eight-byte
// steps of the window and the capacity, as value lines nearly always are: it is copied by those
// steps alone. Null for any other line.
const unsigned char* ReadPlainLineAt(const unsigned char* p, const unsigned char* end, char* destination,
                                     int capacity) {
    const std::ptrdiff_t steps = std::min<std::ptrdiff_t>(end - p, capacity - 1) & ~std::ptrdiff_t{7};
    for (std::ptrdiff_t i = 0; i < steps; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        std::memcpy(destination + i, &word, sizeof word);
        if (const uint64_t control = ControlBytes(word)) {
            const std::ptrdiff_t n = i + (std::countr_zero(control) >> 3);
            if (!IsLineBreak(p[n])) return nullptr;
            const unsigned char* next = AfterLineEnd(p + n, end);
            if (next != nullptr) destination[n] = '\0';
            return next;
        }
    }
    return nullptr;
}

// The code line at p in the shape writers use, up to four spaces, digits and LF, CR or CR LF,
// read without bounds checks: it ends within 15 bytes, so with 16 in the window the bytes that
// decide where its end stops are there too. Null for any other line (also a CR followed by
// another CR), or with fewer bytes in the window. Inline, as the first half of ReadPair's quick
// path.
inline const unsigned char* ReadShortCodeAt(const unsigned char* p, const unsigned char* end, int& code) {
    constexpr int kMaxDigits = 9;
    constexpr int kMaxSpaces = 4;
    constexpr std::ptrdiff_t kShortCodeRoom = 16;
    if (end - p < kShortCodeRoom) return nullptr;
    for (int spaces = 0; *p == ' ' && spaces < kMaxSpaces; ++spaces) ++p;
    unsigned digit = static_cast<unsigned>(*p) - '0';
    if (digit > 9) return nullptr;
    int value = static_cast<int>(digit);
    int digits = 1;
    while ((digit = static_cast<unsigned>(*++p) - '0') <= 9 && digits < kMaxDigits) {
        value = value * 10 + static_cast<int>(digit);
        ++digits;
    }
    if (*p == '\r') {
        if (p[1] != '\n') {
            if (p[1] == '\r') return nullptr;
            code = value;
            return p + 1;
        }
        ++p;
    }
    if (*p != '\n') return nullptr;
    code = value;
    return p[1] == '\r' ? p + 2 : p + 1;
}

// The code line at p parsed where it lies, as ParseInt parses it: blanks, a sign and up to nine
// digits. Null for anything else (longer numbers, a number that reaches the 1023-byte cut of a
// code line).
const unsigned char* ReadAnyCodeAt(const unsigned char* p, const unsigned char* end, int& code) {
    constexpr int kMaxDigits = 9;
    const unsigned char* begin = p;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\v' || *p == '\f')) ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    int value = 0;
    int digits = 0;
    for (; p < end; ++p) {
        const unsigned char c = *p;
        if (c >= '0' && c <= '9') {
            if (++digits > kMaxDigits) return nullptr;
            value = value * 10 + (c - '0');
        } else {
            break;
        }
    }
    if (p - begin >= kCodeLineCapacity - 1) return nullptr;
    const unsigned char* stop = FindLineBreak(p, end);
    if (stop == end) return nullptr;
    const unsigned char* next = AfterLineEnd(stop, end);
    if (next != nullptr) code = negative ? -value : value;
    return next;
}

const unsigned char* ReadCodeAt(const unsigned char* p, const unsigned char* end, int& code) {
    if (const unsigned char* next = ReadShortCodeAt(p, end, code)) return next;
    return ReadAnyCodeAt(p, end, code);
}

// Passes over the value line at p; when compare is set, equal tells whether the line is value
// (valueLength bytes, fewer than the 2047 a value keeps).
const unsigned char* MatchValueAt(const unsigned char* p, const unsigned char* end, bool compare, const char* value,
                                  std::size_t valueLength, bool& equal) {
    const unsigned char* stop = FindLineBreak(p, end);
    if (stop == end) return nullptr;
    equal = compare && static_cast<std::size_t>(stop - p) == valueLength && std::memcmp(p, value, valueLength) == 0;
    return AfterLineEnd(stop, end);
}

// The number of lineEnd bytes in [p, end), eight at a time: in word ^ lineEnd such a byte is
// exactly a zero byte, and adding 0x7f to the low seven bits of a byte carries into its high
// bit unless the byte is zero. Each zero byte adds 1 to its byte of sums; 255 words at most are
// summed before the bytes are added up, so no byte overflows.
std::size_t CountLineEnds(const unsigned char* p, const unsigned char* end, unsigned char lineEnd) {
    constexpr uint64_t kLowBits = ~kHighBits;
    constexpr uint64_t kEveryOtherByte = 0x00ff00ff00ff00ffu;
    std::size_t count = 0;
    while (end - p >= 8) {
        const unsigned char* const blockEnd = p + 8 * std::min<std::ptrdiff_t>((end - p) / 8, 255);
        uint64_t sums = 0;
        for (; p < blockEnd; p += 8) {
            uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const uint64_t x = word ^ (kEveryByte * lineEnd);
            sums += (~(((x & kLowBits) + kLowBits) | x) & kHighBits) >> 7;
        }
        const uint64_t pairs = (sums & kEveryOtherByte) + ((sums >> 8) & kEveryOtherByte);
        count += static_cast<std::size_t>((pairs * 0x0001000100010001u) >> 48);
    }
    for (; p < end; ++p) count += *p == lineEnd ? 1 : 0;
    return count;
}

using ValueSearcher = std::boyer_moore_horspool_searcher<const unsigned char*>;

// The last byte in [begin, end) for which isEnd is true, or null.
template <typename IsEnd>
const unsigned char* LastWhere(const unsigned char* begin, const unsigned char* end, IsEnd isEnd) {
    for (const unsigned char* p = end; p > begin; --p) {
        if (isEnd(p[-1])) return p - 1;
    }
    return nullptr;
}

// The last lineEnd byte in [begin, end), or null.
const unsigned char* LastLineEnd(const unsigned char* begin, const unsigned char* end, unsigned char lineEnd) {
    return LastWhere(begin, end, [lineEnd](unsigned char c) { return c == lineEnd; });
}

// The last LF or CR in [begin, end), or null.
const unsigned char* LastLineBreak(const unsigned char* begin, const unsigned char* end) {
    return LastWhere(begin, end, IsLineBreak);
}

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
        const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(hit - 1 - codeLine), kCodeLineCapacity - 1);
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
    int64_t start;         // the part's lines are those that begin in (start, stop]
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
    const PartShape& shape = reader.searchShape;
    const int64_t parts = std::min<int64_t>(shape.threads, rest / std::max(shape.partBytes, 1));
    if (parts < 2) return RestAnswer::kUnread;
    std::vector<std::unique_ptr<OffsetReader>> files;
    std::vector<RestPart> restParts;
    std::vector<std::thread> threads;
    try {
        for (int64_t k = 0; k < parts; ++k) {
            files.push_back(std::make_unique<OffsetReader>(reader.file.get()));
            restParts.push_back({from + PartOfRest(rest, k, parts), from + PartOfRest(rest, k + 1, parts), k == 0});
        }
        threads.reserve(static_cast<std::size_t>(parts - 1));
    } catch (const std::bad_alloc&) {
        return RestAnswer::kUnread;
    }
    // A file that goes on past the bytes read makes a search read it through its window alone.
    unsigned char beyond;
    if (files[0]->Read(reader.fileSize, &beyond, 1) != 0) return RestAnswer::kMayHold;
    std::atomic<bool> found{false};
    for (std::size_t k = 1; k < restParts.size(); ++k) {
        try {
            threads.emplace_back(ScanPart, std::cref(*files[k]), reader.fileSize, std::cref(probe), LineMatch{},
                                 std::ref(restParts[k]), std::ref(found));
        } catch (const std::system_error&) {
            break;  // the parts without a thread stay unread
        }
    }
    ScanPart(*files[0], reader.fileSize, probe, match, restParts[0], found);
    for (std::thread& thread : threads) thread.join();
    if (found.load()) return RestAnswer::kMayHold;
    const auto read = [](const RestPart& part) { return part.read; };
    return std::all_of(restParts.begin(), restParts.end(), read) ? RestAnswer::kHoldsNone : RestAnswer::kUnread;
}

// Reads on from the position to the end of the file, window by window as a search does, and
// tells whether a line there may be the value line searched for: true as soon as one may be
// (the reader then stands anywhere past its position), false at the end of the file when none
// is, with the reader's window where a search that fails leaves it. A file that goes on past
// the bytes read (one larger than kMaxDxfFileSize) also answers true: a failing search ends its
// last window differently there. Past the reader's searchShape.aloneBytes, a long rest is looked
// at in parts.
bool ValueLineMayFollow(GroupReader& reader, const ValueProbe& probe) {
    LineMatch match;  // the line in progress; the first one begins at the position
    const int64_t start = reader.position;
    bool partsTried = false;
    while (reader.position < reader.fileSize) {
        const auto [begin, end] = RestOfWindow(reader);
        if (begin == nullptr) return true;
        if (FeedLines(match, begin, end, probe)) return true;
        if (end - reader.window < reader.windowLength) return true;
        if (!partsTried && reader.windowStart + reader.windowLength - start >= reader.searchShape.aloneBytes) {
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
    const unsigned processors = std::thread::hardware_concurrency();
    const unsigned threads = std::clamp(processors, 1u, kMaxSearchThreads);
    reader->searchShape = {static_cast<int>(threads), kSearchAloneBytes, kSearchPartBytes};
    const unsigned entityThreads = std::min(processors > 1 ? processors - 1 : 0u, kMaxEntityThreads);
    reader->entityShape = {static_cast<int>(entityThreads), kEntityAloneBytes, kEntityPartBytes};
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
    reader->searchShape = {1, kSearchAloneBytes, kSearchPartBytes};
    reader->entityShape = {0, kEntityAloneBytes, kEntityPartBytes};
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
        if (!ValueLineMayFollow(reader, {reinterpret_cast<const unsigned char*>(value), valueLength,
                                         RarestByte(value, valueLength)})) {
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

uint32_t GetSectionState(const GroupReader& reader) { return reader.sectionState; }

}  // namespace dozevuv
