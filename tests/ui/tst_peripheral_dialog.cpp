// The peripheral dialog: machines and indicator relays through their shared controls, the relay
// role rules, what OK writes and what Cancel does not, bad input, and one writer at a time.

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

#include "DLGkongiVYH.h"
#include "radio_group.h"
#include "ui_test_support.h"

using namespace voskar;
using namespace voskar::test;

namespace {

// The dialog of a fresh program, shown (not modal: the test drives it directly).
class Fixture {
public:
    // Starts the program and then loads the given image into the configuration. The default
    // argument is a value-initialised image, so a plain Fixture begins with every configuration
    // byte zero.
    explicit Fixture(const ImageBytes& image = {})
    {
        app.Start();
        app.Config.SetImage(image);
    }
    // Hiding on destruction leaves no dialog shown after a test. That includes a test that
    // returned early on a failed QCOMPARE or QVERIFY.
    ~Fixture() { dialog().hide(); }

    // The dialog is fetched through the main form on every call, so the fixture keeps no pointer
    // of its own that could go stale.
    TFormKonfVYH2& dialog() { return app.Form().FormKonfVYH2(); }
    void show() { dialog().show(); }

    // Each lookup goes through find, which stops the whole run with qFatal when the name is
    // missing. A renamed control therefore fails loudly instead of crashing on a null pointer.
    QSpinBox* spin(const QString& name) { return find<QSpinBox>(name); }
    QAbstractButton* button(const QString& name) { return find<QAbstractButton>(name); }
    RadioGroup* group(const QString& name) { return find<RadioGroup>(name); }
    void click(const QString& name) { button(name)->click(); }
    bool checked(const QString& name) { return button(name)->isChecked(); }

    // Types into a spin edit as the user does, without leaving it.
    void type(const QString& name, const QString& text)
    {
        // selectAll followed by Backspace empties the edit. keyClicks then sends one key press per
        // character, so the spin box sees every partial text a user would produce.
        spin(name)->selectAll();
        QTest::keyClick(spin(name), Qt::Key_Backspace);
        QTest::keyClicks(spin(name), text);
    }
    // Leaving the field settles what was typed.
    void leave(const QString& name)
    {
        // A FocusOut event is sent straight to the spin box rather than moving focus. This settles
        // the typed text without handing focus to another widget and without needing the window to
        // be active.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(spin(name), &out);
    }
    // True only when the dialog both reports Accepted and has hidden itself. An OK the dialog
    // refuses leaves it visible, and this returns false.
    bool ok()
    {
        click(QStringLiteral("BtOK1"));
        return dialog().result() == QDialog::Accepted && !dialog().isVisible();
    }

