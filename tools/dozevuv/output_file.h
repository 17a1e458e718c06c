// OutputFile: the file a picture is written to. Write errors are remembered with their reason;
// a file that is not committed (a failed or abandoned picture) is removed again, so no
// half-written picture is left behind.
#ifndef DOZEVUV_TOOLS_OUTPUT_FILE_H
#define DOZEVUV_TOOLS_OUTPUT_FILE_H

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace dozevuv {

class OutputFile {
public:
    // Creates or truncates the file; IsOpen says whether that worked, error() why not.
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // The reason of the first failure, empty while there was none.
    const std::string& error() const { return error_; }

    // False once any write has failed; later writes are dropped.
    bool Write(const void* data, std::size_t size);
    // Flushes and closes the file and keeps it; true when every byte reached it.
    bool Commit();

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    void Fail();

    std::string path_;
    std::unique_ptr<std::FILE, Closer> file_;
    bool regular_ = false;  // only a regular file is removed on failure, never a device
    std::string error_;
};

}  // namespace dozevuv

#endif
