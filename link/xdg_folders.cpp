#include "xdg_folders.h"

#include <QDir>
#include <QStandardPaths>
#include <QtGlobal>

#include <filesystem>

#include "safe_save.h"

namespace voskar {

namespace {

constexpr auto ToolFolder = "voskar-cfg";

// A variable that is unset, empty or relative counts as unset.
QString BaseFolder(const char* variable, const char* underHome, QStandardPaths::StandardLocation elsewhere)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(variable);
    Q_UNUSED(underHome);
    return QStandardPaths::writableLocation(elsewhere);
#else
    Q_UNUSED(elsewhere);
    const QString set = qEnvironmentVariable(variable);
    if (!set.isEmpty() && QDir::isAbsolutePath(set)) {
        return QDir::cleanPath(set);
    }
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(underHome);
#endif
}

}  // namespace

QString StateFolder()
{
    return BaseFolder("XDG_STATE_HOME", ".local/state", QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
           QLatin1String(ToolFolder);
}

QString FallbackStateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        return QDir::cleanPath(runtime) + QLatin1Char('/') + QLatin1String(ToolFolder);
    }
    // The user's part of the name is plain ASCII; the folder it goes into is the one Qt knows.
    const std::filesystem::path temporary = UserTemporaryFolder(ToolFolder);
    if (temporary.empty()) {
        return {};
    }
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + QString::fromStdString(temporary.filename().string());
}

QString HistoryFolder()
{
    return BaseFolder("XDG_DATA_HOME", ".local/share", QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
           QLatin1String(ToolFolder) + QStringLiteral("/historie");
}

}  // namespace voskar
