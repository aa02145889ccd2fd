// Route dialog figures of voskar-cfg: builds the same objects as the program's main(), shows the
// main window with 64 defined routes, and then, round after round, double-clicks a route row,
// waits until the route dialog is painted, changes one relay, presses OK and waits until the grid
// is painted again. Prints the time from the double-click to the dialog shown and from OK to the
// refreshed grid. Run by bench/route_dialog.sh.
//
//   voskar-route-dialog-bench [ROUNDS]

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "DLGsetCesta1.h"
#include "app_settings.h"
#include "bench_program.h"
#include "engine_events.h"
#include "live_state.h"
#include "message_presenter.h"
#include "qt_serial_line.h"
#include "transfer_engine.h"
#include "voskarMain.h"
#include "vsk_var1.h"

namespace {

constexpr int DefaultRounds = 30;
constexpr int GiveUpMs = 5000;

// Sixty-four routes that the dialog accepts as they are, with every control set.
voskar::RouteTable DefinedRoutes()
{
    voskar::RouteTable routes{};
    for (int n = 0; n < voskar::RouteCount; ++n) {
        voskar::TRouteDef& route = routes[static_cast<std::size_t>(n)];
        route.ButtonFrom = n % 14 + 1;
        route.ButtonTo = (n + 5) % 14 + 1;
        route.SwitchPos = {1, 2, 1, 2, 0, 1, 2, 1};
        route.Signal1 = n % 15 + 1;
        route.Signal1Code = n % 4;
        route.Signal2 = (n + 3) % 15 + 1;
        route.Signal2Code = (n + 1) % 4;
        route.Signal1Repeat = true;
        route.NextSignal = n % 15;  // the partner's signals: never this route's own signal 1
        route.RelayMask = static_cast<std::int32_t>((n * 2654435761U) & 0x3FFF);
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

// One round's clock: the route dialog's first paint answers it (one relay changed, OK pressed),
// and the grid's first paint after its cells were rewritten ends the round.
class Round final : public QObject {
public:
    Round(const QElapsedTimer& clock, voskar::TCestaForm1& dialog, QWidget& grid)
        : clock_(clock), dialog_(dialog), grid_(grid)
    {
        dialog_.installEventFilter(this);
        grid_.installEventFilter(this);
    }
    ~Round() override
    {
        dialog_.removeEventFilter(this);
        grid_.removeEventFilter(this);
    }
    Round(const Round&) = delete;
    Round& operator=(const Round&) = delete;

    std::optional<qint64> shownNs;
    std::optional<qint64> okNs;
    bool refreshed = false;  // the grid's cells were rewritten after OK
    std::optional<qint64> gridNs;
    QEventLoop* done = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint) {
            return QObject::eventFilter(watched, event);
        }
        if (watched == &dialog_ && !shownNs) {
            shownNs = clock_.nsecsElapsed();
            QTimer::singleShot(0, &dialog_, [this] {
                dialog_.findChild<QCheckBox*>(QStringLiteral("CBrele1"))->toggle();
                okNs = clock_.nsecsElapsed();
                dialog_.findChild<QPushButton*>(QStringLiteral("BtOK1"))->click();
                if (dialog_.isVisible()) {  // refused: the round measures nothing more
                    dialog_.reject();
                }
            });
        } else if (watched == &grid_ && refreshed && !gridNs) {
            gridNs = clock_.nsecsElapsed();
            if (done != nullptr) {
                QTimer::singleShot(0, done, &QEventLoop::quit);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& clock_;
    voskar::TCestaForm1& dialog_;
    QWidget& grid_;
};

struct Figures {
    std::vector<double> values;
    void Add(double ms) { values.push_back(ms); }
    void Print(const char* what) const
    {
        if (values.empty()) {
            std::printf("%-32s never measured\n", what);
            return;
        }
        double sum = 0;
        for (double v : values) {
            sum += v;
        }
        std::printf("%-32s %7.2f ms mean, %7.2f ms max over %zu rounds   target 50 ms\n", what, sum / values.size(),
                    *std::max_element(values.begin(), values.end()), values.size());
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : DefaultRounds;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(voskar::AppTitle));

    voskar::QtSerialLine line;
    voskar::bench::BenchProgram program(voskar::AppSettings::DefaultFilePath(), line);
    voskar::TMainForm1& mainForm = program.Form();
    voskar::ConfigData& config = program.Config;

    config.SetRoutes(DefinedRoutes());
    mainForm.RefreshRouteTable();
    mainForm.show();
    auto* table = mainForm.findChild<QTableView*>(QStringLiteral("Table1"));
    QWidget* grid = table->viewport();
    {
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
    }

    Figures firstShown;
    Figures shown;
    Figures refreshed;
    QElapsedTimer clock;
    for (int round = 0; round < rounds; ++round) {
        const int row = round % 6;  // rows on the screen without scrolling
        table->selectRow(row);
        Round timing(clock, mainForm.CestaForm1(), *grid);
        const QMetaObject::Connection rewritten =
            QObject::connect(table->model(), &QAbstractItemModel::dataChanged, &timing,
                             [&timing] { timing.refreshed = timing.okNs.has_value(); });
        QEventLoop untilPainted;
        timing.done = &untilPainted;
        const QPoint cell = table->visualRect(table->model()->index(row, 1)).center();
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, cell, grid->mapToGlobal(cell), Qt::LeftButton,
                                Qt::LeftButton, Qt::NoModifier);
        clock.start();
        // Returns once the dialog has closed; the grid is painted from the event loop after that.
        QApplication::sendEvent(grid, &doubleClick);
        if (!timing.gridNs) {
            QTimer::singleShot(GiveUpMs, &untilPainted, &QEventLoop::quit);
            untilPainted.exec();
        }
        QObject::disconnect(rewritten);
        if (timing.shownNs) {
            (round == 0 ? firstShown : shown).Add(*timing.shownNs / 1e6);
        }
        if (timing.okNs && timing.gridNs) {
            refreshed.Add((*timing.gridNs - *timing.okNs) / 1e6);
        }
    }

    firstShown.Print("double-click to dialog, first");
    shown.Print("double-click to dialog, again");
    refreshed.Print("OK to refreshed grid");
    std::printf("(platform %s)\n", qPrintable(QGuiApplication::platformName()));
    return 0;
}
