// The table of peripheral settings: machine names and values, and the same settings in the
// peripheral dialog's Czech words, items and units.

#include "peripheral_names.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config_file.h"
#include "peripheral_block.h"

namespace voskar {

namespace {

// The dialog's word for a checkbox. The machine-readable value is the separate "0"/"1" that the
// flag lambda below gives.
std::string YesNo(bool value)
{
    return value ? "ano" : "ne";
}

// An item of a list the dialog shows, trailing blanks dropped; a stored value the list lacks
// (the editor never writes one) by its number.
template <std::size_t N>
std::string Item(const std::array<std::string_view, N>& items, int value, const std::string& unknown)
{
    // Negative values and values at or past the list's N items are not indexed. They fall back to
    // the unknown text and the number, e.g. "neznámý typ 9" for type 9 in a shorter list.
    if (value < 0 || static_cast<std::size_t>(value) >= N) {
        return unknown + " " + std::to_string(value);
    }
    const std::string_view text = items[static_cast<std::size_t>(value)];
    // find_last_not_of gives npos for an all-blank item, and npos + 1 wraps to 0, so such an item
    // yields an empty string. Otherwise the text is cut just after its last non-blank character.
    return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

// The checked boxes of one indicator relay, in the dialog's order and with its box labels.
std::string CheckedInputs(const PeripheralSettings& s, int relay)
{
    // One box-label prefix for each mask index m = 0..3, in the order that IndicatorMask is
    // queried below.
    static constexpr std::array<const char*, 4> prefixes{"S", "D", "rS", "rD"};
    std::string text;
    for (int m = 0; m < 4; ++m) {
        const std::uint8_t mask = IndicatorMask(s, relay, m);
        // Bit b of a mask is box b + 1. For example, mask 0x05 at m = 1 gives "D1 D3", and boxes
        // of later masks follow after a blank.
        for (int bit = 0; bit < 8; ++bit) {
            if (((mask >> bit) & 1u) != 0) {
                text += (text.empty() ? "" : " ") + std::string(prefixes[static_cast<std::size_t>(m)]) +
                        std::to_string(bit + 1);
            }
        }
    }
    // "--" marks a relay with no box checked, so the shown text is never empty.
    return text.empty() ? "--" : text;
}

}  // namespace

std::vector<NamedValue> NamedPeripheralValues(const ImageBytes& image)
{
    // Every value below comes from this one decoded copy; the image bytes are not read again.
    const PeripheralSettings s = DecodePeripheralBlock(image);
    // Bools become "0" or "1" for the machine value, while YesNo gives the dialog's word.
    const auto flag = [](bool value) { return std::to_string(int{value}); };
    const auto number = [](int value) { return std::to_string(value); };
    const std::string pause = "Prodleva mezi přestavníky";
    const std::string delay = "Zpoždění sepnutí relé";
    const std::string roles = "Relé 15, 16";
    const std::string inputs = "Volby vstupů";
    const std::string machines = "Přestavníky";
    const std::string indicators = "Indikace obsazení R9..R12";
    const std::string unknownRole = "neznámá funkce";
    // Entries in fixed order. The two byte numbers give where each setting lies in the block, e.g.
    // all four input options share byte 4.
    std::vector<NamedValue> values{
        {"SwitchDelay", number(s.SwitchDelay), 5, 5, pause, "prodleva mezi přestavníky", number(s.SwitchDelay)},
        {"RelayOnDelay", number(s.RelayOnDelay), 3, 3, delay, "relé, zpoždění sepnutí", number(s.RelayOnDelay)},
        {"Relay15Role", number(s.Relay15Role), 3, 3, roles, "relé 15, funkce",
         Item(Relay15RoleTexts, s.Relay15Role, unknownRole)},
        {"Relay15Signal", number(s.Relay15Signal), 2, 2, roles, "relé 15, č. návěsti", number(s.Relay15Signal)},
        {"Relay15Sensor", number(s.Relay15Sensor), 2, 2, roles, "relé 15, č. senzoru", number(s.Relay15Sensor)},
        {"Relay16Role", number(s.Relay16Role), 3, 3, roles, "relé 16, funkce",
         Item(Relay16RoleTexts, s.Relay16Role, unknownRole)},
        {"Relay16Signal", number(s.Relay16Signal), 1, 1, roles, "relé 16, č. návěsti", number(s.Relay16Signal)},
        {"Relay16Sensor", number(s.Relay16Sensor), 1, 1, roles, "relé 16, č. senzoru", number(s.Relay16Sensor)},
        {"DccCollisionGuard", flag(s.DccCollisionGuard), 4, 4, inputs,
         "Ošetřit kolizi sepnutí relé při jízdě na stejnou kolej", YesNo(s.DccCollisionGuard)},
        {"InvertDetectors", flag(s.InvertDetectors), 4, 4, inputs, "Invertovat vstupy detektorů DET1..8 (L=volno)",
         YesNo(s.InvertDetectors)},
        {"SensorsForDetectors", flag(s.SensorsForDetectors), 4, 4, inputs,
         "Místo detektorů kontrolovat volnost snímačů", YesNo(s.SensorsForDetectors)},
        {"SecuredShunting", flag(s.SecuredShunting), 4, 4, inputs, "Zabezpečený posun (znak BÍLÁ)",
         YesNo(s.SecuredShunting)},
    };
    // Each point machine gets one type entry and one pulse entry, both decoded from the same
    // config byte. Machine k lies at byte 5 + k, so machine 1 is byte 6.
    for (int k = 1; k <= PointMachineCount; ++k) {
        const std::uint8_t switchConfig = s.SwitchConfig[static_cast<std::size_t>(k - 1)];
        const int byte = 5 + k;
        const std::string machine = "přestavník " + std::to_string(k);
        const int type = SwitchTypeOf(switchConfig);
        const int pulse = SwitchPulseOf(switchConfig);
        values.push_back({"SwitchType" + std::to_string(k), number(type), byte, byte, machines, machine + ", typ",
                          Item(SwitchTypeTexts, type, "neznámý typ")});
        values.push_back({"SwitchPulse" + std::to_string(k), number(pulse), byte, byte, machines, machine + ", puls",
                          number(pulse)});
    }
    // Relay numbers start at FirstIndicatorRelay. The index i selects the enable flag and the mask
    // bytes.
    for (int i = 0; i < IndicatorRelayCount; ++i) {
        const int relay = FirstIndicatorRelay + i;
        const std::string name = "relé " + std::to_string(relay);
        const bool enabled = s.IndicatorEnable[static_cast<std::size_t>(i)];
        values.push_back({"IndicatorEnableR" + std::to_string(relay), flag(enabled), 5, 5, indicators,
                          name + ", aktivace INDIKATORU", YesNo(enabled)});
        // The machine value holds the four masks as two-digit hex separated by blanks, in the same
        // m order that CheckedInputs lists them.
        std::string masks;
        for (int m = 0; m < 4; ++m) {
            masks += (m == 0 ? "" : " ") + FormatHex(IndicatorMask(s, relay, m), 2);
        }
        // Each relay's four masks take four consecutive bytes from 16: relay index 0 uses bytes
        // 16..19, and index 1 uses 20..23.
        const int first = 16 + 4 * i;
        values.push_back({"IndicatorConditionR" + std::to_string(relay), masks, first, first + 3, indicators,
                          name + ", podmínky obsazení", CheckedInputs(s, relay)});
    }
    return values;
}

}  // namespace voskar
