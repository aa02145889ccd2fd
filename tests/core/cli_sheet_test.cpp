// voskar-cli show --csv and sheet, run as the real program without a display; the PDF is read
// back with poppler's pdftotext, pdfinfo and pdfimages.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "config_file.h"
#include "file_helpers.h"
#include "overview.h"
#include "peripheral_names.h"
#include "remembered_plan.h"
#include "route_csv.h"
#include "sample_routes.h"

namespace voskar {
namespace {

namespace fs = std::filesystem;

using test_files::Quoted;
using test_files::ReadAll;
using test_files::RunIn;
using test_files::RunResult;
using test_files::WriteAll;

// The example configurations come from the directory the build passes in as VOSKAR_EXAMPLES_DIR.
// Each name in Samples is loaded in this process and also run through the program, so the two
// results can be compared.
const fs::path Examples = VOSKAR_EXAMPLES_DIR;
const char* const Samples[] = {"stanice-zapad.txt", "stanice-zapad-k20.txt"};

// Splits RFC 4180 text into records of fields; a record must end with CR LF.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    // quoted is true from an opening quote to its closing quote. Commas and CR LF inside that span
    // are kept as field text.
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote stands for one literal quote, and i skips the second
            // one so it does not close the field. For example, the text "a""b" yields the field
            // a"b.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                // A single quote ends the quoted part. Characters after it are still appended to
                // the same field.
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            // A quote outside quotes opens a quoted part; nothing checks that it stands at the
            // start of the field.
            quoted = true;
        } else if (c == ',') {
            // A comma ends the field but not the record.
            record.push_back(field);
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // CR LF closes both the field and the record, and i skips the LF. An empty last field
            // is still pushed: a,CR LF gives the record {a, ""}.
            record.push_back(field);
            field.clear();
            records.push_back(record);
            record.clear();
            ++i;
        } else {
            // Outside quotes, an LF on its own fails the test but is still kept in the field. A CR
            // not followed by LF lands here too and is kept as text.
            EXPECT_NE(c, '\n') << "a bare LF at " << i;
            field += c;
        }
    }
    // Anything left in field or record means the text did not end on CR LF, and that remainder is
    // dropped from the result. An empty text gives no records and passes.
    EXPECT_TRUE(field.empty() && record.empty()) << "the last record has no CR LF";
    return records;
}

// Drops spaces and tabs but keeps newlines, so cell texts match line by line however wide
// pdftotext -layout spaces the columns.
std::string WithoutBlanks(const std::string& text)
{
    std::string squeezed;
    std::copy_if(text.begin(), text.end(), std::back_inserter(squeezed), [](char c) { return c != ' ' && c != '\t'; });
    return squeezed;
}

// Also drops LF, so a text that wraps over several lines in the PDF still matches as one run. A CR
// is not removed.
std::string WithoutWhiteSpace(const std::string& text)
{
    std::string squeezed = WithoutBlanks(text);
    squeezed.erase(std::remove(squeezed.begin(), squeezed.end(), '\n'), squeezed.end());
    return squeezed;
}

// Splits on LF with getline. A last line without LF is still returned, an empty text gives no
// lines, and a CR before an LF stays at the line's end.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Every defined route is one line of the PDF's text, its cells in the grid's order.
void ExpectRouteRows(const std::string& pdfText, const ConfigData& config)
{
    // Each PDF line is squeezed once. Each route's cells are then joined, squeezed and must equal
    // a whole line; a match inside a longer line does not count.
    std::vector<std::string> squeezed;
    for (const std::string& line : Lines(pdfText)) {
        squeezed.push_back(WithoutBlanks(line));
    }
    // Route numbers start at 1, so route n is read from index n - 1 of Routes().
    for (const int n : DefinedRouteNumbers(config.Routes())) {
        std::string row;
        for (const std::string& cell : OverviewRowTexts(n, config.Routes()[static_cast<std::size_t>(n - 1)])) {
            row += cell;
        }
        EXPECT_NE(std::find(squeezed.begin(), squeezed.end(), WithoutBlanks(row)), squeezed.end())
            << "route " << n << ": " << row;
    }
}

