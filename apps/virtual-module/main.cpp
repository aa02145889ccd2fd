// voskar-virtual-module: a stand-in Voskar module on a pseudo-terminal, for trying the tool without
// the hardware and for the tests.

#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config_file.h"
#include "console.h"
#include "module.h"
#include "options.h"
#include "pty.h"
#include "reply_timing.h"
#include "request_log.h"
#include "standard_descriptors.h"
#include "version.h"

namespace {

using namespace voskar;
using namespace voskar::vm;
using Clock = std::chrono::steady_clock;

// Loops because write may take only part of the bytes. An interrupted write is retried, and any
// other failure or a zero return gives up on what is left.
void WriteAll(int fd, const Bytes& bytes, bool verbose)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Nobody reads the device and its queue is full: the rest is lost, as on a real line.
            if (verbose) {
                std::cerr << "reply dropped: " << std::strerror(errno) << '\n';
            }
            return;
        }
    }
}

// The signals that end the run only interrupt the wait; the handler itself has nothing to do.
extern "C" void Interrupted(int) {}

// Blocks the ending signals outside the wait, so that they can arrive only inside pselect().
bool PrepareSignals(sigset_t& waitMask)
{
    // The handler only has to exist: under the default action these signals would end the process
    // at once and skip the counts, record and save after Run. sa_flags stays zero, so no
    // SA_RESTART, and pselect returns EINTR.
    struct sigaction action {};
    action.sa_handler = Interrupted;
    sigemptyset(&action.sa_mask);
    sigset_t ending;
    sigemptyset(&ending);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        if (::sigaction(sig, &action, nullptr) != 0) {
            return false;
        }
        sigaddset(&ending, sig);
    }
    // Started in the background of an interactive shell, reading the terminal would stop the
    // module; ignored, the read fails instead and the commands are given up.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (::sigaction(SIGTTIN, &ignore, nullptr) != 0) {
        return false;
    }
    // waitMask receives the mask from before blocking. pselect installs it only while it waits, so
    // the ending signals are delivered only there.
    return ::sigprocmask(SIG_BLOCK, &ending, &waitMask) == 0;
}

// Seconds since start, to read the timing of a conversation in the -v log.
std::string Stamp(Clock::time_point start)
{
    // Width 9 with three decimals keeps the stamps lined up for the first 99999.999 seconds.
    char text[32];
    std::snprintf(text, sizeof text, "%9.3f ", std::chrono::duration<double>(Clock::now() - start).count());
    return text;
}

// Standard input, when there is one: the console commands.
class Console {
public:
    // F_GETFL fails when descriptor 0 is not open, and then the console is closed from the start
    // and never watched.
    Console() : open_(::fcntl(STDIN_FILENO, F_GETFL) >= 0) {}

    bool Open() const { return open_; }

    // Reads what is waiting and applies every complete line.
    void Read(ModuleSettings& settings, bool verbose)
    {
        char chunk[1024];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // EINTR and EAGAIN mean nothing to read this time, and the console stays open for the next
        // wait.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            return;
        }
        // At end of input or a real error, the unfinished last line is still applied. Then the
        // console closes, so standard input is never watched again.
        if (n <= 0) {
            if (n < 0) {
                std::cerr << "voskar-virtual-module: standard input: " << std::strerror(errno)
                          << "; commands are no longer taken\n";
            } else if (verbose) {
                std::cerr << "voskar-virtual-module: standard input ended; commands are no longer taken\n";
            }
            Apply(splitter_.Finish(), settings);
            open_ = false;
            return;
        }
        Apply(splitter_.Feed(chunk, static_cast<std::size_t>(n)), settings);
    }

private:
    // Lines are applied in order, so a later line sees what an earlier one changed. Refusals get a
    // "stdin: " prefix, and accepted commands print the new state.
    static void Apply(const std::vector<LineSplitter::Line>& lines, ModuleSettings& settings)
    {
        for (const auto& line : lines) {
            if (line.tooLong) {
                std::cerr << "voskar-virtual-module: stdin: a line of more than " << LineSplitter::MaxLine
                          << " characters ignored\n";
                continue;
            }
            const ConsoleOutcome outcome = ApplyConsoleLine(line.text, settings);
            if (!outcome.text.empty()) {
                std::cerr << "voskar-virtual-module: " << (outcome.ok ? "" : "stdin: ") << outcome.text << '\n';
            }
        }
    }

    bool open_;
    LineSplitter splitter_;
};

