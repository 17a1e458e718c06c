// The render command's pictures: host calls in, SVG/PNG/PDF out, through the backend classes
// and through the built dozevuv on small drawings, with its exit codes and error lines.
#include <cairo.h>
#include <expat.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "colour_rule.h"
#include "extents_sink.h"
#include "output_file.h"
#include "page_frame.h"
#include "pdf_canvas.h"
#include "picture_sink.h"
#include "png_canvas.h"
#include "svg_canvas.h"
#include "temp_file.h"
#include "windows1252.h"

namespace dozevuv {
namespace {

using test::Dxf;
using test::TempFile;

constexpr double kPi = 3.141592653589793;

// Binary mode keeps every byte, which the PDF test needs because it compares file offsets. A file
// that cannot be opened gives an empty string, so a missing output shows up as a failed check in
// the caller.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A unique path in the temporary folder, removed at the end; nothing is created.
class TempPath {
public:
    // The process id separates test programs running at the same time, and the static counter,
    // shared by all instances, separates paths within one process.
    explicit TempPath(const std::string& suffix) {
        static int counter = 0;
        path_ = (std::filesystem::temp_directory_path() /
                 ("dozevuv-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + suffix))
                    .string();
    }
    // A path that was never created is no error here. For a symbolic link the link itself is
    // removed, not its target, which the full-disk test relies on.
    ~TempPath() { std::filesystem::remove(path_); }
    // A copy would remove the same path a second time, possibly while the other object still uses
    // it.
    TempPath(const TempPath&) = delete;
    TempPath& operator=(const TempPath&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// --- A small XML tree, parsed with expat: a parse failure fails the test. ---

struct XmlNode {
    std::string name;
    std::map<std::string, std::string> attributes;
    // Character data directly inside this element, joined from however many pieces the parser
    // delivers; text of child elements stays with them.
    std::string text;
    std::vector<std::unique_ptr<XmlNode>> children;
    // Not owning. Children are held through unique_ptr, so a node keeps its address when its
    // parent's vector grows and this pointer stays valid as long as the tree lives.
    XmlNode* parent = nullptr;

    // Finds descendants at any depth in document order, without the node itself. Tests use that
    // order when they take the first path or line. The pointers are valid only while the tree
    // lives.
    std::vector<const XmlNode*> All(const std::string& element) const {
        std::vector<const XmlNode*> found;
        // A std::function, because the lambda has to call itself by name.
        std::function<void(const XmlNode&)> walk = [&](const XmlNode& node) {
            for (const auto& child : node.children) {
                if (child->name == element) found.push_back(child.get());
                walk(*child);
            }
        };
        walk(*this);
        return found;
    }
    // Throws if the attribute is missing or does not start with a number, which fails the test.
    // Anything after the number is ignored.
    double Number(const std::string& attribute) const { return std::stod(attributes.at(attribute)); }
};

// Returns an unnamed node standing above the document element, so callers find the svg element at
// children[0]. On a parse error the failure is recorded and null returned; callers must check
// before using the tree.
std::unique_ptr<XmlNode> ParseXml(const std::string& document) {
    auto root = std::make_unique<XmlNode>();
    XmlNode* current = root.get();
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"), XML_ParserFree);
    // The handlers get the address of the variable, not the node it points to, so they can move
    // the current position down and up the tree between calls.
    XML_SetUserData(parser.get(), &current);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            XmlNode*& at = *static_cast<XmlNode**>(data);
            auto node = std::make_unique<XmlNode>();
            node->name = name;
            node->parent = at;
            // Expat passes names and values alternately in one array that ends with a null
            // pointer, hence the step of two.
            for (int i = 0; attributes[i] != nullptr; i += 2) node->attributes[attributes[i]] = attributes[i + 1];
            at->children.push_back(std::move(node));
            // The node was moved into the vector, so its address is taken from there. It now
            // receives the text and children until its end tag.
            at = at->children.back().get();
        },
        [](void* data, const XML_Char*) {
            XmlNode*& at = *static_cast<XmlNode**>(data);
            // Expat rejects mismatched tags before this could climb past the unnamed root, so the
            // parent is not null here.
            at = at->parent;
        });
    // Expat may deliver one run of text in several calls, for example around an escaped character,
    // so each piece is appended. The text is not null-terminated; only the length marks its end.
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
        (*static_cast<XmlNode**>(data))->text.append(text, static_cast<std::size_t>(length));
    });
    // The last argument marks the end of the input, so an unclosed element or an empty document
    // counts as an error too.
    if (XML_Parse(parser.get(), document.data(), static_cast<int>(document.size()), 1) != XML_STATUS_OK) {
        ADD_FAILURE() << "not XML: " << XML_ErrorString(XML_GetErrorCode(parser.get())) << " at line "
                      << XML_GetCurrentLineNumber(parser.get());
        return nullptr;
    }
    return root;
}

// --- PNG pixels, read back with cairo. ---

class PngImage {
public:
    // Cairo returns a surface in an error state, not null, when the file cannot be read. Check
    // Valid() before trusting the size or the pixels.
    explicit PngImage(const std::string& path) : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~PngImage() { cairo_surface_destroy(surface_); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    bool Valid() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(surface_); }
    int Height() const { return cairo_image_surface_get_height(surface_); }
    // 0x00RRGGBB; a point off the image fails the test.
    uint32_t Pixel(int x, int y) const {
        // ADD_FAILURE does not leave the function, so a value is still needed. The top byte is
        // set, which no real pixel has after the mask below, so it cannot equal an expected
        // colour.
        if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
            ADD_FAILURE() << "pixel " << x << "," << y << " is off the image";
            return 0xFF000000u;
        }
        const unsigned char* row =
            cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        // The stride counts bytes and may include padding, so the row is found with a byte pointer
        // and only then read as 32-bit pixels. The mask drops the top byte, which would otherwise
        // spoil comparisons with plain colours.
        return reinterpret_cast<const uint32_t*>(row)[x] & 0x00FFFFFF;
    }

private:
    cairo_surface_t* surface_;
};

// --- Extents of host calls. ---

struct ExtentsCase {
    const char* name;
    // Makes the calls to be measured, on a sink that starts fresh for each case.
    std::function<void(IReaderSink&)> feed;
    // The expected box in host units, y up.
    double minX, minY, maxX, maxY;
};

TEST(ExtentsSinkTest, BoundsEveryKindOfCall) {
    const double tenDegrees = 10.0 * kPi / 180.0;
    const int square[] = {0, 0, 100, 0, 100, 100, 0, 100};
    // Two closed contours stored one after the other as x, y pairs. The first alone would end at
    // (10, 10); the expected maximum (60, 70) needs the second.
    const int contours[] = {0, 0, 10, 0, 10, 10, 0, 0, 50, 50, 60, 50, 60, 70, 50, 50};
    // Counted in points, not in integers: four points take eight numbers.
    const int contourCounts[] = {4, 4};
    // Arcs take a start angle and a sweep in radians. The one across angle 0 runs from 350 to 10
    // degrees, so its right edge is the full radius of 100, though both ends lie at about 98.5. A
    // start of 9 pi / 2 is two turns and 90 degrees, so that arc covers 90 to 180 degrees. A sweep
    // of 7.0 exceeds 2 pi, about 6.28, and gives the whole circle.
    const ExtentsCase cases[] = {
        {"line", [](IReaderSink& s) { s.DrawLine(0, 50, 100, -20); }, 0, -20, 100, 50},
        {"circle", [](IReaderSink& s) { s.DrawCircle(10, 10, 5); }, 5, 5, 15, 15},
        {"circle of negative radius", [](IReaderSink& s) { s.DrawCircle(10, 10, -5); }, 5, 5, 15, 15},
        {"quarter arc", [](IReaderSink& s) { s.DrawArc(0, 0, 100, 0.0, kPi / 2); }, 0, 0, 100, 100},
        {"arc across angle 0", [=](IReaderSink& s) { s.DrawArc(0, 0, 100, 2 * kPi - tenDegrees, 2 * tenDegrees); },
         100 * std::cos(tenDegrees), -100 * std::sin(tenDegrees), 100, 100 * std::sin(tenDegrees)},
        {"arc given past a full turn", [](IReaderSink& s) { s.DrawArc(0, 0, 100, 9 * kPi / 2, kPi / 2); }, -100, 0, 0,
         100},
        {"arc sweeping more than a turn", [](IReaderSink& s) { s.DrawArc(0, 0, 100, 1.0, 7.0); }, -100, -100, 100, 100},
        {"arc of negative radius lies opposite", [](IReaderSink& s) { s.DrawArc(0, 0, -100, 0.0, kPi / 2); }, -100,
         -100, 0, 0},
        {"wide polyline then hairline",
         [](IReaderSink& s) {
             // Half the width of 10 is added on every side, so the polyline reaches from -5 to 105
             // in x and from -5 to 5 in y. The hairline adds x = 200 with no padding, and although
             // it has no length it still counts.
             const int points[] = {0, 0, 100, 0};
             s.SetLineWidth(10);
             s.DrawPolyline(2, points);
             s.SetLineWidth(0);
             s.DrawLine(200, 0, 200, 0);
         },
         -5, -5, 200, 5},
        {"fills ignore the line width",
         [&](IReaderSink& s) {
             // If the width were added to the fill, the box would grow by 25 on each side.
             s.SetLineWidth(50);
             s.DrawPolygon(4, square);
         },
         0, 0, 100, 100},
        {"every contour of a glyph", [&](IReaderSink& s) { s.DrawPolyPolygon(contours, contourCounts, 2); }, 0, 0, 60,
         70},
    };
    for (const ExtentsCase& c : cases) {
        // A new sink for each case, since extents and line width carry over from one call to the
        // next.
        ExtentsSink sink;
        c.feed(sink);
        const Extents& e = sink.extents();
        // Ends the whole test, so the bounds of an empty box are never compared.
        ASSERT_FALSE(e.Empty()) << c.name;
        EXPECT_NEAR(e.minX, c.minX, 1e-6) << c.name;
        EXPECT_NEAR(e.minY, c.minY, 1e-6) << c.name;
        EXPECT_NEAR(e.maxX, c.maxX, 1e-6) << c.name;
        EXPECT_NEAR(e.maxY, c.maxY, 1e-6) << c.name;
    }
}

TEST(ExtentsSinkTest, TextMarkersAndColoursOccupyNoSpace) {
    ExtentsSink sink;
    sink.SetColor(0x000000FF);
    // The text position (500, 500) alone must not widen the box; a text takes up space only
    // through the shapes drawn between BeginText and EndText.
    sink.BeginText("AB", 2, 500, 500, 0.0, 0, 0, 0, 0, 0);
    sink.EndText();
    EXPECT_TRUE(sink.extents().Empty());
}

// --- Colours and text. ---

TEST(ColourRuleTest, NearWhiteTurnsBlackOnLightPaperAndNearBlackWhiteOnDark) {
    struct Case {
        // Red is in the lowest byte: 0x007F7FFF has red 0xFF and green and blue 0x7F, which gives
        // {255, 127, 127}.
        uint32_t host;
        Background background;
        Rgb drawn;
    };
    // The greys pin both limits from two sides. On light paper 0xC0 is kept and 0xD6 turns black;
    // on dark paper 0x33 is kept and 0x2F turns white. The coloured rows show that a bright or
    // dark colour with a clear hue is left alone.
    const Case cases[] = {
        {0x00FFFFFF, Background::kDark, {255, 255, 255}},   // colour 7 on dark stays white
        {0x00FFFFFF, Background::kLight, {0, 0, 0}},        // and is drawn black on light
        {0x00D6D6D6, Background::kLight, {0, 0, 0}},        // colour 254
        {0x00C0C0C0, Background::kLight, {192, 192, 192}},  // colour 9 is grey enough to show
        {0x0000FFFF, Background::kLight, {255, 255, 0}},    // yellow keeps its hue
        {0x007F7FFF, Background::kLight, {255, 127, 127}},  // a pale tint keeps its hue
        {0x00FF0000, Background::kDark, {0, 0, 255}},       // 0x00BBGGRR: blue
        {0x00000000, Background::kDark, {255, 255, 255}},   // a true colour of black on dark
        {0x002F2F2F, Background::kDark, {255, 255, 255}},   // the darkest greys too
        {0x00333333, Background::kDark, {51, 51, 51}},      // colour 250 shows as it is
        {0x00000080, Background::kDark, {128, 0, 0}},       // a dark red keeps its hue
        {0x00000000, Background::kLight, {0, 0, 0}},        // black on light stays black
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DrawnColour(c.host, c.background), c.drawn) << std::hex << c.host;
    }
}

