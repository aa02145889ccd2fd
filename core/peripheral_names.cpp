#include "peripheral_names.h"

#include <cstddef>
#include <cstdint>

#include "config_file.h"
#include "peripheral_block.h"

namespace voskar {

std::vector<NamedValue> NamedPeripheralValues(const ImageBytes& image)
{
    const PeripheralSettings s = DecodePeripheralBlock(image);
    const auto flag = [](bool value) { return std::to_string(int{value}); };
    std::vector<NamedValue> values{
        {"SwitchDelay", std::to_string(s.SwitchDelay), 5, 5},
        {"RelayOnDelay", std::to_string(s.RelayOnDelay), 3, 3},
        {"Relay15Role", std::to_string(s.Relay15Role), 3, 3},
        {"Relay15Signal", std::to_string(s.Relay15Signal), 2, 2},
        {"Relay15Sensor", std::to_string(s.Relay15Sensor), 2, 2},
        {"Relay16Role", std::to_string(s.Relay16Role), 3, 3},
        {"Relay16Signal", std::to_string(s.Relay16Signal), 1, 1},
        {"Relay16Sensor", std::to_string(s.Relay16Sensor), 1, 1},
        {"DccCollisionGuard", flag(s.DccCollisionGuard), 4, 4},
        {"InvertDetectors", flag(s.InvertDetectors), 4, 4},
        {"SensorsForDetectors", flag(s.SensorsForDetectors), 4, 4},
        {"SecuredShunting", flag(s.SecuredShunting), 4, 4},
    };
    for (int k = 1; k <= PointMachineCount; ++k) {
        const std::uint8_t switchConfig = s.SwitchConfig[static_cast<std::size_t>(k - 1)];
        const int byte = 5 + k;
        values.push_back({"SwitchType" + std::to_string(k), std::to_string(SwitchTypeOf(switchConfig)), byte, byte});
        values.push_back({"SwitchPulse" + std::to_string(k), std::to_string(SwitchPulseOf(switchConfig)), byte, byte});
    }
    for (int i = 0; i < IndicatorRelayCount; ++i) {
        const int relay = FirstIndicatorRelay + i;
        values.push_back(
            {"IndicatorEnableR" + std::to_string(relay), flag(s.IndicatorEnable[static_cast<std::size_t>(i)]), 5, 5});
        std::string masks;
        for (int m = 0; m < 4; ++m) {
            masks += (m == 0 ? "" : " ") + FormatHex(IndicatorMask(s, relay, m), 2);
        }
        const int first = 16 + 4 * i;
        values.push_back({"IndicatorConditionR" + std::to_string(relay), masks, first, first + 3});
    }
    return values;
}

}  // namespace voskar
