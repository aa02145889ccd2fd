// "Test comm", read, verify and store from the main window, against voskar-virtual-module on a
// pseudo-terminal, with a short tick.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <functional>
#include <optional>

#include "config_file.h"
#include "overview.h"
#include "qt_serial_line.h"
#include "ui_test_support.h"

using namespace voskar;
using namespace voskar::test;

namespace {

// Short enough for a quick run, long enough that a pseudo-terminal delayed by a busy machine still
// answers within the engine's three ticks per send.
constexpr int TickMs = 20;
// A small module keeps a full pass at 289 addresses.
constexpr int ModuleCapacity = 20;
// Upper bound for a whole flow. The QTRY waits return as soon as their condition holds, so this
// limit matters only when a flow hangs.
constexpr int FlowTimeoutMs = 60000;

// Builds a route whose fields follow from its number, so routes differ from one another. For
// example, number 3 gives ButtonFrom 3, ButtonTo 11, NextSignal 18, RelayMask 8 and Track 3.
TRouteDef SampleRoute(int number)
{
    TRouteDef route;
    route.ButtonFrom = number;
    route.ButtonTo = 14 - number;
    route.SwitchPos = {1, 2, 1, 0, 0, 0, 0, 0};
    route.Signal1 = number;
    route.Signal1Code = 3;
    route.Signal2 = 2;
    route.NextSignal = 15 + number;
    route.RelayMask = 1 << number;
    route.DetectorMask = 0x0003;
    route.TrainEnabled = true;
    route.Track = number % 8;
    return route;
}

}  // namespace

// All slots share one virtual-module process, serial line and TestApp, and QtTest runs them in
// declaration order, so each slot starts from the program and module state the earlier ones left.
// storeOfEverything stops the shared module, and the last slot then builds its own module and app.
class ModuleFlowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void testCommShowsVersionAndCapacity();
    void readFillsTheImageAndTheGrid();
    void verifyNamesTheDifferences();
    void storeOfOneRouteThenVerifyFindsEqualData();
    void statusLineFollowsEachFlow();
    void cancelledReadChangesNothing_data();
    void cancelledReadChangesNothing();
    void cancelledStoreSaysTheModuleHoldsPartOfIt();
    void storeWithReadBack();
    void storeOfChangesWithReadBack();
    void completedFlowsAreKeptInTheHistory();
    void storeOfEverything();
    void lostModuleIsFoundAgainByTheNextCommand();
    void cleanupTestCase();

private:
    // First waits up to 2 s for the engine to turn busy, so a flow that has not started yet is not
    // taken for one that has already ended; then it waits for the engine to go idle.
    void RunToIdle();
    // Clears the recorded messages, runs a verify to its end and returns the single message it
    // shows, or an empty ShownMessage if none came.
    ShownMessage VerifyNow();
    // Answers the store dialog: clicks the radio button RGtypcest1Item<scope>, sets the read-back
    // box and presses Button1. The slots use scope 1 for the whole configuration, 2 for the
    // selected route and 3 for changes only.
    void Store(int scope, bool readBack = false);
    // Reads LBprenos1, the status line whose texts the flow slots check.
    QString StatusText() { return app_->Form().findChild<QLabel*>(QStringLiteral("LBprenos1"))->text(); }

    QTemporaryDir dir_;
    ConfigData moduleData_;  // what the module was loaded with
    QProcess module_;
    QString savedFile_;  // the module's memory, written when it stops
    // TestApp gets this line as a raw pointer, so every teardown resets app_ before the line is
    // replaced or destroyed.
    std::unique_ptr<QtSerialLine> line_;
    std::unique_ptr<TestApp> app_;
};

