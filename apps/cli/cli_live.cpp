// voskar-cli switch, relays, signal and monitor: the test window's manual commands and its input
// monitor, run by the transfer engine on the real serial line as the window runs them.

#include <charconv>
#include <csignal>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QTimer>

#ifndef _WIN32
#include <poll.h>
#include <unistd.h>
#endif

#include "cli.h"
#include "live_state.h"
#include "protocol.h"
#include "transfer_engine.h"
#include "vsk_var1.h"

namespace voskar::cli {

namespace {

constexpr int PointMachines = 8;
constexpr int Relays = 16;
constexpr int Signals = 15;
constexpr int AspectCodes = 16;
// The monitor gives up when this many status requests in a row found no reply at all.
constexpr int StatusRequestsWithoutReply = 20;

// Set by SIGINT and SIGTERM, looked at by the monitor's tick: a signal handler may touch nothing
// but a flag of this type.
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void RequestStop(int)
{
    stopRequested = 1;
}

// The live commands never start a transfer, so the engine has nothing to report but the status
// replies that the monitor prints.
class LiveListener final : public EngineListener {
public:
    void VersionTextChanged(const std::string&) override {}
    void CapacityTextChanged(const std::string&) override {}
    void ProgressShown(bool) override {}
    void ProgressChanged(int) override {}
    void Notice(NoticeKind, NoticeId, const std::string& text) override { ErrorLine(std::cerr) << text << "\n"; }
    void ReadCompleted() override {}
    void StatusReplyTaken() override
    {
        if (StatusTaken) {
            StatusTaken();
        }
    }

