// voskar-cli show and convert: the configuration file commands, which need no module.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "cli.h"
#include "config_file.h"
#include "overview.h"
#include "peripheral_block.h"
#include "vsk_var1.h"

namespace voskar::cli {

// The GUI stays silent when a file stops before its data; a command line has to say why nothing
// happened.
constexpr const char* NoDataText = "Soubor neobsahuje žádná data: ";

int UsageError(std::ostream& err, const std::string& reason)
{
    err << "voskar-cli: " << reason << "\n";
    PrintUsage(err);
    return ExitUsage;
}

bool LoadForCommand(const std::string& name, ConfigData& config, std::ostream& err)
{
    const LoadOutcome outcome = LoadConfigFile(name, name, config);
    switch (outcome.status) {
    case LoadStatus::Loaded:
        return true;
    case LoadStatus::NoData:
        err << NoDataText << name << "\n";
        return false;
    case LoadStatus::FormatError:
        // The message itself names no file; on a command line that mixes several, say which.
        err << outcome.message << " " << name << "\n";
        return false;
    case LoadStatus::CannotOpen:
    case LoadStatus::UnknownFormat:
    case LoadStatus::ReadError:
        break;
    }
    err << outcome.message << "\n";
    return false;
}

namespace {


void PrintOverview(const ConfigData& config, std::ostream& out)
{
    const auto printRow = [&out](const OverviewRow& row) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            out << (c == 0 ? "" : "\t") << row[c];
        }
        out << '\n';
    };
    printRow(OverviewHeaderTexts());
    for (int r = 1; r <= RouteCount; ++r) {
        printRow(OverviewRowTexts(r, config.Routes[static_cast<std::size_t>(r - 1)]));
    }
}

void PrintPeripherals(const ConfigData& config, std::ostream& out)
{
    const PeripheralSettings s = DecodePeripheralBlock(config.ModuleImage);
    out << "SwitchDelay=" << s.SwitchDelay << '\n'
        << "RelayOnDelay=" << s.RelayOnDelay << '\n'
        << "Relay15Role=" << s.Relay15Role << '\n'
        << "Relay15Signal=" << s.Relay15Signal << '\n'
        << "Relay15Sensor=" << s.Relay15Sensor << '\n'
        << "Relay16Role=" << s.Relay16Role << '\n'
        << "Relay16Signal=" << s.Relay16Signal << '\n'
        << "Relay16Sensor=" << s.Relay16Sensor << '\n'
        << "DccCollisionGuard=" << int{s.DccCollisionGuard} << '\n'
        << "InvertDetectors=" << int{s.InvertDetectors} << '\n'
        << "SensorsForDetectors=" << int{s.SensorsForDetectors} << '\n'
        << "SecuredShunting=" << int{s.SecuredShunting} << '\n';
    for (int k = 1; k <= PointMachineCount; ++k) {
        const std::uint8_t switchConfig = s.SwitchConfig[static_cast<std::size_t>(k - 1)];
        out << "SwitchType" << k << '=' << SwitchTypeOf(switchConfig) << '\n'
            << "SwitchPulse" << k << '=' << SwitchPulseOf(switchConfig) << '\n';
    }
    for (int i = 0; i < IndicatorRelayCount; ++i) {
        const int relay = FirstIndicatorRelay + i;
        out << "IndicatorEnableR" << relay << '=' << int{s.IndicatorEnable[static_cast<std::size_t>(i)]} << '\n'
            << "IndicatorConditionR" << relay << '=';
        for (int m = 0; m < 4; ++m) {
            out << (m == 0 ? "" : " ") << FormatHex(IndicatorMask(s, relay, m), 2);
        }
        out << '\n';
    }
}

}  // namespace

int RunShow(const Args& args, std::ostream& out, std::ostream& err)
{
    bool peripherals = false;
    Args files;
    for (const std::string& arg : args) {
        if (arg == "--peripherals") {
            peripherals = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError(err, "show: unknown option '" + arg + "'");
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 1) {
        return UsageError(err, "show needs exactly one FILE");
    }
    ConfigData config;
    if (!LoadForCommand(files[0], config, err)) {
        return ExitFile;
    }
    if (peripherals) {
        PrintPeripherals(config, out);
    } else {
        PrintOverview(config, out);
    }
    out.flush();
    return ExitOk;
}

int RunConvert(const Args& args, std::ostream& /*out*/, std::ostream& err)
{
    for (const std::string& arg : args) {
        if (arg.size() > 1 && arg[0] == '-') {
            return UsageError(err, "convert: unknown option '" + arg + "'");
        }
    }
    if (args.size() != 2) {
        return UsageError(err, "convert needs IN and OUT");
    }
    ConfigData config;
    if (!LoadForCommand(args[0], config, err)) {
        return ExitFile;
    }
    const SaveOutcome saved = SaveConfigFile(args[1], args[1], config);
    if (!saved.ok) {
        err << saved.message << "\n";
        return ExitFile;
    }
    return ExitOk;
}

}  // namespace voskar::cli
