// The tables loop and its record readers. A layer keeps its colour and off state even when
// its linetype is unknown; a dimension style finds its text style by handle, then by name.
#include "sections/tables_reader.h"

#include <cstring>
#include <string_view>

#include "base/ascii.h"
#include "base/text.h"
#include "database/drawing_database.h"
#include "database/pen.h"
#include "entities/name_lookup.h"
#include "groups/numbers.h"
#include "groups/pair_search.h"

namespace dozevuv {
namespace {

// The match is exact and case-sensitive, so a table named "layer" is not recognised as LAYER.
bool Is(const GroupPair& pair, const char* value) { return std::strcmp(pair.value, value) == 0; }

// Applies the groups of one record up to the group 0 pair that ends it, and gives that pair
// back. The end of the file delivers (0, ""), so the loop always ends.
template <typename Apply>
void ReadRecordGroups(GroupReader& reader, Apply&& apply) {
    // This is the reader's own pair, which the next ReadPair overwrites. An apply function
    // therefore has to copy or parse the value at once and never keep the pointer.
    GroupPair& pair = reader.currentPair;
    for (;;) {
        // The mark moves forward before each read, so the restore after the loop steps back over
        // the ending pair alone and not over the whole record.
        MarkPosition(reader);
        ReadPair(reader, pair);
        if (pair.code == 0) break;
        apply(pair);
    }
    // ReadTableRecord needs the ending pair again: it is either the (0, "ENDTAB") it tests for or
    // the start of the next record.
    RestorePosition(reader);
}

// The application whose extended data of a STYLE names its TrueType face.
constexpr std::string_view kFaceApplication = "ACAD";

// Group 70 keeps its low 8 bits, as a signed number.
int8_t ParseFlags(const char* value) { return static_cast<int8_t>(ParseInt(value)); }

// Clears a record with its padding: stored records are copied byte for byte.
template <typename Record>
void Clear(Record& record) {
    // The cast to void* keeps compilers from warning about memset on a class type.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
}

// These are the kinds that ReadTableRecord and AddParsedRecord have a case for. A new kind has to
// be added in all three places, or its records are passed over.
bool IsKeptTable(uint32_t kind) {
    return kind == kTableDimStyle || kind == kTableLayer || kind == kTableLinetype || kind == kTableStyle;
}

// The text style of a dimension style: the one whose handle group 340 names, else the one
// named "Standard", else the first. 0 only when the drawing has no text style yet.
uint32_t DimStyleTextStyleId(const DrawingDatabase& database, const char* handle) {
    // The first match wins. A dimension style without group 340 has an empty handle, which equals
    // nothing, so it falls through to the lookup by name.
    for (uint32_t i = 0; i < database.textStyleCount; ++i) {
        if (HandlesEqual(handle, database.textStyles[i].handle)) return database.textStyles[i].id;
    }
    if (const uint32_t standard = TextStyleIdByName(database, "Standard")) return standard;
    return database.textStyleCount != 0 ? database.textStyles[0].id : 0;
}

// The flags survive two casts: a group 70 of 200 is parsed as -56 and stored as 200 again. The
// colour keeps its sign, so -7 stays -7 in 16 bits.
void AddLayer(DrawingDatabase& database, const ParsedLayer& parsed) {
    LayerRecord record;
    // Clearing has to come before the fields are set; it also supplies the linetypeId of 0 that
    // stands when no name is looked up.
    Clear(record);
    CopyText(record.name, parsed.name);
    record.flags = static_cast<uint8_t>(parsed.flags);
    record.colour = static_cast<int16_t>(parsed.colour);
    record.pen = parsed.pen;
    // An unknown or missing linetype leaves linetypeId 0: the layer still gives its colour.
    if (parsed.linetypeName[0] != '\0') record.linetypeId = LinetypeIdByName(database, parsed.linetypeName);
    AddTableRecord(database, kTableLayer, &record);
}

void AddLinetype(DrawingDatabase& database, const ParsedLinetype& parsed) {
    LinetypeRecord record;
    Clear(record);
    CopyText(record.name, parsed.name);
    record.flags = static_cast<uint8_t>(parsed.flags);
    CopyText(record.description, parsed.description);
    // The count declared by group 73 and the number of lengths kept are stored separately and can
    // differ: a linetype declaring and listing 40 dashes gets dashCount 40 and dashesRead 30.
    record.dashCount = static_cast<uint16_t>(parsed.dashCount);
    record.dashesRead = static_cast<uint8_t>(parsed.dashesRead);
    // The whole array is copied, sized by the record, so the parsed array must be at least as
    // large. Slots past dashesRead are zero because the reader starts from an empty struct.
    std::memcpy(record.dashes, parsed.dashes, sizeof record.dashes);
    record.patternLength = parsed.patternLength;
    AddTableRecord(database, kTableLinetype, &record);
}

// Groups missing from the STYLE record arrive as zero or empty text and are stored that way; a
// style without group 41, for example, gets a widthFactor of 0.
void AddStyle(DrawingDatabase& database, const ParsedStyle& parsed) {
    TextStyleRecord record;
    Clear(record);
    CopyText(record.name, parsed.name);
    record.flags = static_cast<uint8_t>(parsed.flags);
    record.generationFlags = static_cast<uint8_t>(parsed.generationFlags);
    CopyText(record.fontFile, parsed.fontFile);
    record.obliqueAngle = parsed.obliqueAngle;
    record.fixedHeight = parsed.fixedHeight;
    record.widthFactor = parsed.widthFactor;
    record.lastHeight = parsed.lastHeight;
    // The handle is kept so that DimStyleTextStyleId can later match a dimension style's group 340
    // against it.
    CopyText(record.handle, parsed.handle);
    CopyText(record.faceName, parsed.faceName);
    record.faceFlags = parsed.faceFlags;
    AddTableRecord(database, kTableStyle, &record);
}

void AddDimStyle(DrawingDatabase& database, const ParsedDimStyle& parsed) {
    DimStyleRecord record;
    Clear(record);
    CopyText(record.name, parsed.name);
    record.flags = static_cast<uint8_t>(parsed.flags);
    record.arrowSize = parsed.arrowSize;
    CopyText(record.arrowBlock1, parsed.arrowBlock1);
    CopyText(record.arrowBlock2, parsed.arrowBlock2);
    record.dimLineColour = static_cast<int16_t>(parsed.dimLineColour);
    record.extLineColour = static_cast<int16_t>(parsed.extLineColour);
    record.textColour = static_cast<int16_t>(parsed.textColour);
    record.dimLineExtension = parsed.dimLineExtension;
    record.extLineExtension = parsed.extLineExtension;
    record.extLineOffset = parsed.extLineOffset;
    record.textGap = parsed.textGap;
    record.textHeight = parsed.textHeight;
    record.textAbove = static_cast<int8_t>(parsed.textAbove);
    // The handle is resolved now, against the text styles added so far, so the result depends on
    // the order of the tables in the file.
    record.textStyleId = DimStyleTextStyleId(database, parsed.textStyleHandle);
    AddTableRecord(database, kTableDimStyle, &record);
}

// The kind must be the one ReadTableRecord just returned: only that member of parsed was filled,
// and the others may still hold records of earlier tables.
void AddParsedRecord(DrawingDatabase& database, uint32_t kind, const ParsedTableRecord& parsed) {
    switch (kind) {
        case kTableLayer: AddLayer(database, parsed.layer); break;
        case kTableLinetype: AddLinetype(database, parsed.linetype); break;
        case kTableStyle: AddStyle(database, parsed.style); break;
        case kTableDimStyle: AddDimStyle(database, parsed.dimStyle); break;
        default: break;
    }
}

}  // namespace

bool HandlesEqual(const char* a, const char* b) {
    while (*a == '0') ++a;
    while (*b == '0') ++b;
    // Without this test two missing handles would compare equal, and a dimension style naming no
    // text style would take the first one stored without a handle.
    if (*a == '\0' || *b == '\0') return false;
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (AsciiLower(*a) != AsciiLower(*b)) return false;
    }
    // The loop stops at the end of the shorter text, so both must have ended: "0A3" equals "a3",
    // but "A3" and "A3F" differ here as '\0' against 'F'.
    return *a == *b;
}

