// The difference report: routes by the overview's columns, peripheral settings in the dialog's
// words, then the bytes.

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

std::string YesNo(std::int32_t flag)
{
    return flag != 0 ? "ano" : "ne";
}

// An item of a route dialog list, or the number where the list has none.
template <std::size_t N>
std::string ListItem(const std::array<const char*, N>& items, std::int32_t value)
{
    return value >= 0 && static_cast<std::size_t>(value) < N ? items[static_cast<std::size_t>(value)]
                                                             : std::to_string(value);
}

std::string AspectItem(std::int32_t code)
{
    static constexpr std::array<const char*, 4> items{"--", "40km/h", "přivolávací n.", "VOLNO"};
    return ListItem(items, code);
}

// The input lists of the route dialog: bits 0..2 the input, bit 3 the partner's, bit 4 the
// second half of the list (detectors for the signal's input, falling edges for the route's).
std::string InputItem(std::int32_t index, const char* bit4Own, const char* bit4Partner)
{
    if (index < 0 || index > 31) {
        return std::to_string(index);
    }
    const bool partner = (index & 8) != 0;
    const char* kind = (index & 16) == 0 ? (partner ? "Rem:SN" : "SN") : (partner ? bit4Partner : bit4Own);
    return kind + std::to_string((index & 7) + 1);
}

// Values a slot carries that the overview shows nowhere, or shows only together with others,
// named and shown as the route dialog has them (N1 and N2 are its signals 1 and 2).
struct HiddenField {
    const char* label;
    std::function<std::string(const TRouteDef&)> shown;
    int column;  // the column whose text may already show the change; -1 none
};

const std::vector<HiddenField>& HiddenFields()
{
    static const std::vector<HiddenField> fields{
        {"kód návěsti N1", [](const TRouteDef& r) { return AspectItem(r.Signal1Code); }, 12},
        {"N1 opak. znaku násl. návěsti", [](const TRouteDef& r) { return YesNo(r.Signal1Repeat); }, 12},
        {"kód návěsti N2", [](const TRouteDef& r) { return AspectItem(r.Signal2Code); }, 11},
        {"N2 opak. znaku N1", [](const TRouteDef& r) { return YesNo(r.Signal2Repeat); }, 11},
        {"AUT zrušit návěsťní znak (snímač)",
         [](const TRouteDef& r) { return InputItem(r.SignalCancelSensor, "DET", "Rem:DET"); }, 16},
        {"AUT zrušit vlakovou cestu (snímač)",
         [](const TRouteDef& r) { return InputItem(r.RouteCancelSensor, "/SN", "/Rem:SN"); }, 17},
        {"AUT zrušit i posun", [](const TRouteDef& r) { return YesNo(r.AutoCancelShunt); }, -1},
        {"Vjezd", [](const TRouteDef& r) { return YesNo(r.EntryDirection); }, 18},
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
        const std::string a = field.shown(from);
        const std::string b = field.shown(to);
        const bool shown = field.column >= 0 && before[static_cast<std::size_t>(field.column)] !=
                                                    after[static_cast<std::size_t>(field.column)];
        if (a != b && !shown) {
            parts.push_back(Change(field.label, a, b));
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
        if (before[i].Value != after[i].Value || before[i].Shown != after[i].Shown) {
            lines.push_back(before[i].Label + ": " + before[i].Shown + Arrow + after[i].Shown);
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

std::vector<ByteDifference> ConfigByteDifferences(const ImageBytes& from, const ImageBytes& to)
{
    std::vector<ByteDifference> bytes;
    for (int address = 0; address <= ConfigLastAddress; ++address) {
        const auto at = static_cast<std::size_t>(address);
        if (from[at] != to[at]) {
            bytes.push_back({address, from[at], to[at]});
        }
    }
    return bytes;
}

std::string DifferenceReport(const ImageBytes& base, const std::vector<ByteDifference>& differences,
                             const std::string& fromName, const std::string& toName)
{
    ImageBytes from = base;
    ImageBytes to = base;
    for (const ByteDifference& d : differences) {
        if (d.address >= 0 && d.address < ImageSize) {
            from[static_cast<std::size_t>(d.address)] = d.from;
            to[static_cast<std::size_t>(d.address)] = d.to;
        }
    }
    std::string report;
    const std::vector<std::string> settings = DescribeDifferences(from, to);
    if (!settings.empty()) {
        report += "Rozdíly (" + fromName + Arrow + toName + "):\n";
        for (const std::string& line : settings) {
            report += line + '\n';
        }
    }
    report += "Adresa " + fromName + ' ' + toName + '\n';
    for (const ByteDifference& d : differences) {
        report += FormatHex(static_cast<std::uint32_t>(d.address), 4) + ' ' + FormatHex(d.from, 2) + ' ' +
                  FormatHex(d.to, 2) + '\n';
    }
    return report;
}

}  // namespace voskar
