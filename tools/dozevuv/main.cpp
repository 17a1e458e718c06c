// The dozevuv command-line host: parses "dozevuv COMMAND [OPTIONS] ARGUMENTS" against the
// registered commands and runs one. Usage errors never reach a command.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "dozevuv/dozevuv.h"

namespace dozevuv::cli {
namespace {

// Turns the argument vector into one CommandLine and hands it to the chosen command, whose return
// value becomes the exit status. Run answers program-wide help and version first, looks the
// command up, then walks the rest once, sorting it into positional arguments, the command's own
// options and the shared reading options, which SetReadOption checks and stores in a ReadOptions.
// Bad usage ends in UsageError, which supplies the status to return. One table of shared options
// serves both the help texts and the lookup, so an entry added there also needs a branch in
// SetReadOption.
constexpr std::string_view kProgram = "dozevuv";

// The shared reading options, for usage lines and help.
constexpr OptionSpec kReadOptions[] = {
    {"--unit", nullptr, "inch|mm", "one drawing unit is an inch (the default, 1016 host units) or a mm (40)"},
    {"--drawing", nullptr, "full|compatible",
     "draw as CAD programs show it (the default) or with the host calls of compatible hosts"},
    {"--fonts", nullptr, "DIR", "folder of the SHX font files the text styles name (at most 259 bytes)"},
    {"--default-font", nullptr, "NAME", "SHX font for text styles that name none (default: txt, at most 259 bytes)"},
    {"--progress", nullptr, nullptr, "show a progress bar of the reading on standard error"},
};

// The left column is padded to 28 characters but not cut: "--unit inch|mm" takes 14 and gets 14
// blanks, while a longer text pushes its help to the right.
void PrintOption(std::FILE* out, const OptionSpec& option) {
    std::string left = option.name;
    if (option.alias) left += std::string(", ") + option.alias;
    if (option.valueName) left += std::string(" ") + option.valueName;
    std::fprintf(out, "  %-28s %s\n", left.c_str(), option.help);
}

std::string UsageLine(const Command& command) {
    std::string line = "usage: " + std::string(kProgram) + " " + command.name;
    // A command that reads a drawing accepts the shared options even when its own list is empty,
    // so either condition is enough.
    if (command.readsDrawing || !command.options.empty()) line += " [OPTIONS]";
    if (*command.usage) line += std::string(" ") + command.usage;
    return line;
}

void PrintCommandHelp(const Command& command) {
    std::printf("%s\n\n%s\n\noptions:\n", UsageLine(command).c_str(), command.summary);
    for (const OptionSpec& option : command.options) PrintOption(stdout, option);
    if (command.readsDrawing) {
        for (const OptionSpec& option : kReadOptions) PrintOption(stdout, option);
    }
    std::printf("  %-28s %s\n", "-h, --help", "show this help");
    // The note depends on the usage text: it appears only for a command whose usage starts with
    // FILE, so rewording that text can drop it.
    if (std::string_view(command.usage).starts_with("FILE")) std::printf("\nFILE '-' is standard input.\n");
}

void PrintHelp() {
    std::printf("usage: %s COMMAND [OPTIONS] ARGUMENTS\n"
                "       %s COMMAND --help\n"
                "       %s --help | --version\n\n"
                "Reads DXF drawings with the dozeVUV library.\n\ncommands:\n",
                kProgram.data(), kProgram.data(), kProgram.data());
    // Filled while the commands are listed, since the heading of the shared options below names
    // the commands that take them.
    std::string readers;
    for (const Command* command : RegisteredCommands()) {
        std::printf("  %-10s %s\n", command->name, command->summary);
        if (command->readsDrawing) readers += (readers.empty() ? "" : ", ") + std::string(command->name);
    }
    std::printf("\noptions of the commands that read a drawing (%s):\n", readers.c_str());
    for (const OptionSpec& option : kReadOptions) PrintOption(stdout, option);
    std::printf("\nA value follows its option as the next argument or, after a long name, an '='\n"
                "(--width=800); '--' ends the options.\n");
    std::printf("\nFILE '-' is standard input. Standard input, a pipe or a device is read once into\n"
                "a temporary file in $TMPDIR (or /tmp), which is removed again.\n");
    std::printf("\nexit status:\n"
                "  %d  success\n"
                "  %d  the answer is no (check), or the read failed\n"
                "  %d  usage error: unknown command or option, missing or bad value\n"
                "  %d  the input cannot be opened or read\n"
                "  %d  the input is not a DXF file\n"
                "  %d  the output cannot be written\n",
                kExitOk, kExitFailure, kExitUsage, kExitCannotOpen, kExitNotDxf, kExitCannotWrite);
    std::printf("\n  %s COMMAND --help   the options of one command\n"
                "  %s --version        print the version\n",
                kProgram.data(), kProgram.data());
}

// A null command means none has been recognised yet, so the general help is suggested instead of a
// usage line. The status is returned so that callers can leave with one return statement.
int UsageError(const Command* command, const std::string& message) {
    PrintError(message);
    if (command) {
        std::fprintf(stderr, "%s\n", UsageLine(*command).c_str());
    } else {
        std::fprintf(stderr, "Run '%s --help' for the commands.\n", kProgram.data());
    }
    return kExitUsage;
}

// Names match exactly, with no abbreviations. The result points into the given list, so it is
// valid only as long as that list.
const OptionSpec* FindOption(std::span<const OptionSpec> options, std::string_view name) {
    for (const OptionSpec& option : options) {
        if (name == option.name || (option.alias && name == option.alias)) return &option;
    }
    return nullptr;
}

// The library refuses a font folder or name longer than it holds; so does the command, before
// anything is read. False with message set for a longer value.
bool FitsSetting(std::string_view name, const char* what, const std::string& value, std::string& message) {
    // The size counts bytes, not characters, so a UTF-8 name with accents reaches the limit
    // sooner. A value of exactly the limit passes.
    if (value.size() <= QV_MAX_PATH_LENGTH) return true;
    message = std::string(name) + " takes " + what + " of at most " + std::to_string(QV_MAX_PATH_LENGTH) +
              " bytes, not one of " + std::to_string(value.size());
    return false;
}

// Applies one reading option; false with message set for a bad value.
bool SetReadOption(ReadOptions& read, std::string_view name, const std::string& value, std::string& message) {
    // Values are compared case-sensitively. An option given twice overwrites the earlier value, so
    // the last one wins.
    if (name == "--unit") {
        if (value == "inch") {
            read.unit = QV_UNIT_INCH;
        } else if (value == "mm") {
            read.unit = QV_UNIT_MM;
        } else {
            message = "--unit takes inch or mm, not '" + value + "'";
            return false;
        }
        // Set for inch as well, so that an explicit choice of the default can be told from no
        // choice at all.
        read.unitGiven = true;
    } else if (name == "--drawing") {
        if (value == "full") {
            read.drawingMode = QV_DRAW_FULL;
        } else if (value == "compatible") {
            read.drawingMode = QV_DRAW_COMPATIBLE;
        } else {
            message = "--drawing takes full or compatible, not '" + value + "'";
            return false;
        }
    } else if (name == "--fonts") {
        if (!FitsSetting(name, "a folder", value, message)) return false;
        read.fontFolder = value;
        read.fontFolderGiven = true;
    } else if (name == "--default-font") {
        if (!FitsSetting(name, "a name", value, message)) return false;
        read.defaultFont = value;
        read.defaultFontGiven = true;
    } else if (name == "--progress") {
        read.progress = true;
    } else {
        // Run passes the names of kReadOptions only: one that has no branch here is refused,
        // not taken for another option.
        message = "unknown option '" + std::string(name) + "'";
        return false;
    }
    return true;
}

int Run(int argc, char** argv) {
    if (argc < 2) return UsageError(nullptr, "no command given");
    const std::string_view first = argv[1];
    // These words count only as the first argument; a later "help" is an ordinary positional
    // argument.
    if (first == "--help" || first == "-h" || first == "help") {
        PrintHelp();
        return kExitOk;
    }
    if (first == "--version") {
        std::printf("%s %s\n", kProgram.data(), DOZEVUV_VERSION);
        return kExitOk;
    }
    const Command* command = FindCommand(first);
    if (!command) {
        // The leading dash only selects the wording. Options belong after the command, so "dozevuv
        // --unit mm info" stops here with an unknown option '--unit'.
        return UsageError(nullptr, first.starts_with("-") ? "unknown option '" + std::string(first) + "'"
                                                          : "unknown command '" + std::string(first) + "'");
    }

    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    ReadOptions read;
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // A lone "-" is kept as an argument because it names standard input. After "--" everything
        // is positional, which admits a file whose name starts with a dash.
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            positional.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Reached in argument order: an error further left is reported before the help, and a
        // "--help" taken as the value of an option does not get here.
        if (argument == "--help" || argument == "-h") {
            PrintCommandHelp(*command);
            return kExitOk;
        }
        // "--name=value" for long options.
        std::string_view name = argument;
        std::string inlineValue;
        bool hasInlineValue = false;
        if (argument.starts_with("--")) {
            // The first '=' splits, so "--fonts=a=b" gives the value "a=b". "--fonts=" gives an
            // empty value, which hasInlineValue keeps apart from a missing one. A short option is
            // not split.
            if (const auto equals = argument.find('='); equals != std::string_view::npos) {
                name = argument.substr(0, equals);
                inlineValue = std::string(argument.substr(equals + 1));
                hasInlineValue = true;
            }
        }
        // The command's own options are searched first, so one of them would hide a shared option
        // of the same name.
        const OptionSpec* option = FindOption(command->options, name);
        const bool isReadOption = !option && command->readsDrawing && FindOption(kReadOptions, name);
        if (isReadOption) option = FindOption(kReadOptions, name);
        if (!option)
            return UsageError(command, "unknown option '" + std::string(name) + "' for '" + command->name + "'");

        std::string value;
        if (option->valueName) {
            if (hasInlineValue) {
                value = inlineValue;
            } else if (i + 1 < argc) {
                // The next argument is taken whatever it looks like, a leading dash included;
                // advancing i keeps the loop from reading it again as an option.
                value = argv[++i];
            } else {
                return UsageError(command, std::string(name) + " needs a value " + option->valueName);
            }
        } else if (hasInlineValue) {
            return UsageError(command, std::string(name) + " takes no value");
        }

        if (isReadOption) {
            std::string message;
            // The name from the table is passed on, not the one typed, so an alias reaches the
            // comparisons in its long form. The same holds for the command's own options below.
            if (!SetReadOption(read, option->name, value, message)) return UsageError(command, message);
        } else {
            options.emplace_back(option->name, value);
        }
    }
    // A negative positionalCount accepts any number of arguments, and testing it first keeps the
    // unsigned cast below from seeing a negative value.
    if (command->positionalCount >= 0 && static_cast<int>(positional.size()) != command->positionalCount) {
        return UsageError(command, positional.size() < static_cast<std::size_t>(command->positionalCount)
                                       ? "missing argument for '" + std::string(command->name) + "'"
                                       : "too many arguments for '" + std::string(command->name) + "'");
    }
    return command->run(CommandLine(command->name, std::move(positional), std::move(options), std::move(read)));
}

}  // namespace
}  // namespace dozevuv::cli

int main(int argc, char** argv) { return dozevuv::cli::Run(argc, argv); }
