// StoreEntities: reads the entities of the ENTITIES section or of one block, resolves their
// names to ids and stores them.
#ifndef DOZEVUV_ENTITIES_STORAGE_LOOP_H
#define DOZEVUV_ENTITIES_STORAGE_LOOP_H

#include <cstdint>

#include "dxf/group_reader.h"

namespace dozevuv {

struct DrawingDatabase;

// Stores entities into model space (blockId 0) or the block with that id until ReadEntity
// finds no further entity; progress is reported after every entity.
void StoreEntities(DrawingDatabase& database, GroupReader& reader, uint32_t blockId);
// Reads the entities of the open block past without storing them anywhere (a block that the
// database refused); progress is reported as for stored ones.
void SkipEntities(GroupReader& reader);

}  // namespace dozevuv

#endif
