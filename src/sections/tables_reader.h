// The TABLES section: LAYER, LTYPE, STYLE and DIMSTYLE records into the database; every other
// table is skipped whole.
#ifndef DOZEVUV_SECTIONS_TABLES_READER_H
#define DOZEVUV_SECTIONS_TABLES_READER_H

#include <cstdint>

#include "groups/group_reader.h"

namespace dozevuv {

struct DrawingDatabase;

inline constexpr int kTableTextCapacity = 512;
inline constexpr int kMaxDashes = 30;
inline constexpr int kHandleCapacity = 32;

// Parsed table records: what one record's groups say, before names and handles are resolved.
struct ParsedLayer {
    char name[kTableTextCapacity];
    int8_t flags;
    int colour;
    char linetypeName[kTableTextCapacity];
    uint32_t pen;  // groups 370 and 420 (database/pen.h)
};

struct ParsedLinetype {
    char name[kTableTextCapacity];
    int8_t flags;
    char description[kTableTextCapacity];
    int dashCount;
    double patternLength;
    double dashes[kMaxDashes];
    int dashesRead;  // group 49 pairs kept, at most kMaxDashes
};

struct ParsedStyle {
    char name[kTableTextCapacity];
    char handle[kHandleCapacity];  // group 5
    int8_t flags;
    int generationFlags;
    char fontFile[kTableTextCapacity];
    double fixedHeight;
    double widthFactor;
    double lastHeight;
    double obliqueAngle;
    char faceName[kTableTextCapacity];  // group 1000 of the extended data naming the TrueType face
    uint32_t faceFlags;                 // group 1071 of that extended data
};

struct ParsedDimStyle {
    char name[kTableTextCapacity];
    int8_t flags;
    char arrowBlock1[kTableTextCapacity];
    char arrowBlock2[kTableTextCapacity];
    double arrowSize;
    double extLineOffset;
    double extLineExtension;
    double dimLineExtension;
    double textHeight;
    double textGap;
    int textAbove;
    int dimLineColour;
    int extLineColour;
    int textColour;
    char textStyleHandle[kHandleCapacity];  // group 340: the handle of the STYLE record
};

// One buffer per table kind; ReadTableRecord fills the one of the table being read.
struct ParsedTableRecord {
    ParsedLayer layer;
    ParsedLinetype linetype;
    ParsedStyle style;
    ParsedDimStyle dimStyle;
};

// The tables loop, from the position after the section's name to the end of the section.
void ReadTables(DrawingDatabase& database, GroupReader& reader);

// The TableKind of the next (0, "TABLE") while the section is TABLES, else 0.
uint32_t NextTable(GroupReader& reader);
// Reads the table's name group and stores its TableKind (512 for tables that are not kept).
uint32_t RecognizeTable(GroupReader& reader);
// tableKind while the section is TABLES, else 0.
uint32_t CurrentTableKind(const GroupReader& reader);
// Reads the next record of the current table; its TableKind, or 0 when none was read. Passes
// over the table's ENDTAB and the section's ENDSEC when they follow the record.
uint32_t ReadTableRecord(GroupReader& reader, ParsedTableRecord& parsed);

// Record readers: from after the record's (0, NAME) pair up to the group 0 pair that ends it,
// which is given back. Always 1.
int ReadLayerRecord(GroupReader& reader, ParsedLayer& parsed);
int ReadLinetypeRecord(GroupReader& reader, ParsedLinetype& parsed);
int ReadStyleRecord(GroupReader& reader, ParsedStyle& parsed);
int ReadDimStyleRecord(GroupReader& reader, ParsedDimStyle& parsed);

// Hexadecimal handles compared as numbers of any length: case-insensitive, leading zeros
// ignored. The null handle (empty or all zeros) equals nothing.
bool HandlesEqual(const char* a, const char* b);

}  // namespace dozevuv

#endif
