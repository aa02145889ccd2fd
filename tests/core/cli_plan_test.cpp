// voskar-cli plan, propose and check --plan, run as the real program on the sample station.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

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

// The paths are quoted once here, since they are only ever pasted into shell lines. Adjacent
// string literals join the macro with the file name.
const std::string SamplePlan = Quoted(VOSKAR_EXAMPLES_DIR "/stanice-zapad.plan");
const std::string SampleFile = Quoted(VOSKAR_EXAMPLES_DIR "/stanice-zapad.txt");

class CliPlan : public test_files::TempDir {
protected:
    RunResult Run(const std::string& arguments) const { return RunIn(dir_, Quoted(VOSKAR_CLI_PATH) + " " + arguments); }
};

// Splits on '\n'. A last line without a newline is still kept, and a trailing newline adds no
// empty line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST_F(CliPlan, SummaryOfThePlan)
{
    const RunResult r = Run("plan " + SamplePlan);
    EXPECT_EQ(r.status, 0);
    // One line counts the plan's nodes, points, signals, buttons and station tracks.
    EXPECT_EQ(r.out, "uzly: 15, výhybky: 3, návěstidla: 7, tlačítka: 9, staniční koleje: 3\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CliPlan, RefusedPlanNamesItsLine)
{
    WriteAll(dir_ / "zly.plan", "VOSKAR-PLAN 1\nnode A 0 0\nsemafor N1\n");
    // The same plan error, with its line number, comes from all three commands with status 4. Only
    // check needs a configuration, so x.txt is saved just for that command.
    for (const char* command : {"plan zly.plan", "propose zly.plan", "check x.txt --plan zly.plan"}) {
        if (std::string(command).find("x.txt") != std::string::npos) {
            ASSERT_TRUE(SaveConfigFile(dir_ / "x.txt", "x.txt", ConfigData{}).ok);
        }
        const RunResult r = Run(command);
        EXPECT_EQ(r.status, 4) << command;
        EXPECT_EQ(r.out, "") << command;
        EXPECT_EQ(r.err, "voskar-cli: zly.plan: řádek 3: Neznámý prvek „semafor“ (node, track, signal nebo button).\n")
            << command;
    }
}

// Every sample route comes back as the sample holds it in the fields the plan decides; the rows
// of the routes the plan gives whole are show's rows, and the others name what differs.
TEST_F(CliPlan, ProposesTheSampleRoutes)
{
    const RunResult shown = Run("show " + SampleFile);
    ASSERT_EQ(shown.status, 0);
    // sample[0] is the grid header and sample[n] is route n.
    const std::vector<std::string> sample = Lines(shown.out);

    const RunResult r = Run("propose " + SamplePlan + " " + SampleFile);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), sample.front());  // the header
    // Routes 2, 3, 5 and 6 must appear exactly as show prints them. The at + 1 test keeps the
    // check from reading past the end before it looks for a following "liší se" line.
    for (const int unchanged : {2, 3, 5, 6}) {
        const std::string& row = sample[static_cast<std::size_t>(unchanged)];
        const auto at = std::find(lines.begin(), lines.end(), row);
        ASSERT_NE(at, lines.end()) << row;
        EXPECT_TRUE(at + 1 == lines.end() || (*(at + 1)).rfind("\tliší se", 0) != 0) << row;
    }
    const auto first = std::find(lines.begin(), lines.end(), sample[1]);
    ASSERT_NE(first, lines.end());
    // Route 1 matches the plan except for its occupancy detectors, and the line after it names
    // that difference.
    EXPECT_EQ(*(first + 1), "\tliší se od souboru: det. obs. D1 D2 rD1 → D1 D2");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\tnová cesta: soubor ji nemá"), lines.end());
}

// A configuration written from the plan alone passes the check against the plan, and the sample
// has no error against its plan either.
TEST_F(CliPlan, WrittenProposalsPassTheCheck)
{
    // With no configuration given, --write builds the file from the plan alone.
    RunResult r = Run("propose " + SamplePlan + " --write=novy.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(dir_ / "novy.txt"));
    r = Run("check novy.txt --plan " + SamplePlan);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");

    r = Run("check " + SampleFile + " --plan=" + SamplePlan);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("chyba"), std::string::npos) << r.out;
    // The sample draws warnings against its plan but no error, so the status is 0.
    EXPECT_NE(r.out.find("upozornění: cesta 1: kontrola obsazení hlídá rD1, které na cestě neleží\n"),
              std::string::npos)
        << r.out;
}