// A due time already past gives zero, so pselect only polls. Otherwise the time left is split:
// 1.25 s gives tv_sec 1 and tv_nsec 250000000.
timespec Timeout(Clock::time_point due)
{
    const auto left = std::max(Clock::duration::zero(), due - Clock::now());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
    timeout.tv_nsec = static_cast<long>(ns % 1000000000);
    return timeout;
}

// True when one of the ending signals waits. pselect() lets them in only while it waits, and
// returns without them when a descriptor is ready at once: with an endless standard input that is
// every time, so they are looked for here too.
bool EndingSignalPending()
{
    // If the pending set cannot be read, the loop goes on and relies on pselect's EINTR instead.
    sigset_t pending;
    if (::sigpending(&pending) != 0) {
        return false;
    }
    return sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1 ||
           sigismember(&pending, SIGHUP) == 1;
}

// The --log-requests lines, with repeats folded.
class RequestLog {
public:
    // Add prints only what the folder gives back, and Finish prints what it still holds, so Finish
    // belongs at the end of the run.
    RequestLog(bool on, Clock::time_point start) : on_(on), start_(start) {}

    bool On() const { return on_; }
    void Add(const std::string& line) { Print(folder_.Add(line)); }
    void Finish() { Print(folder_.Finish()); }

private:
    void Print(const std::vector<std::string>& lines) const
    {
        for (const auto& line : lines) {
            char seconds[32];
            // The time is taken when a line is printed, not when its exchange happened.
            std::snprintf(seconds, sizeof seconds, "%.3f ",
                          std::chrono::duration<double>(Clock::now() - start_).count());
            std::cerr << "voskar-virtual-module: " << seconds << line << '\n';
        }
    }

    bool on_;
    Clock::time_point start_;
    RepeatFolder folder_;
};

