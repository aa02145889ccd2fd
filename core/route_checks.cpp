/*
 * Checks a whole route table for mistakes, turns them into RouteFinding records, and provides
 * helpers that sort, count, filter and print those findings. CheckRoutes first groups all active
 * routes by their push-button pair in Collisions, keyed by the lowest route number. It then walks
 * routes 1..RouteCount in order. An inactive route only gets a left-over warning. An active one
 * first receives its collision findings, then each Check helper appends its own findings in a
 * fixed order. The helpers share nothing but the output vector, so results come ordered by first
 * route number and, within a route, by check order.
 */
#include "route_checks.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

#include "route_rules.h"

namespace voskar {

namespace {

// Only buttons 1..14 pass CheckButtons at either end; 0 marks an inactive route and never reaches
// that check.
constexpr int RouteButtonCount = 14;  // TL1..TL14 call routes; a 15 fits the slot's four bits only
constexpr int SwitchNone = 0;
constexpr int SwitchStraight = 1;
constexpr int SwitchDiverging = 2;
constexpr int AspectSlow = 1;   // "40km/h"
constexpr int AspectClear = 3;  // "VOLNO"
// SignalCancelSensor inputs 16..23 are own detectors and 24..31 the partner's; CheckSignalCancel
// maps them onto DetectorMask bits 0..15 by subtracting 16.
constexpr int FirstOwnDetectorInput = 16;
constexpr int FirstPartnerDetectorInput = 24;
constexpr int LastInput = 31;
// Bit positions in RelayMask of relays R15 and R16, since bit n-1 is relay Rn.
constexpr int Relay15Bit = 14;
constexpr int Relay16Bit = 15;

// Both buttons must be nonzero; a single zero button makes the route inactive however its other
// fields are set.
bool IsActive(const TRouteDef& route)
{
    return route.ButtonFrom != 0 && route.ButtonTo != 0;
}

std::string Button(int number)
{
    return "TL" + std::to_string(number);
}

std::string Point(int index)
{
    return "Vyhybka " + std::to_string(index + 1);
}

RouteFinding Finding(FindingSeverity severity, std::vector<int> routes, std::string field, std::string text)
{
    return RouteFinding{severity, std::move(routes), std::move(field), std::move(text)};
}

RouteFinding Error(int route, std::string field, std::string text)
{
    return Finding(FindingSeverity::Error, {route}, std::move(field), std::move(text));
}

RouteFinding Warning(int route, std::string field, std::string text)
{
    return Finding(FindingSeverity::Warning, {route}, std::move(field), std::move(text));
}

// Active routes called by the same two push-buttons. Routes that agree in every field are one
// class: the module does the same whichever it takes, so a copy is only a left-over, while routes
// that differ leave the module a choice it cannot make. The findings are keyed by their first route.
std::multimap<int, RouteFinding> Collisions(const RouteTable& routes)
{
    // Numbers holds every active route of the pair in ascending order, because the outer loop runs
    // by route number; Classes splits the same numbers by full equality.
    struct ButtonGroup {
        std::vector<int> Numbers;
        std::vector<std::vector<int>> Classes;  // numbers of routes equal in every field
    };
    std::map<std::pair<int, int>, ButtonGroup> byButtons;
    for (int i = 0; i < RouteCount; ++i) {
        const TRouteDef& route = routes[i];
        if (!IsActive(route)) {
            continue;
        }
        ButtonGroup& group = byButtons[{route.ButtonFrom, route.ButtonTo}];
        group.Numbers.push_back(i + 1);
        // A route is compared with the first member of each class. TRouteDef equality covers every
        // field, so the route joins a class only when identical to it, and otherwise opens a new
        // class.
        auto same = std::find_if(group.Classes.begin(), group.Classes.end(),
                                 [&](const std::vector<int>& members) { return routes[members.front() - 1] == route; });
        if (same == group.Classes.end()) {
            group.Classes.push_back({i + 1});
        } else {
            same->push_back(i + 1);
        }
    }
    std::multimap<int, RouteFinding> findings;
    for (const auto& [buttons, group] : byButtons) {
        const std::string named = "ODKUD " + Button(buttons.first) + " a KAM " + Button(buttons.second);
        // More than one class means the same pair calls differing routes. Example: routes 3, 7 and
        // 9 all on TL2→TL5, with 3 and 9 identical, give classes {3, 9} and {7}. That yields one
        // error naming 3, 7, 9 and one warning naming 3, 9, both keyed by 3.
        if (group.Classes.size() > 1) {
            findings.emplace(group.Numbers.front(),
                             Finding(FindingSeverity::Error, group.Numbers, "ButtonFrom, ButtonTo",
                                     "stejná tlačítka " + named + " volají různé cesty"));
        }
        for (const std::vector<int>& members : group.Classes) {
            if (members.size() > 1) {
                // Keyed by the class's first member, which can be later than the group's first
                // number; with classes {3} and {7, 9} the warning shows up at route 7.
                findings.emplace(members.front(), Finding(FindingSeverity::Warning, members, "",
                                                          "cesty jsou shodné ve všech polích (" + named + ")"));
            }
        }
    }
    return findings;
}

void CheckButtons(int n, const TRouteDef& route, std::vector<RouteFinding>& out)
{
    // Equal buttons are reported on top of any range errors below, so TL20 at both ends gives
    // three findings.
    if (route.ButtonFrom == route.ButtonTo) {
        out.push_back(Error(n, "ButtonFrom, ButtonTo",
                            "chybná kombinace tlačítek ODKUD-KAM: obě jsou " + Button(route.ButtonFrom)));
    }
    struct End {
        int Button;
        const char* Heading;
        const char* Field;
    };
    const End ends[] = {{route.ButtonFrom, "ODKUD", "ButtonFrom"}, {route.ButtonTo, "KAM", "ButtonTo"}};
    for (const End& end : ends) {
        if (end.Button < 1 || end.Button > RouteButtonCount) {
            out.push_back(Error(n, end.Field,
                                std::string("tlačítko ") + end.Heading + " " + Button(end.Button) +
                                    " cestu nevolá, cesty volají jen TL1..TL14"));
        }
    }
}

void CheckCapacity(int n, int maxRoutes, std::vector<RouteFinding>& out)
{
    // n is the 1-based route number, so with maxRoutes 32 routes 33 and up are flagged; it is only
    // a warning since the route stays valid in the table.
    if (n > maxRoutes) {
        out.push_back(Warning(
            n, "",
            "cesta leží nad kapacitou modulu (" + std::to_string(maxRoutes) + " cest), uložení do modulu ji nezapíše"));
    }
}

void CheckSignals(int n, const TRouteDef& route, std::vector<RouteFinding>& out)
{
    // Only a nonzero Signal1 is compared, so two zero signals pass here; Signal2 without Signal1
    // is caught by the third test.
    if (route.Signal1 != 0 && route.Signal1 == route.Signal2) {
        out.push_back(Error(n, "Signal1, Signal2",
                            "Návěst 1 a Návěst 2 jsou totéž návěstidlo N" + std::to_string(route.Signal1)));
    }
    // OwnSignalItemOffset plus Signal1 is the NextSignal value naming this route's own Signal1, so
    // the route would wait for its own signal.
    if (route.Signal1 != 0 && route.NextSignal == OwnSignalItemOffset + route.Signal1) {
        out.push_back(Error(n, "NextSignal",
                            "následná návěst N" + std::to_string(route.Signal1) +
                                " je Návěst 1 této cesty, návěstidlo čeká samo na sebe"));
    }
    if (route.Signal1 == 0 && route.Signal2 != 0) {
        out.push_back(
            Error(n, "Signal2",
                  "je nastavena jen Návěst 2 (N" + std::to_string(route.Signal2) + "), Návěst 1 není definována"));
    }
}

void CheckRouteType(int n, const TRouteDef& route, std::vector<RouteFinding>& out)
{
    // A route with neither type can never be set, so this is an error; a train route without
    // Signal1 only draws a warning.
    if (!route.TrainEnabled && !route.ShuntEnabled) {
        out.push_back(Error(n, "TrainEnabled, ShuntEnabled",
                            "není nastaven typ cesty Dopravní cesta ani Posun, cestu nelze nikdy postavit"));
    }
    if (route.TrainEnabled && route.Signal1 == 0) {
        out.push_back(Warning(n, "Signal1", "dopravní cesta nemá Návěst 1"));
    }
}

// The aspect codes count only for a train route and only with a signal 1.
void CheckAspect(int n, const TRouteDef& route, std::vector<RouteFinding>& out)
{
    if (!route.TrainEnabled || route.Signal1 == 0) {
        return;
    }
    // Lists every point set to diverging; Point adds one to the 0-based index, so points at
    // indices 1 and 4 read "Vyhybka 2, Vyhybka 5".
    if (route.Signal1Code == AspectClear) {
        std::string diverging;
        for (int k = 0; k < PointMachineCount; ++k) {
            if (route.SwitchPos[k] == SwitchDiverging) {
                diverging += (diverging.empty() ? "" : ", ") + Point(k);
            }
        }
        if (!diverging.empty()) {
            out.push_back(
                Warning(n, "Signal1Code", "Návěst 1 ukazuje VOLNO, ale cesta vede do ODBOČ (" + diverging + ")"));
        }
    }
    // all_of runs over every SwitchPos entry, so a route with no points set at all also draws this
    // warning. Any entry outside 0..2 spares it here and is reported by CheckPoints instead.
    if (route.Signal1Code == AspectSlow &&
        std::all_of(route.SwitchPos.begin(), route.SwitchPos.end(),
                    [](std::int32_t pos) { return pos == SwitchNone || pos == SwitchStraight; })) {
        out.push_back(
            Warning(n, "Signal1Code", "Návěst 1 ukazuje 40km/h, ale všechny výhybky cesty jsou ROVNĚ nebo NIC"));
    }
}

void CheckPoints(int n, const TRouteDef& route, std::vector<RouteFinding>& out)
{
    // Every out-of-range position goes into one string, so several bad points give a single error
    // rather than one each.
    std::string wrong;
    for (int k = 0; k < PointMachineCount; ++k) {
        const int pos = route.SwitchPos[k];
        if (pos < SwitchNone || pos > SwitchDiverging) {
            wrong += (wrong.empty() ? "" : ", ") + Point(k) + " má polohu " + std::to_string(pos);
        }
    }
    if (!wrong.empty()) {
        out.push_back(Error(n, "SwitchPos", wrong + "; platné polohy jsou jen NIC, ROVNĚ a ODBOČ"));
    }
}

void CheckRelays(int n, const TRouteDef& route, const PeripheralSettings& peripherals, std::vector<RouteFinding>& out)
{
    // Pairs each relay bit with its role from the peripheral block; a relay switched by the route
    // is an error when RelayBelongsToRoutes rejects that role.
    const std::pair<int, int> relays[] = {{Relay15Bit, peripherals.Relay15Role}, {Relay16Bit, peripherals.Relay16Role}};
    for (const auto& [bit, role] : relays) {
        // >> binds tighter than &, so this reads bit 14 or 15 of RelayMask.
        if ((route.RelayMask >> bit & 1) != 0 && !RelayBelongsToRoutes(role)) {
            out.push_back(Error(n, "RelayMask",
                                "relé R" + std::to_string(bit + 1) +
                                    " je v cestě sepnuté, ale jeho role není „součástí definice cesty“"));
        }
    }
}

void CheckSignalCancel(int n, const TRouteDef& route, std::vector<RouteFinding>& out)
{
    const int input = route.SignalCancelSensor;
    // Only applies with AutoCancelSignal on and a detector input; inputs below 16 are skipped
    // here.
    if (!route.AutoCancelSignal || input < FirstOwnDetectorInput || input > LastInput) {
        return;
    }
    const int bit = input - FirstOwnDetectorInput;  // own DETn is detector bit n-1, the partner's the bit 8 higher
    // The sensor's detector is already part of the route's occupancy check, so there is nothing to
    // report.
    if ((route.DetectorMask >> bit & 1) != 0) {
        return;
    }
    const bool partner = input >= FirstPartnerDetectorInput;
    // Example: input 26 gives bit 10, a partner input, and number 10 % 8 + 1 = 3, so the text
    // names Rem:DET3 and check box rD3; input 18 gives bit 2, DET3 and D3.
    const std::string number = std::to_string(bit % 8 + 1);
    const std::string detector = (partner ? "Rem:DET" : "DET") + number;
    const std::string checkBox = (partner ? "rD" : "D") + number;
    out.push_back(Warning(n, "SignalCancelSensor",
                          "AUT zrušit návěsťní znak čeká na " + detector + ", ale " + checkBox +
                              " není v kontrole obsazení cesty; návěst zhasne na úseku, který cesta nepoužívá"));
}

}  // namespace

std::string_view SeverityText(FindingSeverity severity)
{
    return severity == FindingSeverity::Error ? "chyba" : "upozornění";
}

std::vector<RouteFinding> CheckRoutes(const RouteTable& routes, const PeripheralSettings& peripherals, int maxRoutes)
{
    std::vector<RouteFinding> findings;
    // Built once before the loop, because a collision spans several route numbers and must be
    // ready when its first route is reached.
    const std::multimap<int, RouteFinding> collisions = Collisions(routes);
    for (int i = 0; i < RouteCount; ++i) {
        const int n = i + 1;
        const TRouteDef& route = routes[i];
        if (!IsActive(route)) {
            // An inactive route that is not exactly EmptyRoute still holds settings. It gets this
            // single warning and skips every other check, including collisions, since Collisions
            // ignores inactive routes.
            if (route != EmptyRoute) {
                findings.push_back(
                    Warning(n, "", "cesta není aktivní (ODKUD nebo KAM je 0), ale drží zbytky definice"));
            }
            continue;
        }
        // equal_range keeps the insertion order of equal keys, so a pair's error comes before
        // class warnings keyed by the same route.
        const auto [first, last] = collisions.equal_range(n);
        for (auto it = first; it != last; ++it) {
            findings.push_back(it->second);
        }
        CheckButtons(n, route, findings);
        CheckCapacity(n, maxRoutes, findings);
        CheckSignals(n, route, findings);
        CheckRouteType(n, route, findings);
        CheckAspect(n, route, findings);
        CheckPoints(n, route, findings);
        CheckRelays(n, route, peripherals, findings);
        CheckSignalCancel(n, route, findings);
    }
    return findings;
}

std::vector<RouteFinding> CheckRoutes(const ConfigData& config)
{
    // Decodes the peripheral block from the module image on each call, then runs the table checks
    // with the configuration's MaxRoutes.
    return CheckRoutes(config.Routes(), DecodePeripheralBlock(config.ModuleImage()), config.MaxRoutes);
}

void SortFindings(std::vector<RouteFinding>& findings)
{
    std::stable_sort(findings.begin(), findings.end(), [](const RouteFinding& a, const RouteFinding& b) {
        // Findings without routes compare as greater than any with routes and equal to each other,
        // so they sink to the end. stable_sort keeps their order and the order among findings
        // sharing a first route.
        if (a.Routes.empty() || b.Routes.empty()) {
            return !a.Routes.empty() && b.Routes.empty();
        }
        return a.Routes.front() < b.Routes.front();
    });
}

std::string FindingRoutesText(const RouteFinding& finding)
{
    std::string text;
    for (int route : finding.Routes) {
        // Example: routes {3, 7} give "cesta 3, 7"; no routes give an empty string.
        text += (text.empty() ? "cesta " : ", ") + std::to_string(route);
    }
    return text;
}

std::string FormatFinding(const RouteFinding& finding)
{
    std::string line(SeverityText(finding.Severity));
    line += ": ";
    if (!finding.Routes.empty()) {
        line += FindingRoutesText(finding) + ": ";
    }
    return line + finding.Text;
}

FindingCounts CountFindings(const std::vector<RouteFinding>& findings)
{
    FindingCounts counts;
    for (const RouteFinding& finding : findings) {
        // The conditional picks which counter to increment, so every finding adds to exactly one
        // of the two.
        ++(finding.Severity == FindingSeverity::Error ? counts.Errors : counts.Warnings);
    }
    return counts;
}

std::string FindingSummary(FindingCounts counts)
{
    // Czech counts: 1 chyba, 2..4 chyby, 0 and 5 on chyb; "upozornění" keeps one form.
    const int errors = counts.Errors;
    const char* errorWord = errors == 1 ? "chyba" : (errors >= 2 && errors <= 4 ? "chyby" : "chyb");
    return "Kontrola: " + std::to_string(errors) + " " + errorWord + ", " + std::to_string(counts.Warnings) +
           " upozornění";
}

std::vector<RouteFinding> FindingsOfRoute(const std::vector<RouteFinding>& findings, int routeNumber)
{
    std::vector<RouteFinding> ofRoute;
    // Matches any position in Routes, so a collision finding keyed by route 3 also appears for
    // routes 7 and 9 when it names them.
    std::copy_if(findings.begin(), findings.end(), std::back_inserter(ofRoute), [&](const RouteFinding& finding) {
        return std::find(finding.Routes.begin(), finding.Routes.end(), routeNumber) != finding.Routes.end();
    });
    return ofRoute;
}

}  // namespace voskar
