/*
 * Edits a station's track plan in a window that hides on close and keeps its drawing. A
 * PlanDocument holds the plan and its undo stack, and each of its change signals runs PlanChanged.
 * PlanChanged redraws the scene, refills the problem list, re-walks the chosen route and starts a
 * single-shot timer that writes an unsaved copy to the state folder. The route list mirrors the
 * configuration's routes, and the side panel follows the scene's selection. A copy found at
 * construction is offered in a bar; while it is offered, only that bar's buttons touch it. The
 * window's place and the last plan file for each configuration are kept in the settings file.
 */
#include "plan_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include "app_settings.h"
#include "edit_status.h"
#include "local_path.h"
#include "message_presenter.h"
#include "overview.h"
#include "plan_edits.h"
#include "plan_export.h"
#include "plan_files.h"
#include "plan_image.h"
#include "plan_panel.h"
#include "plan_proposals.h"
#include "plan_scene.h"
#include "plan_view.h"
#include "remembered_plan.h"
#include "route_sheet.h"
#include "safe_save.h"
#include "vsk_var1.h"
#include "window_place.h"
#include "xdg_folders.h"

namespace voskar {

namespace {

// The size used when no saved place can be restored.
constexpr int WindowWidth = 1100;
constexpr int WindowHeight = 600;
constexpr QSize SmallestSavedSize(300, 200);
constexpr auto PlaceGroup = "PlanWindow";
// The copy's file name inside the state folder. WriteCopy writes the mark after the plan text's
// first line, and RestoreCopy searches for the same bytes, so both must use this one constant.
constexpr auto CopyName = "kolejiste-neulozene.plan";
constexpr auto CopyOriginMark = "# soubor: ";

QString Qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// An empty shortcut leaves the action without one; the object name comes from the Latin-1 name.
QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

// Each path entry indexes plan.nodes, so the path must come from a walk over this same plan.
QString PathText(const TrackPlan& plan, const PlanPath& path)
{
    QStringList ids;
    for (const std::size_t node : path.nodes) {
        ids << Qs(plan.nodes[node].id);
    }
    return ids.join(QStringLiteral(" – "));
}

}  // namespace

// ownDialogs_ is declared before dialogs_, so it already exists when dialogs_ binds to it; it is
// created only when the options bring no dialogs.
PlanWindow::PlanWindow(const WindowContext& context, const EditStatus& status, const PlanWindowOptions& options,
                       QWidget* parent)
    : QMainWindow(parent),
      context_(context),
      status_(status),
      ownDialogs_(options.Dialogs ? nullptr : std::make_unique<QtPlanFileDialogs>()),
      dialogs_(options.Dialogs ? *options.Dialogs : *ownDialogs_),
      stateFolder_(options.StateFolder.isEmpty() ? StateFolder() : options.StateFolder)
{
    setObjectName(QStringLiteral("PlanForm1"));
    setWindowFlag(Qt::Window);
    // Closing must not delete the window: the document and its unsaved edits live in it until the
    // program ends.
    setAttribute(Qt::WA_DeleteOnClose, false);

    scene_ = new PlanScene(this);
    // The view and panel get no parent here; adding them to the splitter reparents them.
    view_ = new PlanView(document_, *scene_);
    panel_ = new PlanElementPanel(document_);

    auto* splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("PlanSplitter1"));
    splitter->addWidget(BuildRouteList());
    splitter->addWidget(view_);
    splitter->addWidget(BuildSide());
    // Index 1 is the view, so it alone takes extra width when the window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 650, 250});

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    // The bar stays hidden until FindCopy finds a copy, and its visibility is the state
    // CopyOffered reports.
    offerBar_ = new QWidget(central);
    offerBar_->setObjectName(QStringLiteral("PlanOffer1"));
    auto* offerLayout = new QHBoxLayout(offerBar_);
    offerLayout->setContentsMargins(0, 0, 0, 0);
    offerText_ = new QLabel(offerBar_);
    auto* restore = new QPushButton(QStringLiteral("&Obnovit"), offerBar_);
    restore->setObjectName(QStringLiteral("PlanOfferRestore1"));
    auto* discard = new QPushButton(QStringLiteral("Za&hodit"), offerBar_);
    discard->setObjectName(QStringLiteral("PlanOfferDiscard1"));
    connect(restore, &QPushButton::clicked, this, &PlanWindow::RestoreCopy);
    connect(discard, &QPushButton::clicked, this, &PlanWindow::DiscardCopy);
    offerLayout->addWidget(offerText_, 1);
    offerLayout->addWidget(restore);
    offerLayout->addWidget(discard);
    offerBar_->hide();
    layout->addWidget(offerBar_);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    // Single-shot, so a burst of edits leads to one write, PlanCopyDelayMs after the timer was
    // last started.
    copyDue_ = new QTimer(this);
    copyDue_->setSingleShot(true);
    copyDue_->setInterval(PlanCopyDelayMs);
    connect(copyDue_, &QTimer::timeout, this, &PlanWindow::WriteCopy);

