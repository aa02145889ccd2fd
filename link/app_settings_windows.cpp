// Where the settings live and what a port number opens, on Windows: the roaming application data
// folder (%APPDATA%), where Windows programs keep their settings, and the port by its own name.

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <QDir>

#include "app_settings.h"

namespace voskar {

namespace {

QString RoamingAppDataFolder()
{
    wchar_t* path = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &path))) {
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    }
    CoTaskMemFree(path);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

}  // namespace

QString AppSettings::DefaultFilePath()
{
    return RoamingAppDataFolder() + QStringLiteral("/voskarCFG.ini");
}

QString DefaultPortDevice(int portNumber)
{
    return QStringLiteral("COM%1").arg(portNumber);
}

}  // namespace voskar
