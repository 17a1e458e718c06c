// dozevuv check FILE: the library's own test whether a file is DXF, as an exit status.
#include "command.h"

namespace dozevuv::cli {
namespace {

int RunCheck(const CommandLine& line) {
    InputFile input(line.Positional()[0]);
    const int checked = CheckInput(input);
    // A file that opens but is not DXF is the command's "no", not an error of the input.
    return checked == kExitNotDxf ? kExitFailure : checked;
}

const CommandRegistrar registrar{Command{"check",
                                         "FILE",
                                         "exit 0 when FILE looks like DXF, else 1 (3 when it cannot be read)",
                                         RunCheck,
                                         {},
                                         false}};

}  // namespace
}  // namespace dozevuv::cli