TEST(Windows1252Test, ConvertsToUtf8XmlCanCarry) {
    EXPECT_EQ(Windows1252ToUtf8("Ab 1"), "Ab 1");
    EXPECT_EQ(Windows1252ToUtf8("\xE9\xB0"), "\xC3\xA9\xC2\xB0");                      // e acute, degree sign
    // Bytes 0x80 to 0x9F are where Windows-1252 differs from Latin-1, so they need a table rather
    // than a direct code point: 0x80 is U+20AC, three bytes in UTF-8.
    EXPECT_EQ(Windows1252ToUtf8("\x80\x96\x9F"), "\xE2\x82\xAC\xE2\x80\x93\xC5\xB8");  // euro, en dash, Y diaeresis
    // The length is given because the text ends in a zero byte that a plain literal would lose.
    // XML 1.0 allows neither byte 1 nor byte 0, so both become U+FFFD, while the tab is allowed
    // and stays.
    EXPECT_EQ(Windows1252ToUtf8(std::string("a\x01\tb\0", 5)), "a\xEF\xBF\xBD\tb\xEF\xBF\xBD");
}

// --- SVG from host calls. ---

// The calls of a small drawing: a line, a circle, a quarter arc, a polyline, a solid and a text
// with one glyph, in host units with y up over (0, 0)..(1000, 1000).
void FeedSmallDrawing(IReaderSink& sink) {
    const int polyline[] = {0, 1000, 500, 900, 1000, 1000};
    const int solid[] = {800, 0, 1000, 0, 1000, 200, 800, 200};
    // Two closed triangles, each repeating its first point at the end, so four points per contour.
    const int glyph[] = {100, 100, 300, 100, 300, 300, 100, 100, 150, 150, 250, 150, 250, 250, 150, 150};
    const int glyphCounts[] = {4, 4};
    sink.SetColor(0x00FFFFFF);
    sink.DrawLine(0, 0, 1000, 1000);
    sink.DrawCircle(500, 500, 200);
    sink.SetColor(0x000000FF);
    sink.DrawArc(500, 500, 300, 0.0, kPi / 2);
    sink.DrawPolyline(3, polyline);
    sink.DrawPolygon(4, solid);
    sink.SetColor(0x0000FF00);
    // Holds characters that XML must escape and two bytes beyond ASCII, so escaping and conversion
    // are both exercised. The count passed below is in bytes: six.
    const char text[] = "A<&\"\xE9\x80";
    sink.BeginText(text, 6, 100, 100, 0.0, 0, 0, 0, 0, 0);
    sink.DrawPolyPolygon(glyph, glyphCounts, 2);
    sink.EndText();
}

