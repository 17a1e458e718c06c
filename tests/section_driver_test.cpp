// Section driver and header: which sections are read, in what order, and the progress a read
// reports.
#include "sections/section_driver.h"
#include "groups/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/limits.h"
#include "database/drawing_database.h"
#include "recording_sink.h"
#include "sections/header_reader.h"
#include "temp_file.h"

namespace dozevuv {
namespace {

using test::Dxf;
using test::RecordingSink;
using test::Section;
using test::TempFile;

// Tests how a DXF file is split into sections, what the header section stores and which progress
// percentages the sink receives. DXF text is put together from small helpers, written to a
// temporary file and usually parsed whole into a new database, whose counts and header fields are
// then compared. Tests that look closer open a group reader themselves and drive RecognizeSection,
// ReadHeader or ReportProgress on it. Those steps share the reader's state: the current section,
// the mark position, the file size and the sink that gets the progress.
std::string Line(int x) {
    const std::string v = std::to_string(x);
    return Dxf({"0", "LINE", "8", "0", "10", v, "20", "0", "11", v, "21", "1"});
}

// The lines differ in x, and a count of 0 gives an empty string. Tests use the number of lines to
// tell which sections were read.
std::string Lines(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += Line(i);
    return out;
}

const std::string kEof = Dxf({"0", "EOF"});

// The temporary file lives until the return, so the database must hold whatever it needs by then.
// A null sink reads without reporting progress. The handle is checked with EXPECT because gtest's
// ASSERT macros return without a value and cannot be used in a function that returns one.
DatabaseHandle Parse(const std::string& text, IReaderSink* sink = nullptr) {
    TempFile file(text);
    DatabaseHandle database = CreateDatabase();
    EXPECT_NE(database, nullptr);
    ParseDxf(*database, file.c_str(), sink);
    return database;
}

TEST(SectionDriverTest, RecognizesSectionsInFileOrder) {
    TempFile file(Section("HEADER") + Section("CLASSES") + Section("TABLES") + Section("BLOCKS") + Section("ENTITIES") +
                  Section("OBJECTS") + Section("THUMBNAILIMAGE") +
                  // The name's code is not looked at; only code 0 opens a section.
                  Dxf({"0", "SECTION", "8", "ENTITIES", "5", "SECTION", "2", "HEADER"}) + kEof);
    auto reader = OpenGroupReader(file.c_str());
    ASSERT_NE(reader, nullptr);
    std::vector<uint32_t> kinds;
    // Sections are not read here: the next call passes over whatever is left of the current one
    // until another section opens, and 0 marks the end of the file.
    for (uint32_t kind = RecognizeSection(*reader); kind != 0; kind = RecognizeSection(*reader)) {
        EXPECT_EQ(GetSectionState(*reader), kind);
        kinds.push_back(kind);
    }
    // Seven regular sections and the one named under code 8 give eight kinds. THUMBNAILIMAGE has
    // no kind of its own and counts as other, and the SECTION under code 5 adds nothing.
    EXPECT_EQ(kinds, (std::vector<uint32_t>{kSectionHeader, kSectionClasses, kSectionTables, kSectionBlocks,
                                            kSectionEntities, kSectionObjects, kSectionOther, kSectionEntities}));
    // Reaching the end also clears the state, so the last section does not remain current.
    EXPECT_EQ(GetSectionState(*reader), kSectionNone);
}

TEST(SectionDriverTest, ReadsEntitiesWhereverTheyStand) {
    struct Case {
        const char* name;
        std::string text;
        uint32_t entities;
    };
    // Skipped sections hold a LINE of their own, which would raise the count if they were read.
    // OBJECTS ends the read, so a later ENTITIES section adds nothing, even when OBJECTS comes
    // first. A section without ENDSEC is closed by the end of the file and keeps both of its
    // lines.
    const Case cases[] = {
        {"plain", Section("ENTITIES", Lines(2)) + kEof, 2},
        {"after skipped sections",
         Section("CLASSES", Line(9)) + Section("ACDSDATA", Line(9)) + Section("ENTITIES", Lines(3)) + kEof, 3},
        {"before the tables", Section("ENTITIES", Lines(1)) + Section("TABLES") + kEof, 1},
        {"nothing after OBJECTS",
         Section("ENTITIES", Lines(1)) + Section("OBJECTS") + Section("ENTITIES", Lines(4)) + kEof, 1},
        {"OBJECTS first", Section("OBJECTS") + Section("ENTITIES", Lines(4)) + kEof, 0},
        {"code 5 opens nothing", Dxf({"5", "SECTION", "2", "ENTITIES"}) + Lines(2) + kEof, 0},
        {"no end of section", Dxf({"0", "SECTION", "2", "ENTITIES"}) + Lines(2), 2},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        DatabaseHandle database = Parse(c.text, &sink);
        EXPECT_EQ(database->modelSpace.count, c.entities) << c.name;
        // Stops the test on an empty list, because back() on an empty vector is undefined. The 100
        // is expected even where the read ends early at OBJECTS.
        ASSERT_FALSE(sink.Progress().empty()) << c.name;
        EXPECT_EQ(sink.Progress().back(), 100) << c.name;
    }
}

TEST(SectionDriverTest, ProgressRisesToOneHundredOnEveryRead) {
    TempFile file(Section("HEADER", Dxf({"9", "$ACADVER", "1", "AC1009"})) + Section("ENTITIES", Lines(200)) + kEof);
    RecordingSink sink;
    DatabaseHandle database = CreateDatabase();
    ParseDxf(*database, file.c_str(), &sink);
    const std::vector<int> first = sink.Progress();
    // Drops the first read's calls so that the comparison below sees the second read alone. The
    // sink is the same, so a highest percentage remembered across reads would show up as missing
    // reports.
    sink.calls.clear();
    DatabaseHandle again = CreateDatabase();
    ParseDxf(*again, file.c_str(), &sink);
    // Each read starts from 0, so the second one reports the same rise again.
    EXPECT_EQ(sink.Progress(), first);

    // The 200 lines make the file long enough for many separate reports. The check also keeps
    // front() and back() below from running on an empty list.
    ASSERT_GT(first.size(), 20u);
    for (std::size_t i = 1; i < first.size(); ++i) EXPECT_LT(first[i - 1], first[i]) << "at " << i;
    EXPECT_GT(first.front(), 0);
    EXPECT_EQ(first.back(), 100);
}

TEST(SectionDriverTest, ProgressOfFilesWithoutSections) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> progress;
    };
    // Without section content to read there are no steps in between, and the closing 100 is sent
    // on its own, even for a file of 0 bytes.
    const Case cases[] = {
        {"empty file", "", {100}},
        {"no section", Lines(3) + kEof, {100}},
        {"empty header", Section("HEADER") + kEof, {100}},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        Parse(c.text, &sink);
        EXPECT_EQ(sink.Progress(), c.progress) << c.name;
    }