    connect(&document_, &PlanDocument::changed, this, &PlanWindow::PlanChanged);
    connect(&document_, &PlanDocument::modifiedChanged, this, [this](bool modified) {
        if (!modified) {
            DropCopy();  // saved, or undone back to the file: nothing left to keep
        }
        ShowTitle();
    });
    // The panel follows the scene's selection, and the panel can in turn select in the scene.
    connect(scene_, &QGraphicsScene::selectionChanged, this, &PlanWindow::SelectionChanged);
    connect(panel_, &PlanElementPanel::selectRequested, this,
            [this](const PlanElementRef& element) { scene_->Select({element}); });
    connect(view_, &PlanView::editRequested, panel_, &PlanElementPanel::StartEditing);

    // BuildMenu needs view_ for its shortcuts. PlanChanged fills the lists and title from the
    // empty document. FindCopy then shows the bar when a copy from an earlier run exists.
    BuildMenu();
    PlanChanged();
    FindCopy();
}

PlanWindow::~PlanWindow()
{
    // The undo stack's end says nothing about the plan: the copy stays for the next start.
    document_.disconnect(this);
    // A closed window already saved its place in closeEvent.
    if (isVisible()) {
        SavePlace();  // the program ends with the window open
    }
    // A write still pending would be lost with the timer, so it is done at once.
    if (copyDue_->isActive()) {
        WriteCopy();
    }
}

