// The port dialog's list of serial devices: what it shows of free, busy, denied and missing
// devices, which of them can be assigned, and what an assignment writes to the settings. Then
// the machine's own lister over a by-id folder of the test's making, and the whole road: the
// virtual module under a made-up by-id name, picked in the dialog, answering "Test comm".

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "../port/virtual_module_process.h"
#include "DLGsetComm1.h"
#include "port_list.h"
#include "qt_serial_line.h"
#include "ui_test_support.h"

using namespace voskar;
using namespace voskar::test;

namespace {

// Tests the port dialog against a fake port list held by TestApp, then the real PortLister against
// a temporary by-id folder of links to a virtual module. Most cases build entries with Entry and
// SampleDevices and start the app. They either show the dialog directly or open it modally through
// the menu action, with WhenModalOpens acting inside it before the trigger returns. Results come
// from the labels, the list text, the settings and the fake line's log. The lister cases link a
// VirtualModuleProcess into the folder and check what List and Inspect report. ById is the prefix
// of every sample stable path and of the expected texts.
const QString ById = QStringLiteral("/dev/serial/by-id/");

// An empty link gives an empty StablePath, not ById alone; that is how the on-board /dev/ttyS0
// sample comes out with no stable name.
PortEntry Entry(const QString& device, const QString& link, PortAccess access, const QString& reason = {})
{
    PortEntry entry;
    entry.Device = device;
    entry.StablePath = link.isEmpty() ? QString() : ById + link;
    entry.Access = access;
    entry.Reason = reason;
    return entry;
}

// One of each kind, in the order a lister gives them.
QList<PortEntry> SampleDevices()
{
    // The seven samples keep fixed positions that tests index by number: 0 free FTDI, 1 busy, 2
    // denied, 3 denied until re-login, 4 missing, 5 held here, 6 without a stable path.
    PortEntry ftdi = Entry("/dev/ttyUSB0", "usb-FTDI_FT232R_USB_UART_A12345-if00-port0", PortAccess::Free);
    ftdi.Description = "FT232R USB UART";
    ftdi.Manufacturer = "FTDI";
    ftdi.SerialNumber = "A12345";
    PortEntry busy = Entry("/dev/ttyUSB1", "usb-1a86_USB_Serial-if00-port0", PortAccess::Busy, "minicom, PID 4242");
    busy.Description = "USB Serial";
    PortEntry denied = Entry("/dev/ttyACM0", "usb-Arduino_Uno_7563-if00", PortAccess::Denied, "Permission denied");
    denied.MissingGroup = "dialout";
    PortEntry relogin =
        Entry("/dev/ttyUSB2", "usb-Prolific_PL2303-if00-port0", PortAccess::Denied, "Permission denied");
    relogin.MissingGroup = "dialout";
    relogin.GroupNeedsLogin = true;
    // A Missing entry's Reason is shown verbatim after "nedostupné: " in its list row.
    PortEntry gone = Entry("/dev/ttyUSB5", "usb-Gone_Adapter-if00-port0", PortAccess::Missing, "odkaz nikam nevede");
    PortEntry here =
        Entry("/dev/ttyUSB3", "usb-Silicon_Labs_CP2102_0001-if00-port0", PortAccess::Busy, "používá ho tento program");
    // Busy together with HeldHere is listed as "otevřené tímto programem" and stays assignable,
    // unlike the busy row 1.
    here.HeldHere = true;
    PortEntry onBoard = Entry("/dev/ttyS0", {}, PortAccess::Free);
    return {ftdi, busy, denied, relogin, gone, here, onBoard};
}

QListWidget* List(QWidget* dialog)
{
    return dialog->findChild<QListWidget*>(QStringLiteral("LBporty1"));
}
QPushButton* Button(QWidget* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}
QString LabelText(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// Picks the row for port number `port` in one of the ways a user can.
void Pick(QWidget* dialog, int row, int port, const QString& how)
{
    // The number is set before the row so that the assignment and the saved key go to that number,
    // e.g. port 3 ends up under Ports/COM3.
    dialog->findChild<QSpinBox*>(QStringLiteral("SEdit1"))->setValue(port);
    QListWidget* list = List(dialog);
    list->setCurrentRow(row);
    if (how == QLatin1String("button")) {
        Button(dialog, "BTprirad1")->click();
    } else if (how == QLatin1String("double click")) {
        // A single click first makes the row current under the mouse, so the double click that
        // follows acts on that same row.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    } else {
        // The list needs focus, or the Return key never reaches it.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);  // assigns, and the default button confirms
    }
}

// A virtual module reached through a stable link, as /dev/serial/by-id names an adapter.
struct LinkedModule {
    // Module is the serial device; ById is a temporary folder standing in for /dev/serial/by-id;
    // Link is the stable name created in it.
    VirtualModuleProcess Module;
    QTemporaryDir ById;
    QString Link;

    bool Start()
    {
        Link = ById.filePath(QStringLiteral("usb-Voskar_Virtual_Module_VM0001-if00-port0"));
        // Module.Start must come first because the link target is Module.Device(). The && stops at
        // the first failure, so a failed start creates no link and the caller's QVERIFY fails.
        return Module.Start({}) && ById.isValid() && QFile::link(Module.Device(), Link);
    }
};

}  // namespace

class PortDialogTest : public QObject {
    Q_OBJECT

private slots:
    void listShowsEachDevice_data();
    void listShowsEachDevice();
    void listMarksTheNumbersAssigned();
    void pickedDeviceIsStoredUnderTheNumberOnOk_data();
    void pickedDeviceIsStoredUnderTheNumberOnOk();
    void unavailableDevicesCannotBePicked_data();
    void unavailableDevicesCannotBePicked();
    void cancelForgetsThePick();
    void restoreAfterMinimisingKeepsThePick();
    void listIsRefreshedOnShowingAndByTheButton();
    void stateOfTheNumbersDevice();
    void pickThatCannotBeSavedKeepsTheDialogOpen();
    void keyboardAndNames();