int ReadLayerRecord(GroupReader& reader, ParsedLayer& parsed) {
    // ReadTables passes the same buffer for record after record, so without this reset a layer
    // lacking a group would inherit the value of the layer before it.
    parsed = ParsedLayer{};
    ReadRecordGroups(reader, [&](const GroupPair& pair) {
        switch (pair.code) {
            case 2: CopyText(parsed.name, pair.value); break;
            case 6: CopyText(parsed.linetypeName, pair.value); break;
            case 62: parsed.colour = ParseInt(pair.value); break;
            case 70: parsed.flags = ParseFlags(pair.value); break;
            // Groups 370 and 420 share one pen value, so each call is given the pen built so far
            // and not a fresh one.
            case 370: parsed.pen = PenWithLineweight(parsed.pen, ParseLong(pair.value)); break;
            case 420: parsed.pen = PenWithTrueColour(parsed.pen, ParseLong(pair.value)); break;
            default: break;
        }
    });
    return 1;
}

int ReadLinetypeRecord(GroupReader& reader, ParsedLinetype& parsed) {
    parsed = ParsedLinetype{};
    ReadRecordGroups(reader, [&](const GroupPair& pair) {
        switch (pair.code) {
            case 2: CopyText(parsed.name, pair.value); break;
            case 3: CopyText(parsed.description, pair.value); break;
            case 40: parsed.patternLength = ParseReal(pair.value); break;
            case 49:
                // Dash lengths beyond the fixed 30 slots of a linetype are dropped.
                if (parsed.dashesRead < kMaxDashes) parsed.dashes[parsed.dashesRead++] = ParseReal(pair.value);
                break;
            case 70: parsed.flags = ParseFlags(pair.value); break;
            case 73: parsed.dashCount = ParseInt(pair.value); break;
            default: break;
        }
    });
    return 1;
}

