// The main window without a module: start-up and exit with the settings file, the overview grid,
// the menu, the port dialog, the busy rule and the store-scope dialog.

#include <QAction>
#include <QButtonGroup>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include "DLGsetComm1.h"
#include "DLGstoreData.h"
#include "overview.h"
#include "status_line.h"
#include "transfer_status.h"
#include "ui_test_support.h"

using namespace voskar;
using namespace voskar::test;

namespace {

// Collects the display text of every column in one row, read through the model rather than from
// what is painted, so a whole grid row can be compared against a single expected list.
QStringList RowTexts(QTableView* table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        texts << table->model()->index(row, column).data().toString();
    }
    return texts;
}

// Builds Bytes from a C string without its terminating zero, so it compares equal to a frame the
// fake line recorded; the length comes from char_traits.
Bytes Text(const char* text)
{
    return Bytes(text, text + std::char_traits<char>::length(text));
}

// What a menu entry shows: its text without the access key's marker.
QLabel* StatusPart(TestApp& app, const char* name)
{
    // Looks up a status-bar label by object name anywhere below the status bar; findChild gives
    // null when no label has that name.
    return app.Form().statusBar()->findChild<QLabel*>(QString::fromLatin1(name));
}

// The label shows its whole text: laid out at least as wide as the text needs.
bool ShowsWhole(const QLabel* label)
{
    // A hidden label fails even when it is wide enough; contentsRect leaves out the frame and
    // margins, so the width compared is the space the text can actually use.
    return label->isVisible() && label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text());
}

// Copies the action's text before removing, since QString::remove changes the string it is called
// on; every '&' is dropped, so "&Exit" compares as "Exit".
QString Caption(const QAction* action)
{
    return QString(action->text()).remove(QLatin1Char('&'));
}

// The menu bar as "Menu|item|item|-|item", one entry a menu.
QStringList MenuStructure(QMenuBar* bar)
{
    QStringList menus;
    for (QAction* menuAction : bar->actions()) {
        QStringList items{Caption(menuAction)};
        // Each top-level action is expected to own a menu; separators become "-" so their
        // positions are part of the compared string.
        for (QAction* item : menuAction->menu()->actions()) {
            items << (item->isSeparator() ? QStringLiteral("-") : Caption(item));
        }
        // The menu's own caption comes first and is kept as it is, so trailing spaces in a menu
        // title are part of what the test compares.
        menus << items.join(QLatin1Char('|'));
    }
    return menus;
}

}  // namespace

// A Qt Test case: each private slot runs as a test, and a slot ending in _data supplies the rows
// for the slot of the same name without it, which reads them back with QFETCH.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startUpReadsTheSettings_data();
    void startUpReadsTheSettings();
    void portThatDoesNotOpenIsReportedOnceTheEventLoopRuns();
    void exitWritesThePortNumberBack_data();
    void exitWritesThePortNumberBack();

    void gridShowsTheHeaderAndSixtyFourEmptyRoutes();
    void refreshShowsTheRoutesAndKeepsTheSelection();
    void clickingARowMakesItTheCurrentRoute();
    void windowOf768By288ShowsEverything();
    void longStatusTextsDoNotWidenTheWindow();
    void tabLeavesTheGridAndEnterEditsTheRoute();

    void menuCaptionsAndShortcuts();
    void fastTransferIsRememberedAndSetsTheEngine_data();
    void fastTransferIsRememberedAndSetsTheEngine();
    void aboutShowsAPlainBox();

    void portDialog_data();
    void portDialog();
    void portDialogShowsTheDeviceOfTheNumber();

    void moduleCommandsObeyTheBusyRule();
    void storeStartsOverTheChosenScope_data();
    void storeStartsOverTheChosenScope();
    void storeCannotStartWithoutAScope();
    void storeScopeChoicePersists();
    void storeOfChangesFollowsWhatTheModuleHolds();
    void changesItemSaysWhatItTrustsAndSinceWhen();
    void changesItemTipNamesTheDayWhenNotToday();
    void dialogCaptions();
    void windowsHaveTheirWrittenFramesAndOrder();

    void refusedCommandsSayWhatRuns_data();
    void refusedCommandsSayWhatRuns();
    void statusLineAt768GivesWayFromTheEnds();
    void failedStoreStaysUntilTheNextTransfer();
    void windowPlaceIsSavedAndRestored_data();
    void windowPlaceIsSavedAndRestored();
    void unusableSavedPlaceOpensAtTheWrittenSize_data();
    void unusableSavedPlaceOpensAtTheWrittenSize();
};

// Each row pairs a settings file text with the port number, device and developer flag expected
// after start-up; a null settings string means no file is written at all.
void MainWindowTest::startUpReadsTheSettings_data()
{
    QTest::addColumn<QString>("settings");  // null: no settings file
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("developer");

    // The rows fix the mapping from number to device: number n opens /dev/ttyS(n-1), so 3 gives
    // ttyS2, 2 gives ttyS1 and 25 gives ttyS24.
    QTest::newRow("COMserial 3") << "[Options]\nCOMserial=3\n" << 3 << "/dev/ttyS2" << false;
    // COMserial 0 is expected to fall back to port 1, the same result as a missing key or a
    // missing file.
    QTest::newRow("COMserial 0") << "[Options]\nCOMserial=0\n" << 1 << "/dev/ttyS0" << false;
    QTest::newRow("key missing") << "[Options]\nDeveloper=0\n" << 1 << "/dev/ttyS0" << false;
    QTest::newRow("no file") << QString() << 1 << "/dev/ttyS0" << false;
    // 25 is kept although the port dialog's spin box stops at 10, so start-up must not clamp the
    // number to the dialog's range.
    QTest::newRow("COMserial 25, beyond the dialog") << "[Options]\nCOMserial=25\n" << 25 << "/dev/ttyS24" << false;
    QTest::newRow("Developer 1") << "[Options]\nCOMserial=2\nDeveloper=1\n" << 2 << "/dev/ttyS1" << true;
    // A [Ports] entry for the number overrides the derived device name: COM2 opens /dev/ttyUSB0
    // instead of /dev/ttyS1.
    QTest::newRow("device named in Ports") << "[Options]\nCOMserial=2\n[Ports]\nCOM2=/dev/ttyUSB0\n"
                                           << 2 << "/dev/ttyUSB0" << false;
}

void MainWindowTest::startUpReadsTheSettings()
{
    QFETCH(QString, settings);
    QFETCH(int, port);
    QFETCH(QString, device);
    QFETCH(bool, developer);

    TestApp app;
    if (!settings.isNull()) {
        app.WriteSettings(settings);
    }
    // MaxRoutes and image byte 100 are changed before Start so the test can prove that start-up
    // resets them: 12 must come back as 64 and 0x55 as zero.
    app.Config.MaxRoutes = 12;
    app.Config.SetImageByte(100, 0x55);
    app.Start();

    QCOMPARE(app.Form().windowTitle(), QStringLiteral("Voskar V2 CFG"));
    QCOMPARE(app.Form().ComPortNumber(), port);
    QCOMPARE(app.Form().DeveloperMode(), developer);
    // The fake line must have seen exactly one open, of the expected device, and nothing else.
    QCOMPARE(app.Line.Log, QStringList{QStringLiteral("open ") + device});
    QCOMPARE(app.Config.MaxRoutes, 64);
    QCOMPARE(app.Config.ModuleImage()[100], std::uint8_t{0});
    // Route 1 is the selected route right after start-up; later tests rely on this when they store
    // without selecting a route.
    QCOMPARE(app.Form().SelectedRoute(), 1);
    QCOMPARE(app.Control<QLabel>("LBverze1")->text(), QStringLiteral("??"));
    QCOMPARE(app.Control<QLabel>("LBcestMax1")->text(), QStringLiteral("??"));
    QVERIFY(app.Control<QWidget>("PBar1")->isHidden());
    QVERIFY(app.Control<QWidget>("LBbar1")->isHidden());
    QVERIFY(app.Form().Timer().isActive());
    QCOMPARE(app.Form().Timer().interval(), NoTicks);
    QCOMPARE(app.Form().Timer().timerType(), Qt::PreciseTimer);
    // Events are processed once before the check, because a failed open is reported from the event
    // loop rather than from Start; with the port opening, no message may appear even then.
    QCoreApplication::processEvents();
    QVERIFY(app.Presenter.Shown.empty());
}

