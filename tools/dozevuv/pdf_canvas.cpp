// PDF output. The content stream turns the page upside down once (1 0 0 -1 0 H cm) so that
// page coordinates, which run down, are used as they are. Its length is only known at the end,
// so it is an indirect object written after the stream.
#include "pdf_canvas.h"

#include <cmath>
#include <cstdio>

#include "decimal_text.h"
#include "host_arc.h"

namespace dozevuv {
namespace {

// Operators gathered before they are compressed; small enough to stay in the cache.
constexpr std::size_t kContentChunk = 16384;

// The UTF-8 title as a PDF text string: UTF-16BE with its byte order mark, in hex. Titles come
// from Windows1252ToUtf8, so every character is below U+10000; a malformed sequence still
// yields one U+FFFD per bad byte.
std::string Utf16HexString(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    // The step depends on the sequence found, so i advances inside the body: by the whole
    // character when it is valid, otherwise by one byte.
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A
        // continuation byte or the lead of a four-byte sequence gives 0, which marks it as
        // malformed.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 0;
        bool valid = length != 0 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        }
        unsigned unit = 0xFFFD;
        if (valid) {
            // The mask strips the length bits and each further byte adds six: C3 A9 gives 3, then
            // 3 << 6 | 0x29 = 0xE9, written as 00E9.
            unit = length == 1 ? lead : length == 2 ? lead & 0x1F : lead & 0x0F;
            for (std::size_t k = 1; k < length; ++k)
                unit = unit << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        i += valid ? length : 1;
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
    }
    out += '>';
    return out;
}

}  // namespace

