// Kind readers of the entities whose data is a fixed set of numbers, and HATCH, which is read
// through and kept nowhere. Full-mode reads keep the extrusion of the planar kinds among them.
#include "entities/entity_groups.h"
#include "entities/entity_reader.h"

namespace dozevuv {
namespace {

// The four corners of SOLID, TRACE and 3DFACE: groups 10 to 13 and their y and z codes.
bool ApplyCornerGroup(const GroupPair& pair, double (&corners)[4][3]) {
    for (int corner = 0; corner < 4; ++corner) {
        // The loop stops at the corner that takes the pair: group 22 is refused for bases 10 and
        // 11, then taken for base 12 as the y of corners[2]. False tells ReadFaceEntity to go on
        // and test the pair for its own group 70.
        if (ApplyPointGroup(pair, 10 + corner, corners[corner])) return true;
    }
    return false;
}

// XLINE and RAY share these groups and the RayBody record, so the variant alternative cannot tell
// them apart; only the kind passed in does. ReadEntityGroups ends with the next group 0 pair in
// reader.currentPair, which FinishEntity then examines.
int ReadRayGroups(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data, uint16_t kind) {
    RayBody& ray = ResetRecord<RayBody>(data);
    entity.kind = kind;
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (ApplyCommonGroup(pair, entity) || ApplyPointGroup(pair, 10, ray.base)) return;
        // Group 11 is a direction from the base, not a second point, and it is kept as read, with
        // no scaling to unit length here.
        ApplyPointGroup(pair, 11, ray.direction);
    });
    return 1;
}

}  // namespace

// Both ends of a LINE are world coordinates in DXF, so the pairs are not offered to
// ApplyExtrusionGroup as those of CIRCLE and ARC are.
int ReadLineEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    LineBody& line = ResetRecord<LineBody>(data);
    entity.kind = kKindLine;
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (ApplyCommonGroup(pair, entity) || ApplyPointGroup(pair, 10, line.start)) return;
        ApplyPointGroup(pair, 11, line.end);
    });
    return 1;
}

int ReadPointEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    PointBody& point = ResetRecord<PointBody>(data);
    entity.kind = kKindPoint;
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (ApplyCommonGroup(pair, entity)) return;
        ApplyPointGroup(pair, 10, point.position);
    });
    return 1;
}

int ReadCircleEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    CircleBody& circle = ResetRecord<CircleBody>(data);
    entity.kind = kKindCircle;
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        // The first function that takes the pair ends the handling, so a pair is applied once. An
        // extrusion kept here is normalised by ReadEntity after this reader returns, and only in
        // full mode.
        if (ApplyCommonGroup(pair, entity) || ApplyExtrusionGroup(reader, pair, entity) ||
            ApplyPointGroup(pair, 10, circle.centre)) {
            return;
        }
        if (pair.code == 40) circle.radius = ParseReal(pair.value);
    });
    return 1;
}

int ReadArcEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    ArcBody& arc = ResetRecord<ArcBody>(data);
    entity.kind = kKindArc;
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (ApplyCommonGroup(pair, entity) || ApplyExtrusionGroup(reader, pair, entity) ||
            ApplyPointGroup(pair, 10, arc.centre)) {
            return;
        }
        // Angles stay as read: a start above the end is the render pass's concern.
        switch (pair.code) {
            case 40: arc.radius = ParseReal(pair.value); break;
            // Degrees, counterclockwise: a start of 350 and an end of 10 are stored just so and
            // mean a 20 degree arc across zero.
            case 50: arc.startAngle = ParseReal(pair.value); break;
            case 51: arc.endAngle = ParseReal(pair.value); break;
            default: break;
        }
    });
    return 1;
}

int ReadEllipseEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    // Group 11 is relative to the centre: with centre (10, 5), majorAxisEnd (4, 0) and ratio 0.5,
    // the major axis ends at (14, 5) and the half axes are 4 and 2. The two parameters are in
    // radians, unlike the degrees of ARC.
    EllipseBody& ellipse = ResetRecord<EllipseBody>(data);
    entity.kind = kKindEllipse;
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (ApplyCommonGroup(pair, entity) || ApplyExtrusionGroup(reader, pair, entity) ||
            ApplyPointGroup(pair, 10, ellipse.centre) || ApplyPointGroup(pair, 11, ellipse.majorAxisEnd)) {
            return;
        }
        switch (pair.code) {
            case 40: ellipse.ratio = ParseReal(pair.value); break;
            case 41: ellipse.startParam = ParseReal(pair.value); break;
            case 42: ellipse.endParam = ParseReal(pair.value); break;
            default: break;
        }
    });
    return 1;
}

int ReadSolidEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    SolidBody& solid = ResetRecord<SolidBody>(data);
    entity.kind = kKindSolid;
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (ApplyCommonGroup(pair, entity) || ApplyExtrusionGroup(reader, pair, entity)) return;
        // Corners keep their group order, which is not the order around the outline: in DXF a
        // SOLID's edge runs 10, 11, 13, 12.
        ApplyCornerGroup(pair, solid.corners);
    });
    return 1;
}

// TRACE has the groups and corner order of SOLID; only its kind differs.
int ReadTraceEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    ReadSolidEntity(reader, entity, data);
    // Must follow the call, since ReadSolidEntity sets kKindSolid. The record stays a SolidBody,
    // so code that needs to know a TRACE has to look at the kind.
    entity.kind = kKindTrace;
    return 1;
}

int ReadFaceEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    FaceBody& face = ResetRecord<FaceBody>(data);
    entity.kind = kKindFace;
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (ApplyCommonGroup(pair, entity)) return;
        if (ApplyCornerGroup(pair, face.corners)) return;
        // A bit mask, one bit for each edge from the first corner on: 5 (1 + 4) hides the first
        // and third edges. The cast keeps the low 16 bits of a larger number.
        if (pair.code == 70) face.invisibleEdges = static_cast<uint16_t>(ParseInt(pair.value));
    });
    return 1;
}

int ReadXLineEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    return ReadRayGroups(reader, entity, data, kKindXLine);
}

int ReadRayEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    return ReadRayGroups(reader, entity, data, kKindRay);
}

int ReadInsertEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    InsertRecord& insert = ResetRecord<InsertRecord>(data);
    // DXF leaves out scales and counts that are 1, so these defaults must be set before the groups
    // are read. They stand in only for absent groups: a count of 0 or below in the file replaces
    // the 1 and is stored as given.
    insert.scale[0] = insert.scale[1] = insert.scale[2] = 1.0;
    insert.columnCount = insert.rowCount = 1;
    entity.kind = kKindInsert;
    // Thickness and linetype scale are not read for INSERT. The array counts are read as 32-bit
    // numbers, wider than the format's, so that a damaged count is bounded by the render pass's
    // budget, not cut here.
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (ApplyCommonGroup(pair, entity, false) || ApplyExtrusionGroup(reader, pair, entity) ||
            ApplyPointGroup(pair, 10, insert.insertion)) {
            return;
        }
        switch (pair.code) {
            // Kept as text, because the block list may not be read here, where a part thread may
            // be running; StorePrepared resolves the name on the calling thread.
            case 2: CopyText(insert.blockName, pair.value); break;
            case 41: insert.scale[0] = ParseReal(pair.value); break;
            case 42: insert.scale[1] = ParseReal(pair.value); break;
            case 43: insert.scale[2] = ParseReal(pair.value); break;
            case 44: insert.columnSpacing = ParseReal(pair.value); break;
            case 45: insert.rowSpacing = ParseReal(pair.value); break;
            case 50: insert.rotation = ParseReal(pair.value); break;
            // Counts go with the spacings of groups 44 and 45: 3 columns spaced 10 apart stand at
            // offsets 0, 10 and 20.
            case 70: insert.columnCount = ParseInt(pair.value); break;
            case 71: insert.rowCount = ParseInt(pair.value); break;
            default: break;
        }
    });
    return 1;
}

int ReadHatchEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    // Still reset, so that the variant alternative matches kKindHatch and the record of an earlier
    // entity is released.
    ResetRecord<HatchRecord>(data);
    entity.kind = kKindHatch;
    // The result is ignored on purpose: whatever the common groups do not take, such as boundary
    // data, is dropped. The reader still returns 1, so ReadEntity counts a HATCH as an entity
    // read.
    ReadEntityGroups(reader, [&](const GroupPair& pair) { ApplyCommonGroup(pair, entity); });
    return 1;
}

}  // namespace dozevuv
