// voskar-cli identify, read, verify and store: the module commands, run by the transfer engine on
// the real serial line and a precise timer, exactly as the main window runs them.

#include <cstdio>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli.h"
#include "config_diff.h"
#include "config_file.h"
#include "history_names.h"
#include "live_state.h"
#include "route_csv.h"
#include "store_changes.h"
#include "transfer_engine.h"
#include "transfer_status.h"
#include "vsk_var1.h"

namespace voskar::cli {

namespace {

constexpr const char* ProgressLabel = "přenos dat";
// A store asks the module's capacity first; a lost reply is asked again before giving up.
constexpr int IdentifyAttempts = 3;
// Longer than any reply that the module gives at all: the written waits give it 300 ms.
constexpr int SettleMs = 1000;

struct CommandLine {
    std::string file;
    StoreScopeValue scope = StoreScopeValue::All;
    int route = 0;
    bool verify = false;                     // store: read the stored range back and compare it
    bool force = false;                      // store: a file that loads only leniently is stored as it loaded
    std::optional<std::string> changesFrom;  // store: a file the module holds; only what differs goes
};

// A BASE from the module history whose name says it holds the module's bytes only within a scope.
constexpr const char* PartialBaseText =
    "Soubor z historie uložení nebo ověření části modulu: mimo ni nemusí odpovídat modulu";

// A module older than the tool's version is never written.
constexpr const char* OldModuleNotStoredText = "Do modulu se nic neuložilo";

// A store of changes found nothing within the module's routes to write; what lies beyond them it
// cannot take.
constexpr const char* AllItCanTakeText = "Modul již obsahuje vše, co z této konfigurace pojme";

// A route that the module has no slot for.
std::string RouteBeyondCapacityText(int route, int capacity)
{
    return "Cesta č. " + std::to_string(route) + " neexistuje, modul má " + std::to_string(capacity) + " cest !";
}

// Defined routes that a store of everything leaves out, since the module has no slots for them.
std::string RoutesLeftOutText(const std::vector<int>& routes, int capacity)
{
    std::string text =
        "Modul má " + std::to_string(capacity) + " cest; neuloží se cest" + (routes.size() == 1 ? "a " : "y ");
    for (std::size_t i = 0; i < routes.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(routes[i]);
    }
    return text;
}

std::optional<int> ParseRouteNumber(const std::string& text)
{
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int n = std::stoi(text);
    if (n < 1 || n > RouteCount) {
        return std::nullopt;
    }
    return n;
}

bool ScopeWantsRoute(std::string_view scope)
{
    return scope == "route";
}

// store's own options; read, verify and identify take none.
constexpr OptionSpec StoreOptions[] = {
    {"--verify"},
    {"--force"},
    {"--changes-from", "a BASE file"},
    {"--scope", "peripherals, all or route N", {}, ScopeWantsRoute},
};

// identify takes no FILE; read, verify and store take one; --scope, --changes-from and --verify
// belong to store alone, and a store writes either a scope or the changes.
std::optional<CommandLine> ParseCommandLine(const std::string& command, const Args& args, std::string& error)
{
    ParsedOptions parsed;
    const std::span<const OptionSpec> table =
        command == "store" ? std::span<const OptionSpec>(StoreOptions) : std::span<const OptionSpec>();
    if (!ParseOptions(args, table, false, parsed, error)) {
        error = command + ": " + error;
        return std::nullopt;
    }
    CommandLine line;
    line.verify = parsed.Has("--verify");
    line.force = parsed.Has("--force");
    line.changesFrom = parsed.Value("--changes-from");
    if (parsed.Has("--scope")) {
        const Args& scope = parsed.Words("--scope");
        if (scope[0] == "peripherals" && scope.size() == 1) {
            line.scope = StoreScopeValue::Peripherals;
        } else if (scope[0] == "all" && scope.size() == 1) {
            line.scope = StoreScopeValue::All;
        } else if (scope[0] == "route") {
            const auto n = scope.size() == 2 ? ParseRouteNumber(scope[1]) : std::nullopt;
            if (!n) {
                error = "store --scope route needs a route number 1.." + std::to_string(RouteCount);
                return std::nullopt;
            }
            line.scope = StoreScopeValue::Route;
            line.route = *n;
        } else {
            error = "store --scope needs peripherals, all or route N";
            return std::nullopt;
        }
    }
    if (line.changesFrom && parsed.Has("--scope")) {
        error = "store takes either --scope or --changes-from";
        return std::nullopt;
    }
    const Args& files = parsed.Rest;
    const std::size_t wanted = command == "identify" ? 0 : 1;
    if (files.size() != wanted) {
        error = wanted == 0 ? command + " takes no FILE" : command + " needs exactly one FILE";
        return std::nullopt;
    }
    if (wanted == 1) {
        line.file = files[0];
    }
    return line;
}

bool StderrIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) != 0;
#endif
}