    // Public so that tests can read and replace the configuration and inspect the messages the
    // presenter showed.
    TestApp app;

private:
    // findChild searches all descendants of the dialog by object name, so controls inside tab
    // pages are found as well.
    template <typename T>
    T* find(const QString& name)
    {
        T* widget = dialog().findChild<T*>(name);
        if (widget == nullptr) {
            qFatal("no control %s", qPrintable(name));
        }
        return widget;
    }
};

// Builds an all-zero image and then sets the listed bytes in order, so a later pair for the same
// address overwrites an earlier one.
ImageBytes Image(std::initializer_list<std::pair<int, std::uint8_t>> bytes)
{
    ImageBytes image{};
    for (const auto& [address, value] : bytes) {
        image[static_cast<std::size_t>(address)] = value;
    }
    return image;
}

// Every byte of the configuration different, so that a stray write shows.
ImageBytes Patterned()
{
    // The value is truncated to eight bits: address 0 gets 11 (0x0b), address 1 gets 48 (0x30),
    // address 7 gets 270 - 256 = 14. Because 37 is odd, addresses fewer than 256 apart never share
    // a value.
    ImageBytes image{};
    for (int address = 0; address < ConfigSize; ++address) {
        image[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(address * 37 + 11);
    }
    return image;
}

// The range is inclusive and each byte is printed as two lowercase hex digits, for example 0x02,
// 0xc1 becomes "02 c1". Comparing these strings lets a failing QCOMPARE print exactly which bytes
// differ.
QString Hex(const ImageBytes& image, int first, int last)
{
    QStringList bytes;
    for (int address = first; address <= last; ++address) {
        bytes << QStringLiteral("%1").arg(image[static_cast<std::size_t>(address)], 2, 16, QLatin1Char('0'));
    }
    return bytes.join(QLatin1Char(' '));
}

}  // namespace

// Each private slot runs as one test function. A slot with the _data suffix supplies the rows for
// the slot of the same name without it.
class PeripheralDialogTest : public QObject {
    Q_OBJECT

private slots:
    void machinesKeepTheirOwnTypeAndPulse();
    void indicatorMasksFollowTheBoxesOfTheSelectedRelay();
    void relayRoleEnablesItsFields_data();
    void relayRoleEnablesItsFields();
    void disabledFieldsAreWrittenAndAZeroBlockGetsSignalOne();
    void indicatorEnableAndPauseShareByteFive();
    void cancelWritesNothingAndReopeningShowsTheStoredValues_data();
    void cancelWritesNothingAndReopeningShowsTheStoredValues();
    void valuesNoControlCanShow();
    void unchangedPauseKeepsItsStoredCode();
    void badInputComesBackIntoRange_data();
    void badInputComesBackIntoRange();
    void selectorsIgnoreANumberBeingTyped_data();
    void selectorsIgnoreANumberBeingTyped();
    void blockReplacedWhileOpenIsNotOverwritten();
    void restoreAfterMinimisingKeepsTheEntries();
    void acceptedOkMarksTheConfigurationUnsaved_data();
    void acceptedOkMarksTheConfigurationUnsaved();
    void everyControlIsReachableByKeyboardAndNamed();
    void fixedFrameWithEveryTabCaptionInFull();
};

void PeripheralDialogTest::machinesKeepTheirOwnTypeAndPulse()
{
    Fixture f;
    f.show();
    // Machine 1 is made a motor first, and the pulse field must close for that type.
    f.spin("SEdit1")->setValue(1);
    f.click("RGtyp1Item2");  // motor
    QVERIFY(!f.spin("SEpulsVar1")->isEnabled());
    // Machine 2 then gets the variable pulse and the value 12, before its type is changed away and
    // back.
    f.spin("SEdit1")->setValue(2);
    f.click("RGtyp1Item1");  // variable pulse
    QVERIFY(f.spin("SEpulsVar1")->isEnabled());
    f.spin("SEpulsVar1")->setValue(12);
    f.click("RGtyp1Item3");  // another type disables the pulse and keeps it stored
    QVERIFY(!f.spin("SEpulsVar1")->isEnabled());
    f.click("RGtyp1Item1");

    // Switching back to machine 1 must restore its motor type and a pulse of 1, not the 12 just
    // entered for machine 2.
    f.spin("SEdit1")->setValue(1);
    QVERIFY(f.checked("RGtyp1Item2"));
    QCOMPARE(f.spin("SEpulsVar1")->value(), 1);
    QVERIFY(!f.spin("SEpulsVar1")->isEnabled());
    // Machine 2 must show its 12 again, which proves each machine keeps its own type and pulse
    // rather than sharing the controls' last values.
    f.spin("SEdit1")->setValue(2);
    QCOMPARE(f.spin("SEpulsVar1")->value(), 12);

    QVERIFY(f.ok());
    // Only the first two of the eight compared bytes are non-zero, so choosing machines 1 and 2
    // wrote no byte of the machines after them.
    QCOMPARE(Hex(f.app.Config.ModuleImage(), 6, 13), QStringLiteral("02 c1 00 00 00 00 00 00"));
}

void PeripheralDialogTest::indicatorMasksFollowTheBoxesOfTheSelectedRelay()
{
    // Bytes 16 to 19 are seeded so that relay 9 has boxes ticked. The final comparison then shows
    // whether editing relay 10 disturbed them.
    Fixture f(Image({{16, 0x11}, {17, 0x22}, {18, 0x33}, {19, 0x44}}));
    f.show();
    f.spin("SEreleIND1")->setValue(10);
    f.click("CBsn2");
    f.click("CBdetR8");
    // Returning to relay 9 must show its stored boxes and none of the boxes just ticked for relay
    // 10.
    f.spin("SEreleIND1")->setValue(9);
    QVERIFY(f.checked("CBsn1") && f.checked("CBsn5") && f.checked("CBdet2") && f.checked("CBsnR1"));
    QVERIFY(!f.checked("CBsn2") && !f.checked("CBdetR8"));
    f.spin("SEreleIND1")->setValue(10);
    QVERIFY(f.checked("CBsn2") && f.checked("CBdetR8"));
    QVERIFY(!f.checked("CBsn1") && !f.checked("CBdet2"));

    QVERIFY(f.ok());
    // Relay 9's seeded bytes come back unchanged, and the two boxes ticked for relay 10 appear as
    // 02 and 80 in the bytes that follow.
    QCOMPARE(Hex(f.app.Config.ModuleImage(), 16, 31),
             QStringLiteral("11 22 33 44 02 00 00 80 00 00 00 00 00 00 00 00"));
}

void PeripheralDialogTest::relayRoleEnablesItsFields_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("signalEnabled");
    QTest::addColumn<bool>("sensorEnabled");
    // Each object-name suffix gets three rows, one per role index 0, 1 and 2, giving which of the
    // signal and sensor fields that role opens.
    for (const char* suffix : {"14", "15"}) {
        QTest::addRow("R%s route relay", suffix) << suffix << 0 << false << false;
        QTest::addRow("R%s isolated section", suffix) << suffix << 1 << true << false;
        QTest::addRow("R%s BG switch", suffix) << suffix << 2 << true << true;
    }
}

