// voskar-cli check, run as the real program: the line of each finding and the exit status.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli_run.h"
#include "config_file.h"
#include "file_helpers.h"
#include "vsk_var1.h"

namespace voskar {
namespace {

namespace fs = std::filesystem;

using test_files::Quoted;
using test_files::RunIn;
using test_files::RunResult;
using test_files::WriteAll;

TRouteDef TrainRoute(int from, int to)
{
    TRouteDef r;
    r.ButtonFrom = from;
    r.ButtonTo = to;
    r.TrainEnabled = true;
    r.Signal1 = 1;
    r.Signal1Code = 3;  // "VOLNO"
    r.SwitchPos[0] = 1;
    return r;
}

class CliCheck : public test_files::TempDir {
protected:
    RunResult Run(const std::string& arguments) const { return RunIn(dir_, Quoted(VOSKAR_CLI_PATH) + " " + arguments); }

    void Save(const std::string& name, const ConfigData& config) const
    {
        ASSERT_TRUE(SaveConfigFile(dir_ / name, name, config).ok);
    }
};

// Two routes for TL1 -> TL2 and one showing "VOLNO" over a diverging point: an error and a
// warning; once the second route gets its own push-button only the warning stays, and the
// status turns to 0.
TEST_F(CliCheck, ReportsBeforeAndAfterTheMend)
{
    ConfigData config;
    config.ReplaceRoute(1, TrainRoute(1, 2));
    TRouteDef second = TrainRoute(1, 2);
    second.Track = 3;
    config.ReplaceRoute(2, second);
    TRouteDef diverging = TrainRoute(3, 4);
    diverging.SwitchPos[1] = 2;
    config.ReplaceRoute(5, diverging);
    Save("stanice.txt", config);

    const std::string warning = "upozornění: cesta 5: Návěst 1 ukazuje VOLNO, ale cesta vede do ODBOČ (Vyhybka 2)\n";
    RunResult r = Run("check stanice.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "chyba: cesta 1, 2: stejná tlačítka ODKUD TL1 a KAM TL2 volají různé cesty\n" + warning);
    EXPECT_EQ(r.err, "");

    second.ButtonTo = 3;
    config.ReplaceRoute(2, second);
    Save("stanice.txt", config);
    r = Run("check stanice.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, warning);
}

TEST_F(CliCheck, SoundFileGivesNothing)
{
    ConfigData config;
    config.ReplaceRoute(7, TrainRoute(1, 2));
    Save("ok.txt", config);
    const RunResult r = Run("check ok.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

TEST_F(CliCheck, CapacityInBothForms)
{
    ConfigData config;
    config.ReplaceRoute(3, TrainRoute(1, 2));
    Save("c.txt", config);
    const std::string line =
        "upozornění: cesta 3: cesta leží nad kapacitou modulu (2 cest), uložení do modulu ji nezapíše\n";
    for (const char* arguments : {"check c.txt --capacity 2", "check --capacity=2 c.txt"}) {
        const RunResult r = Run(arguments);
        EXPECT_EQ(r.status, 0) << arguments;
        EXPECT_EQ(r.out, line) << arguments;
    }
    EXPECT_EQ(Run("check c.txt --capacity 3").out, "");
}

TEST_F(CliCheck, WrongUsageAndUnloadableFiles)
{
    WriteAll(dir_ / "bad.txt", "nothing of a configuration\n");
    const struct {
        const char* Arguments;
        int Status;
    } cases[] = {
        {"check missing.txt", 4},
        {"check bad.txt", 4},
        {"check", 2},
        {"check a.txt b.txt", 2},
        {"check bad.txt --capacity 0", 2},
        {"check bad.txt --capacity x", 2},
        {"check bad.txt --capacity", 2},
        {"check bad.txt --strict", 2},
    };
    for (const auto& c : cases) {
        const RunResult r = Run(c.Arguments);
        EXPECT_EQ(r.status, c.Status) << c.Arguments;
        EXPECT_EQ(r.out, "") << c.Arguments;
        EXPECT_NE(r.err, "") << c.Arguments;
    }
}

// A file that loads only leniently is checked as it loads, the warning going to stderr.
TEST_F(CliCheck, LenientFileIsChecked)
{
    // route 1 TL5 -> TL5 (byte 0x55), a train route (byte 9 bit 4)
    WriteAll(dir_ / "short.txt", "K2.4\n*\n0030:55\n0039:10\n");
    const RunResult r = Run("check short.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "chyba: cesta 1: chybná kombinace tlačítek ODKUD-KAM: obě jsou TL5\n"
              "upozornění: cesta 1: dopravní cesta nemá Návěst 1\n");
    EXPECT_NE(r.err.find("short.txt"), std::string::npos);
}

}  // namespace
}  // namespace voskar
