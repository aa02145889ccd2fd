#include "overview.h"

#include <cstddef>
#include <string_view>

// Texts for values the route rules do not cover. They come only from a route dialog list left
// without a selection (-1) or from unusual module or file data:
// - "NavLN" for a NextSignal below 0 shows "??", like a signal cell with an unknown aspect code;
// - "snNAV" and "snCESTA" show "??" for an enabled input whose index lies outside 0..31
//   (a disabled input shows "--" whatever its index).

namespace voskar {

namespace {

constexpr std::string_view Unknown = "??";

std::string ButtonText(std::int32_t button)
{
    if (button >= 1 && button <= 15) {
        return "TL " + std::to_string(button);
    }
    return "TL??";
}

std::string_view SwitchText(std::int32_t position)
{
    switch (position) {
    case 1:
        return "R";
    case 2:
        return "O";
    default:
        return "-";
    }
}

std::string SignalText(std::int32_t signal, std::int32_t code, bool repeat)
{
    if (signal <= 0) {
        return "--";
    }
    std::string text;
    switch (code) {
    case 0:
        text = "N" + std::to_string(signal) + ":STUJ";
        break;
    case 1:
        text = "N" + std::to_string(signal) + ":40km";
        break;
    case 2:
        text = "N" + std::to_string(signal) + ":přivol";
        break;
    case 3:
        text = "N" + std::to_string(signal) + ":volno";
        break;
    default:
        text = Unknown;
        break;
    }
    if (repeat) {
        text += "/O";
    }
    return text;
}

// Values 0..14 name right-side signals N1..N15 and 15..29 left-side ones, e.g. 17 gives "L:N3";
// above 29 only the two named constants get their own text and every other value shows "VOLNO".
std::string NextSignalText(std::int32_t next)
{
    if (next < 0) {
        return std::string(Unknown);
    }
    if (next <= 14) {
        return "R:N" + std::to_string(next + 1);
    }
    if (next <= 29) {
        return "L:N" + std::to_string(next - 14);
    }
    if (next == NextSignalAlwaysStop) {
        return "STUJ";
    }
    if (next == NextSignalAlways40) {
        return "40km";
    }
    return "VOLNO";
}

// Relay 1 is the leftmost character; a set bit shows "1", a clear one "*", with a space after
// relay 8, e.g. mask 5 gives "1*1***** ********".
std::string RelayPattern(std::int32_t mask)
{
    std::string text;
    for (int bit = 0; bit < 16; ++bit) {
        if (bit == 8) {
            text += ' ';
        }
        text += ((static_cast<std::uint32_t>(mask) >> bit) & 1u) != 0 ? '1' : '*';
    }
    return text;
}

// Indices 8..15 and 24..31 are the partner's inputs (shown "R:"), 0..7 and 16..23 the local ones
// ("L:").
constexpr bool IsPartnerInput(std::int32_t index)
{
    return (index >= 8 && index <= 15) || (index >= 24 && index <= 31);
}

// Index 16 and up is a detector ("d"), below 16 a sensor ("s"); the number is the place within its
// group of eight, e.g. 21 gives "L:d6" and 10 gives "R:s3".
std::string SignalCancelText(bool enabled, std::int32_t index)
{
    if (!enabled) {
        return "--";
    }
    if (index < 0 || index > 31) {
        return std::string(Unknown);
    }
    std::string text = IsPartnerInput(index) ? "R:" : "L:";
    text += index >= 16 ? "d" : "s";
    return text + std::to_string(index % 8 + 1);
}

// Here the upper half gets a leading "/" instead of "d", and the letter is always "s", e.g. 26
// gives "/R:s3".
std::string RouteCancelText(bool enabled, std::int32_t index)
{
    if (!enabled) {
        return "--";
    }
    if (index < 0 || index > 31) {
        return std::string(Unknown);
    }
    std::string text = index >= 16 ? "/" : "";
    text += IsPartnerInput(index) ? "R:" : "L:";
    return text + "s" + std::to_string(index % 8 + 1);
}

// Both kinds enabled, track 2, entry direction set gives "C P:2<"; with neither kind the text
// starts at the colon.
std::string TypeAndTrackText(const TRouteDef& route)
{
    std::string text;
    if (route.TrainEnabled) {
        text += "C ";
    }
    if (route.ShuntEnabled) {
        text += "P";
    }
    text += ":" + std::to_string(route.Track);
    if (route.EntryDirection) {
        text += "<";
    }
    return text;
}

}  // namespace

const OverviewRow& OverviewHeaderTexts()
{
    static const OverviewRow header{"poř.",        "OD",        "KAM",   "Vy1",     "Vy2",    "Vy3",   "Vy4",
                                    "Vy5",         "Vy6",       "Vy7",   "Vy8",     "Nav 2",  "Nav 1", "NavLN",
                                    "relé[1..16]", "det. obs.", "snNAV", "snCESTA", "typ:kol"};
    return header;
}

OverviewRow OverviewRowTexts(int routeNumber, const TRouteDef& route)
{
    OverviewRow row;
    row[0] = std::to_string(routeNumber);
    row[1] = ButtonText(route.ButtonFrom);
    row[2] = ButtonText(route.ButtonTo);
    for (std::size_t k = 0; k < route.SwitchPos.size(); ++k) {
        row[3 + k] = SwitchText(route.SwitchPos[k]);
    }
    row[11] = SignalText(route.Signal2, route.Signal2Code, route.Signal2Repeat);
    row[12] = SignalText(route.Signal1, route.Signal1Code, route.Signal1Repeat);
    row[13] = NextSignalText(route.NextSignal);
    row[14] = RelayPattern(route.RelayMask);
    // Both texts are four characters wide; a zero or negative mask counts as no detection.
    row[15] = route.DetectorMask > 0 ? "ANO " : "--  ";
    row[16] = SignalCancelText(route.AutoCancelSignal, route.SignalCancelSensor);
    row[17] = RouteCancelText(route.AutoCancelRoute, route.RouteCancelSensor);
    row[18] = TypeAndTrackText(route);
    return row;
}

}  // namespace voskar