    void listerFollowsByIdLinks();
    void listerNamesTheProgramThatHoldsADevice();
    void sessionsOwnPortIsListedAsHeldHere();
    void virtualModulePickedInTheDialogAnswers();

private:
    // Used only by the holder test, to open the device after the killed holder has left its lock
    // file.
    QtSerialLine line_;
};

// Each row gives a list index, the item's exact text and whether the assign button is enabled with
// that row current. The text has three lines joined by a newline and four spaces: stable path, an
// arrow line with the device and any description, maker and serial, then the state.
void PortDialogTest::listShowsEachDevice_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("assignable");
    const QString indent = QStringLiteral("\n    ");
    QTest::newRow("free, with maker and serial number")
        << 0
        << ById + "usb-FTDI_FT232R_USB_UART_A12345-if00-port0" + indent +
               "→ /dev/ttyUSB0, FT232R USB UART, FTDI, A12345" + indent + "volné"
        << true;
    QTest::newRow("held by another program")
        << 1
        << ById + "usb-1a86_USB_Serial-if00-port0" + indent + "→ /dev/ttyUSB1, USB Serial" + indent +
               "obsazené (používá jiný program: minicom, PID 4242)"
        << false;
    QTest::newRow("denied for lack of the group")
        << 2
        << ById + "usb-Arduino_Uno_7563-if00" + indent + "→ /dev/ttyACM0" + indent +
               "nepřístupné: Permission denied — přidejte se do skupiny dialout"
        << false;
    QTest::newRow("denied until a new login")
        << 3
        << ById + "usb-Prolific_PL2303-if00-port0" + indent + "→ /dev/ttyUSB2" + indent +
               "nepřístupné: Permission denied — skupina dialout platí až po novém přihlášení"
        << false;
    QTest::newRow("a link to nothing") << 4
                                       << ById + "usb-Gone_Adapter-if00-port0" + indent + "→ /dev/ttyUSB5" + indent +
                                              "nedostupné: odkaz nikam nevede"
                                       << false;
    QTest::newRow("open in this program") << 5
                                          << ById + "usb-Silicon_Labs_CP2102_0001-if00-port0" + indent +
                                                 "→ /dev/ttyUSB3" + indent + "otevřené tímto programem"
                                          << true;
    // With no stable path the row has only two lines, the device node and the state; there is no
    // arrow line.
    QTest::newRow("no stable name") << 6 << "/dev/ttyS0" + indent + "volné" << true;
}