void MainWindowTest::portThatDoesNotOpenIsReportedOnceTheEventLoopRuns()
{
    TestApp app;
    app.WriteSettings(QStringLiteral("[Options]\nCOMserial=3\n"));
    app.Line.OpenSucceeds = false;
    app.Start();

    // Not from inside the constructor: the window is not even on the screen yet.
    QVERIFY(app.Presenter.Shown.empty());
    // QTRY_COMPARE keeps running the event loop until the single warning arrives or the timeout
    // passes, which is what lets the deferred report appear.
    QTRY_COMPARE(app.Presenter.Shown.size(), std::size_t{1});
    QCOMPARE(app.Presenter.Shown[0].Kind, MessageKind::Warning);
    // The written text, then the device and, where the system says it, why.
    QCOMPARE(app.Presenter.Shown[0].Text, QStringLiteral("Chyba otevření  COM3  (/dev/ttyS2)"));
    // The program works on without a port.
    QCOMPARE(app.Form().ComPortNumber(), 3);
    QVERIFY(app.Form().Timer().isActive());
}

// written is the number expected in Options/COMserial after Exit; a stored 0 comes back as 1, so
// the fallback value is what persists.
void MainWindowTest::exitWritesThePortNumberBack_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("written");

    QTest::newRow("no file") << QString() << 1;
    QTest::newRow("COMserial 0") << "[Options]\nCOMserial=0\n" << 1;
    QTest::newRow("COMserial 25") << "[Options]\nCOMserial=25\n" << 25;
    QTest::newRow("Developer 1 stays") << "[Options]\nCOMserial=4\nDeveloper=1\n" << 4;
}

void MainWindowTest::exitWritesThePortNumberBack()
{
    QFETCH(QString, settings);
    QFETCH(int, written);

    TestApp app;
    if (!settings.isNull()) {
        app.WriteSettings(settings);
    }
    app.Start();
    // Developer is read before exit so the test can prove that exit leaves it exactly as it was.
    const QVariant developerBefore = app.Setting(QStringLiteral("Options/Developer"));
    app.Form().show();

    // Exit goes through the menu action, which is expected to hide the window, close the line and
    // write the port number, all without asking anything.
    app.Menu<QAction>("Exit1")->trigger();

    QVERIFY(!app.Form().isVisible());
    // The close must be the last thing the line saw, after the open from start-up.
    QCOMPARE(app.Line.Log.last(), QStringLiteral("close"));
    QCOMPARE(app.Setting(QStringLiteral("Options/COMserial")).toInt(), written);
    QCOMPARE(app.Setting(QStringLiteral("Options/Developer")), developerBefore);
    QVERIFY(app.Presenter.Shown.empty());  // no question at exit
}

void MainWindowTest::gridShowsTheHeaderAndSixtyFourEmptyRoutes()
{
    TestApp app;
    app.Start();
    auto* table = app.Control<QTableView>("Table1");
    QVERIFY(table != nullptr);
    QAbstractItemModel* model = table->model();

    // 64 rows, one per route, and 19 columns: the route number followed by the eighteen route
    // cells.
    QCOMPARE(model->rowCount(), 64);
    QCOMPARE(model->columnCount(), 19);
    const QStringList header{"poř.",        "OD",        "KAM",   "Vy1",     "Vy2",    "Vy3",   "Vy4",
                             "Vy5",         "Vy6",       "Vy7",   "Vy8",     "Nav 2",  "Nav 1", "NavLN",
                             "relé[1..16]", "det. obs.", "snNAV", "snCESTA", "typ:kol"};
    // Column widths are checked against the header font's metrics, so each header text fits
    // whatever font the platform gives.
    const QFontMetrics metrics(table->horizontalHeader()->font());
    for (int column = 0; column < 19; ++column) {
        QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), header[column]);
        QVERIFY(table->columnWidth(column) >= metrics.horizontalAdvance(header[column]));
    }
    // The widest signal cell of a route in the usual ranges is not clipped.
    const QFontMetrics cellMetrics(table->font());
    // Columns 11 and 12 are the Nav 2 and Nav 1 columns; the sample text is measured with the
    // table's own font, the one the cells are drawn in.
    for (int column : {11, 12}) {
        QVERIFY(table->columnWidth(column) > cellMetrics.horizontalAdvance(QStringLiteral("N12:přivol/O")));
    }
    // 19 pixels per row is also the unit used later when the window of 768 by 288 must show at
    // least five rows.
    QCOMPARE(table->rowHeight(0), 19);
    QCOMPARE(table->rowHeight(63), 19);

    // An empty route's cells for columns 1 to 18; column 0 is the route number, which RowTexts
    // returns as "1" or "64".
    const QStringList empty{"TL??", "TL??", "-",  "-",  "-",  "-",    "-",
                            "-",    "-",    "-",  "--", "--", "STUJ", "******** ********",
                            "--  ", "--",   "--", ":0"};
    QCOMPARE(RowTexts(table, 0), QStringList{"1"} + empty);
    QCOMPARE(RowTexts(table, 63), QStringList{"64"} + empty);
}

void MainWindowTest::refreshShowsTheRoutesAndKeepsTheSelection()
{
    TestApp app;
    app.Start();
    auto* table = app.Control<QTableView>("Table1");
    // Row index 3, route 4, is captured before the change so the test can prove that only the
    // replaced row changes.
    const QStringList emptyRow4 = RowTexts(table, 3);
    // Route 5 is selected before the refresh so the test can check that the refresh keeps the
    // selection.
    app.Form().SelectRoute(5);

    // Routes() is indexed from 0 while ReplaceRoute and SelectRoute take route numbers from 1, so
    // index 4 and number 5 name the same route, shown in row index 4.
    TRouteDef route = app.Config.Routes()[4];
    route.ButtonFrom = 3;
    route.ButtonTo = 15;
    // Traced against the expected row: values 1, 2, 0, 3, 1, 0, 0, 2 show as R, O, -, -, R, -, -,
    // O, so 1 is R, 2 is O, and 0 and 3 both show as "-".
    route.SwitchPos = {1, 2, 0, 3, 1, 0, 0, 2};
    route.Signal2 = 4;
    route.Signal2Code = 3;
    route.Signal2Repeat = true;
    route.Signal1 = 12;
    route.Signal1Code = 2;
    route.NextSignal = 15;
    // Bits 0, 2 and 8 of 0x0105 are set, which the relay cell shows as marks in places 1 and 3 of
    // the first group and place 1 of the second: "1*1***** 1*******".
    route.RelayMask = 0x0105;
    route.DetectorMask = 0x8000;
    route.AutoCancelSignal = true;
    route.SignalCancelSensor = 9;
    route.AutoCancelRoute = true;
    route.RouteCancelSensor = 16;
    route.TrainEnabled = true;
    route.ShuntEnabled = true;
    route.Track = 3;
    route.EntryDirection = true;
    app.Config.ReplaceRoute(5, route);
    // The model is not expected to follow ReplaceRoute by itself; the explicit refresh is what the
    // row texts below depend on.
    app.Form().RefreshRouteTable();

    QCOMPARE(RowTexts(table, 4),
             (QStringList{"5", "TL 3", "TL 15", "R", "O", "-", "-", "R", "-", "-", "O", "N4:volno/O", "N12:přivol",
                          "L:N1", "1*1***** 1*******", "ANO ", "R:s2", "/L:s1", "C P:3<"}));
    QCOMPARE(RowTexts(table, 3), emptyRow4);
    QCOMPARE(app.Form().SelectedRoute(), 5);
    // A cell too long for its column shows in full as a tooltip.
    QCOMPARE(table->model()->index(4, 12).data(Qt::ToolTipRole).toString(), QStringLiteral("N12:přivol"));
}

