// Fuzzes the reads in parts on threads against the read on the calling thread alone: the bytes
// are read and drawn twice, once one entity after another with every search on the calling
// thread, once with the ENTITIES section and the long searches cut into parts of a few hundred
// bytes on several threads. Both must leave the same database and the reader in the same state,
// and make the same host calls in the same order; a difference aborts, after printing the shape
// and the first lines that differ. Text is drawn with the Hershey SHX fonts of the test data.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "database/drawing_database.h"
#include "database/entity_store.h"
#include "database/vertex_array.h"
#include "fuzz_file.h"
#include "groups/group_reader.h"
#include "groups/read_shape.h"
#include "render/render_context.h"
#include "render/render_pass.h"
#include "sections/section_driver.h"
#include "trace_sink.h"

namespace dozevuv {
namespace {

// A hash of the input's bytes: what it chooses, an input saved by libFuzzer chooses again.
uint64_t InputHash(const uint8_t* data, std::size_t size) {
    uint64_t hash = 14695981039346656037u;
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211u;
    return hash;
}

// The shape of the read in parts: 1 to 4 entity threads and 2 to 4 search threads (the calling
// one counted), each shape reading nothing or up to 255 bytes alone first, in parts of 61 to
// 572 bytes.
ReadShape ShapeOf(uint64_t hash) {
    const auto take = [&hash](uint64_t range) {
        const auto value = static_cast<int32_t>(hash % range);
        hash /= range;
        return value;
    };
    ReadShape shape{};
    shape.entities.threads = 1 + take(4);
    shape.entities.aloneBytes = take(2) == 0 ? 0 : take(256);
    shape.entities.partBytes = 61 + take(512);
    shape.search.threads = 2 + take(3);
    shape.search.aloneBytes = take(2) == 0 ? 0 : take(256);
    shape.search.partBytes = 61 + take(512);
    return shape;
}

// The facts of a database that are cheap to compare, one line each: the table sizes, the ids,
// and of every store its size, record count, records by kind, the vertices of its records and a
// hash of its records' bytes with each vertex array hashed by its contents in place of its
// address (the addresses differ from read to read).
class DatabaseFacts {
public:
    explicit DatabaseFacts(std::vector<std::string>& lines) : lines_(lines) {}

    void Add(const DrawingDatabase& database) {
        Line("tables " + std::to_string(database.layerCount) + " " + std::to_string(database.linetypeCount) + " " +
             std::to_string(database.textStyleCount) + " " + std::to_string(database.dimStyleCount));
        Line("ids " + std::to_string(database.lastId) + " dim " + std::to_string(database.dimBlockNumber) + " blocks " +
             std::to_string(database.blockCount) + " cursor " + std::to_string(database.blockCursor));
        AddStore("model", database.modelSpace);
        for (uint32_t i = 0; i < database.blockCount; ++i) {
            AddStore("block " + std::to_string(database.blocks[i].id) + " " + database.blocks[i].name,
                     database.blocks[i].store);
        }
    }

    void Line(const std::string& line) { lines_.push_back(line); }

private:
    void Hash(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211u;
    }