// Each test gets a fresh temporary directory with config, state, data and run subdirectories.
// Shell points the XDG variables at them, so the program reads and writes no settings outside it.
class CliSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place, which is why pattern is a mutable string
        // whose data() is passed. A null result means no directory was made.
        std::string pattern = (fs::temp_directory_path() / "voskar-sheet-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        for (const char* sub : {"config", "state", "data", "run"}) {
            fs::create_directory(dir_ / sub);
        }
        // The run directory is limited to its owner, as the XDG base directory rules require of
        // XDG_RUNTIME_DIR.
        fs::permissions(dir_ / "run", fs::perms::owner_all);
    }
    void TearDown() override
    {
        std::error_code ec;
        // Owner permissions on dir_ are added back first so that remove_all can work in it even if
        // a test took them away. The error_code overloads keep a failure here from throwing in
        // TearDown.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    // Runs a command in the test's folder with the user's folders and display out of reach.
    RunResult Shell(const std::string& command) const
    {
        // env -u removes the display variables so the program finds no display. The XDG_*
        // assignments point its config, state, data and runtime directories into the test
        // directory; command follows them unchanged.
        const std::string d = Quoted(dir_.string());
        return RunIn(dir_, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME=" + d +
                               "/config XDG_STATE_HOME=" + d + "/state XDG_DATA_HOME=" + d +
                               "/data XDG_RUNTIME_DIR=" + d + "/run " + command);
    }
    // Runs the program at VOSKAR_CLI_PATH with arguments exactly as given, so the shell splits
    // them. Callers pass names that may hold spaces through Quoted.
    RunResult Cli(const std::string& arguments) const { return Shell(Quoted(VOSKAR_CLI_PATH) + " " + arguments); }

    // The PDF's text (one page, or all with page 0), laid out as on paper.
    std::string PdfText(const std::string& name, int page = 0) const
    {
        // A page of 0 or below leaves out -f and -l, so every page is converted; page 2 gives " -f
        // 2 -l 2". The trailing - sends the text to standard output, read back from r.out.
        const std::string pages = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
        const RunResult r = Shell("pdftotext -layout -enc UTF-8" + pages + " " + Quoted(name) + " -");
        EXPECT_EQ(r.status, 0) << "pdftotext (poppler-utils, scripts/install-deps.sh) failed: " << r.err;
        return r.out;
    }
    int PdfPages(const std::string& name) const
    {
        const RunResult r = Shell("pdfinfo " + Quoted(name));
        EXPECT_EQ(r.status, 0) << "pdfinfo (poppler-utils, scripts/install-deps.sh) failed: " << r.err;
        // Reads the number after the Pages: label, and atoi skips the spaces before it. A missing
        // label gives -1, which every caller's page check rejects.
        const std::size_t at = r.out.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(r.out.c_str() + at + 6);
    }

    // The pages that hold an image, one entry per image.
    std::vector<int> ImagePages(const std::string& name) const
    {
        const RunResult r = Shell("pdfimages -list " + Quoted(name));
        EXPECT_EQ(r.status, 0) << "pdfimages (poppler-utils, scripts/install-deps.sh) failed: " << r.err;
        std::vector<int> pages;
        const std::vector<std::string> lines = Lines(r.out);
        // atoi takes the leading number of each row, which is the page column of pdfimages -list.
        // A PDF without images yields an empty vector.
        for (std::size_t i = 2; i < lines.size(); ++i) {  // after the heading and its rule
            pages.push_back(std::atoi(lines[i].c_str()));
        }
        return pages;
    }

    // The per-test directory. Relative names given to the program resolve against it, since RunIn
    // runs there.
    fs::path dir_;
};

