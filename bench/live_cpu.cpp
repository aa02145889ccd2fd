// CPU of the GUI while a live tool runs: the main window with its 100 ms engine timer, and first
// the test window with the status poll on and its inputs changing at every reply, then the
// partner simulation window exchanging a frame every 600 ms. Each phase prints its CPU time over
// its wall time. Run by bench/live_cpu.sh.
//
//   voskar-live-cpu-bench [--seconds N]     (each phase; default 20)
//
// The module is an answering line in the process, so the figures are the GUI's alone.

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>

#include "DLGmanServis2.h"
#include "DLGsimulVsk2.h"
#include "app_settings.h"
#include "bench_program.h"
#include "engine_events.h"
#include "live_state.h"
#include "message_presenter.h"
#include "protocol.h"
#include "transfer_engine.h"
#include "voskarMain.h"
#include "vsk_var1.h"

namespace {

// Answers the status request with inputs that change at every reply (a walking bit on every input
// group), and a partner frame with a reply asking about changing signals.
class AnsweringLine final : public voskar::SerialPort {
public:
    long StatusReplies = 0;
    long PartnerReplies = 0;

    bool Open(const QString&) override { return open_ = true; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    QString OpenError() const override { return {}; }
    int QueuedCount() override { return static_cast<int>(incoming_.size()); }
    void DiscardInput() override { incoming_.clear(); }
    voskar::Bytes Read(int count) override
    {
        voskar::Bytes bytes;
        while (count-- > 0 && !incoming_.empty()) {
            bytes.push_back(incoming_.front());
            incoming_.pop_front();
        }
        return bytes;
    }
    void Write(const voskar::Bytes& message) override
    {
        const voskar::Message status = voskar::StatusRequest();
        if (message == voskar::Bytes(status.begin(), status.end())) {
            const int bit = static_cast<int>(StatusReplies++ % 8);
            const auto b = static_cast<std::uint8_t>(1 << bit);
            incoming_.insert(incoming_.end(), {b, b, static_cast<std::uint8_t>(0x80 >> bit), b, '*'});
        } else if (message.size() == voskar::MessageSize && message[1] < 16) {  // a partner frame
            const auto requests = static_cast<std::uint8_t>(PartnerReplies++ % 256);
            incoming_.insert(incoming_.end(), {0x00, requests, 0x01, 0x00, 0x00, 0x00, '*'});
        }
    }

private:
    bool open_ = false;
    std::deque<std::uint8_t> incoming_;
};

double Seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Figures {
    double cpu = 0;
    double wall = 0;
};

// Runs the dialog modally for the given time from inside the event loop, with start() called once
// it is open; measures from then until it closes.
Figures RunModal(QDialog& dialog, int seconds, const std::function<void()>& start)
{
    Figures figures;
    double cpu0 = 0;
    double wall0 = 0;
    QTimer::singleShot(0, &dialog, [&] {
        start();
        cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        wall0 = Seconds(CLOCK_MONOTONIC);
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &dialog, [&] {
            figures.cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
            figures.wall = Seconds(CLOCK_MONOTONIC) - wall0;
            dialog.accept();
        });
    });
    dialog.exec();
    return figures;
}

void Print(const char* phase, const Figures& f, long replies)
{
    std::printf("%-40s CPU %7.3f s over %6.2f s wall = %5.2f %%   (%ld replies)   target 1 %%\n", phase, f.cpu, f.wall,
                f.wall > 0 ? 100.0 * f.cpu / f.wall : 0.0, replies);
}

}  // namespace

int main(int argc, char** argv)
{
    int seconds = 20;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::max(1, std::atoi(argv[i + 1]));
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(voskar::AppTitle));

    // Throwaway settings, so that the user's own stay untouched.
    QTemporaryDir dir;
    AnsweringLine line;
    voskar::bench::BenchProgram program(dir.filePath(QStringLiteral("voskarCFG.ini")), line);
    voskar::TMainForm1& mainForm = program.Form();
    mainForm.show();

    voskar::TManualForm2& manual = mainForm.ManualForm2();
    const Figures poll =
        RunModal(manual, seconds, [&] { manual.findChild<QPushButton*>(QStringLiteral("Button5"))->click(); });
    Print("test window, status poll on", poll, line.StatusReplies);

    const Figures simulation = RunModal(mainForm.SimulForm1(), seconds, [] {});
    Print("simulation window, frames every 600 ms", simulation, line.PartnerReplies);

    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    return 0;
}
