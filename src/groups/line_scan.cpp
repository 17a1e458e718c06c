// The line scanner's longer loops: far line breaks, whole lines copied, code lines of any shape,
// and the counts and backward searches of line ends that a search of a window makes.
#include "groups/line_scan.h"

namespace dozevuv {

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

const unsigned char* ReadLineAt(const unsigned char* p, const unsigned char* end, char* destination, int capacity) {
    const int room = capacity - 1;
    int n = 0;
    // Eight bytes at a time while they fit: bytes copied past the line's end are overwritten by
    // the terminator or lie beyond it.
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

// Eight bytes at a time: in word ^ lineEnd such a byte is exactly a zero byte, and adding 0x7f
// to the low seven bits of a byte carries into its high bit unless the byte is zero. Each zero
// byte adds 1 to its byte of sums; 255 words at most are summed before the bytes are added up,
// so no byte overflows.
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

namespace {

// The last byte in [begin, end) for which isEnd is true, or null.
template <typename IsEnd>
const unsigned char* LastWhere(const unsigned char* begin, const unsigned char* end, IsEnd isEnd) {
    for (const unsigned char* p = end; p > begin; --p) {
        if (isEnd(p[-1])) return p - 1;
    }
    return nullptr;
}

}  // namespace

const unsigned char* LastLineEnd(const unsigned char* begin, const unsigned char* end, unsigned char lineEnd) {
    return LastWhere(begin, end, [lineEnd](unsigned char c) { return c == lineEnd; });
}

const unsigned char* LastLineBreak(const unsigned char* begin, const unsigned char* end) {
    return LastWhere(begin, end, IsLineBreak);
}

}  // namespace dozevuv
