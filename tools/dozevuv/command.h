// The command registry of the dozevuv host: each command lives in its own file and registers
// itself with a static CommandRegistrar; main.cpp parses the line and dispatches by name.
#ifndef DOZEVUV_TOOLS_COMMAND_H
#define DOZEVUV_TOOLS_COMMAND_H

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dozevuv/dozevuv.h"
#include "dozevuv/sink.h"
#include "input_file.h"

namespace dozevuv::cli {

// Exit codes shared by every command.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailure = 1,      // the command ran and its answer is "no" (check), or the read failed
    kExitUsage = 2,        // usage error or unknown option
    kExitCannotOpen = 3,   // the input cannot be opened or read
    kExitNotDxf = 4,       // the input is not a DXF file
    kExitCannotWrite = 5,  // the output cannot be written
};

// One option a command accepts besides the shared reading options. Options are given as
// "NAME VALUE", "NAME=VALUE" (long names) or, for flags, "NAME" alone.
struct OptionSpec {
    const char* name;       // "-o" or "--width"; CommandLine looks options up by this name
    const char* alias;      // a second spelling ("--output") or nullptr
    const char* valueName;  // "FILE" when the option takes a value, nullptr for a flag
    const char* help;       // one line for "dozevuv COMMAND --help"
};

// The shared reading options: --unit inch|mm, --drawing full|compatible, --fonts DIR,
// --default-font NAME, --progress.
struct ReadOptions {
    bool unitGiven = false;
    int unit = QV_UNIT_INCH;  // or QV_UNIT_MM
    // The command draws as CAD programs show drawings unless told otherwise: it is for people.
    int drawingMode = QV_DRAW_FULL;  // or QV_DRAW_COMPATIBLE
    bool fontFolderGiven = false;
    std::string fontFolder;
    bool defaultFontGiven = false;
    std::string defaultFont;
    bool progress = false;
};

// A parsed command line: positional arguments in order, the command's own options, and the
// reading options. Only options the command declared (or the reading options, when it reads
// a drawing) reach it; anything else is a usage error before the command runs.
class CommandLine {
public:
    CommandLine(std::string command, std::vector<std::string> positional,
                std::vector<std::pair<std::string, std::string>> options, ReadOptions read)
        : command_(std::move(command)),
          positional_(std::move(positional)),
          options_(std::move(options)),
          read_(std::move(read)) {}

    const std::string& Command() const { return command_; }
    const std::vector<std::string>& Positional() const { return positional_; }
    // True when the option (by its OptionSpec name) was given, flag or value.
    bool Has(std::string_view name) const;
    // The value of the last occurrence of a value option, or nullptr when it was not given.
    const std::string* Value(std::string_view name) const;
    const ReadOptions& Read() const { return read_; }

private:
    std::string command_;
    std::vector<std::string> positional_;
    std::vector<std::pair<std::string, std::string>> options_;
    ReadOptions read_;
};

struct Command {
    const char* name;
    const char* usage;    // what follows "dozevuv NAME", e.g. "FILE -o OUT"
    const char* summary;  // one line for "dozevuv --help"
    int (*run)(const CommandLine&);
    std::span<const OptionSpec> options = {};
    bool readsDrawing = true;  // accepts the shared reading options
    int positionalCount = 1;   // exact number of positional arguments, -1 for any
};

// Adds a copy of the command to the registry; use as a namespace-scope static in the command's file:
//   static const CommandRegistrar registrar{Command{"info", "FILE", "...", RunInfo}};
struct CommandRegistrar {
    explicit CommandRegistrar(const Command& command);
};

// Every registered command, sorted by name.
std::vector<const Command*> RegisteredCommands();
const Command* FindCommand(std::string_view name);

// "dozevuv: MESSAGE" on standard error, one line.
void PrintError(std::string_view message);
// The errno text of the last failed call, for "cannot open 'x': ..." messages.
std::string ErrnoText();

// Checks the input of a command, after copying it first where it must be (InputFile::Prepare):
// kExitOk, or one line on standard error and kExitCannotOpen (missing, unreadable, a directory,
// no copy) or kExitNotDxf.
int CheckInput(InputFile& input);

// Applies the reading options through qvSetUnit, qvSetDrawingMode, qvSetFontFolder and
// qvSetDefaultFontName.
void ApplyReadOptions(const ReadOptions& options);

// Reads the drawing through the exported functions into sink, after CheckInput and
// ApplyReadOptions, with a progress bar on standard error for --progress. Returns an exit code.
int ReadDrawing(const CommandLine& line, InputFile& input, IReaderSink& sink);

}  // namespace dozevuv::cli

#endif