int ReadStyleRecord(GroupReader& reader, ParsedStyle& parsed) {
    parsed = ParsedStyle{};
    // The TrueType face of a style is kept in the extended data of this application: its first
    // string is the family, its long the style flags.
    bool faceData = false;
    // Both flags outlive a single pair: the meaning of groups 1000 and 1071 depends on the 1001
    // that came before them.
    bool faceNameRead = false;
    ReadRecordGroups(reader, [&](const GroupPair& pair) {
        switch (pair.code) {
            // Each 1001 opens the data of another application, so a different name switches
            // faceData off again and its strings and longs are ignored.
            case 1001: faceData = EqualsIgnoringAsciiCase(pair.value, kFaceApplication); break;
            case 1000:
                // The test has to precede the update of faceNameRead below. With 1001 "ACAD", 1000
                // "First", 1000 "Second", the face name is "First"; an empty first string also
                // counts as read.
                if (faceData && !faceNameRead) CopyText(parsed.faceName, pair.value);
                faceNameRead = faceNameRead || faceData;
                break;
            case 1071:
                if (faceData) parsed.faceFlags = static_cast<uint32_t>(ParseInt(pair.value));
                break;
            case 2: CopyText(parsed.name, pair.value); break;
            case 3: CopyText(parsed.fontFile, pair.value); break;
            case 5: CopyText(parsed.handle, pair.value); break;
            case 40: parsed.fixedHeight = ParseReal(pair.value); break;
            case 41: parsed.widthFactor = ParseReal(pair.value); break;
            case 42: parsed.lastHeight = ParseReal(pair.value); break;
            case 50: parsed.obliqueAngle = ParseReal(pair.value); break;
            case 70: parsed.flags = ParseFlags(pair.value); break;
            case 71: parsed.generationFlags = ParseInt(pair.value); break;
            default: break;
        }
    });
    return 1;
}

int ReadDimStyleRecord(GroupReader& reader, ParsedDimStyle& parsed) {
    parsed = ParsedDimStyle{};
    ReadRecordGroups(reader, [&](const GroupPair& pair) {
        switch (pair.code) {
            case 2: CopyText(parsed.name, pair.value); break;
            case 6: CopyText(parsed.arrowBlock1, pair.value); break;
            case 7: CopyText(parsed.arrowBlock2, pair.value); break;
            case 41: parsed.arrowSize = ParseReal(pair.value); break;
            case 42: parsed.extLineOffset = ParseReal(pair.value); break;
            case 44: parsed.extLineExtension = ParseReal(pair.value); break;
            case 46: parsed.dimLineExtension = ParseReal(pair.value); break;
            case 70: parsed.flags = ParseFlags(pair.value); break;
            case 77: parsed.textAbove = ParseInt(pair.value); break;
            case 140: parsed.textHeight = ParseReal(pair.value); break;
            case 147: parsed.textGap = ParseReal(pair.value); break;
            case 176: parsed.dimLineColour = ParseInt(pair.value); break;
            case 177: parsed.extLineColour = ParseInt(pair.value); break;
            case 178: parsed.textColour = ParseInt(pair.value); break;
            // Only the text of the handle is kept here, since this reader has no access to the
            // database; AddDimStyle turns it into an id.
            case 340: CopyText(parsed.textStyleHandle, pair.value); break;
            default: break;
        }
    });
    return 1;
}

// ReadTables calls this after each record to learn whether ReadTableRecord has passed the end of
// the table, which resets tableKind.
uint32_t CurrentTableKind(const GroupReader& reader) {
    return reader.sectionState == kSectionTables ? reader.tableKind : kTableNone;
}

