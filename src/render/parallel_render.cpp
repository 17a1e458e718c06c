// The parallel pass: model space cut into short runs of whole records; workers take runs in order
// and draw each into a recording with a render context of their own, while the calling thread
// sends the recordings to the host run after run. A run is drawn again by the calling thread,
// straight into the host, when its recording could not be made (too large, out of memory) or when
// the budget of block work might end inside it, so the host always gets the calls of a pass on
// one thread. Only a few runs wait ahead of the host, each in a recording slot of its own that is
// reused run after run, so the recordings stay small beside the drawing.
#include "render/parallel_render.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/text.h"
#include "render/call_recording.h"
#include "render/render_pass.h"

namespace dozevuv {
namespace {

// Each thread adds a recording slot, a stack and a heap of its own: beyond four, the memory of a
// read would grow faster than its speed.
constexpr int kMaxRenderThreads = 4;
// Weighted store bytes per run (RecordWeight): a few dozen entities or a few texts, so a run
// waiting for the host holds little, yet enough that handing runs over costs little beside
// drawing them.
constexpr uint32_t kRunBytes = 2048;
// How much more a text's record bytes weigh than other records' in a run.
constexpr uint32_t kTextWeight = 8;
// 256 KiB of calls, several times what an ordinary run draws.
constexpr std::size_t kRecordingWords = 64 * 1024;
// Runs each drawing thread may have drawn ahead of the host.
constexpr std::size_t kRunsAheadPerThread = 1;

struct Run {
    uint32_t begin;
    uint32_t end;
};

// What a record's bytes weigh in a run: a text's bytes are mostly its characters, and each
// character draws as much as a whole line.
uint32_t RecordWeight(uint16_t kind, uint32_t bytes) {
    return kind == kKindText || kind == kKindMText ? kTextWeight * bytes : bytes;
}

// Consecutive whole records weighing at least runBytes each (the last run may weigh less), up
// to the record where every walk of the store ends.
std::vector<Run> SplitModelSpace(const EntityStore& store, uint32_t runBytes) {
    std::vector<Run> runs;
    if (store.count == 0) return runs;
    uint32_t begin = 0;
    uint32_t offset = 0;
    uint64_t weight = 0;
    while (offset < store.used) {
        uint16_t kind = 0;
        const uint32_t next = RecordEndAt(store, offset, kind);
        if (next == 0) break;
        weight += RecordWeight(kind, next - offset);
        offset = next;
        if (weight >= runBytes) {
            runs.push_back(Run{begin, offset});
            begin = offset;
            weight = 0;
        }
    }
    if (offset > begin) runs.push_back(Run{begin, offset});
    return runs;
}

// WaitWhile is busy for a few rounds, since the other side is usually microseconds away, then
// yields the processor for a short while, and only then sleeps until notified. The yielding is
// bounded in time, not rounds: where threads outnumber processors one yield may take a whole
// time slice.
constexpr int kBusyRounds = 64;
constexpr std::chrono::microseconds kYieldTime{200};

// Where waiting threads sleep once WaitWhile has stopped polling, and are woken from. A sleeper
// counts itself before it looks at the value a last time, under the lock; whoever changes the
// value rings only when there are sleepers, taking the lock first so that none is between its
// last look and its sleep. Both sides use sequentially consistent operations on the value and
// the count, so either the ringer sees the sleeper or the sleeper sees the change.
class Doorbell {
public:
    template <typename Ready>
    void SleepUntil(Ready ready) {
        std::unique_lock<std::mutex> lock(mutex_);
        sleepers_.fetch_add(1);
        wake_.wait(lock, ready);
        sleepers_.fetch_sub(1);
    }

