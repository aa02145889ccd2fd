// The route sheet's texts: header, defined routes, peripheral settings by group.

#include "sheet_content.h"

#include <cstddef>

#include "peripheral_names.h"
#include "route_checks.h"
#include "route_csv.h"
#include "version.h"

namespace voskar {

namespace {

// The sheet's fixed texts; the labels end in their own separator, so each header line is a label
// followed directly by its value.
constexpr const char* SheetTitle = "Přehled vlakových cest";
constexpr const char* OriginLabel = "Konfigurace: ";
constexpr const char* ModuleOrigin = "načteno z modulu";
constexpr const char* ModuleVersionLabel = ", verze modulu ";
constexpr const char* NoFileOrigin = "bez souboru";
constexpr const char* DateLabel = "Datum: ";
constexpr const char* ProgramLabel = "Voskar CFG V";
constexpr const char* PlanHeading = "Kolejiště";
constexpr const char* RoutesHeading = "Vlakové cesty";
constexpr const char* NoRoutesText = "Žádná cesta není definována.";
constexpr const char* PeripheralsHeading = "Konfigurace periferií";
constexpr const char* FindingsHeading = "Kontrola cest";

// A configuration read from the module is named as such, with the version label and text added
// only when ModuleVersion is not empty; any other one is named by its file name, or by
// NoFileOrigin when that name is empty.
std::string OriginText(const SheetOrigin& origin)
{
    // FromModule wins: a FileName set alongside it is not shown.
    if (origin.FromModule) {
        std::string text = ModuleOrigin;
        if (!origin.ModuleVersion.empty()) {
            text += ModuleVersionLabel + origin.ModuleVersion;
        }
        return text;
    }
    return origin.FileName.empty() ? NoFileOrigin : origin.FileName;
}

// The settings in the names table's order; a group starts wherever its heading changes.
std::vector<SheetGroup> PeripheralGroups(const ImageBytes& image)
{
    std::vector<SheetGroup> groups;
    for (const NamedValue& value : NamedPeripheralValues(image)) {
        // Each setting is compared only with the group before it, so a heading that comes back
        // after another one opens a second group with the same heading: headings A, A, B, A give
        // three groups of 2, 1 and 1 settings.
        if (groups.empty() || groups.back().Heading != value.Group) {
            groups.push_back({value.Group, {}});
        }
        groups.back().Settings.push_back({value.Label, value.Shown});
    }
    return groups;
}

}  // namespace

RouteSheetContent BuildRouteSheetContent(const ConfigData& config, const SheetOrigin& origin, const std::string& date)
{
    RouteSheetContent sheet;
    sheet.Title = SheetTitle;
    // Three header lines, always in this order: origin, date, program with its version.
    sheet.HeaderLines = {OriginLabel + OriginText(origin), DateLabel + date,
                         ProgramLabel + std::string(ProgramVersion)};
    sheet.PlanHeading = PlanHeading;
    sheet.RoutesHeading = RoutesHeading;
    sheet.Captions = OverviewHeaderTexts();
    // Route numbers are 1-based, hence n - 1 as the index into Routes(); only defined routes get a
    // row, so Rows may be empty and NoRoutesText stands in for the table.
    for (const int n : DefinedRouteNumbers(config.Routes())) {
        sheet.Rows.push_back(OverviewRowTexts(n, config.Routes()[static_cast<std::size_t>(n - 1)]));
    }
    sheet.NoRoutesText = NoRoutesText;
    sheet.PeripheralsHeading = PeripheralsHeading;
    sheet.Peripherals = PeripheralGroups(config.ModuleImage());
    // The checks run on the whole configuration; the summary comes from their counts and each
    // finding gives one line, in the order the checks returned them.
    const std::vector<RouteFinding> findings = CheckRoutes(config);
    sheet.FindingsHeading = FindingsHeading;
    sheet.FindingsSummary = FindingSummary(CountFindings(findings));
    for (const RouteFinding& finding : findings) {
        sheet.FindingLines.push_back(FormatFinding(finding));
    }
    return sheet;
}

// The numbers are printed as given; page 3 of 5 gives "strana 3/5", and nothing checks that page
// lies within pageCount.
std::string SheetPageText(int page, int pageCount)
{
    return "strana " + std::to_string(page) + "/" + std::to_string(pageCount);
}

}  // namespace voskar