    // A file that cannot be opened reports nothing; neither does a null path.
    RecordingSink sink;
    DatabaseHandle database = CreateDatabase();
    ParseDxf(*database, "/nonexistent/file.dxf", &sink);
    ParseDxf(*database, nullptr, &sink);
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_EQ(database->modelSpace.count, 0u);
}

TEST(SectionDriverTest, ReportProgressSendsOnlyRisingPercentages) {
    TempFile file(std::string(200, '\n'));
    auto reader = OpenGroupReader(file.c_str());
    ASSERT_NE(reader, nullptr);
    RecordingSink sink;
    reader->progressSink = &sink;
    // In a file of 200 bytes, 20 gives 10 percent. The second 20, then 10 (5 percent) and 21
    // (10.5, cut to 10) do not rise above that and are not sent. 199 gives 99, 200 gives 100, and
    // 400 is capped at 100, which has already been sent. The 0 at the start is not sent either.
    for (uint32_t mark : {0u, 20u, 20u, 10u, 21u, 199u, 200u, 400u}) {
        reader->markPosition = mark;
        ReportProgress(*reader);
    }
    EXPECT_EQ(sink.Progress(), (std::vector<int>{10, 99, 100}));

    // An empty file has size 0, so there is no percentage to divide out, and nothing is sent.
    TempFile empty("");
    auto emptyReader = OpenGroupReader(empty.c_str());
    ASSERT_NE(emptyReader, nullptr);
    emptyReader->progressSink = &sink;
    sink.calls.clear();
    ReportProgress(*emptyReader);
    EXPECT_TRUE(sink.calls.empty());
}