void MainWindowTest::clickingARowMakesItTheCurrentRoute()
{
    TestApp app;
    app.Start();
    app.Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.Form()));
    auto* table = app.Control<QTableView>("Table1");

    // Row index 2, column 7: a click on any cell of the row is expected to make route 3 current.
    const QRect cell = table->visualRect(table->model()->index(2, 7));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());

    QCOMPARE(app.Form().SelectedRoute(), 3);
    const QModelIndexList selected = table->selectionModel()->selectedIndexes();
    // 19 selected indexes, one per column, show that the selection covers whole rows, not single
    // cells.
    QCOMPARE(selected.size(), 19);  // the whole row
    app.Form().hide();
}

void MainWindowTest::windowOf768By288ShowsEverything()
{
    TestApp app;
    app.Start();
    // The version, the capacity and the progress bar are set first so the controls hold real
    // content and the bar is visible when the layout is measured.
    app.Events.VersionTextChanged("V 2.4b");
    app.Events.CapacityTextChanged("Max.cest:64");
    app.Events.ProgressShown(true);
    app.Form().resize(768, 288);
    app.Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.Form()));
    // The window must keep the requested size, so nothing inside forces it larger.
    QCOMPARE(app.Form().size(), QSize(768, 288));

    const QRect area = app.Form().centralWidget()->rect();
    for (const char* name : {"LBcestMax1", "BTtest1", "LBverze1", "Label1", "LBbar1", "PBar1", "Table1"}) {
        const QWidget* control = app.Control<QWidget>(name);
        QVERIFY2(control->isVisible(), name);
        QVERIFY2(area.contains(control->geometry()), name);
        // Each control must get at least its minimum size hint, which is what makes its content
        // readable.
        QVERIFY2(control->width() >= control->minimumSizeHint().width(), name);
        QVERIFY2(control->height() >= control->minimumSizeHint().height(), name);
    }
    // All nineteen columns side by side, and a few routes at least.
    auto* table = app.Control<QTableView>("Table1");
    // The header length is the sum of the section widths, so all 19 columns fit without horizontal
    // scrolling; the height check asks for at least five rows of 19 pixels.
    QVERIFY(table->horizontalHeader()->length() <= table->viewport()->width());
    QVERIFY(table->viewport()->height() >= 5 * 19);
    app.Form().hide();
}

void MainWindowTest::longStatusTextsDoNotWidenTheWindow()
{
    const QString device = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3D4E5F6G7H8-if00-port0");
    TestApp app;
    app.WriteSettings(QStringLiteral("[Options]\nCOMserial=1\n[Ports]\nCOM1=%1\n").arg(device));
    app.Line.OpenSucceeds = false;
    // A long failure reason lengthens the connection text further, so the label must shorten it on
    // screen rather than widen the window.
    app.Line.OpenFailure = "No such file or directory, and a long explanation of it besides";
    app.Start();
    app.Form().resize(768, 288);
    app.Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.Form()));
    QCOMPARE(app.Form().size(), QSize(768, 288));
    auto* connection = app.Form().findChild<QLabel*>(QStringLiteral("LBspojeni1"));
    // Only the start is compared, because the rest of the text carries the failure reason.
    QVERIFY(connection->text().startsWith(QStringLiteral("COM1: %1 nepřipojeno").arg(device)));
    QVERIFY(connection->geometry().right() <= app.Form().width());
    QTRY_COMPARE(connection->toolTip(), connection->text());  // shortened on screen, whole in the tooltip
}