// Gives the module routes 1 to 6 and a patterned peripheral block. For example, address 5 gets
// 5*7+1 = 36 = 0x24, the value the verify slot expects, and address 37 wraps from 260 to 4 in the
// cast. The image is saved to modul.txt, the module is started on that file, and the app is opened
// against the device the module reports.
void ModuleFlowsTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    for (int number = 1; number <= 6; ++number) {
        moduleData_.ReplaceRoute(number, SampleRoute(number));
    }
    for (int address = 0; address < PeripheralBlockSize; ++address) {
        moduleData_.SetImageByte(address, static_cast<std::uint8_t>(address * 7 + 1));
    }
    const QString file = dir_.filePath(QStringLiteral("modul.txt"));
    QVERIFY(SaveConfigFile(file.toStdString(), file.toStdString(), moduleData_).ok);

    module_.setProgram(QStringLiteral(VOSKAR_VIRTUAL_MODULE));
    savedFile_ = dir_.filePath(QStringLiteral("ulozeno.txt"));
    module_.setArguments({QStringLiteral("--load"), file, QStringLiteral("--save"), savedFile_,
                          QStringLiteral("--capacity"), QString::number(ModuleCapacity)});
    module_.setProcessChannelMode(QProcess::SeparateChannels);
    module_.start();
    QVERIFY2(module_.waitForStarted(5000), qPrintable(module_.errorString()));
    // The module's first output line names its pseudo-terminal device; the '/' check rejects
    // anything that is not a path.
    QTRY_VERIFY_WITH_TIMEOUT(module_.canReadLine(), 5000);
    const QString device = QString::fromUtf8(module_.readLine()).trimmed();
    QVERIFY(device.startsWith(QLatin1Char('/')));

    line_ = std::make_unique<QtSerialLine>();
    app_ = std::make_unique<TestApp>();
    // Points COM1 at that device, with COMserial set to 1.
    app_->WriteSettings(QStringLiteral("[Options]\nCOMserial=1\n[Ports]\nCOM1=%1\n").arg(device));
    app_->Start(TickMs, line_.get());
    // Lets start-up work queued on the event loop run before the line is checked.
    QCoreApplication::processEvents();
    QVERIFY(line_->IsOpen());
    QVERIFY(app_->Presenter.Shown.empty());
}

// Closes the window before the app goes, resets app_ before line_, and terminates the module only
// if it still runs; storeOfEverything has already stopped it.
void ModuleFlowsTest::cleanupTestCase()
{
    if (app_) {
        app_->Form().close();
    }
    app_.reset();
    line_.reset();
    if (module_.state() != QProcess::NotRunning) {
        module_.terminate();
        module_.waitForFinished(5000);
    }
}