// Products of file positions and percentages, exactly.
__extension__ typedef __int128 Wide;

TEST(SectionDriverTest, ReportProgressSendsThePercentageOfEveryMark) {
    // Marks on and around every percent boundary of files of many sizes, large ones too, each
    // reported as the truncated percentage markPosition * 100 / fileSize, which below 2^46 bytes
    // is also markPosition * 100.0 / fileSize truncated. Past 2 and 4 GiB, and up to the largest
    // size read, no product leaves its range.
    TempFile file("0\nEOF\n");
    const int64_t sizes[] = {1,
                             3,
                             7,
                             99,
                             100,
                             101,
                             333,
                             4097,
                             1000003,
                             999999937,
                             INT32_MAX - 2 * 32768,
                             (int64_t{1} << 32) + 1,
                             (int64_t{1} << 46) - 1,
                             (int64_t{1} << 46) + 99,
                             INT64_MAX / 100 + 1,
                             limits::kMaxDxfFileSize};
    for (const int64_t size : sizes) {
        // A new reader for each size, because the highest percentage sent is kept with the reader
        // and would silence the next size.
        auto reader = OpenGroupReader(file.c_str());
        ASSERT_NE(reader, nullptr);
        RecordingSink sink;
        reader->progressSink = &sink;
        // Overrides the real size of the small file. ReportProgress works from the two positions,
        // so sizes far beyond any test file can be tried without writing them.
        reader->fileSize = size;
        std::vector<int> expected;
        int highest = 0;
        // Runs one percent past the end to reach marks beyond the file size, which must stay
        // capped at 100. For tiny sizes the ranges overlap and marks step back, which must send
        // nothing new.
        for (int64_t percent = 0; percent <= 101; ++percent) {
            // The product is formed in 128 bits, since percent * size passes the 64-bit range for
            // the largest sizes. With size 333 and percent 50 the boundary is 166, and marks 164
            // to 168 are tried.
            const auto boundary = static_cast<int64_t>(Wide{percent} * size / 100);
            for (int64_t mark = std::max<int64_t>(boundary - 2, 0); mark <= std::min<int64_t>(boundary + 2, size + 1);
                 ++mark) {
                reader->markPosition = mark;
                ReportProgress(*reader);
                // With size 7, mark 1 gives 100 / 7, cut to 14, and mark 8 gives 114, capped at
                // 100.
                const int sent = static_cast<int>(std::min<Wide>(Wide{mark} * 100 / size, 100));
                // Below 2^46 the product with 100 stays under 2^53, so a double holds it exactly
                // and both ways of computing must agree. Above that the double could round, and
                // the comparison is left out.
                if (size < int64_t{1} << 46) {
                    ASSERT_EQ(sent, std::min(static_cast<int>(static_cast<double>(mark) * 100.0 / size), 100));
                }
                // highest starts at 0, so a percentage of 0 is not expected in the list, and each
                // later value must exceed the one before.
                if (sent > highest) expected.push_back(highest = sent);
            }
        }
        EXPECT_EQ(sink.Progress(), expected) << "size " << size;
    }
}