void PortDialogTest::listShowsEachDevice()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(bool, assignable);
    TestApp app;
    app.Ports.Entries = SampleDevices();
    app.Start();
    TOKcommDlg& dialog = app.Form().OKcommDlg();
    dialog.show();

    QListWidget* list = List(&dialog);
    // Comparing with a fresh SampleDevices() count checks that the dialog adds no rows of its own,
    // such as a placeholder.
    QCOMPARE(list->count(), static_cast<int>(SampleDevices().size()));
    QCOMPARE(list->item(row)->text(), text);
    list->setCurrentRow(row);
    QCOMPARE(Button(&dialog, "BTprirad1")->isEnabled(), assignable);
    // reject closes the dialog without saving, so nothing carries over between data rows.
    dialog.reject();
}

void PortDialogTest::listMarksTheNumbersAssigned()
{
    TestApp app;
    // COM2 names the FTDI adapter by its link and COM5 names it by its node, so row 0 must list
    // both. COM7 names the node of the device that has no link.
    app.WriteSettings("[Ports]\nCOM2=" + ById + "usb-FTDI_FT232R_USB_UART_A12345-if00-port0\n" +
                      "COM5=/dev/ttyUSB0\nCOM7=/dev/ttyS0\n");
    app.Ports.Entries = SampleDevices();
    app.Start();
    TOKcommDlg& dialog = app.Form().OKcommDlg();
    dialog.show();
    QListWidget* list = List(&dialog);
    // By the stable name, and by the device node.
    QCOMPARE(list->item(0)->text().section(QLatin1Char('\n'), 2), QStringLiteral("    volné — přiřazeno: COM2, COM5"));
    QCOMPARE(list->item(6)->text().section(QLatin1Char('\n'), 1), QStringLiteral("    volné — přiřazeno: COM7"));
    QVERIFY(!list->item(1)->text().contains(QStringLiteral("přiřazeno")));
    dialog.reject();
}

// Row 6 stores the device node because the entry has no stable path. Row 5 shows that a port held
// by this program can still be assigned.
void PortDialogTest::pickedDeviceIsStoredUnderTheNumberOnOk_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("stored");
    const QString ftdi = ById + "usb-FTDI_FT232R_USB_UART_A12345-if00-port0";
    QTest::newRow("button") << "button" << 0 << 3 << ftdi;
    QTest::newRow("double click") << "double click" << 0 << 7 << ftdi;
    QTest::newRow("Enter") << "Enter" << 0 << 3 << ftdi;
    QTest::newRow("no stable name: the device") << "button" << 6 << 2 << QStringLiteral("/dev/ttyS0");
    QTest::newRow("the port this program holds")
        << "button" << 5 << 4 << ById + "usb-Silicon_Labs_CP2102_0001-if00-port0";
}

void PortDialogTest::pickedDeviceIsStoredUnderTheNumberOnOk()
{
    QFETCH(QString, how);
    QFETCH(int, row);
    QFETCH(int, port);
    QFETCH(QString, stored);
    TestApp app;
    // Unrelated keys (Theme, COM9) are present so the test can check that saving the assignment
    // leaves them untouched.
    app.WriteSettings(QStringLiteral("[Options]\nCOMserial=1\nTheme=dark\n[Ports]\nCOM9=/dev/ttyUSB9\n"));
    app.Ports.Entries = SampleDevices();
    app.Start();
    // Pending start-up events run before the log is cleared, so the later comparison sees only
    // what OK does.
    QCoreApplication::processEvents();
    app.Line.Log.clear();

    QString deviceLine;
    QString stateLine;
    WhenModalOpens([&](QWidget* dialog) {
        Pick(dialog, row, port, how);
        deviceLine = LabelText(dialog, "LBzarizeni1");
        stateLine = LabelText(dialog, "LBstav1");
        // Enter may already have confirmed the dialog through the default button, so OK is clicked
        // only while it is still visible.
        if (dialog->isVisible()) {
            Button(dialog, "OKBtn")->click();
        }
    });
    // trigger opens the dialog modally; the WhenModalOpens callback runs inside it, and trigger
    // returns only after the dialog has closed.
    app.Menu<QAction>("KonfiguraceRS2321")->trigger();

    // Before OK the dialog shows the pick as the number's device, not yet saved.
    QCOMPARE(deviceLine, "zařízení: " + stored);
    QVERIFY2(stateLine.endsWith(QStringLiteral(" (přiřazení se uloží po OK)")), qPrintable(stateLine));
    QCOMPARE(app.Setting(QStringLiteral("Ports/COM%1").arg(port)).toString(), stored);
    QCOMPARE(app.Setting(QStringLiteral("Ports/COM9")).toString(), QStringLiteral("/dev/ttyUSB9"));
    QCOMPARE(app.Setting(QStringLiteral("Options/Theme")).toString(), QStringLiteral("dark"));
    // OK still gives the number, and the port is reopened on the device picked.
    QCOMPARE(app.Form().ComPortNumber(), port);
    // The line is closed and reopened on the stored path, which is the stable link when there is
    // one rather than the node.
    QCOMPARE(app.Line.Log, (QStringList{"close", "open " + stored}));
    QVERIFY(app.Presenter.Shown.empty());
}

