// The main window: builds the route grid, the module panel, the status line and the menu, wires
// them to the engine and the dialogs, and holds the menu's handlers.

#include "voskarMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "DLGcopyCesta.h"
#include "DLGkongiVYH.h"
#include "DLGmanServis2.h"
#include "DLGsetCesta1.h"
#include "DLGsetComm1.h"
#include "DLGsimulVsk2.h"
#include "DLGstoreData.h"
#include "app_settings.h"
#include "engine_events.h"
#include "engine_notice.h"
#include "file_chooser.h"
#include "file_commands.h"
#include "history_names.h"
#include "look.h"
#include "main_menu.h"
#include "message_presenter.h"
#include "module_commands.h"
#include "module_panel.h"
#include "plan_window.h"
#include "port_list.h"
#include "port_session.h"
#include "route_check_view.h"
#include "route_commands.h"
#include "route_grid.h"
#include "route_sheet_commands.h"
#include "status_line.h"
#include "version.h"
#include "vsk_var1.h"
#include "window_place.h"

namespace voskar {

namespace {

constexpr int WindowWidth = 768;
constexpr int WindowHeight = 288;
// A saved size below this is no size a user chose: the written size is used instead.
constexpr QSize SmallestSavedSize(200, 100);

// The status line names the file; its tooltip gives the whole path.
constexpr const char* WrittenText = "Přehled uložen: ";
constexpr const char* ReplacedKeptText = "Nahrazené změny v historii: ";

}  // namespace

QString AboutText()
{
    return QStringLiteral("Voskar CFG V") +
           QString::fromUtf8(ProgramVersion.data(), static_cast<qsizetype>(ProgramVersion.size()));
}

// Each of presenter_, chooser_ and lister_ binds to the object in options when one is given, else
// to the matching own* member. This works only because the header declares the own* members before
// those references, and context_ and sheet_ after them: members start in declaration order, so
// moving a declaration would bind a reference to an object not yet built.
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
    // The port this program has open is listed as its own, not as busy.
    lister_.SetHeldDevice([&port = port_] { return port.HeldDevice(); });
    setFont(WindowFont());
    // BuildControls must come first: BuildMenu connects to checks_ and ConnectEngine connects to
    // panel_ and checks_, and all of these are created there.
    BuildControls(options.TickIntervalMs);
    BuildMenu();
    ConnectEngine();
    RestoreMainWindowPlace(*this, settings_, {WindowWidth, WindowHeight}, SmallestSavedSize);

    // FormCreate runs before keeper_ exists, so it must not reach ShowEditStatus, which calls
    // keeper_->StatusChanged().
    FormCreate();
    // The other windows take about a third of the start; they are created once this one is on
    // the screen (firstShown), or sooner where a command or a test asks for one.
    connect(this, &TMainForm1::firstShown, this, &TMainForm1::CreateWindows);
    stateFolder_ = options.Folders.State;
    // The keeper is given the status line, so it can only be made after BuildControls.
    keeper_ = new EditKeeper(config_, editStatus_, engine_, events_, *statusLine_, options.Folders, this);
    connect(keeper_, &EditKeeper::restored, this, &TMainForm1::ShowConfiguration);
    connect(keeper_, &EditKeeper::kept, this, &TMainForm1::HistoryKept);

    // The timer starts here but fires only once the event loop runs. Its interval is the same
    // value the status line was given in seconds.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The engine counts ticks as time: a coarse timer would stretch every time-out.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(options.TickIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &TMainForm1::Timer1Timer);
    Timer1->start();
}

TMainForm1::~TMainForm1()
{
    lister_.SetHeldDevice({});  // a lister given from outside may outlive the session it asks
}

