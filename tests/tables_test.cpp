// The TABLES section: drawings in, the database's layers, linetypes, text styles and dimension
// styles out.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "database/drawing_database.h"
#include "database/pen.h"
#include "hostile_reads.h"
#include "read_database.h"
#include "recording_sink.h"
#include "sections/section_driver.h"
#include "sections/tables_reader.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::Dxf;
using test::ReadDrawing;
using test::Section;
using test::TempFile;

// A table with its count and handle groups, as writers put them before the records.
std::string Table(const char* name, const std::string& records) {
    // Group 70 says 1 whatever the number of records, even for the tables of 200 below, so the
    // tests also show that the reader does not stop at the announced count.
    return Dxf({"0", "TABLE", "2", name, "5", "1", "70", "1"}) + records + Dxf({"0", "ENDTAB"});
}

const std::string kContinuous = Table(
    "LTYPE", Dxf({"0", "LTYPE", "2", "CONTINUOUS", "70", "0", "3", "Solid line", "72", "65", "73", "0", "40", "0.0"}));
// The dimension styles below name this style by its handle 11 in their group 340.
const std::string kStandardStyle = Table("STYLE", Dxf({"0", "STYLE", "5", "11", "2", "Standard", "3", "txt"}));
// Put after the tables, this one entity shows that the read left the TABLES section properly:
// modelSpace.count is 1 only if the line was reached and stored.
const std::string kLineOnLayerZero = Section("ENTITIES", Dxf({"0", "LINE", "8", "0", "11", "1"}));