TEST_F(CliSheet, CsvOfTheSamplesHoldsEveryCellOfTheGrid)
{
    for (const char* sample : Samples) {
        ConfigData config;
        // The sample is also loaded in this process, to build what the program should print.
        ASSERT_EQ(LoadConfigFile(Examples / sample, sample, config).status, LoadStatus::Loaded);
        const RunResult r = Cli("show " + Quoted((Examples / sample).string()) + " --csv");
        ASSERT_EQ(r.status, 0) << sample << r.err;
        // For a sound sample, --csv must write nothing to standard error.
        EXPECT_EQ(r.err, "");

        const auto records = ParseCsv(r.out);
        const std::vector<int> defined = DefinedRouteNumbers(config.Routes());
        ASSERT_FALSE(defined.empty());
        // The output holds one header record plus one per defined route; undefined routes leave no
        // row.
        ASSERT_EQ(records.size(), defined.size() + 1) << sample;
        const OverviewRow& captions = OverviewHeaderTexts();
        EXPECT_EQ(records[0], std::vector<std::string>(captions.begin(), captions.end()));
        for (std::size_t i = 0; i < defined.size(); ++i) {
            const OverviewRow row =
                OverviewRowTexts(defined[i], config.Routes()[static_cast<std::size_t>(defined[i] - 1)]);
            EXPECT_EQ(records[i + 1], std::vector<std::string>(row.begin(), row.end()))
                << sample << " route " << defined[i];
            // The first cell is the route number itself, e.g. 5 for route 5, not its position in
            // the list.
            EXPECT_EQ(records[i + 1][0], std::to_string(defined[i]));
        }
    }
}

TEST_F(CliSheet, PdfOfTheSampleHoldsTheHeaderTheRoutesAndThePeripherals)
{
    const fs::path sample = Examples / "stanice-zapad.txt";
    ConfigData config;
    // An empty display name is passed here, since only the routes and peripheral bytes of the
    // loaded data are compared.
    ASSERT_EQ(LoadConfigFile(sample, "", config).status, LoadStatus::Loaded);
    const RunResult r = Cli("sheet " + Quoted(sample.string()) + " out.pdf");
    ASSERT_EQ(r.status, 0) << r.err;
    // sheet writes the PDF to the named file and prints nothing on standard output.
    EXPECT_EQ(r.out, "");
    // The file must begin with the PDF signature before poppler is asked to read it.
    EXPECT_EQ(ReadAll(dir_ / "out.pdf").substr(0, 5), "%PDF-");

    const std::string text = PdfText("out.pdf");
    // The header names the configuration by its file name alone, without the examples directory.
    // The date after its label is not compared.
    EXPECT_NE(text.find("Konfigurace: stanice-zapad.txt"), std::string::npos);
    EXPECT_NE(text.find("Voskar CFG V2.41"), std::string::npos);
    EXPECT_NE(text.find("Datum: "), std::string::npos);
    ExpectRouteRows(text, config);
    EXPECT_NE(text.find("Konfigurace periferií"), std::string::npos);
    // Every setting in the dialog's words, under its heading; a long label may wrap.
    const std::string squeezed = WithoutWhiteSpace(text);
    // Each setting's group, and its label joined directly to its shown value, must appear once all
    // white space is gone, so a label split over two lines still matches.
    for (const NamedValue& setting : NamedPeripheralValues(config.ModuleImage())) {
        for (const std::string& words : {setting.Group, setting.Label + setting.Shown}) {
            EXPECT_NE(squeezed.find(WithoutWhiteSpace(words)), std::string::npos) << setting.Name << ": " << words;
        }
    }
    const int pages = PdfPages("out.pdf");
    ASSERT_GE(pages, 1);
    // The footer shows page/total, so the last page must read pages/pages, e.g. 2/2 for a two-page
    // sheet.
    EXPECT_NE(text.find("strana " + std::to_string(pages) + "/" + std::to_string(pages)), std::string::npos);
}

