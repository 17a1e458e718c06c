// Name-to-id lookups for the storage loop: the same answer as FindTableRecord by name (the
// last record of that name; names are unique per table), without copying any record. They
// only read the tables, which storing entities never changes.
#ifndef DOZEVUV_ENTITIES_NAME_LOOKUP_H
#define DOZEVUV_ENTITIES_NAME_LOOKUP_H

#include <cstdint>
#include <cstring>

#include "database/drawing_database.h"

namespace dozevuv {

// The id of the record named name in the table of these records and names; 0 when there is none.
template <typename Record>
uint32_t RecordIdByName(const RecordArray<Record>& records, const NameIndex& names, const char* name) {
    const int index = names.Find(NameHash(name), [&](uint32_t i) {
        // The first bytes decide most comparisons without a call.
        return records[i].name[0] == name[0] && std::strcmp(records[i].name, name) == 0;
    });
    return index < 0 ? 0 : records[static_cast<uint32_t>(index)].id;
}

inline uint32_t LayerIdByName(const DrawingDatabase& database, const char* name) {
    return RecordIdByName(database.layers, database.layerNames, name);
}
inline uint32_t LinetypeIdByName(const DrawingDatabase& database, const char* name) {
    return RecordIdByName(database.linetypes, database.linetypeNames, name);
}
inline uint32_t TextStyleIdByName(const DrawingDatabase& database, const char* name) {
    return RecordIdByName(database.textStyles, database.textStyleNames, name);
}
inline uint32_t DimStyleIdByName(const DrawingDatabase& database, const char* name) {
    return RecordIdByName(database.dimStyles, database.dimStyleNames, name);
}

}  // namespace dozevuv

#endif
