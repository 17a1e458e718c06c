// DrawingDatabase: the four symbol tables, the block list and model space of one drawing. The
// tables and the block list grow as records are added, up to the bounds of base/limits.h, and
// growing moves their records. Ids come from one counter: the first record ever added gets 16.
#ifndef DOZEVUV_DATABASE_DRAWING_DATABASE_H
#define DOZEVUV_DATABASE_DRAWING_DATABASE_H

#include <cstdint>
#include <memory>

#include "database/entity_store.h"
#include "database/name_index.h"
#include "database/record_array.h"
#include "database/table_records.h"
#include "database/vertex_pool.h"

namespace dozevuv {

inline constexpr uint32_t kFirstId = 16;

// The records of a table or of the block list are its first count entries, in the order
// added, so their ids rise with their indices. Each has an index of its names.
struct DrawingDatabase {
    RecordArray<LayerRecord> layers;
    RecordArray<LinetypeRecord> linetypes;
    RecordArray<TextStyleRecord> textStyles;
    RecordArray<DimStyleRecord> dimStyles;
    NameIndex layerNames, linetypeNames, textStyleNames, dimStyleNames;
    uint32_t layerCount, linetypeCount, textStyleCount, dimStyleCount;
    uint32_t layerCursor, linetypeCursor, textStyleCursor, dimStyleCursor;
    EntityStore modelSpace;
    RecordArray<BlockRecord> blocks;
    NameIndex blockNames;
    uint32_t blockCount;
    uint32_t blockCursor;
    uint32_t lastId;
    uint32_t dimBlockNumber;
    uint32_t live;
    double dimArrowSize;
    // $LTSCALE: the lengths of every linetype pattern are times this.
    double linetypeScale = 1.0;
    int32_t pointMode;          // $PDMODE: the figure of a POINT (0 to 4) plus 32 a circle, 64 a square
    double pointSize;           // $PDSIZE: > 0 absolute, 0 5 % of the drawing height, < 0 -$PDSIZE % of it
    int32_t defaultLineweight;  // $LWDEFAULT: what lineweight DEFAULT is, a standard lineweight
    int32_t fileVersion;        // $ACADVER: the number after "AC" (1021 for AC1021, UTF-8 text from there on); 0 unknown
    int32_t codePage;           // $DWGCODEPAGE: the number of ANSI_1251, DOS932 and the like; 0 unknown
    uint64_t sourceSize;        // bytes of the file read into it; bounds the work of drawing it
    VertexPool vertices;        // the vertex arrays of every store's records
    // Set while other threads read the four tables: AddTableRecord refuses every record then,
    // so that no table grows under them.
    uint32_t tablesShared;
};

// Releases every store and vertex array of a database (DestroyDatabase's work).
struct DatabaseDeleter {
    void operator()(DrawingDatabase* database) const;
};
using DatabaseHandle = std::unique_ptr<DrawingDatabase, DatabaseDeleter>;

// A new, empty database, or null when the memory cannot be had.
DatabaseHandle CreateDatabase();
// Releases the database; 1 when released (also the stores and vertex arrays), 0 for null.
int DestroyDatabase(DatabaseHandle& database);

// Looks a record up or steps through a table; record is in (id and/or name) and out (a copy
// of the record found). kind 0 searches all tables, so record must then hold any record
// (TableRecordBuffer); steps need one of the four kinds. Returns the id found, 0 if none.
uint32_t FindTableRecord(DrawingDatabase& database, uint32_t kind, uint32_t mode, void* record);
// Adds a copy of record (its id is ignored) to the table; the new id, 0 if refused (table at
// limits::kMaxTableRecords, name taken, a layer's non-zero linetypeId or a dimension style's
// textStyleId unknown, no memory to grow the table, tablesShared set).
uint32_t AddTableRecord(DrawingDatabase& database, uint32_t kind, const void* record);
// Block navigation (mode compared as a whole value); the id found, 0 if none.
uint32_t NavigateBlocks(DrawingDatabase& database, uint32_t mode, BlockRecord& block);
// The id of the block named name, with the block cursor moved to it (NavigateBlocks by name
// without the copy of the record); 0 when there is none.
uint32_t SelectBlockByName(DrawingDatabase& database, const char* name);
int BlockIndexById(const DrawingDatabase& database, uint32_t id);
int BlockIndexByName(const DrawingDatabase& database, const char* name);
// The block an INSERT draws: by its id, or by its name when it was stored before its block
// was defined; -1 when there is none.
int InsertedBlockIndex(const DrawingDatabase& database, const InsertBody& insert);
// The block a DIMENSION draws: the block of its name when it keeps one (it was stored before
// the file's block of that name, which is drawn in place of the one built for it), else the
// block of its id; -1 when there is none.
int DimensionBlockIndex(const DrawingDatabase& database, const DimensionBody& dimension);
// Adds a block (its id and store are ignored) with an empty store; the new id, 0 if refused
// (limits::kMaxBlocks blocks, name taken, no memory).
uint32_t AddBlock(DrawingDatabase& database, const BlockRecord& block);

}  // namespace dozevuv

#endif
