// StoreEntities: reads the entities of the ENTITIES section or of one block, resolves their
// names to ids and stores them, each as its own preparation then storing would.
#ifndef DOZEVUV_ENTITIES_STORAGE_LOOP_H
#define DOZEVUV_ENTITIES_STORAGE_LOOP_H

#include <cstdint>

#include "database/entity_records.h"
#include "entities/parsed_entity.h"
#include "groups/group_reader.h"

namespace dozevuv {

struct DrawingDatabase;

// An entity ready to be stored: header and body with the table names resolved. Block names
// wait in the body (INSERT, DIMENSION) for StorePrepared, because storing entities can add
// blocks. Vertex arrays are still the parsed record's.
struct PreparedEntity {
    EntityHeader header;
    EntityBodyBuffer body;
};

// The reused buffers of one storage loop: the parsed entity and record, and the record
// prepared from them.
struct StorageBuffers {
    ParsedEntity entity;
    ParsedEntityData data;
    PreparedEntity prepared;
};

// Prepares the parsed entity; only reads the database's four tables and their name indexes, so
// it may run beside a thread that stores: storing adds entities and blocks, never a table
// record, so the tables neither grow nor move meanwhile, and the block list, which storing
// grows and may move, is not read here. False for records that store nothing (HATCH, no record).
bool PrepareEntity(const DrawingDatabase& database, const ParsedEntity& entity, const ParsedEntityData& data,
                   PreparedEntity& prepared);
// Resolves the block name and stores the entity (AddEntity).
void StorePrepared(DrawingDatabase& database, uint32_t blockId, PreparedEntity& prepared);

// Stores entities into model space (blockId 0) or the block with that id until ReadEntity
// finds no further entity; progress is reported after every entity. A long ENTITIES section
// is read ahead in parts on threads of its own (entity_parts.h).
void StoreEntities(DrawingDatabase& database, GroupReader& reader, uint32_t blockId);
// The same one entity after another on this thread, until ReadEntity finds no further entity
// (false) or the reader stands at or past until (true).
bool StoreEntitiesUntil(DrawingDatabase& database, GroupReader& reader, uint32_t blockId, int64_t until,
                        StorageBuffers& buffers);
// Reads the entities of the open block past without storing them anywhere (a block that the
// database refused); progress is reported as for stored ones.
void SkipEntities(GroupReader& reader);

}  // namespace dozevuv

#endif
