// CallRecording: each call is an operation word followed by its scalar arguments (a double in
// two words); the arrays of the calls lie in a second run of words, in call order, so a replay
// reads the calls straight through and hands the host pointers into the recording itself.
#include "render/call_recording.h"

#include <cstring>

namespace dozevuv {
namespace {

// Each value is the first word of a call and tells Replay how many words that call takes. A new
// operation needs both a writer and a case in Replay that steps by exactly the words appended, or
// all calls after it are read from the wrong place.
enum Operation : int32_t {
    kOpLine,
    kOpCircle,
    kOpArc,
    kOpColor,
    kOpLineWidth,
    kOpColorIndex,
    kOpPolyPolygon,
    kOpPolyline,
    kOpPolygon,
    kOpProgress,
    kOpBeginText,
    kOpEndText,
};

// With an 8-byte double this is 2, so an arc takes 4 + 2 * 2 = 8 words.
constexpr std::size_t kWordsPerDouble = sizeof(double) / sizeof(int32_t);

// Copied bytewise because a position among 32-bit words need not be aligned for a double;
// GetDouble reads it back the same way.
void PutDouble(int32_t* at, double value) { std::memcpy(at, &value, sizeof value); }

double GetDouble(const int32_t* at) {
    double value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The words that hold bytes bytes.
std::size_t WordsFor(std::size_t bytes) { return (bytes + sizeof(int32_t) - 1) / sizeof(int32_t); }

// Points of an array of count (x, y) pairs; none for a count below 1.
std::size_t PointWords(int count) { return count > 0 ? 2 * static_cast<std::size_t>(count) : 0; }

}  // namespace

// Allocates nothing; Append obtains each buffer the first time it is needed.
CallRecording::CallRecording(std::size_t wordLimit) : wordLimit_(wordLimit) {}

// Both sizes go back to 0 together, since Replay pairs calls with arrays purely by order. Pointers
// a host got from an earlier Replay then point at words the next recording overwrites.
void CallRecording::Clear() {
    calls_.size = 0;
    arrays_.size = 0;
}

int32_t* CallRecording::Append(Words& words, std::size_t count) {
    const std::size_t used = calls_.size + arrays_.size;
    // Both runs share the one limit. Testing count first keeps the subtraction from wrapping. With
    // a limit of 10 and 7 words used, 3 more fit (7 > 7 is false) and 4 throw (7 > 6). The throw
    // comes before either size changes.
    if (count > wordLimit_ || used > wordLimit_ - count) throw RecordingFull{};
    // Each run of words is allocated at the limit once and never moved: only the pages written
    // take memory, and no copy or freed smaller buffer is left behind by growing.
    if (!words.memory) words.memory.reset(new int32_t[wordLimit_]);
    int32_t* at = words.memory.get() + words.size;
    words.size += count;
    return at;
}

void CallRecording::DrawLine(int x1, int y1, int x2, int y2) {
    int32_t* at = Append(calls_, 5);
    at[0] = kOpLine;
    at[1] = x1;
    at[2] = y1;
    at[3] = x2;
    at[4] = y2;
}

void CallRecording::DrawCircle(int cx, int cy, int radius) {
    int32_t* at = Append(calls_, 4);
    at[0] = kOpCircle;
    at[1] = cx;
    at[2] = cy;
    at[3] = radius;
}

void CallRecording::DrawArc(int cx, int cy, int radius, double start, double sweep) {
    int32_t* at = Append(calls_, 4 + 2 * kWordsPerDouble);
    at[0] = kOpArc;
    at[1] = cx;
    at[2] = cy;
    at[3] = radius;
    PutDouble(at + 4, start);
    PutDouble(at + 4 + kWordsPerDouble, sweep);
}

void CallRecording::SetColor(uint32_t colour) {
    int32_t* at = Append(calls_, 2);
    at[0] = kOpColor;
    // The bits are kept as they are, and Replay casts them back to unsigned.
    at[1] = static_cast<int32_t>(colour);
}

void CallRecording::SetLineWidth(int width) {
    int32_t* at = Append(calls_, 2);
    at[0] = kOpLineWidth;
    at[1] = width;
}

void CallRecording::SetColorIndex(int index) {
    int32_t* at = Append(calls_, 2);
    at[0] = kOpColorIndex;
    at[1] = index;
}

// Lays the counts down first and the points of all contours after them as one array. Counts {3, 4}
// give 2 contours and 6 + 8 = 14 point words, so 16 array words.
void CallRecording::DrawPolyPolygon(const int* points, const int* counts, int polygonCount) {
    const std::size_t contours = polygonCount > 0 ? static_cast<std::size_t>(polygonCount) : 0;
    std::size_t pointWords = 0;
    for (std::size_t i = 0; i < contours; ++i) pointWords += PointWords(counts[i]);
    // The array goes in before its call. If the Append to calls_ then throws, the array words stay
    // without a call, so the recording has to be cleared before more is recorded.
    int32_t* array = Append(arrays_, contours + pointWords);
    if (contours != 0) std::memcpy(array, counts, contours * sizeof(int32_t));
    if (pointWords != 0) std::memcpy(array + contours, points, pointWords * sizeof(int32_t));
    int32_t* at = Append(calls_, 3);
    at[0] = kOpPolyPolygon;
    at[1] = polygonCount;
    // Kept so that Replay can step over the points without adding up the counts again.
    at[2] = static_cast<int32_t>(pointWords);
}

// Shared by polylines and polygons, which differ only in op. The count is stored as given, even 0
// or negative; PointWords turns it into the same array length here and in Replay.
void CallRecording::PutPoints(int32_t op, int count, const int* points) {
    const std::size_t pointWords = PointWords(count);
    if (pointWords != 0) std::memcpy(Append(arrays_, pointWords), points, pointWords * sizeof(int32_t));
    int32_t* at = Append(calls_, 2);
    at[0] = op;
    at[1] = count;
}

void CallRecording::DrawPolyline(int count, const int* points) { PutPoints(kOpPolyline, count, points); }

void CallRecording::DrawPolygon(int count, const int* points) { PutPoints(kOpPolygon, count, points); }

void CallRecording::SetProgress(int percent) {
    int32_t* at = Append(calls_, 2);
    at[0] = kOpProgress;
    at[1] = percent;
}

// The copy is sized by the terminator and not by length, which is only passed through, so text
// must be null-terminated unless it is a null pointer. "abc" takes 4 bytes and 1 word, "abcd" 5
// bytes and 2 words.
void CallRecording::BeginText(const char* text, int length, int x, int y, double angle, int r1, int r2, int r3,
                              int r4, int r5) {
    // The string is kept with its terminator, so the host reads what it would have read.
    const std::size_t bytes = text != nullptr ? std::strlen(text) + 1 : 0;
    if (bytes != 0) std::memcpy(Append(arrays_, WordsFor(bytes)), text, bytes);
    int32_t* at = Append(calls_, 10 + kWordsPerDouble);
    at[0] = kOpBeginText;
    at[1] = length;
    at[2] = x;
    at[3] = y;
    PutDouble(at + 4, angle);
    int32_t* rest = at + 4 + kWordsPerDouble;
    rest[0] = r1;
    rest[1] = r2;
    rest[2] = r3;
    rest[3] = r4;
    rest[4] = r5;
    // A byte count of 0 stands for a null text; an empty string has 1 byte for its terminator, so
    // the two stay distinct.
    rest[5] = static_cast<int32_t>(bytes);
}

void CallRecording::EndText() { *Append(calls_, 1) = kOpEndText; }

// Two cursors move forward together: at by the size of each call, array by the words that call
// stored. Nothing is changed, so a recording can be replayed repeatedly. With nothing recorded, at
// equals end and the loop does not run.
void CallRecording::Replay(IReaderSink& host) const {
    const int32_t* at = calls_.memory.get();
    const int32_t* const end = at + calls_.size;
    const int32_t* array = arrays_.memory.get();
    while (at < end) {
        switch (at[0]) {
            case kOpLine:
                host.DrawLine(at[1], at[2], at[3], at[4]);
                at += 5;
                break;
            case kOpCircle:
                host.DrawCircle(at[1], at[2], at[3]);
                at += 4;
                break;
            case kOpArc:
                host.DrawArc(at[1], at[2], at[3], GetDouble(at + 4), GetDouble(at + 4 + kWordsPerDouble));
                at += 4 + 2 * kWordsPerDouble;
                break;
            case kOpColor:
                host.SetColor(static_cast<uint32_t>(at[1]));
                at += 2;
                break;
            case kOpLineWidth:
                host.SetLineWidth(at[1]);
                at += 2;
                break;
            case kOpColorIndex:
                host.SetColorIndex(at[1]);
                at += 2;
                break;
            case kOpPolyPolygon: {
                const int polygonCount = at[1];
                const std::size_t contours = polygonCount > 0 ? static_cast<std::size_t>(polygonCount) : 0;
                // The counts lie at array and the points right behind them, the reverse of the
                // argument order.
                host.DrawPolyPolygon(array + contours, array, polygonCount);
                array += contours + static_cast<std::size_t>(at[2]);
                at += 3;
                break;
            }
            case kOpPolyline:
            case kOpPolygon: {
                const int count = at[1];
                if (at[0] == kOpPolyline) {
                    host.DrawPolyline(count, array);
                } else {
                    host.DrawPolygon(count, array);
                }
                // Must match what PutPoints appended: 3 points advance by 6 words, a count below 1
                // by none.
                array += PointWords(count);
                at += 2;
                break;
            }
            case kOpProgress:
                host.SetProgress(at[1]);
                at += 2;
                break;
            case kOpBeginText: {
                const int32_t* rest = at + 4 + kWordsPerDouble;
                const auto bytes = static_cast<std::size_t>(rest[5]);
                const char* text = bytes != 0 ? reinterpret_cast<const char*>(array) : nullptr;
                host.BeginText(text, at[1], at[2], at[3], GetDouble(at + 4), rest[0], rest[1], rest[2], rest[3],
                               rest[4]);
                // Rounded up to whole words as in BeginText, so the next array starts on a word
                // boundary.
                array += WordsFor(bytes);
                at = rest + 6;
                break;
            }
            case kOpEndText:
                host.EndText();
                at += 1;
                break;
            default:
                // Only this class writes the words; an unknown operation cannot occur.
                return;
        }
    }
}

}  // namespace dozevuv
