// Reading ENTITIES in parts. A part's thread finds the first line pair in it that opens an
// entity of a kind that is read, and reads entities from there until one begins past the
// part's end. The calling thread reads on its own until it stands where a part's first entity
// begins, or where one of its entities ends (the part began just after a SEQEND, say); only
// then are the part's records from there stored, in order, and its reading goes on where the
// part's reading stopped. A part that begins anywhere else (inside a POLYLINE, on a value line
// that looks like a name) is passed over and read in place, so a damaged file is read exactly
// as it is read one entity after another. Of the database, the part threads read only the four
// tables (PrepareEntity), which take no record while the parts are read.
#include "entities/entity_parts.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <variant>
#include <vector>

#include "database/drawing_database.h"
#include "database/entity_store.h"
#include "database/vertex_array.h"
#include "entities/entity_reader.h"
#include "entities/storage_loop.h"
#include "groups/progress.h"
#include "platform/offset_reads.h"
#include "platform/threads.h"

namespace dozevuv {
namespace {

// One part, as its thread leaves it. The records lie back to back: the mark after the entity
// (int64, a file position), the body's stored length (uint16), the header and the stored body,
// block names included; an entity that stores nothing (HATCH) leaves only its mark and
// kNothingStored, for its progress. A body's vertex array lies in vertices, and the body's
// VertexArrayHeader holds its vertexOffset there in place of its address. A slot's buffers
// keep their memory from part to part, so a part thread reuses what it allocated and nothing
// passes between the allocators of different threads.
struct Part {
    int64_t index = 0;
    bool ready = false;
    int64_t first = -1;       // where its first entity begins; -1 when none was read
    int64_t next = 0;         // where the entity after its last one begins
    int64_t fileSize = 0;     // the file's size as its reader ended
    int64_t budgetSpent = 0;  // of the vertex budget it started with
    int64_t lowestBudget = 0;
    std::vector<unsigned char> records;
    std::vector<unsigned char> vertices;
};

constexpr uint16_t kNothingStored = UINT16_MAX;

// What every part starts from: the state of the calling thread's reader when the parts began.
struct PartPlan {
    int64_t from;
    int32_t partBytes;
    int64_t partCount;  // parts 1 .. partCount - 1; the calling thread reads the first on its own
    int64_t fileSize;
    uint32_t sectionState;
    int64_t vertexBudget;
    DrawingMode drawingMode;  // the calling reader's, for every part reader

    int64_t Begin(int64_t index) const { return from + int64_t{partBytes} * index; }
    int64_t End(int64_t index) const { return index + 1 == partCount ? fileSize : Begin(index + 1); }
};

// The parts between their threads and the calling one: a thread takes the next part while at
// most slots parts are taken and not yet released, so memory holds a few parts whatever the
// file's size. Mutex and condition variables only: they wake reliably on every runtime.
class PartQueue {
public:
    PartQueue(int64_t partCount, std::size_t slots) : partCount_(partCount), slots_(slots) {}

    // The next part for a thread, or null once the queue stops or every part is taken.
    Part* Take() {
        std::unique_lock<std::mutex> lock(mutex_);
        takeable_.wait(lock, [this] {
            return stopped_ || next_ >= partCount_ || next_ < released_ + static_cast<int64_t>(slots_.size());
        });
        if (stopped_ || next_ >= partCount_) return nullptr;
        Part& part = slots_[static_cast<std::size_t>(next_) % slots_.size()];
        part.index = next_++;
        part.ready = false;
        return &part;
    }
    void Finish(Part& part) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            part.ready = true;
        }
        finished_.notify_all();
    }
    // The part once its thread has finished it.
    Part& Wait(int64_t index) {
        Part& part = slots_[static_cast<std::size_t>(index) % slots_.size()];
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [&] { return part.index == index && part.ready; });
        return part;
    }
    // Empties the part for the part that takes its slot next.
    void Release(Part& part) {
        part.records.clear();
        part.vertices.clear();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            part.ready = false;
            released_ = part.index + 1;
        }
        // One slot is free: one thread can take a part.
        takeable_.notify_one();
    }
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        takeable_.notify_all();
    }
    bool Stopped() const { return stopping_.load(std::memory_order_relaxed); }
    void StopReading() { stopping_.store(true, std::memory_order_relaxed); }

