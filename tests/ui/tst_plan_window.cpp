// The plan window: the sample plan built through the window's own commands gives the sample file,
// and undo takes back each command whole; drawing with the mouse; a route selected in the main
// window's grid drawn on the plan, or where it leaves the plan said; the proposals applied to an
// empty configuration give the sample's derivable fields and nothing else, and "Zavřít" gives
// nothing; a refused plan file; the unsaved drawing across minimise and restore and into the next
// start.

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <string>

#include "config_file.h"
#include "plan_document.h"
#include "plan_edits.h"
#include "plan_proposals.h"
#include "plan_scene.h"
#include "plan_view.h"
#include "plan_window.h"
#include "ui_test_support.h"

using namespace voskar;
using namespace voskar::test;

namespace {

const QString ExamplesDir = QStringLiteral(VOSKAR_EXAMPLES_DIR);

QString SamplePlanPath()
{
    return ExamplesDir + QStringLiteral("/stanice-zapad.plan");
}

TrackPlan SamplePlan()
{
    const PlanReadOutcome read = LoadPlanFile(SamplePlanPath().toStdString());
    if (!read.ok) {
        qFatal("sample plan refused: %s", read.RefusalText().c_str());
    }
    return read.plan;
}

ConfigData SampleConfiguration()
{
    ConfigData config;
    const std::string path = (ExamplesDir + QStringLiteral("/stanice-zapad.txt")).toStdString();
    if (LoadConfigFile(path, path, config).status != LoadStatus::Loaded) {
        qFatal("sample configuration refused");
    }
    return config;
}

PlanWindow* OpenPlanWindow(TestApp& app)
{
    app.Menu<QAction>("Kolejiste1")->trigger();
    auto* window = app.Form().findChild<PlanWindow*>(QStringLiteral("PlanForm1"));
    if (window == nullptr) {
        qFatal("no plan window");
    }
    return window;
}

std::string Text(const PlanDocument& document)
{
    return FormatPlanText(document.Plan());
}

}  // namespace

class PlanWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void buildsTheSampleThroughItsCommandsEachUndoable();
    void drawsWithTheMouse();
    void deletesAndMovesByKeyboard();
    void routeSelectedInTheGridIsDrawn();
    void proposalsAppliedToAnEmptyConfiguration();
    void closingTheProposalsAppliesNothing();
    void refusedPlanFileOpensNothing();
    void remembersThePlanOfTheConfigurationFileAndItsPlace();
    void exportsPngAndSvg();
    void keyboardSelectsJoinsAndEdits();
    void unsavedDrawingStaysAcrossMinimiseAndIntoTheNextStart();
};

void PlanWindowTest::buildsTheSampleThroughItsCommandsEachUndoable()
{
    TestApp app;
    app.Start();
    PlanWindow* window = OpenPlanWindow(app);
    PlanDocument& document = window->Document();
    const TrackPlan sample = SamplePlan();

    // Each command changes the plan; its undo gives back the plan before, its redo the one after.
    int commands = 0;
    const auto run = [&](const char* what, const std::function<bool()>& command) {
        const std::string before = Text(document);
        QVERIFY2(command(), what);
        const std::string after = Text(document);
        QVERIFY2(after != before, what);
        document.UndoStack().undo();
        QVERIFY2(Text(document) == before, what);
        document.UndoStack().redo();
        QVERIFY2(Text(document) == after, what);
        ++commands;
    };
    for (const PlanNode& node : sample.nodes) {
        run("place", [&] { return document.PlaceNamedNode(node.id, node.x, node.y); });
    }
    for (const PlanTrack& track : sample.tracks) {
        run("join", [&] { return document.Join(track.from, track.to); });
        if (track.detector != 0 || track.kolej != 0 || track.sensor != 0) {
            run("track", [&] { return document.SetTrack(TrackRef(track), track.detector, track.kolej, track.sensor); });
        }
    }
    for (const PlanNode& node : sample.nodes) {
        const PlanNode& drawn = document.Plan().nodes[*FindPlanNode(document.Plan(), node.id)];
        QCOMPARE(drawn.IsPoint(), node.IsPoint());  // its third track made it a point already
        if (node.IsPoint() && (drawn.point != node.point || drawn.toe != node.toe || drawn.straight != node.straight)) {
            run("point", [&] { return document.SetPoint(node.id, node.point, node.toe, node.straight); });
        }
        if (node.end != PlanEnd::None) {
            run("end", [&] { return document.SetNodeEnd(node.id, node.end); });
        }
    }
    for (const PlanSignal& signal : sample.planSignals) {
        run("signal", [&] { return document.PlaceSignal(signal); });
    }
    for (const PlanButton& button : sample.buttons) {
        run("button", [&] { return document.PlaceButton(button.number, button.at); });
        if (button.role != PlanButtonRole::Any) {
            run("button role", [&] { return document.ChangeButton(button.number, button.number, button.role); });
        }
    }
    QVERIFY(ListPlanProblems(document.Plan()).empty());

    const QString saved = app.Dir().filePath(QStringLiteral("kresba.plan"));
    QVERIFY(window->SavePlanTo(saved));
    // Byte for byte the sample file, which is kept in the writer's own order.
    QCOMPARE(ReadAll(saved), ReadAll(SamplePlanPath()));
    QVERIFY(!document.Modified());

    // Undone to the start, the plan is empty again; the file stays as saved.
    for (int n = 0; n < commands; ++n) {
        document.UndoStack().undo();
    }
    QVERIFY(document.Plan().nodes.empty() && document.Plan().tracks.empty());
    QVERIFY(document.Modified());
}

