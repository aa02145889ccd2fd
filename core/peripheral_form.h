#pragma once

// What the peripheral dialog holds apart from its controls: the working copies of the machine
// and indicator bytes, which the eight machines and the four indicator relays share one set of
// controls to edit, the rules that enable those controls, and the guard that lets only one
// writer change the block at a time.

#include <array>
#include <cstdint>

#include "form_items.h"
#include "peripheral_block.h"
#include "vsk_var1.h"

namespace voskar {

inline constexpr int ConditionRows = 4;    // masks 0..3 of an indicator relay
inline constexpr int ConditionInputs = 8;  // inputs 1..8 of a mask

// The 32 condition boxes of one indicator relay: row m is mask m, box n - 1 of a row is bit n - 1.
using IndicatorBoxes = std::array<std::array<bool, ConditionInputs>, ConditionRows>;

// What the shared machine controls show for one machine.
struct MachineView {
    int TypeItem = NoItem;  // item of the type list; NoItem for a stored type the list lacks (4..15)
    int Pulse = 1;          // 1..15; a stored 0 shows as 1
    bool PulseEnabled = false;

    friend bool operator==(const MachineView&, const MachineView&) = default;
};

// The enabling rules.
constexpr bool PulseEnabled(int typeItem)
{
    return typeItem == PulseVariable;
}
constexpr bool RelaySignalEnabled(int roleItem)
{
    return roleItem == IsolatedSection || roleItem == BgSwitch;
}
constexpr bool RelaySensorEnabled(int roleItem)
{
    return roleItem == BgSwitch;
}

constexpr bool IsPointMachine(int machine)
{
    return machine >= 1 && machine <= PointMachineCount;
}
constexpr bool IsIndicatorRelay(int relay)
{
    return relay >= FirstIndicatorRelay && relay < FirstIndicatorRelay + IndicatorRelayCount;
}

class PeripheralForm {
public:
    // Decodes the block, takes the working copies of bytes 6..13 and 16..31 and remembers
    // bytes 0..47 as they are now. Returns what the other controls show.
    const PeripheralSettings& Load(const ImageBytes& image);
    const PeripheralSettings& Loaded() const { return loaded_; }

    // Machine k (1..8). A number outside 1..8 shows the zero entry and stores nothing.
    MachineView Machine(int machine) const;
    // Stores the chosen type in bits 0..3 and keeps the pulse; NoItem stores nothing.
    void ChooseType(int machine, int typeItem);
    // Stores the pulse in bits 4..7 and keeps the type.
    void ChangePulse(int machine, int pulse);

    // Relay r (9..12). While the dialog sets the boxes of a relay from the working copies, the
    // boxes report clicks for nothing: loading must never change a mask.
    template <typename ShowBoxes>
    void LoadIndicatorBoxes(int relay, ShowBoxes&& show)
    {
        IndicatorLoading = true;
        show(IndicatorBoxesOf(relay));
        IndicatorLoading = false;
    }
    IndicatorBoxes IndicatorBoxesOf(int relay) const;
    // A box was clicked: all four masks of relay r become what the boxes show.
    void IndicatorBoxesClicked(int relay, const IndicatorBoxes& boxes);

    // False when bytes 0..47 of the image are no longer those that Load saw: something else
    // (a read from the module, a file load) has replaced the block since.
    bool BlockUnchanged(const ImageBytes& image) const;

    // Writes the block from the other controls' values and the working copies: bytes 6..13 and
    // 16..31 from EditSwitches and EditIndicators (the SwitchConfig and IndicatorCondition of
    // `controls` are ignored), then bytes 5, 3, 4, 2 and 1. A role of NoItem keeps the role Load
    // found, and a pause equal to the one Load showed keeps its stored code. Writes nothing and
    // returns false unless BlockUnchanged.
    bool Write(const PeripheralSettings& controls, ImageBytes& image) const;

    const std::array<std::uint8_t, PointMachineCount>& EditSwitches() const { return editSwitches_; }
    const std::array<std::uint8_t, 4 * IndicatorRelayCount>& EditIndicators() const { return editIndicators_; }

    bool IndicatorLoading = false;

private:
    PeripheralSettings loaded_;
    std::array<std::uint8_t, PeripheralBlockSize> loadedBlock_{};
    std::array<std::uint8_t, PointMachineCount> editSwitches_{};
    std::array<std::uint8_t, 4 * IndicatorRelayCount> editIndicators_{};
};

}  // namespace voskar