// The order of the tables matters here: LTYPE comes before LAYER and STYLE before DIMSTYLE, so
// that the names and handles in the later records can be turned into ids. VPORT, VIEW, UCS, APPID
// and BLOCK_RECORD stand between and after them to show that skipping a table does not disturb its
// neighbours.
TEST(Tables, KeepsFourTablesAndSkipsTheOthers) {
    const std::string tables = Section(
        "TABLES",
        Table("VPORT", Dxf({"0", "VPORT", "2", "*ACTIVE", "70", "0"})) +
            Table("LTYPE", Dxf({"0",  "LTYPE", "2",     "CONTINUOUS", "3",      "Solid line", "73",  "0",    "40",
                                "0",  "0",     "LTYPE", "2",          "DASHED", "70",         "321", "3",    "__ __",
                                "73", "2",     "40",    "0.75",       "49",     "0.5",        "49",  "-0.25"})) +
            Table("LAYER", Dxf({"0", "LAYER", "2", "0",      "70", "0",  "62", "7",      "6",  "CONTINUOUS",
                                "0", "LAYER", "2", "hidden", "62", "-3", "6",  "DASHED", "70", "4"})) +
            Table("STYLE", Dxf({"0",  "STYLE", "2",  "Standard", "5",  "11",  "70", "0",   "40", "0",
                                "41", "0.8",   "50", "15",       "71", "258", "42", "2.5", "3",  "romans.shx"})) +
            Table("VIEW", Dxf({"0", "VIEW", "2", "FRONT"})) + Table("UCS", Dxf({"0", "UCS", "2", "WORLD2"})) +
            Table("APPID", Dxf({"0", "APPID", "2", "ACAD"})) +
            Table("DIMSTYLE",
                  Dxf({"0",   "DIMSTYLE", "2",   "ISO-25", "70",  "0",      "6",   "ClosedFilledVeryLongName",
                       "7",   "Oblique",  "41",  "0.18",   "42",  "0.0625", "44",  "0.18",
                       "46",  "0.1",      "140", "2.5",    "147", "0.09",   "77",  "1",
                       "176", "1",        "177", "2",      "178", "65539",  "340", "11"})) +
            Table("BLOCK_RECORD", Dxf({"0", "BLOCK_RECORD", "2", "*Model_Space"})));
    DatabaseHandle database = ReadDrawing(tables + kLineOnLayerZero);
    ASSERT_EQ(database->linetypeCount, 2u);
    ASSERT_EQ(database->layerCount, 2u);
    ASSERT_EQ(database->textStyleCount, 1u);
    ASSERT_EQ(database->dimStyleCount, 1u);
    // The BLOCK_RECORD table names *Model_Space, yet it adds no block to the database.
    EXPECT_EQ(database->blockCount, 0u);

    const LinetypeRecord& dashed = database->linetypes[1];
    EXPECT_STREQ(dashed.name, "DASHED");
    // Only the low byte of group 70 is kept: 321 is 256 + 65, so the flags are 65.
    EXPECT_EQ(dashed.flags, 321 & 0xFF);
    EXPECT_STREQ(dashed.description, "__ __");
    EXPECT_EQ(dashed.dashCount, 2);
    EXPECT_EQ(dashed.patternLength, 0.75);
    EXPECT_EQ(dashed.dashes[0], 0.5);
    EXPECT_EQ(dashed.dashes[1], -0.25);
    // A slot past dashCount stays zero.
    EXPECT_EQ(dashed.dashes[2], 0.0);

    const LayerRecord& zero = database->layers[0];
    EXPECT_STREQ(zero.name, "0");
    EXPECT_EQ(zero.colour, 7);
    // Group 6 holds a linetype name, while the record holds the id of the linetype found under it.
    EXPECT_EQ(zero.linetypeId, database->linetypes[0].id);
    const LayerRecord& hidden = database->layers[1];
    EXPECT_EQ(hidden.colour, -3);  // off
    EXPECT_EQ(hidden.flags, 4);
    EXPECT_EQ(hidden.linetypeId, dashed.id);

    const TextStyleRecord& style = database->textStyles[0];
    EXPECT_STREQ(style.fontFile, "romans.shx");
    EXPECT_STREQ(style.handle, "11");
    EXPECT_EQ(style.generationFlags, 2);  // low byte of 258
    EXPECT_EQ(style.widthFactor, 0.8);
    EXPECT_EQ(style.obliqueAngle, 15.0);
    EXPECT_EQ(style.lastHeight, 2.5);

    const DimStyleRecord& dimStyle = database->dimStyles[0];
    EXPECT_STREQ(dimStyle.name, "ISO-25");
    // The name is cut to its first 15 characters.
    EXPECT_STREQ(dimStyle.arrowBlock1, "ClosedFilledVer");
    EXPECT_STREQ(dimStyle.arrowBlock2, "Oblique");
    EXPECT_EQ(dimStyle.arrowSize, 0.18);
    EXPECT_EQ(dimStyle.extLineOffset, 0.0625);
    EXPECT_EQ(dimStyle.extLineExtension, 0.18);
    EXPECT_EQ(dimStyle.dimLineExtension, 0.1);
    EXPECT_EQ(dimStyle.textHeight, 2.5);
    EXPECT_EQ(dimStyle.textGap, 0.09);
    EXPECT_EQ(dimStyle.textAbove, 1);
    EXPECT_EQ(dimStyle.dimLineColour, 1);
    EXPECT_EQ(dimStyle.extLineColour, 2);
    EXPECT_EQ(dimStyle.textColour, 3);  // low 16 bits of 65539
    // The handle 11 in group 340 has become the id of the style whose group 5 is 11.
    EXPECT_EQ(dimStyle.textStyleId, style.id);

    // The entities after the tables are read and find their layer.
    EXPECT_EQ(database->modelSpace.count, 1u);
}

