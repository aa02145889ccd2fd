#include "app_settings.h"

#include <QSettings>
#include <QStandardPaths>

#include <utility>

namespace voskar {

namespace {

constexpr auto OptionsPortKey = "Options/COMserial";
constexpr auto OptionsDeveloperKey = "Options/Developer";
constexpr auto OptionsVerifyAfterStoreKey = "Options/VerifyAfterStore";
constexpr int DefaultComPortNumber = 1;

QString PortsKey(int portNumber)
{
    return QStringLiteral("Ports/COM%1").arg(portNumber);
}

// QVariant's own conversion wraps numbers beyond int around (2147483648 would become
// -2147483648); a number the type cannot hold counts as unreadable instead.
int ReadInt(const QSettings& settings, QLatin1String key, bool& ok)
{
    return settings.value(key).toString().toInt(&ok);
}

}  // namespace

AppSettings::AppSettings(QString filePath) : filePath_(std::move(filePath)) {}

QString AppSettings::DefaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/voskarCFG.ini");
}

int AppSettings::ReadComPortNumber() const
{
    const QSettings settings(filePath_, QSettings::IniFormat);
    bool ok = false;
    const int value = ReadInt(settings, QLatin1String(OptionsPortKey), ok);
    // Any non-zero number is taken as it is, even one the port dialog would not offer.
    return ok && value != 0 ? value : DefaultComPortNumber;
}

bool AppSettings::ReadDeveloperMode() const
{
    const QSettings settings(filePath_, QSettings::IniFormat);
    bool ok = false;
    const int value = ReadInt(settings, QLatin1String(OptionsDeveloperKey), ok);
    return ok && value != 0;
}

void AppSettings::WriteComPortNumber(int portNumber)
{
    // QSettings rewrites the whole file, keeping the keys and sections it read.
    QSettings settings(filePath_, QSettings::IniFormat);
    settings.setValue(QLatin1String(OptionsPortKey), portNumber);
    settings.sync();
}

bool AppSettings::ReadVerifyAfterStore() const
{
    const QSettings settings(filePath_, QSettings::IniFormat);
    bool ok = false;
    const int value = ReadInt(settings, QLatin1String(OptionsVerifyAfterStoreKey), ok);
    return ok && value != 0;
}

void AppSettings::WriteVerifyAfterStore(bool verify)
{
    QSettings settings(filePath_, QSettings::IniFormat);
    settings.setValue(QLatin1String(OptionsVerifyAfterStoreKey), verify ? 1 : 0);
    settings.sync();
}

QString AppSettings::PortDevice(int portNumber) const
{
    const QSettings settings(filePath_, QSettings::IniFormat);
    const QString device = settings.value(PortsKey(portNumber)).toString().trimmed();
    return device.isEmpty() ? DefaultPortDevice(portNumber) : device;
}

QString DefaultPortDevice(int portNumber)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(portNumber);
#else
    // Any int is a port number, so n - 1 needs the wider type.
    return QStringLiteral("/dev/ttyS%1").arg(qint64{portNumber} - 1);
#endif
}

}  // namespace voskar
