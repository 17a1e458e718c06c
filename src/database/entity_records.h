// Stored entity records: an EntityHeader followed directly by the body of its kind. Bodies are
// plain data copied byte for byte in and out of a store; vertex arrays are the only pointers,
// each in the VertexArrayHeader of a body that owns one (vertex_array.h finds it by kind).
#ifndef DOZEVUV_DATABASE_ENTITY_RECORDS_H
#define DOZEVUV_DATABASE_ENTITY_RECORDS_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace dozevuv {

// EntityKind: the numeric kinds of stored (and parsed) entities.
enum EntityKind : uint16_t {
    kKindLine = 1,
    kKindPoint = 2,
    kKindCircle = 3,
    kKindEllipse = 5,
    kKindText = 7,
    kKindArc = 8,
    kKindSolid = 11,
    kKindTrace = 12,  // stored as a SolidBody
    kKindInsert = 14,
    kKindPolyline = 19,
    kKindFace = 22,  // 3DFACE
    kKindDimension = 23,
    kKindMText = 28,
    kKindLeader = 29,
    kKindLwPolyline = 37,
    kKindHatch = 38,  // parsed only, never stored
    kKindXLine = 40,
    kKindRay = 41,
    kKindSpline = 44,
    kKindAttrib = 45,  // stored as a TextBody
    kKindAttDef = 46,  // stored as a TextBody
};

// ATTRIB and ATTDEF flags (group 70).
inline constexpr uint8_t kAttributeInvisible = 1;
inline constexpr uint8_t kAttributeConstant = 2;

// Colour numbers with a meaning of their own.
inline constexpr int16_t kColourByBlock = 0;
inline constexpr int16_t kColourByLayer = 256;

// The linetype id of an entity whose group 6 is "BYBLOCK" (in any letter case); 0 is BYLAYER,
// which no group 6, "BYLAYER" and a name the table does not hold are.
inline constexpr uint32_t kLinetypeByBlock = UINT32_MAX;

// colour sits beside kind so that the two 64-bit offsets fit in the bytes that padding took.
// thickness is a float, so that the pen fits beside it: nothing is drawn from a thickness, so
// the seven digits a float keeps of it cost no drawing anything.
struct EntityHeader {
    uint16_t kind;
    int16_t colour;
    uint32_t id;
    uint32_t layerId;
    uint32_t linetypeId;
    float thickness;
    uint32_t pen;  // lineweight and true colour (database/pen.h)
    double linetypeScale;
    double extrusion[3];
    uint64_t prevOffset;  // offset of the record stored before this one; 0 for the first
    uint64_t nextOffset;  // offset just past this record's body
};
// Every stored record begins with one: a larger header costs memory for every entity.
static_assert(sizeof(EntityHeader) == 72, "EntityHeader grew");

struct PolylineVertex {
    double position[3];
    double startWidth;
    double endWidth;
    double bulge;
};

struct PlanarVertex {
    double x;
    double y;
};

// A vertex of an LWPOLYLINE that gives a bulge or a width (groups 42, 40, 41): the segment to
// the next vertex is an arc of included angle 4 atan(bulge), clockwise when negative, and its
// band runs from startWidth to endWidth. Only a polyline that has one stores its vertices so.
struct ShapedVertex {
    double x;
    double y;
    double startWidth;
    double endWidth;
    double bulge;
};

// Which vertex type an LWPOLYLINE body's array holds.
enum LwVertexShape : uint16_t {
    kPlanarVertices = 0,  // PlanarVertex: no vertex has a bulge or a width
    kShapedVertices = 1,  // ShapedVertex
};

struct LineBody {
    double start[3];
    double end[3];
};

struct PointBody {
    double position[3];
};

struct CircleBody {
    double centre[3];
    double radius;
};

struct EllipseBody {
    double centre[3];
    double majorAxisEnd[3];
    double ratio;
    double startParam;
    double endParam;
};

struct ArcBody {
    double centre[3];
    double radius;
    double startAngle;  // degrees
    double endAngle;    // degrees
};

struct SolidBody {
    double corners[4][3];
};

// 3DFACE: corners in file order; bit n of invisibleEdges (group 70) hides the edge from corner
// n + 1 to the next.
struct FaceBody {
    double corners[4][3];
    uint16_t invisibleEdges;
};

// XLINE (infinite both ways) and RAY (from base along direction).
struct RayBody {
    double base[3];
    double direction[3];
};

inline constexpr int kTextCapacity = 2048;
inline constexpr int kDimensionTextCapacity = 1024;
inline constexpr int kNameCapacity = 512;
// A DIMENSION's block name is cut to 15 characters.
inline constexpr int kDimensionBlockNameCapacity = 16;

struct TextBody {
    double insertion[3];
    double height;
    double rotation;  // degrees
    double widthFactor;
    uint8_t generationFlags;
    uint8_t hJustify;
    uint8_t vJustify;
    // ATTRIB and ATTDEF: their flags (group 70); 0 for TEXT. It sits in the bytes that padding
    // took, so it costs a TEXT nothing.
    uint8_t attributeFlags;
    // Degrees the glyphs lean right of upright (group 51); a float fills the gap before the
    // alignment point, so the body is no longer for it.
    float obliqueAngle;
    double alignment[3];
    uint32_t styleId;
    // TEXT and ATTRIB: the value. ATTDEF: the tag in model space, the default value in a block.
    char text[kTextCapacity];  // must stay the last field
};
static_assert(offsetof(TextBody, alignment) == 56, "attributeFlags or obliqueAngle took a place of its own");