// A bar redrawn in place on a terminal; a line every 10 % where it would only fill a log.
class Progress {
public:
    explicit Progress(bool terminal) : terminal_(terminal) {}

    void Show(bool shown)
    {
        if (shown) {
            shown_ = true;
            nextStep_ = 10;
            Draw(0);
        } else if (shown_) {
            shown_ = false;
            if (terminal_) {
                std::cerr << '\n';
            }
        }
    }

    void Set(int position)
    {
        if (!shown_) {
            return;
        }
        if (terminal_) {
            Draw(position);
            return;
        }
        if (position >= nextStep_) {
            nextStep_ = position / 10 * 10;
            Draw(nextStep_);
            nextStep_ += 10;
        }
    }

private:
    void Draw(int position)
    {
        if (!terminal_) {
            if (position > 0) {
                std::cerr << ProgressLabel << ' ' << position << " %\n";
            }
            return;
        }
        constexpr int width = 40;
        const int filled = position * width / 100;
        std::cerr << '\r' << ProgressLabel << " [" << std::string(static_cast<std::size_t>(filled), '#')
                  << std::string(static_cast<std::size_t>(width - filled), '.') << "] " << position << " %"
                  << std::flush;
    }

    bool terminal_;
    bool shown_ = false;
    int nextStep_ = 10;
};

class CliListener final : public EngineListener {
public:
    explicit CliListener(Progress& progress) : progress_(progress) {}

    void VersionTextChanged(const std::string& text) override { version = text; }
    void CapacityTextChanged(const std::string& text) override { capacity = text; }
    void ProgressShown(bool shown) override { progress_.Show(shown); }
    void ProgressChanged(int position) override { progress_.Set(position); }
    void Notice(NoticeKind kind, NoticeId id, const std::string& text) override
    {
        if (id == NoticeId::OldVersion) {
            oldVersion = true;
        }
        // The verify results are the command's answer; everything else is a warning.
        if (kind == NoticeKind::Information) {
            std::cout << text << "\n";
        } else {
            ErrorLine(std::cerr) << text << "\n";
        }
    }
    void ReadCompleted() override {}
    void FlowEnded(Flow flow, bool ok) override
    {
        ended = true;
        succeeded = ok;
        if (ok && history) {
            history->FlowCompleted(flow);
        }
        QCoreApplication::quit();
    }

    std::string version;
    std::string capacity;
    bool ended = false;
    bool succeeded = false;
    bool oldVersion = false;  // the module reported a version older than the tool's
    HistoryKeeping* history = nullptr;

private:
    Progress& progress_;
};

// The routes a store leaves out because the module has no slots for them: for a store of
// everything the defined ones, for a store of changes those that differ from BASE.
std::vector<int> RoutesBeyondCapacity(const CommandLine& line, const ConfigData& config, const ConfigData& base)
{
    std::vector<int> routes;
    if (line.scope == StoreScopeValue::All && !line.changesFrom) {
        for (const int route : DefinedRouteNumbers(config.Routes())) {
            if (route > config.MaxRoutes) {
                routes.push_back(route);
            }
        }
    } else if (line.changesFrom) {
        for (int route = config.MaxRoutes + 1; route <= RouteCount; ++route) {
            const auto slot = static_cast<std::ptrdiff_t>(RouteSlotAddress(route));
            if (!std::equal(config.ModuleImage().begin() + slot, config.ModuleImage().begin() + slot + RouteSlotSize,
                            base.ModuleImage().begin() + slot)) {
                routes.push_back(route);
            }
        }
    }
    return routes;
}

