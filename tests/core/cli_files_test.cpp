// Runs the built voskar-cli on small files and the samples.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config_file.h"
#include "file_helpers.h"
#include "route_slots.h"

namespace voskar {
namespace {

namespace fs = std::filesystem;

using test_files::ReadAll;
using test_files::WriteAll;

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("voskar-cli-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs voskar-cli in the test's folder, so that relative names reach it as written.
    RunResult Run(const std::string& arguments) const
    {
        const std::string command = "cd " + Quoted(dir_.string()) + " && " + Quoted(VOSKAR_CLI_PATH) + " " +
                                    arguments + " >stdout.txt 2>stderr.txt";
        const int raw = std::system(command.c_str());
        RunResult result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = ReadAll(dir_ / "stdout.txt");
        result.err = ReadAll(dir_ / "stderr.txt");
        fs::remove(dir_ / "stdout.txt");
        fs::remove(dir_ / "stderr.txt");
        return result;
    }

    fs::path dir_;
};

const fs::path Examples = VOSKAR_EXAMPLES_DIR;

TEST_F(Cli, ShowPrintsTheOverviewGrid)
{
    // route 1: the worked example; route 64: buttons only, in an LF file
    WriteAll(dir_ / "small.txt",
             "K2.4\n*\n0030:73\n0031:09\n0032:01\n0033:5A\n0034:01\n0035:04\n0036:23\n0037:05\n0038:03\n"
             "0039:57\n003A:92\n003B:02\n0324:21\n032A:F0\n032D:40\n");
    const RunResult r = Run("show small.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    std::string expected =
        "poř.\tOD\tKAM\tVy1\tVy2\tVy3\tVy4\tVy5\tVy6\tVy7\tVy8\tNav 2\tNav 1\tNavLN\trelé[1..16]\tdet. obs.\tsnNAV\t"
        "snCESTA\ttyp:kol\n"
        "1\tTL 3\tTL 7\tR\tO\t-\t-\tR\t-\t-\t-\t--\tN4:volno/O\tL:N2\t1*1***** 1*******\tANO \tR:s2\t/L:s3\tC :2<\n";
    for (int r = 2; r <= 63; ++r) {
        expected += std::to_string(r) +
                    "\tTL??\tTL??\t-\t-\t-\t-\t-\t-\t-\t-\t--\t--\tSTUJ\t******** ********\t--  \t--\t--\t:0\n";
    }
    expected += "64\tTL 1\tTL 2\t-\t-\t-\t-\t-\t-\t-\t-\t--\t--\tR:N15\t******** ********\t--  \t--\t--\t:0\n";
    EXPECT_EQ(r.out, expected);
}

TEST_F(Cli, ShowPeripheralsPrintsTheDecodedSettings)
{
    WriteAll(dir_ / "p.txt",
             "K2.4\r\n*\r\n0001:3C\r\n0002:A0\r\n0003:66\r\n0004:F9\r\n0005:53\r\n0006:C1\r\n000D:7B\r\n"
             "0014:02\r\n0017:80\r\n001F:FF\r\n");
    const RunResult r = Run("show --peripherals p.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "SwitchDelay=5\nRelayOnDelay=3\n"
              "Relay15Role=2\nRelay15Signal=1\nRelay15Sensor=8\n"
              "Relay16Role=1\nRelay16Signal=12\nRelay16Sensor=4\n"
              "DccCollisionGuard=1\nInvertDetectors=0\nSensorsForDetectors=0\nSecuredShunting=1\n"
              "SwitchType1=1\nSwitchPulse1=12\nSwitchType2=0\nSwitchPulse2=1\nSwitchType3=0\nSwitchPulse3=1\n"
              "SwitchType4=0\nSwitchPulse4=1\nSwitchType5=0\nSwitchPulse5=1\nSwitchType6=0\nSwitchPulse6=1\n"
              "SwitchType7=0\nSwitchPulse7=1\nSwitchType8=11\nSwitchPulse8=7\n"
              "IndicatorEnableR9=1\nIndicatorConditionR9=00 00 00 00\n"
              "IndicatorEnableR10=0\nIndicatorConditionR10=02 00 00 80\n"
              "IndicatorEnableR11=1\nIndicatorConditionR11=00 00 00 00\n"
              "IndicatorEnableR12=0\nIndicatorConditionR12=00 00 00 FF\n");
}

TEST_F(Cli, ConvertOfTheSampleIsByteIdentical)
{
    const RunResult r = Run("convert " + Quoted((Examples / "stanice-zapad.txt").string()) + " out.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadAll(dir_ / "out.txt"), ReadAll(Examples / "stanice-zapad.txt"));
}

TEST_F(Cli, ConvertOfTheOldSampleWritesTheCurrentVersionWithTheSameRoutes)
{
    const std::string legacy = Quoted((Examples / "stanice-zapad-k20.txt").string());
    const RunResult converted = Run("convert " + legacy + " new.txt");
    ASSERT_EQ(converted.status, 0) << converted.err;
    const std::string text = ReadAll(dir_ / "new.txt");
    EXPECT_EQ(text.substr(0, 6), "K2.4\r\n");

    const RunResult before = Run("show " + legacy);
    const RunResult after = Run("show new.txt");
    ASSERT_EQ(before.status, 0);
    EXPECT_EQ(before.out, after.out);
    EXPECT_EQ(Run("show --peripherals " + legacy).out, Run("show --peripherals new.txt").out);
}

TEST_F(Cli, TheSamplesHoldRoutesAndPeripherals)
{
    for (const char* name : {"stanice-zapad.txt", "stanice-zapad-k20.txt"}) {
        ConfigData config;
        ASSERT_EQ(LoadConfigFile(Examples / name, name, config).status, LoadStatus::Loaded) << name;
        int active = 0;
        for (const TRouteDef& route : config.Routes) {
            active += route.ButtonFrom != 0 && route.ButtonTo != 0 ? 1 : 0;
        }
        EXPECT_GE(active, 3) << name;
        EXPECT_NE(config.ModuleImage[3], 0) << name;
    }
    // the sample is exactly what the writer makes of it
    ConfigData config;
    ASSERT_EQ(LoadConfigFile(Examples / "stanice-zapad.txt", "", config).status, LoadStatus::Loaded);
    EXPECT_EQ(FormatConfigText(config.ModuleImage), ReadAll(Examples / "stanice-zapad.txt"));
}

struct UsageCase {
    const char* name;
    const char* arguments;
};

// Names the case in test listings.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.arguments; }

class CliUsage : public Cli, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CliUsage, WrongUsageExitsWith2AndTheUsageText)
{
    WriteAll(dir_ / "a.txt", FormatConfigText(ImageBytes{}));
    const RunResult r = Run(GetParam().arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Usage: voskar-cli"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "b.txt"));
}

INSTANTIATE_TEST_SUITE_P(Cases, CliUsage,
                         ::testing::Values(UsageCase{"ShowWithoutFile", "show"},
                                           UsageCase{"ShowTwoFiles", "show a.txt a.txt"},
                                           UsageCase{"ShowPeripheralsWithoutFile", "show --peripherals"},
                                           UsageCase{"ShowUnknownOption", "show --routes a.txt"},
                                           UsageCase{"ConvertWithoutOut", "convert a.txt"},
                                           UsageCase{"ConvertThreeFiles", "convert a.txt b.txt c.txt"},
                                           UsageCase{"ConvertUnknownOption", "convert --force a.txt b.txt"}),
                         [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

struct FileErrorCase {
    const char* name;
    const char* content;  // nullptr: no such file
    const char* message;
};

// Names the case in test listings.
void PrintTo(const FileErrorCase& c, std::ostream* os) { *os << c.name; }

class CliFileError : public Cli, public ::testing::WithParamInterface<FileErrorCase> {};

TEST_P(CliFileError, ShowAndConvertExitWith4AndWriteNothing)
{
    const FileErrorCase& c = GetParam();
    if (c.content != nullptr) {
        WriteAll(dir_ / "in.txt", c.content);
    }
    const RunResult shown = Run("show in.txt");
    EXPECT_EQ(shown.status, 4);
    EXPECT_EQ(shown.out, "");
    EXPECT_EQ(shown.err, std::string(c.message) + "\n");

    const RunResult converted = Run("convert in.txt out.txt");
    EXPECT_EQ(converted.status, 4);
    EXPECT_EQ(converted.err, std::string(c.message) + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "out.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliFileError,
    ::testing::Values(FileErrorCase{"Missing", nullptr, "Chyba otevreni souboru  datin.txt"},
                      FileErrorCase{"UnknownFormat", "K2.4 \r\n*\r\n0000:00\r\n", "Neznámý format dat !in.txt"},
                      FileErrorCase{"Empty", "", "Neznámý format dat !in.txt"},
                      FileErrorCase{"AddressOutOfRange", "K2.4\r\n*\r\n0000:00\r\n0330:00\r\n",
                                    "Chyba formatu dat ! in.txt"},
                      FileErrorCase{"NoHeaderEnd", "K2.4\r\nV0006:0008\r\n", "Soubor neobsahuje žádná data: in.txt"},
                      FileErrorCase{"NothingAfterHeader", "K2.4\r\n*\r\n", "Soubor neobsahuje žádná data: in.txt"}),
    [](const ::testing::TestParamInfo<FileErrorCase>& info) { return std::string(info.param.name); });

TEST_F(Cli, ConvertThatCannotSaveExitsWith4AndKeepsNothing)
{
    WriteAll(dir_ / "in.txt", FormatConfigText(ImageBytes{}));
    WriteAll(dir_ / "plain", "x");
    const RunResult r = Run("convert in.txt plain/out.txt");
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "Chyba zápisu souboru dat: plain/out.txt\n");
    EXPECT_EQ(ReadAll(dir_ / "plain"), "x");
}

}  // namespace
}  // namespace voskar