void PortDialogTest::unavailableDevicesCannotBePicked_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("how");
    // Three unavailable rows times three ways of picking give nine data rows, named for example
    // "busy, Enter".
    for (const auto& [row, name] : {std::pair{1, "busy"}, {2, "denied"}, {4, "missing"}}) {
        for (const char* how : {"button", "double click", "Enter"}) {
            QTest::addRow("%s, %s", name, how) << row << QString::fromLatin1(how);
        }
    }
}

void PortDialogTest::unavailableDevicesCannotBePicked()
{
    QFETCH(int, row);
    QFETCH(QString, how);
    TestApp app;
    app.Ports.Entries = SampleDevices();
    app.Start();
    QCoreApplication::processEvents();
    app.Line.Log.clear();

    bool stillOpen = false;
    QString deviceLine;
    WhenModalOpens([&](QWidget* dialog) {
        Pick(dialog, row, 3, how);
        stillOpen = dialog->isVisible();  // Enter on it must not confirm the dialog
        deviceLine = LabelText(dialog, "LBzarizeni1");
        Button(dialog, "OKBtn")->click();
    });
    app.Menu<QAction>("KonfiguraceRS2321")->trigger();

    QVERIFY(stillOpen);
    // COM3 has no setting, so the label shows its default node. COM3 maps to /dev/ttyS2, one less
    // than the number, and the refused pick did not change it.
    QCOMPARE(deviceLine, QStringLiteral("zařízení: /dev/ttyS2"));
    QVERIFY(!app.Setting(QStringLiteral("Ports/COM3")).isValid());
    // OK still switches to number 3 and reopens the line on that default node.
    QCOMPARE(app.Line.Log, (QStringList{"close", "open /dev/ttyS2"}));
}

void PortDialogTest::cancelForgetsThePick()
{
    TestApp app;
    // COMserial=2 makes the dialog open on COM2, the same number the pick uses.
    app.WriteSettings(QStringLiteral("[Options]\nCOMserial=2\n"));
    app.Ports.Entries = SampleDevices();
    app.Start();
    QCoreApplication::processEvents();
    app.Line.Log.clear();

    WhenModalOpens([&](QWidget* dialog) {
        Pick(dialog, 0, 2, QStringLiteral("button"));
        Button(dialog, "CancelBtn")->click();
    });
    app.Menu<QAction>("KonfiguraceRS2321")->trigger();
    QVERIFY(!app.Setting(QStringLiteral("Ports/COM2")).isValid());
    // After Cancel the line was neither closed nor reopened.
    QVERIFY(app.Line.Log.isEmpty());

    // Shown again, the dialog starts from the settings, with no pick left over.
    QString deviceLine;
    QString listed;
    WhenModalOpens([&](QWidget* dialog) {
        deviceLine = LabelText(dialog, "LBzarizeni1");
        listed = List(dialog)->item(0)->text();
        Button(dialog, "OKBtn")->click();
    });
    app.Menu<QAction>("KonfiguraceRS2321")->trigger();
    // On the second opening COM2 shows its default node /dev/ttyS1, not the FTDI picked before
    // Cancel.
    QCOMPARE(deviceLine, QStringLiteral("zařízení: /dev/ttyS1"));
    QVERIFY(!listed.contains(QStringLiteral("přiřazeno")));
    // OK with no new pick writes nothing for COM2.
    QVERIFY(!app.Setting(QStringLiteral("Ports/COM2")).isValid());
}

