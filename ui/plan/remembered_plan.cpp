/*
 * Maps configuration file paths to plan file paths in an INI settings file, each kept under one
 * group by its encoded configuration path. An empty configuration path finds nothing and stores
 * nothing. ReadRememberedPlan turns a found path into a plan read the way the route sheet reads
 * it.
 */
#include "remembered_plan.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSettings>

#include "local_path.h"

namespace voskar {

namespace {

constexpr auto FilesGroup = "PlanFiles";

// A settings key for any file path: QSettings would take its slashes for groups.
QString FileKey(const std::string& configFile)
{
    // URL-safe Base64 replaces '+' and '/' with '-' and '_' and drops trailing '='; the only slash
    // left is the one separating the group.
    return QLatin1String(FilesGroup) + QLatin1Char('/') +
           QString::fromLatin1(QByteArray::fromStdString(configFile)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

}  // namespace

QString PlanFileOf(const QString& settingsFile, const std::string& configFile)
{
    // Without a configuration file there is no key to look up.
    if (configFile.empty()) {
        return {};
    }
    const QSettings settings(settingsFile, QSettings::IniFormat);
    return settings.value(FileKey(configFile)).toString();
}

void RememberPlanFileOf(const QString& settingsFile, const std::string& configFile, const QString& planFile)
{
    // An empty plan path would store nothing useful, so nothing is written.
    if (configFile.empty() || planFile.isEmpty()) {
        return;
    }
    QSettings settings(settingsFile, QSettings::IniFormat);
    // Stored as an absolute path, so it still resolves when the working folder changes.
    settings.setValue(FileKey(configFile), QFileInfo(planFile).absoluteFilePath());
}

std::optional<RememberedPlan> ReadRememberedPlan(const QString& settingsFile, const std::string& configFile)
{
    const QString path = PlanFileOf(settingsFile, configFile);
    // No remembered path gives no result at all, rather than a failed read.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    // A file that is gone or unreadable still returns a result, with read.ok false.
    return RememberedPlan{path, LoadPlanFile(LocalPath(path), SheetPlanReading)};
}

}  // namespace voskar