void PeripheralDialogTest::relayRoleEnablesItsFields()
{
    QFETCH(QString, suffix);
    QFETCH(int, role);
    QFETCH(bool, signalEnabled);
    QFETCH(bool, sensorEnabled);
    // Loaded with the other roles, then chosen by the user.
    for (const bool byClick : {false, true}) {
        // In the click pass the image stores the next role, so the click really changes the group.
        // For example, role 2 loads with stored 0 and is then clicked to 2.
        const int stored = byClick ? (role + 1) % 3 : role;
        // The same role is put in bits 4-5 and 6-7 of byte 3, so both relays load with it. For
        // example, stored 2 gives 2<<4 | 2<<6 = 0x20 | 0x80 = 0xA0.
        Fixture f(Image({{3, static_cast<std::uint8_t>(stored << 4 | stored << 6)}}));
        f.show();
        if (byClick) {
            f.click(QStringLiteral("RGrele%1Item%2").arg(suffix).arg(role));
        }
        // In both passes the group must end on the row's role, and the two fields must follow that
        // role whether it was loaded or clicked.
        QCOMPARE(f.group("RGrele" + suffix)->ItemIndex(), role);
        QCOMPARE(f.spin("SEnavestR" + suffix)->isEnabled(), signalEnabled);
        QCOMPARE(f.spin("SEsenzorR" + suffix)->isEnabled(), sensorEnabled);
    }
}

void PeripheralDialogTest::disabledFieldsAreWrittenAndAZeroBlockGetsSignalOne()
{
    {
        Fixture f;
        f.show();
        QVERIFY(f.checked("RGrele14Item0"));
        QVERIFY(!f.spin("SEnavestR14")->isEnabled() && !f.spin("SEsenzorR14")->isEnabled());
        QVERIFY(f.ok());
        // On an all-zero block OK writes 0x01 into bytes 1 and 2 even though both signal fields
        // are disabled, and leaves every other byte of 0 to 47 at zero.
        ImageBytes expected{};
        expected[1] = 0x01;
        expected[2] = 0x01;
        QCOMPARE(Hex(f.app.Config.ModuleImage(), 0, 47), Hex(expected, 0, 47));
    }
    {
        // R15 watches signal 5 and sensor 4 as a BG switch; made a route relay, both stay.
        Fixture f(Image({{2, 0x35}, {3, 0x20}}));
        f.show();
        f.click("RGrele14Item0");
        QVERIFY(!f.spin("SEnavestR14")->isEnabled() && !f.spin("SEsenzorR14")->isEnabled());
        QVERIFY(f.ok());
        // Byte 2 keeps the 0x35 of the disabled fields after the role change. Byte 1, which was
        // zero, becomes 01, and byte 3 drops to 00 for the route relay roles.
        QCOMPARE(Hex(f.app.Config.ModuleImage(), 1, 3), QStringLiteral("01 35 00"));
    }
}

void PeripheralDialogTest::indicatorEnableAndPauseShareByteFive()
{
    Fixture f;
    f.show();
    // The indicator enable box and the pause are both set, so the single byte they share must
    // carry both.
    f.click("CBrele9");
    f.spin("SEdelayVYH")->setValue(5);
    QVERIFY(f.ok());
    // The pause of 5 tenths encodes as code 4 in the low nibble, and the enable box supplies 0x10.
    // Together they give 0x14.
    QCOMPARE(f.app.Config.ModuleImage()[5], 0x14);
}

void PeripheralDialogTest::cancelWritesNothingAndReopeningShowsTheStoredValues_data()
{
    QTest::addColumn<QString>("how");
    // The three rows are the three ways a user can dismiss the dialog without accepting it.
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("close box") << "close";
    QTest::newRow("Escape") << "Escape";
}