void PortDialogTest::restoreAfterMinimisingKeepsThePick()
{
    TestApp app;
    app.Ports.Entries = SampleDevices();
    app.Start();
    QCoreApplication::processEvents();
    const QString ftdi = ById + "usb-FTDI_FT232R_USB_UART_A12345-if00-port0";
    bool restored = false;
    QString deviceLine;
    WhenModalOpens([&](QWidget* dialog) {
        Pick(dialog, 0, 3, QStringLiteral("button"));
        // MinimiseAndRestore reports whether the dialog came back; the pick made before it must
        // still be shown afterwards.
        restored = MinimiseAndRestore(dialog);
        deviceLine = LabelText(dialog, "LBzarizeni1");
        Button(dialog, "OKBtn")->click();
    });
    app.Menu<QAction>("KonfiguraceRS2321")->trigger();

    QVERIFY(restored);
    QCOMPARE(deviceLine, "zařízení: " + ftdi);
    QCOMPARE(app.Form().ComPortNumber(), 3);
    QCOMPARE(app.Setting(QStringLiteral("Ports/COM3")).toString(), ftdi);
}

void PortDialogTest::listIsRefreshedOnShowingAndByTheButton()
{
    TestApp app;
    // Only the first two samples are used, the free FTDI and the busy one, so the row counts stay
    // small.
    app.Ports.Entries = SampleDevices().mid(0, 2);
    app.Start();
    TOKcommDlg& dialog = app.Form().OKcommDlg();
    QListWidget* list = List(&dialog);
    // Listed counts the calls to the fake lister; showing the dialog and each press of Obnovit
    // must each add exactly one.
    const int before = app.Ports.Listed;

    dialog.show();
    QCOMPARE(app.Ports.Listed, before + 1);
    QCOMPARE(list->count(), 2);
    list->setCurrentRow(1);

    // A device plugged in while the dialog is open shows after "Obnovit"; the row kept is the
    // same device, wherever it now is.
    app.Ports.Entries.prepend(SampleDevices()[6]);
    Button(&dialog, "BTobnovit1")->click();
    QCOMPARE(app.Ports.Listed, before + 2);
    QCOMPARE(list->count(), 3);
    QVERIFY(list->item(0)->text().startsWith(QLatin1String("/dev/ttyS0")));
    // The busy device was row 1. After ttyS0 is prepended it sits at row 2, and the selection has
    // followed it there.
    QCOMPARE(list->currentRow(), 2);

    // All gone: one line says so, and nothing can be assigned.
    app.Ports.Entries.clear();
    Button(&dialog, "BTobnovit1")->click();
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Žádné sériové zařízení nenalezeno."));
    // The placeholder row has no flags, so it cannot be selected or assigned.
    QCOMPARE(list->item(0)->flags(), Qt::NoItemFlags);
    QVERIFY(!Button(&dialog, "BTprirad1")->isEnabled());
    dialog.reject();
}

