// The main window: builds the route grid, the module panel, the status line and the menu, wires
// them to the engine and the dialogs, and holds the menu's handlers.

#include "voskarMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

#include <cstddef>
#include <optional>

#include "DLGcopyCesta.h"
#include "DLGkongiVYH.h"
#include "DLGmanServis2.h"
#include "DLGsetCesta1.h"
#include "DLGsetComm1.h"
#include "DLGsimulVsk2.h"
#include "DLGstoreData.h"
#include "app_settings.h"
#include "config_diff.h"
#include "config_file.h"
#include "engine_events.h"
#include "fast_transfer_item.h"
#include "file_chooser.h"
#include "live_state.h"
#include "look.h"
#include "message_presenter.h"
#include "module_panel.h"
#include "peripheral_block.h"
#include "port_list.h"
#include "port_session.h"
#include "route_grid.h"
#include "route_sheet_commands.h"
#include "status_line.h"
#include "store_command.h"
#include "version.h"
#include "vsk_var1.h"
#include "window_place.h"

namespace voskar {

namespace {

constexpr int WindowWidth = 768;
constexpr int WindowHeight = 288;
// A saved size below this is no size a user chose: the written size is used instead.
constexpr QSize SmallestSavedSize(200, 100);

}  // namespace

QString AboutText()
{
    return QStringLiteral("Voskar CFG V") +
           QString::fromUtf8(ProgramVersion.data(), static_cast<qsizetype>(ProgramVersion.size()));
}

TMainForm1::TMainForm1(const AppObjects& app, const MainFormOptions& options, QWidget* parent)
    : QMainWindow(parent),
      settings_(app.Settings),
      config_(app.Config),
      port_(app.Port),
      live_(app.Live),
      events_(app.Events),
      engine_(app.Engine),
      ownPresenter_(options.Presenter ? nullptr : std::make_unique<BoxPresenter>()),
      ownChooser_(options.Chooser ? nullptr : std::make_unique<DialogFileChooser>()),
      ownLister_(options.Lister ? nullptr : std::make_unique<PortLister>()),
      presenter_(options.Presenter ? *options.Presenter : *ownPresenter_),
      chooser_(options.Chooser ? *options.Chooser : *ownChooser_),
      lister_(options.Lister ? *options.Lister : *ownLister_),
      context_{app.Settings, app.Config, app.Live, app.Engine, presenter_},
      sheet_(std::make_unique<RouteSheetCommands>(app.Config, presenter_, chooser_,
                                                  options.Printers ? options.Printers : SystemPrinterNames))
{
    setObjectName(QStringLiteral("MainForm1"));
    setWindowTitle(QString::fromUtf8(MainCaption));
    setFont(WindowFont());
    BuildControls(options.TickIntervalMs);
    BuildMenu();
    ConnectEngine();
    RestoreMainWindowPlace(*this, settings_, {WindowWidth, WindowHeight}, SmallestSavedSize);

    FormCreate();
    CreateWindows();
    keeper_ = new EditKeeper(config_, editStatus_, engine_, events_, *statusLine_, options.Folders, this);
    connect(keeper_, &EditKeeper::restored, this, [this] {
        RefreshRouteTable();
        ShowEditStatus();
    });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The engine counts ticks as time: a coarse timer would stretch every time-out.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(options.TickIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &TMainForm1::Timer1Timer);
    Timer1->start();
}

TMainForm1::~TMainForm1() = default;

void TMainForm1::BuildControls(int tickIntervalMs)
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel1"));
    setCentralWidget(central);

    Table1 = new RouteGrid(central);
    connect(Table1, &RouteGrid::routeActivated, this, &TMainForm1::Table1DblClick);
    panel_ = new ModulePanel(central);
    connect(&panel_->TestButton(), &QPushButton::clicked, this, &TMainForm1::BTtest1Click);

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(Table1, 1);  // the grid takes whatever room the window has
    layout->addWidget(panel_);