TEST(HeaderReaderTest, DimensionArrowSize) {
    struct Case {
        const char* name;
        std::string header;
        double arrowSize;
    };
    // The value is read as a number prefix: leading blanks and the trailing "mm" are accepted, and
    // text without a number gives 0. The name is matched by its text under any group code, but
    // exactly, so lower case or an added letter is another variable. In "last wins", the 3 belongs
    // to $DIMTXT and must not reach the arrow size.
    const Case cases[] = {
        {"set", Dxf({"9", "$DIMASZ", "40", "0.18"}), 0.18},
        {"not set", Dxf({"9", "$DIMSCALE", "40", "2.5"}), 0.0},
        {"not a number", Dxf({"9", "$DIMASZ", "40", "big"}), 0.0},
        {"number prefix", Dxf({"9", "$DIMASZ", "40", "  .25mm"}), 0.25},
        {"last wins", Dxf({"9", "$DIMASZ", "40", "1", "9", "$DIMTXT", "40", "3", "9", "$DIMASZ", "40", "2"}), 2.0},
        {"any code", Dxf({"1", "$DIMASZ", "40", "0.5"}), 0.5},
        {"name is exact", Dxf({"9", "$dimasz", "40", "0.5", "9", "$DIMASZE", "40", "0.7"}), 0.0},
    };
    for (const Case& c : cases) {
        DatabaseHandle database = Parse(Section("HEADER", c.header) + Section("ENTITIES", Line(1)) + kEof);
        EXPECT_DOUBLE_EQ(database->dimArrowSize, c.arrowSize) << c.name;
        // The header's closing pair is given back: the next section is still found.
        EXPECT_EQ(database->modelSpace.count, 1u) << c.name;
    }
}

TEST(HeaderReaderTest, PointStyle) {
    struct Case {
        const char* name;
        std::string header;
        int mode;
        double size;
    };
    // The two variables are found in either order and with others between them. A negative size is
    // stored with its sign, and text that is not a number gives the same 0 as a variable that is
    // not set.
    const Case cases[] = {
        {"not set", Dxf({"9", "$DIMASZ", "40", "2"}), 0, 0.0},
        {"both set", Dxf({"9", "$PDMODE", "70", "35", "9", "$PDSIZE", "40", "-10"}), 35, -10.0},
        {"among others", Dxf({"9", "$PDSIZE", "40", "0.5", "9", "$DIMASZ", "40", "2", "9", "$PDMODE", "70", "3"}), 3,
         0.5},
        {"not numbers", Dxf({"9", "$PDMODE", "70", "x", "9", "$PDSIZE", "40", "y"}), 0, 0.0},
        {"names are exact", Dxf({"9", "$pdmode", "70", "3", "9", "$PDSIZES", "40", "2"}), 0, 0.0},
    };
    for (const Case& c : cases) {
        DatabaseHandle database = Parse(Section("HEADER", c.header) + Section("ENTITIES", Line(1)) + kEof);
        EXPECT_EQ(database->pointMode, c.mode) << c.name;
        EXPECT_DOUBLE_EQ(database->pointSize, c.size) << c.name;
        EXPECT_EQ(database->modelSpace.count, 1u) << c.name;
    }
}

// $LWDEFAULT, in hundredths of a millimetre, is what lineweight DEFAULT stands for: the nearest
// standard weight, and 25 when it is not set or not a weight (BYLAYER, BYBLOCK, DEFAULT).
TEST(HeaderReaderTest, DefaultLineweight) {
    const struct {
        const char* name;
        std::string header;
        int lineweight;
    } cases[] = {
        {"not set", Dxf({"9", "$DIMASZ", "40", "2"}), 25},
        {"a standard weight", Dxf({"9", "$LWDEFAULT", "70", "50"}), 50},
        {"none at all", Dxf({"9", "$LWDEFAULT", "70", "0"}), 0},
        {"between two", Dxf({"9", "$LWDEFAULT", "70", "33"}), 35},
        {"by layer", Dxf({"9", "$LWDEFAULT", "70", "-1"}), 25},
        {"default itself", Dxf({"9", "$LWDEFAULT", "70", "-3"}), 25},
        {"not a number", Dxf({"9", "$LWDEFAULT", "70", "x"}), 0},
        {"among others", Dxf({"9", "$PDMODE", "70", "3", "9", "$LWDEFAULT", "70", "211", "9", "$DIMASZ", "40", "2"}),
         211},
        {"names are exact", Dxf({"9", "$lwdefault", "70", "50"}), 25},
    };
    for (const auto& c : cases) {
        DatabaseHandle database = Parse(Section("HEADER", c.header) + Section("ENTITIES", Line(1)) + kEof);
        EXPECT_EQ(database->defaultLineweight, c.lineweight) << c.name;
        EXPECT_EQ(database->modelSpace.count, 1u) << c.name;
    }
}