private:
    std::mutex mutex_;
    std::condition_variable takeable_;
    std::condition_variable finished_;
    const int64_t partCount_;
    int64_t next_ = 1;
    int64_t released_ = 1;
    bool stopped_ = false;
    std::atomic<bool> stopping_{false};
    std::vector<Part> slots_;
};

// A code line that says 0: spaces, one zero, spaces.
bool IsZeroCodeLine(const char* line) {
    while (*line == ' ') ++line;
    if (*line++ != '0') return false;
    while (*line == ' ') ++line;
    return *line == '\0';
}

// The start of the first line before end, after the line the reader stands in, that says 0 and
// is followed by the name of a kind that is read; -1 when there is none. Reads nothing at or
// past end, so that a file of few, long lines costs each part only its own bytes.
int64_t FindEntityStart(GroupReader& reader, int64_t end) {
    // Names that are read are short: a longer line, cut here, never equals one.
    char line[16];
    if (!ReadLineBefore(reader, line, sizeof line, end)) return -1;
    int64_t previousStart = -1;
    bool previousIsZero = false;
    while (reader.position < end) {
        const int64_t lineStart = reader.position;
        if (!ReadLineBefore(reader, line, sizeof line, end)) return -1;
        if (previousIsZero && IsReadKindName(line, reader.drawingMode)) return previousStart;
        previousIsZero = IsZeroCodeLine(line);
        previousStart = lineStart;
    }
    return -1;
}