// Builds the grid, the module panel and the status line, along with the objects that need them.
// The module commands and the route checks take the status line by reference, so they are created
// after it.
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

    // Floating division turns milliseconds into seconds: 100 ms gives 0.1 s. An integer division
    // would give 0.
    statusLine_ = new StatusLine(engine_, tickIntervalMs / 1000.0, this);
    setStatusBar(statusLine_);
    connect(statusLine_, &StatusLine::cancelRequested, this, &TMainForm1::BTzrusit1Click);
    commands_ = std::make_unique<ModuleCommands>(port_, engine_, *statusLine_, settings_);
    checks_ = new RouteCheckView(config_, *Table1, *statusLine_, this);
    // A finding opens its route exactly as a double-click on the route's row does.
    connect(checks_, &RouteCheckView::routeChosen, this, [this](int route) {
        // The route is selected first because Table1DblClick reads SelectedRoute() to pick the
        // route it edits.
        SelectRoute(route);
        Table1DblClick();
    });

    // Modal dialogs take Escape for themselves; this one counts only in the main window.
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancel->setObjectName(QStringLiteral("EscZrusit1"));
    connect(cancel, &QShortcut::activated, this, &TMainForm1::BTzrusit1Click);

    // "Test comm" is a button, not a menu item.
    auto* testComm = new QShortcut(QKeySequence(Qt::Key_F5), this);
    testComm->setObjectName(QStringLiteral("F5Test1"));
    connect(testComm, &QShortcut::activated, this, &TMainForm1::BTtest1Click);
    panel_->TestButton().setToolTip(QStringLiteral("F5"));
}

// Most items go to a handler of this window. "Definice cesty" reuses the grid's double-click
// handler, and "Kontrola cest" goes straight to checks_, which must already exist.
void TMainForm1::BuildMenu()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    const MainMenuItems menu = BuildMainMenu(*MainMenu1, settings_, engine_);
    connect(menu.Nast1, &QAction::triggered, this, &TMainForm1::Nast1Click);
    connect(menu.Uloit1, &QAction::triggered, this, &TMainForm1::Uloit1Click);
    connect(menu.TiskPrehledu1, &QAction::triggered, this, &TMainForm1::TiskPrehledu1Click);
    connect(menu.ExportPdf1, &QAction::triggered, this, &TMainForm1::ExportPdf1Click);
    connect(menu.ExportCsv1, &QAction::triggered, this, &TMainForm1::ExportCsv1Click);
    connect(menu.HistorieModulu1, &QAction::triggered, this, &TMainForm1::HistorieModulu1Click);
    connect(menu.Exit1, &QAction::triggered, this, &TMainForm1::Exit1Click);
    connect(menu.Konfiguracevhybek1, &QAction::triggered, this, &TMainForm1::Konfiguracevhybek1Click);
    connect(menu.Definicecesty1, &QAction::triggered, this, &TMainForm1::Table1DblClick);
    connect(menu.Kopiecesty2, &QAction::triggered, this, &TMainForm1::Kopiecesty2Click);
    connect(menu.Zruencesty1, &QAction::triggered, this, &TMainForm1::Zruencesty1Click);
    connect(menu.Manulnzen1, &QAction::triggered, this, &TMainForm1::Manulnzen1Click);
    connect(menu.Testnastavencesty1, &QAction::triggered, this, &TMainForm1::Testnastavencesty1Click);
    connect(menu.KontrolaCest1, &QAction::triggered, checks_, &RouteCheckView::ShowList);
    connect(menu.Kolejiste1, &QAction::triggered, this, &TMainForm1::Kolejiste1Click);
    connect(menu.KonfiguraceRS2321, &QAction::triggered, this, &TMainForm1::KonfiguraceRS2321Click);
    connect(menu.ReadData1, &QAction::triggered, this, &TMainForm1::ReadData1Click);
    connect(menu.VerifData1, &QAction::triggered, this, &TMainForm1::VerifData1Click);
    connect(menu.UlozitData1, &QAction::triggered, this, &TMainForm1::UlozitData1Click);
    connect(menu.Oprogramu1, &QAction::triggered, this, &TMainForm1::Oprogramu1Click);
}