void MainWindowTest::tabLeavesTheGridAndEnterEditsTheRoute()
{
    TestApp app;
    app.Start();
    app.Form().show();
    // Key clicks need an active window, not only an exposed one, for focus to move.
    app.Form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&app.Form()));
    auto* table = app.Control<QTableView>("Table1");
    table->setFocus();
    app.Form().SelectRoute(4);
    // Tab must move focus out of the grid rather than between its cells, and the selected route
    // stays as it was.
    QTest::keyClick(table, Qt::Key_Tab);
    QVERIFY(!table->hasFocus());
    QCOMPARE(app.Form().SelectedRoute(), 4);

    table->setFocus();
    QString caption;
    // The handler is registered before the key that opens the modal dialog; it records the caption
    // and presses Escape so the dialog's loop ends and keyClick can return.
    WhenModalOpens([&caption](QWidget* modal) {
        caption = modal->windowTitle();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QTest::keyClick(table, Qt::Key_Return);
    // The caption carries the number of the selected route, 4.
    QCOMPARE(caption, QStringLiteral("Konfigurace traťové cesty č.4"));
}

void MainWindowTest::menuCaptionsAndShortcuts()
{
    TestApp app;
    app.Start();

    // The menu titles end in spaces, as does the peripherals item, and the expected text keeps
    // them exactly; "-" marks each separator.
    QCOMPARE(MenuStructure(app.Form().menuBar()),
             (QStringList{
                 "Soubor       |Načíst data|Uložit data|Tisk přehledu…|Export přehledu do PDF…|"
                 "Export přehledu do CSV…|Historie modulu…|-|Exit",
                 "Konfigurace        |Konfigurace periferií |Definice vlakové cesty|Kopie vlakové cesty|"
                 "Zrušení nadef. cesty|-|Test periferií/monitoring|Simulace VOSKAR č.2|-|Kontrola cest…|Kolejiště…",
                 "Přenos       |Nastavení RS232|-|Načíst data z modulu|Verifikovat data s modulem|"
                 "Uložit data do modulu|-|Rychlý přenos",
                 "Info    |O programu",
             }));

    // Each entry names the action's object name, its caption without '&', and its shortcut; an
    // empty QKeySequence means the action must have no shortcut.
    const struct {
        const char* name;
        const char* text;
        QKeySequence shortcut;
    } items[] = {
        {"Nast1", "Načíst data", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"Uloit1", "Uložit data", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"TiskPrehledu1", "Tisk přehledu…", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"ExportPdf1", "Export přehledu do PDF…", {}},
        {"ExportCsv1", "Export přehledu do CSV…", {}},
        {"HistorieModulu1", "Historie modulu…", {}},
        {"Exit1", "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"Konfiguracevhybek1", "Konfigurace periferií ", {}},
        {"Definicecesty1", "Definice vlakové cesty", {}},
        {"Kopiecesty2", "Kopie vlakové cesty", {}},
        {"Zruencesty1", "Zrušení nadef. cesty", {}},
        {"Manulnzen1", "Test periferií/monitoring", {}},
        {"Testnastavencesty1", "Simulace VOSKAR č.2", {}},
        {"KonfiguraceRS2321", "Nastavení RS232", {}},
        {"ReadData1", "Načíst data z modulu", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"VerifData1", "Verifikovat data s modulem", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"UlozitData1", "Uložit data do modulu", QKeySequence(Qt::CTRL | Qt::Key_U)},
        {"RychlyPrenos1", "Rychlý přenos", {}},
        {"Oprogramu1", "O programu", {}},
    };
    for (const auto& item : items) {
        const QAction* action = app.Menu<QAction>(item.name);
        QVERIFY2(action != nullptr, item.name);
        QCOMPARE(Caption(action), QString::fromUtf8(item.text));
        QCOMPARE(action->shortcut(), item.shortcut);
        // Every listed action must be enabled right after start-up, with no module having
        // answered.
        QVERIFY(action->isEnabled());
    }
}

void MainWindowTest::fastTransferIsRememberedAndSetsTheEngine_data()
{
    QTest::addColumn<QString>("settings");  // null: no settings file
    QTest::addColumn<bool>("on");
    // Only the value 1 turns fast transfer on; a missing file, a missing key, 0 or a value that is
    // not a number all leave it off.
    QTest::newRow("no file: off") << QString() << false;
    QTest::newRow("key missing: off") << "[Options]\nCOMserial=2\n" << false;
    QTest::newRow("FastTransfer 0") << "[Options]\nFastTransfer=0\n" << false;
    QTest::newRow("FastTransfer 1") << "[Options]\nFastTransfer=1\n" << true;
    QTest::newRow("unreadable: off") << "[Options]\nFastTransfer=ano\n" << false;
}

void MainWindowTest::fastTransferIsRememberedAndSetsTheEngine()
{
    QFETCH(QString, settings);
    QFETCH(bool, on);
    TestApp app;
    if (!settings.isNull()) {
        app.WriteSettings(settings);
    }
    app.Start();
    QAction* item = app.Menu<QAction>("RychlyPrenos1");
    QVERIFY(item->isCheckable());
    QCOMPARE(item->isChecked(), on);
    // The checked state of the item and the engine's ReplyPaced are expected to agree from the
    // start.
    QCOMPARE(app.Engine().ReplyPaced(), on);

    // Toggled, it switches the engine and is written at once; a second toggle undoes both.
    for (const bool next : {!on, on}) {
        item->trigger();
        QCOMPARE(item->isChecked(), next);
        QCOMPARE(app.Engine().ReplyPaced(), next);
        QCOMPARE(app.Setting(QStringLiteral("Options/FastTransfer")).toInt(), next ? 1 : 0);
    }
}

void MainWindowTest::aboutShowsAPlainBox()
{
    TestApp app;
    app.Start();
    app.Menu<QAction>("Oprogramu1")->trigger();
    // Exactly one message, checked right after trigger, so the box is expected to be shown during
    // the trigger itself.
    QCOMPARE(app.Presenter.Shown.size(), std::size_t{1});
    QCOMPARE(app.Presenter.Shown[0].Kind, MessageKind::Plain);
    QCOMPARE(app.Presenter.Shown[0].Text, QStringLiteral("Voskar CFG V2.41"));
}

void MainWindowTest::portDialog_data()
{
    QTest::addColumn<int>("startPort");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("answer");  // "OK", "Cancel" or "Escape"
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("port");
    QTest::addColumn<QStringList>("lineLog");  // what the line saw after start-up
    QTest::addColumn<QString>("warning");

    // After OK the line is closed and reopened on the chosen number, 4 giving /dev/ttyS3; whether
    // that open succeeds decides only the warning.
    QTest::newRow("OK, the port opens") << 1 << 4 << "OK" << true << 4 << QStringList{"close", "open /dev/ttyS3"}
                                        << QString();
    QTest::newRow("OK, the port fails") << 1 << 4 << "OK" << false << 4 << QStringList{"close", "open /dev/ttyS3"}
                                        << QStringLiteral("Chyba otevření  COM4  (/dev/ttyS3: Permission denied)");
    // OK with an unchanged number still closes and reopens the line.
    QTest::newRow("OK on the same number reopens it")
        << 2 << 2 << "OK" << true << 2 << QStringList{"close", "open /dev/ttyS1"} << QString();
    // Cancel and Escape leave the number and the line untouched, so the log after start-up stays
    // empty.
    QTest::newRow("Cancel") << 2 << 7 << "Cancel" << true << 2 << QStringList{} << QString();
    QTest::newRow("Escape") << 2 << 7 << "Escape" << true << 2 << QStringList{} << QString();
}

void MainWindowTest::portDialog()
{
    QFETCH(int, startPort);
    QFETCH(int, chosen);
    QFETCH(QString, answer);
    QFETCH(bool, opens);
    QFETCH(int, port);
    QFETCH(QStringList, lineLog);
    QFETCH(QString, warning);

    TestApp app;
    app.WriteSettings(QStringLiteral("[Options]\nCOMserial=%1\n").arg(startPort));
    app.Start();
    // The deferred start-up report is let through before the log is cleared, so the log holds only
    // what the dialog causes.
    QCoreApplication::processEvents();
    app.Line.Log.clear();
    // Set only after start-up, so they govern just the reopen that the dialog's OK triggers.
    app.Line.OpenSucceeds = opens;
    app.Line.OpenFailure = "Permission denied";

    int shownValue = 0;
    // The spin box is read before it is changed, to prove the dialog opens on the current port
    // number; it is changed for Cancel and Escape too, so those rows show the new value is
    // dropped.
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<TOKcommDlg*>(modal);
        QVERIFY(dialog != nullptr);
        auto* spin = dialog->findChild<QSpinBox*>(QStringLiteral("SEdit1"));
        shownValue = spin->value();
        spin->setValue(chosen);
        if (answer == QLatin1String("OK")) {
            dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        } else if (answer == QLatin1String("Cancel")) {
            dialog->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
        } else {
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    // The handler above runs inside this trigger, while the dialog is modal; by the time trigger
    // returns the dialog has been answered.
    app.Menu<QAction>("KonfiguraceRS2321")->trigger();

    QCOMPARE(shownValue, startPort);
    QCOMPARE(app.Form().ComPortNumber(), port);
    QCOMPARE(app.Line.Log, lineLog);
    if (warning.isNull()) {
        QVERIFY(app.Presenter.Shown.empty());
    } else {
        QCOMPARE(app.Presenter.Shown.size(), std::size_t{1});
        QCOMPARE(app.Presenter.Shown[0].Kind, MessageKind::Warning);
        QCOMPARE(app.Presenter.Shown[0].Text, warning);
    }
    // The chosen number is kept at exit, also when its port did not open.
    app.Form().close();
    // Closing the form writes the number back, so 4 is kept after a failed open just as after a
    // good one.
    QCOMPARE(app.Setting(QStringLiteral("Options/COMserial")).toInt(), port);
}

void MainWindowTest::portDialogShowsTheDeviceOfTheNumber()
{
    TestApp app;
    app.WriteSettings(QStringLiteral("[Options]\nCOMserial=1\n[Ports]\nCOM3=/dev/ttyUSB0\n"));
    app.Start();
    // The dialog is used directly, not through the menu, so no modal loop is entered and show()
    // returns at once.
    TOKcommDlg& dialog = app.Form().OKcommDlg();
    auto* spin = dialog.findChild<QSpinBox*>(QStringLiteral("SEdit1"));
    auto* device = dialog.findChild<QLabel*>(QStringLiteral("LBzarizeni1"));

    // Number 2 has no [Ports] entry and shows /dev/ttyS1; 3 has one and shows /dev/ttyUSB0, so the
    // device label follows the spin box as it changes.
    dialog.SetPortNumber(2);
    dialog.show();
    QCOMPARE(spin->value(), 2);
    QVERIFY2(device->text().endsWith(QLatin1String("/dev/ttyS1")), qPrintable(device->text()));
    spin->setValue(3);
    QVERIFY2(device->text().endsWith(QLatin1String("/dev/ttyUSB0")), qPrintable(device->text()));
    dialog.reject();
}

void MainWindowTest::moduleCommandsObeyTheBusyRule()
{
    TestApp app;
    app.Start();
    TransferEngine& engine = app.Engine();

    // Idle: "Test comm" asks the module at once.
    app.Control<QPushButton>("BTtest1")->click();
    // Idle, Test comm starts identify at once: CommState 5 and a single frame written.
    QCOMPARE(engine.CommState(), 5);
    QCOMPARE(app.Line.Written.size(), std::size_t{1});
    QCOMPARE(app.Line.Written[0], Text("@G0000*"));
    // With no reply, at most five ticks are enough for identify to give up and return to state 0
    // without any message; the loop stops early once the engine is idle.
    for (int tick = 0; tick < 5 && engine.Busy(); ++tick) {
        engine.Tick();  // no reply: identify gives up silently
    }
    QCOMPARE(engine.CommState(), 0);

    // A read is started and left running in state 10, so each command after it meets a busy
    // engine.
    app.Menu<QAction>("ReadData1")->trigger();
    QCOMPARE(engine.CommState(), 10);
    const std::size_t writtenBefore = app.Line.Written.size();

    // Test comm, verify and store are all tried during the read; the store dialog still opens and
    // is answered with a scope.
    app.Control<QPushButton>("BTtest1")->click();
    app.Menu<QAction>("VerifData1")->trigger();
    bool storeDialogShown = false;
    WhenModalOpens([&](QWidget* modal) {
        storeDialogShown = qobject_cast<TDlgStore1*>(modal) != nullptr;
        modal->findChild<QRadioButton*>(QStringLiteral("RGtypcest1Item0"))->click();
        modal->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    app.Menu<QAction>("UlozitData1")->trigger();

    QVERIFY(storeDialogShown);  // shown all the same, its answer dropped
    QCOMPARE(engine.CommState(), 10);
    QVERIFY(!engine.VerifyMode());
    // TransferEnd stays the read's end, 12 * 64 + 48, that is 816, and the written count is
    // unchanged, so none of the three refused commands reached the line.
    QCOMPARE(engine.TransferEnd(), 12 * 64 + 48);
    QCOMPARE(app.Line.Written.size(), writtenBefore);
    // Refusals during a transfer raise no message box.
    QVERIFY(app.Presenter.Shown.empty());
}

void MainWindowTest::storeStartsOverTheChosenScope_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("route");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    // The expected ranges fit route n taking the twelve addresses from 48 + 12 * (n - 1): route 5
    // gives 96 to 107, route 64 gives 804 to 815, and all routes end at 48 + 12 * 64 = 816.
    QTest::newRow("peripherals only") << 0 << 1 << 1 << 47;
    // The route selected here is 7, yet the range is 1 to 816, so this scope does not depend on
    // the selection.
    QTest::newRow("peripherals and all routes") << 1 << 7 << 1 << 816;
    QTest::newRow("route 5") << 2 << 5 << 96 << 107;
    QTest::newRow("route 64") << 2 << 64 << 804 << 815;
}

void MainWindowTest::storeStartsOverTheChosenScope()
{
    QFETCH(int, scope);
    QFETCH(int, route);
    QFETCH(int, first);
    QFETCH(int, last);

    TestApp app;
    app.Start();
    // The route is selected before the dialog opens; of the scopes here, only 2 uses it.
    app.Form().SelectRoute(route);
    bool storeEnabledBeforeChoice = true;
    WhenModalOpens([&](QWidget* modal) {
        auto* store = modal->findChild<QPushButton*>(QStringLiteral("Button1"));
        storeEnabledBeforeChoice = store->isEnabled();
        modal->findChild<QRadioButton*>(QStringLiteral("RGtypcest1Item%1").arg(scope))->click();
        store->click();
    });
    app.Menu<QAction>("UlozitData1")->trigger();

    // Store must be disabled until a scope is clicked.
    QVERIFY(!storeEnabledBeforeChoice);
    // The dialog keeps the clicked radio's id as its scope, which matches the StoreScopeValue
    // numbering.
    QCOMPARE(app.Form().DlgStore1().StoreScope(), static_cast<StoreScopeValue>(scope));
    QCOMPARE(app.Engine().CommState(), 20);
    QCOMPARE(app.Engine().TransferAddress(), first);
    QCOMPARE(app.Engine().TransferEnd(), last);
    // A started store shows the progress bar and its label.
    QVERIFY(!app.Control<QWidget>("PBar1")->isHidden());
    QVERIFY(!app.Control<QWidget>("LBbar1")->isHidden());
}

void MainWindowTest::storeCannotStartWithoutAScope()
{
    TestApp app;
    app.Start();
    int checkedAtFirst = 0;
    bool storeEnabled = true;
    bool openAfterStoreClick = false;
    WhenModalOpens([&](QWidget* modal) {
        // checkedId gives -1 when no button in the group is checked, so the dialog opens with no
        // choice.
        checkedAtFirst = modal->findChild<QButtonGroup*>(QStringLiteral("RGtypcest1Items"))->checkedId();
        auto* store = modal->findChild<QPushButton*>(QStringLiteral("Button1"));
        storeEnabled = store->isEnabled();
        // Neither a mouse click on the disabled Store button nor Return may close the dialog;
        // Button2 then cancels it so the modal loop ends.
        QTest::mouseClick(store, Qt::LeftButton);
        QTest::keyClick(modal, Qt::Key_Return);
        openAfterStoreClick = modal->isVisible();
        modal->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    });
    app.Menu<QAction>("UlozitData1")->trigger();

    QCOMPARE(checkedAtFirst, -1);
    QVERIFY(!storeEnabled);
    QVERIFY(openAfterStoreClick);
    // The scope stays None, nothing starts and nothing is written to the line.
    QCOMPARE(app.Form().DlgStore1().StoreScope(), StoreScopeValue::None);
    QCOMPARE(app.Engine().CommState(), 0);
    QVERIFY(app.Line.Written.empty());
}

void MainWindowTest::storeScopeChoicePersists()
{
    TestApp app;
    app.Start();
    WhenModalOpens([](QWidget* modal) {
        // Scope 2 is chosen, but the dialog is cancelled.
        modal->findChild<QRadioButton*>(QStringLiteral("RGtypcest1Item2"))->click();
        modal->findChild<QPushButton*>(QStringLiteral("Button2"))->click();  // Cancel
    });
    app.Menu<QAction>("UlozitData1")->trigger();
    QCOMPARE(app.Engine().CommState(), 0);  // cancelled: nothing starts

    int checkedNextTime = -1;
    bool storeEnabledNextTime = false;
    WhenModalOpens([&](QWidget* modal) {
        checkedNextTime = modal->findChild<QButtonGroup*>(QStringLiteral("RGtypcest1Items"))->checkedId();
        auto* store = modal->findChild<QPushButton*>(QStringLiteral("Button1"));
        storeEnabledNextTime = store->isEnabled();
        store->click();
    });
    app.Menu<QAction>("UlozitData1")->trigger();

    // On the next opening scope 2 is already checked and Store is enabled without any click, so a
    // choice made before a cancel is kept.
    QCOMPARE(checkedNextTime, 2);
    QVERIFY(storeEnabledNextTime);
    QCOMPARE(app.Engine().CommState(), 20);
    QCOMPARE(app.Engine().TransferAddress(), 48);  // route 1, the row selected at start-up
}

// The fourth item: the number of bytes that differ from what the module is known to hold, and
// disabled while nothing is known of it.
void MainWindowTest::storeOfChangesFollowsWhatTheModuleHolds()
{
    TestApp app;
    app.Start();
    // checked starts at -2 so that -1 read from the dialog, no choice, can be told apart from
    // never having been read.
    struct Seen {
        QString text;
        bool enabled = false;
        int checked = -2;
        bool storeEnabled = false;
    };
    // Opens the store dialog, notes its fourth item, and chooses it (if it can) or cancels.
    const auto storeChanges = [&app] {
        Seen seen;
        WhenModalOpens([&seen](QWidget* modal) {
            auto* item = modal->findChild<QRadioButton*>(QStringLiteral("RGtypcest1Item3"));
            seen = {item->text(), item->isEnabled(),
                    modal->findChild<QButtonGroup*>(QStringLiteral("RGtypcest1Items"))->checkedId(),
                    modal->findChild<QPushButton*>(QStringLiteral("Button1"))->isEnabled()};
            // Choosing only when the item is enabled, and otherwise cancelling, ensures the modal
            // dialog always closes and trigger returns.
            if (item->isEnabled()) {
                item->click();
                modal->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
            } else {
                modal->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
            }
        });
        app.Menu<QAction>("UlozitData1")->trigger();
        return seen;
    };
    QLabel* transfer = StatusPart(app, "LBprenos1");

    // Nothing is known of the module yet: no byte count in the text, the item disabled, and no
    // transfer started.
    Seen seen = storeChanges();
    QCOMPARE(seen.text, QStringLiteral("jen změny oproti modulu"));
    QVERIFY(!seen.enabled);
    QCOMPARE(app.Engine().CommState(), 0);

    // The module holds the configuration but for route 3, whose changed bytes alone are written.
    app.Engine().AssumeModuleHolds(app.Config.ModuleImage());
    TRouteDef route;
    route.ButtonFrom = 4;
    route.ButtonTo = 9;
    route.Signal1 = 2;
    app.Config.ReplaceRoute(3, route);
    // The count comes from the engine itself, so the test only bounds it: more than zero and at
    // most the twelve bytes one route occupies.
    const int changed = *app.Engine().ChangedBytes();
    QVERIFY(changed > 0 && changed <= 12);
    seen = storeChanges();
    // The item's text then carries that same count in parentheses.
    QCOMPARE(seen.text, QStringLiteral("jen změny oproti modulu (%1 B)").arg(changed));
    QVERIFY(seen.enabled);
    QCOMPARE(app.Engine().CommState(), 20);
    QCOMPARE(app.Engine().StoreScope(), StoreScopeValue::Changes);
    // Only the changed bytes are looped over, all inside route 3's slot, from RouteSlotAddress(3)
    // up to but not including that of route 4.
    QCOMPARE(app.Engine().LoopLength(), changed);
    QVERIFY(app.Engine().TransferStart() >= RouteSlotAddress(3) && app.Engine().TransferEnd() < RouteSlotAddress(4));
    // The store is cancelled so the engine is idle for the next step.
    app.Engine().CancelTransfer();

    // Nothing differs: nothing is sent, and the status line says so.
    app.Engine().AssumeModuleHolds(app.Config.ModuleImage());
    const std::size_t written = app.Line.Written.size();
    seen = storeChanges();
    QCOMPARE(seen.text, QStringLiteral("jen změny oproti modulu (0 B)"));
    QCOMPARE(seen.checked, 3);  // the choice persists
    QCOMPARE(app.Engine().CommState(), 0);
    // A tick after the dialog shows nothing was queued: the written count stays the same.
    app.Engine().Tick();
    QCOMPARE(app.Line.Written.size(), written);
    QCOMPARE(transfer->text(), QStringLiteral("Modul již obsahuje tuto konfiguraci"));

    // The port dialog's OK: another module may be on the line now. The item goes back to
    // disabled, and the dialog to no choice, so that Store waits for one.
    WhenModalOpens([](QWidget* modal) { modal->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click(); });
    app.Menu<QAction>("KonfiguraceRS2321")->trigger();
    // OK on the port dialog, even with the number unchanged, empties what is known of the module.
    QVERIFY(app.Engine().Known().Empty());
    seen = storeChanges();
    QCOMPARE(seen.text, QStringLiteral("jen změny oproti modulu"));
    QVERIFY(!seen.enabled);
    // The dialog forgets the earlier choice of 3 as well, and Store is disabled again.
    QCOMPARE(seen.checked, -1);
    QVERIFY(!seen.storeEnabled);
}

// The fourth item's tooltip: while disabled, what to do first; while enabled, that it trusts the
// known module image, since when that is known, and what proves it.
void MainWindowTest::changesItemSaysWhatItTrustsAndSinceWhen()
{
    TestApp app;
    app.Start();
    // Reads the fourth item's tooltip and cancels, so reading it never starts a store.
    const auto tip = [&app] {
        QString text;
        WhenModalOpens([&text](QWidget* modal) {
            text = modal->findChild<QRadioButton*>(QStringLiteral("RGtypcest1Item3"))->toolTip();
            modal->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        });
        app.Menu<QAction>("UlozitData1")->trigger();
        return text;
    };
    QCOMPARE(tip(), QStringLiteral("Nejdřív modul načtěte nebo ověřte"));

    // The clock is read on both sides of the call, because the minute can roll over between them;
    // the tooltip must name one of the two times, formatted H:mm.
    const QDateTime before = QDateTime::currentDateTime();
    app.Engine().AssumeModuleHolds(app.Config.ModuleImage());
    // One timer tick is run directly after the image is assumed known and before the tooltip is
    // read.
    app.Form().Timer1Timer();
    const QDateTime after = QDateTime::currentDateTime();
    const QString text = tip();
    const auto since = [](const QDateTime& at) {
        return QStringLiteral("stav modulu známý od ") + at.toString("H:mm");
    };
    QVERIFY2(text.contains(since(before)) || text.contains(since(after)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("„Verifikovat data s modulem“")));
    QVERIFY(text.contains(QStringLiteral("asi 9 s")));

    // Still the same time later on: the image has been known all along.
    for (int tick = 0; tick < 3; ++tick) {
        app.Form().Timer1Timer();
    }
    QCOMPARE(tip(), text);

    // Forgotten with the port dialog's OK: back to what to do first.
    WhenModalOpens([](QWidget* modal) { modal->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click(); });
    app.Menu<QAction>("KonfiguraceRS2321")->trigger();
    QCOMPARE(tip(), QStringLiteral("Nejdřív modul načtěte nebo ověřte"));
}

void MainWindowTest::changesItemTipNamesTheDayWhenNotToday()
{
    const QDateTime now(QDate(2026, 12, 17), QTime(9, 5));
    // ChangesItemTip is called directly with a fixed now, so the result does not depend on the
    // clock: the same day gives only the time, 8:07, with no leading zero on the hour.
    QVERIFY(ChangesItemTip(true, QDateTime(QDate(2026, 12, 17), QTime(8, 7)), now)
                .contains(QStringLiteral("; stav modulu známý od 8:07.")));
    // The day before gives day, month and year before the time; without a time the since-part is
    // left out, and a disabled item gets the fixed first-step text whatever the time.
    QVERIFY(ChangesItemTip(true, QDateTime(QDate(2026, 12, 16), QTime(17, 12)), now)
                .contains(QStringLiteral("; stav modulu známý od 16. 12. 2026 17:12.")));
    QVERIFY(!ChangesItemTip(true, std::nullopt, now).contains(QStringLiteral("známý od")));
    QCOMPARE(ChangesItemTip(false, QDateTime(QDate(2026, 12, 17), QTime(8, 7)), now),
             QStringLiteral("Nejdřív modul načtěte nebo ověřte"));
}

void MainWindowTest::windowsHaveTheirWrittenFramesAndOrder()
{
    // Created once, in the written order, each a child of the main window, so that no dialog
    // can end up behind it or hide it; made right after the main window was first drawn, or as
    // soon as one is asked for.
    const QStringList captions{"Uložení dat do modulu",
                               "Konfigurace přestavníků a funkce",
                               "Test a manuální řízení periferií",
                               "Konfigurace traťové cesty",
                               "COM port",
                               "Kopie definice cesty",
                               "Simulace VOSKAR č.2"};
    // Lists the titles of the form's direct QDialog children in children() order, checking that
    // each has the form as parent, a customized frame and no minimize or maximize buttons.
    const auto created = [](TestApp& app) {
        QStringList titles;
        for (QObject* child : app.Form().children()) {
            if (auto* dialog = qobject_cast<QDialog*>(child)) {
                titles << dialog->windowTitle();
                // The checks run in a lambda because QCOMPARE and QVERIFY return from the function
                // they are in, which here must return a QStringList; a failure ends the lambda and
                // is still recorded.
                [&] {
                    QCOMPARE(dialog->parentWidget(), &app.Form());
                    QVERIFY2(dialog->windowFlags() & Qt::CustomizeWindowHint, qPrintable(dialog->windowTitle()));
                    QVERIFY2(!(dialog->windowFlags() & Qt::WindowMinMaxButtonsHint), qPrintable(dialog->windowTitle()));
                }();
            }
        }
        return titles;
    };

    TestApp shown;
    shown.Start();
    // The spy is attached before the first show so the firstShown emission cannot be missed.
    QSignalSpy firstShown(&shown.Form(), &TMainForm1::firstShown);
    shown.Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown.Form()));
    // QTRY is needed because the dialogs are only made after the window is first drawn.
    QTRY_COMPARE(created(shown), captions);
    QCOMPARE(firstShown.count(), 1);
    shown.Form().hide();
    // A second show must neither create the dialogs again nor emit firstShown again; the short
    // wait gives any deferred creation time to happen.
    shown.Form().show();
    QTest::qWait(20);
    QCOMPARE(created(shown), captions);  // once
    QCOMPARE(firstShown.count(), 1);
    shown.Form().hide();

    TestApp asked;
    asked.Start();
    // Asking for one dialog before any show creates all seven, in the same order.
    asked.Form().CestaForm1();
    QCOMPARE(created(asked), captions);
}

void MainWindowTest::dialogCaptions()
{
    TestApp app;
    app.Start();

    TDlgStore1& store = app.Form().DlgStore1();
    QCOMPARE(store.windowTitle(), QStringLiteral("Uložení dat do modulu"));
    // None of the frame buttons and no system menu may appear on the store dialog.
    QVERIFY(!(store.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                                     Qt::WindowContextHelpButtonHint | Qt::WindowSystemMenuHint)));
    QCOMPARE(store.findChild<QGroupBox*>(QStringLiteral("RGtypcest1"))->title(), QStringLiteral("Data"));
    const QStringList items{"jen konfiguraci periferií bez cest", "konfig. periferií  + všechny  cesty",
                            "pouze vybranou cestu"};
    for (int index = 0; index < 3; ++index) {
        auto* item = store.findChild<QRadioButton*>(QStringLiteral("RGtypcest1Item%1").arg(index));
        QCOMPARE(item->text(), items[index]);
        // Each radio's id in the group equals its index, the number the other tests cast to
        // StoreScopeValue.
        QCOMPARE(store.findChild<QButtonGroup*>(QStringLiteral("RGtypcest1Items"))->id(item), index);
    }
    QCOMPARE(store.findChild<QPushButton*>(QStringLiteral("Button1"))->text(), QStringLiteral("Store"));
    QCOMPARE(store.findChild<QPushButton*>(QStringLiteral("Button2"))->text(), QStringLiteral("Cancel"));

    TOKcommDlg& port = app.Form().OKcommDlg();
    QCOMPARE(port.windowTitle(), QStringLiteral("COM port"));
    QCOMPARE(port.findChild<QLabel*>(QStringLiteral("LBbar1"))->text(), QStringLiteral("port COM"));
    auto* spin = port.findChild<QSpinBox*>(QStringLiteral("SEdit1"));
    QCOMPARE(spin->minimum(), 1);
    // The dialog offers 1 to 10 only, though a larger number from the settings file is kept at
    // start-up.
    QCOMPARE(spin->maximum(), 10);
    QVERIFY(port.findChild<QPushButton*>(QStringLiteral("OKBtn"))->isDefault());
    QCOMPARE(port.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->text(), QStringLiteral("Cancel"));

    auto* hint = app.Control<QLabel>("Label1");
    QCOMPARE(hint->text(), QStringLiteral("Klikněte  na vybraný řádek pro zobrazení detailů"));
    QCOMPARE(app.Control<QLabel>("LBbar1")->text(), QStringLiteral("přenos dat"));
    QCOMPARE(app.Control<QPushButton>("BTtest1")->text(), QStringLiteral("Test comm"));
    QCOMPARE(app.Control<QLabel>("LBverze1")->font().pixelSize(), 16);
}

#include "tst_main_window.moc"

void MainWindowTest::refusedCommandsSayWhatRuns_data()
{
    QTest::addColumn<QString>("running");  // started on the engine before the command
    QTest::addColumn<QString>("command");  // action or button name
    QTest::addColumn<QString>("activity");

    // activity is the text expected after the busy prefix for each running flow.
    QTest::newRow("Test comm during a read") << "read"
                                             << "BTtest1"
                                             << "čtení z modulu";
    QTest::newRow("read during a store") << "store"
                                         << "ReadData1"
                                         << "ukládání do modulu";
    QTest::newRow("verify during an identify") << "identify"
                                               << "VerifData1"
                                               << "test spojení";
    // For store the dialog is answered with a scope, so the refusal comes after the dialog, not
    // instead of it.
    QTest::newRow("store during a verify, dialog answered") << "verify"
                                                            << "UlozitData1"
                                                            << "verifikace";
    QTest::newRow("simulation during a read") << "read"
                                              << "Testnastavencesty1"
                                              << "čtení z modulu";
}

void MainWindowTest::refusedCommandsSayWhatRuns()
{
    QFETCH(QString, running);
    QFETCH(QString, command);
    QFETCH(QString, activity);

    TestApp app;
    app.Start();
    TransferEngine& engine = app.Engine();
    // The flow is started on the engine directly, not through the form, so the refusal label is
    // still empty before the command.
    if (running == QLatin1String("read")) {
        engine.StartRead();
    } else if (running == QLatin1String("verify")) {
        engine.StartVerify();
    } else if (running == QLatin1String("store")) {
        engine.StartStore(StoreScopeValue::All, 1);
    } else {
        engine.StartIdentify();
    }
    // The state and the written count are recorded to prove that the refused command changes
    // neither.
    const int state = engine.CommState();
    const std::size_t written = app.Line.Written.size();
    QLabel* refusal = StatusPart(app, "LBodmitnuto1");
    QVERIFY(refusal->text().isEmpty());

    if (command == QLatin1String("BTtest1")) {
        app.Control<QPushButton>("BTtest1")->click();
    } else {
        if (command == QLatin1String("UlozitData1")) {
            WhenModalOpens([](QWidget* modal) {
                modal->findChild<QRadioButton*>(QStringLiteral("RGtypcest1Item1"))->click();
                modal->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
            });
        }
        // Menu takes a C string, so the action name goes through toLatin1.
        app.Menu<QAction>(command.toLatin1().constData())->trigger();
    }

    QCOMPARE(refusal->text(), QStringLiteral("Modul je zaneprázdněn: ") + activity);
    QVERIFY(!refusal->isHidden());
    QCOMPARE(engine.CommState(), state);
    QCOMPARE(app.Line.Written.size(), written);
    QVERIFY(app.Presenter.Shown.empty());  // said on the line, not in a box

    // Nothing was queued: once the running flow is over, the engine stays idle.
    engine.CancelTransfer();
    for (int tick = 0; tick < 10; ++tick) {
        engine.Tick();
    }
    QCOMPARE(engine.CommState(), 0);
    QCOMPARE(app.Line.Written.size(), written);

    // The next transfer that starts takes the refusal away.
    app.Menu<QAction>("ReadData1")->trigger();
    QVERIFY(refusal->text().isEmpty());
    QVERIFY(refusal->isHidden());
}

void MainWindowTest::statusLineAt768GivesWayFromTheEnds()
{
    const QString device = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3D4E5F6G7H8-if00-port0");
    TestApp app;
    app.WriteSettings(QStringLiteral("[Options]\nCOMserial=1\n[Ports]\nCOM1=%1\n").arg(device));
    app.Start();
    app.Form().resize(768, 288);
    app.Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.Form()));
    auto* statusLine = app.Form().findChild<StatusLine*>();
    statusLine->ShowFile(
        QStringLiteral("konfigurace-stanice-zapad-s-vlecko-do-cukrovaru-a-tocnou-verze-2024-"
                       "opravena-po-revizi-zabezpeceni.txt *"));
    QLabel* file = StatusPart(app, "LBsoubor1");
    QLabel* transfer = StatusPart(app, "LBprenos1");
    QLabel* refusal = StatusPart(app, "LBodmitnuto1");
    QLabel* connection = StatusPart(app, "LBspojeni1");
    // atLeast is true when a label has been squeezed to its minimum size hint or below; cut is
    // true when a label is narrower than its text.
    const auto atLeast = [](const QLabel* label) { return label->width() <= label->minimumSizeHint().width(); };
    const auto cut = [](const QLabel* label) {
        return label->width() < label->fontMetrics().horizontalAdvance(label->text());
    };

    // A read with a refusal beside it: everything but the file and the connection is whole.
    QVERIFY(app.Engine().StartRead());
    // BeginRun and ShowRunningTransfer are called by the test itself, since the engine was started
    // directly rather than through a menu.
    statusLine->BeginRun({Flow::Read});
    statusLine->ShowRunningTransfer();
    statusLine->ShowRefusal(QString::fromStdString(BusyText(app.Engine())));
    QTRY_VERIFY(ShowsWhole(transfer));
    QVERIFY(ShowsWhole(refusal));
    // The file and connection labels give way first: both are cut while the transfer and the
    // refusal stay whole.
    QVERIFY(cut(file) && cut(connection));
    QCOMPARE(app.Form().width(), 768);
    app.Engine().CancelTransfer();

    // The longest running text: still whole; the file and the connection are down to their least
    // before the refusal is shortened, and the refusal keeps its head.
    QVERIFY(app.Engine().StartStore(StoreScopeValue::Route, 64) == StoreStart::Started);
    statusLine->BeginRun({Flow::Store, StoreScopeValue::Route, 64});
    app.Engine().Tick();
    statusLine->ShowRunningTransfer();
    statusLine->ShowRefusal(QString::fromStdString(BusyText(app.Engine())));
    QTRY_VERIFY(ShowsWhole(transfer));
    QVERIFY(transfer->text().startsWith(QStringLiteral("Ukládání do modulu: cesta 64: ")));
    QCOMPARE(app.Form().width(), 768);
    // Either the refusal fits, or the file and connection labels have already given up all they
    // can.
    QVERIFY(ShowsWhole(refusal) || (atLeast(file) && atLeast(connection)));
    // Even shortened, the refusal stays wide enough for its prefix followed by an ellipsis.
    QVERIFY(refusal->width() >= refusal->fontMetrics().horizontalAdvance(QStringLiteral("Modul je zaneprázdněn…")));

    // Cancelled: the result's end, the part that matters, is on the line, not only in a tooltip.
    app.Engine().CancelTransfer();
    QTRY_VERIFY(ShowsWhole(transfer));
    QVERIFY(transfer->text().endsWith(QStringLiteral("modul obsahuje část nové konfigurace")));
    // The transfer text is whole on screen, so it needs no tooltip.
    QVERIFY(transfer->toolTip().isEmpty());
    QCOMPARE(app.Form().width(), 768);
    QVERIFY(cut(file) && cut(connection));
    // The file name is cut on screen, and its tooltip carries the whole name.
    QTRY_COMPARE(file->toolTip(), file->text());  // shortened on screen, whole in the tooltip
    app.Form().hide();
}