struct InsertBody {
    double insertion[3];
    double scale[3];
    double rotation;  // degrees
    // The array of copies (groups 44, 45, 70, 71): spacings along the INSERT's turned axes, in
    // drawing units; counts as read, where less than 1 means one copy.
    double columnSpacing;
    double rowSpacing;
    int32_t columnCount;
    int32_t rowCount;
    uint32_t blockId;
    char blockName[kNameCapacity];  // filled only when blockId is 0; must stay the last field
};

// Where the vertex array of a body lies; the first field of every body that owns one. In a store
// and in an entity prepared for storing it is the array's address (in a store: in the database's
// vertex pool, released with the database). While a prepared record waits in a part of the
// ENTITIES section read ahead on another thread, whose arrays lie in one byte run of the part,
// it is the array's offset in that run: 64 bits, since a part's vertices may pass 4 GiB.
union VertexArrayHeader {
    const void* vertices;
    uint64_t vertexOffset;
};
// As wide as the pointer it replaces, so the bodies keep their layout and sizes.
static_assert(sizeof(VertexArrayHeader) == 8, "VertexArrayHeader is one address");

// What a POLYLINE body's array holds. A full-mode read keeps a polygon or polyface mesh with
// its mesh description after the vertices (database/polyline_mesh.h reads it); every other
// polyline, and every polyline of a compatible read, holds its vertices alone.
enum PolylineLayout : uint16_t {
    kPolylineVertices = 0,
    kPolylineMesh = 1,
};

// layout sits in the bytes that padding took, so a kept mesh costs a body nothing.
struct PolylineBody {
    using Vertex = PolylineVertex;
    VertexArrayHeader vertexArray;
    uint32_t vertexCount;  // every record of the array, a mesh's description included
    uint16_t flags;
    uint16_t layout;   // PolylineLayout
    double elevation;  // the z of the POLYLINE's own point: the plane of a 2D polyline
    const Vertex* Vertices() const { return static_cast<const Vertex*>(vertexArray.vertices); }
};

struct DimensionBody {
    uint32_t dimType;
    double point13[3];
    double point14[3];
    double lineRotation;  // degrees: the angle of the dimension line (group 50)
    double textRotation;  // degrees: the angle of the text (group 53)
    double defPoint[3];
    double point12[3];
    uint32_t blockId;
    uint32_t dimStyleId;
    char blockName[kDimensionBlockNameCapacity];  // filled only when blockId was 0 when stored
    char text[kDimensionTextCapacity];            // must stay the last field
};

struct MTextBody {
    double insertion[3];
    double direction[3];
    double height;
    double referenceWidth;
    double lineSpacingFactor;
    double rotation;  // degrees
    uint16_t attachment;
    uint16_t drawingDirection;
    uint16_t lineSpacingStyle;
    uint32_t styleId;
    char text[kTextCapacity];  // must stay the last field
};

struct LeaderBody {
    using Vertex = PlanarVertex;
    VertexArrayHeader vertexArray;
    uint32_t vertexCount;
    const Vertex* Vertices() const { return static_cast<const Vertex*>(vertexArray.vertices); }
};

// vertexShape sits in the bytes that padding took, so shaped vertices cost a body nothing.
struct LwPolylineBody {
    using Vertex = PlanarVertex;
    VertexArrayHeader vertexArray;
    uint32_t vertexCount;
    uint16_t flags;
    uint16_t vertexShape;  // LwVertexShape
    double constantWidth;
    double elevation;  // group 38: the plane's distance from the origin along the extrusion
    // The vertices when vertexShape is kPlanarVertices, else null.
    const Vertex* Vertices() const {
        return vertexShape == kPlanarVertices ? static_cast<const Vertex*>(vertexArray.vertices) : nullptr;
    }
    // The vertices when vertexShape is kShapedVertices, else null.
    const ShapedVertex* ShapedVertices() const {
        return vertexShape == kShapedVertices ? static_cast<const ShapedVertex*>(vertexArray.vertices) : nullptr;
    }
};

// SPLINE: its numbers in one array of doubles, in this order: the knotCount knots, then
// controlCount control points as x, y, weight (1 where the file gives no weight), then fitCount
// fit points as x, y. The counts are those of the numbers the file gave, not of its count groups.
// A tangent of (0, 0) is one the file did not give.
struct SplineBody {
    using Vertex = double;
    VertexArrayHeader vertexArray;
    uint32_t vertexCount;  // knotCount + 3 * controlCount + 2 * fitCount
    uint16_t flags;        // group 70: 1 closed, 2 periodic, 4 rational, 8 planar
    int32_t degree;
    uint32_t knotCount;
    uint32_t controlCount;
    uint32_t fitCount;
    double startTangent[2];
    double endTangent[2];
    const Vertex* Vertices() const { return static_cast<const Vertex*>(vertexArray.vertices); }
};

// Stores and parts copy these bodies byte for byte, the header included, and keep their sizes.
static_assert(std::is_trivially_copyable_v<PolylineBody> && std::is_trivially_copyable_v<LeaderBody> &&
              std::is_trivially_copyable_v<LwPolylineBody> && std::is_trivially_copyable_v<SplineBody>);
static_assert(sizeof(PolylineBody) == 24 && sizeof(LeaderBody) == 16 && sizeof(LwPolylineBody) == 32,
              "a vertex body changed its size");

// A body buffer that holds any stored body (MTextBody is the largest), suitably aligned.
union EntityBodyBuffer {
    LineBody line;
    PointBody point;
    CircleBody circle;
    EllipseBody ellipse;
    ArcBody arc;
    SolidBody solid;
    FaceBody face;
    RayBody ray;
    TextBody text;
    InsertBody insert;
    PolylineBody polyline;
    DimensionBody dimension;
    MTextBody mtext;
    LeaderBody leader;
    LwPolylineBody lwpolyline;
    SplineBody spline;
};

}  // namespace dozevuv

#endif