// The file version and code page, the two facts the text of a drawing is decoded by.
TEST(HeaderReaderTest, VersionAndCodePage) {
    struct Case {
        const char* name;
        std::string header;
        int32_t version;
        int32_t codePage;
    };
    // Unlike the numeric variables, these names must match to the end: "AC1015x" and "ANSI_1252 "
    // with its trailing blank both give 0, as do a version of five digits and a prefix without
    // digits. Upper and lower case are equal. The value 0 thus covers both a missing name and one
    // that is not understood.
    const Case cases[] = {
        {"not set", Dxf({"9", "$DIMASZ", "40", "2"}), 0, 0},
        {"both set", Dxf({"9", "$ACADVER", "1", "AC1027", "9", "$DWGCODEPAGE", "3", "ANSI_1251"}), 1027, 1251},
        {"dos page, lower case", Dxf({"9", "$ACADVER", "1", "ac1012", "9", "$DWGCODEPAGE", "3", "dos932"}), 1012, 932},
        {"named page", Dxf({"9", "$DWGCODEPAGE", "3", "ASCII", "9", "$ACADVER", "1", "AC1009"}), 1009, 0},
        {"old version name", Dxf({"9", "$ACADVER", "1", "AC2.10"}), 0, 0},
        {"trailing text", Dxf({"9", "$ACADVER", "1", "AC1015x", "9", "$DWGCODEPAGE", "3", "ANSI_1252 "}), 0, 0},
        {"too many digits", Dxf({"9", "$ACADVER", "1", "AC99999", "9", "$DWGCODEPAGE", "3", "ANSI_"}), 0, 0},
    };
    for (const Case& c : cases) {
        DatabaseHandle database = Parse(Section("HEADER", c.header) + Section("ENTITIES", Line(1)) + kEof);
        EXPECT_EQ(database->fileVersion, c.version) << c.name;
        EXPECT_EQ(database->codePage, c.codePage) << c.name;
        EXPECT_EQ(database->modelSpace.count, 1u) << c.name;
    }
}

TEST(HeaderReaderTest, EndsAtEndsecOrTheEndOfTheFile) {
    // An ENDSEC with a code other than 0 ends the header as well, reporting progress.
    TempFile file(Dxf({"0", "SECTION", "2", "HEADER", "9", "$DIMASZ", "40", "3", "9", "ENDSEC"}) +
                  Dxf({"9", "$DIMASZ", "40", "4"}) + kEof);
    auto reader = OpenGroupReader(file.c_str());
    // ReadHeader expects a reader that already stands inside the header section, so the section
    // has to be recognized first. The sink is attached after this step, so the single report
    // counted below comes from ReadHeader.
    ASSERT_EQ(RecognizeSection(*reader), kSectionHeader);
    RecordingSink sink;
    reader->progressSink = &sink;
    DatabaseHandle database = CreateDatabase();
    ReadHeader(*database, *reader);
    // The second $DIMASZ, with value 4, follows the ENDSEC and must not be read, so 3 stays.
    EXPECT_DOUBLE_EQ(database->dimArrowSize, 3.0);
    ASSERT_EQ(sink.Progress().size(), 1u);
    // The ENDSEC stands past the middle of the text, so a report made there is above 50 percent.
    EXPECT_GT(sink.Progress()[0], 50);

    // A header that runs to the end of the file keeps what it read.
    RecordingSink truncated;
    // The text has neither ENDSEC nor EOF. The end of the file closes the header, the value read
    // so far is kept, and the progress still finishes at 100.
    DatabaseHandle cut = Parse(Dxf({"0", "SECTION", "2", "HEADER", "9", "$DIMASZ", "40", "1.5"}), &truncated);
    EXPECT_DOUBLE_EQ(cut->dimArrowSize, 1.5);
    EXPECT_EQ(truncated.Progress().back(), 100);
}

}  // namespace
}  // namespace dozevuv