template <typename Value>
void Put(std::vector<unsigned char>& out, const Value& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

// Appends the prepared record to the part, with a copy of its vertex array; the body then holds
// the copy's offset in the part's vertices, as the part's memory may move while it grows.
void AppendPartRecord(Part& part, int64_t mark, PreparedEntity& prepared) {
    const uint16_t length = StoredBodyLength(prepared.header.kind, &prepared.body);
    const VertexArray array = VertexArrayOf(prepared.header.kind, &prepared.body);
    if (array.header != nullptr) {
        const uint64_t offset = part.vertices.size();
        if (array.count != 0) {
            const auto* bytes = static_cast<const unsigned char*>(array.header->vertices);
            part.vertices.insert(part.vertices.end(), bytes, bytes + array.Bytes());
        }
        array.header->vertexOffset = offset;
    }
    Put(part.records, mark);
    Put(part.records, length);
    Put(part.records, prepared.header);
    const auto* body = reinterpret_cast<const unsigned char*>(&prepared.body);
    part.records.insert(part.records.end(), body, body + length);
}

// The buffers of one part thread, and its reader, placed anew for every part.
struct PartBuffers {
    ParsedEntity entity;
    ParsedEntityData data;
    PreparedEntity prepared;
    std::unique_ptr<GroupReader> reader;
};

// Reads the part's entities into records. A part whose reading is cut short (no memory, the
// queue stopping) keeps first at -1, and the calling thread reads it in place.
void ReadPart(const PartPlan& plan, const DrawingDatabase& database, PartQueue& queue, PartBuffers* buffers,
              Part& part) {
    part.first = -1;
    if (buffers == nullptr) return;
    const int64_t end = plan.End(part.index);
    GroupReader* const reader = buffers->reader.get();
    PlacePartReader(*reader, plan.fileSize, plan.sectionState, plan.vertexBudget, plan.Begin(part.index));
    reader->drawingMode = plan.drawingMode;
    const int64_t first = FindEntityStart(*reader, end);
    if (first < 0) return;
    reader->markPosition = first;
    RestorePosition(*reader);
    // The budget as it stands where the part's reading stops.
    int64_t budget = reader->vertexBudget;
    int64_t lowestBudget = reader->lowestVertexBudget;
    try {
        for (;;) {
            if (queue.Stopped()) return;
            const int64_t at = reader->position;
            budget = reader->vertexBudget;
            lowestBudget = reader->lowestVertexBudget;
            // An entity that ends the section is left to the calling thread, which then stands
            // where the section ends as it would have.
            if (at >= end || ReadEntity(*reader, buffers->entity, buffers->data) == 0 ||
                reader->sectionState != plan.sectionState) {
                part.next = at;
                break;
            }
            if (PrepareEntity(database, buffers->entity, buffers->data, buffers->prepared)) {
                AppendPartRecord(part, reader->markPosition, buffers->prepared);
            } else {
                Put(part.records, reader->markPosition);
                Put(part.records, kNothingStored);
            }
            buffers->data.emplace<std::monostate>();
        }
    } catch (const std::exception&) {
        // No memory for the records or the vertices: the part is read in place.
        return;
    }
    part.fileSize = reader->fileSize;
    part.budgetSpent = plan.vertexBudget - budget;
    part.lowestBudget = lowestBudget;
    part.first = first;
}

void ReadParts(const PartPlan& plan, const OffsetReader& source, const DrawingDatabase& database, PartQueue& queue) {
    std::unique_ptr<PartBuffers> buffers;
    try {
        buffers = std::make_unique<PartBuffers>();
        buffers->reader = OpenPartReader(source, plan.fileSize, plan.sectionState, plan.vertexBudget, plan.from);
    } catch (const std::bad_alloc&) {
        buffers.reset();
    }
    // Without buffers parts are still taken and finished, unread, so that the calling thread
    // never waits for one that no thread reads.
    if (buffers && !buffers->reader) buffers.reset();
    while (Part* part = queue.Take()) {
        ReadPart(plan, database, queue, buffers.get(), *part);
        queue.Finish(*part);
    }
}

// Whether the part's records from at on are those the calling thread would read standing at
// at: the same file size, and no count that the budget left to the calling thread would have
// refused. A part entered after its first entity must have spent none of its budget: every
// entity up to there then gave back all it spent, whatever budget it had.
bool Continues(const Part& part, const PartPlan& plan, const GroupReader& reader, int64_t at) {
    if (part.first < 0 || part.fileSize != reader.fileSize) return false;
    if (at != part.first && part.budgetSpent != 0) return false;
    return part.lowestBudget >= plan.vertexBudget - reader.vertexBudget;
}

// Stores the part's records after the reader's position at as reading them one after another
// stores them: all of them when at is where the first begins, else those after the record
// that ends at at. False, with nothing stored, when no record ends there.
bool StorePart(DrawingDatabase& database, GroupReader& reader, const Part& part, const PartPlan& plan, int64_t at,
               StorageBuffers& buffers) {
    PreparedEntity& prepared = buffers.prepared;
    const unsigned char* p = part.records.data();
    const unsigned char* const end = p + part.records.size();
    bool storing = at == part.first;
    while (p < end) {
        int64_t mark;
        uint16_t length;
        std::memcpy(&mark, p, sizeof mark);
        p += sizeof mark;
        std::memcpy(&length, p, sizeof length);
        p += sizeof length;
        const bool stores = length != kNothingStored;
        if (stores) {
            std::memcpy(&prepared.header, p, sizeof prepared.header);
            p += sizeof prepared.header;
            std::memcpy(static_cast<void*>(&prepared.body), p, length);
            p += length;
        }
        if (!storing) {
            // The reader went through the part's first entities on its own (it began inside
            // an entity that the part begins after, such as a POLYLINE's SEQEND).
            storing = mark == at;
            continue;
        }
        if (stores) {
            const VertexArray array = VertexArrayOf(prepared.header.kind, &prepared.body);
            if (array.header != nullptr) array.header->vertices = part.vertices.data() + array.header->vertexOffset;
            StorePrepared(database, 0, prepared);
        }
        reader.markPosition = mark;
        ReportProgress(reader);
    }
    if (!storing) return false;
    const int64_t budgetBefore = reader.vertexBudget;
    reader.vertexBudget = budgetBefore - part.budgetSpent;
    reader.lowestVertexBudget =
        std::min(reader.lowestVertexBudget, part.lowestBudget - (plan.vertexBudget - budgetBefore));
    return true;
}

// The calling thread's side: reads on its own up to the next part that begins where it will
// stand, stores that part, and goes on after it; at the end of the section the reader stands
// where reading alone leaves it.
void StoreInOrder(DrawingDatabase& database, GroupReader& reader, const PartPlan& plan, PartQueue& queue,
                  StorageBuffers& buffers) {
    int64_t at = reader.position;
    bool readerElsewhere = false;  // the reader still stands where the last stored part began
    int64_t index = 1;
    for (;;) {
        Part* part = nullptr;
        while (index < plan.partCount) {
            Part& candidate = queue.Wait(index);
            if (candidate.first >= at) {
                part = &candidate;
                break;
            }
            queue.Release(candidate);
            ++index;
        }
        const int64_t target = part != nullptr ? part->first : INT64_MAX;
        if (at < target) {
            if (readerElsewhere) {
                reader.markPosition = at;
                RestorePosition(reader);
                readerElsewhere = false;
            }
            const bool more = StoreEntitiesUntil(database, reader, 0, target, buffers);
            at = reader.position;
            // With no part left the target is beyond every position: only the section's end stops.
            // The entity that ends the section may end where a part begins (entities that follow
            // an ENDSEC without a SECTION): the section is over all the same.
            if (!more || reader.sectionState != plan.sectionState) return;
        }
        if (Continues(*part, plan, reader, at) && StorePart(database, reader, *part, plan, at, buffers)) {
            at = part->next;
            readerElsewhere = true;
        }
        queue.Release(*part);
        ++index;
    }
}

}  // namespace

