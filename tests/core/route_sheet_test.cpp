// The route table's CSV fields and the sheet's content: which routes it lists, its header and an
// empty configuration.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "overview.h"
#include "peripheral_names.h"
#include "route_csv.h"
#include "sample_routes.h"
#include "sheet_content.h"
#include "version.h"

namespace voskar {
namespace {

// A field is quoted only when it holds a comma, a quote, a line break, or a leading or trailing
// blank. Inner quotes are doubled, so a lone `"` becomes four quote characters.
TEST(RouteCsv, FieldsAreQuotedOnlyWhereNeeded)
{
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"TL 15", "TL 15"},
        {"", ""},
        {"N2:volno/O", "N2:volno/O"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"ANO ", "\"ANO \""},  // a spreadsheet must not trim the grid's blanks
        {"--  ", "\"--  \""},
        {" x", "\" x\""},
        {"relé[1..16]", "relé[1..16]"},
    };
    // Streaming the input names the failing case in the gtest message.
    for (const auto& c : cases) {
        EXPECT_EQ(CsvField(c.text), c.field) << c.text;
    }
}

TEST(RouteCsv, ListsTheDefinedRoutesOnlyWithTheGridsCaptions)
{
    // Route numbers are 1-based: route 5 is read back at Routes()[4] and route 64 at Routes()[63].
    ConfigData config;
    config.ReplaceRoute(5, test::FullRoute());
    TRouteDef oneField = EmptyRoute;
    oneField.ButtonFrom = 1;  // one field is enough to count
    config.ReplaceRoute(64, oneField);
    EXPECT_EQ(DefinedRouteNumbers(config.Routes()), (std::vector<int>{5, 64}));

    std::string expected;
    // Rebuilds the expected CSV from the grid's own texts: comma-separated quoted fields, each row
    // ending in CRLF.
    const auto line = [&expected](const OverviewRow& row) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            expected += (c == 0 ? "" : ",") + CsvField(row[c]);
        }
        expected += "\r\n";
    };
    line(OverviewHeaderTexts());
    line(OverviewRowTexts(5, config.Routes()[4]));
    line(OverviewRowTexts(64, config.Routes()[63]));
    EXPECT_EQ(RouteTableCsv(config.Routes()), expected);
    // rfind from position 0 is a prefix test.
    EXPECT_EQ(expected.rfind("poř.,OD,KAM,Vy1,", 0), 0u);
}

TEST(RouteCsv, EmptyTableIsTheHeaderAlone)
{
    const ConfigData config;
    const std::string csv = RouteTableCsv(config.Routes());
    // The first CRLF sitting at the very end means the CSV holds exactly one line, the header.
    EXPECT_EQ(csv.find("\r\n"), csv.size() - 2);
    EXPECT_EQ(csv.rfind("poř.,", 0), 0u);
}

TEST(SheetContent, RowsAreTheDefinedRoutesInTheGridsTexts)
{
    ConfigData config;
    config.ReplaceRoute(2, test::FullRoute());
    TRouteDef trackOnly = EmptyRoute;
    // A route with only Track set still counts as defined and gets a row.
    trackOnly.Track = 3;
    config.ReplaceRoute(41, trackOnly);
    // The origin gives the file name, whether it came from the module, and the module version. The
    // date string is shown as passed.
    const RouteSheetContent sheet = BuildRouteSheetContent(config, {"zapad.txt", false, ""}, "7. 3. 2025");
    EXPECT_EQ(sheet.Captions, OverviewHeaderTexts());
    ASSERT_EQ(sheet.Rows.size(), 2u);
    EXPECT_EQ(sheet.Rows[0], OverviewRowTexts(2, config.Routes()[1]));
    EXPECT_EQ(sheet.Rows[1], OverviewRowTexts(41, config.Routes()[40]));
    EXPECT_FALSE(sheet.Peripherals.empty());
}