    void AddStore(const std::string& name, const EntityStore& store) {
        hash_ = 14695981039346656037u;
        // Records by kind number; every stored kind's number is below 64.
        uint64_t kinds[64] = {};
        uint64_t vertices = 0;
        EntityHeader header;
        for (uint64_t offset = 0; ReadHeaderAt(store, offset, header) && header.nextOffset > offset;
             offset = header.nextOffset) {
            if (header.kind < std::size(kinds)) ++kinds[header.kind];
            const unsigned char* record = store.memory + offset;
            const unsigned char* end = store.memory + header.nextOffset;
            const unsigned char* body = record + sizeof(EntityHeader);
            // Records lie unaligned in a store: the body is looked at in an aligned copy.
            EntityBodyBuffer aligned{};
            std::memcpy(static_cast<void*>(&aligned), body,
                        std::min(sizeof aligned, static_cast<std::size_t>(end - body)));
            const ConstVertexArray array = VertexArrayOf(header.kind, static_cast<const void*>(&aligned));
            if (array.header == nullptr) {
                Hash(record, static_cast<std::size_t>(end - record));
                continue;
            }
            // The array's address differs from read to read: its contents are hashed instead.
            vertices += array.count;
            Hash(record, sizeof(EntityHeader));
            Hash(array.header->vertices, array.Bytes());
            const unsigned char* afterAddress = body + sizeof(VertexArrayHeader);
            Hash(afterAddress, static_cast<std::size_t>(end - afterAddress));
        }
        std::string line = name + ": used " + std::to_string(store.used) + " count " + std::to_string(store.count) +
                           " vertices " + std::to_string(vertices) + " hash " + std::to_string(hash_) + " kinds";
        for (const uint64_t count : kinds) line += " " + std::to_string(count);
        Line(line);
    }

    std::vector<std::string>& lines_;
    uint64_t hash_ = 0;
};

// The lines of one read and render: the host calls, then the reader's end state and the
// database's facts.
std::vector<std::string> ReadAndDraw(const std::string& path, const ReadShape& shape, DrawingMode mode) {
    std::vector<std::string> lines;
    TraceSink sink([&lines](const std::string& line) { lines.push_back(line); });
    std::unique_ptr<GroupReader> reader = OpenGroupReader(path.c_str());
    if (!reader) __builtin_trap();
    reader->drawingMode = mode;
    DatabaseHandle database = CreateDatabase();
    if (!database) __builtin_trap();
    ParseDxf(*database, *reader, &sink, shape);
    const std::string end = "reader at " + std::to_string(reader->position) + " section " +
                            std::to_string(reader->sectionState) + " budget " + std::to_string(reader->vertexBudget) +
                            " lowest " + std::to_string(reader->lowestVertexBudget);
    CloseGroupReader(reader);

    const auto render = std::make_unique<RenderContext>();
    render->sink = &sink;
    render->unitFactor = 1016.0;
    render->drawingMode = mode;
    CopyText(render->fontFolder, DOZEVUV_FUZZ_FONT_FOLDER);
    CopyText(render->defaultFontName, "hershey-simplex");
    RenderModelSpace(*database, *render);

    DatabaseFacts facts(lines);
    facts.Line(end);
    facts.Add(*database);
    return lines;
}

void PrintShape(const char* name, const PartShape& shape) {
    std::fprintf(stderr, "%s shape: %d threads, %d bytes alone, parts of %d bytes\n", name, shape.threads,
                 shape.aloneBytes, shape.partBytes);
}

}  // namespace
}  // namespace dozevuv

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dozevuv;
    const std::string& path = fuzz::WriteInput(data, size);
    const uint64_t hash = InputHash(data, size);
    // Both reads in one drawing mode, the hash's lowest bit's; the shape takes the other bits.
    const ReadShape shape = ShapeOf(hash / 2);
    const DrawingMode mode = hash % 2 == 0 ? DrawingMode::kCompatible : DrawingMode::kFull;
    const std::vector<std::string> alone = ReadAndDraw(path, kReadAlone, mode);
    const std::vector<std::string> inParts = ReadAndDraw(path, shape, mode);
    if (alone == inParts) return 0;
    std::fprintf(stderr, "%s drawing mode\n", mode == DrawingMode::kFull ? "full" : "compatible");
    PrintShape("entity", shape.entities);
    PrintShape("search", shape.search);
    const auto [a, b] = std::mismatch(alone.begin(), alone.end(), inParts.begin(), inParts.end());
    std::fprintf(stderr, "line %zu differs\nalone:    %s\nin parts: %s\n", static_cast<std::size_t>(a - alone.begin()),
                 a != alone.end() ? a->c_str() : "(none)", b != inParts.end() ? b->c_str() : "(none)");
    __builtin_trap();
}