// Each pass steps the demo when due and takes the earliest wake-up among the first queued reply,
// the next demo step and the next console read. It waits in pselect for the device or standard
// input, feeds the device bytes to the module and queues each reply by its due time. It then
// writes every reply now due. With nothing timed, pselect waits without limit.
void Run(const PseudoTerminal& pty, ModuleEmulator& module, const Options& options, const sigset_t& waitMask)
{
    const auto start = Clock::now();
    const int fd = pty.MasterFd();
    // Ordered by when each is due; a late reply may be due after replies to later requests.
    std::multimap<Clock::time_point, Bytes> replies;
    ReplyTiming timing(options.timing);
    RequestLog log(options.logRequests, start);
    // A longer burst is simply read over several passes.
    std::vector<std::uint8_t> buffer(4096);
    // Counts the recorded messages already handled, so each is printed at most once.
    std::size_t recordedSeen = 0;
    Console console;
    // Standard input is read at most once in ConsolePause: a typist never notices, and an endless
    // input (a pipe from yes, /dev/zero) cannot keep the module busy.
    constexpr auto ConsolePause = std::chrono::milliseconds(10);
    auto nextConsoleRead = start;

    std::optional<DemoTrain> demo;
    const auto demoStep = std::chrono::milliseconds(DemoTrain::StepMs);
    auto nextDemoStep = start;
    if (options.demo) {
        demo.emplace();
    }

    while (!EndingSignalPending()) {
        const auto now = Clock::now();
        if (demo && nextDemoStep <= now) {
            demo->Step(module.Settings());
            if (options.verbose) {
                std::cerr << Stamp(start) << "demo: " << demo->Where() << '\n';
            }
            // Steps missed while the machine was held up are not made up for.
            while (nextDemoStep <= now) {
                nextDemoStep += demoStep;
            }
        }

        std::optional<Clock::time_point> due;
        // Keeps the earliest time offered, and due stays empty when nothing is timed.
        auto wake = [&due](Clock::time_point at) { due = due ? std::min(*due, at) : at; };
        if (!replies.empty()) {
            wake(replies.begin()->first);
        }
        if (demo) {
            wake(nextDemoStep);
        }
        // Standard input joins the wait only once its pause has passed. Until then its next read
        // time is just another wake-up.
        const bool watchConsole = console.Open() && nextConsoleRead <= now;
        if (console.Open() && !watchConsole) {
            wake(nextConsoleRead);
        }
        timespec timeout{};
        if (due) {
            timeout = Timeout(*due);
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        if (watchConsole) {
            FD_SET(STDIN_FILENO, &readable);
        }
        // The highest descriptor plus one covers both, even when standard input is left out of the
        // set.
        const int ready =
            ::pselect(std::max(fd, STDIN_FILENO) + 1, &readable, nullptr, nullptr, due ? &timeout : nullptr, &waitMask);
        if (ready < 0) {
            if (errno == EINTR) {
                break;  // SIGINT, SIGTERM or SIGHUP
            }
            std::cerr << "voskar-virtual-module: pselect: " << std::strerror(errno) << '\n';
            break;
        }
        // The pause starts after the read, so standard input is read at most once per ConsolePause
        // however fast it fills.
        if (ready > 0 && watchConsole && FD_ISSET(STDIN_FILENO, &readable)) {
            console.Read(module.Settings(), options.verbose);
            nextConsoleRead = Clock::now() + ConsolePause;
        }
        if (ready > 0 && FD_ISSET(fd, &readable)) {
            // A zero read, EAGAIN or EINTR falls through to writing the replies that are due.
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                // Cannot happen while the device is held open here; stop rather than spin.
                std::cerr << "voskar-virtual-module: read: " << std::strerror(errno) << '\n';
                break;
            }
            if (n > 0) {
                const auto received = Clock::now();
                // The difference across Feed is what this chunk added to the dropped bytes.
                const long droppedBefore = module.DroppedBytes();
                auto exchanges = module.Feed(buffer.data(), static_cast<std::size_t>(n));
                if (options.verbose && module.DroppedBytes() != droppedBefore) {
                    std::cerr << Stamp(start) << "dropped " << module.DroppedBytes() - droppedBefore
                              << " byte(s) outside a request\n";
                }
                for (auto& exchange : exchanges) {
                    // Every reply of the chunk is timed from the one moment the chunk was
                    // received, together with the reply's length.
                    const auto replyDue = timing.Due(received, exchange.reply.size());
                    if (options.verbose) {
                        std::cerr << Stamp(start) << "<- " << HexBytes(exchange.request);
                        if (!exchange.reply.empty()) {
                            std::cerr << "  -> " << HexBytes(exchange.reply);
                        }
                        if (!exchange.remark.empty()) {
                            std::cerr << "  (" << exchange.remark << ')';
                        }
                        std::cerr << '\n';
                    }
                    if (log.On()) {
                        std::string line = DescribeExchange(exchange);
                        // LastWasLate and LastIsDoubled describe the Due call just made, so they
                        // must be read before the next exchange's Due.
                        if (timing.LastWasLate() && !exchange.reply.empty()) {
                            line += " (o " + std::to_string(options.timing.lateMs) + " ms později)";
                        }
                        if (timing.LastIsDoubled() && !exchange.reply.empty()) {
                            line += " (odpověď dvakrát)";
                        }
                        log.Add(line);
                    }
                    if (!exchange.reply.empty()) {
                        // A doubled reply is queued twice, the copy at CopyDue's time, so it is
                        // copied here instead of moved.
                        if (timing.LastIsDoubled()) {
                            replies.emplace(replyDue, exchange.reply);
                            replies.emplace(timing.CopyDue(replyDue, exchange.reply.size()), exchange.reply);
                        } else {
                            replies.emplace(replyDue, std::move(exchange.reply));
                        }
                    }
                }
                const auto& recorded = module.Recorded();
                // With the request log on, recorded messages are not printed, but recordedSeen
                // still advances so they never print later.
                for (; recordedSeen < recorded.size(); ++recordedSeen) {
                    if (!log.On()) {
                        std::cerr << "voskar-virtual-module: " << DescribeCommand(recorded[recordedSeen].bytes) << "  ("
                                  << HexBytes(recorded[recordedSeen].bytes) << ")\n";
                    }
                }
            }
        }
        // A fresh clock reading is taken after the wait, and replies go out in due order. Anything
        // due later stays queued, and the next wait ends at its time.
        const auto after = Clock::now();
        while (!replies.empty() && replies.begin()->first <= after) {
            WriteAll(fd, replies.begin()->second, options.verbose);
            replies.erase(replies.begin());
        }
    }
    // Prints what the folder still holds, on every way out of the loop.
    log.Finish();
}

