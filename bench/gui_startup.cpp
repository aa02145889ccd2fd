// Start-up figures of voskar-cfg: sets the application up and builds the same objects as the
// program's main(), shows the main window, and prints the time until the window was painted, the
// time RefreshRouteTable takes, and the peak memory. With --bare it shows a bare Qt main window of
// the same size instead, with one line of text (as any window shows text, it pays for Qt's
// fonts), and prints only the time until that was painted: the yardstick of what any Qt program
// takes to start here. --empty leaves the text out. Run by bench/gui_startup.sh.
//
//   voskar-gui-startup-bench [--bare | --empty] [--launched-ns NS]
//
// NS is the CLOCK_REALTIME time in nanoseconds at which the caller launched the program, so that
// loading the program and its libraries counts too.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QTableView>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "app_settings.h"
#include "application_setup.h"
#include "bench_program.h"
#include "engine_events.h"
#include "live_state.h"
#include "message_presenter.h"
#include "qt_serial_line.h"
#include "transfer_engine.h"
#include "voskarMain.h"
#include "vsk_var1.h"

namespace {

constexpr int RefreshRounds = 400;

constexpr int WindowWidth = 768;
constexpr int WindowHeight = 288;

// Notes when the grid is first painted after the window was shown.
class FirstPaint final : public QObject {
public:
    std::optional<qint64> shownNs;
    qint64 cpuNs = 0;  // the process's processor time until then, its threads and loading included
    const QElapsedTimer* clock = nullptr;
    QEventLoop* loop = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !shownNs) {
            shownNs = clock->nsecsElapsed();
            timespec cpu{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            cpuNs = cpu.tv_sec * 1000000000LL + cpu.tv_nsec;
            QTimer::singleShot(0, loop, &QEventLoop::quit);
        }
        return QObject::eventFilter(watched, event);
    }
};

qint64 RealtimeNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double PeakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;  // kB
        }
    }
    return -1;
}

// Sixty-four routes that differ from the empty ones in every column.
voskar::RouteTable FullRoutes()
{
    voskar::RouteTable routes{};
    for (int n = 0; n < voskar::RouteCount; ++n) {
        voskar::TRouteDef& route = routes[n];
        route.ButtonFrom = n % 14 + 1;
        route.ButtonTo = (n + 5) % 14 + 1;
        route.SwitchPos = {1, 2, 1, 2, 0, 1, 2, 1};
        route.Signal1 = n % 15 + 1;
        route.Signal1Code = n % 4;
        route.Signal2 = (n + 3) % 15 + 1;
        route.Signal2Code = (n + 1) % 4;
        route.Signal1Repeat = n % 2 == 0;
        route.NextSignal = n % 33;
        route.RelayMask = (n * 2654435761U) & 0xFFFF;
        route.DetectorMask = n + 1;
        route.AutoCancelSignal = true;
        route.SignalCancelSensor = n % 32;
        route.AutoCancelRoute = true;
        route.RouteCancelSensor = (n + 7) % 32;
        route.TrainEnabled = true;
        route.ShuntEnabled = n % 3 == 0;
        route.Track = n % 8;
        route.EntryDirection = n % 2 == 1;
    }
    return routes;
}