std::unique_ptr<XmlNode> RenderSvg(const std::function<void(IReaderSink&)>& feed, Background background,
                                   PageFrame* frameOut = nullptr) {
    // The feed runs twice, first to measure and then to draw, because the page frame must be known
    // before the first shape is placed. It therefore has to make the same calls each time.
    ExtentsSink measure;
    feed(measure);
    const PageFrame frame = PageFrame::FitWidth(measure.extents(), 2000, kMaxPngSide);
    if (frameOut) *frameOut = frame;
    TempPath path(".svg");
    {
        // The inner block destroys the picture, the canvas and the file, in that order, before the
        // path is read back.
        OutputFile file(path.path());
        SvgCanvas canvas(file, frame.pageWidth(), frame.pageHeight(), BackgroundColour(background));
        PictureSink picture(canvas, frame, background);
        feed(picture);
        // Finish() comes before Commit(). It returns the reason of a failure as text, and an empty
        // string means success.
        EXPECT_EQ(canvas.Finish(), "");
        EXPECT_TRUE(file.Commit());
    }
    return ParseXml(ReadWhole(path.path()));
}

TEST(SvgCanvasTest, OneElementPerCallAndTitledTextGroups) {
    // Only a starting value; RenderSvg overwrites it with the frame it drew in.
    PageFrame frame = PageFrame::FitWidth(Extents{}, 1, 1);
    const auto root = RenderSvg(FeedSmallDrawing, Background::kDark, &frame);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->children.size(), 1u);
    const XmlNode& svg = *root->children[0];
    EXPECT_EQ(svg.name, "svg");
    // 1000 host units and a 3 % margin each side in 2000 pixels; square.
    EXPECT_EQ(svg.attributes.at("width"), "2000");
    EXPECT_EQ(svg.attributes.at("height"), "2000");
    EXPECT_EQ(svg.attributes.at("viewBox"), "0 0 2000 2000");

    EXPECT_EQ(svg.All("line").size(), 1u);
    EXPECT_EQ(svg.All("circle").size(), 1u);
    EXPECT_EQ(svg.All("polyline").size(), 1u);
    EXPECT_EQ(svg.All("polygon").size(), 1u);
    EXPECT_EQ(svg.All("path").size(), 2u);  // the arc and the glyph

    const auto titles = svg.All("title");
    ASSERT_EQ(titles.size(), 1u);
    // The parser has already undone the XML escapes, so this compares the plain characters, with
    // 0xE9 and 0x80 turned into UTF-8.
    EXPECT_EQ(titles[0]->text, "A<&\"\xC3\xA9\xE2\x82\xAC");
    // The glyph is inside the text's group, with its two contours in one path.
    const XmlNode& group = *titles[0]->parent;
    EXPECT_EQ(group.name, "g");
    const auto glyphs = group.All("path");
    ASSERT_EQ(glyphs.size(), 1u);
    // Each contour opens with its own M, so two of them in one path mean both contours are filled
    // together.
    EXPECT_EQ(std::count(glyphs[0]->attributes.at("d").begin(), glyphs[0]->attributes.at("d").end(), 'M'), 2);
    EXPECT_EQ(glyphs[0]->attributes.at("fill"), "#00ff00");
    EXPECT_EQ(glyphs[0]->attributes.at("fill-rule"), "nonzero");
    // Stroke settings sit on a g around the stroked shapes, so they are read from the parent;
    // fills sit on the shape itself.
    EXPECT_TRUE(svg.All("line")[0]->parent->name == "g" &&
                svg.All("line")[0]->parent->attributes.at("stroke") == "#ffffff");
    EXPECT_EQ(svg.All("polygon")[0]->attributes.at("fill"), "#ff0000");

    // y up in the drawing is y down on the page: the line from (0, 0) to (1000, 1000) rises.
    const XmlNode& line = *svg.All("line")[0];
    // With 1060 units across 2000 pixels, (0, 0) maps to about (56.6, 1943.4) and (1000, 1000) to
    // about (1943.4, 56.6).
    const PagePoint from = frame.Map(0, 0);
    const PagePoint to = frame.Map(1000, 1000);
    EXPECT_NEAR(line.Number("x1"), from.x, 1e-3);
    EXPECT_NEAR(line.Number("y1"), from.y, 1e-3);
    EXPECT_NEAR(line.Number("x2"), to.x, 1e-3);
    EXPECT_NEAR(line.Number("y2"), to.y, 1e-3);
    EXPECT_GT(line.Number("y1"), line.Number("y2"));

    // The quarter arc runs counter-clockwise from angle 0 (right of the centre) to the top.
    const PagePoint right = frame.Map(800, 500);
    const PagePoint top = frame.Map(500, 800);
    // The arc was drawn before the glyph, so it is the first path. The stream reads numbers parted
    // by white space only, so a comma between them would stop it.
    std::istringstream arc(svg.All("path")[0]->attributes.at("d"));
    char move = 0, command = 0;
    double x0 = 0, y0 = 0, rx = 0, ry = 0, rotation = 0, x1 = 0, y1 = 0;
    // Neither flag can be -1, so a path that breaks off before them cannot pass for the expected
    // zeros.
    int large = -1, sweep = -1;
    arc >> move >> x0 >> y0 >> command >> rx >> ry >> rotation >> large >> sweep >> x1 >> y1;
    EXPECT_EQ(move, 'M');
    EXPECT_EQ(command, 'A');
    EXPECT_NEAR(x0, right.x, 1e-3);
    EXPECT_NEAR(y0, right.y, 1e-3);
    EXPECT_NEAR(x1, top.x, 1e-3);
    EXPECT_NEAR(y1, top.y, 1e-3);
    EXPECT_NEAR(rx, frame.Length(300), 1e-3);
    // The sweep is 90 degrees, less than half a turn.
    EXPECT_EQ(large, 0);
    EXPECT_EQ(sweep, 0);  // decreasing page angles: counter-clockwise to the eye
}

