// CallRecording: host calls kept as 32-bit words and sent on later, in the same order and with
// the same arguments, to another sink. A recording never grows past its word limit: the call
// that would pass it throws RecordingFull and the recording is left unfinished.
#ifndef DOZEVUV_RENDER_CALL_RECORDING_H
#define DOZEVUV_RENDER_CALL_RECORDING_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "reader/sink.h"

namespace dozevuv {

// Thrown by a recording that has reached its word limit.
struct RecordingFull {};

class CallRecording final : public IReaderSink {
public:
    explicit CallRecording(std::size_t wordLimit);

    // Forgets the calls, keeping the memory for the next recording.
    void Clear();
    // Sends every recorded call to host, in order.
    void Replay(IReaderSink& host) const;

    void DOZEVUV_CALL DrawLine(int x1, int y1, int x2, int y2) override;
    void DOZEVUV_CALL DrawCircle(int cx, int cy, int radius) override;
    void DOZEVUV_CALL DrawArc(int cx, int cy, int radius, double start, double sweep) override;
    void DOZEVUV_CALL SetColor(uint32_t colour) override;
    void DOZEVUV_CALL SetLineWidth(int width) override;
    void DOZEVUV_CALL SetColorIndex(int index) override;
    void DOZEVUV_CALL DrawPolyPolygon(const int* points, const int* counts, int polygonCount) override;
    void DOZEVUV_CALL DrawPolyline(int count, const int* points) override;
    void DOZEVUV_CALL DrawPolygon(int count, const int* points) override;
    void DOZEVUV_CALL SetProgress(int percent) override;
    void DOZEVUV_CALL BeginText(const char* text, int length, int x, int y, double angle, int r1, int r2, int r3,
                                int r4, int r5) override;
    void DOZEVUV_CALL EndText() override;

private:
    // Words left uninitialised: every word is written before it is read.
    struct Words {
        std::unique_ptr<int32_t[]> memory;
        std::size_t size = 0;
    };

    // Room for count more words at the end of words; their place, to be filled in.
    int32_t* Append(Words& words, std::size_t count);
    void PutPoints(int32_t op, int count, const int* points);

    // The operations with their scalar arguments, and apart from them the arrays they pass (points,
    // counts, text), which a replay hands on by pointer without reading them.
    Words calls_;
    Words arrays_;
    std::size_t wordLimit_;
};

}  // namespace dozevuv

#endif
