#include "voskarMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>

#include "DLGcopyCesta.h"
#include "DLGkongiVYH.h"
#include "DLGmanServis2.h"
#include "DLGsetCesta1.h"
#include "DLGsetComm1.h"
#include "DLGsimulVsk2.h"
#include "DLGstoreData.h"
#include "app_settings.h"
#include "compact_cell_delegate.h"
#include "config_diff.h"
#include "config_file.h"
#include "elided_label.h"
#include "engine_events.h"
#include "file_chooser.h"
#include "live_state.h"
#include "look.h"
#include "message_presenter.h"
#include "overview.h"
#include "peripheral_block.h"
#include "port_list.h"
#include "protocol.h"
#include "route_overview_model.h"
#include "serial_line.h"
#include "version.h"
#include "vsk_var1.h"

namespace voskar {

namespace {

constexpr int WindowWidth = 768;
constexpr int WindowHeight = 288;
constexpr int RouteRowHeight = 19;
constexpr int GridFontPixels = 11;

// The widest text of each column for routes whose fields lie in their usual ranges.
constexpr std::array<const char*, OverviewColumnCount> WidestCell{"64",
                                                                  "TL 15",
                                                                  "TL 15",
                                                                  "O",
                                                                  "O",
                                                                  "O",
                                                                  "O",
                                                                  "O",
                                                                  "O",
                                                                  "O",
                                                                  "O",
                                                                  "N12:přivol/O",
                                                                  "N12:přivol/O",
                                                                  "VOLNO",
                                                                  "1111**** 11******",
                                                                  "ANO ",
                                                                  "R:d8",
                                                                  "/R:s8",
                                                                  "C P:7<"};

// Nineteen columns of short codes share 768 pixels: a semi-condensed face keeps them legible.
QFont GridFont()
{
    QFont font = WindowFont(GridFontPixels);
    font.setStretch(QFont::SemiCondensed);
    return font;
}
constexpr int ProgressBarWidth = 160;

std::filesystem::path FileSystemPath(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    return std::filesystem::path(std::string(encoded.constData(), static_cast<std::size_t>(encoded.size())));
}

}  // namespace

QString AboutText()
{
    return QStringLiteral("Voskar CFG V") +
           QString::fromUtf8(ProgramVersion.data(), static_cast<qsizetype>(ProgramVersion.size()));
}

QString PortOpenWarning(int portNumber)
{
    return QStringLiteral("Chyba otevření  COM%1  ").arg(portNumber);
}

TMainForm1::TMainForm1(const AppObjects& app, const MainFormOptions& options, QWidget* parent)
    : QMainWindow(parent),
      settings_(app.Settings),
      config_(app.Config),
      line_(app.Line),
      live_(app.Live),
      events_(app.Events),
      engine_(app.Engine),
      ownPresenter_(options.Presenter ? nullptr : std::make_unique<BoxPresenter>()),
      ownChooser_(options.Chooser ? nullptr : std::make_unique<DialogFileChooser>()),
      ownLister_(options.Lister ? nullptr : std::make_unique<PortLister>()),
      presenter_(options.Presenter ? *options.Presenter : *ownPresenter_),
      chooser_(options.Chooser ? *options.Chooser : *ownChooser_),
      lister_(options.Lister ? *options.Lister : *ownLister_),
      context_{app.Settings, app.Config, app.Line, app.Live, app.Engine, presenter_}
{
    setObjectName(QStringLiteral("MainForm1"));
    setWindowTitle(QString::fromUtf8(MainCaption));
    setFont(WindowFont());
    BuildControls();
    BuildMenu();
    ConnectEngine();
    resize(WindowWidth, WindowHeight);

    FormCreate();
    CreateWindows();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The engine counts ticks as time: a coarse timer would stretch every time-out.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(options.TickIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &TMainForm1::Timer1Timer);
    Timer1->start();
}

TMainForm1::~TMainForm1() = default;

void TMainForm1::BuildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel1"));
    setCentralWidget(central);

