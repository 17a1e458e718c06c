// The command registry and what every command shares. The registry is a function-local
// static so that registrars in other files may run in any order before main.
#include "command.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "dozevuv/dozevuv.h"

namespace dozevuv::cli {
namespace {

// Commands are copied in: a registrar's argument is usually a temporary.
std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}

// unique_ptr does not call its deleter on a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool CommandLine::Has(std::string_view name) const {
    return std::any_of(options_.begin(), options_.end(), [&](const auto& option) { return option.first == name; });
}

// Searching from the back makes the last occurrence win: "-o a -o b" gives b. The pointer refers
// into options_ and is valid only as long as this object.
const std::string* CommandLine::Value(std::string_view name) const {
    for (auto it = options_.rbegin(); it != options_.rend(); ++it) {
        if (it->first == name) return &it->second;
    }
    return nullptr;
}

CommandRegistrar::CommandRegistrar(const Command& command) {
    std::vector<Command>& commands = Registry();
    // Inserting at the lower bound keeps the registry sorted whatever order the registrars run in.
    // The insertion can move existing elements, so pointers to commands must be taken only after
    // registration is over.
    const auto at = std::lower_bound(commands.begin(), commands.end(), command, [](const Command& a, const Command& b) {
        return std::strcmp(a.name, b.name) < 0;
    });
    commands.insert(at, command);
}

std::vector<const Command*> RegisteredCommands() {
    std::vector<const Command*> out;
    for (const Command& command : Registry()) out.push_back(&command);
    return out;
}

const Command* FindCommand(std::string_view name) {
    for (const Command& command : Registry()) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

void PrintError(std::string_view message) {
    // A string_view need not end in a null character, so the length is passed explicitly.
    std::fprintf(stderr, "dozevuv: %.*s\n", static_cast<int>(message.size()), message.data());
}

std::string ErrnoText() { return std::strerror(errno); }

int CheckInput(InputFile& input) {
    // Prepare comes before any use of Path(), which the open and the DXF test below both rely on;
    // Name() is used for the messages.
    if (!input.Prepare()) {
        PrintError(input.error());
        return kExitCannotOpen;
    }
    const std::string& name = input.Name();
    // Cleared so that the message cannot show the error of some earlier call.
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(input.Path().c_str(), "rb"));
    if (!file) {
        PrintError("cannot open '" + name + "': " + ErrnoText());
        return kExitCannotOpen;
    }
    // Opening a directory succeeds; reading it is what fails.
    char probe[1];
    errno = 0;
    const std::size_t got = std::fread(probe, 1, sizeof probe, file.get());
    // Zero bytes without a stream error means an empty file, which goes on to qvIsLoadable for the
    // verdict.
    if (got == 0 && std::ferror(file.get())) {
        PrintError("cannot read '" + name + "': " + ErrnoText());
        return kExitCannotOpen;
    }
    if (qvIsLoadable(input.Path().c_str()) != QV_OK) {
        PrintError("'" + name + "' is not a DXF file");
        return kExitNotDxf;
    }
    return kExitOk;
}

void ApplyReadOptions(const ReadOptions& options) {
    if (options.unitGiven) qvSetUnit(nullptr, options.unit);
    // Set on every call, as drawingMode always holds a value; the other settings are left
    // untouched unless given.
    qvSetDrawingMode(nullptr, options.drawingMode);
    if (options.fontFolderGiven) qvSetFontFolder(nullptr, options.fontFolder.c_str());
    if (options.defaultFontGiven) qvSetDefaultFontName(nullptr, options.defaultFont.c_str());
}

}  // namespace dozevuv::cli