// A layer keeps its lineweight (370) and true colour (420) in its pen; one without them has
// lineweight BYLAYER, which the render pass reads as DEFAULT, and no true colour.
TEST(Tables, LayerKeepsItsLineweightAndTrueColour) {
    // The colours are decimal in the file: 1193046 is 0x123456 and 16711680 is 0xFF0000. Black
    // shows why hasTrueColour is checked apart from the value, which is 0 both for a 420 of 0 and
    // for none at all. A lineweight of 44, between the standard 40 and 50, comes out as 40, and a
    // 420 of -5 counts as no true colour.
    const struct {
        const char* name;
        std::string groups;
        int lineweight;
        bool hasTrueColour;
        uint32_t trueColour;
    } cases[] = {
        {"neither", {}, kLineweightByLayer, false, 0},
        {"both", Dxf({"370", "50", "420", "1193046"}), 50, true, 0x123456},
        {"true colour before lineweight", Dxf({"420", "16711680", "370", "-3"}), kLineweightDefault, true, 0xFF0000},
        {"a lineweight between standard ones", Dxf({"370", "44"}), 40, false, 0},
        {"black", Dxf({"420", "0"}), kLineweightByLayer, true, 0},
        {"no 24-bit colour", Dxf({"420", "-5"}), kLineweightByLayer, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The groups under test follow a plain colour of 3, which must survive next to the true
        // colour.
        const std::string layer = Dxf({"0", "LAYER", "2", "L", "70", "0", "62", "3"}) + c.groups;
        DatabaseHandle database = ReadDrawing(Section("TABLES", Table("LAYER", layer)) + kLineOnLayerZero);
        ASSERT_EQ(database->layerCount, 1u);
        const LayerRecord& record = database->layers[0];
        EXPECT_EQ(record.colour, 3);
        EXPECT_EQ(PenLineweight(record.pen), c.lineweight);
        EXPECT_EQ(PenHasTrueColour(record.pen), c.hasTrueColour);
        EXPECT_EQ(PenTrueColour(record.pen), c.trueColour);
    }
}

// A linetypeId of 0 stands for no linetype found. The layer is still stored with its colour, sign
// included, and the line after the tables is still read.
TEST(Tables, LayerWithoutKnownLinetypeKeepsItsColourAndTheReadGoesOn) {
    struct Case {
        const char* label;
        std::string tables;
    };
    // In the first case CONTINUOUS is defined, but only after the layer that names it. The id
    // stays 0 because the name is looked up when the layer is stored and not again later.
    const Case cases[] = {
        {"linetype table after the layer table",
         Table("LAYER", Dxf({"0", "LAYER", "2", "0", "62", "-7", "6", "CONTINUOUS"})) + kContinuous},
        {"no group 6", kContinuous + Table("LAYER", Dxf({"0", "LAYER", "2", "0", "62", "-7"}))},
        {"undefined linetype", kContinuous + Table("LAYER", Dxf({"0", "LAYER", "2", "0", "62", "-7", "6", "DOTS"}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DatabaseHandle database = ReadDrawing(Section("TABLES", c.tables) + kLineOnLayerZero);
        ASSERT_EQ(database->layerCount, 1u);
        EXPECT_EQ(database->layers[0].linetypeId, 0u);
        EXPECT_EQ(database->layers[0].colour, -7);
        // Each case defines CONTINUOUS once, so a count of 1 also shows that the unknown name DOTS
        // did not create a linetype.
        EXPECT_EQ(database->linetypeCount, 1u);
        EXPECT_EQ(database->modelSpace.count, 1u);
    }
}

TEST(Tables, DimensionStyleFindsItsTextStyle) {
    // Standard is put second so that falling back to Standard can be told from falling back to the
    // first style.
    const std::string twoStyles =
        Table("STYLE", Dxf({"0", "STYLE", "5", "0A1", "2", "Notes", "0", "STYLE", "5", "B2", "2", "Standard"}));
    struct Case {
        const char* label;
        std::string styles;
        const char* handle;         // group 340 of the dimension style, nullptr for none
        const char* expectedStyle;  // nullptr: the dimension style is refused
    };
    // Handle 161 would find Notes if it were read as decimal, since 0xA1 is 161; as hexadecimal it
    // matches nothing and Standard is taken. In the case without Standard, Titles has the null
    // handle 0 and the dimension style asks for 0. That must not count as a match, so the first
    // style, Notes, is the answer.
    const Case cases[] = {
        {"by handle, case and leading zeros aside", twoStyles, "000a1", "Notes"},
        {"unknown handle falls back to Standard", twoStyles, "C3", "Standard"},
        {"no handle falls back to Standard", twoStyles, nullptr, "Standard"},
        {"handles are hexadecimal, not decimal", twoStyles, "161", "Standard"},
        {"without Standard the first style",
         Table("STYLE", Dxf({"0", "STYLE", "2", "Notes", "0", "STYLE", "5", "0", "2", "Titles"})), "0", "Notes"},
        {"no text style at all", "", "11", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string dimStyle = Dxf({"0", "DIMSTYLE", "2", "ISO", "41", "0.18"});
        // Without a handle the group is left out altogether, which is a different input from an
        // unknown handle.
        if (c.handle) dimStyle += Dxf({"340", c.handle});
        DatabaseHandle database = ReadDrawing(Section("TABLES", c.styles + Table("DIMSTYLE", dimStyle)));
        if (!c.expectedStyle) {
            EXPECT_EQ(database->dimStyleCount, 0u);
            continue;
        }
        ASSERT_EQ(database->dimStyleCount, 1u);
        // The record carries the key in and the result out: its id is set first, and the lookup by
        // id fills in the rest, including the name checked below.
        TextStyleRecord style{};
        style.id = database->dimStyles[0].textStyleId;
        ASSERT_NE(FindTableRecord(*database, kTableStyle, kNavById, &style), 0u);
        EXPECT_STREQ(style.name, c.expectedStyle);
    }
}

// Letter case and leading zeros do not matter, but the whole number must agree, so 1F is not the
// start of 1F0. The pair 10 and 16 would be equal if one side were read as hexadecimal and the
// other as decimal.
TEST(Tables, HandlesCompareAsHexadecimalNumbers) {
    EXPECT_TRUE(HandlesEqual("1F", "1f"));
    EXPECT_TRUE(HandlesEqual("001F", "1F"));
    EXPECT_FALSE(HandlesEqual("1F", "1F0"));
    EXPECT_FALSE(HandlesEqual("10", "16"));
    EXPECT_FALSE(HandlesEqual("0", "00"));  // the null handle names nothing
    EXPECT_FALSE(HandlesEqual("", ""));
}

// In a Turkish locale the C library's lower case of I is a dotless i (or I itself in UTF-8), so
// a locale-dependent comparison would tell "1I" from "1i". Handles pair up by ASCII case alone.
TEST(Tables, HandlesCompareAlikeInATurkishLocale) {
    // The name is copied because a later setlocale call may overwrite the string that the returned
    // pointer refers to.
    const std::string hostLocale = std::setlocale(LC_CTYPE, nullptr);
    const char* turkish = nullptr;
    // Systems spell the locale differently. The first name that setlocale accepts is also in force
    // from then on; a refused name leaves the locale as it was, so the skip below has nothing to
    // restore.
    for (const char* name : {"tr_TR.UTF-8", "tr_TR.utf8", "tr_TR.ISO-8859-9", "tr_TR"}) {
        if (std::setlocale(LC_CTYPE, name)) {
            turkish = name;
            break;
        }
    }
    if (!turkish) GTEST_SKIP() << "no Turkish locale is installed";
    // Both answers are taken first and checked only after the host locale is back, so neither the
    // failure messages nor the tests that follow run under the Turkish one.
    const bool upperMatchesLower = HandlesEqual("1I", "1i");
    const bool lowerMatchesUpper = HandlesEqual("2i", "2I");
    std::setlocale(LC_CTYPE, hostLocale.c_str());
    EXPECT_TRUE(upperMatchesLower) << turkish;
    EXPECT_TRUE(lowerMatchesUpper) << turkish;
}

TEST(Tables, RefusedAndOddRecordsDoNotStopTheTable) {
    std::string dashes = Dxf({"0", "LTYPE", "2", "MANY", "73", "32"});
    // Each dash length equals its position, so a slot tells which group filled it: dashes[29] must
    // hold 30.0, while lengths 31 and 32 find no slot.
    for (int i = 1; i <= 32; ++i) dashes += Dxf({"49", std::to_string(i)});
    // Four LAYER records go in and three come out: the second "walls" is refused, the third has no
    // groups because the next LAYER follows at once, and "doors" shows that the table is read on
    // after both.
    const std::string tables =
        Table("LTYPE", dashes) +
        Table("LAYER", Dxf({"0",  "LAYER", "2", "walls", "62", "1",     "0", "LAYER", "2",  "walls",
                            "62", "2",     "0", "LAYER", "0",  "LAYER", "2", "doors", "62", "3"}));
    DatabaseHandle database = ReadDrawing(Section("TABLES", tables));
    ASSERT_EQ(database->linetypeCount, 1u);
    EXPECT_EQ(database->linetypes[0].dashes[29], 30.0);  // only 30 slots
    ASSERT_EQ(database->layerCount, 3u);
    EXPECT_STREQ(database->layers[0].name, "walls");
    EXPECT_EQ(database->layers[0].colour, 1);    // the duplicate was refused
    EXPECT_STREQ(database->layers[1].name, "");  // a record without groups
    EXPECT_EQ(database->layers[1].colour, 0);
    EXPECT_STREQ(database->layers[2].name, "doors");
}

// The calls a drawing sends besides its progress, read through the exported functions.
std::vector<std::string> DrawnCalls(const std::string& drawing) {
    // EOF is added here, so callers pass whole sections only.
    TempFile file(drawing + Dxf({"0", "EOF"}));
    test::RecordingSink sink;
    // ASSERT_EQ cannot be used in a function that returns a value, because it leaves with a plain
    // return. After a failed read the calls received so far are still handed back.
    EXPECT_EQ(test::ReadInto(sink, file.path()), QV_OK);
    return sink.Drawing();
}

std::vector<std::string> CallsNamed(const std::vector<std::string>& calls, const std::string& name) {
    std::vector<std::string> named;
    for (const std::string& call : calls) {
        // The space after the name keeps "SetColor" from also matching "SetColorIndex". A call
        // without arguments, such as "EndText", is therefore not found by this function.
        if (call.rfind(name + " ", 0) == 0) named.push_back(call);
    }
    return named;
}

TEST(Tables, LayersPastTheFirstHundredsGiveTheirColourAndHideWhenOff) {
    // Layer Ln has colour n % 250 + 1, except L150, which is off.
    std::string layers;
    for (int n = 1; n <= 200; ++n) {
        // Colours run from 2 for L1 to 201 for L200 without repeating, so a lookup that lands on a
        // wrong layer shows as a wrong index. L150 would have had 151, but its negative colour
        // turns it off.
        layers += Dxf({"0", "LAYER", "2", "L" + std::to_string(n), "70", "0", "62",
                       n == 150 ? "-5" : std::to_string(n % 250 + 1)});
    }
    const std::string tables = Section("TABLES", Table("LAYER", layers));
    struct Case {
        const char* layer;
        std::vector<std::string> colours;  // SetColorIndex calls; none when the line is hidden
    };
    const Case cases[] = {
        {"L1", {"SetColorIndex 2"}},
        {"L149", {"SetColorIndex 150"}},
        {"L150", {}},
        {"L200", {"SetColorIndex 201"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        const std::vector<std::string> calls =
            DrawnCalls(tables + Section("ENTITIES", Dxf({"0", "LINE", "8", c.layer, "10", "1", "20", "2", "11", "3"})));
        EXPECT_EQ(CallsNamed(calls, "SetColorIndex"), c.colours);
        // One line is drawn for each expected colour call: one for a visible layer and none for
        // L150.
        EXPECT_EQ(CallsNamed(calls, "DrawLine").size(), c.colours.size());
    }
}

// A folder whose only font is the Hershey shape font, under the name given; removed with it.
class OneFontFolder {
public:
    // The process id in the folder name keeps test programs that run at the same time out of each
    // other's fonts.
    explicit OneFontFolder(const std::string& fontName)
        : folder_(std::filesystem::temp_directory_path() / ("dozevuv-tables-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        // Overwriting lets the copy succeed when an earlier process with the same id left its
        // folder behind.
        std::filesystem::copy_file(test::DataPath("fonts/hershey-simplex.shx"), folder_ / (fontName + ".shx"),
                                   std::filesystem::copy_options::overwrite_existing);
        // No context is given because DrawnCalls makes one of its own for each read. The object
        // must therefore exist before those reads and outlive them.
        qvSetFontFolder(nullptr, folder_.string().c_str());
    }
    ~OneFontFolder() {
        // The setting is changed before the folder goes, so that it no longer names a removed
        // folder in later tests.
        qvSetFontFolder(nullptr, "");
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // A copy would remove the folder while the other object still needs it.
    OneFontFolder(const OneFontFolder&) = delete;
    OneFontFolder& operator=(const OneFontFolder&) = delete;

private:
    std::filesystem::path folder_;
};

TEST(Tables, ATextOnAStylePastTheFirstHundredsUsesItsShxFont) {
    // Only S200 names a font that is there, and the default font is not: a text that lost its
    // style would come out as outlines.
    const OneFontFolder fonts("shapes");
    const auto style = [](int n, const char* font) {
        return Dxf({"0", "STYLE", "2", "S" + std::to_string(n), "70", "0", "40", "0", "41", "1", "3", font});
    };
    std::string styles;
    // S1 to S199 name a font that the folder does not hold, so taking any of them for S200 would
    // change the calls.
    for (int n = 1; n < 200; ++n) styles += style(n, "missing");
    const std::string text =
        Section("ENTITIES", Dxf({"0", "TEXT", "8", "0", "7", "S200", "10", "1", "20", "1", "40", "2", "1", "Shapes"}));
    // The drawing with S200 as its only style gives the expected calls; the full table of 200
    // styles must then give the same ones.
    const std::vector<std::string> alone = DrawnCalls(Section("TABLES", Table("STYLE", style(200, "shapes"))) + text);
    // These two checks make sure that the expected calls really are strokes of the SHX font.
    // Without them, two equally wrong drawings made of outlines would compare equal and pass.
    ASSERT_FALSE(CallsNamed(alone, "DrawLine").empty());
    EXPECT_TRUE(CallsNamed(alone, "DrawPolyPolygon").empty());
    EXPECT_EQ(DrawnCalls(Section("TABLES", Table("STYLE", styles + style(200, "shapes"))) + text), alone);
}

TEST(Tables, ADimensionOnAStylePastTheFirstSixtyFourIsBuiltWithIt) {
    // Handle 11 is that of kStandardStyle, which the drawing puts before these records; with no
    // text style at all a dimension style would be refused.
    const auto dimStyle = [](int n, const char* textHeight) {
        return Dxf(
            {"0", "DIMSTYLE", "2", "D" + std::to_string(n), "41", "0.18", "140", textHeight, "77", "1", "340", "11"});
    };
    std::string dimStyles;
    // D1 to D69 have text height 1 and D70 has 2.5, so a dimension built with a wrong style
    // differs in its calls. With 69 styles before it, D70 is the 70th record.
    for (int n = 1; n < 70; ++n) dimStyles += dimStyle(n, "1");
    // A linear dimension from (0,0) to (10,0), with its dimension line at y = 5 and the fixed text
    // "10".
    const std::string dimension =
        Section("ENTITIES", Dxf({"0", "DIMENSION", "8", "0",  "3",  "D70", "10", "0",  "20", "5", "13",
                                 "0", "23",        "0", "14", "10", "24",  "0",  "70", "0",  "1", "10"}));
    const auto drawing = [&](const std::string& records) {
        return Section("TABLES", kStandardStyle + Table("DIMSTYLE", records)) + dimension;
    };
    const std::vector<std::string> alone = DrawnCalls(drawing(dimStyle(70, "2.5")));
    // An empty result would make the comparison below pass without proving anything.
    ASSERT_FALSE(CallsNamed(alone, "DrawLine").empty());
    EXPECT_EQ(DrawnCalls(drawing(dimStyles + dimStyle(70, "2.5"))), alone);
}

TEST(Tables, TablesWithoutRecordsAreSkipped) {
    // The STYLE table goes straight from its name to ENDTAB, while the LTYPE table has handle and
    // count groups, and a count of 1, but no record. The layer and the line after them show that
    // neither swallows what follows.
    const std::string tables = Dxf({"0", "TABLE", "2", "STYLE", "0", "ENDTAB"}) + Table("LTYPE", "") +
                               Table("LAYER", Dxf({"0", "LAYER", "2", "0"}));
    DatabaseHandle database = ReadDrawing(Section("TABLES", tables) + kLineOnLayerZero);
    EXPECT_EQ(database->textStyleCount, 0u);
    EXPECT_EQ(database->linetypeCount, 0u);
    EXPECT_EQ(database->layerCount, 1u);
    EXPECT_EQ(database->modelSpace.count, 1u);
}

TEST(Tables, SectionCutShortEndsWithTheFile) {
    // The cuts fall after a group code without its value, after ENDTAB without ENDSEC, inside a
    // table that is skipped, and after TABLE without a name.
    const char* const cuts[] = {"0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nwalls\n62\n",
                                "0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nwalls\n0\nENDTAB\n", "0\nTABLE\n2\nVPORT\n",
                                "0\nTABLE\n"};
    for (const char* cut : cuts) {
        SCOPED_TRACE(cut);
        DatabaseHandle database = ReadDrawing(Dxf({"0", "SECTION", "2", "TABLES"}) + cut);
        // The main point is that ReadDrawing returns at all. The bound leaves open whether the
        // half-read layer of the first cut is kept, but no layer may be stored twice.
        EXPECT_LE(database->layerCount, 1u);
    }
}

TEST(Tables, ReadTableRecordPassesOverEndOfTableAndSection) {
    // The file is declared before the reader, so it is removed only after the reader is gone.
    TempFile file(Dxf({"0", "TABLE", "2", "LAYER", "70", "1", "0", "LAYER", "2", "only", "0", "ENDTAB", "0", "ENDSEC",
                       "0", "SECTION"}));
    auto reader = OpenGroupReader(file.c_str());
    // The section driver takes no part here, so the state of being inside TABLES is set by hand
    // before NextTable is called.
    reader->sectionState = kSectionTables;
    ASSERT_EQ(NextTable(*reader), kTableLayer);
    EXPECT_EQ(CurrentTableKind(*reader), kTableLayer);
    ParsedTableRecord parsed{};
    // One call returns the record and also passes over the ENDTAB and ENDSEC behind it, which is
    // why both the table kind and the section state are cleared afterwards.
    ASSERT_EQ(ReadTableRecord(*reader, parsed), kTableLayer);
    EXPECT_STREQ(parsed.layer.name, "only");
    EXPECT_EQ(reader->tableKind, kTableNone);
    EXPECT_EQ(reader->sectionState, kSectionNone);
    EXPECT_EQ(CurrentTableKind(*reader), kTableNone);
    // Outside the section NextTable finds nothing and must not consume a pair either, as the read
    // below shows.
    EXPECT_EQ(NextTable(*reader), kTableNone);
    GroupPair pair;
    ReadPair(*reader, pair);
    // The start of the next section is still unread. Had one pair more been taken, whoever reads
    // on would miss that section's opening.
    EXPECT_STREQ(pair.value, "SECTION");
}

}  // namespace
}  // namespace dozevuv