void PortDialogTest::stateOfTheNumbersDevice()
{
    TestApp app;
    // COM3 holds a value that is no device node. COM4 names /dev/ttyUSB3 by its node, although
    // that sample also has a stable link.
    app.WriteSettings("[Options]\nCOMserial=2\n[Ports]\nCOM2=" + ById + "usb-1a86_USB_Serial-if00-port0\n" +
                      "COM3=/dev/a, /dev/b\nCOM4=/dev/ttyUSB3\n");
    app.Ports.Entries = SampleDevices();
    app.Start();
    TOKcommDlg& dialog = app.Form().OKcommDlg();
    auto* spin = dialog.findChild<QSpinBox*>(QStringLiteral("SEdit1"));
    // The number is set before show, so the dialog opens on COM2 and selects that number's device,
    // the busy row 1.
    dialog.SetPortNumber(2);
    dialog.show();

    QCOMPARE(LabelText(&dialog, "LBzarizeni1"), "zařízení: " + ById + "usb-1a86_USB_Serial-if00-port0");
    QCOMPARE(LabelText(&dialog, "LBstav1"), QStringLiteral("stav: obsazené (používá jiný program: minicom, PID 4242)"));
    QCOMPARE(List(&dialog)->currentRow(), 1);  // the number's own device is where the list starts
    // An entry that is no device: named as written, and why it does not open.
    spin->setValue(3);
    // The value is named as written but without the space after the comma.
    QCOMPARE(LabelText(&dialog, "LBzarizeni1"), QStringLiteral("zařízení: /dev/a,/dev/b"));
    QCOMPARE(LabelText(&dialog, "LBstav1"), QStringLiteral("stav: nedostupné: No such file or directory"));
    // A device found by its node rather than its link.
    spin->setValue(4);
    QCOMPARE(LabelText(&dialog, "LBstav1"), QStringLiteral("stav: otevřené tímto programem"));
    // The assign button's text carries the current number and follows the spin box.
    QCOMPARE(Button(&dialog, "BTprirad1")->text(), QStringLiteral("&Přiřadit k COM4"));
    dialog.reject();
}

void PortDialogTest::pickThatCannotBeSavedKeepsTheDialogOpen()
{
    TestApp app;
    // A folder sits where the settings file should be, so writing the settings fails.
    QVERIFY(QDir().mkpath(app.SettingsPath()));  // a folder where the file should be
    app.Ports.Entries = SampleDevices();
    app.Start();
    QCoreApplication::processEvents();
    app.Line.Log.clear();

    bool stillOpen = false;
    WhenModalOpens([&](QWidget* dialog) {
        Pick(dialog, 0, 2, QStringLiteral("button"));
        Button(dialog, "OKBtn")->click();
        // The failed save keeps the dialog open; Cancel then closes it so that trigger can return.
        stillOpen = dialog->isVisible();
        Button(dialog, "CancelBtn")->click();
    });
    app.Menu<QAction>("KonfiguraceRS2321")->trigger();

    QVERIFY(stillOpen);
    QCOMPARE(app.Presenter.Shown.size(), std::size_t{1});
    QCOMPARE(app.Presenter.Shown[0].Kind, MessageKind::Warning);
    QCOMPARE(app.Presenter.Shown[0].Text, "Přiřazení COM2 → " + ById +
                                              "usb-FTDI_FT232R_USB_UART_A12345-if00-port0 nelze uložit do nastavení (" +
                                              app.SettingsPath() + ").");
    // Nothing changed: the number, and the port, stay as they were.
    QCOMPARE(app.Form().ComPortNumber(), 1);
    QVERIFY(app.Line.Log.isEmpty());
}

void PortDialogTest::keyboardAndNames()
{
    TestApp app;
    app.Ports.Entries = SampleDevices();
    app.Start();
    TOKcommDlg& dialog = app.Form().OKcommDlg();
    // The dialog's window flags include neither a minimise nor a maximise button.
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    // Tab goes from the number through the list and its buttons to OK and Cancel.
    QStringList order{QApplication::focusWidget()->objectName()};
    // Five Tab presses after the initial focus give six object names in focus order.
    for (int step = 0; step < 5; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"SEdit1", "LBporty1", "BTprirad1", "BTobnovit1", "OKBtn", "CancelBtn"}));
    // The buddy lets the label's mnemonic move focus into the list.
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("LBseznam1"))->buddy(), List(&dialog));
    QVERIFY(!List(&dialog)->accessibleName().isEmpty());
    QCOMPARE(Button(&dialog, "BTobnovit1")->text(), QStringLiteral("&Obnovit"));
    // The hint for a device denied for lack of the group says how to join it.
    QVERIFY(List(&dialog)->item(2)->toolTip().contains(QLatin1String("usermod -aG dialout")));
    dialog.reject();
}

// --- The machine's own lister -------------------------------------------------------------------