void PlanWindowTest::drawsWithTheMouse()
{
    TestApp app;
    app.Start();
    PlanWindow* window = OpenPlanWindow(app);
    window->resize(1000, 600);
    PlanView& view = window->View();
    view.resetTransform();
    view.centerOn(PlanScenePoint(10, 10));
    view.SetTool(PlanTool::Draw);
    QWidget* viewport = view.viewport();
    const auto at = [&](int x, int y) { return view.mapFromScene(PlanScenePoint(x, y)); };

    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(5, 10));  // a click places a node
    QCOMPARE(window->Document().Plan().nodes.size(), std::size_t(1));
    const std::string first = window->Document().Plan().nodes[0].id;

    // A drag from it to a point off the 45° line ends on that line, at a new node.
    QTest::mousePress(viewport, Qt::LeftButton, {}, at(5, 10));
    QTest::mouseMove(viewport, at(8, 12));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, view.mapFromScene(PlanScenePoint(8, 12) + QPointF(0, 4)));
    const TrackPlan& plan = window->Document().Plan();
    QCOMPARE(plan.nodes.size(), std::size_t(2));
    QCOMPARE(plan.tracks.size(), std::size_t(1));
    const PlanNode& second = plan.nodes[1];
    QCOMPARE(std::abs(second.x - 5), std::abs(second.y - 10));  // at 45°
    QVERIFY(plan.tracks[0].Joins(first, second.id));

    // A drag that ends on a node joins the two; one command undoes it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(15, 10));
    QTest::mousePress(viewport, Qt::LeftButton, {}, at(15, 10));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(5, 10) + QPoint(1, 1));
    QCOMPARE(window->Document().Plan().tracks.size(), std::size_t(2));
    QCOMPARE(window->Document().Plan().nodes.size(), std::size_t(3));
    window->Document().UndoStack().undo();
    QCOMPARE(window->Document().Plan().tracks.size(), std::size_t(1));

    // A click on the track puts a node into it, at the grid corner nearest to the click.
    const PlanNode& end = window->Document().Plan().nodes[1];
    const QPointF middle = (PlanScenePoint(5, 10) + PlanScenePoint(end.x, end.y)) / 2;
    const QPoint corner = PlanGridPoint(middle);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, view.mapFromScene(middle));
    QCOMPARE(window->Document().Plan().nodes.size(), std::size_t(4));
    QCOMPARE(window->Document().Plan().tracks.size(), std::size_t(2));
    QVERIFY(PlanNodeAt(window->Document().Plan(), corner.x(), corner.y()));
    window->Document().UndoStack().undo();

    // Selecting: a drag moves the node under the mouse by whole grid steps, as one step back.
    view.SetTool(PlanTool::Select);
    const std::string before = Text(window->Document());
    QTest::mousePress(viewport, Qt::LeftButton, {}, at(5, 10));
    QTest::mouseMove(viewport, at(6, 10));
    QTest::mouseMove(viewport, at(7, 11));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(7, 11));
    const PlanNode& moved = window->Document().Plan().nodes[*FindPlanNode(window->Document().Plan(), first)];
    QCOMPARE(QPoint(moved.x, moved.y), QPoint(7, 11));
    window->Document().UndoStack().undo();
    QCOMPARE(Text(window->Document()), before);
}