void PlanWindow::BuildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("PlanMenu1"));
    QMenu* file = bar->addMenu(QStringLiteral("&Soubor"));
    connect(AddItem(file, "PlanNovy1", QStringLiteral("&Nový"), QKeySequence::New), &QAction::triggered, this,
            &PlanWindow::NewPlan);
    connect(AddItem(file, "PlanOtevrit1", QStringLiteral("&Otevřít…"), QKeySequence::Open), &QAction::triggered, this,
            [this] {
                // The file is chosen before asking about edits; a cancelled dialog asks nothing
                // and changes nothing.
                const QString path = dialogs_.ChooseOpenPlan(this);
                if (!path.isEmpty() && AskToDropEdits()) {
                    OpenPlanFile(path);
                }
            });
    connect(AddItem(file, "PlanUlozit1", QStringLiteral("&Uložit"), QKeySequence::Save), &QAction::triggered, this,
            &PlanWindow::SavePlan);
    connect(AddItem(file, "PlanUlozitJako1", QStringLiteral("Uložit &jako…"), QKeySequence::SaveAs),
            &QAction::triggered, this, &PlanWindow::SavePlanAs);
    file->addSeparator();
    connect(AddItem(file, "PlanObrazek1", QStringLiteral("&Exportovat obrázek…")), &QAction::triggered, this,
            &PlanWindow::ExportImage);
    file->addSeparator();
    connect(AddItem(file, "PlanZavrit1", QStringLiteral("&Zavřít"), QKeySequence(Qt::CTRL | Qt::Key_W)),
            &QAction::triggered, this, &QWidget::close);

    QMenu* edit = bar->addMenu(QStringLiteral("Úp&ravy"));
    // The stack's own actions enable and disable themselves as undo and redo become possible.
    QAction* undo = document_.UndoStack().createUndoAction(this, QStringLiteral("&Zpět"));
    undo->setObjectName(QStringLiteral("PlanZpet1"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = document_.UndoStack().createRedoAction(this, QStringLiteral("Z&novu"));
    redo->setObjectName(QStringLiteral("PlanZnovu1"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    // An action group is exclusive, so exactly one of the two tools stays checked; the toolbar
    // shares the same actions and their checked state.
    auto* tools = new QActionGroup(this);
    QAction* select = AddItem(edit, "PlanVyber1", QStringLiteral("&Výběr"), QKeySequence(Qt::Key_S));
    QAction* draw = AddItem(edit, "PlanKresleni1", QStringLiteral("&Kreslení"), QKeySequence(Qt::Key_D));
    for (QAction* tool : {select, draw}) {
        tool->setCheckable(true);
        // Plain letter shortcuts act only while the view or its children have focus, so typing S
        // or D in the panel's fields does not switch tools.
        tool->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        tools->addAction(tool);
        view_->addAction(tool);
    }
    select->setChecked(true);
    connect(select, &QAction::triggered, this, [this] { view_->SetTool(PlanTool::Select); });
    connect(draw, &QAction::triggered, this, [this] { view_->SetTool(PlanTool::Draw); });
    edit->addSeparator();
    QAction* place = AddItem(edit, "PlanPridatUzel1", QStringLiteral("Přidat &uzel"), QKeySequence(Qt::Key_Insert));
    connect(place, &QAction::triggered, this, [this] {
        // At the middle of the view, or the next free corner to the right of it.
        QPoint corner = PlanGridPoint(view_->mapToScene(view_->viewport()->rect().center()));
        while (corner.x() < PlanGridLast && PlanNodeAt(document_.Plan(), corner.x(), corner.y())) {
            corner.rx() += 1;
        }
        const std::string id = document_.PlaceNode(corner.x(), corner.y());
        // An empty id means PlaceNode placed nothing, so nothing is selected.
        if (!id.empty()) {
            scene_->Select({NodeRef(id)});
        }
    });
    QAction* join = AddItem(edit, "PlanSpojit1", QStringLiteral("&Spojit uzly"), QKeySequence(Qt::Key_J));
    join->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    view_->addAction(join);
    connect(join, &QAction::triggered, this, [this] {
        std::vector<std::string> nodes;
        for (const PlanElementRef& element : scene_->SelectedElements()) {
            if (element.Kind == PlanElementKind::Node) {
                nodes.push_back(element.Key);
            }
        }
        // Joining needs exactly two selected nodes, taken in selection order; any other count of
        // selected nodes does nothing, and other kinds of element are ignored.
        if (nodes.size() == 2) {
            document_.Join(nodes[0], nodes[1]);
        }
    });
    QAction* remove = AddItem(edit, "PlanSmazat1", QStringLiteral("S&mazat"), QKeySequence::Delete);
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    view_->addAction(remove);
    // Everything selected, of any kind, goes to the document in one call.
    connect(remove, &QAction::triggered, this, [this] { document_.Remove(scene_->SelectedElements()); });

    QMenu* show = bar->addMenu(QStringLiteral("&Zobrazení"));
    // The two factors are reciprocal (1.25 × 0.8 = 1), so zooming in and then out returns to the
    // same scale.
    connect(AddItem(show, "PlanPriblizit1", QStringLiteral("&Přiblížit"), QKeySequence::ZoomIn), &QAction::triggered,
            this, [this] { view_->ZoomBy(1.25); });
    connect(AddItem(show, "PlanOddalit1", QStringLiteral("&Oddálit"), QKeySequence::ZoomOut), &QAction::triggered, this,
            [this] { view_->ZoomBy(0.8); });
    connect(AddItem(show, "PlanCele1", QStringLiteral("&Celé kolejiště"), QKeySequence(Qt::CTRL | Qt::Key_0)),
            &QAction::triggered, this, [this] { view_->ZoomToPlan(); });

    QMenu* routes = bar->addMenu(QStringLiteral("&Cesty"));
    QAction* propose = AddItem(routes, "PlanNavrhnout1", QStringLiteral("&Navrhnout cesty"));
    connect(propose, &QAction::triggered, this, &PlanWindow::ProposeRoutes);

    QToolBar* toolBar = addToolBar(QStringLiteral("Nástroje"));
    toolBar->setObjectName(QStringLiteral("PlanTools1"));
    toolBar->setMovable(false);
    toolBar->addAction(select);
    toolBar->addAction(draw);
    toolBar->addSeparator();
    toolBar->addAction(undo);
    toolBar->addAction(redo);
    toolBar->addSeparator();
    toolBar->addAction(propose);
}

QWidget* PlanWindow::BuildRouteList()
{
    // No parent here; the splitter takes ownership when the box is added.
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("&Cesty:"), box);
    routes_ = new QListWidget(box);
    routes_->setObjectName(QStringLiteral("PlanRoutes1"));
    routes_->setAccessibleName(QStringLiteral("Cesty"));
    // The buddy lets the caption's mnemonic move focus to the list.
    caption->setBuddy(routes_);
    routeText_ = new QLabel(box);
    routeText_->setObjectName(QStringLiteral("PlanRouteText1"));
    routeText_->setWordWrap(true);
    routeText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The row number from the signal is not needed; ShowRoute reads the current item's route
    // number itself.
    connect(routes_, &QListWidget::currentRowChanged, this, &PlanWindow::ShowRoute);
    layout->addWidget(caption);
    layout->addWidget(routes_, 1);
    layout->addWidget(routeText_);
    return box;
}

QWidget* PlanWindow::BuildSide()
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_, 1);
    auto* caption = new QLabel(QStringLiteral("&Nedokončeno:"), box);
    problems_ = new QListWidget(box);
    problems_->setObjectName(QStringLiteral("PlanProblems1"));
    problems_->setAccessibleName(QStringLiteral("Nedokončeno"));
    problems_->setWordWrap(true);
    caption->setBuddy(problems_);
    // A problem chosen in the list selects its element on the drawing.
    connect(problems_, &QListWidget::itemActivated, this, [this](const QListWidgetItem* item) {
        const TrackPlan& plan = document_.Plan();
        const auto index = static_cast<std::size_t>(item->data(Qt::UserRole + 1).toULongLong());
        switch (static_cast<PlanElementKind>(item->data(Qt::UserRole).toInt())) {
        case PlanElementKind::Node:
            scene_->Select({NodeRef(plan.nodes[index].id)});
            break;
        case PlanElementKind::Track:
            scene_->Select({TrackRef(plan.tracks[index])});
            break;
        case PlanElementKind::Signal:
            scene_->Select({SignalRef(plan.planSignals[index])});
            break;
        case PlanElementKind::Button:
            scene_->Select({ButtonRef(plan.buttons[index].number)});
            break;
        }
        // Focus goes back to the view so its Delete and J shortcuts act on the selection just
        // made.
        view_->setFocus();
    });
    layout->addWidget(caption);
    layout->addWidget(problems_, 1);
    return box;
}

