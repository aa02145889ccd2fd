#pragma once

// Checks of the whole configuration: mistakes in the routes that load, save and store without a
// word but make the module set something else than the modeller meant. The route dialog refuses
// inconsistencies of one route as it is edited; these look at every route at once, together with
// the peripheral block and the module's route capacity, and nothing is refused because of them.
//
// RouteFinding is the one kind of finding for every check of the configuration; checks of other
// parts (a track plan) give the same type so that the window, the command line and the sheet show
// them alike.

#include <string>
#include <string_view>
#include <vector>

#include "peripheral_block.h"
#include "vsk_var1.h"

namespace voskar {

enum class FindingSeverity {
    Error,    // "chyba": the module cannot do what the route says
    Warning,  // "upozornění": probably a mistake
};

struct RouteFinding {
    FindingSeverity Severity = FindingSeverity::Warning;
    std::vector<int> Routes;  // the route numbers involved, ascending; may be empty
    std::string Field;        // the route field concerned, named as in TRouteDef ("RelayMask");
                              // two fields as "ButtonFrom, ButtonTo"; empty for the whole route
    std::string Text;         // one Czech sentence in the words of the route dialog, UTF-8

    friend bool operator==(const RouteFinding&, const RouteFinding&) = default;
};

// "chyba" or "upozornění".
std::string_view SeverityText(FindingSeverity severity);

// Every finding about the routes, ordered by their first route number; findings of one route come
// in the order of the checks. Inactive routes are only checked for left-overs.
std::vector<RouteFinding> CheckRoutes(const RouteTable& routes, const PeripheralSettings& peripherals, int maxRoutes);
// The same for the configuration the tool holds: its routes, its peripheral block, its MaxRoutes.
std::vector<RouteFinding> CheckRoutes(const ConfigData& config);

// Orders findings by their first route number, keeping the order of findings with the same one;
// findings without a route come last.
void SortFindings(std::vector<RouteFinding>& findings);

// One finding as the command line prints it: "chyba: cesta 3, 7: <text>"; without routes
// "chyba: <text>".
std::string FormatFinding(const RouteFinding& finding);
// The routes alone as the line shows them: "cesta 3, 7".
std::string FindingRoutesText(const RouteFinding& finding);

struct FindingCounts {
    int Errors = 0;
    int Warnings = 0;

    friend bool operator==(const FindingCounts&, const FindingCounts&) = default;
};

FindingCounts CountFindings(const std::vector<RouteFinding>& findings);
// "Kontrola: 1 chyba, 2 upozornění", the count of errors in its Czech plural form.
std::string FindingSummary(FindingCounts counts);
// The findings that name the route, in their order.
std::vector<RouteFinding> FindingsOfRoute(const std::vector<RouteFinding>& findings, int routeNumber);

}  // namespace voskar
