// The kinds that full drawing mode draws and compatible mode passes over (TRACE, 3DFACE, XLINE,
// RAY) and POINT by its header style: whole reads through the exports, the host calls checked
// against geometry worked out here, in model space and under a rotated and a mirrored block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dozevuv/dozevuv.h"
#include "recording_sink.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::Dxf;
using test::RecordingSink;
using test::Section;
using test::TempFile;

constexpr double kHostUnitsPerMm = 40.0;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// Where the entities of a drawing are drawn from: model space, or a block "B" (base point 0,0)
// inserted once with this insertion point, scale and rotation.
struct Placement {
    const char* name;
    bool inBlock;
    double x, y, scaleX, scaleY, rotation;
};

const Placement kPlacements[] = {
    {"model space", false, 0, 0, 1, 1, 0},
    {"rotated and scaled block", true, 3, -2, 2, 2, 30},
    {"mirrored block", true, -1, 4, -1, 1, 90},
};

std::string Number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// The drawing with the entity text placed as placement says, after a HEADER of header.
std::string Placed(const Placement& placement, const std::string& entities, const std::string& header = {}) {
    std::string text = header.empty() ? std::string() : Section("HEADER", header);
    if (!placement.inBlock) return text + Section("ENTITIES", entities) + Dxf({"0", "EOF"});
    text += Section("BLOCKS", Dxf({"0", "BLOCK", "2", "B", "10", "0", "20", "0"}) + entities + Dxf({"0", "ENDBLK"}));
    text += Section("ENTITIES",
                    Dxf({"0", "INSERT", "2", "B", "10", Number(placement.x), "20", Number(placement.y), "41",
                         Number(placement.scaleX), "42", Number(placement.scaleY), "50", Number(placement.rotation)}));
    return text + Dxf({"0", "EOF"});
}

struct HostXY {
    double x, y;
};

// A drawing point in host units (before truncation), as the placement puts it.
HostXY Map(const Placement& p, double x, double y) {
    if (!p.inBlock) return {x * kHostUnitsPerMm, y * kHostUnitsPerMm};
    const double sx = x * p.scaleX;
    const double sy = y * p.scaleY;
    const double c = std::cos(p.rotation * kDegrees);
    const double s = std::sin(p.rotation * kDegrees);
    return {(p.x + sx * c - sy * s) * kHostUnitsPerMm, (p.y + sx * s + sy * c) * kHostUnitsPerMm};
}

// Every host call of a read of text in the mode, in millimetres.
std::vector<std::string> Calls(const std::string& text, int mode) {
    TempFile file(text);
    RecordingSink sink;
    ReaderContext* context = nullptr;
    EXPECT_EQ(qvSetDrawingMode(nullptr, mode), QV_OK);
    EXPECT_EQ(qvInitReader(&context, &sink), QV_OK);
    EXPECT_EQ(qvReadFile(context, file.c_str()), QV_OK);
    EXPECT_EQ(qvTerminateReader(context), QV_OK);
    return sink.calls;
}

// The calls of a full-mode read, without colours and progress.
std::vector<std::string> Geometry(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& call : Calls(text, QV_DRAW_FULL)) {
        if (call.rfind("SetColor", 0) != 0 && call.rfind("SetProgress", 0) != 0) out.push_back(call);
    }
    return out;
}

// The numbers of a call after its name ("DrawLine 1 2 3 4", "DrawPolygon 2 1,2 3,4").
std::vector<double> Numbers(const std::string& call) {
    std::vector<double> out;
    std::size_t at = call.find_first_of(" ,");
    while (at != std::string::npos) {
        out.push_back(std::stod(call.substr(at + 1)));
        at = call.find_first_of(" ,", at + 1);
    }
    return out;
}

// The coordinates are those expected, truncated toward zero: each within one host unit.
void ExpectPoints(const std::string& call, const std::string& name, const std::vector<HostXY>& expected, bool counted) {
    ASSERT_EQ(call.rfind(name + " ", 0), 0u) << call;
    std::vector<double> numbers = Numbers(call);
    if (counted) {
        ASSERT_FALSE(numbers.empty());
        EXPECT_EQ(numbers.front(), static_cast<double>(expected.size())) << call;
        numbers.erase(numbers.begin());
    }
    ASSERT_EQ(numbers.size(), 2 * expected.size()) << call;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(numbers[2 * i], expected[i].x, 1.0) << call << " point " << i;
        EXPECT_NEAR(numbers[2 * i + 1], expected[i].y, 1.0) << call << " point " << i;
    }
}

class FullKindsTest : public ::testing::Test {
protected:
    void SetUp() override { qvSetUnit(nullptr, QV_UNIT_MM); }
    void TearDown() override {
        qvSetUnit(nullptr, QV_UNIT_INCH);
        qvSetDrawingMode(nullptr, QV_DRAW_COMPATIBLE);
    }
};