    statusLine_ = new StatusLine(engine_, tickIntervalMs / 1000.0, this);
    setStatusBar(statusLine_);
    connect(statusLine_, &StatusLine::cancelRequested, this, &TMainForm1::BTzrusit1Click);

    // Modal dialogs take Escape for themselves; this one counts only in the main window.
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancel->setObjectName(QStringLiteral("EscZrusit1"));
    connect(cancel, &QShortcut::activated, this, &TMainForm1::BTzrusit1Click);
}

void TMainForm1::BuildMenu()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    const auto addMenu = [this](const char* name, const QString& caption) {
        QMenu* menu = MainMenu1->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    const auto addItem = [this](QMenu* menu, const char* name, const QString& caption, void (TMainForm1::*handler)(),
                                const QKeySequence& shortcut = {}) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    const auto addSeparator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };

    // Captions as written; the "&" only marks the access key, which Qt underlines.
    QMenu* file = addMenu("Soubor1", QStringLiteral("&Soubor       "));
    addItem(file, "Nast1", QStringLiteral("&Načíst data"), &TMainForm1::Nast1Click, QKeySequence::Open);
    addItem(file, "Uloit1", QStringLiteral("&Uložit data"), &TMainForm1::Uloit1Click, QKeySequence::Save);
    addItem(file, "TiskPrehledu1", QStringLiteral("&Tisk přehledu…"), &TMainForm1::TiskPrehledu1Click,
            QKeySequence::Print);
    addItem(file, "ExportPdf1", QStringLiteral("Export přehledu do &PDF…"), &TMainForm1::ExportPdf1Click);
    addItem(file, "ExportCsv1", QStringLiteral("Export přehledu do &CSV…"), &TMainForm1::ExportCsv1Click);
    addItem(file, "HistorieModulu1", QStringLiteral("&Historie modulu…"), &TMainForm1::HistorieModulu1Click);
    addSeparator(file, "N1");
    addItem(file, "Exit1", QStringLiteral("&Exit"), &TMainForm1::Exit1Click, QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* configuration = addMenu("Konfigurace1", QStringLiteral("&Konfigurace        "));
    addItem(configuration, "Konfiguracevhybek1", QStringLiteral("&Konfigurace periferií "),
            &TMainForm1::Konfiguracevhybek1Click);
    addItem(configuration, "Definicecesty1", QStringLiteral("&Definice vlakové cesty"), &TMainForm1::Table1DblClick);
    addItem(configuration, "Kopiecesty2", QStringLiteral("K&opie vlakové cesty"), &TMainForm1::Kopiecesty2Click);
    addItem(configuration, "Zruencesty1", QStringLiteral("&Zrušení nadef. cesty"), &TMainForm1::Zruencesty1Click);
    addSeparator(configuration, "N2");
    addItem(configuration, "Manulnzen1", QStringLiteral("&Test periferií/monitoring"), &TMainForm1::Manulnzen1Click);
    addItem(configuration, "Testnastavencesty1", QStringLiteral("&Simulace VOSKAR č.2"),
            &TMainForm1::Testnastavencesty1Click);

    QMenu* transfer = addMenu("Prenos1", QStringLiteral("&Přenos       "));
    addItem(transfer, "KonfiguraceRS2321", QStringLiteral("&Nastavení RS232"), &TMainForm1::KonfiguraceRS2321Click);
    addSeparator(transfer, "N3");
    addItem(transfer, "ReadData1", QStringLiteral("N&ačíst data z modulu"), &TMainForm1::ReadData1Click,
            QKeySequence(Qt::CTRL | Qt::Key_R));
    addItem(transfer, "VerifData1", QStringLiteral("&Verifikovat data s modulem"), &TMainForm1::VerifData1Click,
            QKeySequence(Qt::CTRL | Qt::Key_E));
    addItem(transfer, "UlozitData1", QStringLiteral("&Uložit data do modulu"), &TMainForm1::UlozitData1Click,
            QKeySequence(Qt::CTRL | Qt::Key_U));
    AddFastTransferItem(*transfer, settings_, engine_);

    QMenu* info = addMenu("Info1", QStringLiteral("&Info    "));
    addItem(info, "Oprogramu1", QStringLiteral("&O programu"), &TMainForm1::Oprogramu1Click);

    // "Test comm" is a button, not a menu item.
    auto* testComm = new QShortcut(QKeySequence(Qt::Key_F5), this);
    testComm->setObjectName(QStringLiteral("F5Test1"));
    connect(testComm, &QShortcut::activated, this, &TMainForm1::BTtest1Click);
    panel_->TestButton().setToolTip(QStringLiteral("F5"));
}

