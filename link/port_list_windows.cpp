// The serial ports of a Windows machine: the names the system gives them (COM1, COM3, ...) as
// its serial-device map lists them, each opened for a moment to learn whether it is free.

#include <windows.h>

#include <QList>

#include <algorithm>
#include <utility>

#include "port_list.h"
#include "windows_error.h"

namespace voskar {

namespace {

// COM2 before COM10.
bool NaturalLess(const QString& a, const QString& b)
{
    const auto split = [](const QString& name) {
        qsizetype digits = name.size();
        while (digits > 0 && name[digits - 1].isDigit()) {
            --digits;
        }
        return std::pair{name.left(digits).toUpper(), name.mid(digits).toULongLong()};
    };
    return split(a) < split(b);
}

bool IsPortName(const QString& name)
{
    return name.size() > 3 && name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) &&
           std::all_of(name.begin() + 3, name.end(), [](QChar c) { return c.isDigit(); });
}

// Opened without sharing, as the line opens it, and closed at once.
PortEntry Probe(PortEntry entry)
{
    const QString path = IsPortName(entry.Device) ? QStringLiteral("\\\\.\\") + entry.Device : entry.Device;
    const HANDLE handle = CreateFileW(path.toStdWString().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        entry.Access = PortAccess::Free;
        return entry;
    }
    const DWORD error = GetLastError();
    entry.Reason = WindowsErrorText(error);
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        // A serial port refuses a second open with "access denied": some program holds it.
        entry.Access = PortAccess::Busy;
        entry.Reason.clear();
        break;
    default:
        entry.Access = PortAccess::Missing;
        break;
    }
    return entry;
}

// Device name (\Device\Serial0, \Device\USBSER000) -> port name, from HKLM\HARDWARE\DEVICEMAP\SERIALCOMM.
QList<std::pair<QString, QString>> SerialCommMap()
{
    QList<std::pair<QString, QString>> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return ports;
    }
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameLength = 256;
        wchar_t data[256];
        DWORD dataSize = sizeof data;
        DWORD type = 0;
        const LONG result =
            RegEnumValueW(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize);
        if (result == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (result != ERROR_SUCCESS || type != REG_SZ) {
            continue;  // too long or not a name: not a port this tool can use
        }
        // The stored string may or may not end in its terminating zero.
        QString port = QString::fromWCharArray(data, static_cast<qsizetype>(dataSize / sizeof(wchar_t)));
        while (port.endsWith(QChar(0))) {
            port.chop(1);
        }
        ports.append({QString::fromWCharArray(name, static_cast<qsizetype>(nameLength)), port.trimmed()});
    }
    RegCloseKey(key);
    return ports;
}

}  // namespace

QString PortLister::DefaultByIdFolder()
{
    return {};  // Windows names its ports itself; there are no links to them
}

PortEntry PortLister::InspectNamed(PortEntry entry) const
{
    // Opened here without sharing, the port refuses this look too: the session knows better.
    if (IsHeldHere(entry.Device)) {
        entry.MarkHeldHere();
        return entry;
    }
    return Probe(std::move(entry));
}

QList<PortEntry> PortLister::List() const
{
    QList<PortEntry> ports;
    for (const auto& [device, port] : SerialCommMap()) {
        if (port.isEmpty() || std::any_of(ports.begin(), ports.end(), [&](const PortEntry& e) {
                return e.Device.compare(port, Qt::CaseInsensitive) == 0;
            })) {
            continue;
        }
        PortEntry entry = Inspect(port);
        entry.Description = device;
        ports.append(std::move(entry));
    }
    std::sort(ports.begin(), ports.end(),
              [](const PortEntry& a, const PortEntry& b) { return NaturalLess(a.Device, b.Device); });
    return ports;
}

}  // namespace voskar