// Writes one hex line per recorded message, in order, into a truncated file. The stream state
// after the flush decides the result, so a failed open or write returns false.
bool WriteRecord(const std::string& path, const std::vector<RecordedMessage>& recorded)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& message : recorded) {
        out << HexBytes(message.bytes) << '\n';
    }
    out.flush();
    return static_cast<bool>(out);
}

void PrintCounts(const std::vector<RecordedMessage>& recorded)
{
    // Each comparison adds 0 or 1, and messages with any other letter are counted nowhere.
    int n = 0, e = 0, t = 0, c = 0;
    for (const auto& message : recorded) {
        n += message.letter == 'N';
        e += message.letter == 'E';
        t += message.letter == 'T';
        c += message.letter == 'C';
    }
    std::cerr << "voskar-virtual-module: received N " << n << ", E " << e << ", T " << t << ", C " << c << '\n';
}

}  // namespace

int main(int argc, char** argv)
{
    if (!HoldStandardDescriptors()) {
        return 1;  // not even /dev/null opens; nowhere to say so
    }
    std::string error;
    // Bad options exit with 2. Failures before or after the run exit with 1, and help, version or
    // a clean run exit with 0.
    const auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "voskar-virtual-module: " << error << "\n(--help lists the options)\n";
        return 2;
    }
    if (options->help) {
        PrintHelp(std::cout);
        return 0;
    }
    if (options->version) {
        std::cout << "voskar-virtual-module " << ProgramVersion << '\n';
        return 0;
    }

    // The file is loaded into the module's memory before the device exists, so the first request
    // already sees it. A lenient load is reported but the run goes on.
    ModuleEmulator module(options->module);
    if (options->loadFile) {
        const auto outcome = LoadConfigFile(*options->loadFile, *options->loadFile, module.Memory());
        if (outcome.status != LoadStatus::Loaded) {
            std::cerr << "voskar-virtual-module: " << *options->loadFile << ": "
                      << (outcome.message.empty() ? "no configuration data" : outcome.message) << '\n';
            return 1;
        }
        if (outcome.report.Lenient()) {
            std::cerr << "voskar-virtual-module: " << *options->loadFile << ": " << LoadReportText(outcome.report)
                      << '\n';
        }
    }

    sigset_t waitMask;
    // Signals are prepared before the device is opened, so from the printed path onwards an ending
    // signal reaches the loop.
    if (!PrepareSignals(waitMask)) {
        std::cerr << "voskar-virtual-module: cannot set up signals: " << std::strerror(errno) << '\n';
        return 1;
    }
    auto pty = PseudoTerminal::Open(error);
    if (!pty) {
        std::cerr << "voskar-virtual-module: " << error << '\n';
        return 1;
    }
    std::optional<DeviceLink> link;
    if (options->linkPath) {
        link.emplace(*options->linkPath, pty->DevicePath());
        if (!link->Create(error)) {
            std::cerr << "voskar-virtual-module: " << error << '\n';
            return 1;
        }
    }
    // endl flushes the path, so a process reading standard output learns it before Run starts.
    std::cout << pty->DevicePath() << std::endl;

    Run(*pty, module, *options, waitMask);

    // The counts are always printed. A failed record or save sets status 1 but does not stop the
    // other.
    int status = 0;
    PrintCounts(module.Recorded());
    if (options->recordFile && !WriteRecord(*options->recordFile, module.Recorded())) {
        std::cerr << "voskar-virtual-module: cannot write " << *options->recordFile << '\n';
        status = 1;
    }
    if (options->saveFile) {
        const auto outcome = SaveConfigFile(*options->saveFile, *options->saveFile, module.Memory());
        if (!outcome.ok) {
            std::cerr << "voskar-virtual-module: " << outcome.message << '\n';
            status = 1;
        }
    }
    return status;
}
