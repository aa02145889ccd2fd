// The time to draw a route's path on the plan window: the plan open in the window beside the
// main window, every route of the configuration selected in turn in the main window's grid, each
// time until the drawing has been painted again. Without a configuration the routes are the
// plan's own proposals. Run by bench/plan_path.sh.
//
//   voskar-plan-path-bench PLAN [CONFIG] [ROUNDS]
//   voskar-plan-path-bench --show PLAN CONFIG ROUTE SECONDS   (the window as a picture shows it)

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_settings.h"
#include "bench_program.h"
#include "config_file.h"
#include "message_presenter.h"
#include "plan_view.h"
#include "plan_window.h"
#include "qt_serial_line.h"
#include "route_proposal.h"

namespace {

void Settle(int ms)
{
    QEventLoop settle;
    QTimer::singleShot(ms, &settle, &QEventLoop::quit);
    settle.exec();
}

bool LoadRoutes(const char* plan, const char* config, voskar::ConfigData& data)
{
    if (config != nullptr) {
        return voskar::LoadConfigFile(config, config, data).status == voskar::LoadStatus::Loaded;
    }
    const voskar::PlanReadOutcome read = voskar::LoadPlanFile(plan);
    if (!read.ok) {
        return false;
    }
    data.SetRoutes(voskar::PlaceProposals(data.Routes(), data.MaxRoutes, voskar::ProposeRoutes(read.plan)).Routes);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool show = argc > 1 && std::string(argv[1]) == "--show";
    const int first = show ? 2 : 1;
    if (argc <= first) {
        std::fprintf(stderr, "usage: %s PLAN [CONFIG] [ROUNDS]\n       %s --show PLAN CONFIG ROUTE SECONDS\n", argv[0],
                     argv[0]);
        return 2;
    }
    const char* planFile = argv[first];
    const char* configFile = argc > first + 1 && std::string(argv[first + 1]) != "-" ? argv[first + 1] : nullptr;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(voskar::AppTitle));
    voskar::QtSerialLine line;
    voskar::bench::BenchProgram program(voskar::AppSettings::DefaultFilePath(), line);
    voskar::TMainForm1& mainForm = program.Form();
    if (!LoadRoutes(planFile, configFile, program.Config)) {
        std::fprintf(stderr, "cannot load %s\n", configFile != nullptr ? configFile : planFile);
        return 1;
    }
    mainForm.RefreshRouteTable();
    mainForm.show();
    mainForm.menuBar()->findChild<QAction*>(QStringLiteral("Kolejiste1"))->trigger();
    auto* window = mainForm.findChild<voskar::PlanWindow*>(QStringLiteral("PlanForm1"));
    if (!window->OpenPlanFile(QString::fromLocal8Bit(planFile))) {
        return 1;
    }

    if (show) {
        const int route = argc > first + 2 ? std::atoi(argv[first + 2]) : 1;
        const int seconds = argc > first + 3 ? std::atoi(argv[first + 3]) : 10;
        mainForm.move(0, 0);
        window->setGeometry(40, 120, 1280, 620);
        Settle(200);
        window->View().ZoomToPlan();
        mainForm.SelectRoute(route);
        Settle(seconds * 1000);
        return 0;
    }

    const int rounds = argc > first + 2 ? std::max(1, std::atoi(argv[first + 2])) : 20;
    std::vector<int> routes;
    for (int number = 1; number <= voskar::RouteCount; ++number) {
        if (program.Config.Routes()[static_cast<std::size_t>(number - 1)].ButtonFrom != 0) {
            routes.push_back(number);
        }
    }
    if (routes.empty()) {
        std::fprintf(stderr, "no routes\n");
        return 1;
    }
    Settle(300);
    QWidget* viewport = window->View().viewport();
    std::vector<double> times;
    QElapsedTimer clock;
    for (int round = 0; round < rounds; ++round) {
        for (const int number : routes) {
            clock.start();
            mainForm.SelectRoute(number);
            viewport->repaint();  // painted now, not when the event loop comes to it
            times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "route path drawn and painted       %7.3f ms median, %7.3f ms max over %zu selections (%zu routes)"
        "   goal 16 ms\n",
        times[times.size() / 2], times.back(), times.size(), routes.size());
    return 0;
}