// A new capacity is both shown on the panel and used to recheck the routes.
void TMainForm1::ConnectEngine()
{
    connect(&events_, &EngineEvents::versionTextChanged, panel_, &ModulePanel::ShowVersion);
    connect(&events_, &EngineEvents::capacityTextChanged, panel_, &ModulePanel::ShowCapacity);
    connect(&events_, &EngineEvents::capacityTextChanged, checks_, &RouteCheckView::Recheck);
    connect(&events_, &EngineEvents::progressChanged, panel_, &ModulePanel::SetProgress);
    connect(&events_, &EngineEvents::progressShown, panel_, &ModulePanel::ShowProgress);
    connect(&events_, &EngineEvents::readCompleted, this, [this] {
        // The edit status learns of the read before ShowConfiguration, so the status line shows
        // the data as read from the module.
        editStatus_.ReadFromModule();
        ShowConfiguration();
    });
    connect(&events_, &EngineEvents::flowEnded, this, &TMainForm1::RunEnded);
    // Queued: the box must open after the tick has returned, so that the timer keeps ticking
    // the engine while the box is open.
    connect(&events_, &EngineEvents::noticeRaised, this, &TMainForm1::EngineNotice, Qt::QueuedConnection);
}

// Starts with an empty image and DefaultMaxRoutes routes, shows them, selects route 1, then opens
// the port number saved in the settings.
void TMainForm1::FormCreate()
{
    developerMode_ = settings_.ReadDeveloperMode();
    config_.MaxRoutes = DefaultMaxRoutes;
    config_.SetImage(ImageBytes{});
    RefreshRouteTable();
    SelectRoute(1);
    if (!commands_->OpenPort(settings_.ReadComPortNumber())) {
        // The window is not on the screen yet; the warning waits for the event loop, and the
        // program works on without a port.
        QTimer::singleShot(0, this, [this, text = port_.FailureText()] { Warn(text); });
    }
}

// firstShown_ makes the signal fire only on the first paint; later paints only draw.
void TMainForm1::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    if (!firstShown_) {
        firstShown_ = true;
        // Queued: after the drawing has reached the screen.
        QTimer::singleShot(0, this, &TMainForm1::firstShown);
    }
}

// One pointer stands for all seven, since they are created together. Each gets this window as
// parent and is destroyed with it.
void TMainForm1::CreateWindows()
{
    if (dlgStore1_ != nullptr) {
        return;
    }
    // In the order of creation of the program's windows.
    dlgStore1_ = new TDlgStore1(this);
    formKonfVYH2_ = new TFormKonfVYH2(context_, this);
    manualForm2_ = new TManualForm2(context_, this);
    cestaForm1_ = new TCestaForm1(context_, this);
    okCommDlg_ = new TOKcommDlg(context_, lister_, this);
    kopieCestForm1_ = new TKopieCestForm1(this);
    simulForm1_ = new TSimulForm1(context_, developerMode_, this);
}

// Each accessor may be called before firstShown; CreateWindows then makes the windows at once, and
// later calls return immediately.
TDlgStore1& TMainForm1::DlgStore1()
{
    CreateWindows();
    return *dlgStore1_;
}

TFormKonfVYH2& TMainForm1::FormKonfVYH2()
{
    CreateWindows();
    return *formKonfVYH2_;
}

TManualForm2& TMainForm1::ManualForm2()
{
    CreateWindows();
    return *manualForm2_;
}

TCestaForm1& TMainForm1::CestaForm1()
{
    CreateWindows();
    return *cestaForm1_;
}

TOKcommDlg& TMainForm1::OKcommDlg()
{
    CreateWindows();
    return *okCommDlg_;
}

TKopieCestForm1& TMainForm1::KopieCestForm1()
{
    CreateWindows();
    return *kopieCestForm1_;
}

TSimulForm1& TMainForm1::SimulForm1()
{
    CreateWindows();
    return *simulForm1_;
}

int TMainForm1::ComPortNumber() const
{
    return port_.PortNumber();
}

void TMainForm1::Warn(const QString& text)
{
    presenter_.Show(this, MessageKind::Warning, text);
}

// The timer stops before the port closes, so no further tick reaches the engine. The port number
// is written to the settings for the next start.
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
    // LoadChosen shows the configuration only when LoadConfiguration returns true; otherwise the
    // grid and status stay as they were.
    LoadChosen(chooser_.ChooseOpenFile(this));
}

void TMainForm1::HistorieModulu1Click()
{
    LoadChosen(chooser_.ChooseOpenFileIn(this, keeper_->PrepareHistoryFolder()));
}

void TMainForm1::LoadChosen(const QString& path)
{
    if (LoadConfiguration(path, config_, editStatus_, presenter_, this)) {
        ShowConfiguration();
    }
}