// A fresh process knows no capacity but the 64 routes of a start: asked first, so that a store
// stays within the routes the module has (the engine's ranges then follow MaxRoutes). False, said
// on stderr, when the module does not answer, is older than the tool, or has no slot for the one
// route to be stored.
// A module too slow for the question answers it late: before asking again, and before the store
// after such an answer, its late replies are let in and thrown away, so that none is taken for
// the next question's or for a write's.
template <typename Identify, typename Settle>
bool StoreWithinCapacity(const CommandLine& line, const ConfigData& config, const ConfigData& base,
                         const CliListener& listener, Identify identify, Settle settle)
{
    bool answered = false;
    for (int attempt = 0; attempt < IdentifyAttempts && !answered; ++attempt) {
        if (attempt > 0) {
            settle();
        }
        answered = identify();
    }
    if (!answered) {
        ErrorLine(std::cerr) << NoAnswerText << "\n";
        return false;
    }
    // The engine has said why (its version warning); a configuration of this version would be
    // taken in another layout.
    if (listener.oldVersion) {
        ErrorLine(std::cerr) << OldModuleNotStoredText << "\n";
        return false;
    }
    const int capacity = config.MaxRoutes;
    if (line.scope == StoreScopeValue::Route && !line.changesFrom && line.route > capacity) {
        ErrorLine(std::cerr) << RouteBeyondCapacityText(line.route, capacity) << "\n";
        return false;
    }
    if (const std::vector<int> leftOut = RoutesBeyondCapacity(line, config, base); !leftOut.empty()) {
        ErrorLine(std::cerr) << RoutesLeftOutText(leftOut, capacity) << "\n";
    }
    return true;
}

// The last line of a read or a store: what, how many bytes, how long, from where to where.
void PrintSummary(const TransferEngine& engine, Flow flow, StoreScopeValue scope, int route, double seconds,
                  const std::string& from, const std::string& to)
{
    TransferRun run;
    run.flow = flow;
    run.storeScope = scope;
    run.route = route;
    TransferEnd end;
    end.first = engine.TransferStart();
    end.last = engine.TransferEnd();
    end.bytes = engine.LoopLength();
    end.elapsedSeconds = seconds;
    std::cerr << TransferEndedText(run, end) << ": " << from << " → " << to << "\n";
}

}  // namespace