void PlanWindow::Open()
{
    // The saved place and the first fit to the plan are applied only on the first open; later
    // opens keep whatever the user left.
    if (!placed_) {
        RestorePlace();
        view_->ZoomToPlan();
        placed_ = true;
    }
    // The plan last used with this configuration's file, unless the window holds unsaved edits.
    const QString remembered = RememberedPlanFile();
    // The remembered plan is opened only when no edits would be lost, it is not already open, and
    // the file still exists. A file that cannot be read shows its warning and the current drawing
    // stays.
    if (!document_.Modified() && !remembered.isEmpty() && remembered != document_.Path() &&
        QFileInfo::exists(remembered)) {
        OpenPlanFile(remembered);
    }
    // The configuration may have changed while the window was hidden, so the route list is rebuilt
    // before showing.
    RoutesChanged();
    show();
    raise();
    activateWindow();
}

void PlanWindow::PlanChanged()
{
    const TrackPlan& plan = document_.Plan();
    // The problems are computed once and given both to the scene for marking and to the list
    // below.
    const std::vector<PlanProblem> problems = ListPlanProblems(plan);
    scene_->ShowPlan(plan, problems);
    problems_->clear();
    for (const PlanProblem& problem : problems) {
        auto* item = new QListWidgetItem(Qs(problem.text), problems_);
        item->setData(Qt::UserRole, static_cast<int>(problem.kind));
        item->setData(Qt::UserRole + 1, static_cast<qulonglong>(problem.index));
    }
    // The chosen route is walked again because the plan it runs over has changed.
    ShowRoute();
    SelectionChanged();
    ShowTitle();
    // Each change while modified restarts the timer, which pushes the pending copy back.
    if (document_.Modified()) {
        copyDue_->start();
    }
}

