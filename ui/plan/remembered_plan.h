#pragma once

// The plan file that belongs to a configuration file, kept in the settings file by the
// configuration's whole path, and that plan as the route sheet draws it: the window's sheet and
// the command line's find and read it alike.

#include <QString>

#include <optional>
#include <string>

#include "track_plan.h"

namespace voskar {

// The plan file last used with a configuration file; empty when none is known (or the
// configuration has no file).
QString PlanFileOf(const QString& settingsFile, const std::string& configFile);
void RememberPlanFileOf(const QString& settingsFile, const std::string& configFile, const QString& planFile);

// The sheet draws a plan the editor would open: its problems do not keep it off the sheet.
inline constexpr PlanReading SheetPlanReading = PlanReading::Unfinished;

struct RememberedPlan {
    QString path;
    PlanReadOutcome read;
};
// The plan remembered for configFile, read as the sheet reads it; none when none is remembered.
std::optional<RememberedPlan> ReadRememberedPlan(const QString& settingsFile, const std::string& configFile);

}  // namespace voskar
