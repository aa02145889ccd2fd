// voskar-cli sheet: the route sheet as a PDF, drawn by Qt without a window.

#include <QByteArray>
#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "cli.h"
#include "config_file.h"
#include "route_sheet.h"
#include "sheet_content.h"

namespace voskar::cli {

namespace {

// Drawing text needs a platform; a terminal without a display still has the offscreen one. A
// platform the user chose is kept.
void ChooseOffscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

// The PDF must never take the place of a configuration: not the input itself (under any of its
// names), nor any name that says it is a configuration file.
std::optional<std::string> OutputRefusal(const std::string& in, const std::string& out)
{
    std::string suffix = out.size() >= 4 ? out.substr(out.size() - 4) : std::string();
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (suffix == ".txt") {
        return "sheet writes a PDF; OUT '" + out + "' would be taken for a configuration file (.txt)";
    }
    std::error_code ec;
    if (out == in || std::filesystem::equivalent(ArgPath(in), ArgPath(out), ec)) {
        return "sheet: OUT '" + out + "' is FILE itself";
    }
    return std::nullopt;
}

}  // namespace

int RunSheet(const Args& args, int argc, char** argv)
{
    for (const std::string& arg : args) {
        if (arg.size() > 1 && arg[0] == '-') {
            return UsageError(std::cerr, "sheet: unknown option '" + arg + "'");
        }
    }
    if (args.size() != 2) {
        return UsageError(std::cerr, "sheet needs FILE and OUT.pdf");
    }
    if (const auto refusal = OutputRefusal(args[0], args[1])) {
        return UsageError(std::cerr, *refusal);
    }
    ConfigData config;
    if (!LoadForCommand(args[0], config, std::cerr)) {
        return ExitFile;
    }
    ChooseOffscreenWithoutDisplay();
    QGuiApplication app(argc, argv);
    SheetOrigin origin;
    origin.FileName = QFileInfo(QString::fromLocal8Bit(args[0])).fileName().toStdString();
    const QByteArray pdf = RouteSheetPdf(BuildRouteSheetContent(config, origin, SheetDate(QDate::currentDate())));
    const SaveOutcome saved =
        SaveTextFile(args[1], args[1], std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
    if (!saved.ok) {
        ErrorLine(std::cerr) << saved.message << "\n";
        return ExitFile;
    }
    return ExitOk;
}

}  // namespace voskar::cli