TEST(SvgCanvasTest, LightPaperDrawsWhiteInBlack) {
    const auto root = RenderSvg(FeedSmallDrawing, Background::kLight);
    ASSERT_TRUE(root);
    const XmlNode& svg = *root->children[0];
    // The first rect is the paper. The line was sent in white and must turn black against it.
    EXPECT_EQ(svg.All("rect")[0]->attributes.at("fill"), "#ffffff");
    EXPECT_EQ(svg.All("line")[0]->parent->attributes.at("stroke"), "#000000");
}

// Covers both kinds of stroke. The wide one scales with the drawing: the box is 1100 units with
// half the width on each side, 1166 with margins, so 100 units come to about 171.5 pixels. Width 0
// is a hairline of one pixel at any scale, and setting it must undo the earlier width.
TEST(SvgCanvasTest, WideStrokesInHostUnitsThenHairlinesAgain) {
    const auto feed = [](IReaderSink& sink) {
        const int points[] = {0, 0, 1000, 0, 1000, 1000};
        sink.SetLineWidth(100);
        sink.DrawPolyline(3, points);
        sink.SetLineWidth(0);
        sink.DrawLine(0, 0, 1000, 1000);
    };
    PageFrame frame = PageFrame::FitWidth(Extents{}, 1, 1);
    const auto root = RenderSvg(feed, Background::kDark, &frame);
    ASSERT_TRUE(root);
    const XmlNode& svg = *root->children[0];
    EXPECT_NEAR(svg.All("polyline")[0]->parent->Number("stroke-width"), frame.Length(100), 1e-3);
    EXPECT_EQ(svg.All("line")[0]->parent->attributes.at("stroke-width"), "1");
}

