// Where the settings live and what a port number opens, on Linux and the like.

#include <QStandardPaths>

#include "app_settings.h"

namespace voskar {

QString AppSettings::DefaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/voskarCFG.ini");
}

QString DefaultPortDevice(int portNumber)
{
    // Any int is a port number, so n - 1 needs the wider type.
    return QStringLiteral("/dev/ttyS%1").arg(qint64{portNumber} - 1);
}

}  // namespace voskar