bool StoreEntitiesInParts(DrawingDatabase& database, GroupReader& reader) {
    const PartShape& shape = reader.shape.entities;
    if (shape.threads < 1 || shape.partBytes < 1 || reader.sectionState != kSectionEntities) return false;
    const int64_t rest = reader.fileSize - reader.position;
    if (rest < shape.aloneBytes) return false;
    const int64_t partCount = rest / shape.partBytes;
    if (partCount < 2) return false;
    const PartPlan plan{reader.position,     shape.partBytes,     partCount,         reader.fileSize,
                        reader.sectionState, reader.vertexBudget, reader.drawingMode};

    const auto threadCount = static_cast<std::size_t>(std::min<int64_t>(shape.threads, partCount - 1));
    std::unique_ptr<PartQueue> queue;
    std::unique_ptr<StorageBuffers> buffers;
    std::vector<std::unique_ptr<OffsetReader>> sources;
    try {
        queue = std::make_unique<PartQueue>(plan.partCount, 2 * threadCount);
        buffers = std::make_unique<StorageBuffers>();
        for (std::size_t k = 0; k < threadCount; ++k)
            sources.push_back(std::make_unique<OffsetReader>(reader.file.get()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Until the part threads have ended, however this returns, no table takes a record.
    database.tablesShared = 1;
    const struct TablesShared {
        DrawingDatabase& database;
        ~TablesShared() { database.tablesShared = 0; }
    } tablesShared{database};
    const auto readParts = [&](std::size_t k) { ReadParts(plan, *sources[k], database, *queue); };
    // The threads started read every part; with none, nothing is read here either.
    const auto storeInOrder = [&](std::size_t started) {
        const struct Stopper {
            PartQueue& queue;
            ~Stopper() {
                queue.StopReading();
                queue.Stop();
            }
        } stopper{*queue};
        if (started > 0) StoreInOrder(database, reader, plan, *queue, *buffers);
    };
    return RunTasks(threadCount, readParts, storeInOrder) > 0;
}

}  // namespace dozevuv
