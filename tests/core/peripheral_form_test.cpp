// The peripheral dialog's working copies and rules, without Qt.
#include <gtest/gtest.h>

#include <cstdint>

#include "peripheral_form.h"

namespace voskar {
namespace {

// An image whose block holds some of everything, and bytes the dialog must never write.
ImageBytes SampleImage()
{
    ImageBytes image{};
    for (int address = 0; address < PeripheralBlockSize; ++address) {
        image[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(0xA0 + address);
    }
    image[6] = 0x72;  // machine 1: motor, pulse 7
    image[7] = 0x01;  // machine 2: variable, pulse stored 0
    image[8] = 0x3B;  // machine 3: type 11, which the list lacks
    image[3] = 0x66;  // R15 role 2, R16 role 1, relay delay 3 s
    return image;
}

TEST(PeripheralForm, ShowsEachMachineFromItsOwnEntry)
{
    PeripheralForm form;
    form.Load(SampleImage());
    EXPECT_EQ(form.Machine(1), (MachineView{MotorContinuous, 7, false}));
    EXPECT_EQ(form.Machine(2), (MachineView{PulseVariable, 1, true}));
    EXPECT_EQ(form.Machine(3), (MachineView{NoItem, 3, false}));
    EXPECT_EQ(form.Machine(0), (MachineView{PulseShort, 1, false}));  // out of range: nothing read
    EXPECT_EQ(form.EditSwitches()[1], 0x01);                          // showing a stored pulse 0 as 1 stores nothing
}

TEST(PeripheralForm, TypeAndPulseEachKeepTheOtherField)
{
    PeripheralForm form;
    form.Load(ImageBytes{});
    form.ChooseType(1, MotorContinuous);
    form.ChooseType(2, PulseVariable);
    form.ChangePulse(2, 12);
    EXPECT_EQ(form.Machine(1), (MachineView{MotorContinuous, 1, false}));
    EXPECT_EQ(form.EditSwitches()[0], 0x02);
    EXPECT_EQ(form.EditSwitches()[1], 0xC1);

    form.ChooseType(2, PulseLong);  // the pulse disables but stays stored
    EXPECT_EQ(form.EditSwitches()[1], 0xC3);
    form.ChooseType(2, NoItem);
    form.ChooseType(9, PulseVariable);
    form.ChangePulse(0, 5);
    EXPECT_EQ(form.EditSwitches()[1], 0xC3);
}

TEST(PeripheralForm, UnknownTypeKeptUntilAnItemIsChosen)
{
    PeripheralForm form;
    form.Load(SampleImage());
    form.ChangePulse(3, 5);
    EXPECT_EQ(form.EditSwitches()[2], 0x5B);
    form.ChooseType(3, PulseShort);
    EXPECT_EQ(form.EditSwitches()[2], 0x50);
}

TEST(PeripheralForm, EnablingRules)
{
    struct Case {
        int Item;
        bool Pulse, Signal, Sensor;
    };
    const Case cases[] = {{NoItem, false, false, false},
                          {0, false, false, false},
                          {1, true, true, false},
                          {2, false, true, true},
                          {3, false, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(PulseEnabled(c.Item), c.Pulse) << c.Item;
        EXPECT_EQ(RelaySignalEnabled(c.Item), c.Signal) << c.Item;
        EXPECT_EQ(RelaySensorEnabled(c.Item), c.Sensor) << c.Item;
    }
}

TEST(PeripheralForm, ClickRebuildsAllFourMasksOfTheRelay)
{
    PeripheralForm form;
    ImageBytes image{};
    image[16] = 0xFF;  // R9 keeps its masks while R10 is edited
    form.Load(image);
    IndicatorBoxes boxes{};
    boxes[0][1] = true;  // S2
    boxes[3][7] = true;  // rD8
    form.IndicatorBoxesClicked(10, boxes);

    const std::array<std::uint8_t, 16> expected{0xFF, 0, 0, 0, 0x02, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(form.EditIndicators(), expected);
    EXPECT_EQ(form.IndicatorBoxesOf(10), boxes);
    EXPECT_EQ(form.IndicatorBoxesOf(9)[0][7], true);
    EXPECT_EQ(form.IndicatorBoxesOf(13), IndicatorBoxes{});

    form.IndicatorBoxesClicked(13, IndicatorBoxes{});
    EXPECT_EQ(form.EditIndicators(), expected);
}

TEST(PeripheralForm, LoadingBoxesNeverChangesAMask)
{
    PeripheralForm form;
    ImageBytes image{};
    image[20] = 0x02;
    form.Load(image);
    bool loadingWhileShown = false;
    // A box that reports every change, as a check box does when it is set.
    form.LoadIndicatorBoxes(10, [&](const IndicatorBoxes&) {
        loadingWhileShown = form.IndicatorLoading;
        form.IndicatorBoxesClicked(10, IndicatorBoxes{});
    });
    EXPECT_TRUE(loadingWhileShown);
    EXPECT_FALSE(form.IndicatorLoading);
    EXPECT_EQ(form.EditIndicators()[4], 0x02);
}

TEST(PeripheralForm, WritesEditsAndLeavesTheUnknownBytes)
{
    const ImageBytes before = SampleImage();
    ImageBytes image = before;
    PeripheralForm form;
    PeripheralSettings controls = form.Load(image);
    form.ChooseType(2, MotorContinuous);
    IndicatorBoxes boxes{};
    boxes[2][0] = true;
    form.IndicatorBoxesClicked(12, boxes);
    controls.SwitchDelay = 5;
    controls.IndicatorEnable = {true, false, false, false};
    controls.Relay15Role = NoItem;  // keeps role 2
    controls.Relay16Role = RouteRelay;

    ASSERT_TRUE(form.Write(controls, image));
    EXPECT_EQ(image[5], 0x14);
    EXPECT_EQ(image[7], 0x02);
    EXPECT_EQ(image[8], 0x3B);
    EXPECT_EQ(image[3], 0x26);
    EXPECT_EQ(image[28], 0x00);
    EXPECT_EQ(image[29], 0x00);
    EXPECT_EQ(image[30], 0x01);
    for (const int address : {0, 14, 15, 32, 40, 47, 48, 815}) {
        EXPECT_EQ(image[static_cast<std::size_t>(address)], before[static_cast<std::size_t>(address)]) << address;
    }
}

TEST(PeripheralForm, UnknownRoleKeptWhenNoItemIsChosen)
{
    ImageBytes image{};
    image[3] = 0xF7;  // both roles 3, odd delay 7 shown as 4 s
    PeripheralForm form;
    const PeripheralSettings controls = form.Load(image);
    PeripheralSettings none = controls;
    none.Relay15Role = NoItem;
    none.Relay16Role = NoItem;
    ASSERT_TRUE(form.Write(none, image));
    EXPECT_EQ(image[3], 0xF8);
}

TEST(PeripheralForm, PauseLeftAsShownKeepsItsCode)
{
    // code -> shown tenths -> code again differs for 1, 3, 6, 8, 11 and 13
    for (int code = 0; code <= 15; ++code) {
        ImageBytes image{};
        image[5] = static_cast<std::uint8_t>(0x90 | code);
        PeripheralForm form;
        PeripheralSettings controls = form.Load(image);
        ASSERT_TRUE(form.Write(controls, image));
        EXPECT_EQ(image[5], 0x90 | code) << "code " << code;

        controls.SwitchDelay = 25;  // a pause the user set is encoded
        form.Load(image);
        ASSERT_TRUE(form.Write(controls, image));
        EXPECT_EQ(image[5], 0x9F) << "code " << code;
    }
}

TEST(PeripheralForm, WritesNothingOnceTheBlockWasReplaced)
{
    ImageBytes image{};
    PeripheralForm form;
    PeripheralSettings controls = form.Load(image);
    controls.SwitchDelay = 25;

    image[47] = 0x01;  // a read filled the block while the dialog was open
    ImageBytes replaced = image;
    EXPECT_FALSE(form.BlockUnchanged(image));
    EXPECT_FALSE(form.Write(controls, image));
    EXPECT_EQ(image, replaced);

    image[100] = 0x55;  // the routes are not the dialog's concern
    form.Load(image);
    image[200] = 0x66;
    EXPECT_TRUE(form.Write(controls, image));
    EXPECT_EQ(image[5], 0x0F);
}

}  // namespace
}  // namespace voskar