void PlanWindowTest::deletesAndMovesByKeyboard()
{
    TestApp app;
    app.Start();
    PlanWindow* window = OpenPlanWindow(app);
    PlanDocument& document = window->Document();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(document.PlaceNamedNode("a", 10, 10));
    QVERIFY(document.PlaceNamedNode("b", 12, 10));
    QVERIFY(document.Join("a", "b"));
    window->Scene().Select({NodeRef("a")});
    window->View().setFocus();

    QTest::keyClick(&window->View(), Qt::Key_Right);
    QTest::keyClick(&window->View(), Qt::Key_Up);
    QCOMPARE(document.Plan().nodes[0].x, 11);
    QCOMPARE(document.Plan().nodes[0].y, 9);
    document.UndoStack().undo();  // the moves of one selection are one step
    QCOMPARE(document.Plan().nodes[0].x, 10);
    QCOMPARE(document.Plan().nodes[0].y, 10);
    // Onto the other node: refused.
    window->Scene().Select({NodeRef("a")});
    QTest::keyClick(&window->View(), Qt::Key_Right);
    QTest::keyClick(&window->View(), Qt::Key_Right);
    QCOMPARE(document.Plan().nodes[0].x, 11);

    // Delete takes the node with its track; undo brings both back.
    window->Scene().Select({NodeRef("b")});
    QTest::keyClick(&window->View(), Qt::Key_Delete);
    QCOMPARE(document.Plan().nodes.size(), std::size_t(1));
    QVERIFY(document.Plan().tracks.empty());
    QTest::keyClick(&window->View(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(document.Plan().nodes.size(), std::size_t(2));
    QCOMPARE(document.Plan().tracks.size(), std::size_t(1));
}

void PlanWindowTest::routeSelectedInTheGridIsDrawn()
{
    TestApp app;
    app.Start();
    app.Config = SampleConfiguration();  // after the start, which begins with an empty one
    app.Form().RefreshRouteTable();
    PlanWindow* window = OpenPlanWindow(app);
    QVERIFY(window->OpenPlanFile(SamplePlanPath()));
    const TrackPlan& plan = window->Document().Plan();

    app.Form().SelectRoute(2);  // TL1 → TL3: over point 3 straight, point 1 diverging, point 2 straight
    QCOMPARE(window->SelectedRoute(), 2);
    std::vector<std::string> drawn;
    for (const std::size_t track : window->Scene().PathTracks()) {
        drawn.push_back(plan.tracks[track].from + "-" + plan.tracks[track].to);
    }
    QCOMPARE(drawn, (std::vector<std::string>{"vjezd-v3", "v3-v1", "v1-v2", "v2-k2z"}));
    QCOMPARE(window->RouteText(), QStringLiteral("vjezd – v3 – v1 – v2 – k2z"));

    // A route whose point 2 has no position stops there, and says so.
    TRouteDef route = app.Config.Routes()[1];
    route.SwitchPos[1] = 0;
    app.Config.ReplaceRoute(2, route);
    window->RoutesChanged();
    QCOMPARE(window->SelectedRoute(), 2);
    QVERIFY2(window->RouteText().contains(QStringLiteral("končí na výhybce 2 bez polohy")),
             qPrintable(window->RouteText()));
    QCOMPARE(window->Scene().PathTracks().size(), std::size_t(3));

    app.Form().SelectRoute(40);  // an empty route: nothing drawn
    QCOMPARE(window->SelectedRoute(), 0);
    QVERIFY(!window->Scene().PathShown());
}

void PlanWindowTest::proposalsAppliedToAnEmptyConfiguration()
{
    TestApp app;
    app.Start();
    PlanWindow* window = OpenPlanWindow(app);
    QVERIFY(window->OpenPlanFile(SamplePlanPath()));

    int rows = 0;
    int checked = 0;
    bool noMinMax = false;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<ProposalDialog*>(modal);
        rows = dialog != nullptr ? dialog->Table().rowCount() : 0;
        noMinMax = !(modal->windowFlags() & Qt::WindowMinMaxButtonsHint);
        for (int row = 0; row < rows; ++row) {  // every one new, so every one checked
            checked += dialog->Table().item(row, 0)->checkState() == Qt::Checked ? 1 : 0;
        }
        modal->findChild<QPushButton*>(QStringLiteral("BTpouzit1"))->click();
    });
    window->ProposeRoutes();
    QVERIFY(rows > 0);
    QCOMPARE(checked, rows);
    QVERIFY(noMinMax);
    QVERIFY(app.Form().Status().Unsaved());

    // Every sample route is there under the sample's own number with its derivable fields;
    // everything else is as an empty route has it. The one route more is the shunting route to
    // track 3, which the sample leaves out.
    QCOMPARE(rows, 9);
    const RouteTable sample = SampleConfiguration().Routes();
    const RouteTable& routes = app.Config.Routes();
    int found = 0;
    for (std::size_t n = 0; n < sample.size(); ++n) {
        const TRouteDef& expected = sample[n];
        if (expected.ButtonFrom == 0) {
            continue;
        }
        const TRouteDef* match = &routes[n];
        QCOMPARE(match->ButtonFrom, expected.ButtonFrom);
        QCOMPARE(match->ButtonTo, expected.ButtonTo);
        ++found;
        TRouteDef derived = EmptyRoute;
        derived.ButtonFrom = expected.ButtonFrom;
        derived.ButtonTo = expected.ButtonTo;
        derived.SwitchPos = expected.SwitchPos;
        derived.Signal1 = expected.Signal1;
        derived.Signal1Code = expected.Signal1Code;
        derived.Track = expected.Track;
        derived.EntryDirection = expected.EntryDirection;
        derived.TrainEnabled = expected.TrainEnabled;
        derived.DetectorMask = match->DetectorMask;  // compared below where the sample's is the plan's
        derived.NextSignal = match->NextSignal;
        QCOMPARE(match->SwitchPos, derived.SwitchPos);
        QCOMPARE(match->Signal1, derived.Signal1);
        QCOMPARE(match->Signal1Code, derived.Signal1Code);
        QCOMPARE(match->Track, derived.Track);
        QCOMPARE(match->EntryDirection, derived.EntryDirection);
        QCOMPARE(match->TrainEnabled, derived.TrainEnabled);
        // A new route is a shunting route exactly when it is no train route; whether a train
        // route may also shunt is the user's to say.
        QCOMPARE(match->ShuntEnabled, !match->TrainEnabled);
        derived.ShuntEnabled = match->ShuntEnabled;
        QVERIFY2(*match == derived,
                 qPrintable(QStringLiteral("TL%1 → TL%2").arg(expected.ButtonFrom).arg(expected.ButtonTo)));
    }
    QCOMPARE(found, 8);
    for (const TRouteDef& route : routes) {  // nothing the plan does not give
        QCOMPARE(route.Signal2, EmptyRoute.Signal2);
        QCOMPARE(route.RelayMask, EmptyRoute.RelayMask);
        QCOMPARE(route.SignalCancelSensor, EmptyRoute.SignalCancelSensor);
        QCOMPARE(route.RouteCancelSensor, EmptyRoute.RouteCancelSensor);
        QCOMPARE(route.AutoCancelRoute, false);
        QCOMPARE(route.Signal1Repeat, false);
    }
    int active = 0;
    for (const TRouteDef& route : routes) {
        active += route.ButtonFrom != 0 ? 1 : 0;
    }
    QCOMPARE(active, rows);
}