void TMainForm1::Uloit1Click()
{
    // A save changes no route, so only the edit status is refreshed, not the grid.
    if (SaveConfiguration(chooser_.ChooseSaveFile(this), config_, editStatus_, presenter_, this)) {
        ShowEditStatus();
    }
}

void TMainForm1::TiskPrehledu1Click()
{
    // The sheet's origin is taken from the edit status and the module version shown on the panel;
    // the plan picture goes on its first page.
    sheet_->Print(this, SheetOriginOf(editStatus_, panel_->VersionText()), SheetPlan());
}

void TMainForm1::ExportPdf1Click()
{
    ShowWritten(sheet_->ExportPdf(this, SheetOriginOf(editStatus_, panel_->VersionText()), SheetPlan()));
}

QImage TMainForm1::SheetPlan()
{
    // planWindow_ is still null until "Kolejiště" has been opened once, and it is passed as it is.
    return PlanSheetPicture(planWindow_, context_.Settings.FilePath(), editStatus_.FileKey());
}

void TMainForm1::ExportCsv1Click()
{
    ShowWritten(sheet_->ExportCsv(this));
}

// An empty path means nothing was written, and no note is shown.
void TMainForm1::ShowWritten(const QString& path)
{
    if (!path.isEmpty()) {
        ShowFileNote(WrittenText, path);
    }
}

// The note carries two texts: the lead with the file name alone, and the lead with the whole path
// in native separators. For "/data/x.pdf" that gives "Přehled uložen: x.pdf".
void TMainForm1::ShowFileNote(const char* lead, const QString& path)
{
    statusLine_->ShowNote(QString::fromUtf8(lead) + QFileInfo(path).fileName(),
                          QString::fromUtf8(lead) + QDir::toNativeSeparators(path));
}

// Only the replaced kind produces a note; any other kind passes silently.
void TMainForm1::HistoryKept(const QString& kind, const QString& path)
{
    // Edits that gave way to other data are not lost, but the user should know where they are.
    if (kind == QString::fromUtf8(HistoryReplacedKind.data(), static_cast<qsizetype>(HistoryReplacedKind.size()))) {
        ShowFileNote(ReplacedKeptText, path);
    }
}

void TMainForm1::Exit1Click()
{
    close();
}

// --- Konfigurace --------------------------------------------------------------------------------

void TMainForm1::Konfiguracevhybek1Click()
{
    // The image is taken before the dialog so that EditAccepted can tell whether the OK changed
    // any byte.
    const ImageBytes before = config_.ModuleImage();
    // The dialog reads and writes the peripheral block itself.
    if (FormKonfVYH2().exec() == QDialog::Accepted) {
        EditAccepted(before);
    }
}

void TMainForm1::Table1DblClick()
{
    const int route = SelectedRoute();
    const ImageBytes before = config_.ModuleImage();
    if (DefineRoute(CestaForm1(), config_, route)) {
        EditAccepted(before);
    } else if (const std::optional<TRouteDef>& typed = CestaForm1().GivenUp()) {
        keeper_->Keep(HistoryReplacedKind, ImageWithRoute(config_, route, *typed));
    }
}

void TMainForm1::Kopiecesty2Click()
{
    const ImageBytes before = config_.ModuleImage();
    if (CopyRouteInto(KopieCestForm1(), config_, SelectedRoute())) {
        EditAccepted(before);
    }
}

void TMainForm1::Zruencesty1Click()
{
    const ImageBytes before = config_.ModuleImage();
    if (ClearRouteAsked(presenter_, this, config_, SelectedRoute())) {
        EditAccepted(before);
    }
}

// This one opens its dialog without the busy check that the route test makes.
void TMainForm1::Manulnzen1Click()
{
    commands_->EnsurePort();
    ManualForm2().exec();
}

void TMainForm1::Testnastavencesty1Click()
{
    // While a transfer runs, the command stops here; only the module commands decide the refusal.
    if (commands_->RefuseWhileBusy()) {
        return;
    }
    commands_->EnsurePort();
    SimulForm1().exec();
    // Sent however the simulation dialog closed.
    engine_.SendSimulationEnd();
}