void TMainForm1::ConnectEngine()
{
    connect(&events_, &EngineEvents::versionTextChanged, panel_, &ModulePanel::ShowVersion);
    connect(&events_, &EngineEvents::capacityTextChanged, panel_, &ModulePanel::ShowCapacity);
    connect(&events_, &EngineEvents::progressChanged, panel_, &ModulePanel::SetProgress);
    connect(&events_, &EngineEvents::progressShown, panel_, &ModulePanel::ShowProgress);
    connect(&events_, &EngineEvents::readCompleted, this, [this] {
        RefreshRouteTable();
        editStatus_.ReadFromModule();
        ShowEditStatus();
    });
    connect(&events_, &EngineEvents::flowEnded, this, &TMainForm1::RunEnded);
    // Queued: the box must open after the tick has returned, so that the timer keeps ticking
    // the engine while the box is open.
    connect(&events_, &EngineEvents::noticeRaised, this, &TMainForm1::EngineNotice, Qt::QueuedConnection);
}

void TMainForm1::FormCreate()
{
    developerMode_ = settings_.ReadDeveloperMode();
    verifyAfterStore_ = settings_.ReadVerifyAfterStore();
    config_.MaxRoutes = DefaultMaxRoutes;
    config_.SetImage(ImageBytes{});
    RefreshRouteTable();
    SelectRoute(1);
    if (!port_.OpenNumber(settings_.ReadComPortNumber())) {
        // The window is not on the screen yet; the warning waits for the event loop, and the
        // program works on without a port.
        QTimer::singleShot(0, this, [this, text = port_.FailureText()] { Warn(text); });
    }
    ShowConnection();
}

void TMainForm1::CreateWindows()
{
    // In the order of creation of the program's windows.
    dlgStore1_ = new TDlgStore1(this);
    formKonfVYH2_ = new TFormKonfVYH2(context_, this);
    manualForm2_ = new TManualForm2(context_, this);
    cestaForm1_ = new TCestaForm1(context_, this);
    okCommDlg_ = new TOKcommDlg(context_, lister_, this);
    kopieCestForm1_ = new TKopieCestForm1(this);
    simulForm1_ = new TSimulForm1(context_, developerMode_, this);
}

int TMainForm1::ComPortNumber() const
{
    return port_.PortNumber();
}

void TMainForm1::EnsurePort()
{
    if (!port_.IsOpen()) {
        port_.EnsureOpen();
        ShowConnection();
    }
}

void TMainForm1::CheckConnection()
{
    if (port_.CheckLost()) {
        ShowConnection();
    }
}

void TMainForm1::ShowConnection()
{
    statusLine_->ShowConnection(port_.ConnectionText());
}

void TMainForm1::ShowBusy()
{
    statusLine_->ShowRefusal(QString::fromStdString(BusyText(engine_)));
}

void TMainForm1::Warn(const QString& text)
{
    presenter_.Show(this, MessageKind::Warning, text);
}

void TMainForm1::closeEvent(QCloseEvent* event)
{
    SaveMainWindowPlace(*this, settings_);
    Timer1->stop();
    port_.Close();
    settings_.WriteComPortNumber(port_.PortNumber());
    QMainWindow::closeEvent(event);
}

int TMainForm1::SelectedRoute() const
{
    return Table1->SelectedRoute();
}

void TMainForm1::SelectRoute(int routeNumber)
{
    Table1->SelectRoute(routeNumber);
}