    void Ring() {
        if (sleepers_.load() == 0) return;
        { const std::lock_guard<std::mutex> lock(mutex_); }
        wake_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<int> sleepers_{0};
};

// Waits while value holds seen and returns what it holds then.
template <typename T>
T WaitWhile(const std::atomic<T>& value, T seen, Doorbell& bell) {
    for (int round = 0; round < kBusyRounds; ++round) {
        const T now = value.load(std::memory_order_acquire);
        if (now != seen) return now;
    }
    const auto yieldEnd = std::chrono::steady_clock::now() + kYieldTime;
    do {
        std::this_thread::yield();
        const T now = value.load(std::memory_order_acquire);
        if (now != seen) return now;
    } while (std::chrono::steady_clock::now() < yieldEnd);
    bell.SleepUntil([&] { return value.load() != seen; });
    return value.load(std::memory_order_acquire);
}

// What a worker left of a run: its state, and its block work when it was recorded.
enum RunState : int { kRunPending = 0, kRunRecorded = 1, kRunFailed = 2 };

class ParallelPass {
public:
    ParallelPass(DrawingDatabase& database, RenderContext& context, const ParallelRenderShape& shape,
                 std::vector<Run> runs)
        : database_(database), context_(context), runs_(std::move(runs)), states_(runs_.size()), work_(runs_.size()) {
        const auto workers = static_cast<std::size_t>(std::max(shape.threads - 1, 1));
        const std::size_t slots = kRunsAheadPerThread * (workers + 1);
        slots_.reserve(slots);
        for (std::size_t i = 0; i < slots; ++i) {
            slots_.push_back(std::make_unique<CallRecording>(shape.recordingWords));
        }
        for (std::size_t i = 0; i < workers; ++i) {
            // A worker that cannot be had leaves its runs to the others and the calling thread.
            try {
                auto own = std::make_unique<RenderContext>();
                own->threads = 1;
                own->unitFactor = context.unitFactor;
                CopyText(own->fontFolder, context.fontFolder);
                CopyText(own->defaultFontName, context.defaultFontName);
                own->blockWorkLimit = context.blockWorkLimit;
                own->fonts.ShareTrueTypeFaces(context.fonts);
                RenderContext& ownRef = *own;
                contexts_.push_back(std::move(own));
                threads_.emplace_back([this, &ownRef] { Work(ownRef); });
            } catch (...) {
                break;
            }
        }
    }

    ~ParallelPass() {
        // Runs nobody has taken stay untaken; the workers finish the one they draw and leave.
        nextRun_.store(runs_.size());
        sent_.store(static_cast<int>(runs_.size()));
        workerBell_.Ring();
        for (std::thread& thread : threads_) thread.join();
    }

    ParallelPass(const ParallelPass&) = delete;
    ParallelPass& operator=(const ParallelPass&) = delete;

    // Sends every run to the host, in order, on the calling thread.
    void Draw() {
        int64_t spent = context_.blockWork;
        for (std::size_t k = 0; k < runs_.size(); ++k) {
            std::size_t untaken = k;
            // No worker has taken it: the calling thread draws it instead of waiting.
            const bool mine = nextRun_.compare_exchange_strong(untaken, k + 1);
            int state = kRunFailed;
            if (!mine) {
                state = states_[k].load(std::memory_order_acquire);
                while (state == kRunPending) {
                    // Rather than wait, the calling thread draws a later run into its slot as a
                    // worker would; only when there is none does it wait.
                    if (!RecordAhead()) WaitWhile(states_[k], static_cast<int>(kRunPending), hostBell_);
                    state = states_[k].load(std::memory_order_acquire);
                }
            }
            // Budget checks cannot fire inside a run whose work stays below the limit from here.
            if (state == kRunRecorded && spent + work_[k] < context_.blockWorkLimit) {
                SlotOf(k).Replay(*context_.sink);
                spent += work_[k];
            } else {
                context_.blockWork = spent;
                RenderModelSpaceRun(database_, context_, runs_[k].begin, runs_[k].end);
                spent = context_.blockWork;
            }
            sent_.store(static_cast<int>(k + 1));
            workerBell_.Ring();
        }
        context_.blockWork = spent;
    }

private:
    // Run k's recording: a slot is free again once the run that used it before has been sent,
    // which taking runs no further than slots_.size() ahead of sent_ ensures.
    CallRecording& SlotOf(std::size_t k) { return *slots_[k % slots_.size()]; }