    std::function<void()> StatusTaken;
};

// The port and an engine of its own for one live command; made once the Qt application exists.
struct LiveRun {
    CliPort Port;
    ConfigData Config;
    LiveState Live;
    LiveListener Listener;
    TransferEngine Engine{Config, Port.Serial, Live, Listener, SteadyClock()};
};

// A plain decimal number in [low, high]: no sign, no spaces, nothing after it.
std::optional<int> ParseNumber(const std::string& text, int low, int high)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text[0] == '-' || text[0] == '+' || ec != std::errc{} || end != text.data() + text.size() ||
        value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// "R1,R5,R16" (R in either case) or "none": the relay mask, bit n-1 for Rn.
std::optional<int> ParseRelays(const std::string& text)
{
    if (text == "none") {
        return 0;
    }
    int mask = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (item.size() < 2 || (item[0] != 'R' && item[0] != 'r')) {
            return std::nullopt;
        }
        const auto n = ParseNumber(item.substr(1), 1, Relays);
        if (!n) {
            return std::nullopt;
        }
        mask |= 1 << (*n - 1);
        if (comma == std::string::npos) {
            return mask;
        }
        start = comma + 1;
    }
}

// The 7-byte command that switch, relays or signal sends, as the test window builds it.
std::optional<Message> ParseManualCommand(const std::string& command, const Args& args, std::string& error)
{
    if (command == "switch") {
        const auto n = args.size() == 2 ? ParseNumber(args[0], 1, PointMachines) : std::nullopt;
        const int position = args.size() == 2 ? (args[1] == "straight" ? 1 : args[1] == "diverging" ? 2 : 0) : 0;
        if (!n || position == 0) {
            error = "switch needs a point machine 1..8 and straight or diverging";
            return std::nullopt;
        }
        return PointCommand(static_cast<std::uint8_t>(*n - 1), static_cast<std::uint8_t>(position));
    }
    if (command == "relays") {
        const auto mask = args.size() == 1 ? ParseRelays(args[0]) : std::nullopt;
        if (!mask) {
            error = "relays needs the relays to switch on, as R1,R5,R16 (R1..R16), or none";
            return std::nullopt;
        }
        return RelayCommand(static_cast<std::uint8_t>(*mask & 0xFF), static_cast<std::uint8_t>(*mask >> 8));
    }
    const auto n = args.size() == 2 ? ParseNumber(args[0], 1, Signals) : std::nullopt;
    const auto code = args.size() == 2 ? ParseNumber(args[1], 0, AspectCodes - 1) : std::nullopt;
    if (!n || !code) {
        error = "signal needs a signal 1..15 and an aspect code 0..15";
        return std::nullopt;
    }
    return SignalCommand(static_cast<std::uint8_t>(*n), static_cast<std::uint8_t>(*code));
}

std::string Bits(int value, int count)
{
    std::string text;
    for (int n = 1; n <= count; ++n) {
        text += (value >> (n - 1) & 1) != 0 ? '1' : '0';
    }
    return text;
}

// "SN:10100000 TL:1000000000000001 DET:11111111": bit n-1 shown at position n.
std::string InputsLine(const LiveState& live)
{
    return "SN:" + Bits(live.SensorInputs, 8) + " TL:" + Bits(live.ButtonInputs, 16) +
           " DET:" + Bits(live.DetectorInputs, 8);
}

// Whether standard output leads nowhere any more: the reading end of its pipe has been closed
// (monitor | head -1), or its terminal has hung up.
bool OutputClosed()
{
#ifdef _WIN32
    return false;
#else
    pollfd output{STDOUT_FILENO, 0, 0};
    return ::poll(&output, 1, 0) > 0 && (output.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
#endif
}

QTimer& EngineTimer(QTimer& timer, const GlobalOptions& options)
{
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(options.tickMs);
    return timer;
}

int SendManualCommand(const Message& message, const GlobalOptions& options, int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LiveRun run;
    if (!run.Port.Open(options)) {
        return ExitModule;
    }

    // As the window's Set button: the command waits in PendingCommand for the next tick.
    run.Live.PendingCommand.assign(message.begin(), message.end());
    run.Engine.RequestSendOnce();  // a fresh engine is idle
    QTimer timer;
    QObject::connect(&EngineTimer(timer, options), &QTimer::timeout, [&] {
        run.Engine.Tick();
        if (!run.Engine.Busy()) {
            timer.stop();
            QCoreApplication::quit();
        }
    });
    timer.start();
    app.exec();
    run.Port.Session.Close();
    return ExitOk;
}

constexpr OptionSpec MonitorOptions[] = {
    {"--count", "a number of lines, 1 or more"},
};

int Monitor(const Args& args, const GlobalOptions& options, int argc, char** argv)
{
    ParsedOptions parsed;
    std::string error;
    if (!ParseOptions(args, MonitorOptions, false, parsed, error)) {
        return UsageError(std::cerr, "monitor: " + error);
    }
    if (!parsed.Rest.empty()) {
        return UsageError(std::cerr, "monitor takes only --count N");
    }
    std::optional<int> count;
    if (const auto value = parsed.Value("--count")) {
        count = ParseNumber(*value, 1, 1000000000);
        if (!count) {
            return UsageError(std::cerr, "monitor --count needs a number of lines, 1 or more");
        }
    }

    QCoreApplication app(argc, argv);
    LiveRun run;
    if (!run.Port.Open(options)) {
        return ExitModule;
    }

    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
#ifdef SIGPIPE
    // A line written after the reader has gone fails (EPIPE) instead of killing the program
    // before it closes the port.
    std::signal(SIGPIPE, SIG_IGN);
#endif

    int status = ExitOk;
    int printed = 0;
    std::optional<std::string> last;
    QTimer timer;
    const auto finish = [&](int exitStatus) {
        status = exitStatus;
        timer.stop();
        run.Engine.StopStatusPoll();
        QCoreApplication::quit();
    };
    run.Listener.StatusTaken = [&] {
        const std::string line = InputsLine(run.Live);
        if (line != last) {
            std::cout << line << std::endl;  // at once: scripts read it through a pipe
            last = line;
            if (!std::cout) {
                finish(ExitOk);  // the reader has gone
            } else if (count && ++printed >= *count) {
                finish(ExitOk);
            }
        }
    };
    QObject::connect(&EngineTimer(timer, options), &QTimer::timeout, [&] {
        // Inputs may stay as they are for hours: a reader that has gone is noticed without a line
        // to write.
        if (stopRequested != 0 || OutputClosed()) {
            finish(ExitOk);
            return;
        }
        run.Engine.Tick();
        // A module that falls silent after the first lines is as gone as one that never spoke.
        if (run.Engine.UnansweredStatusRequests() >= StatusRequestsWithoutReply) {
            ErrorLine(std::cerr) << NoAnswerText << "\n";
            finish(ExitModule);
        }
    });
    run.Engine.StartStatusPoll();  // a fresh engine is idle
    timer.start();
    app.exec();
    run.Port.Session.Close();
    return status;
}

}  // namespace

int RunLiveCommand(const CommandCall& call)
{
    if (call.name == "monitor") {
        return Monitor(call.args, call.options, call.argc, call.argv);
    }
    for (const std::string& arg : call.args) {
        if (arg.size() > 1 && arg[0] == '-') {
            return UsageError(std::cerr, call.name + ": unknown option '" + arg + "'");
        }
    }
    std::string error;
    const auto message = ParseManualCommand(call.name, call.args, error);
    if (!message) {
        return UsageError(std::cerr, error);
    }
    return SendManualCommand(*message, call.options, call.argc, call.argv);
}

}  // namespace voskar::cli