// Writes everything up to the start of the content stream, which then stays open until Finish.
// OutputFile cannot be copied, so the canvas works on the caller's object, which must outlive the
// drawing.
PdfCanvas::PdfCanvas(OutputFile& output, double width, double height, Rgb background) : output_(output) {
    zipReady_ = deflateInit(&zip_, Z_DEFAULT_COMPRESSION) == Z_OK;
    if (!zipReady_) error_ = "out of memory";

    // The second line's bytes above 127 tell file transfer programs that the file is binary.
    WriteFile("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    BeginObject(1);
    WriteFile("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    BeginObject(2);
    WriteFile("<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
    BeginObject(3);
    std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    AppendDecimal(page, width);
    page += ' ';
    AppendDecimal(page, height);
    page += "] /Resources << >> /Contents 4 0 R >>\nendobj\n";
    WriteFile(page);
    BeginObject(4);
    WriteFile("<< /Length 5 0 R /Filter /FlateDecode >>\nstream\n");

    // Maps page y to height - y: with a height of 800, y = 0 lands at 800, the top edge in PDF
    // coordinates.
    text_ = "1 0 0 -1 0 ";
    AppendDecimal(text_, height);
    text_ += " cm\n1 J 1 j\n";
    SetColour(background);
    text_ += "0 0 ";
    AppendDecimal(text_, width);
    text_ += ' ';
    AppendDecimal(text_, height);
    text_ += " re f\n";
    // SetColour changes stroke and fill alike, so the pen still has the background colour after
    // the fill; without this, drawing before the first colour change would be invisible.
    SetColour(Rgb{255, 255, 255});
    SetStrokeWidth(HairlineWidth());
}

PdfCanvas::~PdfCanvas() {
    // Only releases zlib's state. The end of the PDF is written by Finish, not here.
    if (zipReady_) deflateEnd(&zip_);
}

void PdfCanvas::WriteFile(std::string_view bytes) {
    output_.Write(bytes.data(), bytes.size());
    // This count is the file position that the cross-reference table relies on, so every byte must
    // go through this method. It also grows when a write fails, which does no harm because Finish
    // then reports the error.
    written_ += bytes.size();
}

void PdfCanvas::BeginObject(int number) {
    // Must be taken before the header is written: the table points at the object number itself.
    offsets_[static_cast<std::size_t>(number)] = written_;
    WriteFile(std::to_string(number) + " 0 obj\n");
}

void PdfCanvas::EmitContent(int flush) {
    if (!zipReady_) {
        // Without a compressor the operators are dropped, so the text does not pile up; Finish
        // reports the reason.
        text_.clear();
        return;
    }
    zip_.next_in = reinterpret_cast<Bytef*>(text_.data());
    zip_.avail_in = static_cast<uInt>(text_.size());
    int result = Z_OK;
    do {
        zip_.next_out = zipped_.data();
        zip_.avail_out = static_cast<uInt>(zipped_.size());
        result = deflate(&zip_, flush);
        const std::size_t produced = zipped_.size() - zip_.avail_out;
        WriteFile(std::string_view(reinterpret_cast<const char*>(zipped_.data()), produced));
        streamBytes_ += produced;
    } while (zip_.avail_out == 0 || (flush == Z_FINISH && result == Z_OK));
    text_.clear();
}

void PdfCanvas::AppendPoint(PagePoint point, const char* op) {
    AppendDecimal(text_, point.x);
    text_ += ' ';
    AppendDecimal(text_, point.y);
    text_ += op;
}

void PdfCanvas::SetColour(Rgb colour) {
    std::string rgb;
    for (uint8_t channel : {colour.red, colour.green, colour.blue}) {
        AppendDecimal(rgb, channel / 255.0);
        rgb += ' ';
    }
    // RG sets the stroke colour and rg the fill colour. Each drawing method completes its path
    // before returning, so this never falls inside one.
    text_ += rgb + "RG " + rgb + "rg\n";
}

void PdfCanvas::SetStrokeWidth(double width) {
    AppendDecimal(text_, width);
    text_ += " w\n";
}

void PdfCanvas::StrokeLine(PagePoint from, PagePoint to) {
    AppendPoint(from, " m ");
    AppendPoint(to, " l S\n");
    // Tested after the whole path, so the text may exceed the chunk size by one path. Z_NO_FLUSH
    // lets zlib hold data back for better compression.
    if (text_.size() >= kContentChunk) EmitContent(Z_NO_FLUSH);
}

void PdfCanvas::StrokePolyline(std::span<const PagePoint> points) {
    for (std::size_t i = 0; i < points.size(); ++i) AppendPoint(points[i], i == 0 ? " m " : " l ");
    text_ += "S\n";
    if (text_.size() >= kContentChunk) EmitContent(Z_NO_FLUSH);
}

// Continues from the current point, which the caller must have moved to the start angle. Page y
// runs down, so a positive sweep goes counter-clockwise by decreasing the angle.
void PdfCanvas::AppendArc(PagePoint centre, double radius, double start, double sweep) {
    // One curve per quarter turn at most: a sweep of 1.6 needs two. The small subtraction keeps
    // rounding from adding a fifth piece to a full circle, and a zero sweep still gets one.
    const int pieces = std::max(1, static_cast<int>(std::ceil(sweep / (kTwoPi / 4.0) - 1e-9)));
    const double step = -sweep / pieces;  // decreasing page angles
    // Control points at 4/3 tan(step / 4) of the radius along the tangents: the usual cubic
    // that meets the circle at both ends and in the middle.
    const double handle = 4.0 / 3.0 * std::tan(step / 4.0) * radius;
    double angle = start;
    for (int i = 0; i < pieces; ++i) {
        const double next = angle + step;
        const double c0 = std::cos(angle), s0 = std::sin(angle), c1 = std::cos(next), s1 = std::sin(next);
        // The handle is negative like the step: for a quarter turn from angle 0 it is about
        // -0.5523 of the radius, so this point lies straight up the page from the start.
        AppendPoint({centre.x + radius * c0 - handle * s0, centre.y + radius * s0 + handle * c0}, " ");
        AppendPoint({centre.x + radius * c1 + handle * s1, centre.y + radius * s1 - handle * c1}, " ");
        AppendPoint({centre.x + radius * c1, centre.y + radius * s1}, " c\n");
        angle = next;
    }
}

void PdfCanvas::StrokeCircle(PagePoint centre, double radius) {
    AppendPoint({centre.x + radius, centre.y}, " m\n");
    AppendArc(centre, radius, 0.0, kTwoPi);
    // Closing joins the two ends, which rounding could leave slightly apart; StrokeArc omits the
    // h, as it would draw the chord.
    text_ += "h S\n";
    if (text_.size() >= kContentChunk) EmitContent(Z_NO_FLUSH);
}

void PdfCanvas::StrokeArc(PagePoint centre, double radius, double start, double sweep) {
    AppendPoint({centre.x + radius * std::cos(start), centre.y + radius * std::sin(start)}, " m\n");
    AppendArc(centre, radius, start, sweep);
    text_ += "S\n";
    if (text_.size() >= kContentChunk) EmitContent(Z_NO_FLUSH);
}

void PdfCanvas::FillPolygon(std::span<const PagePoint> points) {
    for (std::size_t i = 0; i < points.size(); ++i) AppendPoint(points[i], i == 0 ? " m " : " l ");
    text_ += "h f\n";
    if (text_.size() >= kContentChunk) EmitContent(Z_NO_FLUSH);
}

void PdfCanvas::FillContours(std::span<const PagePoint> points, std::span<const int> counts) {
    // Runs on across the contours: counts of 4 and 3 take points 0 to 3 and 4 to 6. The bound in
    // the loop stops counts that add up to more than there are points.
    std::size_t next = 0;
    for (int count : counts) {
        for (int i = 0; i < count && next < points.size(); ++i, ++next)
            AppendPoint(points[next], i == 0 ? " m " : " l ");
        if (count > 0) text_ += "h\n";
    }
    // Painted once after all contours, so that one wound the other way inside another leaves a
    // hole.
    text_ += "f\n";  // f fills by the non-zero winding rule
    if (text_.size() >= kContentChunk) EmitContent(Z_NO_FLUSH);
}

void PdfCanvas::BeginGroup(std::string_view title) {
    // Groups do not nest: a new one ends the one before it.
    if (groupOpen_) text_ += "EMC\n";
    text_ += "/Span << /ActualText " + Utf16HexString(title) + " >> BDC\n";
    groupOpen_ = true;
}

void PdfCanvas::EndGroup() {
    if (!groupOpen_) return;
    text_ += "EMC\n";
    groupOpen_ = false;
}

std::string PdfCanvas::Finish() {
    if (finished_) return !error_.empty() ? error_ : output_.error();
    finished_ = true;
    // The order matters: the closing EMC belongs to the stream, and the stream's length is final
    // only after Z_FINISH.
    EndGroup();
    EmitContent(Z_FINISH);
    WriteFile("\nendstream\nendobj\n");
    BeginObject(5);
    WriteFile(std::to_string(streamBytes_) + "\nendobj\n");

    const uint64_t xref = written_;
    std::string table = "xref\n0 " + std::to_string(kObjectCount + 1) + "\n0000000000 65535 f \n";
    for (int i = 1; i <= kObjectCount; ++i) {
        char entry[32];
        // Each entry must be exactly 20 bytes, the blank before the newline included, because
        // readers find entries by multiplication.
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                      static_cast<unsigned long long>(offsets_[static_cast<std::size_t>(i)]));
        table += entry;
    }
    table += "trailer\n<< /Size " + std::to_string(kObjectCount + 1) + " /Root 1 0 R >>\nstartxref\n" +
             std::to_string(xref) + "\n%%EOF\n";
    WriteFile(table);
    // The canvas's own error comes first. The file is not flushed or closed here; without a later
    // Commit, OutputFile removes it.
    return !error_.empty() ? error_ : output_.error();
}

}  // namespace dozevuv