// With no calls the extents stay empty, and the frame must still give a usable page: a square of
// the full width holding only the paper.
TEST(SvgCanvasTest, EmptyDrawingIsASmallValidPicture) {
    const auto root = RenderSvg([](IReaderSink&) {}, Background::kDark);
    ASSERT_TRUE(root);
    const XmlNode& svg = *root->children[0];
    EXPECT_EQ(svg.name, "svg");
    EXPECT_EQ(svg.attributes.at("viewBox"), "0 0 2000 2000");
    EXPECT_EQ(svg.All("rect").size(), 1u);
    EXPECT_EQ(svg.All("g").size(), 1u);  // the document's style group, empty
}

TEST(SvgCanvasTest, WriteFailureIsReportedWithItsReason) {
    // This device opens normally but fails every write for lack of space, so the error can only
    // appear after the file is open.
    OutputFile file("/dev/full");
    ASSERT_TRUE(file.IsOpen());
    SvgCanvas canvas(file, 100, 100, Rgb{});
    // Enough output that a buffered writer would meet the failure while still drawing. The strokes
    // report nothing themselves, so the reason must be kept until Finish().
    for (int i = 0; i < 10000; ++i) canvas.StrokeLine({0, 0}, {100, 100});
    EXPECT_EQ(canvas.Finish(), "No space left on device");
    EXPECT_FALSE(file.Commit());
}

// --- PNG and PDF from host calls. ---

// Draws the calls into a PNG of the given width; returns the frame the picture was drawn in.
PageFrame RenderPng(const std::string& path, int width, const std::function<void(IReaderSink&)>& feed,
                    Background background = Background::kDark) {
    ExtentsSink measure;
    feed(measure);
    const PageFrame frame = PageFrame::FitWidth(measure.extents(), width, kMaxPngSide);
    OutputFile file(path);
    // The height is rounded up so that a fractional last row of the page still gets a row of
    // pixels.
    PngCanvas canvas(file, width, static_cast<int>(std::ceil(frame.pageHeight())), BackgroundColour(background));
    PictureSink picture(canvas, frame, background);
    feed(picture);
    EXPECT_EQ(canvas.Finish(), "");
    EXPECT_TRUE(file.Commit());
    return frame;
}

// Truncation picks the pixel that contains the point. dy is in pixels and positive downwards, for
// probing beside a line.
uint32_t PixelAt(const PngImage& png, PagePoint point, double dy = 0.0) {
    return png.Pixel(static_cast<int>(point.x), static_cast<int>(point.y + dy));
}

TEST(PngCanvasTest, ArcsTurnCounterClockwiseWithYUp) {
    // A half circle from the top (pi / 2) counter-clockwise through the left to the bottom: on
    // the page its left half is drawn and its right half is not. The line below makes the frame
    // 1066 units wide, so one pixel per unit.
    const auto feed = [](IReaderSink& sink) {
        // No colour is set, so this also relies on the picture's starting colour being visible on
        // dark paper.
        sink.DrawArc(0, 0, 500, kPi / 2, kPi);
        // Stretches the box to 1000 by 1100 units. The margin is 3 % of the longer side, 33 units
        // on each side, which gives the 1066 by 1166 pixels checked below.
        sink.DrawLine(-500, -600, 500, -600);
    };
    TempPath path(".png");
    const PageFrame frame = RenderPng(path.path(), 1066, feed);
    PngImage png(path.path());
    ASSERT_TRUE(png.Valid());
    EXPECT_EQ(png.Width(), 1066);
    EXPECT_EQ(png.Height(), 1166);
    // Points on the circle of radius 500: at 45 degrees to the axes each coordinate is 500 *
    // 0.7071, about 354.
    for (const PagePoint drawn : {PagePoint{-354, 354}, PagePoint{-500, 0}, PagePoint{-354, -354}}) {
        // Compared with the paper rather than with an exact colour, since smoothing can leave a
        // thin line in a mixed shade.
        EXPECT_NE(PixelAt(png, frame.Map(drawn.x, drawn.y)), 0u) << drawn.x << "," << drawn.y;
    }
    // The mirrored points would be inked if the arc turned the wrong way, and the centre if its
    // two ends were joined by a line.
    for (const PagePoint empty : {PagePoint{354, 354}, PagePoint{500, 0}, PagePoint{354, -354}, PagePoint{0, 0}}) {
        EXPECT_EQ(PixelAt(png, frame.Map(empty.x, empty.y)), 0u) << empty.x << "," << empty.y;
    }
    EXPECT_NE(PixelAt(png, frame.Map(0, -600)), 0u);  // the line
    EXPECT_EQ(png.Pixel(5, 5), 0u);
}

