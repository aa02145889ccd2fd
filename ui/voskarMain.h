#pragma once

// The main window: the route overview grid, the module panel (version, capacity, transfer
// progress), the status line, the main menu from which every command starts, and the timer that
// ticks the transfer engine from creation to exit.

#include <QImage>
#include <QMainWindow>
#include <QString>

#include <memory>
#include <optional>

#include "edit_keeper.h"
#include "edit_status.h"
#include "route_sheet_commands.h"
#include "transfer_engine.h"
#include "transfer_status.h"
#include "window_context.h"

class QMenuBar;
class QTimer;

namespace voskar {

class AppSettings;
class EngineEvents;
class PortSession;
class FileChooser;
class MessagePresenter;
class ModuleCommands;
class ModulePanel;
class PlanWindow;
class PortLister;
class RouteCheckView;
class RouteGrid;
class StatusLine;
class TCestaForm1;
class TDlgStore1;
class TFormKonfVYH2;
class TKopieCestForm1;
class TManualForm2;
class TOKcommDlg;
class TSimulForm1;

// What the program is made of, created once by the application before its windows, and handed
// to them. The engine reports through events, which the main window listens to.
struct AppObjects {
    AppSettings& Settings;
    ConfigData& Config;
    PortSession& Port;
    LiveState& Live;
    EngineEvents& Events;
    TransferEngine& Engine;
};

inline constexpr int DefaultTickIntervalMs = 100;  // a real module needs one tick per 100 ms

struct MainFormOptions {
    MessagePresenter* Presenter = nullptr;  // none: modal message boxes
    FileChooser* Chooser = nullptr;         // none: file dialogs
    PortLister* Lister = nullptr;           // none: the serial devices of this machine
    PrinterNames Printers;                  // none: the printers installed on this machine
    int TickIntervalMs = DefaultTickIntervalMs;
    KeptFolders Folders;  // none: the XDG folders
};

inline constexpr const char* MainCaption = "Voskar V2 CFG";
// "Voskar CFG V2.41": the program's title and version, as "O programu" shows them.
QString AboutText();

class TMainForm1 final : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainForm1(const AppObjects& app, const MainFormOptions& options = {}, QWidget* parent = nullptr);
    ~TMainForm1() override;

    int ComPortNumber() const;
    bool DeveloperMode() const { return developerMode_; }

    // The current route: the selected row of the grid, 1..64.
    int SelectedRoute() const;
    void SelectRoute(int routeNumber);
    // Rewrites the grid from Routes and keeps the selection.
    void RefreshRouteTable();

    // The windows this one opens. They are created, all at once, right after this window was
    // first drawn, or when one is asked for before that.
    TDlgStore1& DlgStore1();
    TFormKonfVYH2& FormKonfVYH2();
    TManualForm2& ManualForm2();
    TCestaForm1& CestaForm1();
    TOKcommDlg& OKcommDlg();
    TKopieCestForm1& KopieCestForm1();
    TSimulForm1& SimulForm1();
    QTimer& Timer() const { return *Timer1; }
    const EditStatus& Status() const { return editStatus_; }

public slots:
    // Menu "Soubor"
    void Nast1Click();
    void Uloit1Click();
    void HistorieModulu1Click();
    void TiskPrehledu1Click();
    void ExportPdf1Click();
    void ExportCsv1Click();
    void Exit1Click();
    // Menu "Konfigurace"
    void Konfiguracevhybek1Click();
    void Table1DblClick();
    void Kopiecesty2Click();
    void Zruencesty1Click();
    void Manulnzen1Click();
    void Testnastavencesty1Click();
    void Kolejiste1Click();  // the plan window, made at its first opening
    // Menu "Přenos"
    void KonfiguraceRS2321Click();
    void ReadData1Click();
    void VerifData1Click();
    void UlozitData1Click();
    // Menu "Info"
    void Oprogramu1Click();

    void BTtest1Click();
    void Timer1Timer();
    // Ends a running read, verify, store or identify (the status line's button and Escape).
    void BTzrusit1Click();

signals:
    // The window has been drawn for the first time: work that the first sight need not wait for
    // can start now.
    void firstShown();

protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildControls(int tickIntervalMs);
    void BuildMenu();
    void ConnectEngine();
    void FormCreate();
    void CreateWindows();                  // once; later calls do nothing
    void LoadChosen(const QString& path);  // the load of "Načíst data", of any file chosen
    void RunEnded(Flow flow, bool succeeded);
    void Warn(const QString& text);
    void EngineNotice(NoticeKind kind, NoticeId id, const QString& text);
    // After an accepted route edit, copy or clear, or peripheral change; before: the image as it was.
    void EditAccepted(const ImageBytes& before);
    void ShowWritten(const QString& path);
    QImage SheetPlan();  // the track plan for the route sheet's first page; null: none  // an export's file, "" when
                         // none was written
    void ShowFileNote(const char* lead, const QString& path);
    void HistoryKept(const QString& kind, const QString& path);
    void ShowEditStatus();
    void ShowConfiguration();  // the grid and the edit status, once the configuration changed

    AppSettings& settings_;
    ConfigData& config_;
    PortSession& port_;
    LiveState& live_;
    EngineEvents& events_;
    TransferEngine& engine_;

    std::unique_ptr<MessagePresenter> ownPresenter_;
    std::unique_ptr<FileChooser> ownChooser_;
    std::unique_ptr<PortLister> ownLister_;
    MessagePresenter& presenter_;
    FileChooser& chooser_;
    PortLister& lister_;
    WindowContext context_;  // what the other windows are given
    std::unique_ptr<RouteSheetCommands> sheet_;
    EditStatus editStatus_;
    EditKeeper* keeper_ = nullptr;  // the unsaved copy and the module history
    QString stateFolder_;           // given to the plan window for its own unsaved copy

    bool developerMode_ = false;

    RouteGrid* Table1 = nullptr;
    ModulePanel* panel_ = nullptr;
    StatusLine* statusLine_ = nullptr;
    PlanWindow* planWindow_ = nullptr;
    RouteCheckView* checks_ = nullptr;          // the findings of the route checks on the list, grid and status line
    std::unique_ptr<ModuleCommands> commands_;  // the port and the flows of the module commands
    QTimer* Timer1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;

    bool firstShown_ = false;
    // The windows this one opens, created once at start-up.
    TDlgStore1* dlgStore1_ = nullptr;
    TFormKonfVYH2* formKonfVYH2_ = nullptr;
    TManualForm2* manualForm2_ = nullptr;
    TCestaForm1* cestaForm1_ = nullptr;
    TOKcommDlg* okCommDlg_ = nullptr;
    TKopieCestForm1* kopieCestForm1_ = nullptr;
    TSimulForm1* simulForm1_ = nullptr;
};

}  // namespace voskar
