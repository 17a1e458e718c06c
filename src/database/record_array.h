// RecordArray: plain records in one zero-filled heap block that doubles when it is full, up to
// a limit. Growing moves the records, so no address of a record is kept across an add.
#ifndef DOZEVUV_DATABASE_RECORD_ARRAY_H
#define DOZEVUV_DATABASE_RECORD_ARRAY_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

namespace dozevuv {

// Records the first growth of an array makes room for.
inline constexpr uint32_t kFirstRecordCapacity = 16;

template <typename Record>
class RecordArray {
    static_assert(std::is_trivially_copyable_v<Record>, "records move byte for byte");

public:
    Record& operator[](std::size_t index) { return records_.get()[index]; }
    const Record& operator[](std::size_t index) const { return records_.get()[index]; }
    Record* data() { return records_.get(); }
    const Record* data() const { return records_.get(); }
    uint32_t capacity() const { return capacity_; }

    // Room for count records: the capacity doubles, from kFirstRecordCapacity, until it holds
    // count, but never past limit; the records keep their bytes and the new ones are zero.
    // False, with the array as it was, when count is past limit or the memory cannot be had.
    bool Reserve(uint32_t count, uint32_t limit) {
        if (count <= capacity_) return true;
        if (count > limit) return false;
        uint64_t wanted = capacity_ == 0 ? kFirstRecordCapacity : capacity_;
        while (wanted < count) wanted *= 2;
        const auto capacity = static_cast<uint32_t>(std::min<uint64_t>(wanted, limit));
        std::unique_ptr<Record, FreeRecords> grown(static_cast<Record*>(std::calloc(capacity, sizeof(Record))));
        if (!grown) return false;
        if (capacity_ != 0) std::memcpy(static_cast<void*>(grown.get()), records_.get(), sizeof(Record) * capacity_);
        records_ = std::move(grown);
        capacity_ = capacity;
        return true;
    }

private:
    struct FreeRecords {
        void operator()(Record* records) const { std::free(records); }
    };
    std::unique_ptr<Record, FreeRecords> records_;
    uint32_t capacity_ = 0;
};

// The index of the record with this id among the first count records, whose ids rise with
// their indices; -1 when there is none.
template <typename Record>
int IndexOfId(const RecordArray<Record>& records, uint32_t count, uint32_t id) {
    const Record* const begin = records.data();
    const Record* const end = begin + count;
    const Record* found =
        std::lower_bound(begin, end, id, [](const Record& record, uint32_t wanted) { return record.id < wanted; });
    return found != end && found->id == id ? static_cast<int>(found - begin) : -1;
}

}  // namespace dozevuv

#endif