void PrintShown(const FirstPaint& paint, qint64 mainRealtimeNs, std::optional<qint64> launchedNs)
{
    const std::optional<qint64>& shownNs = paint.shownNs;
    if (!shownNs) {
        std::printf("window shown        never painted within 10 s (platform %s)\n",
                    qPrintable(QGuiApplication::platformName()));
        return;
    }
    const double mainToShownMs = *shownNs / 1e6;
    if (launchedNs) {
        const double launchToMainMs = (mainRealtimeNs - *launchedNs) / 1e6;
        std::printf(
            "window shown        %8.1f ms after launch (%.1f ms to main(), %.1f ms from main())   target 500 ms\n",
            launchToMainMs + mainToShownMs, launchToMainMs, mainToShownMs);
    } else {
        std::printf("window shown        %8.1f ms after main()   target 500 ms\n", mainToShownMs);
    }
    // Unlike the wall time, hardly touched by other programs on a busy machine.
    std::printf("processor time      %8.1f ms until shown\n", paint.cpuNs / 1e6);
}

}  // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    const qint64 mainRealtimeNs = RealtimeNs();
    std::optional<qint64> launchedNs;
    bool bare = false;
    bool withoutText = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--launched-ns") == 0 && i + 1 < argc) {
            launchedNs = std::strtoll(argv[i + 1], nullptr, 10);
        } else if (std::strcmp(argv[i], "--bare") == 0) {
            bare = true;
        } else if (std::strcmp(argv[i], "--empty") == 0) {
            bare = true;
            withoutText = true;
        }
    }

    QApplication app(argc, argv);
    if (bare) {
        QMainWindow window;
        window.resize(WindowWidth, WindowHeight);
        if (withoutText) {
            window.setCentralWidget(new QWidget(&window));
        } else {
            window.setCentralWidget(new QLabel(QStringLiteral("Voskar V2 CFG"), &window));
        }
        QEventLoop untilPainted;
        FirstPaint firstPaint;
        firstPaint.clock = &sinceMain;
        firstPaint.loop = &untilPainted;
        window.installEventFilter(&firstPaint);
        window.show();
        QTimer::singleShot(10000, &untilPainted, &QEventLoop::quit);
        untilPainted.exec();
        PrintShown(firstPaint, mainRealtimeNs, launchedNs);
        return 0;
    }
    QTranslator qtTranslator;
    voskar::SetUpApplication(qtTranslator, QStringLiteral(VOSKAR_APP_ID));

    // The objects of the program, in the order its main() makes them.
    voskar::QtSerialLine line;
    voskar::bench::BenchProgram program(voskar::AppSettings::DefaultFilePath(), line);
    voskar::TMainForm1& mainForm = program.Form();
    voskar::ConfigData& config = program.Config;
    QObject::connect(&mainForm, &voskar::TMainForm1::firstShown,
                     [] { voskar::SetApplicationIcon(QStringLiteral(VOSKAR_APP_ID)); });

    auto* table = mainForm.findChild<QTableView*>(QStringLiteral("Table1"));
    // A loop of its own: QApplication::quit() would close the window.
    QEventLoop untilPainted;
    FirstPaint firstPaint;
    firstPaint.clock = &sinceMain;
    firstPaint.loop = &untilPainted;
    table->viewport()->installEventFilter(&firstPaint);
    mainForm.show();
    QTimer::singleShot(10000, &untilPainted, &QEventLoop::quit);  // a platform that never paints
    untilPainted.exec();
    table->viewport()->removeEventFilter(&firstPaint);

    // RefreshRouteTable, alternating between full and empty routes so that every cell changes.
    const voskar::RouteTable full = FullRoutes();
    const voskar::RouteTable empty{};
    qint64 refreshTotal = 0;
    qint64 refreshMax = 0;
    qint64 paintedTotal = 0;
    QElapsedTimer clock;
    for (int round = 0; round < RefreshRounds; ++round) {
        config.SetRoutes(round % 2 == 0 ? full : empty);
        clock.start();
        mainForm.RefreshRouteTable();
        const qint64 refresh = clock.nsecsElapsed();
        table->viewport()->repaint();
        paintedTotal += clock.nsecsElapsed();
        refreshTotal += refresh;
        refreshMax = std::max(refreshMax, refresh);
    }

    const QString platform = QGuiApplication::platformName();
    PrintShown(firstPaint, mainRealtimeNs, launchedNs);
    std::printf("RefreshRouteTable   %8.3f ms mean, %.3f ms max over %d refreshes   target 5 ms\n",
                refreshTotal / 1e6 / RefreshRounds, refreshMax / 1e6, RefreshRounds);
    std::printf("  with the repaint  %8.3f ms mean\n", paintedTotal / 1e6 / RefreshRounds);
    std::printf("peak memory (VmHWM) %8.1f MiB   target 80 MB   (platform %s)\n", PeakMemoryMiB(),
                qPrintable(platform));
    return 0;
}