void PeripheralDialogTest::cancelWritesNothingAndReopeningShowsTheStoredValues()
{
    QFETCH(QString, how);
    // A patterned image means any byte written by mistake differs from the stored one.
    const ImageBytes stored = Patterned();
    Fixture f(stored);
    f.show();
    // The tab and both selectors are moved first. They are expected to stay where they were left
    // after the dialog is dismissed.
    f.dialog().findChild<QTabWidget*>()->setCurrentIndex(4);
    f.spin("SEdit1")->setValue(3);
    f.spin("SEreleIND1")->setValue(11);
    // The values shown for the chosen machine, relay and options are recorded, then each one is
    // flipped to some other value before dismissing.
    const bool shownType = f.checked("RGtyp1Item0");
    const bool shownBox = f.checked("CBsn1");
    const int shownPause = f.spin("SEdelayVYH")->value();
    const bool shownGuard = f.checked("CBdccMode");
    const int shownRole = f.group("RGrele15")->ItemIndex();

    f.click(shownType ? "RGtyp1Item1" : "RGtyp1Item0");
    f.click("CBsn1");
    f.spin("SEdelayVYH")->setValue(shownPause == 0 ? 25 : 0);
    f.click("CBdccMode");
    f.click(shownRole == 2 ? "RGrele15Item0" : "RGrele15Item2");
    if (how == QLatin1String("Cancel")) {
        f.click("BtCancel1");
    } else if (how == QLatin1String("close")) {
        f.dialog().close();
    } else {
        QTest::keyClick(&f.dialog(), Qt::Key_Escape);
    }
    QCOMPARE(f.dialog().result(), int(QDialog::Rejected));
    QVERIFY(!f.dialog().isVisible());
    // The configuration must be byte-for-byte the stored image, so none of the flipped values
    // reached it.
    QVERIFY(f.app.Config.ModuleImage() == stored);

    // After reopening, the tab and the two selectors remain as left, but every flipped value is
    // back to what the stored image gives.
    f.show();
    QCOMPARE(f.spin("SEdit1")->value(), 3);
    QCOMPARE(f.spin("SEreleIND1")->value(), 11);
    QCOMPARE(f.dialog().findChild<QTabWidget*>()->currentIndex(), 4);
    QCOMPARE(f.checked("RGtyp1Item0"), shownType);
    QCOMPARE(f.checked("CBsn1"), shownBox);
    QCOMPARE(f.spin("SEdelayVYH")->value(), shownPause);
    QCOMPARE(f.checked("CBdccMode"), shownGuard);
    QCOMPARE(f.group("RGrele15")->ItemIndex(), shownRole);
    // The reopened dialog must still accept OK after a rejection.
    QVERIFY(f.ok());
}

void PeripheralDialogTest::valuesNoControlCanShow()
{
    // Machine types 4..15 with pulse 0, R16 with signal 0 and sensor 16, R15 with sensor 10,
    // both roles 3 with the odd relay delay 7, the upper option bits set.
    ImageBytes image = Patterned();
    const std::pair<int, std::uint8_t> odd[] = {{1, 0xF0}, {2, 0x9C}, {3, 0xF7}, {4, 0xF5},
                                                {5, 0x3F}, {6, 0x0A}, {7, 0x04}, {8, 0xFF}};
    for (const auto& [address, value] : odd) {
        image[static_cast<std::size_t>(address)] = value;
    }
    Fixture f(image);
    f.show();
    f.spin("SEdit1")->setValue(1);
    // An unknown machine type leaves no radio item checked, which ItemIndex reports as -1. The
    // pulse then shows 1 for the stored 0 and stays disabled.
    QCOMPARE(f.group("RGtyp1")->ItemIndex(), -1);
    QCOMPARE(f.spin("SEpulsVar1")->value(), 1);
    QVERIFY(!f.spin("SEpulsVar1")->isEnabled());
    QCOMPARE(f.group("RGrele14")->ItemIndex(), -1);
    QCOMPARE(f.group("RGrele15")->ItemIndex(), -1);
    QVERIFY(!f.spin("SEnavestR14")->isEnabled() && !f.spin("SEsenzorR15")->isEnabled());
    // Stored values outside a spin box's range are shown clamped: signal 0 as 1 and sensor 16 or
    // 10 as 8.
    QCOMPARE(f.spin("SEnavestR15")->value(), 1);
    QCOMPARE(f.spin("SEsenzorR15")->value(), 8);
    QCOMPARE(f.spin("SEsenzorR14")->value(), 8);
    QCOMPARE(f.spin("SEdelay")->value(), 4);
    QCOMPARE(f.spin("SEdelayVYH")->value(), 24);
    QVERIFY(f.checked("CBrele9") && f.checked("CBrele10") && !f.checked("CBrele11"));

    QVERIFY(f.ok());
    // Every byte outside 1 to 4 must come back as loaded, including the unknown types and the
    // upper option bits.
    ImageBytes expected = image;
    expected[1] = 0x71;  // signal shown as 1, sensor as 8
    expected[2] = 0x7C;
    expected[3] = 0xF8;  // roles kept, delay 4 s
    expected[4] = 0x05;
    QCOMPARE(Hex(f.app.Config.ModuleImage(), 0, ConfigLastAddress), Hex(expected, 0, ConfigLastAddress));

    // Choosing an item replaces the unknown value; the stored pulse 0 stays until edited.
    f.show();
    f.click("RGtyp1Item1");
    QCOMPARE(f.spin("SEpulsVar1")->value(), 1);
    QVERIFY(f.spin("SEpulsVar1")->isEnabled());
    f.click("RGrele14Item1");
    QVERIFY(f.ok());
    // Choosing items for machine 1 and relay R14 changes only the bytes compared here.
    QCOMPARE(Hex(f.app.Config.ModuleImage(), 3, 6), QStringLiteral("d8 05 3f 01"));
}