void MainWindowTest::failedStoreStaysUntilTheNextTransfer()
{
    TestApp app;
    app.Start();
    app.Form().show();
    QLabel* transfer = StatusPart(app, "LBprenos1");
    WhenModalOpens([](QWidget* modal) {
        modal->findChild<QRadioButton*>(QStringLiteral("RGtypcest1Item0"))->click();
        modal->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    app.Menu<QAction>("UlozitData1")->trigger();
    // Ticks until the engine is idle; with no reply the store gives up at its first address.
    while (app.Engine().Busy()) {
        app.Engine().Tick();  // the fake line never answers: the store fails at address 1
    }
    // The failure names the address in hex with four digits, so address 1 shows as 0x0001.
    const QString failed = QStringLiteral("Ukládání přerušeno na adrese 0x0001 — modul obsahuje část nové konfigurace");
    QCOMPARE(transfer->text(), failed);

    // What does not start a transfer leaves it: ticks, a refused command, a route cleared, the port dialog.
    for (int tick = 0; tick < 20; ++tick) {
        app.Form().Timer1Timer();
    }
    // An answer is queued before the route is cleared, for any question that command puts through
    // the presenter.
    app.Presenter.Answers.push_back(MessageAnswer::Ok);
    app.Menu<QAction>("Zruencesty1")->trigger();
    // The port dialog is closed without OK or Cancel.
    WhenModalOpens([](QWidget* modal) { modal->close(); });
    app.Menu<QAction>("KonfiguraceRS2321")->trigger();
    QCOMPARE(transfer->text(), failed);

    // Test comm starts a transfer, and that replaces the failure text.
    app.Control<QPushButton>("BTtest1")->click();
    QCOMPARE(transfer->text(), QStringLiteral("Test spojení"));
    app.Form().hide();
}

void MainWindowTest::windowPlaceIsSavedAndRestored_data()
{
    QTest::addColumn<QRect>("place");
    QTest::addColumn<bool>("maximized");

    QTest::newRow("larger, moved") << QRect(40, 50, 700, 420) << false;
    QTest::newRow("smaller than written") << QRect(10, 30, 640, 240) << false;
    // When maximized, the saved width and height must be those of the normal place, 600 by 300,
    // not those of the maximized window.
    QTest::newRow("maximised") << QRect(60, 70, 600, 300) << true;
}

void MainWindowTest::windowPlaceIsSavedAndRestored()
{
    QFETCH(QRect, place);
    QFETCH(bool, maximized);

    TestApp first;
    first.Start();
    // With no saved place, the first start opens at 768 by 288.
    QCOMPARE(first.Form().size(), QSize(768, 288));  // the first start: the written size
    // setGeometry sets the place without the frame, the same rectangle geometry() gives back and
    // the next start must restore.
    first.Form().setGeometry(place);
    first.Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&first.Form()));
    if (maximized) {
        first.Form().showMaximized();
        QTRY_VERIFY(first.Form().isMaximized());
    }
    first.Menu<QAction>("Exit1")->trigger();
    QCOMPARE(first.Setting(QStringLiteral("MainWindow/Width")).toInt(), place.width());
    QCOMPARE(first.Setting(QStringLiteral("MainWindow/Height")).toInt(), place.height());
    QCOMPARE(first.Setting(QStringLiteral("MainWindow/Maximized")).toInt(), maximized ? 1 : 0);
    // The window's keys are written into the same file as Options, so COMserial sits beside them.
    QCOMPARE(first.Setting(QStringLiteral("Options/COMserial")).toInt(), 1);  // beside the other settings

    QFile saved(first.SettingsPath());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    TestApp next;
    // The next app starts from the exact text the first one wrote.
    next.WriteSettings(QString::fromUtf8(saved.readAll()));
    next.Start();
    // The restored rectangle must equal place exactly, and the maximized state must come back as
    // well.
    QCOMPARE(next.Form().geometry(), place);
    QCOMPARE(next.Form().windowState().testFlag(Qt::WindowMaximized), maximized);
}