void PlanWindow::SelectionChanged()
{
    panel_->ShowSelection(scene_->SelectedElements());
}

void PlanWindow::ShowTitle()
{
    // A document without a path is titled "nový", and " *" is appended while it is modified.
    const QString name = document_.Path().isEmpty() ? QStringLiteral("nový") : QFileInfo(document_.Path()).fileName();
    setWindowTitle(QStringLiteral("Kolejiště – ") + name + (document_.Modified() ? QStringLiteral(" *") : QString()));
    // The timer is started only when it is not already running, so a title refresh never pushes
    // back a write that is already pending.
    if (document_.Modified() && !copyDue_->isActive()) {
        copyDue_->start();
    }
}

void PlanWindow::RoutesChanged()
{
    const int selected = SelectedRoute();
    // The blocker keeps the clearing and refilling from calling ShowRoute with passing rows;
    // ShowRoute is called once at the end instead.
    const QSignalBlocker quiet(routes_);
    routes_->clear();
    const RouteTable& routes = context_.Config.Routes();
    // Only numbers up to both MaxRoutes and RouteCount are shown, and number - 1 indexes the route
    // table.
    for (int number = 1; number <= context_.Config.MaxRoutes && number <= RouteCount; ++number) {
        const TRouteDef& route = routes[static_cast<std::size_t>(number - 1)];
        // Routes with neither button set are left out, so rows and route numbers differ. With only
        // routes 1 and 3 defined, rows 0 and 1 carry the numbers 1 and 3 in UserRole.
        if (route.ButtonFrom == 0 && route.ButtonTo == 0) {
            continue;
        }
        const OverviewRow texts = OverviewRowTexts(number, route);
        auto* item = new QListWidgetItem(QStringLiteral("%1: %2 → %3").arg(number).arg(Qs(texts[1]), Qs(texts[2])));
        item->setData(Qt::UserRole, number);
        routes_->addItem(item);
    }
    // The route chosen before the rebuild stays chosen if it is still listed; otherwise none is
    // chosen.
    SelectRoute(selected);
    ShowRoute();
}

void PlanWindow::SelectRoute(int routeNumber)
{
    for (int row = 0; row < routes_->count(); ++row) {
        // The row is found through the route number stored in the item, not its position.
        if (routes_->item(row)->data(Qt::UserRole).toInt() == routeNumber) {
            routes_->setCurrentRow(row);
            return;
        }
    }
    // A number that is not listed, 0 included, clears the choice; the row change then shows no
    // route.
    routes_->setCurrentRow(-1);
}