void ModuleFlowsTest::RunToIdle()
{
    QTRY_VERIFY_WITH_TIMEOUT(app_->Engine().Busy(), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(!app_->Engine().Busy(), FlowTimeoutMs);
}

ShownMessage ModuleFlowsTest::VerifyNow()
{
    app_->Presenter.Shown.clear();
    app_->Menu<QAction>("VerifData1")->trigger();
    RunToIdle();
    // The box comes after the tick that ended the verify.
    [&] { QTRY_COMPARE(app_->Presenter.Shown.size(), std::size_t{1}); }();
    return app_->Presenter.Shown.empty() ? ShownMessage{} : app_->Presenter.Shown.front();
}

void ModuleFlowsTest::Store(int scope, bool readBack)
{
    app_->Presenter.Shown.clear();
    WhenModalOpens([scope, readBack](QWidget* modal) {
        modal->findChild<QRadioButton*>(QStringLiteral("RGtypcest1Item%1").arg(scope))->click();
        modal->findChild<QCheckBox*>(QStringLiteral("CBoverit1"))->setChecked(readBack);
        modal->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    app_->Menu<QAction>("UlozitData1")->trigger();
    RunToIdle();
}

// The capacity label must show the --capacity value given to the module.
void ModuleFlowsTest::testCommShowsVersionAndCapacity()
{
    app_->Control<QPushButton>("BTtest1")->click();
    QTRY_COMPARE(app_->Control<QLabel>("LBverze1")->text(), QStringLiteral("V 2.4"));
    QTRY_COMPARE(app_->Control<QLabel>("LBcestMax1")->text(), QStringLiteral("Max.cest:%1").arg(ModuleCapacity));
    QTRY_VERIFY(!app_->Engine().Busy());
    QVERIFY(app_->Presenter.Shown.empty());
}

// The bar and its label must show while the read runs and hide once it ends. Afterwards the first
// ConfigSize bytes of the program's image must equal what the module was loaded with.
void ModuleFlowsTest::readFillsTheImageAndTheGrid()
{
    auto* bar = app_->Control<QWidget>("PBar1");
    auto* barLabel = app_->Control<QWidget>("LBbar1");
    app_->Menu<QAction>("ReadData1")->trigger();
    QTRY_VERIFY(!bar->isHidden());
    QVERIFY(!barLabel->isHidden());
    RunToIdle();

    QVERIFY(bar->isHidden());
    QVERIFY(barLabel->isHidden());
    QVERIFY(app_->Presenter.Shown.empty());
    QVERIFY(std::equal(moduleData_.ModuleImage().begin(), moduleData_.ModuleImage().begin() + ConfigSize,
                       app_->Config.ModuleImage().begin()));
    const QAbstractItemModel* grid = app_->Control<QTableView>("Table1")->model();
    // Rows 0 and 5 are the filled routes 1 and 6, and row 6 is route 7, which was never set. The
    // grid is thus compared for both kinds, each row against OverviewRowTexts for route number row
    // + 1.
    for (int row : {0, 5, 6}) {
        const OverviewRow expected = OverviewRowTexts(row + 1, moduleData_.Routes()[row]);
        for (int column = 0; column < OverviewColumnCount; ++column) {
            QCOMPARE(grid->index(row, column).data().toString(), QString::fromStdString(expected[column]));
        }
    }
}

void ModuleFlowsTest::verifyNamesTheDifferences()
{
    // The image is restored right after the verify, so later slots start from the bytes just read.
    const ImageBytes kept = app_->Config.ModuleImage();
    const auto moduleByte = moduleData_.ModuleImage()[0x60];  // the first byte of route 5
    // XOR with 0xFF flips every bit, so the program's byte always differs from the module's.
    const auto changedByte = static_cast<std::uint8_t>(moduleByte ^ 0xFF);
    app_->Config.SetImageByte(5, 0xEE);  // a peripheral byte; the module holds 0x24
    app_->Config.SetImageByte(0x60, changedByte);

    const ShownMessage shown = VerifyNow();
    app_->Config.SetImage(kept);

    QCOMPARE(shown.Kind, MessageKind::Information);
    QCOMPARE(shown.Text, QStringLiteral("Data v modulu jsou rozdílná !"));
    const QStringList lines = shown.Detail.split(QLatin1Char('\n'));
    // The settings in the dialogs' words first, module value first; then one line per address.
    QCOMPARE(lines[0], QStringLiteral("Rozdíly (modul → program):"));
    QVERIFY2(lines.contains(QStringLiteral("prodleva mezi přestavníky: 6 → 22")), qPrintable(shown.Detail));
    QVERIFY2(lines.contains(QStringLiteral("relé 12, aktivace INDIKATORU: ne → ano")), qPrintable(shown.Detail));
    QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^cesta 5: OD "))).size() == 1, qPrintable(shown.Detail));
    // Two-digit, zero-padded uppercase hex; for example, 10 gives "0A" and 0xEE gives "EE".
    const auto hex = [](int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); };
    QCOMPARE(lines.mid(lines.size() - 3),
             (QStringList{QStringLiteral("Adresa modul program"), QStringLiteral("0005 24 EE"),
                          QStringLiteral("0060 %1 %2").arg(hex(moduleByte), hex(changedByte))}));
}

// Replaces route 3, redraws the table and selects the route, so that scope 2 stores only that
// route. The verify that follows then expects the module to match the program's whole image.
void ModuleFlowsTest::storeOfOneRouteThenVerifyFindsEqualData()
{
    app_->Config.ReplaceRoute(3, SampleRoute(9));
    app_->Form().RefreshRouteTable();
    app_->Form().SelectRoute(3);

    Store(2);
    QVERIFY(app_->Presenter.Shown.empty());  // a store ends without a message

    const ShownMessage shown = VerifyNow();
    QCOMPARE(shown.Kind, MessageKind::Information);
    QCOMPARE(shown.Text, QStringLiteral("Data v modulu jsou shodná"));
    QVERIFY(shown.Detail.isEmpty());
}

// Runs each flow in turn from idle. While a flow runs, the status line must show its running text,
// a percentage with the elapsed time, and a visible cancel button. Once the engine is idle, the
// final text must match and the button must be hidden. The \d+,\d patterns expect a decimal comma.
// An empty running text skips the mid-flow check.
void ModuleFlowsTest::statusLineFollowsEachFlow()
{
    // Addresses 0..288 of a 20-route module; a store of one route is its 12 bytes.
    const struct {
        const char* name;
        std::function<void()> start;
        QString running;  // the start of the text while the flow runs; empty: not looked at
        QRegularExpression ended;
    } flows[] = {
        {"Test comm",
         [this] { app_->Control<QPushButton>("BTtest1")->click(); },
         {},
         QRegularExpression(QStringLiteral("^Modul odpověděl$"))},
        {"read", [this] { app_->Menu<QAction>("ReadData1")->trigger(); }, QStringLiteral("Čtení z modulu: "),
         QRegularExpression(QStringLiteral("^Načteno 289 bajtů za \\d+,\\d s$"))},
        {"verify", [this] { app_->Menu<QAction>("VerifData1")->trigger(); }, QStringLiteral("Verifikace: "),
         QRegularExpression(QStringLiteral("^Verifikace: shodná, 289 bajtů za \\d+,\\d s$"))},
        {"store of route 3",
         [this] { Store(2); },
         {},
         QRegularExpression(QStringLiteral("^Uloženo 12 bajtů za \\d+,\\d s$"))},
    };
    // With route 3 selected, the store row covers that one route, giving the 12 bytes its pattern
    // expects.
    app_->Form().SelectRoute(3);
    for (const auto& flow : flows) {
        flow.start();
        if (!flow.running.isEmpty()) {
            QTRY_VERIFY2(
                StatusText().startsWith(flow.running) && StatusText().contains(QStringLiteral(" %, uplynulo ")),
                qPrintable(StatusText()));
            QVERIFY(!app_->Form().findChild<QPushButton*>(QStringLiteral("BTzrusit1"))->isHidden());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!app_->Engine().Busy(), FlowTimeoutMs);
        QTRY_VERIFY2(flow.ended.match(StatusText()).hasMatch(),
                     qPrintable(flow.name + QStringLiteral(": ") + StatusText()));
        QVERIFY(app_->Form().findChild<QPushButton*>(QStringLiteral("BTzrusit1"))->isHidden());
    }
    // Drops the message the verify left, so later slots start with none.
    app_->Presenter.Shown.clear();
}

void ModuleFlowsTest::cancelledReadChangesNothing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("the status line's button") << false;
    QTest::newRow("Escape") << true;
}

// Fills the program's image with 0x5A, so any byte the cancelled read wrote would show up. The
// cancel comes once the transfer has passed address 40, so it lands mid-read.
void ModuleFlowsTest::cancelledReadChangesNothing()
{
    QFETCH(bool, escape);
    const ImageBytes before = app_->Config.ModuleImage();
    ImageBytes filled;
    filled.fill(0x5A);
    app_->Config.SetImage(filled);
    const ImageBytes marked = app_->Config.ModuleImage();
    app_->Presenter.Shown.clear();

    app_->Menu<QAction>("ReadData1")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(app_->Engine().TransferAddress() > 40, FlowTimeoutMs);
    if (escape) {
        // Escape counts only in the active main window: dialogs take it for themselves. The
        // offscreen platform leaves a closed dialog as the focus window, and the main window counts
        // as active beside its own dialog, so wait for the widgets' view of it instead.
        app_->Form().show();
        app_->Form().activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&app_->Form()));
        QTest::keyClick(app_->Control<QTableView>("Table1"), Qt::Key_Escape);
    } else {
        app_->Form().findChild<QPushButton*>(QStringLiteral("BTzrusit1"))->click();
    }
    // Checked right after the click or key, with no wait: the engine must stop at once.
    QVERIFY(!app_->Engine().Busy());
    QVERIFY2(StatusText().startsWith(QStringLiteral("Čtení zrušeno na adrese 0x")), qPrintable(StatusText()));
    QCOMPARE(app_->Config.ModuleImage(), marked);
    // Waits five ticks so that a late message would have time to appear.
    QTest::qWait(5 * TickMs);
    QVERIFY(app_->Presenter.Shown.empty());  // no warning: the user asked for it

    // Puts back the image read earlier for the slots that follow.
    app_->Config.SetImage(before);
}