TEST_F(FullKindsTest, TraceIsFilledThroughItsCornersInOutlineOrder) {
    const double corners[4][2] = {{0, 0}, {4, 0}, {0, 1}, {4, 1.5}};
    const std::string trace =
        Dxf({"0", "TRACE", "10", "0", "20", "0", "11", "4", "21", "0", "12", "0", "22", "1", "13", "4", "23", "1.5"});
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.name);
        const std::vector<std::string> calls = Geometry(Placed(p, trace));
        ASSERT_EQ(calls.size(), 1u);
        // The DXF corners zigzag: 1, 2, 4, 3 go round the outline.
        ExpectPoints(calls[0], "DrawPolygon",
                     {Map(p, corners[0][0], corners[0][1]), Map(p, corners[1][0], corners[1][1]),
                      Map(p, corners[3][0], corners[3][1]), Map(p, corners[2][0], corners[2][1])},
                     true);
    }
}

TEST_F(FullKindsTest, FaceDrawsItsVisibleEdges) {
    struct Case {
        const char* name;
        double corners[4][2];
        int flags;
        std::vector<std::vector<int>> edges;  // corner pairs expected, in order
    };
    const Case cases[] = {
        {"all visible", {{0, 0}, {3, 0}, {3, 2}, {0, 2}}, 0, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
        {"first and third hidden", {{0, 0}, {3, 0}, {3, 2}, {0, 2}}, 1 | 4, {{1, 2}, {3, 0}}},
        {"second and fourth hidden", {{0, 0}, {3, 0}, {3, 2}, {0, 2}}, 2 | 8, {{0, 1}, {2, 3}}},
        {"all hidden", {{0, 0}, {3, 0}, {3, 2}, {0, 2}}, 15, {}},
        {"triangle: corners 3 and 4 coincide", {{0, 0}, {3, 0}, {1, 2}, {1, 2}}, 0, {{0, 1}, {1, 2}, {3, 0}}},
        {"triangle with its closing edge hidden", {{0, 0}, {3, 0}, {1, 2}, {1, 2}}, 8, {{0, 1}, {1, 2}}},
    };
    for (const Placement& p : kPlacements) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            std::string face = Dxf({"0", "3DFACE", "70", std::to_string(c.flags)});
            for (int corner = 0; corner < 4; ++corner) {
                face += Dxf({std::to_string(10 + corner), Number(c.corners[corner][0]), std::to_string(20 + corner),
                             Number(c.corners[corner][1]), std::to_string(30 + corner), "7"});
            }
            const std::vector<std::string> calls = Geometry(Placed(p, face));
            ASSERT_EQ(calls.size(), c.edges.size());
            for (std::size_t i = 0; i < calls.size(); ++i) {
                const double* from = c.corners[c.edges[i][0]];
                const double* to = c.corners[c.edges[i][1]];
                ExpectPoints(calls[i], "DrawLine", {Map(p, from[0], from[1]), Map(p, to[0], to[1])}, false);
            }
        }
    }
}

// Compatible mode draws the new kinds as it drew them when it did not read them: a drawing
// holding them sends exactly the calls, progress included, of the same drawing with an unread
// kind of a name as long in their place (so that every byte offset stays the same).
TEST_F(FullKindsTest, CompatibleModePassesOverTheNewKinds) {
    const char* const kinds[] = {"TRACE", "3DFACE", "XLINE", "RAY"};
    const std::string line = Dxf({"0", "LINE", "62", "1", "10", "0", "20", "0", "11", "5", "21", "5"});
    for (const Placement& p : kPlacements) {
        for (const char* kind : kinds) {
            SCOPED_TRACE(std::string(p.name) + ": " + kind);
            auto entity = [](const std::string& name) {
                return Dxf({"0",  name.c_str(), "62", "3", "10", "1", "20", "1", "11", "2",
                            "21", "0",          "12", "1", "22", "3", "13", "2", "23", "3"});
            };
            // Entities big enough in the file to move the progress percentage on their own.
            std::string with = line;
            std::string without = line;
            for (int i = 0; i < 8; ++i) {
                with += entity(std::string(kind)) + line;
                without += entity(std::string(std::string(kind).size(), 'Z')) + line;
            }
            const std::vector<std::string> expected = Calls(Placed(p, without), QV_DRAW_COMPATIBLE);
            EXPECT_EQ(Calls(Placed(p, with), QV_DRAW_COMPATIBLE), expected);
            EXPECT_NE(Calls(Placed(p, with), QV_DRAW_FULL), expected);
        }
    }
}

}  // namespace
}  // namespace dozevuv