int PlanWindow::SelectedRoute() const
{
    const QListWidgetItem* item = routes_->currentItem();
    // 0 means no route, since route numbers start at 1.
    return item != nullptr ? item->data(Qt::UserRole).toInt() : 0;
}

QString PlanWindow::RouteText() const
{
    return routeText_->text();
}

void PlanWindow::ShowRoute()
{
    const int number = SelectedRoute();
    if (number == 0) {
        scene_->ShowPath(document_.Plan(), nullptr, nullptr);
        routeText_->clear();
        return;
    }
    // A non-zero number always comes from a listed item, so number - 1 is a valid index into the
    // route table.
    const TRouteDef& route = context_.Config.Routes()[static_cast<std::size_t>(number - 1)];
    const PlanWalk walk = WalkRoute(document_.Plan(), route);
    scene_->ShowPath(document_.Plan(), &walk, &route);
    // A walk that reaches its end lists the node ids along the path; otherwise the line names the
    // route and says why the walk stopped.
    routeText_->setText(walk.Reached() ? PathText(document_.Plan(), walk.path)
                                       : QStringLiteral("Cesta %1 %2").arg(number).arg(Qs(walk.text)));
}

// --- Files ----------------------------------------------------------------------------------------

bool PlanWindow::AskToDropEdits()
{
    // With nothing unsaved there is nothing to ask about.
    if (!document_.Modified()) {
        return true;
    }
    // Only Ok lets the caller go on; Cancel or closing the message keeps the edits.
    return context_.Presenter.Ask(this, MessageKind::Warning,
                                  QStringLiteral("Kolejiště má neuložené změny. Zahodit je?"),
                                  MessageButtons::OkCancel) == MessageAnswer::Ok;
}

void PlanWindow::NewPlan()
{
    if (AskToDropEdits()) {
        // An empty plan with no path, so the next Save asks for a file.
        document_.Reset({}, {}, true);
        DropCopy();
    }
}

bool PlanWindow::OpenPlanFile(const QString& path)
{
    // Plans with unfinished parts still load; only a refused read stops the open, leaving the
    // document as it was.
    const PlanReadOutcome read = LoadPlanFile(LocalPath(path), PlanReading::Unfinished);
    if (!read.ok) {
        context_.Presenter.Show(this, MessageKind::Warning,
                                QDir::toNativeSeparators(path) + QStringLiteral("\n") + Qs(read.RefusalText()));
        return false;
    }
    document_.Reset(read.plan, path, true);
    // The copy held edits to the plan just replaced, so it is removed unless it is still on offer.
    DropCopy();
    view_->ZoomToPlan();
    RememberPlanFile();
    return true;
}

bool PlanWindow::SavePlan()
{
    // A plan that has never been saved goes through Save As to get a path.
    return document_.Path().isEmpty() ? SavePlanAs() : SavePlanTo(document_.Path());
}

bool PlanWindow::SavePlanAs()
{
    const QString path = dialogs_.ChooseSavePlan(this, document_.Path());
    // An empty path means the dialog was cancelled; that counts as not saved.
    return !path.isEmpty() && SavePlanTo(path);
}

bool PlanWindow::SavePlanTo(const QString& path)
{
    // An unfinished plan is saved as it is: its problems are named, never a reason to refuse.
    if (!SavePlanFile(LocalPath(path), document_.Plan())) {
        context_.Presenter.Show(this, MessageKind::Warning,
                                QStringLiteral("Kolejiště nelze uložit do ") + QDir::toNativeSeparators(path));
        return false;
    }
    document_.MarkSaved(path);
    // Nothing is unsaved now, so a pending write is cancelled and an old copy removed; a copy
    // still on offer is left for its buttons.
    copyDue_->stop();
    if (!CopyOffered()) {
        QFile::remove(CopyPath());
    }
    RememberPlanFile();
    // Redraws the lists and title for the saved state.
    PlanChanged();
    return true;
}

