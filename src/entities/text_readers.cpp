// Kind readers of TEXT, MTEXT and DIMENSION: numbers plus the names and texts that storage
// resolves. Texts are cut to their fields; integers keep the low bits their field holds.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "base/limits.h"
#include "entities/entity_groups.h"
#include "entities/entity_reader.h"

namespace dozevuv {
namespace {

// MTEXT's text is its group 3 chunks in file order followed by its group 1 value; the joined
// text is cut to the field. chunkLength is how much of the field the chunks fill, so that a
// group 1 read before a chunk still comes after it.
void InsertChunk(MTextRecord& mtext, std::size_t& chunkLength, std::string_view chunk) {
    constexpr std::size_t kLast = sizeof mtext.text - 1;
    const std::size_t length = TextLength(mtext.text);
    const std::size_t n = std::min(chunk.size(), kLast - chunkLength);
    const std::size_t keptTail = std::min(length - chunkLength, kLast - chunkLength - n);
    std::memmove(mtext.text + chunkLength + n, mtext.text + chunkLength, keptTail);
    std::memcpy(mtext.text + chunkLength, chunk.data(), n);
    chunkLength += n;
    mtext.text[chunkLength + keptTail] = '\0';
}

// An oblique angle within the slant drawn: steeper ones at the limit, NaN upright.
double ObliqueDegrees(double degrees) {
    if (std::isnan(degrees)) return 0.0;
    return std::clamp(degrees, -limits::kMaxObliqueDegrees, limits::kMaxObliqueDegrees);
}

// TEXT, ATTRIB and ATTDEF share the groups of a text. An attribute has its flags in group 70,
// its tag in group 2 and its vertical alignment in group 74 (its group 73 is a field length). An
// ATTDEF shows its tag in model space; in a block, where only a constant one is drawn, its
// default value (group 1).
void ReadTextGroups(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data, uint16_t kind) {
    TextRecord& text = ResetRecord<TextRecord>(data);
    entity.kind = kind;
    const bool attribute = kind != kKindText;
    const bool showsTag = kind == kKindAttDef && reader.sectionState != kSectionBlocks;
    bool embedded = false;
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (InEmbeddedObject(reader, pair, embedded)) return;
        if (ApplyCommonGroup(pair, entity) || ApplyExtrusionGroup(reader, pair, entity) ||
            ApplyPointGroup(pair, 10, text.insertion) || ApplyPointGroup(pair, 11, text.alignment)) {
            return;
        }
        switch (pair.code) {
            case 1:
                if (!showsTag) CopyText(text.text, pair.value);
                break;
            case 2:
                if (showsTag) CopyText(text.text, pair.value);
                break;
            case 7: CopyText(text.styleName, pair.value); break;
            case 40: text.height = ParseReal(pair.value); break;
            case 41: text.widthFactor = ParseReal(pair.value); break;
            case 50: text.rotation = ParseReal(pair.value); break;
            case 70:
                if (attribute) text.attributeFlags = static_cast<uint8_t>(ParseInt(pair.value));
                break;
            case 51: text.obliqueAngle = static_cast<float>(ObliqueDegrees(ParseReal(pair.value))); break;
            case 71: text.generationFlags = static_cast<uint8_t>(ParseInt(pair.value)); break;
            case 72: text.hJustify = static_cast<uint8_t>(ParseInt(pair.value)); break;
            case 73:
                if (!attribute) text.vJustify = static_cast<uint8_t>(ParseInt(pair.value));
                break;
            case 74:
                if (attribute) text.vJustify = static_cast<uint8_t>(ParseInt(pair.value));
                break;
            default: break;
        }
    });
}

}  // namespace

int ReadTextEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    ReadTextGroups(reader, entity, data, kKindText);
    return 1;
}

int ReadAttribEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    ReadTextGroups(reader, entity, data, kKindAttrib);
    return 1;
}

int ReadAttDefEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    ReadTextGroups(reader, entity, data, kKindAttDef);
    return 1;
}

int ReadMTextEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    MTextRecord& mtext = ResetRecord<MTextRecord>(data);
    entity.kind = kKindMText;
    std::size_t chunkLength = 0;
    bool embedded = false;
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (InEmbeddedObject(reader, pair, embedded)) return;
        if (ApplyCommonGroup(pair, entity) || ApplyExtrusionGroup(reader, pair, entity) ||
            ApplyPointGroup(pair, 10, mtext.insertion) || ApplyPointGroup(pair, 11, mtext.direction)) {
            return;
        }
        switch (pair.code) {
            case 1: CopyText(mtext.text + chunkLength, sizeof mtext.text - chunkLength, pair.value); break;
            case 3: InsertChunk(mtext, chunkLength, pair.value); break;
            case 7: CopyText(mtext.styleName, pair.value); break;
            case 40: mtext.height = ParseReal(pair.value); break;
            case 41: mtext.referenceWidth = ParseReal(pair.value); break;
            case 44: mtext.lineSpacingFactor = ParseReal(pair.value); break;
            case 50: mtext.rotation = ParseReal(pair.value); break;
            case 71: mtext.attachment = static_cast<uint16_t>(ParseInt(pair.value)); break;
            case 72: mtext.drawingDirection = static_cast<uint16_t>(ParseInt(pair.value)); break;
            case 73: mtext.lineSpacingStyle = static_cast<uint16_t>(ParseInt(pair.value)); break;
            default: break;
        }
    });
    return 1;
}

int ReadDimensionEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    DimensionRecord& dimension = ResetRecord<DimensionRecord>(data);
    entity.kind = kKindDimension;
    // The text midpoint (11), points 15 and 16, the measurement and the angles of extension
    // lines (51, 52) are not read: the drawing comes from the dimension's block.
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (ApplyCommonGroup(pair, entity) || ApplyExtrusionGroup(reader, pair, entity) ||
            ApplyPointGroup(pair, 10, dimension.defPoint) || ApplyPointGroup(pair, 12, dimension.point12) ||
            ApplyPointGroup(pair, 13, dimension.point13) || ApplyPointGroup(pair, 14, dimension.point14)) {
            return;
        }
        switch (pair.code) {
            case 1: CopyText(dimension.text, pair.value); break;
            case 2: CopyText(dimension.blockName, pair.value); break;
            case 3: CopyText(dimension.dimStyleName, pair.value); break;
            case 50: dimension.lineRotation = ParseReal(pair.value); break;
            case 53: dimension.textRotation = ParseReal(pair.value); break;
            case 70: dimension.dimType = static_cast<uint32_t>(ParseInt(pair.value)); break;
            default: break;
        }
    });
    return 1;
}

}  // namespace dozevuv
