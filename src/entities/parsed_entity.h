// Parsed entities: what the entity readers make of one DXF entity before its names are
// resolved. Vertex arrays are owned by the parsed record and released when it is replaced.
#ifndef DOZEVUV_ENTITIES_PARSED_ENTITY_H
#define DOZEVUV_ENTITIES_PARSED_ENTITY_H

#include <cstdint>
#include <variant>
#include <vector>

#include "database/entity_records.h"

namespace dozevuv {

// The part common to every kind. Extrusion is never read from the file: it stays (0, 0, 1).
struct ParsedEntity {
    uint16_t kind;
    char layerName[kNameCapacity];
    char linetypeName[kNameCapacity];
    int16_t colour;
    uint32_t pen;  // groups 370 and 420 (database/pen.h)
    double thickness;
    double linetypeScale;
    double extrusion[3];
};

// INSERT before its block name is resolved.
struct InsertRecord {
    double insertion[3];
    double scale[3];
    double rotation;  // degrees
    double columnSpacing;
    double rowSpacing;
    int32_t columnCount;
    int32_t rowCount;
    char blockName[kNameCapacity];
};

// HATCH is read through so that its groups never reach another reader; nothing is kept.
struct HatchRecord {};

// Vertices in the reverse of their file order: the last VERTEX read is element 0. The face
// records of a polyface mesh are not among them. A full-mode read of a mesh follows them with
// the mesh's records, as layout says (database/polyline_mesh.h).
struct PolylineRecord {
    std::vector<PolylineVertex> vertices;
    uint16_t flags;
    uint16_t layout;
    double elevation;
};

// The vertices the file gives, whatever the count group says; a vertex given only its x has y 0.
// When a vertex gives a bulge or a width, all of them are in shapedVertices and vertices is
// empty; otherwise shapedVertices is.
struct LwPolylineRecord {
    std::vector<PlanarVertex> vertices;
    std::vector<ShapedVertex> shapedVertices;
    uint16_t flags;
    double constantWidth;
    double elevation;
};

struct LeaderRecord {
    std::vector<PlanarVertex> vertices;
};

// The numbers in SplineBody's order (knots, control points with weights, fit points), put
// together when the entity ends; the file's count groups only size the lists. The body holds
// the rest, its vertex array unset until the entity is prepared for storing.
struct SplineRecord {
    std::vector<double> numbers;
    SplineBody body;
};

struct TextRecord {
    double insertion[3];
    double height;
    double rotation;     // degrees
    double widthFactor;  // 0.0 when the file gives none
    uint8_t generationFlags;
    uint8_t hJustify;
    uint8_t vJustify;
    uint8_t attributeFlags;  // ATTRIB and ATTDEF: group 70
    float obliqueAngle;      // degrees, within limits::kMaxObliqueDegrees; in the gap before alignment
    double alignment[3];
    char styleName[kNameCapacity];
    char text[kTextCapacity];
};

struct MTextRecord {
    double insertion[3];
    double direction[3];
    double height;
    double referenceWidth;
    double lineSpacingFactor;
    double rotation;  // degrees
    uint16_t attachment;
    uint16_t drawingDirection;
    uint16_t lineSpacingStyle;
    char styleName[kNameCapacity];
    char text[kTextCapacity];  // the group 3 chunks, then group 1, cut to fit
};

struct DimensionRecord {
    uint32_t dimType;
    double point13[3];
    double point14[3];
    double lineRotation;  // degrees, group 50: the angle of the dimension line
    double textRotation;  // degrees, group 53
    double defPoint[3];
    double point12[3];
    char blockName[kDimensionBlockNameCapacity];
    char dimStyleName[kNameCapacity];
    char text[kDimensionTextCapacity];
};

// The record of the entity just read; the alternative matches ParsedEntity::kind.
using ParsedEntityData = std::variant<std::monostate, LineBody, PointBody, CircleBody, ArcBody, EllipseBody, SolidBody,
                                      FaceBody, RayBody, InsertRecord, HatchRecord, PolylineRecord, LwPolylineRecord,
                                      LeaderRecord, SplineRecord, TextRecord, MTextRecord, DimensionRecord>;

}  // namespace dozevuv

#endif
