// Lookups, steps and additions in the four symbol tables. Records of a table fill indices
// 0..count-1 in the order added, and names are unique within each table. A table grows only
// when a record is added to it.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "base/limits.h"
#include "database/drawing_database.h"

namespace dozevuv {

namespace {

// Every table record starts with the same id and name, so one view serves all four tables.
struct RecordKey {
    uint32_t id;
    char name[kNameCapacity];
};

template <typename Record>
constexpr bool kKeyLayout = offsetof(Record, id) == offsetof(RecordKey, id) &&
                            offsetof(Record, name) == offsetof(RecordKey, name) &&
                            sizeof(Record::name) == sizeof(RecordKey::name);
static_assert(kKeyLayout<LayerRecord> && kKeyLayout<LinetypeRecord> && kKeyLayout<TextStyleRecord> &&
              kKeyLayout<DimStyleRecord>);

// One table of the database seen without its record type; valid until a record is added.
struct TableView {
    uint8_t* records;
    std::size_t recordSize;
    NameIndex* names;
    uint32_t* count;
    uint32_t* cursor;
};

template <typename Record>
TableView ViewOf(RecordArray<Record>& records, NameIndex& names, uint32_t& count, uint32_t& cursor) {
    return TableView{reinterpret_cast<uint8_t*>(records.data()), sizeof(Record), &names, &count, &cursor};
}

// Room for one more record in the table of kind, which is one of the four; false when the
// table holds limits::kMaxTableRecords or the memory cannot be had.
bool MakeRoom(DrawingDatabase& database, uint32_t kind) {
    switch (kind) {
        case kTableDimStyle: return database.dimStyles.Reserve(database.dimStyleCount + 1, limits::kMaxTableRecords);
        case kTableLayer: return database.layers.Reserve(database.layerCount + 1, limits::kMaxTableRecords);
        case kTableLinetype: return database.linetypes.Reserve(database.linetypeCount + 1, limits::kMaxTableRecords);
        default: return database.textStyles.Reserve(database.textStyleCount + 1, limits::kMaxTableRecords);
    }
}

// The table of kind; a view without a count for any other kind.
TableView SelectTable(DrawingDatabase& database, uint32_t kind) {
    switch (kind) {
        case kTableDimStyle:
            return ViewOf(database.dimStyles, database.dimStyleNames, database.dimStyleCount, database.dimStyleCursor);
        case kTableLayer:
            return ViewOf(database.layers, database.layerNames, database.layerCount, database.layerCursor);
        case kTableLinetype:
            return ViewOf(database.linetypes, database.linetypeNames, database.linetypeCount, database.linetypeCursor);
        case kTableStyle:
            return ViewOf(database.textStyles, database.textStyleNames, database.textStyleCount,
                          database.textStyleCursor);
        default: return TableView{};
    }
}

const uint8_t* RecordAt(const TableView& view, uint32_t index) { return view.records + index * view.recordSize; }

uint32_t IdAt(const TableView& view, uint32_t index) {
    uint32_t id;
    std::memcpy(&id, RecordAt(view, index) + offsetof(RecordKey, id), sizeof id);
    return id;
}

bool NameAt(const TableView& view, uint32_t index, const char* name) {
    const char* stored = reinterpret_cast<const char*>(RecordAt(view, index) + offsetof(RecordKey, name));
    return std::strncmp(stored, name, kNameCapacity) == 0;
}

// The index of the record named name; -1 when there is none.
int IndexOfName(const TableView& view, const char* name) {
    return view.names->Find(NameHash(name), [&](uint32_t index) { return NameAt(view, index, name); });
}

// The index of the record with this id, found by halving: ids rise with indices. -1 if none.
int IndexOfId(const TableView& view, uint32_t id) {
    uint32_t low = 0;
    uint32_t high = *view.count;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (IdAt(view, middle) < id) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < *view.count && IdAt(view, low) == id ? static_cast<int>(low) : -1;
}

// A step to first, last, previous or next; the record at the new cursor goes to the buffer.
uint32_t StepTable(DrawingDatabase& database, uint32_t kind, uint32_t mode, void* record) {
    const TableView view = SelectTable(database, kind);
    if (view.count == nullptr) return 0;
    const uint32_t count = *view.count;
    uint32_t cursor = *view.cursor;
    if (mode & kNavFirst) {
        if (count == 0) return 0;
        cursor = 0;
    } else if (mode & kNavLast) {
        if (count == 0) return 0;
        cursor = count - 1;
    } else if (mode & kNavPrevious) {
        if (cursor == 0) return 0;
        --cursor;
    } else {
        if (cursor + 1 >= count) return 0;
        ++cursor;
    }
    *view.cursor = cursor;
    std::memcpy(record, RecordAt(view, cursor), view.recordSize);
    return IdAt(view, cursor);
}

// A search by id and/or name; the key is taken before the buffer is overwritten by a match.
uint32_t SearchTables(DrawingDatabase& database, uint32_t kind, uint32_t mode, void* record) {
    RecordKey key;
    std::memcpy(&key, record, sizeof key);
    key.name[kNameCapacity - 1] = '\0';
    const bool byId = (mode & kNavById) != 0;
    const bool byName = (mode & kNavByName) != 0;
    // Dimension styles first: a name that is both a dimension style and a layer is the style.
    static constexpr uint32_t kSearchOrder[] = {kTableDimStyle, kTableLayer, kTableLinetype, kTableStyle};
    for (uint32_t table : kSearchOrder) {
        if (kind != kTableNone && kind != table) continue;
        const TableView view = SelectTable(database, table);
        // Of a record with the id and one with the name, the later one: ids and names are
        // unique, so this is the last record that matches.
        const int found = std::max(byId ? IndexOfId(view, key.id) : -1, byName ? IndexOfName(view, key.name) : -1);
        if (found >= 0) {
            const auto index = static_cast<uint32_t>(found);
            std::memcpy(record, RecordAt(view, index), view.recordSize);
            return IdAt(view, index);
        }
    }
    return 0;
}

}  // namespace

uint32_t FindTableRecord(DrawingDatabase& database, uint32_t kind, uint32_t mode, void* record) {
    if (record == nullptr) return 0;
    if (mode & (kNavFirst | kNavLast | kNavPrevious | kNavNext)) return StepTable(database, kind, mode, record);
    if (mode & (kNavByName | kNavById)) return SearchTables(database, kind, mode, record);
    return 0;
}

uint32_t AddTableRecord(DrawingDatabase& database, uint32_t kind, const void* record) {
    const TableView table = SelectTable(database, kind);
    if (record == nullptr || table.count == nullptr || database.tablesShared != 0) return 0;
    RecordKey key;
    std::memcpy(&key, record, sizeof key);
    key.name[kNameCapacity - 1] = '\0';
    if (IndexOfName(table, key.name) >= 0) return 0;
    if (kind == kTableDimStyle) {
        // A dimension style draws its text in a style that must already exist.
        const auto* style = static_cast<const DimStyleRecord*>(record);
        if (IndexOfId(SelectTable(database, kTableStyle), style->textStyleId) < 0) return 0;
    } else if (kind == kTableLayer) {
        // linetypeId 0 is a layer without a linetype; any other id must name one.
        const auto* layer = static_cast<const LayerRecord*>(record);
        if (layer->linetypeId != 0 && IndexOfId(SelectTable(database, kTableLinetype), layer->linetypeId) < 0) {
            return 0;
        }
    }
    // Refused at limits::kMaxTableRecords; growing moves the records, so the view is taken anew.
    if (!MakeRoom(database, kind)) return 0;
    const TableView view = SelectTable(database, kind);
    const uint32_t id = database.lastId + 1;
    uint8_t* slot = view.records + *view.count * view.recordSize;
    std::memcpy(slot, record, view.recordSize);
    std::memcpy(slot + offsetof(RecordKey, id), &id, sizeof id);
    const char* name = reinterpret_cast<const char*>(slot + offsetof(RecordKey, name));
    // The slot's bytes beyond the count are never read, so a refusal here leaves nothing.
    if (!view.names->Add(NameHash(name), *view.count)) return 0;
    ++*view.count;
    ++database.lastId;
    return id;
}

}  // namespace dozevuv