    // Takes the first run nobody has taken when its slot is free: true with k. False when every
    // run is taken or the next one's slot still waits for the host; sent is then what sent_ held
    // when that was seen.
    bool TakeRun(std::size_t& k, int& sent) {
        for (;;) {
            sent = sent_.load(std::memory_order_acquire);
            k = nextRun_.load();
            if (k >= runs_.size() || k >= static_cast<std::size_t>(sent) + slots_.size()) return false;
            if (nextRun_.compare_exchange_weak(k, k + 1)) return true;
        }
    }

    // The calling thread's share of the workers' work: one run recorded with its own context,
    // whose sink is the host again afterwards. False when no run can be taken.
    bool RecordAhead() {
        std::size_t k = 0;
        int sent = 0;
        if (!TakeRun(k, sent)) return false;
        IReaderSink* const host = context_.sink;
        const int state = Record(context_, k);
        // A recording that ran full may have left walks open; between runs there are none.
        context_.sink = host;
        context_.depth = 0;
        context_.walking.reset();
        states_[k].store(state, std::memory_order_release);
        return true;
    }

    void Work(RenderContext& own) {
        for (;;) {
            std::size_t k = 0;
            int sent = 0;
            while (!TakeRun(k, sent)) {
                if (k >= runs_.size()) return;
                WaitWhile(sent_, sent, workerBell_);
            }
            states_[k].store(Record(own, k));
            hostBell_.Ring();
        }
    }

    int Record(RenderContext& own, std::size_t k) {
        CallRecording& recording = SlotOf(k);
        try {
            recording.Clear();
            own.sink = &recording;
            own.depth = 0;
            own.walking.reset();
            own.blockWork = 0;
            RenderModelSpaceRun(database_, own, runs_[k].begin, runs_[k].end);
            work_[k] = own.blockWork;
            return kRunRecorded;
        } catch (...) {
            // A full recording, or memory that could not be had: the calling thread draws the run.
            return kRunFailed;
        }
    }

    DrawingDatabase& database_;
    RenderContext& context_;
    const std::vector<Run> runs_;
    std::vector<std::atomic<int>> states_;  // RunState of each run, set once by its worker
    std::vector<int64_t> work_;             // block work of each recorded run
    std::vector<std::unique_ptr<CallRecording>> slots_;
    std::atomic<std::size_t> nextRun_{0};  // the first run nobody has taken
    Doorbell hostBell_;    // the calling thread waits for a run here
    Doorbell workerBell_;  // workers wait for a free slot here
    std::atomic<int> sent_{0};             // runs the host has been sent (an int, which waits natively)
    std::vector<std::unique_ptr<RenderContext>> contexts_;
    std::vector<std::thread> threads_;
};

}  // namespace

ParallelRenderShape DefaultRenderShape(const RenderContext& context) {
    int threads = context.threads;
    if (threads <= 0) {
        const unsigned hardware = std::thread::hardware_concurrency();
        threads = static_cast<int>(std::min<unsigned>(std::max(hardware, 1u), kMaxRenderThreads));
    }
    return ParallelRenderShape{threads, kRunBytes, kRecordingWords};
}

bool RenderModelSpaceInParallel(DrawingDatabase& database, RenderContext& context) {
    return RenderModelSpaceInParallel(database, context, DefaultRenderShape(context));
}

bool RenderModelSpaceInParallel(DrawingDatabase& database, RenderContext& context, const ParallelRenderShape& shape) {
    if (shape.threads < 2 || context.sink == nullptr) return false;
    std::vector<Run> runs = SplitModelSpace(database.modelSpace, std::max<uint32_t>(shape.runBytes, 1));
    if (runs.size() < 2) return false;
    ParallelPass pass(database, context, shape, std::move(runs));
    pass.Draw();
    return true;
}

}  // namespace dozevuv