    routeModel_ = new RouteOverviewModel(this);
    Table1 = new QTableView(central);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->setModel(routeModel_);
    Table1->setItemDelegate(new CompactCellDelegate(Table1));
    Table1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table1->setSelectionMode(QAbstractItemView::SingleSelection);
    Table1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table1->setWordWrap(false);
    Table1->setShowGrid(true);
    Table1->setFont(GridFont());
    Table1->setCornerButtonEnabled(false);
    Table1->setTabKeyNavigation(false);  // Tab leaves the grid; arrows move in it
    Table1->installEventFilter(this);    // Enter edits the selected route
    Table1->verticalHeader()->hide();
    Table1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table1->verticalHeader()->setMinimumSectionSize(RouteRowHeight);
    Table1->verticalHeader()->setDefaultSectionSize(RouteRowHeight);

    QHeaderView* header = Table1->horizontalHeader();
    header->setObjectName(QStringLiteral("Table1Header"));
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(8);
    header->setFont(Table1->font());
    header->setFixedHeight(RouteRowHeight + 2);
    header->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: yellow; color: black; padding: 0px 2px;"
                       " border: none; border-right: 1px solid #a0a0a0; border-bottom: 1px solid #a0a0a0; }"));
    // Each column is as wide as its header or its widest cell for routes in the usual ranges.
    // Widths in pixels from another platform's font would clip some columns and waste others, and
    // all 19 must fit the window side by side. Cells of unusual data that would still not fit are
    // elided and show in full as a tooltip.
    const QFontMetrics metrics(Table1->font());
    const OverviewRow& headerTexts = OverviewHeaderTexts();
    for (int column = 0; column < OverviewColumnCount; ++column) {
        header->resizeSection(
            column, std::max(CompactCellDelegate::ColumnWidthFor(metrics, QString::fromStdString(headerTexts[column])),
                             CompactCellDelegate::ColumnWidthFor(metrics, QString::fromUtf8(WidestCell[column]))));
    }

    // A double-click anywhere on the grid, the header included, edits the selected route; the
    // view's own doubleClicked would miss the header and the empty area below the rows.
    Table1->viewport()->installEventFilter(this);
    header->viewport()->installEventFilter(this);

    LBcestMax1 = new QLabel(QStringLiteral("??"), central);
    LBcestMax1->setObjectName(QStringLiteral("LBcestMax1"));

    BTtest1 = new QPushButton(QStringLiteral("Test comm"), central);
    BTtest1->setObjectName(QStringLiteral("BTtest1"));
    BTtest1->setAutoDefault(false);
    connect(BTtest1, &QPushButton::clicked, this, &TMainForm1::BTtest1Click);

    LBverze1 = new QLabel(QStringLiteral("??"), central);
    LBverze1->setObjectName(QStringLiteral("LBverze1"));
    LBverze1->setFont(WindowFont(VersionFontPixels));

    Label1 = new QLabel(QStringLiteral("Klikněte  na vybraný řádek pro zobrazení detailů"), central);
    Label1->setObjectName(QStringLiteral("Label1"));

    LBbar1 = new QLabel(QStringLiteral("přenos dat"), central);
    LBbar1->setObjectName(QStringLiteral("LBbar1"));
    PBar1 = new QProgressBar(central);
    PBar1->setObjectName(QStringLiteral("PBar1"));
    PBar1->setRange(0, 100);
    PBar1->setValue(0);
    PBar1->setTextVisible(false);
    PBar1->setFixedWidth(ProgressBarWidth);
    // The status line keeps its place while no transfer runs.
    for (QWidget* w : {static_cast<QWidget*>(PBar1), static_cast<QWidget*>(LBbar1)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
        w->hide();
    }

    auto* status = new QGridLayout;
    status->setHorizontalSpacing(12);
    status->setVerticalSpacing(2);
    status->addWidget(LBcestMax1, 0, 0);
    status->addWidget(BTtest1, 1, 0);
    status->addWidget(LBverze1, 0, 1, 2, 1, Qt::AlignLeft | Qt::AlignBottom);
    status->addWidget(Label1, 0, 2, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);
    status->addWidget(LBbar1, 0, 3);
    status->addWidget(PBar1, 1, 3);
    status->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(Table1, 1);  // the grid takes whatever room the window has
    layout->addLayout(status);

    LBsoubor1 = new ElidedLabel(Qt::ElideMiddle, this);
    LBsoubor1->setObjectName(QStringLiteral("LBsoubor1"));
    LBprenos1 = new ElidedLabel(Qt::ElideRight, this);
    LBprenos1->setObjectName(QStringLiteral("LBprenos1"));
    BTzrusit1 = new QPushButton(QStringLiteral("Zrušit"), this);
    BTzrusit1->setObjectName(QStringLiteral("BTzrusit1"));
    BTzrusit1->setToolTip(QStringLiteral("Ukončit přenos (Esc)"));
    BTzrusit1->setAutoDefault(false);
    BTzrusit1->hide();
    connect(BTzrusit1, &QPushButton::clicked, this, &TMainForm1::BTzrusit1Click);
    LBspojeni1 = new ElidedLabel(Qt::ElideMiddle, this);
    LBspojeni1->setObjectName(QStringLiteral("LBspojeni1"));
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(LBsoubor1, 1);
    statusBar()->addWidget(LBprenos1, 3);
    statusBar()->addWidget(BTzrusit1);
    statusBar()->addPermanentWidget(LBspojeni1, 1);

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

    QMenu* info = addMenu("Info1", QStringLiteral("&Info    "));
    addItem(info, "Oprogramu1", QStringLiteral("&O programu"), &TMainForm1::Oprogramu1Click);

    // "Test comm" is a button, not a menu item.
    auto* testComm = new QShortcut(QKeySequence(Qt::Key_F5), this);
    testComm->setObjectName(QStringLiteral("F5Test1"));
    connect(testComm, &QShortcut::activated, this, &TMainForm1::BTtest1Click);
    BTtest1->setToolTip(QStringLiteral("F5"));
}