TEST(PngCanvasTest, GlyphContoursFillWithNonZeroWinding) {
    // An outer square counter-clockwise with an inner one clockwise: a ring with a hole. Filled
    // one contour at a time, the hole would fill too.
    const auto feed = [](IReaderSink& sink) {
        // The outer contour counts +1 and the inner one -1, so the winding is 1 in the ring and 0
        // in the hole. Turning y over for the page reverses both and leaves the sums as they are.
        const int ring[] = {0, 0, 1000, 0, 1000, 1000, 0, 1000, 0, 0, 300, 300, 300, 700, 700, 700, 700, 300, 300, 300};
        const int counts[] = {5, 5};
        sink.SetColor(0x00FFFFFF);
        sink.DrawPolyPolygon(ring, counts, 2);
    };
    TempPath path(".png");
    // 1000 units and two margins of 30 make 1060, so one pixel per unit.
    const PageFrame frame = RenderPng(path.path(), 1060, feed);
    PngImage png(path.path());
    ASSERT_TRUE(png.Valid());
    EXPECT_EQ(PixelAt(png, frame.Map(150, 500)), 0x00FFFFFFu);  // in the ring
    EXPECT_EQ(PixelAt(png, frame.Map(500, 500)), 0u);           // in the hole
    EXPECT_EQ(png.Pixel(10, 10), 0u);                           // in the margin
}

TEST(PngCanvasTest, LineWidthsInHostUnitsOnLightPaper) {
    // A white line 100 units wide, then a hairline: on light paper both are drawn black.
    const auto feed = [](IReaderSink& sink) {
        sink.SetColor(0x00FFFFFF);
        sink.SetLineWidth(100);
        sink.DrawLine(0, 0, 1000, 0);
        sink.SetLineWidth(0);
        sink.DrawLine(0, 1000, 1000, 1000);
    };
    TempPath path(".png");
    const PageFrame frame = RenderPng(path.path(), 1060, feed, Background::kLight);
    PngImage png(path.path());
    ASSERT_TRUE(png.Valid());
    // The box is 1100 units wide with half the line width at each end, and 1166 with margins, so a
    // unit is about 0.91 pixels. 40 units are about 36 pixels, inside the half width of about 45.
    const double inside = frame.Length(40);
    EXPECT_EQ(PixelAt(png, frame.Map(500, 0), -inside), 0u);
    EXPECT_EQ(PixelAt(png, frame.Map(500, 0), inside), 0u);
    // Four pixels beside the hairline the paper is clean; had the width of 100 stayed in force,
    // this pixel would be black.
    EXPECT_EQ(PixelAt(png, frame.Map(500, 1000), 4), 0x00FFFFFFu);
    EXPECT_NE(PixelAt(png, frame.Map(500, 1000)), 0x00FFFFFFu);
}

// --- PDF from host calls. ---