TEST_F(CliSheet, SixtyFourRoutesFillThreePagesEachWithTheHeaderRow)
{
    ConfigData config;
    for (int n = 1; n <= RouteCount; ++n) {
        // 64 sound routes, each called by push-buttons of its own: the sheet ends without findings.
        TRouteDef route = test::FullRoute();
        // ButtonFrom cycles through 1..14, and ButtonTo adds 1 + n / 14 before wrapping, so the
        // two differ for every n up to 64. For n = 13, From is 14 and To is 1 + (13 + 1 + 0) % 14
        // = 1; for n = 27, From is 14 and To is 1 + (13 + 1 + 1) % 14 = 2.
        route.ButtonFrom = 1 + n % 14;
        route.ButtonTo = 1 + (n % 14 + 1 + n / 14) % 14;
        route.Signal1Code = 2;  // calling-on: no clear aspect over diverging points
        // Track runs through 0..7 as n % 8.
        route.Track = n % 8;
        config.ReplaceRoute(n, route);
    }
    // The configuration is written in the program's own file format by SaveConfigFile before the
    // program reads it back.
    ASSERT_TRUE(SaveConfigFile(dir_ / "all.txt", "all.txt", config).ok);
    const RunResult r = Cli("sheet all.txt all.pdf");
    ASSERT_EQ(r.status, 0) << r.err;

    // 64 rows and the peripheral settings at this size take three A4 landscape pages.
    const int pages = PdfPages("all.pdf");
    ASSERT_EQ(pages, 3);
    // The first header captions are squeezed like the page text, and each page that shows a route
    // must contain them.
    const std::string captions = WithoutBlanks("poř. OD KAM Vy1");
    int routePages = 0;
    for (int page = 1; page <= pages; ++page) {
        const std::string text = PdfText("all.pdf", page);
        EXPECT_NE(text.find("strana " + std::to_string(page) + "/3"), std::string::npos) << page;
        bool hasRoute = false;
        for (const std::string& line : Lines(text)) {
            // A page counts as holding routes when any of its squeezed lines contains TL.
            hasRoute = hasRoute || WithoutBlanks(line).find("TL") != std::string::npos;
        }
        if (hasRoute) {
            ++routePages;
            EXPECT_NE(WithoutBlanks(text).find(captions), std::string::npos) << "no header row on page " << page;
        }
    }
    // At least two pages show routes, so the rows really cross a page break, and each of those
    // pages repeated the header row.
    EXPECT_GE(routePages, 2);
    // Across the whole text, every route row still appears whole on one line.
    ExpectRouteRows(PdfText("all.pdf"), config);
}

TEST_F(CliSheet, PdfEndsWithTheFindings)
{
    ConfigData config;
    TRouteDef route;
    // From and To are the same push-button, which the check reports as an error for route 3.
    route.ButtonFrom = 2;
    route.ButtonTo = 2;
    route.ShuntEnabled = true;
    config.ReplaceRoute(3, route);
    ASSERT_TRUE(SaveConfigFile(dir_ / "mistake.txt", "mistake.txt", config).ok);
    const RunResult r = Cli("sheet mistake.txt mistake.pdf");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = PdfText("mistake.pdf");
    const std::size_t heading = text.find("Kontrola cest");
    ASSERT_NE(heading, std::string::npos);
    // The findings come after the peripherals heading, at the end of the sheet.
    EXPECT_GT(heading, text.find("Konfigurace periferií"));
    // The summary counts one error and no warnings for this single faulty route.
    EXPECT_NE(text.find("Kontrola: 1 chyba, 0 upozornění"), std::string::npos);
    EXPECT_NE(WithoutWhiteSpace(text).find(
                  WithoutWhiteSpace("chyba: cesta 3: chybná kombinace tlačítek ODKUD-KAM: obě jsou TL2")),
              std::string::npos);

    // The sample is sound: no such section.
    ASSERT_EQ(Cli("sheet " + Quoted((Examples / "stanice-zapad.txt").string()) + " ok.pdf").status, 0);
    // A sound configuration gets no findings heading at all, not an empty section.
    EXPECT_EQ(PdfText("ok.pdf").find("Kontrola cest"), std::string::npos);
}