void MainWindowTest::unusableSavedPlaceOpensAtTheWrittenSize_data()
{
    QTest::addColumn<QString>("section");

    // Each row is an unusable [MainWindow] section: text that is not a number, a zero or negative
    // size, a missing key, a place off the screens, or values at the top of int, where X plus
    // Width would not fit in an int.
    QTest::newRow("junk") << "X=abc\nY=\nWidth=7x\nHeight=@Rect(0 0 1 1)\n";
    QTest::newRow("zero-sized") << "X=10\nY=10\nWidth=0\nHeight=0\n";
    QTest::newRow("negative size") << "X=10\nY=10\nWidth=-700\nHeight=300\n";
    QTest::newRow("a key missing") << "X=10\nY=10\nWidth=700\n";
    QTest::newRow("on a screen that is gone") << "X=2500\nY=100\nWidth=700\nHeight=300\n";
    QTest::newRow("above every screen") << "X=10\nY=-5000\nWidth=700\nHeight=300\n";
    QTest::newRow("at the end of int") << "X=2147483600\nY=2147483600\nWidth=2147483647\nHeight=2147483647\n";
}

void MainWindowTest::unusableSavedPlaceOpensAtTheWrittenSize()
{
    QFETCH(QString, section);

    TestApp app;
    // COMserial is set beside the broken section so the test can check that the other settings are
    // still read.
    app.WriteSettings(QStringLiteral("[Options]\nCOMserial=2\n[MainWindow]\n") + section);
    app.Start();
    QCOMPARE(app.Form().size(), QSize(768, 288));
    QVERIFY(!app.Form().isMaximized());
    app.Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.Form()));
    // After show, the window must overlap the primary screen's available area, so it can be seen
    // and reached.
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(desktop.intersects(app.Form().geometry()));
    QCOMPARE(app.Form().ComPortNumber(), 2);
    app.Form().hide();
}

VOSKAR_QTEST_MAIN(MainWindowTest)