// The pair right after (0, "TABLE") is taken as the name, so the reader must stand exactly there,
// as NextTable leaves it.
uint32_t RecognizeTable(GroupReader& reader) {
    GroupPair& pair = reader.currentPair;
    ReadPair(reader, pair);
    // An unknown name gives kTableOther and not kTableNone, because ReadTables takes kTableNone as
    // the end of the section and would miss the tables that follow.
    uint32_t kind = kTableOther;
    if (Is(pair, "LAYER")) {
        kind = kTableLayer;
    } else if (Is(pair, "LTYPE")) {
        kind = kTableLinetype;
    } else if (Is(pair, "STYLE")) {
        kind = kTableStyle;
    } else if (Is(pair, "DIMSTYLE")) {
        kind = kTableDimStyle;
    }
    reader.tableKind = kind;
    return kind;
}

uint32_t NextTable(GroupReader& reader) {
    // Once ReadTableRecord has passed ENDSEC, a further search would run on into the sections
    // after this one.
    if (reader.sectionState != kSectionTables) return kTableNone;
    if (FindPair(reader, 0, "TABLE") == 0) return kTableNone;
    return RecognizeTable(reader);
}

// Works in two steps: find and read one record of the current table, then look ahead for the end
// of the table and of the section. The return value describes the record, while tableKind and
// sectionState describe where the reader now stands.
uint32_t ReadTableRecord(GroupReader& reader, ParsedTableRecord& parsed) {
    if (reader.sectionState != kSectionTables) return kTableNone;
    // A caller may start here without NextTable, and the next table is then opened first.
    // ReadTables has already opened one whenever it calls.
    if (reader.tableKind == kTableNone && NextTable(reader) == kTableNone) {
        reader.sectionState = kSectionNone;
        return kTableNone;
    }
    uint32_t result = kTableNone;
    switch (reader.tableKind) {
        case kTableDimStyle:
            // A failed search leaves only the switch, with result still kTableNone, so the end
            // checks below run even when no record was read.
            if (FindPair(reader, 0, "DIMSTYLE") == 0) break;
            ReadDimStyleRecord(reader, parsed.dimStyle);
            result = kTableDimStyle;
            break;
        case kTableLayer:
            if (FindPair(reader, 0, "LAYER") == 0) break;
            ReadLayerRecord(reader, parsed.layer);
            result = kTableLayer;
            break;
        case kTableLinetype:
            if (FindPair(reader, 0, "LTYPE") == 0) break;
            ReadLinetypeRecord(reader, parsed.linetype);
            result = kTableLinetype;
            break;
        case kTableStyle:
            if (FindPair(reader, 0, "STYLE") == 0) break;
            ReadStyleRecord(reader, parsed.style);
            result = kTableStyle;
            break;
        default: break;
    }

    GroupPair& pair = reader.currentPair;
    MarkPosition(reader);
    ReadPair(reader, pair);
    if (pair.code != 0 || !Is(pair, "ENDTAB")) {
        // The pair belongs to what follows, such as the (0, "LAYER") of the next layer, and the
        // next call has to find it again.
        RestorePosition(reader);
        return result;
    }
    reader.tableKind = kTableNone;
    // A new mark is needed after ENDTAB; restoring to the earlier one would deliver ENDTAB a
    // second time.
    MarkPosition(reader);
    ReadPair(reader, pair);
    if (pair.code == 0 && Is(pair, "ENDSEC")) {
        reader.sectionState = kSectionNone;
    } else {
        RestorePosition(reader);
    }
    // For the last record of a table this is still its kind although tableKind is already
    // kTableNone, which is how the caller knows there is a record to store.
    return result;
}

// For a LAYER table of two records, the first read leaves tableKind at kTableLayer and the loop
// goes on; the second passes ENDTAB, is added, and then ends the inner loop.
void ReadTables(DrawingDatabase& database, GroupReader& reader) {
    ParsedTableRecord parsed{};
    uint32_t kind = NextTable(reader);
    while (kind != kTableNone) {
        if (IsKeptTable(kind)) {
            uint32_t read = ReadTableRecord(reader, parsed);
            while (read == kind) {
                // The record is added before the table's state is tested; the other way round, the
                // last record of each table would be lost.
                AddParsedRecord(database, kind, parsed);
                // Reading on after the table has closed would make ReadTableRecord open the next
                // table itself and return a record of another kind, which this loop would drop.
                if (CurrentTableKind(reader) != kind) break;
                read = ReadTableRecord(reader, parsed);
            }
        }
        if (reader.sectionState != kSectionTables) break;
        // For a table that is not kept, this search for the next (0, "TABLE") is what skips its
        // records.
        kind = NextTable(reader);
    }
}

}  // namespace dozevuv