void PeripheralDialogTest::unchangedPauseKeepsItsStoredCode()
{
    // Code 3 shows as 5 tenths, and 5 tenths would encode as code 4: OK without touching the
    // pause must not move it. A pause the user sets is encoded.
    Fixture f(Image({{5, 0xF3}}));
    f.show();
    // The stored code shows as 5 tenths, and OK without touching the field must write back 0xF3
    // unchanged.
    QCOMPARE(f.spin("SEdelayVYH")->value(), 5);
    QVERIFY(f.ok());
    QCOMPARE(f.app.Config.ModuleImage()[5], 0xF3);

    f.show();
    f.spin("SEdelayVYH")->setValue(6);
    // Moving the value away and back to what was shown still counts as untouched, so the code
    // stays 3.
    f.spin("SEdelayVYH")->setValue(5);  // back to what was shown
    QVERIFY(f.ok());
    QCOMPARE(f.app.Config.ModuleImage()[5], 0xF3);

    f.show();
    f.spin("SEdelayVYH")->setValue(4);
    QVERIFY(f.ok());
    QCOMPARE(f.app.Config.ModuleImage()[5], 0xF3);  // 4 tenths is code 3 as well

    f.show();
    f.spin("SEdelayVYH")->setValue(6);
    QVERIFY(f.ok());
    // A pause of 6 tenths is encoded as code 4 in the low nibble, and the upper four bits of 0xF3
    // are kept, which gives 0xF4.
    QCOMPARE(f.app.Config.ModuleImage()[5], 0xF4);
}

void PeripheralDialogTest::badInputComesBackIntoRange_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("byte");
    // Machine 1 has the variable pulse and both relays are BG switches, so every field is open.
    QTest::newRow("pulse above") << "SEpulsVar1"
                                 << "99" << 15 << 6 << 0xF1;
    QTest::newRow("pulse 0") << "SEpulsVar1"
                             << "0" << 1 << 6 << 0x11;
    QTest::newRow("pulse text") << "SEpulsVar1"
                                << "abc" << 1 << 6 << 0x11;
    // The pause is clamped to 25 tenths, which encodes as code 15 (0x0F). Negative or non-numeric
    // input settles at 0.
    QTest::newRow("pause above") << "SEdelayVYH"
                                 << "99" << 25 << 5 << 0x0F;
    QTest::newRow("pause negative") << "SEdelayVYH"
                                    << "-4" << 0 << 5 << 0x00;
    QTest::newRow("pause text") << "SEdelayVYH"
                                << "x1" << 0 << 5 << 0x00;
    // The relay delay lives in byte 3 beside the roles. Its stored 0xA0 keeps the roles when the
    // delay becomes 0x0A or 0x00.
    QTest::newRow("relay delay above") << "SEdelay"
                                       << "6" << 5 << 3 << 0xAA;
    QTest::newRow("relay delay empty") << "SEdelay"
                                       << "" << 0 << 3 << 0xA0;
    QTest::newRow("R15 signal above") << "SEnavestR14"
                                      << "16" << 15 << 2 << 0x0F;
    QTest::newRow("R15 signal text") << "SEnavestR14"
                                     << "ab" << 1 << 2 << 0x01;
    QTest::newRow("R15 sensor above") << "SEsenzorR14"
                                      << "9" << 8 << 2 << 0x71;
    QTest::newRow("R15 sensor 0") << "SEsenzorR14"
                                  << "0" << 1 << 2 << 0x01;
    // Negative numbers and exponent notation are not accepted as numbers and settle at the field's
    // minimum of 1.
    QTest::newRow("R16 signal negative") << "SEnavestR15"
                                         << "-1" << 1 << 1 << 0x01;
    QTest::newRow("R16 signal exponent") << "SEnavestR15"
                                         << "1e3" << 1 << 1 << 0x01;
    QTest::newRow("R16 sensor above") << "SEsenzorR15"
                                      << "12" << 8 << 1 << 0x71;
    QTest::newRow("R16 sensor text") << "SEsenzorR15"
                                     << "?" << 1 << 1 << 0x01;
}