TEST_F(CliSheet, EmptyConfigurationSaysSo)
{
    // The smallest file the loader takes here: a header, the separator and one byte line, defining
    // no route.
    WriteAll(dir_ / "empty.txt", "K2.4\r\n*\r\n0000:00\r\n");
    const RunResult r = Cli("sheet empty.txt empty.pdf");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = PdfText("empty.pdf");
    EXPECT_NE(text.find("Žádná cesta není definována."), std::string::npos);
    // With no route there is no grid either, so its first caption must be absent.
    EXPECT_EQ(text.find("poř."), std::string::npos);
    EXPECT_EQ(PdfPages("empty.pdf"), 1);  // the settings fit below the notice

    const RunResult csv = Cli("show empty.txt --csv");
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The CSV of an empty configuration is only the header record.
    EXPECT_EQ(ParseCsv(csv.out).size(), 1u);
}

TEST_F(CliSheet, OutputThatCannotBeWrittenExitsFourAndKeepsWhatWasThere)
{
    const std::string sample = Quoted((Examples / "stanice-zapad.txt").string());
    WriteAll(dir_ / "plain.txt", "x");
    fs::create_directory(dir_ / "folder");
    WriteAll(dir_ / "locked.pdf", "old");
    // locked.pdf is made read-only for its owner, so the program cannot open it for writing.
    fs::permissions(dir_ / "locked.pdf", fs::perms::owner_read);
    const struct {
        const char* out;
        const char* why;
    } cases[] = {
        {"folder", "a folder"},
        {"missing/out.pdf", "a folder that does not exist"},
        {"plain.txt/out.pdf", "below a file"},
        {"locked.pdf", "a read-only file"},
    };
    // Each target that cannot be written ends with status 4 and one line naming the target exactly
    // as given.
    for (const auto& c : cases) {
        const RunResult r = Cli("sheet " + sample + " " + Quoted(c.out));
        EXPECT_EQ(r.status, 4) << c.why;
        EXPECT_EQ(r.err, std::string("voskar-cli: Chyba zápisu souboru: ") + c.out + "\n") << c.why;
    }
    // After all four attempts no target changed: the folder is still an empty folder and both
    // files keep their old content.
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
    EXPECT_EQ(ReadAll(dir_ / "locked.pdf"), "old");
    EXPECT_EQ(ReadAll(dir_ / "plain.txt"), "x");
}