TEST(SheetContent, PeripheralsAreTheNamesTableGroupedUnderItsHeadings)
{
    ConfigData config;
    config.SetImageByte(5, 0xF3);  // all indicators on, pause code 3
    config.SetImageByte(6, 0x41);  // machine 1: variable pulse 4
    const std::vector<NamedValue> named = NamedPeripheralValues(config.ModuleImage());
    const RouteSheetContent sheet = BuildRouteSheetContent(config, {}, "1. 1. 2025");

    std::vector<std::string> headings;
    // The index i walks the names table alongside the sheet, so the groups must keep the table's
    // order and cover each entry exactly once.
    std::size_t i = 0;
    for (const SheetGroup& group : sheet.Peripherals) {
        headings.push_back(group.Heading);
        for (const SheetSetting& setting : group.Settings) {
            ASSERT_LT(i, named.size());
            EXPECT_EQ(group.Heading, named[i].Group);
            EXPECT_EQ(setting.Label, named[i].Label);
            EXPECT_EQ(setting.Shown, named[i].Shown);
            ++i;
        }
    }
    EXPECT_EQ(i, named.size());
    // each heading once: a group is never split
    std::vector<std::string> unique = headings;
    std::sort(unique.begin(), unique.end());
    // On the sorted copy, std::unique returns end only if no heading repeats.
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
    EXPECT_GE(headings.size(), 5u);
}

TEST(SheetContent, HeaderNamesTheOriginTheDateAndTheProgram)
{
    const std::string program = "Voskar CFG V" + std::string(ProgramVersion);
    const struct {
        SheetOrigin origin;
        std::string line;
    } cases[] = {
        {{"stanice-zapad.txt", false, ""}, "Konfigurace: stanice-zapad.txt"},
        {{"", true, "V2.4"}, "Konfigurace: načteno z modulu, verze modulu V2.4"},
        {{"", true, ""}, "Konfigurace: načteno z modulu"},
        {{"", false, ""}, "Konfigurace: bez souboru"},
    };
    const ConfigData config;
    for (const auto& c : cases) {
        const RouteSheetContent sheet = BuildRouteSheetContent(config, c.origin, "17. 12. 2025");
        // The header is always three lines: the origin, then the date, then the program name with
        // ProgramVersion.
        EXPECT_EQ(sheet.HeaderLines, (std::vector<std::string>{c.line, "Datum: 17. 12. 2025", program})) << c.line;
    }
}

// The sheet ends with what the route checks found, in the command line's lines; a sound
// configuration has no such section.
TEST(SheetContent, EndsWithTheFindingsWhenThereAreAny)
{
    ConfigData config;
    TRouteDef route;
    // Equal buttons give one error. Route 9 lying above a capacity of 8 gives one warning.
    route.ButtonFrom = 4;
    route.ButtonTo = 4;
    route.ShuntEnabled = true;
    config.ReplaceRoute(9, route);
    config.MaxRoutes = 8;
    RouteSheetContent sheet = BuildRouteSheetContent(config, {}, "1. 1. 2025");
    EXPECT_EQ(sheet.FindingsHeading, "Kontrola cest");
    EXPECT_EQ(sheet.FindingsSummary, "Kontrola: 1 chyba, 1 upozornění");
    EXPECT_EQ(sheet.FindingLines,
              (std::vector<std::string>{
                  "chyba: cesta 9: chybná kombinace tlačítek ODKUD-KAM: obě jsou TL4",
                  "upozornění: cesta 9: cesta leží nad kapacitou modulu (8 cest), uložení do modulu ji nezapíše"}));

    // Restoring the default capacity and making the buttons differ removes both findings.
    config.MaxRoutes = DefaultMaxRoutes;
    route.ButtonTo = 5;
    config.ReplaceRoute(9, route);
    sheet = BuildRouteSheetContent(config, {}, "1. 1. 2025");
    EXPECT_TRUE(sheet.FindingLines.empty());
}

TEST(SheetContent, EmptyConfigurationSaysSo)
{
    const ConfigData config;
    // An empty configuration has no rows and gives the sheet NoRoutesText instead.
    const RouteSheetContent sheet = BuildRouteSheetContent(config, {}, "1. 1. 2025");
    EXPECT_TRUE(sheet.Rows.empty());
    EXPECT_EQ(sheet.NoRoutesText, "Žádná cesta není definována.");
}

}  // namespace
}  // namespace voskar
