// ReadEntity: one entity of the ENTITIES section or of the open block into a ParsedEntity and
// its kind record. Kind readers leave the group 0 pair that follows the entity in
// reader.currentPair, with the mark set just before it.
#ifndef DOZEVUV_ENTITIES_ENTITY_READER_H
#define DOZEVUV_ENTITIES_ENTITY_READER_H

#include "entities/parsed_entity.h"
#include "groups/group_reader.h"

namespace dozevuv {

// How a kind reader is written, so that an ENTITIES section read in parts (entity_parts.cpp:
// entities read ahead on other threads, then stored on the calling thread in file order) stores
// what reading one entity after another stores.
//
// A kind with vertices. Its body holds a VertexArrayHeader vertexArray and a uint32_t
// vertexCount and names its vertex type (using Vertex, and Vertices()), as PolylineBody does;
// the vertex type is plain data, copied byte for byte. Its case in VertexArrayOf
// (database/vertex_array.h, pinned by a table in entity_store_test) is the one place to change:
// the copy into the database's vertex pool (AddEntity), the move of the array from a part into
// the store and the cost of drawing it in a block all find the array there. The parsed record
// owns the array (a std::vector); PrepareEntity points vertexArray.vertices at its data and sets
// vertexCount, and AddEntity copies it, so the parsed record may go right after. Vertices added
// as the file gives them take file bytes and spend nothing; a count group that sizes the array
// beforehand spends the read's vertex budget through ReserveVertices and gives back what the
// file delivered through RefundVertices (polyline_readers.cpp), which keep vertexBudget and
// lowestVertexBudget; nothing else reserves.
//
// What passes from one entity to the next, and how the parts path reconciles it:
// - The reader's position. A kind reader returns on the group 0 pair after its entity, the mark
//   just before it; ReadEntity gives that pair back, so the next entity begins at the mark. A
//   part stores with each record this mark, and the calling thread takes a part's records only
//   from where its own reading stands at the part's first entity or at one of those marks.
// - POLYLINE, VERTEX, SEQEND. ReadPolylineEntity reads the VERTEX entities of its sequence
//   itself; SEQEND is a kind that is not read, so the next ReadEntity passes over it and reads
//   the entity after it in the same call. Neither VERTEX nor SEQEND begins a part's first
//   entity: a part that begins inside a sequence starts at the next kind that is read, and the
//   calling thread reads the POLYLINE and the SEQEND with that entity on its own, then takes
//   the part's records after it.
// - The end of the section or block: ReadEntity sets sectionState at ENDSEC and clears
//   blockOpen at ENDBLK. Only the ENTITIES section is read in parts; a part stops before an
//   entity that ends it, and the calling thread reads that one itself.
// - The file's size, which a reader that reads short ends where the bytes ended: a part is
//   taken only when its reader ended with the size the calling reader has.
// - The vertex budget. A part is read from the budget the parts began with; it keeps what it
//   spent and the lowest the budget went. The calling thread takes it only when it spent
//   nothing should the records be taken after its first entity, and when its lowest budget
//   stays at or above what the calling reader has spent since the parts began (so no count it
//   reserved would have been refused); it then spends the part's spending and lowers
//   lowestVertexBudget to match.
// - Block state, ids and progress: the calling thread alone, in file order. StorePrepared
//   resolves INSERT and DIMENSION block names (moving the block cursor) and raises
//   dimBlockNumber; AddEntity numbers the entity and builds a DIMENSION's block; progress is
//   reported at every entity's mark, also for one that stores nothing (HATCH).
// A kind reader keeps nothing else between entities: no static, no field of the reader that the
// parts path does not reconcile, nothing of the database; it never calls the host. State of a
// new kind that must pass to the next entity needs its own reconciliation in StorePart and
// Continues, as the vertex budget has.
//
// What PrepareEntity may read: the parsed entity and record, and the database's four tables
// (layers, linetypes, text styles, dimension styles) with their name indexes, which take no
// record while parts are read (tablesShared). Never the block list, the stores or the ids,
// which the calling thread changes while the part threads prepare; block names wait in the body
// for StorePrepared.

// 1 when an entity of a known kind was read (also when the section or block ends right after
// it), 0 at the end of the section or block or where no entity begins.
int ReadEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
// True for the group 0 names of the kinds that a read in that drawing mode reads ("LINE", not
// "VERTEX" or "line"; the kinds only full mode draws only in full mode).
bool IsReadKindName(const char* name, DrawingMode mode);
// Kind 0, empty names, thickness 0, colour BYLAYER, pen 0 (lineweight BYLAYER, no true colour),
// linetype scale 1.0 and extrusion (0, 0, 1).
void ResetParsedEntity(ParsedEntity& entity);

// The kind readers; entered with currentPair on the entity's group 0 pair, always 1.
int ReadLineEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadPointEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadCircleEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadArcEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadEllipseEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadSolidEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadTraceEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadFaceEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadXLineEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadRayEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadInsertEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadHatchEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadPolylineEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadLwPolylineEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadLeaderEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadSplineEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
// ATTRIB and ATTDEF, read as the TEXT they are drawn as (text_readers.cpp).
int ReadAttribEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadAttDefEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadTextEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadMTextEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadDimensionEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);

}  // namespace dozevuv

#endif