std::string Inflate(std::string_view compressed) {
    // Zeroing the structure selects zlib's default memory functions and must come before
    // inflateInit.
    z_stream zip{};
    EXPECT_EQ(inflateInit(&zip), Z_OK);
    std::string out;
    char buffer[4096];
    // The cast only satisfies the type of next_in; zlib does not write to its input.
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    zip.avail_in = static_cast<uInt>(compressed.size());
    int result = Z_OK;
    // Each turn yields up to 4096 bytes. Truncated input ends the loop as well, since inflate
    // returns an error once it can make no progress, and the check after the loop then fails.
    while (result == Z_OK) {
        zip.next_out = reinterpret_cast<Bytef*>(buffer);
        zip.avail_out = sizeof buffer;
        result = inflate(&zip, Z_NO_FLUSH);
        // Appended before the result is looked at, because the call that reaches the end of the
        // stream can still deliver bytes.
        out.append(buffer, sizeof buffer - zip.avail_out);
    }
    EXPECT_EQ(result, Z_STREAM_END);
    inflateEnd(&zip);
    return out;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(PdfCanvasTest, OnePageWithCrossReferencesAndTextSpans) {
    TempPath path(".pdf");
    {
        ExtentsSink measure;
        FeedSmallDrawing(measure);
        // The drawing is square, so fitting the longer side makes the page 842 by 842.
        const PageFrame frame = PageFrame::FitLongerSide(measure.extents(), 842);
        OutputFile file(path.path());
        PdfCanvas canvas(file, frame.pageWidth(), frame.pageHeight(), BackgroundColour(Background::kDark));
        PictureSink picture(canvas, frame, Background::kDark);
        FeedSmallDrawing(picture);
        EXPECT_EQ(canvas.Finish(), "");
        EXPECT_TRUE(file.Commit());
    }
    const std::string pdf = ReadWhole(path.path());
    // ASSERT, so that the next line does not subtract from the size of an empty file.
    ASSERT_EQ(pdf.substr(0, 9), "%PDF-1.4\n");
    ASSERT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");

    // Every object is where the cross-reference table says.
    const std::size_t startxref = pdf.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    // The marker is 10 characters long; stoul reads the number after it and stops at the line end.
    const std::size_t table = std::stoul(pdf.substr(startxref + 10));
    ASSERT_EQ(pdf.compare(table, 12, "xref\n0 6\n000"), 0);
    for (int object = 1; object <= 5; ++object) {
        // The table's two header lines take 9 bytes and each entry 20, starting with a ten-digit
        // offset. Entry 0 is not an object, so object 3, for example, is read at table + 69.
        const std::size_t offset = std::stoul(pdf.substr(table + 9 + 20 * static_cast<std::size_t>(object), 10));
        const std::string head = std::to_string(object) + " 0 obj\n";
        EXPECT_EQ(pdf.compare(offset, head.size(), head), 0) << object;
    }
    EXPECT_NE(pdf.find("/MediaBox [0 0 842 842]"), std::string::npos);

    // The content stream is as long as object 5 says, and inflates to the drawing.
    const std::size_t start = pdf.find("stream\n") + 7;
    // The line end before endstream is not part of the data and is not counted in the length.
    const std::size_t end = pdf.find("\nendstream");
    // Object 5 holds nothing but the length, so the number follows directly after its 8-character
    // head.
    const std::size_t lengthAt = pdf.find("5 0 obj\n") + 8;
    ASSERT_EQ(std::stoul(pdf.substr(lengthAt)), end - start);
    const std::string content = Inflate(std::string_view(pdf).substr(start, end - start));
    // Turns the y axis over: a page point at y becomes 842 - y, so coordinates that count down
    // from the top land correctly in PDF's y-up space.
    EXPECT_EQ(content.substr(0, 18), "1 0 0 -1 0 842 cm\n");
    EXPECT_NE(content.find("0 0 0 rg\n0 0 842 842 re f\n"), std::string::npos);  // dark paper
    EXPECT_NE(content.find("1 0 0 RG 1 0 0 rg\n"), std::string::npos);           // red
    // Only the last segment of a stroked path is followed by S, so the polyline's two segments
    // count once.
    EXPECT_EQ(CountOf(content, " l S\n"), 2u);                                   // the line and the polyline
    // PDF has no arc operator, so arcs become Bezier curves, one per quarter turn.
    EXPECT_EQ(CountOf(content, " c\n"), 5u);    // four quarters of the circle, one of the arc
    EXPECT_EQ(CountOf(content, "h f\n"), 1u);   // the solid
    // Each contour is closed on its own line and a single f follows them all, which sets the glyph
    // apart from the solid's "h f".
    EXPECT_EQ(CountOf(content, "h\nf\n"), 1u);  // the glyph's two contours, filled as one
    // The text as UTF-16 in big-endian order after the mark FEFF: A, <, &, the quote, e acute
    // (00E9) and the euro sign (20AC).
    EXPECT_NE(content.find("/Span << /ActualText <FEFF0041003C0026002200E920AC> >> BDC\n"), std::string::npos);
    EXPECT_EQ(CountOf(content, "BDC\n"), CountOf(content, "EMC\n"));
}

// --- The dozevuv executable. ---

struct RunResult {
    // The exit code, or -1 if the program did not exit normally, for example when a signal ended
    // it.
    int code;
    std::string errors;
};

// Single quotes keep the shell from interpreting spaces or special characters. The text itself
// must not contain a single quote.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

RunResult RunDozevuv(const std::string& arguments) {
    TempPath errors(".err");
    const std::string command = Quote(DOZEVUV_EXECUTABLE) + " " + arguments + " 2>" + Quote(errors.path());
    const int status = std::system(command.c_str());
    // The error text is read into the result before the temporary path is removed at the end of
    // the function.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWhole(errors.path())};
}

// A LINE from (0, 0) to (10, 5), a CIRCLE at (8, 1) of radius 0.5 and a TEXT at (2, 2).
const std::string kSmallDrawing = Dxf(
    {"0",  "SECTION", "2",  "ENTITIES", "0",  "LINE", "8",  "0",   "10", "0",          "20", "0",      "11", "10",
     "21", "5",       "0",  "CIRCLE",   "8",  "0",    "10", "8",   "20", "1",          "40", "0.5",    "0",  "TEXT",
     "8",  "0",       "10", "2",        "20", "2",    "40", "0.5", "1",  "Hi & <you>", "0",  "ENDSEC", "0",  "EOF"});

TEST(RenderCommandTest, SvgOfASmallDrawing) {
    TempFile drawing(kSmallDrawing);
    TempPath out(".SVG");  // the extension's letter case does not matter
    const RunResult run = RunDozevuv("render " + Quote(drawing.path()) + " -o " + Quote(out.path()));
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const auto root = ParseXml(ReadWhole(out.path()));
    ASSERT_TRUE(root);
    const XmlNode& svg = *root->children[0];
    // Extents 0..10160 by 0..5080 host units, 304.8 of margin each side, 2000 pixels wide.
    EXPECT_EQ(svg.attributes.at("width"), "2000");
    // About 1056.6 pixels: the height 5080 + 2 * 304.8 over the width 10160 + 2 * 304.8, times
    // 2000.
    EXPECT_NEAR(svg.Number("height"), 2000.0 * 5689.6 / 10769.6, 0.01);
    EXPECT_EQ(svg.All("circle").size(), 1u);
    const auto titles = svg.All("title");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0]->text, "Hi & <you>");
    // The LINE is the one line outside the text group.
    int lines = 0;
    // A text may itself be drawn with line elements, so lines cannot simply be counted. One
    // belongs to a text if a node above it has a title child; the climb ends at the unnamed root,
    // whose parent is null.
    for (const XmlNode* line : svg.All("line")) {
        bool inText = false;
        for (const XmlNode* at = line->parent; at; at = at->parent) {
            for (const auto& child : at->children) inText = inText || child->name == "title";
        }
        lines += inText ? 0 : 1;
    }
    EXPECT_EQ(lines, 1);
}