void PeripheralDialogTest::badInputComesBackIntoRange()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(int, address);
    QFETCH(int, byte);
    // Byte 40 belongs to none of the fields under test and must survive OK. Byte 3 opens both
    // relays, as traced above for 0xA0.
    const ImageBytes stored = Image({{3, 0xA0}, {6, 0x71}, {40, 0x5A}});
    Fixture f(stored);
    f.show();
    f.type(name, typed);
    f.leave(name);
    QCOMPARE(f.spin(name)->value(), value);
    // The text must be rewritten as well as the value, so the field never shows the rejected
    // input.
    QCOMPARE(f.spin(name)->text(), QString::number(value));
    QVERIFY(f.ok());

    ImageBytes expected = stored;
    // Bytes 1 and 2 become 0x01 as they do for a zero block. A row whose address is 1 or 2 then
    // overrides that with its own byte.
    expected[1] = 0x01;
    expected[2] = 0x01;
    expected[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(byte);
    QCOMPARE(Hex(f.app.Config.ModuleImage(), 0, 47), Hex(expected, 0, 47));
}

void PeripheralDialogTest::selectorsIgnoreANumberBeingTyped_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("settled");
    QTest::addColumn<QString>("shownAfter");  // a button checked once the number settles
    // No prefix of the typed text is a valid number: "12" would show machine 1 on its way.
    QTest::newRow("machine 9") << "SEdit1"
                               << "9" << 8 << "RGtyp1Item1";
    QTest::newRow("machine negative") << "SEdit1"
                                      << "-4" << 1 << "RGtyp1Item3";
    QTest::newRow("machine 0") << "SEdit1"
                               << "0" << 1 << "RGtyp1Item3";
    QTest::newRow("machine text") << "SEdit1"
                                  << "x" << 1 << "RGtyp1Item3";
    QTest::newRow("relay 13") << "SEreleIND1"
                              << "13" << 12 << "CBsn8";
    QTest::newRow("relay 8") << "SEreleIND1"
                             << "8" << 9 << "CBsn2";
    QTest::newRow("relay empty") << "SEreleIND1"
                                 << "" << 9 << "CBsn2";
}

void PeripheralDialogTest::selectorsIgnoreANumberBeingTyped()
{
    QFETCH(QString, selector);
    QFETCH(QString, typed);
    QFETCH(int, settled);
    QFETCH(QString, shownAfter);
    // Machine 1 pulse-long, 3 motor with pulse 7, 8 variable with pulse 3; R9 S2, R11 S1, R12 S8.
    const ImageBytes stored = Image({{6, 0x13}, {8, 0x72}, {13, 0x31}, {16, 0x02}, {24, 0x01}, {28, 0x80}});
    Fixture f(stored);
    f.show();
    // Machine 3 and relay 11 are selected first, so the checks below show whether partial typing
    // switched away from them.
    f.spin("SEdit1")->setValue(3);
    f.spin("SEreleIND1")->setValue(11);

    f.type(selector, typed);
    // While the text is being typed, the dialog must still show machine 3 as a motor with pulse 7
    // and relay 11 with CBsn1.
    QVERIFY(f.checked("RGtyp1Item2"));
    QCOMPARE(f.spin("SEpulsVar1")->value(), 7);
    QVERIFY(f.checked("CBsn1"));
    // Leaving the field clamps the number: machine "9" becomes 8, relay "8" or empty becomes 9 and
    // "13" becomes 12. Only then does the shown machine or relay change.
    f.leave(selector);
    QCOMPARE(f.spin(selector)->value(), settled);
    QVERIFY(f.checked(shownAfter));

    QVERIFY(f.ok());
    // Bytes 6 to 31 equal the stored image, so showing a selection writes nothing by itself.
    QCOMPARE(Hex(f.app.Config.ModuleImage(), 6, 31), Hex(stored, 6, 31));
}