void TMainForm1::Kolejiste1Click()
{
    // The plan window and its selection link are made once. Later openings reuse them, so the link
    // is not duplicated.
    if (planWindow_ == nullptr) {
        planWindow_ = new PlanWindow(context_, editStatus_, {nullptr, stateFolder_}, this);
        // The window applies proposals only when they change a route.
        connect(planWindow_, &PlanWindow::configurationEdited, this, [this] {
            editStatus_.Edited();
            ShowConfiguration();
        });
        connect(Table1->selectionModel(), &QItemSelectionModel::selectionChanged, planWindow_,
                [this] { planWindow_->SelectRoute(SelectedRoute()); });
    }
    planWindow_->Open();
    // Each opening syncs the plan window to the grid's current route, including the first one
    // after creation.
    planWindow_->SelectRoute(SelectedRoute());
}

// When the configuration is unchanged, the edit status and the display are left alone.
void TMainForm1::EditAccepted(const ImageBytes& before)
{
    // An OK that changed no byte leaves the configuration as saved as it was.
    if (ConfigurationChanged(before, config_.ModuleImage())) {
        editStatus_.Edited();
        ShowConfiguration();
    }
}

// The grid is refreshed first, then the plan window, then the status line, so that every view
// reflects the new routes.
void TMainForm1::ShowConfiguration()
{
    RefreshRouteTable();
    if (planWindow_ != nullptr) {
        planWindow_->RoutesChanged();
    }
    ShowEditStatus();
}

void TMainForm1::ShowEditStatus()
{
    // The checks rerun before the file status is shown, so the findings match what the grid now
    // holds.
    checks_->Recheck();  // every change of routes, peripherals or file passes here
    statusLine_->ShowFile(QString::fromStdString(editStatus_.Text()));
    keeper_->StatusChanged();
    statusLine_->ShowLoadNote(QString::fromStdString(editStatus_.LoadNote()));
}

// --- Přenos -------------------------------------------------------------------------------------

void TMainForm1::KonfiguraceRS2321Click()
{
    TOKcommDlg& dialog = OKcommDlg();
    // The dialog opens on the port in use. On Cancel nothing changes; a failed change warns with
    // the port's failure text.
    dialog.SetPortNumber(port_.PortNumber());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (!commands_->ChangePort(dialog.PortNumber())) {
        Warn(port_.FailureText());
    }
}

void TMainForm1::BTtest1Click()
{
    commands_->Identify();
}

void TMainForm1::ReadData1Click()
{
    commands_->Read();
}

void TMainForm1::VerifData1Click()
{
    commands_->Verify();
}

void TMainForm1::UlozitData1Click()
{
    // The route is read before the dialog opens, because a store of one route uses the route
    // selected at that moment.
    const int route = SelectedRoute();
    TDlgStore1& dialog = DlgStore1();
    dialog.SetVerifyAfterStore(commands_->VerifyAfterStore());
    // The dialog is told which bytes differ from the module and since when that image has been
    // known.
    dialog.SetChangedBytes(engine_.ChangedBytes(), commands_->KnownSince());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The verify choice is remembered only after OK, and is then used by this store.
    commands_->SetVerifyAfterStore(dialog.VerifyAfterStore());
    commands_->Store(dialog.StoreScope(), route);
}

void TMainForm1::BTzrusit1Click()
{
    engine_.CancelTransfer();
}

// The engine ticks first, then the connection is checked. The status line updates last, so it
// shows the progress of this tick.
void TMainForm1::Timer1Timer()
{
    engine_.Tick();
    commands_->CheckConnection();
    statusLine_->ShowRunningTransfer();
}

void TMainForm1::RunEnded(Flow flow, bool succeeded)
{
    commands_->RunEnded(flow, succeeded);
}

void TMainForm1::EngineNotice(NoticeKind kind, NoticeId id, const QString& text)
{
    // This runs from the queued connection, after the tick that raised the notice has returned.
    ShowEngineNotice(presenter_, this, kind, id, text, engine_, config_);
}

// --- Info ---------------------------------------------------------------------------------------

void TMainForm1::Oprogramu1Click()
{
    // The title and version are shown as a plain message through the same presenter as every other
    // box.
    presenter_.Show(this, MessageKind::Plain, AboutText());
}

}  // namespace voskar
