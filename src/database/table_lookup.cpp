// Lookups, steps and additions in the four symbol tables. Records of a table fill indices
// 0..count-1 in the order added, and names are unique within each table.
#include <cstddef>
#include <cstring>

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

// One table of the database seen without its record type.
struct TableView {
    uint8_t* records;
    std::size_t recordSize;
    uint32_t capacity;
    uint32_t* count;
    uint32_t* cursor;
};

template <typename Record, uint32_t N>
TableView ViewOf(Record (&records)[N], uint32_t& count, uint32_t& cursor) {
    return TableView{reinterpret_cast<uint8_t*>(records), sizeof(Record), N, &count, &cursor};
}

// The table of kind; a view without records for any other kind.
TableView SelectTable(DrawingDatabase& database, uint32_t kind) {
    switch (kind) {
        case kTableDimStyle: return ViewOf(database.dimStyles, database.dimStyleCount, database.dimStyleCursor);
        case kTableLayer: return ViewOf(database.layers, database.layerCount, database.layerCursor);
        case kTableLinetype: return ViewOf(database.linetypes, database.linetypeCount, database.linetypeCursor);
        case kTableStyle: return ViewOf(database.textStyles, database.textStyleCount, database.textStyleCursor);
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

bool HasName(const TableView& view, const char* name) {
    for (uint32_t i = 0; i < *view.count; ++i) {
        if (NameAt(view, i, name)) return true;
    }
    return false;
}

bool HasId(const TableView& view, uint32_t id) {
    for (uint32_t i = 0; i < *view.count; ++i) {
        if (IdAt(view, i) == id) return true;
    }
    return false;
}

// A step to first, last, previous or next; the record at the new cursor goes to the buffer.
uint32_t StepTable(DrawingDatabase& database, uint32_t kind, uint32_t mode, void* record) {
    const TableView view = SelectTable(database, kind);
    if (view.records == nullptr) return 0;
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
        uint32_t found = 0;
        for (uint32_t i = 0; i < *view.count; ++i) {
            if ((byId && IdAt(view, i) == key.id) || (byName && NameAt(view, i, key.name))) {
                std::memcpy(record, RecordAt(view, i), view.recordSize);
                found = IdAt(view, i);
            }
        }
        if (found != 0) return found;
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
    const TableView view = SelectTable(database, kind);
    if (record == nullptr || view.records == nullptr) return 0;
    RecordKey key;
    std::memcpy(&key, record, sizeof key);
    key.name[kNameCapacity - 1] = '\0';
    if (HasName(view, key.name)) return 0;
    if (*view.count >= view.capacity) return 0;
    if (kind == kTableDimStyle) {
        // A dimension style draws its text in a style that must already exist.
        const auto* style = static_cast<const DimStyleRecord*>(record);
        if (!HasId(SelectTable(database, kTableStyle), style->textStyleId)) return 0;
    } else if (kind == kTableLayer) {
        // linetypeId 0 is a layer without a linetype; any other id must name one.
        const auto* layer = static_cast<const LayerRecord*>(record);
        if (layer->linetypeId != 0 && !HasId(SelectTable(database, kTableLinetype), layer->linetypeId)) return 0;
    }
    const uint32_t id = database.lastId + 1;
    uint8_t* slot = view.records + *view.count * view.recordSize;
    std::memcpy(slot, record, view.recordSize);
    std::memcpy(slot + offsetof(RecordKey, id), &id, sizeof id);
    ++*view.count;
    ++database.lastId;
    return id;
}

}  // namespace dozevuv
