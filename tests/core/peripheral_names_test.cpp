// The table of peripheral settings: the dialog's words and values, and every byte the dialog
// edits named by a setting stored there.

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "peripheral_names.h"
#include "vsk_var1.h"

using namespace voskar;

namespace {

const NamedValue& Setting(const std::vector<NamedValue>& values, const std::string& name)
{
    for (const NamedValue& v : values) {
        if (v.Name == name) {
            return v;
        }
    }
    throw std::runtime_error("no setting " + name);
}

}  // namespace

TEST(PeripheralNames, SettingsInTheDialogsWordsAndValues)
{
    ImageBytes image{};
    image[1] = 0x3C;   // R16: signal 12, sensor 4
    image[2] = 0xA0;   // R15: signal 0 (shown as 1), sensor 11 (shown as 8)
    image[3] = 0x66;   // R15 role 2, R16 role 1, delay 3 s
    image[4] = 0x09;   // collision guard, secured shunting
    image[5] = 0x53;   // R9 and R11 indicators, pause code 3
    image[6] = 0xC1;   // machine 1 variable, pulse 12
    image[8] = 0x03;   // machine 3 long pulse, pulse 0 (shown as 1)
    image[13] = 0x7B;  // machine 8 type 11, which no item shows
    image[20] = 0x02;  // R10: S2 ...
    image[23] = 0x80;  // ... and rD8
    struct Case {
        const char* name;
        const char* group;
        const char* label;
        const char* shown;
    };
    const Case cases[] = {
        {"SwitchDelay", "Prodleva mezi přestavníky", "prodleva mezi přestavníky", "5"},
        {"RelayOnDelay", "Zpoždění sepnutí relé", "relé, zpoždění sepnutí", "3"},
        {"Relay15Role", "Relé 15, 16", "relé 15, funkce", "přepínání BG (DCC provoz)"},
        {"Relay16Role", "Relé 15, 16", "relé 16, funkce", "zapnutí izol. úseku"},
        {"Relay15Signal", "Relé 15, 16", "relé 15, č. návěsti", "1"},
        {"Relay15Sensor", "Relé 15, 16", "relé 15, č. senzoru", "8"},
        {"Relay16Signal", "Relé 15, 16", "relé 16, č. návěsti", "12"},
        {"Relay16Sensor", "Relé 15, 16", "relé 16, č. senzoru", "4"},
        {"DccCollisionGuard", "Volby vstupů", "Ošetřit kolizi sepnutí relé při jízdě na stejnou kolej", "ano"},
        {"InvertDetectors", "Volby vstupů", "Invertovat vstupy detektorů DET1..8 (L=volno)", "ne"},
        {"SecuredShunting", "Volby vstupů", "Zabezpečený posun (znak BÍLÁ)", "ano"},
        {"SwitchType1", "Přestavníky", "přestavník 1, typ", "pulsní, variab."},
        {"SwitchPulse1", "Přestavníky", "přestavník 1, puls", "12"},
        {"SwitchType3", "Přestavníky", "přestavník 3, typ", "pulsní, 0.3sec"},
        {"SwitchPulse3", "Přestavníky", "přestavník 3, puls", "1"},
        {"SwitchType8", "Přestavníky", "přestavník 8, typ", "neznámý typ 11"},
        {"IndicatorEnableR9", "Indikace obsazení R9..R12", "relé 9, aktivace INDIKATORU", "ano"},
        {"IndicatorEnableR10", "Indikace obsazení R9..R12", "relé 10, aktivace INDIKATORU", "ne"},
        {"IndicatorConditionR10", "Indikace obsazení R9..R12", "relé 10, podmínky obsazení", "S2 rD8"},
        {"IndicatorConditionR11", "Indikace obsazení R9..R12", "relé 11, podmínky obsazení", "--"},
    };
    const std::vector<NamedValue> values = NamedPeripheralValues(image);
    for (const Case& c : cases) {
        const NamedValue& v = Setting(values, c.name);
        EXPECT_EQ(v.Group, c.group) << c.name;
        EXPECT_EQ(v.Label, c.label) << c.name;
        EXPECT_EQ(v.Shown, c.shown) << c.name;
    }
    image[3] = 0xF0;  // roles 3, which the editor never writes
    EXPECT_EQ(Setting(NamedPeripheralValues(image), "Relay15Role").Shown, "neznámá funkce 3");
}

// Every bit of a byte the dialog edits is flipped alone: whatever shows the change must say it is
// stored in that byte, and each such byte must change some setting.
TEST(PeripheralNames, EveryEditedByteIsNamedBySettingsStoredThere)
{
    const ImageBytes zero{};
    const std::vector<NamedValue> before = NamedPeripheralValues(zero);
    for (int byte = 1; byte < 32; ++byte) {
        if (byte == 14 || byte == 15) {
            continue;  // the module's own, which the dialog never writes
        }
        bool named = false;
        for (int bit = 0; bit < 8; ++bit) {
            ImageBytes image = zero;
            image[static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(1u << bit);
            const std::vector<NamedValue> after = NamedPeripheralValues(image);
            ASSERT_EQ(after.size(), before.size());
            for (std::size_t i = 0; i < after.size(); ++i) {
                if (after[i].Shown != before[i].Shown || after[i].Value != before[i].Value) {
                    named = true;
                    EXPECT_TRUE(after[i].FirstByte <= byte && byte <= after[i].LastByte)
                        << after[i].Name << " changed by byte " << byte << " bit " << bit;
                }
            }
        }
        EXPECT_TRUE(named) << "byte " << byte;
    }
}

// A printed list puts each heading once: the settings of one group stand together.
TEST(PeripheralNames, EachGroupIsOneRun)
{
    std::vector<std::string> headings;
    for (const NamedValue& v : NamedPeripheralValues(ImageBytes{})) {
        EXPECT_FALSE(v.Label.empty()) << v.Name;
        if (headings.empty() || headings.back() != v.Group) {
            headings.push_back(v.Group);
        }
    }
    const std::set<std::string> distinct(headings.begin(), headings.end());
    EXPECT_EQ(distinct.size(), headings.size());
    EXPECT_EQ(distinct.count(""), 0u);
}
