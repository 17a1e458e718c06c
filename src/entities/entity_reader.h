// ReadEntity: one entity of the ENTITIES section or of the open block into a ParsedEntity and
// its kind record. Kind readers leave the group 0 pair that follows the entity in
// reader.currentPair, with the mark set just before it.
#ifndef DOZEVUV_ENTITIES_ENTITY_READER_H
#define DOZEVUV_ENTITIES_ENTITY_READER_H

#include "groups/group_reader.h"
#include "entities/parsed_entity.h"

namespace dozevuv {

// 1 when an entity of a known kind was read (also when the section or block ends right after
// it), 0 at the end of the section or block or where no entity begins.
int ReadEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
// True for the group 0 names of the kinds that are read ("LINE", not "VERTEX" or "line").
bool IsReadKindName(const char* name);
// Kind 0, empty names, thickness 0, colour BYLAYER, linetype scale 1.0 and extrusion (0, 0, 1).
void ResetParsedEntity(ParsedEntity& entity);

// The kind readers; entered with currentPair on the entity's group 0 pair, always 1.
int ReadLineEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadPointEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadCircleEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadArcEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadEllipseEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadSolidEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadInsertEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadHatchEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadPolylineEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadLwPolylineEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadLeaderEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadTextEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadMTextEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);
int ReadDimensionEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data);

}  // namespace dozevuv

#endif
