// InputFile: the drawing a command reads. A regular file is read where it lies; standard input
// ("-"), a FIFO, a process substitution or a device is first copied into a temporary file, since
// the library reads only regular files and render reads its input twice.
#ifndef DOZEVUV_TOOLS_INPUT_FILE_H
#define DOZEVUV_TOOLS_INPUT_FILE_H

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace dozevuv::cli {

class InputFile {
public:
    // name as given on the command line; nothing is read yet.
    explicit InputFile(std::string name) : name_(std::move(name)), path_(name_) {}
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Copies the input when it needs a copy, once: true, or false with the reason in error(). A
    // regular file, a folder or a missing path needs none (CheckInput reports the last two).
    bool Prepare();
    const std::string& error() const { return error_; }

    // The input as the user named it, for messages.
    const std::string& Name() const { return name_; }
    // The file the library reads: the input itself or its copy.
    const std::string& Path() const { return path_; }

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::string name_;
    std::string path_;
    bool prepared_ = false;
    // The copy, already removed from its folder: its storage goes when this closes, on every
    // way the command can end, a signal included.
    std::unique_ptr<std::FILE, Closer> copy_;
    std::string error_;
};

}  // namespace dozevuv::cli

#endif
