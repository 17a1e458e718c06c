// "dozevuv render FILE -o OUT": the drawing as SVG, PNG (cairo) or PDF, chosen by OUT's
// extension. The file is read twice, first for its extents and then to draw, so that no
// record of the calls is kept: memory does not grow with the drawing.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "base/ascii.h"
#include "command.h"
#include "extents_sink.h"
#include "output_file.h"
#include "page_frame.h"
#include "pdf_canvas.h"
#include "picture_sink.h"
#include "png_canvas.h"
#include "svg_canvas.h"

namespace dozevuv::cli {
namespace {

enum class PictureFormat { kSvg, kPng, kPdf };

// PNG width in pixels when --width is not given; SVG uses it as its nominal size.
constexpr int kDefaultWidth = 2000;
// PDF pages have this larger side in points (that of A4).
constexpr double kPdfLongerSide = 842.0;

constexpr OptionSpec kRenderOptions[] = {
    {"-o", "--output", "OUT", "the picture to write: a name ending in .svg, .png or .pdf"},
    {"--background", nullptr, "dark|light", "dark (the default) or light paper; on light, near-white is drawn black"},
    {"--width", nullptr, "PX", "width of a PNG in pixels, 1 to 16384, and nominal width of an SVG (default 2000)"},
};

bool FormatOf(const std::string& path, PictureFormat& format) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), AsciiLower);
    if (extension == ".svg") format = PictureFormat::kSvg;
    else if (extension == ".png") format = PictureFormat::kPng;
    else if (extension == ".pdf") format = PictureFormat::kPdf;
    else return false;
    return true;
}

bool ParseWidth(const std::string& text, int& width) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, width);
    return error == std::errc() && stop == end && width >= 1 && width <= kMaxPngSide;
}

int UsageError(const std::string& message) {
    PrintError("render: " + message);
    return kExitUsage;
}

int CannotWrite(const std::string& path, const std::string& reason) {
    PrintError("cannot write '" + path + "': " + reason);
    return kExitCannotWrite;
}

int RunRender(const CommandLine& line) {
    InputFile input(line.Positional().front());
    const std::string* output = line.Value("-o");
    if (output == nullptr) return UsageError("missing -o OUT");
    PictureFormat format = PictureFormat::kSvg;
    if (!FormatOf(*output, format)) return UsageError("'" + *output + "' does not end in .svg, .png or .pdf");
    Background background = Background::kDark;
    if (const std::string* value = line.Value("--background")) {
        if (*value == "light") background = Background::kLight;
        else if (*value != "dark") return UsageError("--background takes dark or light, not '" + *value + "'");
    }
    int width = kDefaultWidth;
    if (const std::string* value = line.Value("--width")) {
        if (!ParseWidth(*value, width)) {
            return UsageError("--width takes a whole number of pixels from 1 to " + std::to_string(kMaxPngSide) +
                              ", not '" + *value + "'");
        }
    }

    // The output is created only after the first pass, which would leave nothing to draw in
    // the second if it were the input itself.
    std::error_code sameFileError;
    if (std::filesystem::equivalent(input.Name(), *output, sameFileError)) {
        return UsageError("'" + *output + "' is the input; it would be overwritten");
    }

    ExtentsSink measure;
    if (const int code = ReadDrawing(line, input, measure); code != kExitOk) return code;

    const PageFrame frame = format == PictureFormat::kPdf ? PageFrame::FitLongerSide(measure.extents(), kPdfLongerSide)
                                                          : PageFrame::FitWidth(measure.extents(), width, kMaxPngSide);
    OutputFile file(*output);
    if (!file.IsOpen()) return CannotWrite(*output, file.error());

    const Rgb paper = BackgroundColour(background);
    std::unique_ptr<Canvas> canvas;
    if (format == PictureFormat::kSvg) {
        canvas = std::make_unique<SvgCanvas>(file, frame.pageWidth(), frame.pageHeight(), paper);
    } else if (format == PictureFormat::kPng) {
        canvas = std::make_unique<PngCanvas>(file, width, static_cast<int>(std::ceil(frame.pageHeight())), paper);
    } else {
        canvas = std::make_unique<PdfCanvas>(file, frame.pageWidth(), frame.pageHeight(), paper);
    }
    PictureSink picture(*canvas, frame, background);
    if (const int code = ReadDrawing(line, input, picture); code != kExitOk) return code;
    if (const std::string reason = canvas->Finish(); !reason.empty()) return CannotWrite(*output, reason);
    if (!file.Commit()) return CannotWrite(*output, file.error());
    return kExitOk;
}

const CommandRegistrar registrar{Command{
    "render", "FILE -o OUT", "draw the model space of FILE as an SVG, PNG or PDF picture", RunRender, kRenderOptions}};

}  // namespace
}  // namespace dozevuv::cli