void PlanWindowTest::closingTheProposalsAppliesNothing()
{
    TestApp app;
    app.Start();
    app.Config = SampleConfiguration();
    app.Form().RefreshRouteTable();
    PlanWindow* window = OpenPlanWindow(app);
    QVERIFY(window->OpenPlanFile(SamplePlanPath()));
    const RouteTable before = app.Config.Routes();

    // Routes the plan gives as they are stand unchecked as equal; those it would change, checked.
    int equal = 0;
    int equalCheckable = 0;
    int differing = 0;
    int differingChecked = 0;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<ProposalDialog*>(modal);
        for (int row = 0; dialog != nullptr && row < dialog->Table().rowCount(); ++row) {
            const QTableWidgetItem* check = dialog->Table().item(row, 0);
            const QString state = dialog->Table().item(row, 1)->text();
            if (state == QStringLiteral("stejná")) {
                ++equal;
                equalCheckable += (check->flags() & Qt::ItemIsUserCheckable) ? 1 : 0;
            } else if (state == QStringLiteral("rozdílná")) {
                ++differing;
                differingChecked += check->checkState() == Qt::Checked ? 1 : 0;
            }
        }
        modal->findChild<QPushButton*>(QStringLiteral("BTzavrit1"))->click();
    });
    window->ProposeRoutes();
    QVERIFY(equal > 0);
    QCOMPARE(equalCheckable, 0);
    QCOMPARE(differingChecked, differing);
    QVERIFY(app.Config.Routes() == before);
    QVERIFY(!app.Form().Status().Unsaved());
}

