// Runs the built voskar-cli on small files and the samples.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "config_file.h"
#include "file_helpers.h"
#include "route_slots.h"
#include "version.h"

namespace voskar {
namespace {

namespace fs = std::filesystem;

using test_files::Quoted;
using test_files::ReadAll;
using test_files::RunIn;
using test_files::RunResult;
using test_files::WriteAll;

// Each test runs voskar-cli inside a folder of its own, made fresh before the test and removed
// after it. Every name a test passes on the command line is relative to that folder.
class Cli : public ::testing::Test {
protected:
    // Any folder left under the same name by an earlier run is removed first, so files from that
    // run cannot satisfy this test's checks.
    void SetUp() override
    {
        // For a parameterized test, gtest gives a name such as
        // "WrongUsageExitsWith2AndSaysWhatWasWrong/ShowWithoutFile". The slash makes this a nested
        // path, which is why create_directories is used and not create_directory.
        dir_ = fs::temp_directory_path() /
               ("voskar-cli-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // Removes the folder together with whatever the program wrote into it.
    void TearDown() override { fs::remove_all(dir_); }

    // Runs voskar-cli in the test's folder, so that relative names reach it as written.
    RunResult Run(const std::string& arguments) const { return RunIn(dir_, Quoted(VOSKAR_CLI_PATH) + " " + arguments); }

    // RunIn writes stdout.txt and stderr.txt here and removes them again. Checks such as
    // fs::exists therefore see only the files the test or the program made.
    fs::path dir_;
};

// The samples are read where they lie; a test that needs them under short names copies them into
// dir_.
const fs::path Examples = VOSKAR_EXAMPLES_DIR;

// A file holding only a few addresses loads leniently. show still prints the full grid: a header
// and 64 route rows.
TEST_F(Cli, ShowPrintsTheOverviewGrid)
{
    // route 1: the worked example; route 64: buttons only, in an LF file
    WriteAll(dir_ / "small.txt",
             "K2.4\n*\n0030:73\n0031:09\n0032:01\n0033:5A\n0034:01\n0035:04\n0036:23\n0037:05\n0038:03\n"
             "0039:57\n003A:92\n003B:02\n0324:21\n032A:F0\n032D:40\n");
    // The file has 15 data lines (0030 to 003B, then 0324, 032A and 032D), so 816 − 15 = 801
    // addresses are reported missing. The report goes to stderr, which keeps the grid on stdout
    // intact, and the exit status is still 0.
    const RunResult r = Run("show small.txt");
    // stderr is streamed into the failure message so that a failing run shows what the program
    // said.
    ASSERT_EQ(r.status, 0) << r.err;
    // A file of a few lines leaves the rest of the addresses out, which the command tells.
    EXPECT_EQ(r.err, "voskar-cli: small.txt: Soubor načten s výhradami: chybí 801 z 816 adres\n");

    // Both the header and each row hold 19 tab-separated columns: number, two buttons, eight
    // points, three signal columns, relays, occupancy, two indications and type. Route 1 is the
    // only row with decoded content.
    std::string expected =
        "poř.\tOD\tKAM\tVy1\tVy2\tVy3\tVy4\tVy5\tVy6\tVy7\tVy8\tNav 2\tNav 1\tNavLN\trelé[1..16]\tdet. obs.\tsnNAV\t"
        "snCESTA\ttyp:kol\n"
        "1\tTL 3\tTL 7\tR\tO\t-\t-\tR\t-\t-\t-\t--\tN4:volno/O\tL:N2\t1*1***** 1*******\tANO \tR:s2\t/L:s3\tC :2<\n";
    // This int r shadows the RunResult r only inside the loop; the check after the loop reads the
    // RunResult. Routes 2 to 63 have no lines in the file, so each gets the same empty row,
    // differing only in its number.
    for (int r = 2; r <= 63; ++r) {
        expected += std::to_string(r) +
                    "\tTL??\tTL??\t-\t-\t-\t-\t-\t-\t-\t-\t--\t--\tSTUJ\t******** ********\t--  \t--\t--\t:0\n";
    }
    // Route 64 comes from the last three lines of the file and closes the grid.
    expected += "64\tTL 1\tTL 2\t-\t-\t-\t-\t-\t-\t-\t-\t--\t--\tR:N15\t******** ********\t--  \t--\t--\t:0\n";
    // The whole of stdout is compared, so any extra, missing or reordered row fails the test.
    EXPECT_EQ(r.out, expected);
}

// This file uses CRLF endings, while small.txt uses LF, so between them the two show tests cover
// both endings.
TEST_F(Cli, ShowPeripheralsPrintsTheDecodedSettings)
{
    WriteAll(dir_ / "p.txt",
             "K2.4\r\n*\r\n0001:3C\r\n0002:A0\r\n0003:66\r\n0004:F9\r\n0005:53\r\n0006:C1\r\n000D:7B\r\n"
             "0014:02\r\n0017:80\r\n001F:FF\r\n");
    // --peripherals before the file name swaps the route grid for one name=value line per setting.
    const RunResult r = Run("show --peripherals p.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    // The lines come in a fixed order: the global settings, both relays 15 and 16, a type and
    // pulse for each of the eight points, then the enable flag and the four condition bytes of
    // relays R9 to R12.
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

// A sample already in the current format passes through convert unchanged, down to its line
// endings, and convert prints nothing on stdout.
TEST_F(Cli, ConvertOfTheSampleIsByteIdentical)
{
    // The sample path is quoted because it is pasted into a shell line and may contain spaces. The
    // relative out.txt lands in dir_.
    const RunResult r = Run("convert " + Quoted((Examples / "stanice-zapad.txt").string()) + " out.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // The comparison is of raw bytes, not of decoded configurations.
    EXPECT_EQ(ReadAll(dir_ / "out.txt"), ReadAll(Examples / "stanice-zapad.txt"));
}

// The older sample is converted to a file with the current header, and the conversion is judged by
// what show decodes from each file, not by their text.
TEST_F(Cli, ConvertOfTheOldSampleWritesTheCurrentVersionWithTheSameRoutes)
{
    const std::string legacy = Quoted((Examples / "stanice-zapad-k20.txt").string());
    const RunResult converted = Run("convert " + legacy + " new.txt");
    ASSERT_EQ(converted.status, 0) << converted.err;
    const std::string text = ReadAll(dir_ / "new.txt");
    // The first six bytes must be the "K2.4" version line with its CRLF.
    EXPECT_EQ(text.substr(0, 6), "K2.4\r\n");

    const RunResult before = Run("show " + legacy);
    const RunResult after = Run("show new.txt");
    ASSERT_EQ(before.status, 0);
    // The texts of the two files differ, so equal grids and equal peripheral listings are what
    // show that no field was lost.
    EXPECT_EQ(before.out, after.out);
    EXPECT_EQ(Run("show --peripherals " + legacy).out, Run("show --peripherals new.txt").out);
}

// Both samples must load strictly, hold at least three routes with both buttons set, and have a
// nonzero image byte 3.
TEST_F(Cli, TheSamplesHoldRoutesAndPeripherals)
{
    for (const char* name : {"stanice-zapad.txt", "stanice-zapad-k20.txt"}) {
        ConfigData config;
        ASSERT_EQ(LoadConfigFile(Examples / name, name, config).status, LoadStatus::Loaded) << name;
        int active = 0;
        for (const TRouteDef& route : config.Routes()) {
            // A route counts only when both ButtonFrom and ButtonTo are nonzero.
            active += route.ButtonFrom != 0 && route.ButtonTo != 0 ? 1 : 0;
        }
        EXPECT_GE(active, 3) << name;
        EXPECT_NE(config.ModuleImage()[3], 0) << name;
    }
    // the sample is exactly what the writer makes of it
    ConfigData config;
    ASSERT_EQ(LoadConfigFile(Examples / "stanice-zapad.txt", "", config).status, LoadStatus::Loaded);
    // The sample is exactly the writer's output for its own image. This is what lets
    // ConvertOfTheSampleIsByteIdentical expect byte identity.
    EXPECT_EQ(FormatConfigText(config.ModuleImage()), ReadAll(Examples / "stanice-zapad.txt"));
}

struct UsageCase {
    // This becomes the suffix of the test name through the lambda at the end of
    // INSTANTIATE_TEST_SUITE_P, so it must be unique and contain only letters, digits or
    // underscores.
    const char* name;
    const char* arguments;
    const char* reason;  // the one line that says what was wrong, after "voskar-cli: "
};

// Names the case in test listings.
void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.arguments;
}

// Inherits Cli, so each case gets its own folder, named from the test name and this case's name.
class CliUsage : public Cli, public ::testing::WithParamInterface<UsageCase> {};

// One line that says what was wrong and where help is; nothing written, nothing sent.
TEST_P(CliUsage, WrongUsageExitsWith2AndSaysWhatWasWrong)
{
    // A loadable a.txt exists, so every failure comes from the arguments and never from a missing
    // file.
    WriteAll(dir_ / "a.txt", FormatConfigText(ImageBytes{}));
    const RunResult r = Run(GetParam().arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "voskar-cli: " + std::string(GetParam().reason) + "\nTry 'voskar-cli --help'.\n");
    // Several cases name b.txt as an output. A command that ignored the bad arguments and ran
    // anyway would leave b.txt behind.
    EXPECT_FALSE(fs::exists(dir_ / "b.txt"));
}

// The cases show that an option may come before or after the command and in either "--opt v" or
// "--opt=v" form. They also show that a repeated option with a different value counts as a usage
// error.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsage,
    ::testing::Values(
        UsageCase{"ShowWithoutFile", "show", "show needs exactly one FILE"},
        UsageCase{"ShowTwoFiles", "show a.txt a.txt", "show needs exactly one FILE"},
        UsageCase{"ShowPeripheralsWithoutFile", "show --peripherals", "show needs exactly one FILE"},
        UsageCase{"ShowUnknownOption", "show --routes a.txt", "show: unknown option '--routes'"},
        UsageCase{"ConvertWithoutOut", "convert a.txt", "convert needs IN and OUT"},
        UsageCase{"ConvertThreeFiles", "convert a.txt b.txt c.txt", "convert needs IN and OUT"},
        UsageCase{"ConvertUnknownOption", "convert --quick a.txt b.txt", "convert: unknown option '--quick'"},
        UsageCase{"DiffOneFile", "diff a.txt", "diff needs two files, A and B"},
        UsageCase{"DiffThreeFiles", "diff a.txt a.txt a.txt", "diff needs two files, A and B"},
        UsageCase{"DiffUnknownOption", "diff --brief a.txt a.txt", "diff: unknown option '--brief'"},
        UsageCase{"NoCommand", "", "a COMMAND is needed"},
        UsageCase{"UnknownCommand", "cmp a.txt a.txt", "unknown command 'cmp'"},
        UsageCase{"UnknownOptionBeforeTheCommand", "--quick show a.txt", "unknown option '--quick'"},
        UsageCase{"FlagWithAValue", "store a.txt --verify=yes", "store: --verify takes no value"},
        // The same option twice with another value: which one was meant is not for the program to guess.
        UsageCase{"PortTwice", "--port x --port y identify", "--port given twice, as 'x' and as 'y'"},
        UsageCase{"PortTwiceInBothForms", "--port=x identify --port y", "--port given twice, as 'x' and as 'y'"},
        UsageCase{"TickTwice", "--tick-ms 5 identify --tick-ms=7", "--tick-ms given twice, as '5' and as '7'"},
        UsageCase{"ChangesFromTwice", "store a.txt --changes-from a.txt --changes-from b.txt",
                  "store: --changes-from given twice, as 'a.txt' and as 'b.txt'"},
        UsageCase{"ScopeTwice", "store a.txt --scope route 5 --scope route 6",
                  "store: --scope given twice, as 'route 5' and as 'route 6'"},
        UsageCase{"CountTwice", "monitor --count 1 --count 2", "monitor: --count given twice, as '1' and as '2'"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// Given twice with the same value, an option means what it means once: the command runs.
TEST_F(Cli, AnOptionRepeatedWithTheSameValueIsTakenOnce)
{
    WriteAll(dir_ / "a.txt", FormatConfigText(ImageBytes{}));
    // --tick-ms is given once in each form with the same value, and --csv twice. The run must
    // succeed and stay silent on stderr.
    const RunResult r = Run("--tick-ms 50 show a.txt --tick-ms=50 --csv --csv");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

struct FileErrorCase {
    const char* name;
    const char* content;  // nullptr: no such file
    // The text that follows "voskar-cli: ", with the file name as it was written on the command
    // line.
    const char* message;
};

// Names the case in test listings.
void PrintTo(const FileErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliFileError : public Cli, public ::testing::WithParamInterface<FileErrorCase> {};

// One bad input makes show, convert and diff (from either side) all exit with 4 and print the same
// single line, with no "Try --help" hint. That hint belongs to usage errors, which exit with 2.
TEST_P(CliFileError, ShowAndConvertExitWith4AndWriteNothing)
{
    const FileErrorCase& c = GetParam();
    // Leaving content null means in.txt is never written, which gives the Missing case.
    if (c.content != nullptr) {
        WriteAll(dir_ / "in.txt", c.content);
    }
    const RunResult shown = Run("show in.txt");
    EXPECT_EQ(shown.status, 4);
    EXPECT_EQ(shown.out, "");
    EXPECT_EQ(shown.err, "voskar-cli: " + std::string(c.message) + "\n");

    const RunResult converted = Run("convert in.txt out.txt");
    EXPECT_EQ(converted.status, 4);
    EXPECT_EQ(converted.err, "voskar-cli: " + std::string(c.message) + "\n");
    // convert must fail before it creates its output.
    EXPECT_FALSE(fs::exists(dir_ / "out.txt"));

    // Either side of a diff.
    WriteAll(dir_ / "good.txt", FormatConfigText(ImageBytes{}));
    // The bad file fails the diff whether it is A or B.
    for (const char* arguments : {"diff in.txt good.txt", "diff good.txt in.txt"}) {
        const RunResult compared = Run(arguments);
        EXPECT_EQ(compared.status, 4) << arguments;
        EXPECT_EQ(compared.out, "") << arguments;
        EXPECT_EQ(compared.err, "voskar-cli: " + std::string(c.message) + "\n") << arguments;
    }
}

// "K2.4 " with a trailing space is an unknown format, as is an empty file. Address 0330 is 816,
// the first address past 0000 to 032F. A header without "*" is reported the same way as a "*" with
// no data after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliFileError,
    ::testing::Values(
        FileErrorCase{"Missing", nullptr, "Chyba otevreni souboru  dat: in.txt (No such file or directory)"},
        FileErrorCase{"UnknownFormat", "K2.4 \r\n*\r\n0000:00\r\n", "Neznámý format dat ! in.txt"},
        FileErrorCase{"Empty", "", "Neznámý format dat ! in.txt"},
        FileErrorCase{"AddressOutOfRange", "K2.4\r\n*\r\n0000:00\r\n0330:00\r\n", "Chyba formatu dat ! in.txt"},
        FileErrorCase{"NoHeaderEnd", "K2.4\r\nV0006:0008\r\n", "Soubor neobsahuje žádná data: in.txt"},
        FileErrorCase{"NothingAfterHeader", "K2.4\r\n*\r\n", "Soubor neobsahuje žádná data: in.txt"}),
    [](const ::testing::TestParamInfo<FileErrorCase>& info) { return std::string(info.param.name); });

// plain is a regular file, so the path plain/out.txt cannot be created. The write fails with
// status 4, and plain keeps its single "x".
TEST_F(Cli, ConvertThatCannotSaveExitsWith4AndKeepsNothing)
{
    WriteAll(dir_ / "in.txt", FormatConfigText(ImageBytes{}));
    WriteAll(dir_ / "plain", "x");
    const RunResult r = Run("convert in.txt plain/out.txt");
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "voskar-cli: Chyba zápisu souboru dat: plain/out.txt\n");
    EXPECT_EQ(ReadAll(dir_ / "plain"), "x");
}

// A file that loads only leniently: every command says so on stderr; convert, which passes the
// file on, refuses it unless given --force, and then writes what loaded.
struct LenientCase {
    const char* name;
    // A std::string, because the cases are built from the sample text when the program starts.
    std::string text;
    std::string warning;  // after "voskar-cli: in.txt: "
};

// Names the case in test listings.
void PrintTo(const LenientCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliLenientFile : public Cli, public ::testing::WithParamInterface<LenientCase> {};

// A lenient file is warned about by every command. show prints the grid with status 0, while
// convert exits with 4 and writes nothing unless --force is given, in either position.
TEST_P(CliLenientFile, IsNamedEverywhereAndConvertedOnlyWithForce)
{
    const LenientCase& c = GetParam();
    WriteAll(dir_ / "in.txt", c.text);
    const std::string warning = "voskar-cli: in.txt: " + c.warning + "\n";
    const std::string refusal = "voskar-cli: Soubor nepoužit; s --force se použije tak, jak byl načten\n";

    const RunResult shown = Run("show in.txt");
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.err, warning);
    // Checks only that stdout begins with the grid header.
    EXPECT_EQ(shown.out.rfind("poř.\t", 0), 0u);

    const RunResult refused = Run("convert in.txt out.txt");
    EXPECT_EQ(refused.status, 4);
    EXPECT_EQ(refused.err, warning + refusal);
    EXPECT_FALSE(fs::exists(dir_ / "out.txt"));

    for (const char* arguments : {"convert --force in.txt out.txt", "convert in.txt out.txt --force"}) {
        // out.txt is removed before each forced run, so the second run cannot pass on the first
        // run's file.
        fs::remove(dir_ / "out.txt");
        const RunResult forced = Run(arguments);
        EXPECT_EQ(forced.status, 0) << arguments;
        EXPECT_EQ(forced.err, warning) << arguments;
        ConfigData loaded;
        ASSERT_EQ(LoadConfigFile(dir_ / "in.txt", "in.txt", loaded).status, LoadStatus::Loaded);
        // The expected text is the writer's output for whatever LoadConfigFile reads from in.txt.
        // That is, --force writes what loaded.
        EXPECT_EQ(ReadAll(dir_ / "out.txt"), FormatConfigText(loaded.ModuleImage())) << arguments;
    }

    WriteAll(dir_ / "good.txt", FormatConfigText(ImageBytes{}));
    const RunResult compared = Run("diff good.txt in.txt");
    // The warning appears even when the lenient file is the second operand.
    EXPECT_EQ(compared.err, warning);
}

// The sample cut at byte 4000 ends in the line "01B7", which the reader takes as a value for
// address 0 (the header is 45 bytes, each data line 9).
const LenientCase LenientCases[] = {
    {"CutShort", ReadAll(Examples / "stanice-zapad.txt").substr(0, 4000),
     "Soubor načten s výhradami: chybí 377 z 816 adres; řádek mimo formát: 445"},
    {"LinesReadLeniently", FormatConfigText(ImageBytes{}) + "002f:1a\r\n12\r\n",
     "Soubor načten s výhradami: řádky mimo formát: 822, 823"},
};

INSTANTIATE_TEST_SUITE_P(Files, CliLenientFile, ::testing::ValuesIn(LenientCases),
                         [](const ::testing::TestParamInfo<LenientCase>& info) {
                             return std::string(info.param.name);
                         });

// A pipe is read as a file while someone writes into it; one that nobody writes into fails the
// command instead of holding it for ever.
TEST_F(Cli, LoadFromAPipeReadsItOrSaysNobodyWritesIntoIt)
{
    WriteAll(dir_ / "in.txt", ReadAll(Examples / "stanice-zapad.txt"));
    // The sample is fed through a pipe as /dev/stdin, and the converted output must match it byte
    // for byte.
    const RunResult piped = RunIn(dir_, "cat in.txt | " + Quoted(VOSKAR_CLI_PATH) + " convert /dev/stdin out.txt");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(ReadAll(dir_ / "out.txt"), ReadAll(dir_ / "in.txt"));

    // No process ever opens this FIFO for writing. show must report that instead of waiting for
    // data.
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    const RunResult lonely = Run("show pipe");
    EXPECT_EQ(lonely.status, 4);
    EXPECT_EQ(lonely.out, "");
    EXPECT_EQ(lonely.err, "voskar-cli: Chyba otevreni souboru  dat: pipe (do roury nikdo nezapisuje)\n");
}

// The samples differ in their peripherals and in routes 1 and 3..8: named first, then every byte.
TEST_F(Cli, DiffOfTheSamplesNamesTheSettingsAndListsTheBytes)
{
    // The samples are copied so that the messages name a.txt and b.txt rather than the long sample
    // paths.
    fs::copy_file(Examples / "stanice-zapad.txt", dir_ / "a.txt");
    fs::copy_file(Examples / "stanice-zapad-k20.txt", dir_ / "b.txt");
    // diff exits with 1 when the configurations differ and with 0 when they are equal.
    const RunResult r = Run("diff a.txt b.txt");
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");

    // The setting changes come first, in a fixed order, each as "old → new". The route 1 line ends
    // the expected prefix.
    const std::string named =
        "Rozdíly (a.txt → b.txt):\n"
        "relé, zpoždění sepnutí: 2 → 1\n"
        "relé 16, funkce: přepínání BG → součástí definice cesty\n"
        "relé 16, č. návěsti: 3 → 1\n"
        "relé 16, č. senzoru: 2 → 1\n"
        "Ošetřit kolizi sepnutí relé při jízdě na stejnou kolej: ano → ne\n"
        "Zabezpečený posun (znak BÍLÁ): ano → ne\n"
        "přestavník 2, typ: motor (trvalý výst.) → pulsní, 0.1sec\n"
        "relé 9, podmínky obsazení: D2 rD2 → D2\n"
        "relé 10, aktivace INDIKATORU: ano → ne\n"
        "relé 10, podmínky obsazení: D3 rD3 → --\n"
        "cesta 1: det. obs. D1 D2 rD1 → D1 D2\n";
    ASSERT_EQ(r.out.substr(0, named.size()), named);
    const std::size_t routes = named.size();
    const std::size_t bytes = r.out.find("Adresa a.txt b.txt\n");
    ASSERT_NE(bytes, std::string::npos) << r.out;
    // Everything between the named block and the byte table must be one line per changed route.
    std::istringstream routeLines(r.out.substr(routes, bytes - routes));
    std::vector<int> changedRoutes;
    for (std::string line; std::getline(routeLines, line);) {
        ASSERT_EQ(line.rfind("cesta ", 0), 0u) << line;
        // stoi reads the route number after "cesta " and stops at the colon.
        changedRoutes.push_back(std::stoi(line.substr(6)));
    }
    EXPECT_EQ(changedRoutes, (std::vector<int>{3, 4, 5, 6, 7, 8}));
    // The leading newline ties the match to the start of a line.
    EXPECT_NE(r.out.find("\ncesta 4: OD TL 5 → TL 9, KAM TL 8 → TL 2, Vy3 ROVNĚ → ODBOČ, "), std::string::npos);

    ConfigData a;
    ConfigData b;
    ASSERT_EQ(LoadConfigFile(dir_ / "a.txt", "", a).status, LoadStatus::Loaded);
    ASSERT_EQ(LoadConfigFile(dir_ / "b.txt", "", b).status, LoadStatus::Loaded);
    std::string raw = "Adresa a.txt b.txt\n";
    // The table is rebuilt from both strictly loaded images. Each differing address appears once,
    // in ascending order, as a 4-digit address followed by two 2-digit bytes, and the table must
    // be the rest of stdout exactly.
    for (std::size_t address = 0; address < ConfigSize; ++address) {
        if (a.ModuleImage()[address] != b.ModuleImage()[address]) {
            raw += FormatHex(static_cast<std::uint32_t>(address), 4) + ' ' + FormatHex(a.ModuleImage()[address], 2) +
                   ' ' + FormatHex(b.ModuleImage()[address], 2) + '\n';
        }
    }
    EXPECT_EQ(r.out.substr(bytes), raw);
}

// The configurations are compared, not the texts: an old file equals its conversion.
TEST_F(Cli, DiffOfEqualConfigurationsSaysSoAndExitsWith0)
{
    const std::string legacy = Quoted((Examples / "stanice-zapad-k20.txt").string());
    ASSERT_EQ(Run("convert " + legacy + " new.txt").status, 0);
    // An old file equals its own conversion, and a file equals itself. Both give status 0 and the
    // same single line.
    for (const std::string& arguments : {"diff " + legacy + " new.txt", std::string("diff new.txt new.txt")}) {
        const RunResult r = Run(arguments);
        EXPECT_EQ(r.status, 0) << arguments;
        EXPECT_EQ(r.out, "Soubory jsou shodné\n") << arguments;
        EXPECT_EQ(r.err, "") << arguments;
    }
}

TEST_F(Cli, VersionPrintsTheProgramsVersion)
{
    // --version wins wherever it appears, even next to a command or an unknown word, and prints
    // only the program name and version.
    for (const char* arguments : {"--version", "show --version", "--version nonsense"}) {
        const RunResult r = Run(arguments);
        EXPECT_EQ(r.status, 0) << arguments;
        EXPECT_EQ(r.out, "voskar-cli " + std::string(ProgramVersion) + "\n") << arguments;
        EXPECT_EQ(r.err, "") << arguments;
    }
}

}  // namespace
}  // namespace voskar
