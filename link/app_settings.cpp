#include "app_settings.h"

#include <QSettings>

#include <utility>

namespace voskar {

namespace {

constexpr auto OptionsPortKey = "Options/COMserial";
constexpr auto OptionsDeveloperKey = "Options/Developer";
constexpr auto OptionsVerifyAfterStoreKey = "Options/VerifyAfterStore";
constexpr auto OptionsFastTransferKey = "Options/FastTransfer";
constexpr int DefaultComPortNumber = 1;

constexpr auto PortsGroup = "Ports";
constexpr auto MainWindowGroup = "MainWindow";

QString PortKeyName(int portNumber)
{
    return QStringLiteral("COM%1").arg(portNumber);
}

QString PortsKey(int portNumber)
{
    return QLatin1String(PortsGroup) + QLatin1Char('/') + PortKeyName(portNumber);
}

// An unquoted comma makes QSettings read a list, whose text would be empty: the entry is kept
// as written instead, commas and all.
QString DeviceText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(QLatin1Char(',')).trimmed();
    }
    return value.toString().trimmed();
}

// QVariant's own conversion wraps numbers beyond int around (2147483648 would become
// -2147483648); a number the type cannot hold counts as unreadable instead.
int ReadInt(const QSettings& settings, QLatin1String key, bool& ok)
{
    return settings.value(key).toString().toInt(&ok);
}

// A flag under "Options": any non-zero number sets it; missing or unreadable is off.
bool ReadFlag(const QString& filePath, QLatin1String key)
{
    const QSettings settings(filePath, QSettings::IniFormat);
    bool ok = false;
    const int value = ReadInt(settings, key, ok);
    return ok && value != 0;
}

// Written as 1 or 0.
void WriteFlag(const QString& filePath, QLatin1String key, bool value)
{
    QSettings settings(filePath, QSettings::IniFormat);
    settings.setValue(key, value ? 1 : 0);
    settings.sync();
}

}  // namespace

AppSettings::AppSettings(QString filePath) : filePath_(std::move(filePath)) {}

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
    return ReadFlag(filePath_, QLatin1String(OptionsDeveloperKey));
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
    return ReadFlag(filePath_, QLatin1String(OptionsVerifyAfterStoreKey));
}

void AppSettings::WriteVerifyAfterStore(bool verify)
{
    WriteFlag(filePath_, QLatin1String(OptionsVerifyAfterStoreKey), verify);
}

bool AppSettings::ReadFastTransfer() const
{
    return ReadFlag(filePath_, QLatin1String(OptionsFastTransferKey));
}

void AppSettings::WriteFastTransfer(bool fast)
{
    WriteFlag(filePath_, QLatin1String(OptionsFastTransferKey), fast);
}

std::optional<WindowPlace> AppSettings::ReadMainWindowPlace() const
{
    QSettings settings(filePath_, QSettings::IniFormat);
    settings.beginGroup(QLatin1String(MainWindowGroup));
    WindowPlace place;
    bool ok = true;
    for (auto [key, value] : {std::pair{"X", &place.X}, std::pair{"Y", &place.Y}, std::pair{"Width", &place.Width},
                              std::pair{"Height", &place.Height}}) {
        bool read = false;
        *value = ReadInt(settings, QLatin1String(key), read);
        ok = ok && read;
    }
    if (!ok) {
        return std::nullopt;
    }
    bool read = false;
    place.Maximized = ReadInt(settings, QLatin1String("Maximized"), read) != 0 && read;
    return place;
}

void AppSettings::WriteMainWindowPlace(const WindowPlace& place)
{
    QSettings settings(filePath_, QSettings::IniFormat);
    settings.beginGroup(QLatin1String(MainWindowGroup));
    settings.setValue(QStringLiteral("X"), place.X);
    settings.setValue(QStringLiteral("Y"), place.Y);
    settings.setValue(QStringLiteral("Width"), place.Width);
    settings.setValue(QStringLiteral("Height"), place.Height);
    settings.setValue(QStringLiteral("Maximized"), place.Maximized ? 1 : 0);
    settings.endGroup();
    settings.sync();
}

QString AppSettings::PortDevice(int portNumber) const
{
    const QSettings settings(filePath_, QSettings::IniFormat);
    const QString device = DeviceText(settings.value(PortsKey(portNumber)));
    return device.isEmpty() ? DefaultPortDevice(portNumber) : device;
}

QMap<int, QString> AppSettings::PortDevices() const
{
    QSettings settings(filePath_, QSettings::IniFormat);
    settings.beginGroup(QLatin1String(PortsGroup));
    QMap<int, QString> devices;
    for (const QString& key : settings.childKeys()) {
        bool ok = false;
        const int portNumber = key.startsWith(QLatin1String("COM")) ? key.mid(3).toInt(&ok) : 0;
        const QString device = DeviceText(settings.value(key));
        // Only the keys that PortDevice reads: "COM07" or "COM+7" are not port 7's.
        if (ok && key == PortKeyName(portNumber) && !device.isEmpty()) {
            devices.insert(portNumber, device);
        }
    }
    return devices;
}

bool AppSettings::AssignPortDevice(int portNumber, const QString& device)
{
    QSettings settings(filePath_, QSettings::IniFormat);
    settings.setValue(PortsKey(portNumber), device);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace voskar
