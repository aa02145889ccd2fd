/*
 * Checks the module configuration's text format, and the code that writes it and reads it back.
 * FormatConfigText writes the image as a fixed header followed by one nine-byte line per address.
 * LoadConfigStream and LoadConfigFile parse such text into a ConfigData and return a status, a
 * message and a report of leniencies. Most tests start from a known image, load text into it, and
 * then compare both the byte image and the unpacked Routes(). The rule checked most often is that
 * any load that does not end as Loaded leaves the image and routes exactly as they were.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "config_file.h"
#include "file_helpers.h"
#include "route_slots.h"

namespace voskar {
namespace {

namespace fs = std::filesystem;

using test_files::ReadAll;
using test_files::WriteAll;

using test_files::PatternImage;
using test_files::TempDir;

// Builds a ConfigData whose image is given up front, so that a test can later tell whether a load
// touched it.
ConfigData ConfigWithImage(const ImageBytes& image)
{
    ConfigData config;
    config.SetImage(image);
    return config;
}

// Loads from memory under the fixed name "x.txt". That name can only show up in the outcome's
// message.
LoadOutcome LoadText(const std::string& text, ConfigData& config)
{
    std::istringstream in(text);
    return LoadConfigStream(in, "x.txt", config);
}

// One row of the FormatHex table: the value, the number of digits asked for, and the exact text
// expected.
struct HexCase {
    std::uint32_t value;
    int width;
    const char* text;
};

// Names the case in test listings.
void PrintTo(const HexCase& c, std::ostream* os)
{
    *os << c.value << "/" << c.width;
}

class FormatHexTable : public ::testing::TestWithParam<HexCase> {};

TEST_P(FormatHexTable, GivesTheLowestDigits)
{
    EXPECT_EQ(FormatHex(GetParam().value, GetParam().width), GetParam().text);
}

// The rows show that FormatHex pads with zeros on the left and keeps only the lowest width digits.
// For example, 0x12345 at width 4 loses its top digit and gives "2345", and width 0 gives an empty
// string.
INSTANTIATE_TEST_SUITE_P(Values, FormatHexTable,
                         ::testing::Values(HexCase{816, 4, "0330"}, HexCase{255, 2, "FF"}, HexCase{0, 4, "0000"},
                                           HexCase{0xABC, 2, "BC"}, HexCase{0x12345, 4, "2345"},
                                           HexCase{0xFFFFFFFFu, 8, "FFFFFFFF"}, HexCase{1, 10, "0000000001"},
                                           HexCase{7, 0, ""}));

struct ParseCase {
    const char* text;
    std::uint32_t value;
};

// Names the case in test listings.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class ParseHexTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseHexTable, AccumulatesUpperCaseDigitsAndSkipsTheRest)
{
    EXPECT_EQ(ParseHex(GetParam().text), GetParam().value);
}

// ParseHex counts only the characters 0-9 and A-F, and skips everything else. So "1a" reads as 1,
// and " 1-2 G3" reads as 0x123. The total is kept in 32 bits: with "123456789" the leading 1 is
// shifted out.
INSTANTIATE_TEST_SUITE_P(Values, ParseHexTable,
                         ::testing::Values(ParseCase{"", 0}, ParseCase{"0330", 816}, ParseCase{"FF", 255},
                                           ParseCase{"1a", 1}, ParseCase{"002f", 2}, ParseCase{"abcdef", 0},
                                           ParseCase{" 1-2 G3", 0x123}, ParseCase{"xyz", 0},
                                           // 32-bit arithmetic: the oldest digits fall off the top
                                           ParseCase{"123456789", 0x23456789}, ParseCase{"100000000", 0},
                                           ParseCase{"FFFFFFFFF", 0xFFFFFFFFu}));

// In the image, byte 816 lies past the written range, so no line may appear for it. Bytes 0, 47
// and 815 prove where the first, a middle and the last line fall.
TEST(ConfigText, WriterProducesTheExactFile)
{
    ImageBytes image{};
    image[0] = 0x5A;
    image[47] = 0x01;
    image[815] = 0xC3;
    image[816] = 0x77;  // beyond the configuration: not written
    const std::string text = FormatConfigText(image);

    // The header is 6 + 12 + 12 + 12 + 3 = 45 bytes. Each data line, such as "0000:5A\r\n", is 9
    // bytes, so the file is 45 + 816 * 9 bytes long.
    const std::string header = "K2.4\r\nV0006:0008\r\nC0030:0300\r\nD0000:0330\r\n*\r\n";
    ASSERT_EQ(text.substr(0, header.size()), header);
    EXPECT_EQ(text.size(), header.size() + 816 * 9);
    EXPECT_EQ(text.substr(header.size(), 18), "0000:5A\r\n0001:00\r\n");
    EXPECT_NE(text.find("\r\n002F:01\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 9), "032F:C3\r\n");

    // The file has 5 header lines and 816 data lines, 821 in all, and every '\n' must follow a
    // '\r'.
    std::size_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++lines;
            EXPECT_EQ(text[i - 1], '\r');
        }
    }
    EXPECT_EQ(lines, 821u);
}

// Each case starts from an image holding 0xEE everywhere.
struct ReaderCase {
    const char* name;
    std::string text;
    LoadStatus status;
    std::vector<std::pair<int, int>> bytes;  // address, value expected after a successful load
};

// Names the case in test listings.
void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderTable : public ::testing::TestWithParam<ReaderCase> {};

// The expected image is the all-0xEE start with the case's bytes laid over it. For a refusal the
// case lists no bytes, so this single check also proves that a refused load leaves the image
// untouched.
TEST_P(ReaderTable, LoadsOrRefuses)
{
    const ReaderCase& c = GetParam();
    ImageBytes start{};
    start.fill(0xEE);
    ConfigData config = ConfigWithImage(start);
    const LoadOutcome outcome = LoadText(c.text, config);
    ASSERT_EQ(outcome.status, c.status) << outcome.message;
    ImageBytes expected = start;
    for (const auto& [address, value] : c.bytes) {
        expected[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(value);
    }
    EXPECT_EQ(config.ModuleImage(), expected);
}

using namespace std::string_literals;

// The cases cover three things. First, the mark line must be exactly "K2.4" with nothing before or
// after it. Second, a line holding only "*" must end the header and be followed by at least one
// data line, or the result is NoData. Third, any data address of 0x330 (816) or more is a
// FormatError. Beyond that, data lines are read leniently: a line with no colon gives a value for
// address 0, values keep only their first ten digits and their low byte, and a second "*" stops
// reading. The NulBytesSkipped text uses a std::string literal so that its embedded NUL bytes
// survive.
const ReaderCase ReaderCases[] = {
    {"OneLine", "K2.4\r\n*\r\n0002:1A\r\n", LoadStatus::Loaded, {{2, 0x1A}}},
    {"LineFeedsOnly", "K2.4\nheader\n*\n0002:1A\n0003:07", LoadStatus::Loaded, {{2, 0x1A}, {3, 7}}},
    {"CarriageReturnsOnly", "K2.4\rheader\r*\r0002:1A\r0003:07\r", LoadStatus::Loaded, {{2, 0x1A}, {3, 7}}},
    {"MixedEndings", "K2.4\r\n*\n0002:1A\r0003:07\r\n0004:08", LoadStatus::Loaded, {{2, 0x1A}, {3, 7}, {4, 8}}},
    {"AnyHeaderLines", "K2.4\r\nV0006:0008\r\n0010:99\r\n**\r\n*\r\n0010:05", LoadStatus::Loaded, {{0x10, 5}}},
    {"LowerCaseSkipped", "K2.4\r\n*\r\n002f:1a", LoadStatus::Loaded, {{2, 1}}},
    {"NoColonIsValueAtAddress0", "K2.4\r\n*\r\n12", LoadStatus::Loaded, {{0, 0x12}}},
    {"NoColonTakesFirstTenChars", "K2.4\r\n*\r\n000000001234", LoadStatus::Loaded, {{0, 0x12}}},
    {"EmptyLineStoresZeroAtAddress0",
     "K2.4\r\n*\r\n0001:05\r\n\r\n0002:06",
     LoadStatus::Loaded,
     {{0, 0}, {1, 5}, {2, 6}}},
    {"LaterLineWins", "K2.4\r\n*\r\n0005:01\r\n0005:02\r\n", LoadStatus::Loaded, {{5, 2}}},
    {"AnyOrder", "K2.4\r\n*\r\n032F:01\r\n0000:02\r\n", LoadStatus::Loaded, {{815, 1}, {0, 2}}},
    {"LongValueKeepsLow8Bits", "K2.4\r\n*\r\n0004:1234", LoadStatus::Loaded, {{4, 0x34}}},
    {"ValueReadsTenChars", "K2.4\r\n*\r\n0004:00000000017F", LoadStatus::Loaded, {{4, 0x01}}},
    {"SecondColonIsPartOfValue", "K2.4\r\n*\r\n0003:4:5", LoadStatus::Loaded, {{3, 0x45}}},
    {"EmptyAddress", "K2.4\r\n*\r\n:07", LoadStatus::Loaded, {{0, 7}}},
    {"JunkBetweenDigitsSkipped", "K2.4\r\n*\r\n 0 0-1 0 : 0x2 z", LoadStatus::Loaded, {{0x10, 2}}},
    {"NulBytesSkipped",
     "K2.4\r\n*\r\n00\0"
     "02:\0"
     "05"s,
     LoadStatus::Loaded,
     {{2, 5}}},
    {"AddressWrapsIn32Bits", "K2.4\r\n*\r\n100000001:09", LoadStatus::Loaded, {{1, 9}}},
    {"StarEndsTheData", "K2.4\r\n*\r\n0001:05\r\n*\r\n0002:06\r\n0330:00", LoadStatus::Loaded, {{1, 5}}},
    {"StarRightAfterHeaderStoresNothing", "K2.4\r\n*\r\n*\r\n0002:06", LoadStatus::Loaded, {}},
    {"EmptyFile", "", LoadStatus::UnknownFormat, {}},
    {"EmptyFirstLine", "\r\nK2.4\r\n*\r\n0000:00", LoadStatus::UnknownFormat, {}},
    {"TrailingBlankInMark", "K2.4 \r\n*\r\n0000:00", LoadStatus::UnknownFormat, {}},
    {"LowerCaseMark", "k2.4\r\n*\r\n0000:00", LoadStatus::UnknownFormat, {}},
    {"LongerMark", "K2.41\r\n*\r\n0000:00", LoadStatus::UnknownFormat, {}},
    {"ByteOrderMark", "\xEF\xBB\xBFK2.4\r\n*\r\n0000:00", LoadStatus::UnknownFormat, {}},
    {"OtherVersion", "K2.3\r\n*\r\n0000:00", LoadStatus::UnknownFormat, {}},
    {"OnlyTheMark", "K2.4", LoadStatus::NoData, {}},
    {"NoHeaderEnd", "K2.4\r\nV0006:0008\r\n0000:01\r\n", LoadStatus::NoData, {}},
    {"HeaderEndIsLastLine", "K2.4\r\n*", LoadStatus::NoData, {}},
    {"HeaderEndIsLastLineWithEnding", "K2.4\r\n*\r\n", LoadStatus::NoData, {}},
    {"StarWithBlankIsNoHeaderEnd", "K2.4\r\n* \r\n0000:01", LoadStatus::NoData, {}},
    {"AddressOneTooHigh", "K2.4\r\n*\r\n0330:12", LoadStatus::FormatError, {}},
    {"AddressHuge", "K2.4\r\n*\r\n0000:01\r\nFFFFFFFF:00", LoadStatus::FormatError, {}},
    {"ThirdDataLineOutOfRange", "K2.4\r\n*\r\n0000:01\r\n0001:02\r\n0400:03\r\n0002:04", LoadStatus::FormatError, {}},
    {"NoColonLongLineIsAddress0", "K2.4\r\n*\r\nFFFFFFFFFFFF", LoadStatus::Loaded, {{0, 0xFF}}},
};

// Each case name becomes the test name, so the names must stay unique and be valid gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(Files, ReaderTable, ::testing::ValuesIn(ReaderCases),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

// What a file that loads says of itself: the addresses it left out and the data lines that the
// reader took leniently, numbered as an editor numbers them.
struct ReportCase {
    const char* name;
    std::string text;
    // The number of addresses 0 to 815 that the file never set.
    int missing;
    // The 1-based line numbers of lines read leniently. In the LeniencesOfTheReader case the list
    // holds the first five, while lenientLineCount counts all seven.
    std::vector<std::size_t> lines;
    std::size_t lineCount;
    std::string report;
};

// Names the case in test listings.
void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReportTable : public ::testing::TestWithParam<ReportCase> {};

// The report text is empty exactly when Lenient() is false, so a strict file produces no message
// at all.
TEST_P(ReportTable, SaysWhatTheFileLeftOutAndWhatWasReadLeniently)
{
    const ReportCase& c = GetParam();
    ConfigData config;
    const LoadOutcome outcome = LoadText(c.text, config);
    ASSERT_EQ(outcome.status, LoadStatus::Loaded) << outcome.message;
    EXPECT_EQ(outcome.report.missingAddresses, c.missing);
    EXPECT_EQ(outcome.report.lenientLines, c.lines);
    EXPECT_EQ(outcome.report.lenientLineCount, c.lineCount);
    EXPECT_EQ(outcome.report.Lenient(), !c.report.empty());
    EXPECT_EQ(LoadReportText(outcome.report), c.report);
}

// The whole file as the tool writes it, with each line's end replaced by ending.
std::string WrittenFile(const std::string& ending = "\r\n")
{
    // Splits the written text at each "\r\n" and puts ending in its place. This relies on the
    // writer ending every line, the last one included, with "\r\n", as WriterProducesTheExactFile
    // checks.
    std::string text = FormatConfigText(PatternImage(77));
    std::string out;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        out += text.substr(start, end - start) + ending;
        start = end + 2;
    }
    return out;
}

// The header is 45 bytes and every data line 9: byte 4000 cuts the line of address 0x1B7 after
// its address, which the reader then takes as a value for address 0.
const ReportCase ReportCases[] = {
    {"AsWritten", WrittenFile(), 0, {}, 0, ""},
    {"AsWrittenWithLineFeeds", WrittenFile("\n"), 0, {}, 0, ""},
    {"OldVersionAsWritten", "K2.0" + WrittenFile().substr(4), 0, {}, 0, ""},
    {"CutAtByte4000",
     WrittenFile().substr(0, 4000),
     816 - 439,
     {445},
     1,
     "Soubor načten s výhradami: chybí 377 z 816 adres; řádek mimo formát: 445"},
    {"OneLine", "K2.4\r\n*\r\n0002:1A\r\n", 815, {}, 0, "Soubor načten s výhradami: chybí 815 z 816 adres"},
    {"LeniencesOfTheReader",
     WrittenFile() + "002f:1a\r\n12\r\n\r\n0004:1234\r\n0005:7\r\n 0006:01\r\n0007:01 \r\n",
     0,
     {822, 823, 824, 825, 826},
     7,
     "Soubor načten s výhradami: řádky mimo formát: 822, 823, 824, 825, 826 a 2 další"},
    {"RepeatsAndAnyOrderAreNoLenience", WrittenFile() + "0000:01\r\n032F:02\r\n0010:03\r\n", 0, {}, 0, ""},
    {"StarEndsTheDataAndTheCount",
     "K2.4\r\nV0006:0008\r\n*\r\n0001:05\r\n0001:06\r\n*\r\n002f:1a\r\n",
     815,
     {},
     0,
     "Soubor načten s výhradami: chybí 815 z 816 adres"},
};

INSTANTIATE_TEST_SUITE_P(Files, ReportTable, ::testing::ValuesIn(ReportCases),
                         [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// The unknown-format message ends with the name that was passed in, the format-error message does
// not, and NoData comes with an empty message.
TEST(ConfigText, RefusalsCarryTheirMessages)
{
    ConfigData config;
    std::istringstream unknown("K2.5\r\n*\r\n");
    EXPECT_EQ(LoadConfigStream(unknown, "/data/a.txt", config).message, "Neznámý format dat ! /data/a.txt");
    std::istringstream format("K2.4\r\n*\r\n0330:00");
    EXPECT_EQ(LoadConfigStream(format, "/data/a.txt", config).message, "Chyba formatu dat !");
    std::istringstream noData("K2.4\r\n*\r\n");
    EXPECT_EQ(LoadConfigStream(noData, "/data/a.txt", config).message, "");
}

TEST(ConfigText, LoadOfCurrentVersionUnpacksTheRoutes)
{
    ConfigData source;
    source.SetImage(PatternImage(5));
    ConfigData config;
    // ConfigSize is 816, so byte 850 lies past the configuration. A successful load must leave it
    // alone, and only bytes below ConfigSize are compared.
    config.SetImageByte(850, 0x42);  // beyond the configuration: a load keeps it
    const LoadOutcome outcome = LoadText(FormatConfigText(source.ModuleImage()), config);
    ASSERT_EQ(outcome.status, LoadStatus::Loaded);
    EXPECT_EQ(outcome.version, FileVersion::Current);
    for (int a = 0; a < ConfigSize; ++a) {
        ASSERT_EQ(config.ModuleImage()[static_cast<std::size_t>(a)], source.ModuleImage()[static_cast<std::size_t>(a)]);
    }
    EXPECT_EQ(config.ModuleImage()[850], 0x42);
    EXPECT_EQ(config.Routes(), source.Routes());
}

TEST(ConfigText, LegacyFileIsConvertedOnLoad)
{
    // Route 1: worked-example slot with the detector byte 0xFF; route 2 starts at 59 in the old layout.
    const std::uint8_t route1[11] = {0x73, 0x09, 0x01, 0x5A, 0x01, 0x04, 0x23, 0x05, 0xFF, 0x57, 0x92};
    // A legacy file is marked "K2.0". Its route slots are 11 bytes long, starting at 48, so route
    // 2 begins at 59 (0x3B) and its detector byte sits at 0x43, eight bytes in.
    std::string text = "K2.0\r\nV0006:0008\r\nC0030:02C0\r\nD0000:0330\r\n*\r\n";
    for (int b = 0; b < 11; ++b) {
        text += FormatHex(static_cast<std::uint32_t>(48 + b), 4) + ":" + FormatHex(route1[b], 2) + "\r\n";
    }
    text += "003B:21\r\n0043:06\r\n";  // route 2: buttons 1 -> 2, detectors D2 D3
    text += "0005:03\r\n";             // peripheral bytes load as they stand

    ConfigData config;
    config.SetImageByte(2, 0x44);  // left out of the file: keeps its content
    const LoadOutcome outcome = LoadText(text, config);
    ASSERT_EQ(outcome.status, LoadStatus::Loaded);
    EXPECT_EQ(outcome.version, FileVersion::Legacy);
    EXPECT_EQ(config.Routes()[0].DetectorMask, 0x00FF);
    EXPECT_EQ(config.Routes()[0].ButtonFrom, 3);
    EXPECT_EQ(config.Routes()[0].NextSignal, 16);
    EXPECT_EQ(config.Routes()[1].ButtonFrom, 1);
    EXPECT_EQ(config.Routes()[1].ButtonTo, 2);
    EXPECT_EQ(config.Routes()[1].DetectorMask, 0x06);

    // the image is in the current layout at once: route 2 now starts at 60
    EXPECT_EQ(config.ModuleImage()[48 + 8], 0xFF);
    // After conversion, slot 1 keeps its 11 bytes, gains a zero twelfth byte, and every later slot
    // moves up by one. That is why route 2's bytes are now at 60 and 68.
    EXPECT_EQ(config.ModuleImage()[48 + 11], 0x00);
    EXPECT_EQ(config.ModuleImage()[60], 0x21);
    EXPECT_EQ(config.ModuleImage()[60 + 8], 0x06);
    EXPECT_EQ(config.ModuleImage()[5], 0x03);
    EXPECT_EQ(config.ModuleImage()[2], 0x44);
    // A converted image is written back out with the current mark.
    EXPECT_EQ(FormatConfigText(config.ModuleImage()).substr(0, 6), "K2.4\r\n");
}

// Whatever the bytes after a valid header, a load either succeeds or changes nothing.
TEST(ConfigText, RandomGarbageLoadsOrChangesNothing)
{
    // A fixed seed makes the 2000 cases the same on every run. Even cases use the current header
    // with CRLF and odd cases the legacy header with LF. Every third case draws from all 256 byte
    // values, and the rest from an alphabet weighted toward the format's own characters, NUL and
    // 0xFF included.
    std::mt19937 rng(424242u);
    const std::string alphabet = "0123456789ABCDEFabcdef:*\r\n \t\0\xFF"s;
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 400);
    std::uniform_int_distribution<int> anyByte(0, 255);
    const ImageBytes start = PatternImage(9);
    for (int i = 0; i < 2000; ++i) {
        std::string text = (i % 2 == 0 ? "K2.4\r\n*\r\n" : "K2.0\n*\n");
        const int n = length(rng);
        for (int k = 0; k < n; ++k) {
            text += (i % 3 == 0) ? static_cast<char>(anyByte(rng)) : alphabet[pick(rng)];
        }
        ConfigData config = ConfigWithImage(start);
        const RouteTable routesBefore = config.Routes();
        const LoadOutcome outcome = LoadText(text, config);
        // Only refusals are checked, and they must restore both the image and the routes derived
        // from it.
        if (outcome.status != LoadStatus::Loaded) {
            ASSERT_EQ(config.ModuleImage(), start) << "case " << i;
            ASSERT_EQ(config.Routes(), routesBefore) << "case " << i;
        }
    }
}

TEST(ConfigText, HugeLinesAndManyLinesAreReadInFull)
{
    // a value of five million digits counts with its first ten only
    std::string text = "K2.4\r\n*\r\n0001:" + std::string(5'000'000, 'F') + "\r\n";
    // a million repeated lines, the last one wins
    text.reserve(text.size() + 1'000'001 * 9);
    for (int i = 0; i < 1'000'000; ++i) {
        text += "0002:01\r\n";
    }
    text += "0002:02\r\n";
    ConfigData config;
    ASSERT_EQ(LoadText(text, config).status, LoadStatus::Loaded);
    // Only the first ten of the five million 'F' digits count, which gives 0xFFFFFFFF; the low
    // byte of that is 0xFF.
    EXPECT_EQ(config.ModuleImage()[1], 0xFF);
    EXPECT_EQ(config.ModuleImage()[2], 0x02);

    // an address of five million digits wraps to an address out of range
    ConfigData other;
    // The address keeps its last eight digits, 0xAAAAAAAA, which is past 815 and so a FormatError.
    EXPECT_EQ(LoadText("K2.4\r\n*\r\n" + std::string(5'000'000, 'A') + ":00", other).status, LoadStatus::FormatError);
}

// A stream buffer that hands out its text and then fails, as a disk or network share may do.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string text) : text_(std::move(text))
    {
        // The whole text is handed out as the get area at once. So underflow runs only after every
        // byte has been read, and there it throws. The istream catches the exception and marks
        // itself bad.
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    int_type underflow() override { throw std::ios_base::failure("device error"); }

private:
    std::string text_;
};

TEST(ConfigText, ReadErrorInTheDataChangesNothing)
{
    const ImageBytes start = PatternImage(11);
    ConfigData config = ConfigWithImage(start);
    const RouteTable routesBefore = config.Routes();
    // The failure comes after two valid data lines and in the middle of a third. The check
    // therefore shows that lines read before the error are not applied either.
    FailingBuffer buffer("K2.4\r\n*\r\n0000:01\r\n0030:FF\r\n0031:");
    std::istream in(&buffer);
    const LoadOutcome outcome = LoadConfigStream(in, "/mnt/x.txt", config);
    EXPECT_EQ(outcome.status, LoadStatus::ReadError);
    EXPECT_EQ(outcome.message, "Chyba čtení souboru dat: /mnt/x.txt");
    EXPECT_EQ(config.ModuleImage(), start);
    EXPECT_EQ(config.Routes(), routesBefore);
}

TEST(ConfigText, FormatErrorChangesNothing)
{
    const ImageBytes start = PatternImage(12);
    ConfigData config = ConfigWithImage(start);
    const RouteTable routesBefore = config.Routes();
    // The first two lines are valid and only the third is out of range, yet none of them may reach
    // the image.
    ASSERT_EQ(LoadText("K2.4\r\n*\r\n0030:00\r\n0031:00\r\n0330:00\r\n", config).status, LoadStatus::FormatError);
    EXPECT_EQ(config.ModuleImage(), start);
    EXPECT_EQ(config.Routes(), routesBefore);
}

using ConfigFile = TempDir;

TEST_F(ConfigFile, SaveAndLoadGiveTheSameImageAndRoutes)
{
    ConfigData source;
    source.SetImage(PatternImage(3));
    const fs::path file = dir_ / "conf.txt";
    // The saved file must match FormatConfigText byte for byte, so saving adds no ending or
    // conversion of its own.
    ASSERT_TRUE(SaveConfigFile(file, "conf.txt", source).ok);
    EXPECT_EQ(ReadAll(file), FormatConfigText(source.ModuleImage()));

    ConfigData loaded;
    ASSERT_EQ(LoadConfigFile(file, "conf.txt", loaded).status, LoadStatus::Loaded);
    for (int a = 0; a < ConfigSize; ++a) {
        ASSERT_EQ(loaded.ModuleImage()[static_cast<std::size_t>(a)], source.ModuleImage()[static_cast<std::size_t>(a)]);
    }
    EXPECT_EQ(loaded.Routes(), source.Routes());
}

TEST_F(ConfigFile, LoadOfAMissingFileOrAFolderCannotOpen)
{
    ConfigData config;
    config.SetImageByte(3, 0x66);
    const ImageBytes before = config.ModuleImage();
    // The message holds the display name that was passed in, followed by the system's reason in
    // parentheses. The folder case shows that a path that exists but is not a file also counts as
    // CannotOpen.
    LoadOutcome outcome = LoadConfigFile(dir_ / "missing.txt", "missing.txt", config);
    EXPECT_EQ(outcome.status, LoadStatus::CannotOpen);
    EXPECT_EQ(outcome.message, "Chyba otevreni souboru  dat: missing.txt (No such file or directory)");
    outcome = LoadConfigFile(dir_, "dir", config);
    EXPECT_EQ(outcome.status, LoadStatus::CannotOpen);
    EXPECT_EQ(outcome.message, "Chyba otevreni souboru  dat: dir (Is a directory)");
    EXPECT_EQ(config.ModuleImage(), before);
}

// Linux refuses to read the start of a process's own memory: a real file that opens but cannot be read.
TEST_F(ConfigFile, LoadOfAnUnreadableFileIsAReadError)
{
    const fs::path unreadable = "/proc/self/mem";
    if (!fs::exists(unreadable)) {
        GTEST_SKIP() << "no " << unreadable;
    }
    ConfigData config;
    config.SetImageByte(3, 0x66);
    const ImageBytes before = config.ModuleImage();
    // The status and message are those of a read failure, not an open failure, because the open
    // itself succeeds.
    const LoadOutcome outcome = LoadConfigFile(unreadable, "mem", config);
    EXPECT_EQ(outcome.status, LoadStatus::ReadError);
    EXPECT_EQ(outcome.message, "Chyba čtení souboru dat: mem");
    EXPECT_EQ(config.ModuleImage(), before);
}

TEST_F(ConfigFile, LoadReadsFilesWithAnyLineEnding)
{
    // The file uses LF endings only. Byte 0x30 (48) starts the first route slot, and 0x31 unpacks
    // to ButtonFrom 1 and ButtonTo 3, just as 0x21 gave 1 and 2 in the legacy test.
    WriteAll(dir_ / "lf.txt", "K2.4\n*\n0030:31\n003B:00\n");
    ConfigData config;
    ASSERT_EQ(LoadConfigFile(dir_ / "lf.txt", "lf.txt", config).status, LoadStatus::Loaded);
    EXPECT_EQ(config.Routes()[0].ButtonFrom, 1);
    EXPECT_EQ(config.Routes()[0].ButtonTo, 3);
}

}  // namespace
}  // namespace voskar
