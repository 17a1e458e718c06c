// The line scanner: lines, code lines and line ends read where they lie in a byte range, eight
// bytes at a time, each a pure function of the range. A step takes the start of a line and
// returns the start of the next one, past its line end as ReadLine steps, or null, having read
// nothing, when the line or the bytes that decide its end do not lie inside [p, end).
// A line ends at its first LF or CR; the CRs right after that CR and an LF after them belong to
// its end when the LF is there (CR LF, CR CR LF, ...), and then a CR right after the LF (LF CR,
// CR LF CR); any other CR ends a line alone. The steps of every pair (ReadPair, FindPair) are
// inline here; the longer loops are in line_scan.cpp.
#ifndef DOZEVUV_GROUPS_LINE_SCAN_H
#define DOZEVUV_GROUPS_LINE_SCAN_H

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "groups/group_reader.h"

namespace dozevuv {

inline bool IsLineBreak(unsigned char c) { return c == '\n' || c == '\r'; }

// The first byte of [p, end) that is no CR, or end.
inline const unsigned char* SkipCrs(const unsigned char* p, const unsigned char* end) {
    while (p < end && *p == '\r') ++p;
    return p;
}

inline constexpr uint64_t kEveryByte = 0x0101010101010101u;
inline constexpr uint64_t kHighBits = 0x8080808080808080u;

// The LF and CR bytes of word as their high bits; bits above the lowest may be false alarms.
inline uint64_t LineBreakBytes(uint64_t word) {
    const uint64_t lf = word ^ (kEveryByte * '\n');
    const uint64_t cr = word ^ (kEveryByte * '\r');
    // A zero byte of lf or cr sets its high bit.
    return (((lf - kEveryByte) & ~lf) | ((cr - kEveryByte) & ~cr)) & kHighBits;
}

// The bytes of word below 14 (LF, CR, tab and the other control bytes) as their high bits;
// bits above the lowest may be false alarms.
inline uint64_t ControlBytes(uint64_t word) { return (word - kEveryByte * 14) & ~word & kHighBits; }

// The first LF or CR in [p, end), or end; eight bytes at a time while eight remain.
inline const unsigned char* FindLineBreak(const unsigned char* p, const unsigned char* end) {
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
const unsigned char* FindFarLineBreak(const unsigned char* p, const unsigned char* end);

// The steps here decide runs of fewer CRs than this; a longer one is left to the reader, which
// remembers a run whose CRs each end a line, instead of looking at the run again for every one.
// Where a line ends does not depend on it, only which code finds that out.
inline constexpr std::ptrdiff_t kInWindowCrRun = 8;

// The start of the line after the one whose end begins at stop, an LF or a CR: past the CRs
// after the CR and the LF after them, when an LF follows them, then past a CR right after the
// LF. Null when a byte that decides it is not inside [stop, end), or the CRs are kInWindowCrRun
// or more.
inline const unsigned char* AfterLineEnd(const unsigned char* stop, const unsigned char* end) {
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

// The line at p read into destination (capacity bytes with the NUL) as ReadLine reads it: bytes
// beyond capacity - 1 are skipped.
const unsigned char* ReadLineAt(const unsigned char* p, const unsigned char* end, char* destination, int capacity);

// ReadLineAt for a line without control bytes, ended by LF or CR within the whole eight-byte
// steps of the range and the capacity, as value lines nearly always are: it is copied by those
// steps alone. Null for any other line.
inline const unsigned char* ReadPlainLineAt(const unsigned char* p, const unsigned char* end, char* destination,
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
// read without bounds checks: it ends within 15 bytes, so with 16 in the range the bytes that
// decide where its end stops are there too. Null for any other line (also a CR followed by
// another CR), or with fewer bytes in the range.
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
const unsigned char* ReadAnyCodeAt(const unsigned char* p, const unsigned char* end, int& code);

// A code line of any shape that ReadAnyCodeAt reads, the common shape first.
inline const unsigned char* ReadCodeAt(const unsigned char* p, const unsigned char* end, int& code) {
    if (const unsigned char* next = ReadShortCodeAt(p, end, code)) return next;
    return ReadAnyCodeAt(p, end, code);
}

// Passes over the value line at p; when compare is set, equal tells whether the line is value
// (valueLength bytes, fewer than the 2047 a value keeps).
inline const unsigned char* MatchValueAt(const unsigned char* p, const unsigned char* end, bool compare,
                                         const char* value, std::size_t valueLength, bool& equal) {
    const unsigned char* stop = FindLineBreak(p, end);
    if (stop == end) return nullptr;
    equal = compare && static_cast<std::size_t>(stop - p) == valueLength && std::memcmp(p, value, valueLength) == 0;
    return AfterLineEnd(stop, end);
}

// The number of lineEnd bytes in [p, end).
std::size_t CountLineEnds(const unsigned char* p, const unsigned char* end, unsigned char lineEnd);
// The last lineEnd byte in [begin, end), or null.
const unsigned char* LastLineEnd(const unsigned char* begin, const unsigned char* end, unsigned char lineEnd);
// The last LF or CR in [begin, end), or null.
const unsigned char* LastLineBreak(const unsigned char* begin, const unsigned char* end);

}  // namespace dozevuv

#endif