void PeripheralDialogTest::blockReplacedWhileOpenIsNotOverwritten()
{
    Fixture f;
    f.show();
    // These edits are pending in the dialog when the block underneath it is replaced.
    f.spin("SEdit1")->setValue(1);
    f.click("RGtyp1Item2");
    f.spin("SEdelay")->setValue(5);
    f.click("CBzabPosun");

    // A read from the module completes behind the dialog.
    ImageBytes replaced = Patterned();
    replaced[1] = 0x23;
    replaced[2] = 0x45;
    replaced[3] = 0x66;
    replaced[4] = 0x01;
    replaced[5] = 0x04;
    replaced[6] = 0x71;
    // The image is replaced while the dialog is open, as a read from the module would do.
    f.app.Config.SetImage(replaced);

    // OK is refused. The dialog stays open, the replaced image is not overwritten, and exactly one
    // warning is shown.
    QVERIFY(!f.ok());
    QVERIFY(f.dialog().isVisible());
    QVERIFY(f.app.Config.ModuleImage() == replaced);
    QCOMPARE(f.app.Presenter.Shown.size(), std::size_t{1});
    QCOMPARE(f.app.Presenter.Shown[0].Kind, MessageKind::Warning);
    QVERIFY(f.app.Presenter.Shown[0].Text.contains(QStringLiteral("změněna")));
    // The dialog now shows the new block.
    QCOMPARE(f.spin("SEdelay")->value(), 3);
    QCOMPARE(f.spin("SEdelayVYH")->value(), 6);
    QVERIFY(f.checked("RGtyp1Item1") && f.checked("CBdccMode") && !f.checked("CBzabPosun"));
    QCOMPARE(f.spin("SEpulsVar1")->value(), 7);

    // A second OK now writes exactly the replaced block, since the dialog holds no edits of its
    // own.
    QVERIFY(f.ok());
    QCOMPARE(Hex(f.app.Config.ModuleImage(), 0, ConfigLastAddress), Hex(replaced, 0, ConfigLastAddress));
}

void PeripheralDialogTest::restoreAfterMinimisingKeepsTheEntries()
{
    // As it was seen: relay delay 5, secured shunting on, machine 1 a motor with pulse 9 in the
    // image; the user changes each, minimises the dialog and restores it.
    PeripheralSettings stored;
    stored.RelayOnDelay = 5;
    stored.SecuredShunting = true;
    stored.SwitchConfig[0] = WithSwitchPulse(WithSwitchType(0, MotorContinuous), 9);
    ImageBytes image{};
    EncodePeripheralBlock(stored, image);
    Fixture f(image);
    f.show();
    f.spin("SEdit1")->setValue(1);
    f.spin("SEdelay")->setValue(0);
    f.click("CBzabPosun");
    f.click("RGtyp1Item1");
    f.spin("SEpulsVar1")->setValue(12);
    f.spin("SEreleIND1")->setValue(10);
    f.click("CBsn2");

    // The dialog must survive a minimise and restore with every pending entry still shown.
    QVERIFY(MinimiseAndRestore(&f.dialog()));

    QCOMPARE(f.spin("SEdelay")->value(), 0);
    QVERIFY(!f.checked("CBzabPosun"));
    QVERIFY(f.checked("RGtyp1Item1"));
    QCOMPARE(f.spin("SEpulsVar1")->value(), 12);
    QVERIFY(f.checked("CBsn2"));
    QVERIFY(f.ok());
    const PeripheralSettings written = DecodePeripheralBlock(f.app.Config.ModuleImage());
    QCOMPARE(written.RelayOnDelay, 0);
    QVERIFY(!written.SecuredShunting);
    QCOMPARE(written.SwitchConfig[0], WithSwitchPulse(WithSwitchType(0, PulseVariable), 12));
    // Relay 10 with CBsn2 ticked must decode to the mask 0x02.
    QCOMPARE(IndicatorMask(written, 10, 0), std::uint8_t{0x02});
}

void PeripheralDialogTest::acceptedOkMarksTheConfigurationUnsaved_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<bool>("savedFirst");  // an OK and a save before, so that OK finds its own bytes
    QTest::addColumn<bool>("unsaved");
    // On an all-zero image the dialog writes byte 2 (the pause between point movements).
    QTest::newRow("OK") << "BtOK1" << false << true;
    QTest::newRow("Cancel") << "BtCancel1" << false << false;
    QTest::newRow("OK that changes no byte") << "BtOK1" << true << false;
}

// Unsaved only where OK changed a byte of the configuration: an OK that writes back what was
// there leaves the file saved (and no unsaved copy to offer at the next start).
void PeripheralDialogTest::acceptedOkMarksTheConfigurationUnsaved()
{
    QFETCH(QString, buttonName);
    QFETCH(bool, savedFirst);
    QFETCH(bool, unsaved);
    // The test uses its own TestApp instead of the fixture, because the dialog is opened from the
    // menu as a modal window here.
    TestApp app;
    app.Start();
    // The handler is registered before the menu action fires. It records whether the modal window
    // is the peripheral dialog and clicks the named button, and press returns whether the dialog
    // appeared.
    const auto press = [&app](const QString& name) {
        bool shown = false;
        WhenModalOpens([&](QWidget* modal) {
            shown = qobject_cast<TFormKonfVYH2*>(modal) != nullptr;
            modal->findChild<QPushButton*>(name)->click();
        });
        app.Menu<QAction>("Konfiguracevhybek1")->trigger();
        return shown;
    };
    // A first OK writes byte 2, and saving to a file in the test directory makes that state the
    // saved one. The second OK then finds its own bytes.
    if (savedFirst) {
        QVERIFY(press(QStringLiteral("BtOK1")));
        app.Chooser.SaveAnswer = app.Dir().filePath(QStringLiteral("periferie.txt"));
        app.Menu<QAction>("Uloit1")->trigger();
    }
    QVERIFY(press(buttonName));

    // LBsoubor1 lives in the status bar, outside the central widget.
    QCOMPARE(app.Form().findChild<QLabel*>(QStringLiteral("LBsoubor1"))->text().endsWith(QStringLiteral("neuloženo")),
             unsaved);
    QCOMPARE(app.Form().Status().Unsaved(), unsaved);
    // Byte 2 is 01 after any OK. A Cancel on a fresh program leaves it at 00, which also marks
    // nothing unsaved.
    QCOMPARE(app.Config.ModuleImage()[2], unsaved || savedFirst ? 0x01 : 0x00);
}

