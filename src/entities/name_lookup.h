// Name-to-id lookups for the storage loop: the same answer as FindTableRecord by name (the
// last record of that name; names are unique per table), without copying any record.
#ifndef DOZEVUV_ENTITIES_NAME_LOOKUP_H
#define DOZEVUV_ENTITIES_NAME_LOOKUP_H

#include <cstdint>
#include <cstring>

#include "database/drawing_database.h"

namespace dozevuv {

// The id of the record named name among the first count records; 0 when there is none.
template <typename Record>
uint32_t RecordIdByName(const Record* records, uint32_t count, const char* name) {
    uint32_t id = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // The first bytes decide most comparisons without a call.
        if (records[i].name[0] == name[0] && std::strcmp(records[i].name, name) == 0) id = records[i].id;
    }
    return id;
}

inline uint32_t LayerIdByName(const DrawingDatabase& database, const char* name) {
    return RecordIdByName(database.layers, database.layerCount, name);
}
inline uint32_t LinetypeIdByName(const DrawingDatabase& database, const char* name) {
    return RecordIdByName(database.linetypes, database.linetypeCount, name);
}
inline uint32_t TextStyleIdByName(const DrawingDatabase& database, const char* name) {
    return RecordIdByName(database.textStyles, database.textStyleCount, name);
}
inline uint32_t DimStyleIdByName(const DrawingDatabase& database, const char* name) {
    return RecordIdByName(database.dimStyles, database.dimStyleCount, name);
}

}  // namespace dozevuv

#endif