void PortDialogTest::listerFollowsByIdLinks()
{
    LinkedModule linked;
    QVERIFY(linked.Start());
    VirtualModuleProcess& module = linked.Module;
    QTemporaryDir& byId = linked.ById;
    const QString& link = linked.Link;
    // A second name of the same device, a link to nothing, a link to itself, and a plain file.
    QVERIFY(QFile::link(module.Device(), byId.filePath(QStringLiteral("usb-Voskar_Virtual_Module_VM0001-if01-port0"))));
    const QString gone = byId.filePath(QStringLiteral("usb-Gone_Adapter_X1-if00-port0"));
    QVERIFY(QFile::link(QStringLiteral("/dev/ttyUSB97"), gone));
    const QString loop = byId.filePath(QStringLiteral("usb-Loop-if00-port0"));
    QVERIFY(QFile::link(loop, loop));
    QFile plain(byId.filePath(QStringLiteral("README")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    // The lister reads the temporary folder instead of the system by-id folder.
    const PortLister lister(byId.path());
    const QList<PortEntry> entries = lister.List();
    QStringList stable;
    // Only entries with a stable path are collected, so any entry without one is left out of the
    // comparison.
    for (const PortEntry& entry : entries) {
        if (!entry.StablePath.isEmpty()) {
            stable << entry.StablePath;
        }
    }
    // The three stable paths come in name order: gone, loop, then the module link. The module's
    // second (if01) link does not add an entry of its own, and the plain README file is not
    // listed.
    QCOMPARE(stable, (QStringList{gone, loop, link}));

    const PortEntry& nowhere = entries[0];
    QCOMPARE(nowhere.Device, QStringLiteral("/dev/ttyUSB97"));
    QCOMPARE(nowhere.Access, PortAccess::Missing);
    QCOMPARE(nowhere.Reason, QStringLiteral("odkaz nikam nevede"));
    QCOMPARE(entries[1].Access, PortAccess::Missing);
    const PortEntry& virtualModule = entries[2];
    // Device is the canonical path of the module's node, not the link.
    QCOMPARE(virtualModule.Device, QFileInfo(module.Device()).canonicalFilePath());
    QCOMPARE(virtualModule.Access, PortAccess::Free);
    // Of the module's two links, PreferredPath gives the if00 one.
    QCOMPARE(virtualModule.PreferredPath(), link);

    // Open here, the module's device is this program's; closed again, it is free.
    QtSerialLine line;
    QVERIFY(line.Open(link));
    // Inspect looks up a single path. While this program has it open it is Busy, HeldHere and
    // still Assignable.
    PortEntry held = lister.Inspect(link);
    QCOMPARE(held.Access, PortAccess::Busy);
    QVERIFY(held.HeldHere);
    QVERIFY(held.Assignable());
    line.Close();
    QCOMPARE(lister.Inspect(link).Access, PortAccess::Free);
}

void PortDialogTest::listerNamesTheProgramThatHoldsADevice()
{
    VirtualModuleProcess module;
    QVERIFY(module.Start({}));
    QProcess holder;
    // VOSKAR_CLI_PATH gives the command-line program, which is started monitoring the module's
    // device.
    holder.setProgram(QStringLiteral(VOSKAR_CLI_PATH));
    holder.setArguments({QStringLiteral("--port"), module.Device(), QStringLiteral("monitor")});
    holder.start();
    QVERIFY(holder.waitForStarted(5000));

    // The folder does not exist; Inspect works on the device path directly, without it.
    const PortLister lister(QStringLiteral("/nonexistent/by-id"));
    const QString expected = QStringLiteral("voskar-cli, PID %1").arg(holder.processId());
    PortEntry entry;
    // The check is retried for up to five seconds because the holder opens the port some time
    // after it starts.
    QTRY_VERIFY_WITH_TIMEOUT((entry = lister.Inspect(module.Device())).Access == PortAccess::Busy, 5000);
    // Reason names the holding program and its process id.
    QCOMPARE(entry.Reason, expected);
    QVERIFY(!entry.HeldHere);
    QVERIFY(!entry.Assignable());
    // Killed, it leaves its lock file behind; a lock whose program is gone holds nothing.
    holder.kill();
    holder.waitForFinished(5000);
    QCOMPARE(lister.Inspect(module.Device()).Access, PortAccess::Free);
    QVERIFY(line_.Open(module.Device()));  // takes the stale lock over, and removes it on close
    line_.Close();
}

// The port the program's session has open is its own, also where no lock file says so: on
// Windows none exists, and the exclusive open refuses the lister's look.
void PortDialogTest::sessionsOwnPortIsListedAsHeldHere()
{
    LinkedModule linked;
    QVERIFY(linked.Start());
    QTemporaryDir& byId = linked.ById;
    const QString& link = linked.Link;

    PortLister lister(byId.path());
    // app.Lister makes the app use the real lister over the temporary folder; the settings point
    // COM1 at the link, so start-up opens the module.
    TestApp app;  // the fake line opens the port without a lock file
    app.Lister = &lister;
    app.WriteSettings(QStringLiteral("[Options]\nCOMserial=1\n[Ports]\nCOM1=%1\n").arg(link));
    app.Start();
    QVERIFY(app.Line.IsOpen());

    QString listedText;
    QString stateText;
    bool assignable = false;
    WhenModalOpens([&](QWidget* dialog) {
        QListWidget* list = List(dialog);
        // currentItem may be null if the dialog selected no row; the text then stays empty and the
        // check below fails.
        if (list->currentItem() != nullptr) {
            listedText = list->currentItem()->text();
        }
        stateText = LabelText(dialog, "LBstav1");
        assignable = Button(dialog, "BTprirad1")->isEnabled();
        Button(dialog, "CancelBtn")->click();
    });
    app.Menu<QAction>("KonfiguraceRS2321")->trigger();

    QVERIFY2(listedText.startsWith(link), qPrintable(listedText));
    QVERIFY2(listedText.endsWith(QStringLiteral("\n    otevřené tímto programem — přiřazeno: COM1")),
             qPrintable(listedText));
    QCOMPARE(stateText, QStringLiteral("stav: otevřené tímto programem"));
    QVERIFY(assignable);
    // Once the session has lost it, the port is free.
    app.Line.LoseDevice();
    // Once the session has dropped the device, the lister sees nothing holding it.
    QCOMPARE(lister.Inspect(link).Access, PortAccess::Free);
    app.Form().close();
}

void PortDialogTest::virtualModulePickedInTheDialogAnswers()
{
    LinkedModule linked;
    QVERIFY(linked.Start());
    QTemporaryDir& byId = linked.ById;
    const QString& link = linked.Link;

    PortLister lister(byId.path());
    QtSerialLine line;
    TestApp app;
    app.Lister = &lister;
    // COM1 names nothing: the program starts without a port, as on a machine not yet set up.
    app.WriteSettings(QStringLiteral("[Options]\nCOMserial=1\n[Ports]\nCOM1=%1\n").arg(byId.filePath("none")));
    // Here the app is given the real QtSerialLine instead of the fake line.
    app.Start(20, &line);
    QTRY_COMPARE(app.Presenter.Shown.size(), std::size_t{1});
    QVERIFY(!line.IsOpen());

    QString listedText;
    WhenModalOpens([&](QWidget* dialog) {
        QListWidget* list = List(dialog);
        // The row is found by its stable link instead of by index, because the lister's order is
        // not known beforehand; it is picked for COM2.
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->text().startsWith(link)) {
                listedText = list->item(row)->text();
                Pick(dialog, row, 2, QStringLiteral("button"));
            }
        }
        Button(dialog, "OKBtn")->click();
    });
    app.Menu<QAction>("KonfiguraceRS2321")->trigger();

    QVERIFY2(listedText.endsWith(QStringLiteral("\n    volné")), qPrintable(listedText));
    QCOMPARE(app.Setting(QStringLiteral("Ports/COM2")).toString(), link);
    QCOMPARE(app.Form().ComPortNumber(), 2);
    QVERIFY(line.IsOpen());
    QCOMPARE(app.Presenter.Shown.size(), std::size_t{1});  // the start-up warning only

    app.Control<QPushButton>("BTtest1")->click();
    // The module's answer to the test button shows in the version label; the wait is up to ten
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(app.Control<QLabel>("LBverze1")->text(), QStringLiteral("V 2.4"), 10000);
    app.Form().close();
}

VOSKAR_QTEST_MAIN(PortDialogTest)
#include "tst_port_dialog.moc"