void PeripheralDialogTest::everyControlIsReachableByKeyboardAndNamed()
{
    // Relays as BG switches and machine 1 with the variable pulse: every field is enabled.
    Fixture f(Image({{3, 0xA0}, {6, 0x71}}));
    f.show();
    f.dialog().activateWindow();
    // The window must be active before key clicks, because Tab only moves focus inside the active
    // window.
    QVERIFY(QTest::qWaitForWindowActive(&f.dialog()));
    auto* tabs = f.dialog().findChild<QTabWidget*>();

    const QStringList perTab[] = {
        {"SEdit1", "RGtyp1", "SEpulsVar1", "SEdelayVYH"},
        {"SEdelay", "CBdccMode"},
        {"RGrele14", "SEnavestR14", "SEsenzorR14", "RGrele15", "SEnavestR15", "SEsenzorR15"},
        {"CBinverzeDET", "CBdetekceSN", "CBzabPosun"},
        {"SEreleIND1", "CBrele9", "CBrele12", "CBsn1", "CBdet4", "CBsnR6", "CBdetR8"},
    };
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        // Each tab starts from its tab bar. Sixty Tab presses walk the focus chain, possibly
        // wrapping round, and only membership in the reached set is checked.
        tabs->tabBar()->setFocus();
        QStringList reached;
        for (int step = 0; step < 60; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(focused);
            // Each widget that takes focus must have a non-empty accessible name. The failure
            // message names that widget's object.
            QVERIFY2(accessible != nullptr && !accessible->text(QAccessible::Name).isEmpty(),
                     qPrintable(focused->objectName()));
            // A radio item counts for its group.
            reached << (qobject_cast<QRadioButton*>(focused) ? focused->parentWidget()->objectName()
                                                             : focused->objectName());
        }
        for (const QString& name : perTab[tab]) {
            QVERIFY2(reached.contains(name), qPrintable(QStringLiteral("tab %1: %2").arg(tab + 1).arg(name)));
        }
        // OK and Cancel must be reachable by keyboard from every tab.
        QVERIFY(reached.contains(QStringLiteral("BtOK1")) && reached.contains(QStringLiteral("BtCancel1")));
    }
    // Spin edits are named by their labels.
    QCOMPARE(QAccessible::queryAccessibleInterface(f.spin("SEdelayVYH"))->text(QAccessible::Name),
             QStringLiteral("Prodleva mezi přestavníky [x 0.1 s]"));
    QCOMPARE(QAccessible::queryAccessibleInterface(f.spin("SEreleIND1"))->text(QAccessible::Name),
             QStringLiteral("č.relé"));
}

void PeripheralDialogTest::fixedFrameWithEveryTabCaptionInFull()
{
    Fixture f;
    f.show();
    const Qt::WindowFlags flags = f.dialog().windowFlags();
    // Only the close button is offered, and equal minimum and maximum sizes make the frame fixed.
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint) && !flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(f.dialog().minimumSize(), f.dialog().maximumSize());

    const QTabBar* bar = f.dialog().findChild<QTabWidget*>()->tabBar();
    // The captions, including their spaces, are compared exactly.
    const QStringList captions{"Přestavníky       ", " Relé    1..14", " Relé 15,16 ", "Snímače/náv.",
                               "Indikace obsaz."};
    for (int tab = 0; tab < bar->count(); ++tab) {
        QCOMPARE(bar->tabText(tab), captions[tab]);
        // Every tab's rectangle must lie inside the bar, so no caption is cut off or scrolled out
        // of view.
        QVERIFY2(bar->rect().contains(bar->tabRect(tab)), qPrintable(captions[tab]));
    }
}

// The macro provides main for this test class. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
VOSKAR_QTEST_MAIN(PeripheralDialogTest)
#include "tst_peripheral_dialog.moc"
