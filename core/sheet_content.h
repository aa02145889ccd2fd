#pragma once

// What the printed route sheet says, without any drawing: the header, the defined routes in the
// overview grid's texts, the peripheral settings grouped in the peripheral dialog's words, and at
// the end what the route checks found, when they found anything.

#include <string>
#include <vector>

#include "overview.h"
#include "vsk_var1.h"

namespace voskar {

// Where the configuration came from, as the header names it.
struct SheetOrigin {
    std::string FileName;     // without its folder; empty when the configuration has no file
    bool FromModule = false;  // read from the module: "načteno z modulu" and the module's version
    std::string ModuleVersion;
};

struct SheetSetting {
    std::string Label;  // the setting as the dialog shows it
    std::string Shown;  // its value in the dialog's items and units
};

struct SheetGroup {
    std::string Heading;
    std::vector<SheetSetting> Settings;
};

struct RouteSheetContent {
    std::string Title;
    std::vector<std::string> HeaderLines;  // origin, date, program and version
    std::string PlanHeading;               // over the track plan, when the sheet is given one
    std::string RoutesHeading;
    OverviewRow Captions;
    std::vector<OverviewRow> Rows;  // the defined routes only, by number
    std::string NoRoutesText;       // said instead of the table when Rows is empty
    std::string PeripheralsHeading;
    std::vector<SheetGroup> Peripherals;
    std::string FindingsHeading;            // "Kontrola cest"
    std::string FindingsSummary;            // "Kontrola: 1 chyba, 0 upozornění"
    std::vector<std::string> FindingLines;  // as the command line prints them; none: no section
};

// date is printed as given, so that the caller chooses the clock and the form.
RouteSheetContent BuildRouteSheetContent(const ConfigData& config, const SheetOrigin& origin, const std::string& date);

// The footer of page n of m: "strana n/m".
std::string SheetPageText(int page, int pageCount);

}  // namespace voskar