// Starts a store of the whole configuration and cancels it past address 20. The status line must
// name the address and say that the module now holds part of the new configuration.
void ModuleFlowsTest::cancelledStoreSaysTheModuleHoldsPartOfIt()
{
    app_->Presenter.Shown.clear();
    WhenModalOpens([](QWidget* modal) {
        modal->findChild<QRadioButton*>(QStringLiteral("RGtypcest1Item1"))->click();
        modal->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    app_->Menu<QAction>("UlozitData1")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(app_->Engine().TransferAddress() > 20, FlowTimeoutMs);
    app_->Form().findChild<QPushButton*>(QStringLiteral("BTzrusit1"))->click();
    QVERIFY(!app_->Engine().Busy());
    QVERIFY2(StatusText().startsWith(QStringLiteral("Ukládání zrušeno na adrese 0x")) &&
                 StatusText().endsWith(QStringLiteral(" — modul obsahuje část nové konfigurace")),
             qPrintable(StatusText()));
}

// Stores route 5 with read-back. The status line must join the store's result and the read-back's,
// and the read-back choice must be saved as 1 under Options/VerifyAfterStore.
void ModuleFlowsTest::storeWithReadBack()
{
    app_->Config.ReplaceRoute(5, SampleRoute(7));
    app_->Form().SelectRoute(5);

    Store(2, true);
    // The read-back follows the store at once and ends with the verify's own message; the status
    // line keeps the store's result before the read-back's.
    QTRY_VERIFY_WITH_TIMEOUT(!app_->Engine().Busy(), FlowTimeoutMs);
    QTRY_COMPARE(app_->Presenter.Shown.size(), std::size_t{1});
    QCOMPARE(app_->Presenter.Shown[0].Text, QStringLiteral("Data v modulu jsou shodná"));
    QVERIFY2(StatusText().startsWith(QStringLiteral("Uloženo 12 bajtů za ")) &&
                 StatusText().contains(QStringLiteral(" s; Ověření uložených dat: shodná, 12 bajtů za ")),
             qPrintable(StatusText()));
    QCOMPARE(app_->Setting(QStringLiteral("Options/VerifyAfterStore")).toInt(), 1);

    // Remembered: the next store dialog shows the box checked; unchecking it is remembered too.
    WhenModalOpens([](QWidget* modal) {
        auto* box = modal->findChild<QCheckBox*>(QStringLiteral("CBoverit1"));
        QVERIFY(box->isChecked());
        box->setChecked(false);
        modal->findChild<QPushButton*>(QStringLiteral("Button2"))->click();  // Cancel keeps the old choice
    });
    // Cancel starts no flow, so no wait for idle follows.
    app_->Menu<QAction>("UlozitData1")->trigger();
    QCOMPARE(app_->Setting(QStringLiteral("Options/VerifyAfterStore")).toInt(), 1);
    app_->Presenter.Shown.clear();
    Store(2, false);
    // Storing with the box unchecked saves 0.
    QCOMPARE(app_->Setting(QStringLiteral("Options/VerifyAfterStore")).toInt(), 0);
    QTest::qWait(5 * TickMs);
    QVERIFY(app_->Presenter.Shown.empty());  // no read-back, so no verify message
}

// The loop of an evening's work: read the module, change a route, store only what changed and
// read it back; then once more, when the module holds it already.
void ModuleFlowsTest::storeOfChangesWithReadBack()
{
    // A fresh read gives the engine a known module image to compare against. Changing route 3 can
    // then alter at most that route's 12 bytes, hence the range check.
    app_->Menu<QAction>("ReadData1")->trigger();
    RunToIdle();
    app_->Config.ReplaceRoute(3, SampleRoute(2));
    app_->Form().RefreshRouteTable();
    const std::optional<int> changed = app_->Engine().ChangedBytes();
    QVERIFY(changed && *changed > 0 && *changed <= 12);
    app_->Presenter.Shown.clear();
    QString item;
    WhenModalOpens([&item](QWidget* modal) {
        auto* changes = modal->findChild<QRadioButton*>(QStringLiteral("RGtypcest1Item3"));
        item = changes->text();
        changes->click();
        modal->findChild<QCheckBox*>(QStringLiteral("CBoverit1"))->setChecked(true);
        modal->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    app_->Menu<QAction>("UlozitData1")->trigger();
    RunToIdle();
    // The dialog's changes-only choice must name the same byte count the engine reported.
    QCOMPARE(item, QStringLiteral("jen změny oproti modulu (%1 B)").arg(*changed));
    QTRY_VERIFY_WITH_TIMEOUT(!app_->Engine().Busy(), FlowTimeoutMs);
    QTRY_COMPARE(app_->Presenter.Shown.size(), std::size_t{1});
    QCOMPARE(app_->Presenter.Shown[0].Text, QStringLiteral("Data v modulu jsou shodná"));
    // ByteCountText gives the count in the status line's own wording.
    const QString bytes = QString::fromStdString(ByteCountText(*changed));
    QVERIFY2(StatusText().startsWith(QStringLiteral("Uloženo %1 za ").arg(bytes)) &&
                 StatusText().contains(QStringLiteral("; Ověření uložených dat: shodná, %1 za ").arg(bytes)),
             qPrintable(StatusText()));

    app_->Presenter.Shown.clear();
    // With nothing left to store, the store ends without going busy, and the status line says so.
    WhenModalOpens([](QWidget* modal) {
        modal->findChild<QCheckBox*>(QStringLiteral("CBoverit1"))->setChecked(false);
        modal->findChild<QPushButton*>(QStringLiteral("Button1"))->click();  // the choice persists
    });
    app_->Menu<QAction>("UlozitData1")->trigger();
    QVERIFY(!app_->Engine().Busy());
    QCOMPARE(StatusText(), QStringLiteral("Modul již obsahuje tuto konfiguraci"));
    QVERIFY(app_->Presenter.Shown.empty());
}

// Read, verify and a store of route 3 each keep their image; a cancelled read keeps nothing.
void ModuleFlowsTest::completedFlowsAreKeptInTheHistory()
{
    // Lists the history files before the flows, so only the new files are counted. Sorting the
    // kinds makes the comparison independent of creation order. The read's file must hold the text
    // form of the image that the read produced.
    const QDir history(app_->Folders.History);
    const QStringList before = history.entryList(QDir::Files);
    app_->Form().SelectRoute(3);
    app_->Menu<QAction>("ReadData1")->trigger();
    RunToIdle();
    const ImageBytes read = app_->Config.ModuleImage();
    VerifyNow();
    Store(2);
    app_->Menu<QAction>("ReadData1")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(app_->Engine().TransferAddress() > 40, FlowTimeoutMs);
    app_->Form().findChild<QPushButton*>(QStringLiteral("BTzrusit1"))->click();
    QVERIFY(!app_->Engine().Busy());

    QStringList kinds;
    QString readFile;
    for (const QString& name : history.entryList(QDir::Files)) {
        if (!before.contains(name)) {
            kinds << name.mid(18).chopped(4);  // after "YYYY-MM-DD_HHMMSS_", without ".txt"
            if (kinds.last() == QLatin1String("nacteno")) {
                readFile = history.filePath(name);
            }
        }
    }
    kinds.sort();
    QCOMPARE(kinds, (QStringList{"nacteno", "overeno", "ulozeno-cesta3"}));
    QCOMPARE(ReadAll(readFile), QByteArray::fromStdString(FormatConfigText(read)));
    app_->Presenter.Shown.clear();
}

// Changes a peripheral byte and the module's last route, stores everything, and then stops the
// module so that it writes its memory. The saved file must load and match the program's first
// ConfigSize bytes.
void ModuleFlowsTest::storeOfEverything()
{
    app_->Config.SetImageByte(10, 0x99);
    app_->Config.ReplaceRoute(ModuleCapacity, SampleRoute(4));  // the module's last route
    app_->Form().RefreshRouteTable();

    Store(1);
    QVERIFY(app_->Presenter.Shown.empty());

    // The module writes its memory out when it stops.
    module_.terminate();
    QVERIFY(module_.waitForFinished(5000));
    ConfigData saved;
    const LoadOutcome loaded = LoadConfigFile(savedFile_.toStdString(), savedFile_.toStdString(), saved);
    QCOMPARE(int(loaded.status), int(LoadStatus::Loaded));
    QVERIFY(std::equal(saved.ModuleImage().begin(), saved.ModuleImage().begin() + ConfigSize,
                       app_->Config.ModuleImage().begin()));
}

void ModuleFlowsTest::lostModuleIsFoundAgainByTheNextCommand()
{
    // A module of its own, reached through a link that stays the same when it starts again.
    const QString link = dir_.filePath(QStringLiteral("voskar-tty"));
    // Waits for the module's first output line only as a sign that the link is ready; the line
    // itself is not read.
    const auto startModule = [&](QProcess& module) {
        module.setProgram(QStringLiteral(VOSKAR_VIRTUAL_MODULE));
        module.setArguments(
            {QStringLiteral("--link"), link, QStringLiteral("--capacity"), QString::number(ModuleCapacity)});
        module.start();
        QVERIFY(module.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(module.canReadLine(), 5000);
    };
    QProcess first;
    startModule(first);
    // A new app and line are set up against the link path, with the old app destroyed before its
    // line is replaced.
    app_->Form().close();
    app_.reset();
    line_ = std::make_unique<QtSerialLine>();
    app_ = std::make_unique<TestApp>();
    app_->WriteSettings(QStringLiteral("[Options]\nCOMserial=1\n[Ports]\nCOM1=%1\n").arg(link));
    app_->Start(TickMs, line_.get());
    QCoreApplication::processEvents();
    QVERIFY(line_->IsOpen());
    auto* connection = app_->Form().findChild<QLabel*>(QStringLiteral("LBspojeni1"));

    app_->Menu<QAction>("ReadData1")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(app_->Engine().TransferAddress() > 20, FlowTimeoutMs);
    QVERIFY(!app_->Engine().Known().Knows(20));  // a read makes its bytes known only once proved
    // Killing the module, rather than terminating it, makes the device vanish without the module's
    // orderly stop.
    first.kill();
    QVERIFY(first.waitForFinished(5000));
    QTRY_COMPARE_WITH_TIMEOUT(connection->text(), QStringLiteral("Spojení ztraceno: %1").arg(link), 10000);
    // Losing the line must also clear every byte the engine had counted as known.
    QVERIFY(app_->Engine().Known().Empty());  // the bytes read so far may belong to no module now
    QTRY_VERIFY_WITH_TIMEOUT(!app_->Engine().Busy(), FlowTimeoutMs);
    QVERIFY2(StatusText().startsWith(QStringLiteral("Čtení přerušeno na adrese 0x")), qPrintable(StatusText()));

    // The second module takes the same link path, so the port setting still fits it.
    QProcess second;
    startModule(second);
    app_->Control<QPushButton>("BTtest1")->click();  // no port dialog in between
    QTRY_COMPARE_WITH_TIMEOUT(app_->Control<QLabel>("LBverze1")->text(), QStringLiteral("V 2.4"), 10000);
    QVERIFY(line_->IsOpen());
    QCOMPARE(connection->text(), QStringLiteral("COM1: %1").arg(link));
    app_->Form().close();
    second.terminate();
    second.waitForFinished(5000);
}

VOSKAR_QTEST_MAIN(ModuleFlowsTest)
#include "tst_module_flows.moc"
