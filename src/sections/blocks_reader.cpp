// The blocks loop: each BLOCK header becomes a BlockRecord, and the entities up to its ENDBLK
// go into that block's store. Every step consumes input, so the loop ends with the file.
#include "sections/blocks_reader.h"

#include <cstring>

#include "base/text.h"
#include "database/drawing_database.h"
#include "entities/name_lookup.h"
#include "entities/storage_loop.h"
#include "groups/numbers.h"
#include "groups/pair_search.h"

namespace dozevuv {

void ReadBlockHeader(GroupReader& reader, ParsedBlockHeader& header) {
    header = ParsedBlockHeader{};
    GroupPair& pair = reader.currentPair;
    // The external reference path (group 1) and everything else not listed is ignored.
    for (;;) {
        MarkPosition(reader);
        ReadPair(reader, pair);
        if (pair.code == 0) break;
        switch (pair.code) {
            case 2:
            case 3: CopyText(header.name, pair.value); break;
            case 8: CopyText(header.layerName, pair.value); break;
            case 70: header.flags = ParseInt(pair.value); break;
            case 10: header.basePoint[0] = ParseReal(pair.value); break;
            case 20: header.basePoint[1] = ParseReal(pair.value); break;
            case 30: header.basePoint[2] = ParseReal(pair.value); break;
            default: break;
        }
    }
    if (std::strcmp(pair.value, "ENDBLK") != 0) {
        // The block's first entity: ReadEntity reads its group 0 pair again.
        RestorePosition(reader);
        reader.blockOpen = 1;
        return;
    }
    reader.blockOpen = 0;
    do {
        MarkPosition(reader);
        ReadPair(reader, pair);
    } while (pair.code != 0);
    if (std::strcmp(pair.value, "ENDSEC") == 0) {
        reader.sectionState = kSectionNone;
    } else {
        RestorePosition(reader);
    }
}

int NextBlock(GroupReader& reader, ParsedBlockHeader& header) {
    if (reader.sectionState != kSectionBlocks) return 0;
    if (FindPair(reader, 0, "BLOCK") == 0) return 0;
    ReadBlockHeader(reader, header);
    return 1;
}

void ReadBlocks(DrawingDatabase& database, GroupReader& reader) {
    ParsedBlockHeader header{};
    while (NextBlock(reader, header) != 0) {
        BlockRecord record;
        // Cleared with its padding: the record is copied byte for byte into the block list.
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        CopyText(record.name, header.name);
        record.flags = static_cast<uint8_t>(header.flags);
        std::memcpy(record.basePoint, header.basePoint, sizeof record.basePoint);
        if (header.layerName[0] != '\0') record.layerId = LayerIdByName(database, header.layerName);
        const uint32_t blockId = AddBlock(database, record);
        // Block id 0 would mean model space: a refused block's entities must not land there.
        if (blockId != 0) {
            StoreEntities(database, reader, blockId);
        } else {
            SkipEntities(reader);
        }
        if (reader.sectionState != kSectionBlocks) break;
    }
    reader.blockOpen = 0;
}

}  // namespace dozevuv