// The written file keeps the routes the plan does not touch and every field left to the user.
TEST_F(CliPlan, WriteKeepsTheFilesOwnFields)
{
    ConfigData config;
    TRouteDef mine;
    mine.ButtonFrom = 1;
    mine.ButtonTo = 2;
    mine.RelayMask = 0x0101;
    mine.Signal2 = 2;
    mine.TrainEnabled = true;
    config.ReplaceRoute(4, mine);
    TRouteDef other;
    other.ButtonFrom = 12;
    other.ButtonTo = 13;
    other.ShuntEnabled = true;
    config.ReplaceRoute(1, other);
    // Route 4 holds the plan's TL1 → TL2 pair plus the user's own relay mask and Signal2. Route 1
    // holds a pair the check expects to come back unchanged.
    ASSERT_TRUE(SaveConfigFile(dir_ / "moje.txt", "moje.txt", config).ok);

    const RunResult r = Run("propose " + SamplePlan + " moje.txt --write vysledek.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    ConfigData written;
    ASSERT_EQ(LoadConfigFile(dir_ / "vysledek.txt", "vysledek.txt", written).status, LoadStatus::Loaded);
    // Route 1 comes back whole.
    EXPECT_EQ(written.Routes()[0], other);
    const TRouteDef& route4 = written.Routes()[3];
    EXPECT_EQ(route4.RelayMask, 0x0101);
    EXPECT_EQ(route4.Signal2, 2);
    EXPECT_EQ(route4.Signal1, 1);
    // Signal1 and the point positions come from the plan, while RelayMask and Signal2 keep the
    // file's values.
    EXPECT_EQ(route4.SwitchPos, (std::array<std::int32_t, 8>{1, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(written.Routes()[1].ButtonFrom, 1);  // the next pair, TL1 > TL3, took route 2
    EXPECT_EQ(written.Routes()[1].ButtonTo, 3);
}

TEST_F(CliPlan, RouteThatLeadsElsewhereIsAnError)
{
    ConfigData config;
    TRouteDef route;
    route.ButtonFrom = 1;
    route.ButtonTo = 2;
    route.SwitchPos = {1, 0, 0, 0, 0, 0, 0, 0};
    route.Signal1 = 1;
    route.Signal1Code = 3;
    route.TrainEnabled = true;
    config.ReplaceRoute(1, route);
    ASSERT_TRUE(SaveConfigFile(dir_ / "c.txt", "c.txt", config).ok);
    // Only point 1 is set, so the plan's path from TL1 stops at point 3 with no position. The
    // result is an error and status 1.
    const RunResult r = Run("check c.txt --plan " + SamplePlan);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Lines(r.out).front(),
              "chyba: cesta 1: polohy výhybek nevedou z TL1 do TL2: cesta končí na výhybce 3 bez polohy");
}

TEST_F(CliPlan, WrongUsageAndUnloadableFiles)
{
    WriteAll(dir_ / "bad.txt", "nothing of a configuration\n");
    const struct {
        const char* Arguments;
        int Status;
    } cases[] = {
        {"plan", 2},
        {"plan a.plan b.plan", 2},
        {"plan missing.plan", 4},
        {"propose", 2},
        {"propose a.plan b.txt c.txt", 2},
        {"propose a.plan --write", 2},
        {"propose a.plan --fast-forward", 2},
        {"propose missing.plan", 4},
        {"check bad.txt --plan", 2},
    };
    // Each usage error gives status 2 and each unreadable plan gives 4, always with empty stdout
    // and a message on stderr.
    for (const auto& c : cases) {
        const RunResult r = Run(c.Arguments);
        EXPECT_EQ(r.status, c.Status) << c.Arguments;
        EXPECT_EQ(r.out, "") << c.Arguments;
        EXPECT_NE(r.err, "") << c.Arguments;
    }
    // The plan loads but bad.txt does not, so propose stops with 4 before writing out.txt.
    const RunResult noFile = Run("propose " + SamplePlan + " bad.txt --write out.txt");
    EXPECT_EQ(noFile.status, 4);
    EXPECT_FALSE(fs::exists(dir_ / "out.txt"));
}

}  // namespace
}  // namespace voskar
