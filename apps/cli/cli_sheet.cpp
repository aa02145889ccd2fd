// voskar-cli sheet: the route sheet as a PDF, drawn by Qt without a window, with the track plan on
// its first page as the window's sheet has it.

#include <QApplication>
#include <QByteArray>
#include <QDate>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app_settings.h"
#include "cli.h"
#include "config_file.h"
#include "plan_image.h"
#include "remembered_plan.h"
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

// The plan remembered for config in the settings file, drawn, as the window's sheet finds it; null
// when none is remembered. One that no longer loads is said on err and left off. Needs the
// application.
QImage RememberedPlanPicture(const std::string& config, std::ostream& err)
{
    // The window remembers a plan by the configuration file's whole path as Qt makes it.
    const std::string key = QFileInfo(QString::fromLocal8Bit(config)).absoluteFilePath().toStdString();
    const std::optional<RememberedPlan> remembered = ReadRememberedPlan(AppSettings::DefaultFilePath(), key);
    if (!remembered) {
        return {};
    }
    if (!remembered->read.ok) {
        ErrorLine(err) << "the sheet is written without its plan: "
                       << PlanRefusal(remembered->path.toStdString(), remembered->read) << "\n";
        return {};
    }
    return PlanSheetImage(remembered->read.plan, SheetPictureMaxPixels());
}

}  // namespace

int RunSheet(const Args& args, int argc, char** argv)
{
    Args files;
    std::string planName;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--plan" || arg.rfind("--plan=", 0) == 0) {
            planName = arg == "--plan" ? (i + 1 < args.size() ? args[++i] : "") : arg.substr(arg.find('=') + 1);
            if (planName.empty()) {
                return UsageError(std::cerr, "sheet: --plan needs a PLAN");
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError(std::cerr, "sheet: unknown option '" + arg + "'");
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        return UsageError(std::cerr, "sheet needs FILE and OUT.pdf");
    }
    if (const auto refusal = OutputRefusal(files[0], files[1])) {
        return UsageError(std::cerr, *refusal);
    }
    ConfigData config;
    if (!LoadForCommand(files[0], config, std::cerr)) {
        return ExitFile;
    }
    TrackPlan plan;
    if (!planName.empty() && !LoadPlanForCommand(planName, plan, std::cerr, SheetPlanReading)) {
        return ExitFile;
    }
    ChooseOffscreenWithoutDisplay();
    // The plan is drawn by the window's own scene, which wants the widgets' application.
    QApplication app(argc, argv);
    const QImage picture =
        planName.empty() ? RememberedPlanPicture(files[0], std::cerr) : PlanSheetImage(plan, SheetPictureMaxPixels());
    SheetOrigin origin;
    origin.FileName = QFileInfo(QString::fromLocal8Bit(files[0])).fileName().toStdString();
    const QByteArray pdf =
        RouteSheetPdf(BuildRouteSheetContent(config, origin, SheetDate(QDate::currentDate())), picture);
    const SaveOutcome saved =
        SaveTextFile(files[1], files[1], std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
    if (!saved.ok) {
        ErrorLine(std::cerr) << saved.message << "\n";
        return ExitFile;
    }
    return ExitOk;
}

}  // namespace voskar::cli
