#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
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

// A fresh folder per test, removed afterwards.
class TempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("voskar-core-" + std::string(info->test_suite_name()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// An image with a recognisable byte everywhere.
ImageBytes PatternImage(std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    ImageBytes image{};
    for (auto& b : image) {
        b = static_cast<std::uint8_t>(byte(rng));
    }
    return image;
}

ConfigData ConfigWithImage(const ImageBytes& image)
{
    ConfigData config;
    config.ModuleImage = image;
    config.UnpackRoutes();
    return config;
}

LoadOutcome LoadText(const std::string& text, ConfigData& config)
{
    std::istringstream in(text);
    return LoadConfigStream(in, "x.txt", config);
}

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

INSTANTIATE_TEST_SUITE_P(Values, ParseHexTable,
                         ::testing::Values(ParseCase{"", 0}, ParseCase{"0330", 816}, ParseCase{"FF", 255},
                                           ParseCase{"1a", 1}, ParseCase{"002f", 2}, ParseCase{"abcdef", 0},
                                           ParseCase{" 1-2 G3", 0x123}, ParseCase{"xyz", 0},
                                           // 32-bit arithmetic: the oldest digits fall off the top
                                           ParseCase{"123456789", 0x23456789}, ParseCase{"100000000", 0},
                                           ParseCase{"FFFFFFFFF", 0xFFFFFFFFu}));

TEST(ConfigText, WriterProducesTheExactFile)
{
    ImageBytes image{};
    image[0] = 0x5A;
    image[47] = 0x01;
    image[815] = 0xC3;
    image[816] = 0x77;  // beyond the configuration: not written
    const std::string text = FormatConfigText(image);

    const std::string header = "K2.4\r\nV0006:0008\r\nC0030:0300\r\nD0000:0330\r\n*\r\n";
    ASSERT_EQ(text.substr(0, header.size()), header);
    EXPECT_EQ(text.size(), header.size() + 816 * 9);
    EXPECT_EQ(text.substr(header.size(), 18), "0000:5A\r\n0001:00\r\n");
    EXPECT_NE(text.find("\r\n002F:01\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 9), "032F:C3\r\n");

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
    EXPECT_EQ(config.ModuleImage, expected);
}

using namespace std::string_literals;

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

INSTANTIATE_TEST_SUITE_P(Files, ReaderTable, ::testing::ValuesIn(ReaderCases),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(ConfigText, RefusalsCarryTheirMessages)
{
    ConfigData config;
    std::istringstream unknown("K2.5\r\n*\r\n");
    EXPECT_EQ(LoadConfigStream(unknown, "/data/a.txt", config).message, "Neznámý format dat !/data/a.txt");
    std::istringstream format("K2.4\r\n*\r\n0330:00");
    EXPECT_EQ(LoadConfigStream(format, "/data/a.txt", config).message, "Chyba formatu dat !");
    std::istringstream noData("K2.4\r\n*\r\n");
    EXPECT_EQ(LoadConfigStream(noData, "/data/a.txt", config).message, "");
}

TEST(ConfigText, LoadOfCurrentVersionUnpacksTheRoutes)
{
    ConfigData source;
    source.ModuleImage = PatternImage(5);
    ConfigData config;
    config.ModuleImage[850] = 0x42;  // beyond the configuration: a load keeps it
    const LoadOutcome outcome = LoadText(FormatConfigText(source.ModuleImage), config);
    ASSERT_EQ(outcome.status, LoadStatus::Loaded);
    EXPECT_EQ(outcome.version, FileVersion::Current);
    for (int a = 0; a < ConfigSize; ++a) {
        ASSERT_EQ(config.ModuleImage[static_cast<std::size_t>(a)], source.ModuleImage[static_cast<std::size_t>(a)]);
    }
    EXPECT_EQ(config.ModuleImage[850], 0x42);
    source.UnpackRoutes();
    EXPECT_EQ(config.Routes, source.Routes);
}

TEST(ConfigText, LegacyFileIsConvertedOnLoad)
{
    // Route 1: worked-example slot with the detector byte 0xFF; route 2 starts at 59 in the old layout.
    const std::uint8_t route1[11] = {0x73, 0x09, 0x01, 0x5A, 0x01, 0x04, 0x23, 0x05, 0xFF, 0x57, 0x92};
    std::string text = "K2.0\r\nV0006:0008\r\nC0030:02C0\r\nD0000:0330\r\n*\r\n";
    for (int b = 0; b < 11; ++b) {
        text += FormatHex(static_cast<std::uint32_t>(48 + b), 4) + ":" + FormatHex(route1[b], 2) + "\r\n";
    }
    text += "003B:21\r\n0043:06\r\n";  // route 2: buttons 1 -> 2, detectors D2 D3
    text += "0005:03\r\n";             // peripheral bytes load as they stand

    ConfigData config;
    config.ModuleImage[2] = 0x44;  // left out of the file: keeps its content
    const LoadOutcome outcome = LoadText(text, config);
    ASSERT_EQ(outcome.status, LoadStatus::Loaded);
    EXPECT_EQ(outcome.version, FileVersion::Legacy);
    EXPECT_EQ(config.Routes[0].DetectorMask, 0x00FF);
    EXPECT_EQ(config.Routes[0].ButtonFrom, 3);
    EXPECT_EQ(config.Routes[0].NextSignal, 16);
    EXPECT_EQ(config.Routes[1].ButtonFrom, 1);
    EXPECT_EQ(config.Routes[1].ButtonTo, 2);
    EXPECT_EQ(config.Routes[1].DetectorMask, 0x06);

    // the image is in the current layout at once: route 2 now starts at 60
    EXPECT_EQ(config.ModuleImage[48 + 8], 0xFF);
    EXPECT_EQ(config.ModuleImage[48 + 11], 0x00);
    EXPECT_EQ(config.ModuleImage[60], 0x21);
    EXPECT_EQ(config.ModuleImage[60 + 8], 0x06);
    EXPECT_EQ(config.ModuleImage[5], 0x03);
    EXPECT_EQ(config.ModuleImage[2], 0x44);
    EXPECT_EQ(FormatConfigText(config.ModuleImage).substr(0, 6), "K2.4\r\n");
}

// Whatever the bytes after a valid header, a load either succeeds or changes nothing.
TEST(ConfigText, RandomGarbageLoadsOrChangesNothing)
{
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
        const RouteTable routesBefore = config.Routes;
        const LoadOutcome outcome = LoadText(text, config);
        if (outcome.status != LoadStatus::Loaded) {
            ASSERT_EQ(config.ModuleImage, start) << "case " << i;
            ASSERT_EQ(config.Routes, routesBefore) << "case " << i;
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
    EXPECT_EQ(config.ModuleImage[1], 0xFF);
    EXPECT_EQ(config.ModuleImage[2], 0x02);

    // an address of five million digits wraps to an address out of range
    ConfigData other;
    EXPECT_EQ(LoadText("K2.4\r\n*\r\n" + std::string(5'000'000, 'A') + ":00", other).status, LoadStatus::FormatError);
}

// A stream buffer that hands out its text and then fails, as a disk or network share may do.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string text) : text_(std::move(text))
    {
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
    const RouteTable routesBefore = config.Routes;
    FailingBuffer buffer("K2.4\r\n*\r\n0000:01\r\n0030:FF\r\n0031:");
    std::istream in(&buffer);
    const LoadOutcome outcome = LoadConfigStream(in, "/mnt/x.txt", config);
    EXPECT_EQ(outcome.status, LoadStatus::ReadError);
    EXPECT_EQ(outcome.message, "Chyba čtení souboru dat: /mnt/x.txt");
    EXPECT_EQ(config.ModuleImage, start);
    EXPECT_EQ(config.Routes, routesBefore);
}

TEST(ConfigText, FormatErrorChangesNothing)
{
    const ImageBytes start = PatternImage(12);
    ConfigData config = ConfigWithImage(start);
    const RouteTable routesBefore = config.Routes;
    ASSERT_EQ(LoadText("K2.4\r\n*\r\n0030:00\r\n0031:00\r\n0330:00\r\n", config).status, LoadStatus::FormatError);
    EXPECT_EQ(config.ModuleImage, start);
    EXPECT_EQ(config.Routes, routesBefore);
}

using ConfigFile = TempDir;

TEST_F(ConfigFile, SaveAndLoadGiveTheSameImageAndRoutes)
{
    ConfigData source;
    source.ModuleImage = PatternImage(3);
    source.UnpackRoutes();
    const fs::path file = dir_ / "conf.txt";
    ASSERT_TRUE(SaveConfigFile(file, "conf.txt", source).ok);
    EXPECT_EQ(ReadAll(file), FormatConfigText(source.ModuleImage));

    ConfigData loaded;
    ASSERT_EQ(LoadConfigFile(file, "conf.txt", loaded).status, LoadStatus::Loaded);
    for (int a = 0; a < ConfigSize; ++a) {
        ASSERT_EQ(loaded.ModuleImage[static_cast<std::size_t>(a)], source.ModuleImage[static_cast<std::size_t>(a)]);
    }
    EXPECT_EQ(loaded.Routes, source.Routes);
}

TEST_F(ConfigFile, SaveReplacesAnExistingFileAndLeavesNothingBeside)
{
    const fs::path file = dir_ / "conf.txt";
    WriteAll(file, "old content");
    ConfigData config;
    ASSERT_TRUE(SaveConfigFile(file, "conf.txt", config).ok);
    EXPECT_EQ(ReadAll(file), FormatConfigText(config.ModuleImage));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ConfigFile, SaveIntoAFolderThatIsAFileFails)
{
    WriteAll(dir_ / "plain", "x");
    ConfigData config;
    const SaveOutcome outcome = SaveConfigFile(dir_ / "plain" / "conf.txt", "plain/conf.txt", config);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, "Chyba zápisu souboru dat: plain/conf.txt");
    EXPECT_EQ(ReadAll(dir_ / "plain"), "x");
}

TEST_F(ConfigFile, SaveOverAReadOnlyFileFailsAndKeepsIt)
{
    const fs::path file = dir_ / "conf.txt";
    WriteAll(file, "old content");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ConfigData config;
    const SaveOutcome outcome = SaveConfigFile(file, "conf.txt", config);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, "Chyba zápisu souboru dat: conf.txt");
    EXPECT_EQ(ReadAll(file), "old content");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ConfigFile, SaveOverAFolderFails)
{
    fs::create_directory(dir_ / "conf.txt");
    ConfigData config;
    EXPECT_FALSE(SaveConfigFile(dir_ / "conf.txt", "conf.txt", config).ok);
    EXPECT_TRUE(fs::is_directory(dir_ / "conf.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// The file size limit makes the write fail half-way, the way a full disk does. It is set in a
// child process so that the test program itself keeps writing freely.
[[noreturn]] void SaveUnderFileSizeLimit(const fs::path& file)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const ConfigData config;
    const SaveOutcome outcome = SaveConfigFile(file, "conf.txt", config);
    std::exit(!outcome.ok && outcome.message == "Chyba zápisu souboru dat: conf.txt" ? 0 : 1);
}

TEST_F(ConfigFile, SaveThatFailsWhileWritingKeepsTheOldFile)
{
    const fs::path file = dir_ / "conf.txt";
    const std::string old = "K2.4\r\nthe previous configuration\r\n";
    WriteAll(file, old);
    EXPECT_EXIT(SaveUnderFileSizeLimit(file), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadAll(file), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Links planted where a save might put its new file: at the name the tool once used and at
// names editors commonly use. Whoever may write the folder must not get the save to write
// through them into another file of the user's.
TEST_F(ConfigFile, SaveNeverWritesThroughALinkAtATemporaryName)
{
    const fs::path file = dir_ / "conf.txt";
    const fs::path victim = dir_ / "victim.txt";
    WriteAll(file, "old content");
    WriteAll(victim, "keep me");
    const std::vector<std::string> planted = {"conf.txt.voskar-tmp", "conf.txt.tmp", "conf.txt~",
                                              ".conf.txt.swp",       "conf.txt.new", ".voskar-save.tmp"};
    for (const std::string& name : planted) {
        fs::create_symlink(victim, dir_ / name);
    }
    fs::create_symlink(dir_ / "created-through-link.txt", dir_ / "conf.tmp");

    ConfigData config;
    config.ModuleImage = PatternImage(21);
    ASSERT_TRUE(SaveConfigFile(file, "conf.txt", config).ok);
    EXPECT_EQ(ReadAll(file), FormatConfigText(config.ModuleImage));
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(ReadAll(victim), "keep me");
    EXPECT_FALSE(fs::exists(dir_ / "created-through-link.txt"));
    for (const std::string& name : planted) {
        EXPECT_EQ(fs::read_symlink(dir_ / name), victim) << name;
    }
    // conf.txt, victim.txt, the planted links and nothing else
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(planted.size() + 3));
}

// Two saves onto one file at the same moment each get their own new file: both succeed and the
// file holds one of the two texts whole.
TEST_F(ConfigFile, SavesAtTheSameTimeDoNotDisturbEachOther)
{
    const fs::path file = dir_ / "conf.txt";
    ConfigData first;
    first.ModuleImage = PatternImage(31);
    ConfigData second;
    second.ModuleImage = PatternImage(32);
    std::atomic<int> failures{0};
    auto saveMany = [&](const ConfigData& config) {
        for (int i = 0; i < 200; ++i) {
            if (!SaveConfigFile(file, "conf.txt", config).ok) {
                ++failures;
            }
        }
    };
    std::thread other(saveMany, std::cref(second));
    saveMany(first);
    other.join();
    EXPECT_EQ(failures.load(), 0);
    const std::string text = ReadAll(file);
    EXPECT_TRUE(text == FormatConfigText(first.ModuleImage) || text == FormatConfigText(second.ModuleImage));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ConfigFile, SaveKeepsTheModeOfAReplacedFileAndCreatesWithTheUsualOne)
{
    const fs::path file = dir_ / "conf.txt";
    WriteAll(file, "old content");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ConfigData config;
    ASSERT_TRUE(SaveConfigFile(file, "conf.txt", config).ok);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const mode_t previous = ::umask(027);
    const bool created = SaveConfigFile(dir_ / "new.txt", "new.txt", config).ok;
    ::umask(previous);
    ASSERT_TRUE(created);
    EXPECT_EQ(fs::status(dir_ / "new.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Links as the user may have made them: the save goes to the file a link names, creating it if
// need be, and the links stay links. A loop of links is refused and left as it is.
struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // name in the folder, what it points to
    std::string savedTo;  // the file that receives the text; empty when the save fails
};

// Names the case in test listings.
void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveThroughLinks : public TempDir, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SaveThroughLinks, FollowsLinksToTheFileTheyName)
{
    const LinkCase& c = GetParam();
    fs::create_directory(dir_ / "sub");
    for (const auto& [name, target] : c.links) {
        const std::string pointsTo = target.starts_with("/") ? (dir_ / target.substr(1)).string() : target;
        fs::create_symlink(pointsTo, dir_ / name);
    }
    ConfigData config;
    config.ModuleImage = PatternImage(41);
    const SaveOutcome outcome = SaveConfigFile(dir_ / "conf.txt", "conf.txt", config);
    if (c.savedTo.empty()) {
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message, "Chyba zápisu souboru dat: conf.txt");
    } else {
        ASSERT_TRUE(outcome.ok);
        EXPECT_EQ(ReadAll(dir_ / c.savedTo), FormatConfigText(config.ModuleImage));
    }
    for (const auto& [name, target] : c.links) {
        EXPECT_TRUE(fs::is_symlink(dir_ / name)) << name;
    }
    // nothing left beside the file that was written
    const auto entries = [](const fs::path& folder) {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    };
    const std::ptrdiff_t written = c.savedTo.empty() ? 0 : 1;
    EXPECT_EQ(entries(dir_) + entries(dir_ / "sub"), static_cast<std::ptrdiff_t>(c.links.size()) + 1 + written);
}

// A leading "/" names a path inside the test's folder, made absolute.
const LinkCase LinkCases[] = {
    {"DanglingLinkIsSavedThrough", {{"conf.txt", "real.txt"}}, "real.txt"},
    {"DanglingLinkIntoAFolder", {{"conf.txt", "sub/real.txt"}}, "sub/real.txt"},
    {"DanglingAbsoluteLink", {{"conf.txt", "/sub/real.txt"}}, "sub/real.txt"},
    {"ChainOfLinks", {{"conf.txt", "sub/link"}, {"sub/link", "../real.txt"}}, "real.txt"},
    {"LinkLoop", {{"conf.txt", "other"}, {"other", "conf.txt"}}, ""},
    {"LinkToItself", {{"conf.txt", "conf.txt"}}, ""},
    {"LinkToAMissingFolder", {{"conf.txt", "missing/real.txt"}}, ""},
};

INSTANTIATE_TEST_SUITE_P(Links, SaveThroughLinks, ::testing::ValuesIn(LinkCases),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// Reads what arrives at fd until the expected amount or a pause of two seconds.
std::string ReadArriving(int fd, std::size_t expected)
{
    std::string text;
    char buffer[4096];
    while (text.size() < expected) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 2000) <= 0) {
            break;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

TEST_F(ConfigFile, SaveIntoAPipeWritesIntoIt)
{
    const fs::path pipe = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ConfigData config;
    config.ModuleImage = PatternImage(51);
    const std::string text = FormatConfigText(config.ModuleImage);
    const SaveOutcome outcome = SaveConfigFile(pipe, "pipe", config);
    const std::string arrived = ReadArriving(reader, text.size());
    ::close(reader);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(arrived, text);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ConfigFile, SaveIntoAPipeNobodyReadsFailsAtOnce)
{
    const fs::path pipe = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ConfigData config;
    const SaveOutcome outcome = SaveConfigFile(pipe, "pipe", config);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, "Chyba zápisu souboru dat: pipe");
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A terminal is a character device whose other end the test can read, as it cannot /dev/null's.
TEST_F(ConfigFile, SaveIntoACharacterDeviceWritesIntoIt)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const fs::path device = ::ptsname(master);
    // Held open so that the terminal passes bytes unchanged and outlives the save's close.
    const int slave = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios raw{};
    ASSERT_EQ(::tcgetattr(slave, &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &raw), 0);
    struct stat before {};
    ASSERT_EQ(::stat(device.c_str(), &before), 0);

    ConfigData config;
    config.ModuleImage = PatternImage(61);
    const std::string text = FormatConfigText(config.ModuleImage);
    std::string arrived;
    std::thread reader([&] { arrived = ReadArriving(master, text.size()); });
    const SaveOutcome outcome = SaveConfigFile(device, device.string(), config);
    reader.join();
    struct stat after {};
    const int stated = ::stat(device.c_str(), &after);
    ::close(slave);
    ::close(master);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(arrived, text);
    ASSERT_EQ(stated, 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, before.st_rdev);
}

// A folder in which no new file can be made: root may make one anywhere, so the save runs in a
// child process that gives root's rights away first. The child exits 0 when the save succeeded,
// 1 when it failed with the written message, 2 when it could not drop its rights.
int SaveInReadOnlyFolder(const fs::path& folder, const fs::path& file)
{
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t Nobody = 65534;
        if (::geteuid() == 0 && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) {
            ::_exit(2);
        }
        if (::access(folder.c_str(), W_OK) == 0) {
            ::_exit(2);
        }
        const ConfigData config;
        const SaveOutcome outcome = SaveConfigFile(file, "conf.txt", config);
        ::_exit(outcome.ok ? 0 : outcome.message == "Chyba zápisu souboru dat: conf.txt" ? 1 : 3);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST_F(ConfigFile, SaveInAReadOnlyFolderWritesTheFileInPlace)
{
    const fs::path folder = dir_ / "locked";
    fs::create_directory(folder);
    const fs::path file = folder / "conf.txt";
    WriteAll(file, std::string(20000, 'x'));  // longer than the new text: the rest must go
    fs::permissions(file, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    const int saved = SaveInReadOnlyFolder(folder, file);
    const int newFile = SaveInReadOnlyFolder(folder, folder / "new.txt");
    fs::permissions(folder, fs::perms::owner_all);
    if (saved == 2) {
        GTEST_SKIP() << "cannot run a save without the right to create files in " << folder;
    }
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(ReadAll(file), FormatConfigText(ConfigData{}.ModuleImage));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(newFile, 1);  // a new file cannot be made there at all
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(ConfigFile, LoadOfAMissingFileOrAFolderCannotOpen)
{
    ConfigData config;
    config.ModuleImage[3] = 0x66;
    const ImageBytes before = config.ModuleImage;
    LoadOutcome outcome = LoadConfigFile(dir_ / "missing.txt", "missing.txt", config);
    EXPECT_EQ(outcome.status, LoadStatus::CannotOpen);
    EXPECT_EQ(outcome.message, "Chyba otevreni souboru  datmissing.txt");
    outcome = LoadConfigFile(dir_, "dir", config);
    EXPECT_EQ(outcome.status, LoadStatus::CannotOpen);
    EXPECT_EQ(outcome.message, "Chyba otevreni souboru  datdir");
    EXPECT_EQ(config.ModuleImage, before);
}

// Linux refuses to read the start of a process's own memory: a real file that opens but cannot be read.
TEST_F(ConfigFile, LoadOfAnUnreadableFileIsAReadError)
{
    const fs::path unreadable = "/proc/self/mem";
    if (!fs::exists(unreadable)) {
        GTEST_SKIP() << "no " << unreadable;
    }
    ConfigData config;
    config.ModuleImage[3] = 0x66;
    const ImageBytes before = config.ModuleImage;
    const LoadOutcome outcome = LoadConfigFile(unreadable, "mem", config);
    EXPECT_EQ(outcome.status, LoadStatus::ReadError);
    EXPECT_EQ(outcome.message, "Chyba čtení souboru dat: mem");
    EXPECT_EQ(config.ModuleImage, before);
}

TEST_F(ConfigFile, LoadReadsFilesWithAnyLineEnding)
{
    WriteAll(dir_ / "lf.txt", "K2.4\n*\n0030:31\n003B:00\n");
    ConfigData config;
    ASSERT_EQ(LoadConfigFile(dir_ / "lf.txt", "lf.txt", config).status, LoadStatus::Loaded);
    EXPECT_EQ(config.Routes[0].ButtonFrom, 1);
    EXPECT_EQ(config.Routes[0].ButtonTo, 3);
}

}  // namespace
}  // namespace voskar
