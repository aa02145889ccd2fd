#pragma once

// The plan window ("Kolejiště"): the drawing of the station's track plan between the list of the
// configuration's routes and the panel of the selected element. Its own menu opens and saves
// plan files; its edits go through an undo stack; a route chosen in the list is drawn on the
// plan; "Navrhnout cesty" offers the routes the plan gives. One per main window, not modal.

#include <QImage>
#include <QMainWindow>
#include <QString>

#include <memory>
#include <string>

#include "plan_document.h"
#include "window_context.h"

class QAction;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace voskar {

class EditStatus;
class PlanElementPanel;
class PlanFileDialogs;
class PlanScene;
class PlanView;

struct PlanWindowOptions {
    PlanFileDialogs* Dialogs = nullptr;  // none: file dialogs
    QString StateFolder;                 // the unsaved plan's copy; empty: the XDG state folder
};

inline constexpr int PlanCopyDelayMs = 500;  // an edit's copy is on disk this long after it

class PlanWindow final : public QMainWindow {
    Q_OBJECT

public:
    PlanWindow(const WindowContext& context, const EditStatus& status, const PlanWindowOptions& options,
               QWidget* parent = nullptr);
    ~PlanWindow() override;

    // "Kolejiště…": shows the window, first opening the plan last used with the configuration's
    // file unless unsaved edits are in the window.
    void Open();

    PlanDocument& Document() { return document_; }
    PlanScene& Scene() { return *scene_; }
    PlanView& View() { return *view_; }

    // The list of routes follows the configuration.
    void RoutesChanged();
    // Shows route 1..64 on the plan (the main window's grid selects one here too).
    void SelectRoute(int routeNumber);
    int SelectedRoute() const;
    // What the line under the list says about the route shown.
    QString RouteText() const;

    // The window's own commands, as its menu runs them.
    void NewPlan();
    bool OpenPlanFile(const QString& path);  // false: refused, the window says why
    bool SavePlan();
    bool SavePlanAs();
    bool SavePlanTo(const QString& path);  // through the safe save, unfinished or not
    void ExportImage();
    void ProposeRoutes();
    bool ExportImageTo(const QString& path);  // PNG or SVG by the suffix

    // The unsaved plan's copy: written while edits are unsaved, offered back at the next start.
    QString CopyPath() const;
    bool CopyOffered() const;
    void RestoreCopy();
    void DiscardCopy();

signals:
    // The configuration's routes were changed here (proposals applied): the main window shows
    // them and treats them as any edit.
    void configurationEdited();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenu();
    QWidget* BuildRouteList();
    QWidget* BuildSide();
    void PlanChanged();
    void SelectionChanged();
    void ShowRoute();
    void ShowTitle();
    void RememberPlanFile();
    QString RememberedPlanFile() const;
    void RestorePlace();
    void SavePlace();
    void WriteCopy();
    void FindCopy();
    void DropCopy();
    bool AskToDropEdits();

    WindowContext context_;
    const EditStatus& status_;
    std::unique_ptr<PlanFileDialogs> ownDialogs_;
    PlanFileDialogs& dialogs_;
    QString stateFolder_;

    PlanDocument document_;
    PlanScene* scene_ = nullptr;
    PlanView* view_ = nullptr;
    PlanElementPanel* panel_ = nullptr;
    QListWidget* routes_ = nullptr;
    QLabel* routeText_ = nullptr;
    QListWidget* problems_ = nullptr;
    QWidget* offerBar_ = nullptr;
    QLabel* offerText_ = nullptr;
    QTimer* copyDue_ = nullptr;
    bool placed_ = false;
};

// The plan the route sheet shows, drawn: the one in the plan window (as drawn, saved or not), else
// the one last used with the configuration's file. Null when neither has one, or that file is gone
// or cannot be read: the sheet is then printed without a plan.
QImage PlanSheetPicture(PlanWindow* window, const QString& settingsFile, const std::string& configFile);

}  // namespace voskar