int RunModuleCommand(const CommandCall& call)
{
    const std::string& command = call.name;
    const GlobalOptions& options = call.options;
    int argc = call.argc;
    std::string error;
    const auto line = ParseCommandLine(command, call.args, error);
    if (!line) {
        return UsageError(std::cerr, error);
    }

    ConfigData config;  // all zero: a read fills what the module holds, nothing else
    const LenientFile lenient = command == "store" && !line->force ? LenientFile::Refuse : LenientFile::Warn;
    if ((command == "verify" || command == "store") && !LoadForCommand(line->file, config, std::cerr, lenient)) {
        return ExitFile;
    }
    // What the module is known to hold; the file that cannot be loaded stops the store before
    // anything is sent.
    ConfigData base;
    if (line->changesFrom) {
        // A file of the history that holds the module's bytes only within a scope, or one that
        // loads only leniently, would make the store skip bytes that the module does not hold.
        if (IsPartialHistoryName(*line->changesFrom)) {
            ErrorLine(std::cerr) << *line->changesFrom << ": " << PartialBaseText << "\n";
            if (!line->force) {
                ErrorLine(std::cerr) << LenientRefusedText << "\n";
                return ExitFile;
            }
        }
        if (!LoadForCommand(*line->changesFrom, base, std::cerr, lenient)) {
            return ExitFile;
        }
        if (ChangedAddresses(config.ModuleImage(), base.ModuleImage(), config.MaxRoutes).empty()) {
            std::cout << NothingToStoreText << "\n";
            return ExitOk;
        }
    }
    // A read takes long: a file that cannot be written fails now, not after the transfer.
    if (command == "read") {
        const SaveOutcome possible = CheckConfigFileSave(line->file, line->file);
        if (!possible.ok) {
            ErrorLine(std::cerr) << possible.message << "\n";
            return ExitFile;
        }
    }

    QCoreApplication app(argc, call.argv);
    CliPort port;
    if (!port.Open(options)) {
        return ExitModule;
    }

    Progress progress(StderrIsTerminal());
    CliListener listener(progress);
    LiveState live;
    TransferEngine engine(config, port.Serial, live, listener, SteadyClock());
    const StoreScopeValue scope = line->changesFrom ? StoreScopeValue::Changes : line->scope;
    if (line->changesFrom) {
        engine.AssumeModuleHolds(base.ModuleImage());
    }
    HistoryKeeping history(engine, config, std::cerr);
    listener.history = &history;
    engine.SetReplyPaced(options.fast);
    port.Serial.SetDataArrived([&engine] { engine.DataArrived(); });

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(options.tickMs);
    QObject::connect(&timer, &QTimer::timeout, [&engine] { engine.Tick(); });

    // Runs a flow that has started until the engine says it ended.
    const auto run = [&](bool started) {
        listener.succeeded = false;
        if (started) {
            timer.start();
            app.exec();
            timer.stop();
        }
        return listener.succeeded;
    };
    const std::string moduleName = "modul na " + port.Session.Device().toStdString();
    QElapsedTimer clock;
    double readSeconds = 0;
    if (command == "identify") {
        run(engine.StartIdentify());
    } else if (command == "read") {
        clock.start();
        run(engine.StartRead());
        readSeconds = static_cast<double>(clock.elapsed()) / 1000.0;
    } else if (command == "verify") {
        run(engine.StartVerify());
    } else if (!StoreWithinCapacity(
                   *line, config, base, listener, [&] { return run(engine.StartIdentify()); },
                   [&] {
                       QTimer::singleShot(SettleMs, &app, &QCoreApplication::quit);
                       app.exec();
                       port.Serial.DiscardInput();
                   })) {
        port.Session.Close();
        return ExitModule;
    } else {
        clock.start();
        const StoreStart start = engine.StartStore(scope, line->route);
        if (start == StoreStart::NothingToStore) {
            // Only routes beyond the module's capacity differ, and it has said so.
            port.Session.Close();
            std::cout << AllItCanTakeText << "\n";
            return ExitOk;
        }
        if (run(start == StoreStart::Started)) {
            PrintSummary(engine, Flow::Store, scope, line->route, static_cast<double>(clock.elapsed()) / 1000.0,
                         line->file, moduleName);
            if (line->verify) {
                // The protocol has no checksum: only reading the bytes back proves that the module keeps them.
                run(engine.StartVerifyStored());
            }
        }
    }
    port.Session.Close();
    if (options.ticks) {
        std::cerr << "ticks: " << engine.TickCount() << "\n";
    }

    if (command == "identify") {
        if (listener.version != UnknownVersionText && !listener.version.empty()) {
            std::cout << listener.version << "\n";
        }
        if (!listener.succeeded) {
            ErrorLine(std::cerr) << NoAnswerText << "\n";
            return ExitModule;
        }
        std::cout << listener.capacity << "\n";
        return ExitOk;
    }
    if (command == "read") {
        if (!listener.succeeded) {
            return ExitModule;  // the engine has said "Chyba čtení dat !"
        }
        const SaveOutcome saved = SaveConfigFile(ArgPath(line->file), line->file, config);
        if (!saved.ok) {
            ErrorLine(std::cerr) << saved.message << "\n";
            return ExitFile;
        }
        PrintSummary(engine, Flow::Read, StoreScopeValue::None, 0, readSeconds, moduleName, line->file);
        return ExitOk;
    }
    if (command == "verify" || line->verify) {
        if (!listener.succeeded) {
            return ExitModule;  // a refused or failed store, or the read-back, has said why
        }
        if (!engine.VerifyMatch()) {
            // The addresses a verify did not reach are taken as equal.
            std::cout << DifferenceReport(config.ModuleImage(), engine.VerifyDifferences(), "modul", "soubor");
            return ExitDifferent;
        }
        return ExitOk;
    }
    return listener.succeeded ? ExitOk : ExitModule;  // a refused or failed store has said why
}

}  // namespace voskar::cli
