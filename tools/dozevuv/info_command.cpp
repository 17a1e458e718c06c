// dozevuv info FILE: what a read puts in the drawing database, one fact per line: the table
// sizes, the blocks (generated ones included) and the stored entities by kind.
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "command.h"
#include "database/drawing_database.h"
#include "database/entity_store.h"
#include "dozevuv/dozevuv.h"
#include "progress_sink.h"
#include "reader/database_read.h"
#include "reader/settings.h"
#include "trace_sink.h"

namespace dozevuv::cli {
namespace {

struct KindName {
    uint16_t kind;
    const char* name;
};

// The stored kinds in EntityKind order, by their DXF entity names.
constexpr KindName kStoredKinds[] = {
    {kKindLine, "LINE"},         {kKindPoint, "POINT"},   {kKindCircle, "CIRCLE"},
    {kKindEllipse, "ELLIPSE"},   {kKindText, "TEXT"},     {kKindArc, "ARC"},
    {kKindSolid, "SOLID"},       {kKindTrace, "TRACE"},   {kKindInsert, "INSERT"},
    {kKindPolyline, "POLYLINE"}, {kKindFace, "3DFACE"},   {kKindDimension, "DIMENSION"},
    {kKindMText, "MTEXT"},       {kKindLeader, "LEADER"}, {kKindLwPolyline, "LWPOLYLINE"},
    {kKindXLine, "XLINE"},       {kKindRay, "RAY"},       {kKindSpline, "SPLINE"},
    {kKindAttrib, "ATTRIB"},     {kKindAttDef, "ATTDEF"},
};
constexpr std::size_t kKindCount = std::size(kStoredKinds);

// POLYLINE flags (group 70) of a polygon mesh and a polyface mesh.
constexpr uint16_t kMeshFlags = 16 | 64;

// The stored entities by kind, and how many of the POLYLINEs are meshes.
struct KindCounts {
    std::array<uint64_t, kKindCount> kinds{};
    uint64_t meshes = 0;
};

// Adds the entities of model space (blockName null) or of one block to counts.
void CountEntities(DrawingDatabase& database, const char* blockName, KindCounts& counts) {
    EntityHeader header{};
    EntityBodyBuffer body{};
    for (uint32_t id = NavigateEntities(database, blockName, &header, &body, kNavFirst); id != 0;
         id = NavigateEntities(database, blockName, &header, &body, kNavNext)) {
        for (std::size_t i = 0; i < kKindCount; ++i) {
            if (kStoredKinds[i].kind == header.kind) ++counts.kinds[i];
        }
        if (header.kind == kKindPolyline && (body.polyline.flags & kMeshFlags) != 0) ++counts.meshes;
    }
}

// The facts of counts, each kind that has entities and then the meshes among the POLYLINEs.
void AddCountFacts(std::string& out, const char* where, const KindCounts& counts) {
    auto fact = [&out, where](const std::string& what, uint64_t count) {
        if (count != 0) out += std::string(where) + ' ' + what + ' ' + std::to_string(count) + '\n';
    };
    for (std::size_t i = 0; i < kKindCount; ++i) fact(kStoredKinds[i].name, counts.kinds[i]);
    fact("POLYLINE meshes", counts.meshes);
}

std::string Describe(DrawingDatabase& database) {
    std::string out;
    auto fact = [&out](const std::string& what, uint64_t count) { out += what + ' ' + std::to_string(count) + '\n'; };
    fact("layers", database.layerCount);
    fact("linetypes", database.linetypeCount);
    fact("textstyles", database.textStyleCount);
    fact("dimstyles", database.dimStyleCount);
    fact("blocks", database.blockCount);

    KindCounts model{};
    CountEntities(database, nullptr, model);
    KindCounts inBlocks{};
    for (uint32_t i = 0; i < database.blockCount; ++i) CountEntities(database, database.blocks[i].name, inBlocks);
    AddCountFacts(out, "model", model);
    AddCountFacts(out, "inblocks", inBlocks);
    return out;
}

int RunInfo(const CommandLine& line) {
    InputFile input(line.Positional()[0]);
    if (const int checked = CheckInput(input); checked != kExitOk) return checked;
    ApplyReadOptions(line.Read());

    // Nothing is drawn: the only host call of a read without rendering is SetProgress.
    TraceSink discard([](const std::string&) {});
    std::optional<ProgressSink> progress;
    IReaderSink* sink = line.Read().progress ? &progress.emplace(discard) : nullptr;

    // The read of qvReadFile without the drawing; the counts come from the database it leaves,
    // which no export shows.
    std::string facts;
    try {
        DatabaseHandle database;
        ReadDatabase(database, input.Path().c_str(), sink, SnapshotSettings().drawingMode);
        progress.reset();
        if (!database) {
            PrintError("out of memory");
            return kExitFailure;
        }
        facts = Describe(*database);
    } catch (const std::exception&) {
        progress.reset();
        PrintError("reading '" + input.Name() + "' failed");
        return kExitFailure;
    }
    std::fwrite(facts.data(), 1, facts.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintError("cannot write to standard output: " + ErrnoText());
        return kExitCannotWrite;
    }
    return kExitOk;
}

const CommandRegistrar registrar{
    Command{"info", "FILE", "print the table sizes, blocks and stored entities by kind of FILE", RunInfo}};

}  // namespace
}  // namespace dozevuv::cli