void TMainForm1::RefreshRouteTable()
{
    Table1->Refresh(config_.Routes());
}

// --- Soubor -------------------------------------------------------------------------------------

void TMainForm1::Nast1Click()
{
    LoadChosen(chooser_.ChooseOpenFile(this));
}

void TMainForm1::HistorieModulu1Click()
{
    LoadChosen(chooser_.ChooseOpenFileIn(this, keeper_->PrepareHistoryFolder()));
}

void TMainForm1::LoadChosen(const QString& path)
{
    if (path.isEmpty()) {
        return;
    }
    const LoadOutcome outcome = LoadChosenFile(path, config_);
    switch (outcome.status) {
    case LoadStatus::Loaded:
        RefreshRouteTable();
        editStatus_.FileLoaded(QFileInfo(path).fileName().toStdString(), LoadReportText(outcome.report));
        ShowEditStatus();
        break;
    case LoadStatus::NoData:
        break;
    case LoadStatus::CannotOpen:
    case LoadStatus::UnknownFormat:
    case LoadStatus::FormatError:
    case LoadStatus::ReadError:
        Warn(QString::fromStdString(outcome.message));
        break;
    }
}

void TMainForm1::Uloit1Click()
{
    const QString path = chooser_.ChooseSaveFile(this);
    if (path.isEmpty()) {
        return;
    }
    const SaveOutcome outcome = SaveChosenFile(path, config_);
    if (!outcome.ok) {
        Warn(QString::fromStdString(outcome.message));
        return;
    }
    editStatus_.FileSaved(QFileInfo(path).fileName().toStdString());
    ShowEditStatus();
}

void TMainForm1::TiskPrehledu1Click()
{
    sheet_->Print(this, SheetOriginOf(editStatus_, panel_->VersionText()));
}

void TMainForm1::ExportPdf1Click()
{
    sheet_->ExportPdf(this, SheetOriginOf(editStatus_, panel_->VersionText()));
}

void TMainForm1::ExportCsv1Click()
{
    sheet_->ExportCsv(this);
}

void TMainForm1::Exit1Click()
{
    close();
}

// --- Konfigurace --------------------------------------------------------------------------------

void TMainForm1::Konfiguracevhybek1Click()
{
    // The dialog reads and writes the peripheral block itself.
    if (formKonfVYH2_->exec() == QDialog::Accepted) {
        editStatus_.Edited();
        ShowEditStatus();
    }
}

void TMainForm1::Table1DblClick()
{
    const int route = SelectedRoute();
    config_.EditRoute = config_.Routes()[static_cast<std::size_t>(route - 1)];
    const PeripheralSettings peripherals = DecodePeripheralBlock(config_.ModuleImage());
    cestaForm1_->SetRoute(route, config_.EditRoute, peripherals.Relay15Role, peripherals.Relay16Role);
    if (cestaForm1_->exec() != QDialog::Accepted) {
        return;
    }
    config_.EditRoute = cestaForm1_->Route();
    config_.ReplaceRoute(route, config_.EditRoute);
    RouteEdited();
}

void TMainForm1::Kopiecesty2Click()
{
    const int target = SelectedRoute();
    kopieCestForm1_->SetRoutes(target, config_.MaxRoutes);
    if (kopieCestForm1_->exec() != QDialog::Accepted) {
        return;
    }
    config_.CopyRoute(kopieCestForm1_->SourceNumber(), target);
    RouteEdited();
}

void TMainForm1::Zruencesty1Click()
{
    const int route = SelectedRoute();
    if (presenter_.Ask(this, MessageKind::Warning, QStringLiteral("Opravdu nulovat definici cesty? "),
                       MessageButtons::OkCancel) != MessageAnswer::Ok) {
        return;
    }
    config_.ClearRoute(route);
    RouteEdited();
}

void TMainForm1::Manulnzen1Click()
{
    EnsurePort();
    manualForm2_->exec();
}

void TMainForm1::Testnastavencesty1Click()
{
    if (engine_.Busy()) {
        ShowBusy();
        return;
    }
    EnsurePort();
    simulForm1_->exec();
    engine_.SendSimulationEnd();
}