TEST_F(CliSheet, ExistingFileIsReplacedWholeKeepingItsPermissions)
{
    // If the PDF were written over the old bytes without cutting the file short, the x run would
    // survive past its end and the xxxx search below would find it.
    WriteAll(dir_ / "old.pdf", std::string(200000, 'x'));  // longer than the new sheet
    fs::permissions(dir_ / "old.pdf", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const RunResult r = Cli("sheet " + Quoted((Examples / "stanice-zapad.txt").string()) + " old.pdf");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string pdf = ReadAll(dir_ / "old.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(pdf.find("xxxx"), std::string::npos);
    // The replaced file keeps exactly the owner read/write and group read bits set above, rather
    // than the mode a new file would get.
    EXPECT_EQ(fs::status(dir_ / "old.pdf").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // No temporary or backup file may remain beside it; only old.pdf and the fixture's
    // subdirectories are allowed.
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "old.pdf" || fs::is_directory(entry.path())) << "left behind: " << name;
    }
}

TEST_F(CliSheet, ConfigurationThatCannotBeLoadedExitsFourWithoutWriting)
{
    // bad.txt carries a header the loader rejects, and none.txt is never created.
    WriteAll(dir_ / "bad.txt", "K9.9\r\n*\r\n");
    const struct {
        const char* in;
        const char* message;
    } cases[] = {
        {"bad.txt", "voskar-cli: Neznámý format dat ! bad.txt\n"},
        {"none.txt", "voskar-cli: Chyba otevreni souboru  dat: none.txt (No such file or directory)\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = Cli(std::string("sheet ") + c.in + " out.pdf");
        EXPECT_EQ(r.status, 4) << c.in;
        EXPECT_EQ(r.err, c.message);
        // A failed load writes no PDF, not even an empty one.
        EXPECT_FALSE(fs::exists(dir_ / "out.pdf")) << c.in;

        const RunResult csv = Cli(std::string("show ") + c.in + " --csv");
        EXPECT_EQ(csv.status, 4) << c.in;
        // show --csv likewise ends with status 4 and prints nothing on standard output.
        EXPECT_EQ(csv.out, "");
    }
}

// The plan on the first page: the one given, else the one the window remembers for the file (kept
// in the settings file by the file's whole path, written here as the window writes it). A plan
// given that cannot be loaded writes nothing; a remembered one that no longer loads is left off.
TEST_F(CliSheet, PlanGivenOrRememberedIsPictureOfTheFirstPage)
{
    WriteAll(dir_ / "in.txt", ReadAll(Examples / "stanice-zapad.txt"));
    WriteAll(dir_ / "good.plan", ReadAll(Examples / "stanice-zapad.plan"));
    WriteAll(dir_ / "bad.plan", "VOSKAR-PLAN 1\nsemafor x\n");
    const std::string badLine = "řádek 2: Neznámý prvek „semafor“ (node, track, signal nebo button).";
    // Unfinished, as the window may have left it (plan refuses it): a point without its tracks draws.
    WriteAll(
        dir_ / "unfinished.plan",
        "VOSKAR-PLAN 1\nnode a 0 0 end=line\nnode b 4 0\ntrack a b\nnode c 8 2 point=1 toe=b straight=x diverging=y\n");
    // The settings file lies under the directory Shell sets as XDG_CONFIG_HOME, so what is written
    // here is what the program reads.
    const QString settings = QString::fromStdString((dir_ / "config" / "voskarCFG.ini").string());
    const std::string configKey = fs::canonical(dir_ / "in.txt").string();  // as the program finds itself
    // A remembered plan that fails to load gives a warning on standard error starting with this
    // note, and the sheet is still written with status 0.
    const std::string note = "voskar-cli: the sheet is written without its plan: ";
    const struct {
        const char* why;
        const char* remembered;  // the plan remembered for in.txt; null: none
        const char* arguments;
        int status;
        bool picture;
        std::string err;
    } cases[] = {
        {"no plan", nullptr, "", 0, false, ""},
        {"given", nullptr, "--plan good.plan", 0, true, ""},
        {"given with =", nullptr, "--plan=good.plan", 0, true, ""},
        {"given unfinished", nullptr, "--plan unfinished.plan", 0, true, ""},
        {"remembered", "good.plan", "", 0, true, ""},
        {"given before remembered", "bad.plan", "--plan good.plan", 0, true, ""},
        {"given refused", nullptr, "--plan bad.plan", 4, false, "voskar-cli: bad.plan: " + badLine + "\n"},
        {"given missing", nullptr, "--plan gone.plan", 4, false, "voskar-cli: Plán nelze otevřít: gone.plan\n"},
        {"remembered refused", "bad.plan", "", 0, false, note + (dir_ / "bad.plan").string() + ": " + badLine + "\n"},
        {"remembered gone", "gone.plan", "", 0, false,
         note + "Plán nelze otevřít: " + (dir_ / "gone.plan").string() + "\n"},
    };
    for (const auto& c : cases) {
        // Each case starts with no remembered plan and no output, so no case sees the settings or
        // PDF of the one before.
        fs::remove(dir_ / "config" / "voskarCFG.ini");
        fs::remove(dir_ / "out.pdf");
        if (c.remembered != nullptr) {
            // The remembered plan is stored by its absolute path in the test directory, and the
            // warnings name it that way. A given plan is named as typed.
            RememberPlanFileOf(settings, configKey, QString::fromStdString((dir_ / c.remembered).string()));
        }
        const RunResult r = Cli(std::string("sheet in.txt out.pdf ") + c.arguments);
        EXPECT_EQ(r.status, c.status) << c.why;
        EXPECT_EQ(r.err, c.err) << c.why;
        // A given plan that is refused or missing ends with status 4 and leaves no PDF behind.
        if (c.status != 0) {
            EXPECT_FALSE(fs::exists(dir_ / "out.pdf")) << c.why;
            continue;
        }
        // pdfimages must list exactly one image, on page 1, when a plan is drawn, and none
        // otherwise.
        EXPECT_EQ(ImagePages("out.pdf"), c.picture ? std::vector<int>{1} : std::vector<int>{}) << c.why;
        // The picture takes its place above the routes, which all stay on the sheet.
        ConfigData config;
        ASSERT_EQ(LoadConfigFile(dir_ / "in.txt", "in.txt", config).status, LoadStatus::Loaded);
        ExpectRouteRows(PdfText("out.pdf"), config);
    }
}

TEST_F(CliSheet, WrongUsage)
{
    // Missing or extra operands, an unknown option, --plan without a name, an empty --plan= value,
    // and show with both --csv and --peripherals are all wrong usage.
    const char* const cases[] = {"sheet",
                                 "sheet a.txt",
                                 "sheet a.txt b.pdf c",
                                 "sheet --x a.txt b.pdf",
                                 "sheet a.txt b.pdf --plan",
                                 "sheet a.txt b.pdf --plan=",
                                 "show --csv --peripherals a.txt"};
    for (const char* args : cases) {
        const RunResult r = Cli(args);
        // Wrong usage exits with 2, apart from the 4 of a failed load or write, and every message
        // starts with the program's prefix.
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.err.rfind("voskar-cli: ", 0), 0u) << args;
    }
}

// The PDF never takes the place of a configuration: neither the input under any of its names nor
// a name that says it is one. Nothing is written.
TEST_F(CliSheet, OutputThatWouldReplaceAConfigurationIsRefused)
{
    const std::string configuration = ReadAll(Examples / "stanice-zapad.txt");
    WriteAll(dir_ / "in.txt", configuration);
    // in-link is a relative symbolic link to in.txt, so it names the same file under a second
    // name.
    fs::create_symlink("in.txt", dir_ / "in-link");
    const struct {
        const char* arguments;
        const char* reason;
    } cases[] = {
        {"sheet in.txt in.txt", "sheet writes a PDF; OUT 'in.txt' would be taken for a configuration file (.txt)"},
        {"sheet in.txt new.TXT", "sheet writes a PDF; OUT 'new.TXT' would be taken for a configuration file (.txt)"},
        {"sheet in.txt ./in-link", "sheet: OUT './in-link' is FILE itself"},
        {"sheet in-link in.txt", "sheet writes a PDF; OUT 'in.txt' would be taken for a configuration file (.txt)"},
    };
    // A link given as output is caught as the input itself. A .txt output is refused even when the
    // input was named through the link.
    for (const auto& c : cases) {
        const RunResult r = Cli(c.arguments);
        // Refusals are usage errors: status 2, with the help hint after the reason.
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_EQ(r.err, "voskar-cli: " + std::string(c.reason) + "\nTry 'voskar-cli --help'.\n") << c.arguments;
        // In every case the configuration is unchanged byte for byte and no new.TXT appears, so
        // the extension check ignores case.
        EXPECT_EQ(ReadAll(dir_ / "in.txt"), configuration) << c.arguments;
        EXPECT_FALSE(fs::exists(dir_ / "new.TXT")) << c.arguments;
    }
    // The same input into a PDF of its own still works.
    const RunResult r = Cli("sheet in.txt in.pdf");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(dir_ / "in.txt"), configuration);
}

}  // namespace
}  // namespace voskar
