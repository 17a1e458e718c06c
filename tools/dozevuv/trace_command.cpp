// dozevuv trace FILE: every host call of a read on standard output, one line each, in the
// format of the golden trace files.
#include <cstdio>

#include "command.h"
#include "trace_sink.h"

namespace dozevuv::cli {
namespace {

int RunTrace(const CommandLine& line) {
    TraceSink sink([](const std::string& call) {
        std::fwrite(call.data(), 1, call.size(), stdout);
        std::fputc('\n', stdout);
    });
    InputFile input(line.Positional()[0]);
    const int result = ReadDrawing(line, input, sink);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintError("cannot write to standard output: " + ErrnoText());
        return kExitCannotWrite;
    }
    return result;
}

const CommandRegistrar registrar{
    Command{"trace", "FILE", "print every host call of reading FILE, one per line", RunTrace}};

}  // namespace
}  // namespace dozevuv::cli
