// Plays the partner simulation's sending side without the window: the engine ticks on its own
// timer and a second timer asks it for a partner frame every 600 ms, as the simulation window's
// timer does. After the frames it ends the exchange and writes the end message, as closing the
// window does. bench/live_periods.sh measures the frame period from the virtual module's log.
//
//   voskar-simulation-sender --port DEVICE [--frames N] [--tick-ms 100] [--frame-ms 600]

#include <charconv>
#include <iostream>
#include <string>

#include <QCoreApplication>
#include <QTimer>

#include "live_state.h"
#include "protocol.h"
#include "qt_serial_line.h"
#include "transfer_engine.h"
#include "vsk_var1.h"

namespace {

class QuietListener final : public voskar::EngineListener {
public:
    void VersionTextChanged(const std::string&) override {}
    void CapacityTextChanged(const std::string&) override {}
    void ProgressShown(bool) override {}
    void ProgressChanged(int) override {}
    void Notice(voskar::NoticeKind, voskar::NoticeId, const std::string&) override {}
    void ReadCompleted() override {}
};

bool ParseInt(const std::string& text, int low, int high, int& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

int Usage()
{
    std::cerr << "Usage: voskar-simulation-sender --port DEVICE [--frames N] [--tick-ms MS] [--frame-ms MS]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string device;
    int frames = 101;
    int tickMs = 100;
    int frameMs = 600;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return Usage();
        }
        const std::string value = argv[++i];
        if (arg == "--port") {
            device = value;
        } else if (!((arg == "--frames" && ParseInt(value, 1, 1000000, frames)) ||
                     (arg == "--tick-ms" && ParseInt(value, 1, 10000, tickMs)) ||
                     (arg == "--frame-ms" && ParseInt(value, 1, 60000, frameMs)))) {
            return Usage();
        }
    }
    if (device.empty()) {
        return Usage();
    }

    QCoreApplication app(argc, argv);
    voskar::QtSerialLine serial;
    if (!serial.Open(QString::fromStdString(device))) {
        std::cerr << "voskar-simulation-sender: " << device << ": " << serial.OpenError().toStdString() << "\n";
        return 1;
    }
    voskar::ConfigData config;
    voskar::LiveState live;
    QuietListener listener;
    voskar::TransferEngine engine(config, serial, live, listener, voskar::SteadyClock());

    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(tickMs);
    QObject::connect(&tick, &QTimer::timeout, [&engine] { engine.Tick(); });

    int requested = 0;
    QTimer frame;
    frame.setTimerType(Qt::PreciseTimer);
    frame.setInterval(frameMs);
    QObject::connect(&frame, &QTimer::timeout, [&] {
        if (requested == frames) {
            frame.stop();
            tick.stop();
            QCoreApplication::quit();
            return;
        }
        if (engine.RequestSimulationFrame()) {
            ++requested;
        }
    });

    tick.start();
    frame.start();
    app.exec();
    engine.EndSimulation();
    engine.SendSimulationEnd();
    serial.Close();
    std::cout << "frames requested " << requested << ", replies accepted " << live.TikRX << "\n";
    return 0;
}
