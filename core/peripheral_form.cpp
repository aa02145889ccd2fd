/*
 * Holds the peripheral dialog's state between loading and writing the block. Load decodes the
 * block, takes working copies of the point machine and indicator bytes and keeps a snapshot of the
 * block; the shared machine controls and the indicator boxes then read and change only those
 * copies. Write refuses when the image's block no longer matches the snapshot, otherwise it merges
 * the other controls' values with the copies and encodes them. Load has to run before the other
 * calls, since they all work on what it set up.
 */
#include "peripheral_form.h"

#include <algorithm>
#include <cstddef>

namespace voskar {

namespace {

constexpr std::size_t SwitchDelayAddress = 5;

std::size_t MachineIndex(int machine)
{
    // Machine 1..8 becomes index 0..7; callers check IsPointMachine first, so the index is always
    // in range.
    return static_cast<std::size_t>(machine - 1);
}

std::size_t MaskIndex(int relay, int row)
{
    // E.g. relay 10, row 3 is entry 4 * 1 + 3 = 7 of the working copy.
    return static_cast<std::size_t>(4 * (relay - FirstIndicatorRelay) + row);
}

bool IsTypeItem(int item)
{
    return item >= 0 && item < static_cast<int>(SwitchTypeTexts.size());
}

}  // namespace

const PeripheralSettings& PeripheralForm::Load(const ImageBytes& image)
{
    loaded_ = DecodePeripheralBlock(image);
    editSwitches_ = loaded_.SwitchConfig;
    editIndicators_ = loaded_.IndicatorCondition;
    // The snapshot covers the first PeripheralBlockSize bytes; BlockUnchanged compares against it
    // and Write takes the stored pause code from it.
    std::copy_n(image.begin(), loadedBlock_.size(), loadedBlock_.begin());
    return loaded_;
}

MachineView PeripheralForm::Machine(int machine) const
{
    // A machine outside 1..8 reads as config 0, which shows type item 0 and pulse 1.
    const std::uint8_t config = IsPointMachine(machine) ? editSwitches_[MachineIndex(machine)] : 0;
    const int type = SwitchTypeOf(config);
    // A stored type of 4..15 has no list item, so the list shows nothing and the pulse stays
    // disabled.
    const int item = IsTypeItem(type) ? type : NoItem;
    return {item, SwitchPulseOf(config), PulseEnabled(item)};
}

void PeripheralForm::ChooseType(int machine, int typeItem)
{
    if (!IsPointMachine(machine) || !IsTypeItem(typeItem)) {
        return;
    }
    std::uint8_t& config = editSwitches_[MachineIndex(machine)];
    config = WithSwitchType(config, typeItem);
}

void PeripheralForm::ChangePulse(int machine, int pulse)
{
    if (!IsPointMachine(machine)) {
        return;
    }
    std::uint8_t& config = editSwitches_[MachineIndex(machine)];
    // WithSwitchPulse keeps only the low four bits of the pulse, e.g. 17 stores 1.
    config = WithSwitchPulse(config, pulse);
}

IndicatorBoxes PeripheralForm::IndicatorBoxesOf(int relay) const
{
    IndicatorBoxes boxes{};
    if (!IsIndicatorRelay(relay)) {
        return boxes;
    }
    for (int row = 0; row < ConditionRows; ++row) {
        const std::uint8_t mask = editIndicators_[MaskIndex(relay, row)];
        for (int input = 0; input < ConditionInputs; ++input) {
            boxes[static_cast<std::size_t>(row)][static_cast<std::size_t>(input)] = ((mask >> input) & 1) != 0;
        }
    }
    return boxes;
}

void PeripheralForm::IndicatorBoxesClicked(int relay, const IndicatorBoxes& boxes)
{
    // LoadIndicatorBoxes sets IndicatorLoading while it shows the boxes, so clicks the controls
    // report during that time leave the masks alone.
    if (IndicatorLoading || !IsIndicatorRelay(relay)) {
        return;
    }
    for (int row = 0; row < ConditionRows; ++row) {
        unsigned mask = 0;
        for (int input = 0; input < ConditionInputs; ++input) {
            if (boxes[static_cast<std::size_t>(row)][static_cast<std::size_t>(input)]) {
                // Box n of a row sets bit n, e.g. the first and third boxes give mask 5.
                mask |= 1u << input;
            }
        }
        editIndicators_[MaskIndex(relay, row)] = static_cast<std::uint8_t>(mask);
    }
}

bool PeripheralForm::BlockUnchanged(const ImageBytes& image) const
{
    return std::equal(loadedBlock_.begin(), loadedBlock_.end(), image.begin());
}

bool PeripheralForm::Write(const PeripheralSettings& controls, ImageBytes& image) const
{
    // A block replaced since Load is left exactly as it now is.
    if (!BlockUnchanged(image)) {
        return false;
    }
    PeripheralSettings settings = controls;
    settings.SwitchConfig = editSwitches_;
    settings.IndicatorCondition = editIndicators_;
    // A role the list cannot show stays what it was until the user picks one.
    if (settings.Relay15Role == NoItem) {
        settings.Relay15Role = loaded_.Relay15Role;
    }
    if (settings.Relay16Role == NoItem) {
        settings.Relay16Role = loaded_.Relay16Role;
    }
    EncodePeripheralBlock(settings, image);
    // The pause shows rounded, and some codes do not come back from what they show (code 3
    // shows as 5 tenths, which encodes as 4). A pause left as shown keeps its code, so that
    // confirming the dialog does not move it.
    if (controls.SwitchDelay == loaded_.SwitchDelay) {
        // The high nibble keeps the enable bits just encoded; only the pause code in the low
        // nibble comes back from the snapshot.
        image[SwitchDelayAddress] =
            static_cast<std::uint8_t>((image[SwitchDelayAddress] & 0xF0u) | (loadedBlock_[SwitchDelayAddress] & 0x0Fu));
    }
    return true;
}

}  // namespace voskar
