// Symbol-table and block records of the drawing database: fixed layout, fixed text buffers.
// Every record begins with its id and its name; names compare exactly, case-sensitively.
#ifndef DOZEVUV_DATABASE_TABLE_RECORDS_H
#define DOZEVUV_DATABASE_TABLE_RECORDS_H

#include <cstdint>

#include "database/entity_store.h"

namespace dozevuv {

// TableKind: the tables, as bits; 0 in a search means all four.
enum TableKind : uint32_t {
    kTableNone = 0,
    kTableDimStyle = 4,
    kTableLayer = 8,
    kTableLinetype = 16,
    kTableStyle = 32,
    kTableOther = 512,
};

// NavMode: navigation and search modes.
enum NavMode : uint32_t {
    kNavFirst = 1,
    kNavLast = 2,
    kNavNext = 4,
    kNavPrevious = 8,
    kNavByName = 0x200,
    kNavById = 0x400,
};

struct LayerRecord {
    uint32_t id;
    char name[512];
    uint8_t flags;
    int16_t colour;       // negative: the layer is off
    uint32_t linetypeId;  // 0: none
    uint32_t pen;         // lineweight (BYLAYER: none given) and true colour (database/pen.h)
};

struct LinetypeRecord {
    uint32_t id;
    char name[512];
    uint8_t flags;
    char description[513];
    uint16_t dashCount;  // group 73
    uint8_t dashesRead;  // group 49 values kept in dashes, at most 30
    double dashes[30];
    double patternLength;
};

struct TextStyleRecord {
    uint32_t id;
    char name[512];
    uint8_t flags;
    uint8_t generationFlags;
    char fontFile[514];
    double obliqueAngle;
    double fixedHeight;
    double widthFactor;
    double lastHeight;
    char handle[32];     // group 5, hexadecimal text; dimension styles find their style by it
    char faceName[32];   // the TrueType family of the application's extended data (group 1000)
    uint32_t faceFlags;  // its group 1071: pitch and family, kFaceItalic, kFaceBold
};

// Style bits of TextStyleRecord::faceFlags.
inline constexpr uint32_t kFaceItalic = 0x01000000;
inline constexpr uint32_t kFaceBold = 0x02000000;

struct DimStyleRecord {
    uint32_t id;
    char name[512];
    uint8_t flags;
    double arrowSize;
    char arrowBlock1[16];
    char arrowBlock2[16];
    int16_t dimLineColour;
    int16_t extLineColour;
    int16_t textColour;
    double dimLineExtension;
    double extLineExtension;
    double extLineOffset;
    double textGap;
    double textHeight;
    int8_t textAbove;
    uint32_t textStyleId;
};

// A buffer that holds a record of any of the four tables, for searches of all tables.
union TableRecordBuffer {
    LayerRecord layer;
    LinetypeRecord linetype;
    TextStyleRecord textStyle;
    DimStyleRecord dimStyle;
};

struct BlockRecord {
    uint32_t id;
    char name[512];
    uint8_t flags;  // 1 for generated dimension blocks
    double basePoint[3];
    uint32_t layerId;
    EntityStore store;
};

}  // namespace dozevuv

#endif