void TMainForm1::ConnectEngine()
{
    connect(&events_, &EngineEvents::versionTextChanged, LBverze1, &QLabel::setText);
    connect(&events_, &EngineEvents::capacityTextChanged, LBcestMax1, &QLabel::setText);
    connect(&events_, &EngineEvents::progressChanged, PBar1, &QProgressBar::setValue);
    connect(&events_, &EngineEvents::progressShown, this, [this](bool shown) {
        PBar1->setVisible(shown);
        LBbar1->setVisible(shown);
    });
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
    comPortNumber_ = settings_.ReadComPortNumber();
    developerMode_ = settings_.ReadDeveloperMode();
    verifyAfterStore_ = settings_.ReadVerifyAfterStore();
    config_.MaxRoutes = DefaultMaxRoutes;
    config_.SetImage(ImageBytes{});
    RefreshRouteTable();
    SelectRoute(1);
    if (!OpenPort()) {
        // The window is not on the screen yet; the warning waits for the event loop, and the
        // program works on without a port.
        QTimer::singleShot(0, this, [this, text = PortOpenFailureText()] { Warn(text); });
    }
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

bool TMainForm1::OpenPort()
{
    portDevice_ = settings_.PortDevice(comPortNumber_);
    const bool opened = line_.Open(portDevice_.toStdString());
    portWasOpen_ = opened;
    portProblem_ = opened ? QString() : QString::fromStdString(line_.OpenError());
    portLost_ = false;
    ShowConnection();
    return opened;
}

QString TMainForm1::PortOpenFailureText() const
{
    // The written warning, then which device failed and why, as the command line says it.
    const QString& device = portDevice_;
    return PortOpenWarning(comPortNumber_) + (portProblem_.isEmpty()
                                                  ? QStringLiteral("(%1)").arg(device)
                                                  : QStringLiteral("(%1: %2)").arg(device, portProblem_));
}

void TMainForm1::EnsurePort()
{
    if (!line_.IsOpen()) {
        OpenPort();
    }
}

void TMainForm1::CheckConnection()
{
    if (portWasOpen_ && !line_.IsOpen()) {
        portWasOpen_ = false;
        portLost_ = true;
        ShowConnection();
    }
}

void TMainForm1::ShowConnection()
{
    const QString& device = portDevice_;
    QString text;
    if (line_.IsOpen()) {
        text = QStringLiteral("COM%1: %2").arg(comPortNumber_).arg(device);
    } else if (portLost_) {
        text = QStringLiteral("Spojení ztraceno: %1").arg(device);
    } else {
        text = QStringLiteral("COM%1: %2 nepřipojeno").arg(comPortNumber_).arg(device);
        if (!portProblem_.isEmpty()) {
            text += QStringLiteral(" (%1)").arg(portProblem_);
        }
    }
    LBspojeni1->setText(text);
}

void TMainForm1::Warn(const QString& text)
{
    presenter_.Show(this, MessageKind::Warning, text);
}

void TMainForm1::closeEvent(QCloseEvent* event)
{
    Timer1->stop();
    line_.Close();
    settings_.WriteComPortNumber(comPortNumber_);
    QMainWindow::closeEvent(event);
}

bool TMainForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Table1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Table1DblClick();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == Table1->viewport() || watched == Table1->horizontalHeader()->viewport())) {
        // The first click of the two has already selected the row under it.
        Table1DblClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

int TMainForm1::SelectedRoute() const
{
    const QItemSelectionModel* selection = Table1->selectionModel();
    int row = RouteCount;
    for (const QModelIndex& index : selection->selectedRows()) {
        row = std::min(row, index.row());
    }
    if (row == RouteCount) {
        // Nothing selected (a control-click can clear the selection): the row of the cursor.
        const QModelIndex current = selection->currentIndex();
        row = current.isValid() ? current.row() : 0;
    }
    return row + 1;
}

void TMainForm1::SelectRoute(int routeNumber)
{
    Table1->selectRow(std::clamp(routeNumber, 1, RouteCount) - 1);
}

void TMainForm1::RefreshRouteTable()
{
    routeModel_->Refresh(config_.Routes());
}

// --- Soubor -------------------------------------------------------------------------------------

void TMainForm1::Nast1Click()
{
    const QString path = chooser_.ChooseOpenFile(this);
    if (path.isEmpty()) {
        return;
    }
    const LoadOutcome outcome =
        LoadConfigFile(FileSystemPath(path), QDir::toNativeSeparators(path).toStdString(), config_);
    switch (outcome.status) {
    case LoadStatus::Loaded:
        RefreshRouteTable();
        editStatus_.FileLoaded(QFileInfo(path).fileName().toStdString());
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
    const SaveOutcome outcome =
        SaveConfigFile(FileSystemPath(path), QDir::toNativeSeparators(path).toStdString(), config_);
    if (!outcome.ok) {
        Warn(QString::fromStdString(outcome.message));
        return;
    }
    editStatus_.FileSaved(QFileInfo(path).fileName().toStdString());
    ShowEditStatus();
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
        return;
    }
    EnsurePort();
    simulForm1_->exec();
    const Message end = SimulationEnd();
    line_.Write(Bytes(end.begin(), end.end()));
}

void TMainForm1::RouteEdited()
{
    RefreshRouteTable();
    editStatus_.Edited();
    ShowEditStatus();
}

void TMainForm1::ShowEditStatus()
{
    LBsoubor1->setText(QString::fromStdString(editStatus_.Text()));
}

// --- Přenos -------------------------------------------------------------------------------------

void TMainForm1::KonfiguraceRS2321Click()
{
    okCommDlg_->SetPortNumber(comPortNumber_);
    if (okCommDlg_->exec() != QDialog::Accepted) {
        return;
    }
    // The new number counts, and is saved at exit, even when its port does not open. A running
    // exchange goes on over the new port.
    comPortNumber_ = okCommDlg_->PortNumber();
    line_.Close();
    if (!OpenPort()) {
        Warn(PortOpenFailureText());
    }
}

void TMainForm1::BTtest1Click()
{
    EnsurePort();
    if (engine_.StartIdentify()) {
        BeginRun({Flow::Identify});
    }
}

void TMainForm1::ReadData1Click()
{
    EnsurePort();
    if (engine_.StartRead()) {
        BeginRun({Flow::Read});
    }
}

void TMainForm1::VerifData1Click()
{
    EnsurePort();
    if (engine_.StartVerify()) {
        BeginRun({Flow::Verify});
    }
}

void TMainForm1::UlozitData1Click()
{
    const int route = SelectedRoute();
    dlgStore1_->SetVerifyAfterStore(verifyAfterStore_);
    if (dlgStore1_->exec() != QDialog::Accepted) {
        return;
    }
    if (dlgStore1_->VerifyAfterStore() != verifyAfterStore_) {
        verifyAfterStore_ = dlgStore1_->VerifyAfterStore();
        settings_.WriteVerifyAfterStore(verifyAfterStore_);
    }
    EnsurePort();
    // The engine refuses a store while it is busy and one over an undefined or too large range.
    const StoreScopeValue scope = dlgStore1_->StoreScope();
    if (engine_.StartStore(scope, route) == StoreStart::Started) {
        BeginRun({Flow::Store, scope, route});
    }
}

void TMainForm1::BTzrusit1Click()
{
    engine_.CancelTransfer();
}

void TMainForm1::Timer1Timer()
{
    engine_.Tick();
    CheckConnection();
    ShowRunningTransfer();
}

void TMainForm1::BeginRun(const TransferRun& run)
{
    run_ = run;
    runClock_.start();
    BTzrusit1->show();
    ShowRunningTransfer();
}

void TMainForm1::ShowRunningTransfer()
{
    if (!run_ || !engine_.RunningFlow()) {
        return;
    }
    const QString text = run_->flow == Flow::Identify
                             ? QString::fromStdString(TransferTitle(*run_))
                             : QString::fromStdString(TransferRunningText(
                                   *run_, engine_.TransferStart(), engine_.TransferAddress(), engine_.TransferEnd(),
                                   runClock_.elapsed() / 1000.0, Timer1 ? Timer1->interval() / 1000.0 : 0.1));
    if (LBprenos1->text() != text) {
        LBprenos1->setText(text);
    }
}

void TMainForm1::RunEnded(Flow flow, bool succeeded)
{
    if (!run_ || run_->flow != flow) {
        return;
    }
    TransferEnd end;
    end.outcome = succeeded             ? FlowOutcome::Succeeded
                  : engine_.Cancelled() ? FlowOutcome::Cancelled
                                        : FlowOutcome::Failed;
    end.first = engine_.TransferStart();
    end.address = engine_.TransferAddress();
    end.last = engine_.TransferEnd();
    end.elapsedSeconds = runClock_.elapsed() / 1000.0;
    end.verifyMatch = engine_.VerifyMatch();
    end.differences = static_cast<int>(engine_.VerifyDifferences().size());
    LBprenos1->setText(QString::fromStdString(TransferEndedText(*run_, end)));
    BTzrusit1->hide();
    const TransferRun ended = *run_;
    run_.reset();
    // The protocol has no checksum: reading back what was written is the only proof.
    if (ended.flow == Flow::Store && succeeded && verifyAfterStore_ && engine_.StartVerifyStored()) {
        BeginRun({Flow::Verify, StoreScopeValue::None, 0, true});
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
