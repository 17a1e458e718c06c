// Read benchmark: reads a DXF file through the exported functions into a host that only counts
// its calls, several times, and prints throughput (MB/s, entities/s) and peak memory.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dozevuv.h"

namespace {

// Each override only bumps a counter, so the time the benchmark measures is almost wholly the
// reader's own. EndText and SetColorIndex are not overridden here and add nothing of their own to
// the counts.
class CountingSink : public IReaderSink {
public:
    void DOZEVUV_CALL DrawLine(int, int, int, int) override { ++lines; }
    void DOZEVUV_CALL DrawCircle(int, int, int) override { ++circles; }
    void DOZEVUV_CALL DrawArc(int, int, int, double, double) override { ++arcs; }
    void DOZEVUV_CALL SetColor(uint32_t) override { ++colours; }
    void DOZEVUV_CALL DrawPolyPolygon(const int*, const int*, int) override { ++glyphs; }
    void DOZEVUV_CALL DrawPolyline(int, const int*) override { ++polylines; }
    void DOZEVUV_CALL DrawPolygon(int, const int*) override { ++polygons; }
    void DOZEVUV_CALL SetProgress(int) override { ++progress; }
    void DOZEVUV_CALL BeginText(const char*, int, int, int, double, int, int, int, int, int) override { ++texts; }

    // Sums the nine counters into one number that main prints as host_calls.
    long Total() const { return lines + circles + arcs + colours + glyphs + polylines + polygons + progress + texts; }

    long lines = 0, circles = 0, arcs = 0, colours = 0, glyphs = 0, polylines = 0, polygons = 0, progress = 0,
         texts = 0;
};

// Entities of the file's ENTITIES section (group 0 names other than the sub-entities that
// belong to another entity), counted once before timing.
long CountEntities(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return 0;
    char code[1024];
    char value[4096];
    bool inEntities = false;
    bool sectionName = false;
    long count = 0;
    // Takes the file two lines at a time, a group code and then its value, so both reads must
    // succeed for a pair to count; an odd last line is dropped.
    while (std::fgets(code, sizeof code, file) && std::fgets(value, sizeof value, file)) {
        // Cuts off the line ending, LF or CR LF, since the names below are compared whole.
        value[std::strcspn(value, "\r\n")] = '\0';
        const int groupCode = std::atoi(code);
        // A section's name is the group 2 pair right after 0/SECTION; a different pair there
        // clears the flag and the section stays unnamed.
        if (sectionName && groupCode == 2) {
            inEntities = std::strcmp(value, "ENTITIES") == 0;
            sectionName = false;
            continue;
        }
        sectionName = false;
        if (groupCode != 0) continue;
        if (std::strcmp(value, "SECTION") == 0) {
            sectionName = true;
        } else if (std::strcmp(value, "ENDSEC") == 0) {
            // Tested before the counting branch, or each ENDSEC inside ENTITIES would count as an
            // entity.
            inEntities = false;
        } else if (inEntities && std::strcmp(value, "VERTEX") != 0 && std::strcmp(value, "SEQEND") != 0 &&
                   std::strcmp(value, "ATTRIB") != 0) {
            // A POLYLINE followed by four VERTEX records and a SEQEND adds 1, not 6.
            ++count;
        }
    }
    std::fclose(file);
    return count;
}

// Size in bytes, 0 for an empty file, or -1 when it cannot be opened, which main reports as
// unreadable.
long FileSize(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return -1;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

void Usage() {
    std::fprintf(stderr, "usage: dozevuv_bench [--repeat N] [--fonts DIR] [--default-font NAME] [--unit inch|mm]\n"
                         "                     [--drawing compatible|full] FILE.dxf\n");
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 3;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value matches no option branch and, starting with '-',
        // ends in the usage message; so does a second path.
        if (arg == "--repeat" && i + 1 < argc) {
            // At least one run, so that the median and the best time below have an element to
            // read: "--repeat 0" gives 1.
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--fonts" && i + 1 < argc) {
            // The settings are process-wide and take a null context, so they can be made before a
            // reader exists.
            qvSetFontFolder(nullptr, argv[++i]);
        } else if (arg == "--default-font" && i + 1 < argc) {
            qvSetDefaultFontName(nullptr, argv[++i]);
        } else if (arg == "--unit" && i + 1 < argc) {
            qvSetUnit(nullptr, std::strcmp(argv[++i], "mm") == 0 ? QV_UNIT_MM : QV_UNIT_INCH);
        } else if (arg == "--drawing" && i + 1 < argc) {
            qvSetDrawingMode(nullptr, std::strcmp(argv[++i], "full") == 0 ? QV_DRAW_FULL : QV_DRAW_COMPATIBLE);
        } else if (!arg.empty() && arg[0] != '-' && !path) {
            path = argv[i];
        } else {
            Usage();
            return 2;
        }
    }
    if (!path) {
        Usage();
        return 2;
    }
    const long bytes = FileSize(path);
    if (bytes < 0 || qvIsLoadable(path) != QV_OK) {
        std::fprintf(stderr, "dozevuv_bench: '%s' is not a readable DXF file\n", path);
        return 3;
    }
    const long entities = CountEntities(path);

    std::vector<double> seconds;
    long calls = 0;
    for (int run = 0; run < repeat; ++run) {
        // A fresh sink per run keeps the total to one read; the last run's is printed.
        CountingSink sink;
        ReaderContext* context = nullptr;
        if (qvInitReader(&context, &sink) != QV_OK) return 1;
        // Only qvReadFile, which both reads and draws, lies between the two clock readings;
        // creating and destroying the context is left out.
        const auto start = std::chrono::steady_clock::now();
        const QvResult result = qvReadFile(context, path);
        const auto stop = std::chrono::steady_clock::now();
        // Comes before the result check, so a failed read releases its context too.
        qvTerminateReader(context);
        if (result != QV_OK) {
            std::fprintf(stderr, "dozevuv_bench: reading failed\n");
            return 1;
        }
        seconds.push_back(std::chrono::duration<double>(stop - start).count());
        calls = sink.Total();
    }
    std::sort(seconds.begin(), seconds.end());
    // The middle of the sorted times: index 1 of 3 runs, and index 2 of 4, the slower of the
    // middle two.
    const double median = seconds[seconds.size() / 2];
    rusage usage{};
    // The peak covers the whole process and all its runs; Linux gives it in kilobytes, so 204800
    // prints as 200.0.
    getrusage(RUSAGE_SELF, &usage);
    const double megabytes = static_cast<double>(bytes) / 1e6;
    // Both rates use the median, not the best time: 50,000,000 bytes at a median of 0.5 s print as
    // 100.0 MB/s.
    std::printf("file %s\nbytes %ld\nentities %ld\nhost_calls %ld\nruns %d\nseconds_median %.4f\nseconds_best %.4f\n"
                "mb_per_s %.1f\nentities_per_s %.0f\npeak_rss_mb %.1f\n",
                path, bytes, entities, calls, repeat, median, seconds.front(), megabytes / median,
                static_cast<double>(entities) / median, static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