TEST(RenderCommandTest, PngOfTheRequestedWidth) {
    TempFile drawing(kSmallDrawing);
    for (const char* background : {"dark", "light"}) {
        TempPath out(".png");
        const RunResult run = RunDozevuv("render " + Quote(drawing.path()) + " -o " + Quote(out.path()) +
                                         " --width 300 --background " + background);
        ASSERT_EQ(run.code, 0) << run.errors;
        PngImage png(out.path());
        ASSERT_TRUE(png.Valid());
        EXPECT_EQ(png.Width(), 300);
        // 158.49 rounded up, so 159 rows.
        EXPECT_EQ(png.Height(), static_cast<int>(std::ceil(300.0 * 5689.6 / 10769.6)));
        // The LINE's middle (5, 2.5) is at page (150, 79.2); the paper shows in the corner.
        const uint32_t paper = std::string(background) == "dark" ? 0u : 0x00FFFFFFu;
        // The margin is about 8 pixels wide at this scale, so (2, 2) is clear of the drawing.
        EXPECT_EQ(png.Pixel(2, 2), paper) << background;
        bool drawn = false;
        // Two rows of slack on either side of row 79 allow for rounding and smoothing; one pixel
        // that differs from the paper is enough.
        for (int y = 77; y <= 81; ++y) drawn = drawn || png.Pixel(150, y) != paper;
        EXPECT_TRUE(drawn) << background;
    }
}

TEST(RenderCommandTest, PdfAndEmptyDrawings) {
    TempFile drawing(kSmallDrawing);
    // A well-formed drawing with no entities: rendering it must succeed, not count as an error.
    TempFile empty(Dxf({"0", "SECTION", "2", "ENTITIES", "0", "ENDSEC", "0", "EOF"}));
    for (const TempFile* input : {&drawing, &empty}) {
        TempPath pdf(".pdf");
        ASSERT_EQ(RunDozevuv("render " + Quote(input->path()) + " -o " + Quote(pdf.path())).code, 0);
        const std::string bytes = ReadWhole(pdf.path());
        EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
        EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
    }
    TempPath png(".png");
    ASSERT_EQ(RunDozevuv("render " + Quote(empty.path()) + " -o " + Quote(png.path()) + " --width 64").code, 0);
    PngImage image(png.path());
    ASSERT_TRUE(image.Valid());
    EXPECT_EQ(image.Width(), 64);
    // With nothing to measure the page is square, so the height follows the requested width.
    EXPECT_EQ(image.Height(), 64);
}

TEST(RenderCommandTest, ErrorsGiveOneLineAndTheirCode) {
    TempFile drawing(kSmallDrawing);
    TempFile notDxf("just some text\n");
    // The .svg name gets this drawing past the check of the output's extension, so that the check
    // for the input being its own output is the one that answers.
    TempFile drawingNamedSvg(kSmallDrawing, ".svg");
    const std::string folder = std::filesystem::temp_directory_path().string();
    const std::string missingFolder = folder + "/dozevuv-no-such-folder/out.svg";
    const std::string in = Quote(drawing.path());
    struct Case {
        std::string arguments;
        int code;
        std::string errorStart;  // the first line starts with this
    };
    // Code 2 stands for wrong arguments, 3 for input that cannot be opened or read, 4 for input
    // that is not a drawing, and 5 for output that cannot be written.
    const Case cases[] = {
        {"render " + Quote(folder + "/dozevuv-missing.dxf") + " -o x.svg", 3, "dozevuv: cannot open '"},
        {"render " + Quote(folder) + " -o x.svg", 3, "dozevuv: cannot read '"},
        {"render " + Quote(notDxf.path()) + " -o x.svg", 4, "dozevuv: '"},
        {"render " + in, 2, "dozevuv: render: missing -o OUT"},
        {"render " + in + " -o out.bmp", 2, "dozevuv: render: 'out.bmp' does not end in .svg, .png or .pdf"},
        {"render " + in + " -o out", 2, "dozevuv: render: 'out' does not end"},
        {"render " + in + " -o out.png --width 0", 2, "dozevuv: render: --width takes"},
        {"render " + in + " -o out.png --width 20x", 2, "dozevuv: render: --width takes"},
        {"render " + in + " -o out.png --background grey", 2, "dozevuv: render: --background takes"},
        {"render " + Quote(drawingNamedSvg.path()) + " -o " + Quote(drawingNamedSvg.path()), 2,
         "dozevuv: render: '" + drawingNamedSvg.path() + "' is the input"},
        {"render " + in + " -o " + Quote(missingFolder), 5,
         "dozevuv: cannot write '" + missingFolder + "': No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const RunResult run = RunDozevuv(c.arguments);
        EXPECT_EQ(run.code, c.code) << c.arguments;
        EXPECT_EQ(run.errors.substr(0, c.errorStart.size()), c.errorStart) << c.arguments;
    }
    // The first cases name this output in the working directory, and a failed input must not leave
    // it behind. A file of that name already there would also fail this check.
    EXPECT_FALSE(std::filesystem::exists("x.svg"));
    // The refusal must come before the output is opened for writing, or the input would already be
    // lost.
    EXPECT_EQ(ReadWhole(drawingNamedSvg.path()), kSmallDrawing);
}

TEST(RenderCommandTest, FullDiskIsReportedWithItsReason) {
    TempFile drawing(kSmallDrawing);
    TempPath link(".png");
    // The link has the .png name the command demands, while its writes go to a device that is
    // always full. It can be created only because TempPath leaves the path unused.
    std::filesystem::create_symlink("/dev/full", link.path());
    const RunResult run = RunDozevuv("render " + Quote(drawing.path()) + " -o " + Quote(link.path()));
    EXPECT_EQ(run.code, 5);
    EXPECT_EQ(run.errors, "dozevuv: cannot write '" + link.path() + "': No space left on device\n");
    // A device is never removed, only a regular file that could not be completed.
    EXPECT_TRUE(std::filesystem::is_symlink(link.path()));
}

}  // namespace
}  // namespace dozevuv
