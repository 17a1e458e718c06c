// ReadDrawing: one read through the exported functions, as any host makes it; the context is
// released on every path.
#include <memory>
#include <optional>

#include "command.h"
#include "dozevuv/dozevuv.h"
#include "progress_sink.h"

namespace dozevuv::cli {
namespace {

struct ContextCloser {
    void operator()(ReaderContext* context) const { qvTerminateReader(context); }
};

}  // namespace

int ReadDrawing(const CommandLine& line, InputFile& input, IReaderSink& sink) {
    if (const int checked = CheckInput(input); checked != kExitOk) return checked;
    ApplyReadOptions(line.Read());

    std::optional<ProgressSink> progress;
    IReaderSink* target = &sink;
    if (line.Read().progress) target = &progress.emplace(sink);

    ReaderContext* raw = nullptr;
    if (qvInitReader(&raw, target) != QV_OK) {
        PrintError("out of memory");
        return kExitFailure;
    }
    std::unique_ptr<ReaderContext, ContextCloser> context(raw);
    if (qvReadFile(context.get(), input.Path().c_str()) != QV_OK) {
        progress.reset();
        PrintError("reading '" + input.Name() + "' failed");
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace dozevuv::cli