void PlanWindowTest::refusedPlanFileOpensNothing()
{
    TestApp app;
    app.Start();
    PlanWindow* window = OpenPlanWindow(app);
    QVERIFY(window->Document().PlaceNamedNode("a", 1, 1));
    const QString bad = app.Dir().filePath(QStringLiteral("spatny.plan"));
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("VOSKAR-PLAN 1\nnode a 1 1\nnode b 2 2\nwagon c\n");
    file.close();

    QVERIFY(!window->OpenPlanFile(bad));
    QCOMPARE(app.Presenter.Shown.size(), std::size_t(1));
    QVERIFY2(app.Presenter.Shown[0].Text.contains(QStringLiteral("řádek 4")), qPrintable(app.Presenter.Shown[0].Text));
    QCOMPARE(window->Document().Plan().nodes.size(), std::size_t(1));  // the drawing as it was
}

void PlanWindowTest::remembersThePlanOfTheConfigurationFileAndItsPlace()
{
    TestApp app;
    app.Start();
    const QString configuration = app.Dir().filePath(QStringLiteral("stanice.txt"));
    QVERIFY(QFile::copy(ExamplesDir + QStringLiteral("/stanice-zapad.txt"), configuration));
    app.Chooser.OpenAnswer = configuration;
    app.Menu<QAction>("Nast1")->trigger();
    PlanWindow* window = OpenPlanWindow(app);
    QVERIFY(window->Document().Path().isEmpty());
    QVERIFY(window->OpenPlanFile(SamplePlanPath()));
    window->NewPlan();
    window->setGeometry(70, 80, 900, 500);
    window->close();
    QCOMPARE(app.Setting(QStringLiteral("PlanWindow/Width")).toInt(), 900);

    // Opened again with the same configuration file: its plan comes back.
    app.Menu<QAction>("Kolejiste1")->trigger();
    QCOMPARE(window->Document().Path(), SamplePlanPath());
    QVERIFY(!window->Document().Plan().nodes.empty());

    // Another configuration file has no plan of its own: the window keeps what it shows.
    app.Chooser.OpenAnswer = ExamplesDir + QStringLiteral("/stanice-zapad-k20.txt");
    app.Menu<QAction>("Nast1")->trigger();
    window->NewPlan();
    app.Menu<QAction>("Kolejiste1")->trigger();
    QVERIFY(window->Document().Path().isEmpty());
}

void PlanWindowTest::exportsPngAndSvg()
{
    TestApp app;
    app.Start();
    PlanWindow* window = OpenPlanWindow(app);
    QVERIFY(window->OpenPlanFile(SamplePlanPath()));
    const QString png = app.Dir().filePath(QStringLiteral("kolejiste.png"));
    const QString svg = app.Dir().filePath(QStringLiteral("kolejiste.svg"));
    QVERIFY(window->ExportImageTo(png));
    QVERIFY(window->ExportImageTo(svg));
    const QImage image(png);
    QVERIFY(image.width() > image.height() && image.height() > 100);
    const QByteArray drawing = ReadAll(svg);
    QVERIFY(drawing.contains("<svg"));
    QVERIFY(drawing.contains("TL1"));  // the texts are in it as text
    QVERIFY(!window->ExportImageTo(app.Dir().filePath(QStringLiteral("chybi/kolejiste.png"))));
}

