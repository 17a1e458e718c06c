// The group loop shared by every kind reader and the groups common to all kinds. A loop ends
// at the first group 0 pair, which the group reader also delivers at the end of the file.
#ifndef DOZEVUV_ENTITIES_ENTITY_GROUPS_H
#define DOZEVUV_ENTITIES_ENTITY_GROUPS_H

#include <cstdint>

#include "base/text.h"
#include "database/pen.h"
#include "entities/parsed_entity.h"
#include "groups/group_reader.h"
#include "groups/numbers.h"

namespace dozevuv {

// Reads pairs into reader.currentPair, marking before each, and hands every pair with a
// non-zero code to apply; returns on the group 0 pair, the mark just before it.
template <typename Apply>
void ReadEntityGroups(GroupReader& reader, Apply&& apply) {
    GroupPair& pair = reader.currentPair;
    for (;;) {
        MarkPosition(reader);
        ReadPair(reader, pair);
        if (pair.code == 0) return;
        apply(pair);
    }
}

// Groups 8, 6, 62, 370 and 420, and 39 and 48 unless the kind leaves them out; true when applied.
inline bool ApplyCommonGroup(const GroupPair& pair, ParsedEntity& entity, bool readsThickness = true) {
    switch (pair.code) {
        case 8: CopyText(entity.layerName, pair.value); return true;
        case 6: CopyText(entity.linetypeName, pair.value); return true;
        // Colour numbers keep their low 16 bits.
        case 62: entity.colour = static_cast<int16_t>(ParseInt(pair.value)); return true;
        case 370: entity.pen = PenWithLineweight(entity.pen, ParseLong(pair.value)); return true;
        case 420: entity.pen = PenWithTrueColour(entity.pen, ParseLong(pair.value)); return true;
        case 39:
            if (!readsThickness) return false;
            entity.thickness = ParseReal(pair.value);
            return true;
        case 48:
            if (!readsThickness) return false;
            entity.linetypeScale = ParseReal(pair.value);
            return true;
        default: return false;
    }
}

// Sets one component of a point from a coordinate group whose code is base, base + 10 or
// base + 20 (x, y, z); true when the code belongs to the point.
inline bool ApplyPointGroup(const GroupPair& pair, int base, double (&point)[3]) {
    // Compared before subtracting: a damaged code line can hold any int, and the difference
    // must not overflow.
    if (pair.code < base || pair.code > base + 20) return false;
    const int offset = pair.code - base;
    if (offset != 0 && offset != 10 && offset != 20) return false;
    point[offset / 10] = ParseReal(pair.value);
    return true;
}

// Groups 210, 220 and 230 of the planar kinds: the extrusion, which only full-mode reads keep
// (only full mode draws it); true when applied.
inline bool ApplyExtrusionGroup(const GroupReader& reader, const GroupPair& pair, ParsedEntity& entity) {
    return reader.drawingMode == DrawingMode::kFull && ApplyPointGroup(pair, 210, entity.extrusion);
}

// Group 101 begins an embedded object (the multi-line text inside an MTEXT, ATTRIB or ATTDEF)
// whose groups reuse the codes of the entity's own, its points and text among them; full-mode
// reads, which draw those texts, pass over everything from it on. True from that group on.
inline bool InEmbeddedObject(const GroupReader& reader, const GroupPair& pair, bool& embedded) {
    if (pair.code == 101 && reader.drawingMode == DrawingMode::kFull) embedded = true;
    return embedded;
}

// Replaces the kind record with a zeroed one of type Record and returns it.
template <typename Record>
Record& ResetRecord(ParsedEntityData& data) {
    return data.emplace<Record>();
}

}  // namespace dozevuv

#endif