void TMainForm1::RouteEdited()
{
    RefreshRouteTable();
    editStatus_.Edited();
    ShowEditStatus();
}

void TMainForm1::ShowEditStatus()
{
    statusLine_->ShowFile(QString::fromStdString(editStatus_.Text()));
    keeper_->StatusChanged();
    statusLine_->ShowLoadNote(QString::fromStdString(editStatus_.LoadNote()));
}

// --- Přenos -------------------------------------------------------------------------------------

void TMainForm1::KonfiguraceRS2321Click()
{
    okCommDlg_->SetPortNumber(port_.PortNumber());
    if (okCommDlg_->exec() != QDialog::Accepted) {
        return;
    }
    // The new number counts, and is saved at exit, even when its port does not open. A running
    // exchange goes on over the new port, which may lead to another module.
    engine_.ForgetKnownImage();
    const bool opened = port_.OpenNumber(okCommDlg_->PortNumber());
    ShowConnection();
    if (!opened) {
        Warn(port_.FailureText());
    }
}

void TMainForm1::BTtest1Click()
{
    EnsurePort();
    if (engine_.StartIdentify()) {
        statusLine_->BeginRun({Flow::Identify});
    } else {
        ShowBusy();
    }
}

void TMainForm1::ReadData1Click()
{
    EnsurePort();
    if (engine_.StartRead()) {
        statusLine_->BeginRun({Flow::Read});
    } else {
        ShowBusy();
    }
}

void TMainForm1::VerifData1Click()
{
    EnsurePort();
    if (engine_.StartVerify()) {
        statusLine_->BeginRun({Flow::Verify});
    } else {
        ShowBusy();
    }
}

void TMainForm1::UlozitData1Click()
{
    const int route = SelectedRoute();
    dlgStore1_->SetVerifyAfterStore(verifyAfterStore_);
    dlgStore1_->SetChangedBytes(engine_.ChangedBytes());
    if (dlgStore1_->exec() != QDialog::Accepted) {
        return;
    }
    if (dlgStore1_->VerifyAfterStore() != verifyAfterStore_) {
        verifyAfterStore_ = dlgStore1_->VerifyAfterStore();
        settings_.WriteVerifyAfterStore(verifyAfterStore_);
    }
    EnsurePort();
    StartChosenStore(engine_, *statusLine_, dlgStore1_->StoreScope(), route);
}

void TMainForm1::BTzrusit1Click()
{
    engine_.CancelTransfer();
}

void TMainForm1::Timer1Timer()
{
    engine_.Tick();
    CheckConnection();
    statusLine_->ShowRunningTransfer();
}

void TMainForm1::RunEnded(Flow flow, bool succeeded)
{
    const std::optional<TransferRun> ended = statusLine_->EndRun(flow, succeeded);
    // The protocol has no checksum: reading back what was written is the only proof.
    if (ended && ended->flow == Flow::Store && succeeded && verifyAfterStore_ && engine_.StartVerifyStored()) {
        statusLine_->BeginRun({Flow::Verify, StoreScopeValue::None, 0, true});
    }
}

void TMainForm1::EngineNotice(NoticeKind kind, NoticeId id, const QString& text)
{
    const QString detail = id == NoticeId::VerifyDifferent ? VerifyDifferencesText() : QString();
    presenter_.Show(this, kind == NoticeKind::Warning ? MessageKind::Warning : MessageKind::Information, text, detail);
}

QString TMainForm1::VerifyDifferencesText() const
{
    const std::vector<ByteDifference>& differences = engine_.VerifyDifferences();
    return differences.empty()
               ? QString()
               : QString::fromStdString(DifferenceReport(config_.ModuleImage(), differences, "modul", "program"))
                     .trimmed();
}

// --- Info ---------------------------------------------------------------------------------------

void TMainForm1::Oprogramu1Click()
{
    presenter_.Show(this, MessageKind::Plain, AboutText());
}

}  // namespace voskar