void PlanWindow::RememberPlanFile()
{
    // Ties the plan to the configuration file named by the edit status, for Open and the route
    // sheet to find later.
    RememberPlanFileOf(context_.Settings.FilePath(), status_.FileKey(), document_.Path());
}

QString PlanWindow::RememberedPlanFile() const
{
    return PlanFileOf(context_.Settings.FilePath(), status_.FileKey());
}

void PlanWindow::ExportImage()
{
    const QString path = dialogs_.ChooseImage(this);
    // A cancelled dialog returns an empty path and shows nothing.
    if (!path.isEmpty() && !ExportImageTo(path)) {
        context_.Presenter.Show(this, MessageKind::Warning,
                                QStringLiteral("Obrázek nelze uložit do ") + QDir::toNativeSeparators(path));
    }
}

bool PlanWindow::ExportImageTo(const QString& path)
{
    return WritePlanImage(*scene_, path);
}

void PlanWindow::ProposeRoutes()
{
    ProposalDialog dialog(document_.Plan(), context_.Config.Routes(), context_.Config.MaxRoutes, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const RouteTable chosen = dialog.ChosenRoutes();
    // A table left unchanged emits nothing, so the main window sees an edit only when routes
    // really changed.
    if (chosen == context_.Config.Routes()) {
        return;
    }
    context_.Config.SetRoutes(chosen);
    emit configurationEdited();
    RoutesChanged();
}

// --- Place and the unsaved copy -----------------------------------------------------------------

void PlanWindow::RestorePlace()
{
    const QSettings settings(context_.Settings.FilePath(), QSettings::IniFormat);
    const QString group = QLatin1String(PlaceGroup) + QLatin1Char('/');
    bool ok[4] = {};
    // Values are read as text and parsed with ok flags, so a missing or non-numeric key fails its
    // flag. A missing Maximized key reads as 0.
    const WindowPlace saved{settings.value(group + QStringLiteral("X")).toString().toInt(&ok[0]),
                            settings.value(group + QStringLiteral("Y")).toString().toInt(&ok[1]),
                            settings.value(group + QStringLiteral("Width")).toString().toInt(&ok[2]),
                            settings.value(group + QStringLiteral("Height")).toString().toInt(&ok[3]),
                            settings.value(group + QStringLiteral("Maximized")).toInt() != 0};
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens << screen->availableGeometry();
    }
    const std::optional<QRect> place =
        ok[0] && ok[1] && ok[2] && ok[3] ? UsablePlace(saved, screens, SmallestSavedSize) : std::nullopt;
    if (!place) {
        resize(WindowWidth, WindowHeight);
        return;
    }
    // The normal geometry is set before maximizing, so leaving the maximized state returns to the
    // saved place.
    setGeometry(*place);
    if (saved.Maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void PlanWindow::SavePlace()
{
    // A maximized window saves its normal geometry, not the screen-sized one, with the maximized
    // state stored separately.
    const QRect area = isMaximized() ? normalGeometry() : geometry();
    QSettings settings(context_.Settings.FilePath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(PlaceGroup));
    settings.setValue(QStringLiteral("X"), area.x());
    settings.setValue(QStringLiteral("Y"), area.y());
    settings.setValue(QStringLiteral("Width"), area.width());
    settings.setValue(QStringLiteral("Height"), area.height());
    settings.setValue(QStringLiteral("Maximized"), isMaximized() ? 1 : 0);
}

void PlanWindow::closeEvent(QCloseEvent* event)
{
    // Closing only hides: the drawing and its unsaved edits stay for the next "Kolejiště…".
    SavePlace();
    // The base class accepts the event, and without WA_DeleteOnClose the window is only hidden.
    QMainWindow::closeEvent(event);
}

QString PlanWindow::CopyPath() const
{
    return QDir(stateFolder_).filePath(QString::fromLatin1(CopyName));
}

void PlanWindow::WriteCopy()
{
    // A copy on offer is the user's to take or throw away first; nothing writes over it.
    if (!document_.Modified() || CopyOffered()) {
        return;
    }
    // The state folder may not exist yet on a first run.
    QDir().mkpath(stateFolder_);
    std::string text = FormatPlanText(document_.Plan());
    // The plan's own file, after the mark: a comment to the reader.
    const std::size_t afterMark = text.find('\n') + 1;
    text.insert(afterMark, CopyOriginMark + QDir::toNativeSeparators(document_.Path()).toStdString() + "\n");
    SaveTextSafely(LocalPath(CopyPath()), text);
}

void PlanWindow::FindCopy()
{
    if (!QFileInfo::exists(CopyPath())) {
        return;
    }
    // The offer names the copy's file modification time in day, month, year, hour and minute form.
    const QDateTime written = QFileInfo(CopyPath()).lastModified();
    offerText_->setText(QStringLiteral("Neuložené kolejiště z ") + written.toString(QStringLiteral("d. M. yyyy H:mm")));
    offerBar_->show();
}

bool PlanWindow::CopyOffered() const
{
    // isHidden is used rather than isVisible: a child of a hidden window is never visible, but the
    // bar still counts as offered while the window is closed.
    return !offerBar_->isHidden();
}

void PlanWindow::RestoreCopy()
{
    QFile file(CopyPath());
    // A copy that cannot be opened is no longer offered, but its file stays.
    if (!file.open(QIODevice::ReadOnly)) {
        offerBar_->hide();
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const PlanReadOutcome read = ParsePlanText(bytes.toStdString(), PlanReading::Unfinished);
    // After this the copy is no longer offered, so the next WriteCopy may write over the file.
    offerBar_->hide();
    if (!read.ok) {
        context_.Presenter.Show(this, MessageKind::Warning, Qs(read.RefusalText()));
        return;
    }
    QString origin;
    // The origin is the text after the mark up to the next newline, trimmed. Without a mark the
    // restored plan has no path, and Save asks for a file.
    const qsizetype mark = bytes.indexOf(CopyOriginMark);
    if (mark >= 0) {
        const qsizetype start = mark + qsizetype(std::string_view(CopyOriginMark).size());
        origin = QString::fromUtf8(bytes.mid(start, bytes.indexOf('\n', start) - start)).trimmed();
    }
    // Restored with its origin path, so Save writes back to the plan's own file.
    document_.Reset(read.plan, origin, false);
    view_->ZoomToPlan();
}

void PlanWindow::DropCopy()
{
    // The edits the copy kept were given up: the copy goes too (not one still on offer).
    copyDue_->stop();
    if (!CopyOffered()) {
        QFile::remove(CopyPath());
    }
}

void PlanWindow::DiscardCopy()
{
    // Unlike DropCopy, this removes the file even while it is offered, then hides the bar.
    QFile::remove(CopyPath());
    offerBar_->hide();
}

QImage PlanSheetPicture(PlanWindow* window, const QString& settingsFile, const std::string& configFile)
{
    // A window whose plan has no nodes counts as having none; the remembered plan is drawn
    // instead.
    if (window != nullptr && !window->Document().Plan().nodes.empty()) {
        return PlanSheetImage(window->Document().Plan(), SheetPictureMaxPixels());
    }
    const std::optional<RememberedPlan> remembered = ReadRememberedPlan(settingsFile, configFile);
    // A null image when no plan file is remembered or its read was refused.
    return remembered && remembered->read.ok ? PlanSheetImage(remembered->read.plan, SheetPictureMaxPixels())
                                             : QImage();
}

}  // namespace voskar
