#include "config_diff.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "config_file.h"
#include "overview.h"
#include "peripheral_names.h"
#include "route_slots.h"

namespace voskar {

namespace {

constexpr const char* Arrow = " → ";
constexpr int FirstSwitchColumn = 3;
constexpr int DetectorColumn = 15;

// The grid abbreviates point positions to one letter; a report can afford the words.
std::string SwitchWord(std::int32_t position)
{
    switch (position) {
    case 0:
        return "NIC";
    case 1:
        return "ROVNĚ";
    case 2:
        return "ODBOČ";
    default:
        return std::to_string(position);
    }
}

// The grid only says whether any detector is checked; a report names them.
std::string DetectorList(std::int32_t mask)
{
    std::string text;
    for (int bit = 0; bit < 16; ++bit) {
        if (((static_cast<std::uint32_t>(mask) >> bit) & 1u) != 0) {
            text += (text.empty() ? "" : " ") + std::string(bit < 8 ? "D" : "rD") + std::to_string(bit % 8 + 1);
        }
    }
    return text.empty() ? "--" : text;
}

std::string Change(const std::string& name, const std::string& from, const std::string& to)
{
    return name + " " + from + Arrow + to;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Values a slot carries that the overview shows nowhere, or shows only together with others.
struct HiddenField {
    const char* name;
    std::function<std::int32_t(const TRouteDef&)> value;
    int column;  // the column whose text may already show the change; -1 none
};

const std::vector<HiddenField>& HiddenFields()
{
    static const std::vector<HiddenField> fields{
        {"Signal1Code", [](const TRouteDef& r) { return r.Signal1Code; }, 12},
        {"Signal1Repeat", [](const TRouteDef& r) { return std::int32_t{r.Signal1Repeat}; }, 12},
        {"Signal2Code", [](const TRouteDef& r) { return r.Signal2Code; }, 11},
        {"Signal2Repeat", [](const TRouteDef& r) { return std::int32_t{r.Signal2Repeat}; }, 11},
        {"SignalCancelSensor", [](const TRouteDef& r) { return r.SignalCancelSensor; }, 16},
        {"RouteCancelSensor", [](const TRouteDef& r) { return r.RouteCancelSensor; }, 17},
        {"AutoCancelShunt", [](const TRouteDef& r) { return std::int32_t{r.AutoCancelShunt}; }, -1},
        {"EntryDirection", [](const TRouteDef& r) { return std::int32_t{r.EntryDirection}; }, 18},
    };
    return fields;
}

}  // namespace

std::string DescribeRouteChange(const TRouteDef& from, const TRouteDef& to)
{
    const OverviewRow& header = OverviewHeaderTexts();
    const OverviewRow before = OverviewRowTexts(0, from);
    const OverviewRow after = OverviewRowTexts(0, to);
    std::vector<std::string> parts;
    for (int column = 1; column < OverviewColumnCount; ++column) {
        const auto c = static_cast<std::size_t>(column);
        const std::string name = Trimmed(header[c]);
        if (column >= FirstSwitchColumn && column < FirstSwitchColumn + 8) {
            const auto k = static_cast<std::size_t>(column - FirstSwitchColumn);
            // 0 and 3 look alike in the grid; the words tell them apart.
            if (from.SwitchPos[k] != to.SwitchPos[k]) {
                parts.push_back(Change(name, SwitchWord(from.SwitchPos[k]), SwitchWord(to.SwitchPos[k])));
            }
        } else if (column == DetectorColumn) {
            if (from.DetectorMask != to.DetectorMask) {
                parts.push_back(Change(name, DetectorList(from.DetectorMask), DetectorList(to.DetectorMask)));
            }
        } else if (before[c] != after[c]) {
            parts.push_back(Change(name, Trimmed(before[c]), Trimmed(after[c])));
        }
    }
    for (const HiddenField& field : HiddenFields()) {
        const std::int32_t a = field.value(from);
        const std::int32_t b = field.value(to);
        const bool shown = field.column >= 0 && before[static_cast<std::size_t>(field.column)] !=
                                                    after[static_cast<std::size_t>(field.column)];
        if (a != b && !shown) {
            parts.push_back(Change(field.name, std::to_string(a), std::to_string(b)));
        }
    }
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

std::vector<std::string> DescribeDifferences(const ImageBytes& from, const ImageBytes& to)
{
    std::vector<std::string> lines;

    const std::vector<NamedValue> before = NamedPeripheralValues(from);
    const std::vector<NamedValue> after = NamedPeripheralValues(to);
    std::array<bool, PeripheralBlockSize> shown{};  // bytes whose change a named setting tells
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i].Value != after[i].Value) {
            lines.push_back(before[i].Name + ": " + before[i].Value + Arrow + after[i].Value);
            for (int byte = before[i].FirstByte; byte <= before[i].LastByte; ++byte) {
                shown[static_cast<std::size_t>(byte)] = true;
            }
        }
    }
    // A byte whose change no named setting shows (one the tool leaves to the module, or bits the
    // editor does not show, such as an odd relay delay) is told by its address.
    for (std::size_t a = 0; a < shown.size(); ++a) {
        if (from[a] != to[a] && !shown[a]) {
            lines.push_back("bajt " + std::to_string(a) + ": " + FormatHex(from[a], 2) + Arrow + FormatHex(to[a], 2));
        }
    }

    for (int route = 1; route <= RouteCount; ++route) {
        const auto start = static_cast<std::size_t>(RouteSlotAddress(route));
        RouteSlot a{};
        RouteSlot b{};
        for (std::size_t i = 0; i < a.size(); ++i) {
            a[i] = from[start + i];
            b[i] = to[start + i];
        }
        if (a == b) {
            continue;
        }
        std::string change = DescribeRouteChange(UnpackRoute(a), UnpackRoute(b));
        // A slot can differ in bits that no field reads (the signal-ahead number of a route that
        // always stops, say); the raw lines show which.
        if (change.empty()) {
            change = "liší se jen nepoužité bity";
        }
        lines.push_back("cesta " + std::to_string(route) + ": " + change);
    }
    return lines;
}

}  // namespace voskar
