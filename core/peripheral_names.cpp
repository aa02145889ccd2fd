#include "peripheral_names.h"

#include <cstddef>
#include <cstdint>

#include "config_file.h"
#include "peripheral_block.h"

namespace voskar {

std::vector<NamedValue> NamedPeripheralValues(const ImageBytes& image)
{
    const PeripheralSettings s = DecodePeripheralBlock(image);
    std::vector<NamedValue> values{
        {"SwitchDelay", std::to_string(s.SwitchDelay)},
        {"RelayOnDelay", std::to_string(s.RelayOnDelay)},
        {"Relay15Role", std::to_string(s.Relay15Role)},
        {"Relay15Signal", std::to_string(s.Relay15Signal)},
        {"Relay15Sensor", std::to_string(s.Relay15Sensor)},
        {"Relay16Role", std::to_string(s.Relay16Role)},
        {"Relay16Signal", std::to_string(s.Relay16Signal)},
        {"Relay16Sensor", std::to_string(s.Relay16Sensor)},
        {"DccCollisionGuard", std::to_string(int{s.DccCollisionGuard})},
        {"InvertDetectors", std::to_string(int{s.InvertDetectors})},
        {"SensorsForDetectors", std::to_string(int{s.SensorsForDetectors})},
        {"SecuredShunting", std::to_string(int{s.SecuredShunting})},
    };
    for (int k = 1; k <= PointMachineCount; ++k) {
        const std::uint8_t switchConfig = s.SwitchConfig[static_cast<std::size_t>(k - 1)];
        values.emplace_back("SwitchType" + std::to_string(k), std::to_string(SwitchTypeOf(switchConfig)));
        values.emplace_back("SwitchPulse" + std::to_string(k), std::to_string(SwitchPulseOf(switchConfig)));
    }
    for (int i = 0; i < IndicatorRelayCount; ++i) {
        const int relay = FirstIndicatorRelay + i;
        values.emplace_back("IndicatorEnableR" + std::to_string(relay),
                            std::to_string(int{s.IndicatorEnable[static_cast<std::size_t>(i)]}));
        std::string masks;
        for (int m = 0; m < 4; ++m) {
            masks += (m == 0 ? "" : " ") + FormatHex(IndicatorMask(s, relay, m), 2);
        }
        values.emplace_back("IndicatorConditionR" + std::to_string(relay), masks);
    }
    return values;
}

std::vector<std::string> PeripheralNamesOfByte(int address)
{
    const auto numbered = [](const char* name, int number) { return name + std::to_string(number); };
    switch (address) {
    case 1:
        return {"Relay16Signal", "Relay16Sensor"};
    case 2:
        return {"Relay15Signal", "Relay15Sensor"};
    case 3:
        return {"RelayOnDelay", "Relay15Role", "Relay16Role"};
    case 4:
        return {"DccCollisionGuard", "InvertDetectors", "SensorsForDetectors", "SecuredShunting"};
    case 5:
        return {"SwitchDelay", "IndicatorEnableR9", "IndicatorEnableR10", "IndicatorEnableR11", "IndicatorEnableR12"};
    default:
        break;
    }
    if (address >= 6 && address <= 13) {
        return {numbered("SwitchType", address - 5), numbered("SwitchPulse", address - 5)};
    }
    if (address >= 16 && address <= 31) {
        return {numbered("IndicatorConditionR", FirstIndicatorRelay + (address - 16) / 4)};
    }
    return {};
}

}  // namespace voskar