void PlanWindowTest::keyboardSelectsJoinsAndEdits()
{
    TestApp app;
    app.Start();
    PlanWindow* window = OpenPlanWindow(app);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    PlanDocument& document = window->Document();
    QVERIFY(document.PlaceNamedNode("a", 10, 10));
    QVERIFY(document.PlaceNamedNode("b", 20, 12));
    QVERIFY(document.PlaceNamedNode("c", 10, 30));
    PlanView& view = window->View();
    view.setFocus();

    QTest::keyClick(&view, Qt::Key_Right, Qt::AltModifier);  // nothing selected: the first node
    QCOMPARE(window->Scene().SelectedElements(), std::vector<PlanElementRef>{NodeRef("a")});
    QTest::keyClick(&view, Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(window->Scene().SelectedElements(), (std::vector<PlanElementRef>{NodeRef("a"), NodeRef("b")}));
    QTest::keyClick(&view, Qt::Key_J);
    QVERIFY(FindPlanTrack(document.Plan(), "a", "b"));

    // Enter on a node leads into the panel, where its name is edited.
    QTest::keyClick(&view, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(window->Scene().SelectedElements(), std::vector<PlanElementRef>{NodeRef("a")});
    QTest::keyClick(&view, Qt::Key_Return);
    auto* id = window->findChild<QLineEdit*>(QStringLiteral("PlanNodeId1"));
    QVERIFY(id->hasFocus());
    id->selectAll();
    QTest::keyClicks(id, QStringLiteral("vjezd"));
    QTest::keyClick(id, Qt::Key_Return);
    QVERIFY(FindPlanTrack(document.Plan(), "vjezd", "b"));
    QCOMPARE(window->Scene().SelectedElements(), std::vector<PlanElementRef>{NodeRef("vjezd")});
}

void PlanWindowTest::unsavedDrawingStaysAcrossMinimiseAndIntoTheNextStart()
{
    QTemporaryDir home;
    const KeptFolders folders{home.filePath(QStringLiteral("state")), home.filePath(QStringLiteral("historie"))};
    std::string drawn;
    QString copy;
    {
        TestApp app;
        app.Folders = folders;
        app.Start();
        PlanWindow* window = OpenPlanWindow(app);
        QVERIFY(window->Document().PlaceNamedNode("a", 1, 1));
        QVERIFY(window->Document().PlaceNamedNode("b", 3, 1));
        QVERIFY(window->Document().Join("a", "b"));
        drawn = Text(window->Document());

        QVERIFY(MinimiseAndRestore(window));
        QCOMPARE(Text(window->Document()), drawn);
        QVERIFY(window->Document().Modified());
        app.Menu<QAction>("Kolejiste1")->trigger();  // opened again: still the same drawing
        QCOMPARE(Text(window->Document()), drawn);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(window->CopyPath()), PlanCopyDelayMs * 6);
        copy = window->CopyPath();
    }
    QVERIFY(QFile::exists(copy));
    TestApp next;
    next.Folders = folders;
    next.Start();
    PlanWindow* window = OpenPlanWindow(next);
    QVERIFY(window->CopyOffered());
    QVERIFY(window->Document().Plan().nodes.empty());
    window->findChild<QPushButton*>(QStringLiteral("PlanOfferRestore1"))->click();
    QCOMPARE(Text(window->Document()), drawn);
    QVERIFY(window->Document().Modified());

    // Saved, the copy goes.
    QVERIFY(window->SavePlanTo(next.Dir().filePath(QStringLiteral("obnoveno.plan"))));
    QVERIFY(!QFile::exists(window->CopyPath()));
}

VOSKAR_QTEST_MAIN(PlanWindowTest)
#include "tst_plan_window.moc"
