// What the port lists of every system share: the entry of the port this program holds, and
// whether two names lead to one port.

#include "port_list.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace voskar {

namespace {

// "COM3" for COM3, com3 or \\.\COM3; empty for any other name.
QString PortName(const QString& name)
{
    const QString bare = name.startsWith(QLatin1String("\\\\.\\")) ? name.mid(4) : name;
    const bool portName = bare.size() > 3 && bare.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) &&
                          std::all_of(bare.begin() + 3, bare.end(), [](QChar c) { return c.isDigit(); });
    return portName ? bare.toUpper() : QString();
}

// The device a path leads to, through any links; the path itself where it leads nowhere.
QString Resolved(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

}  // namespace

void PortEntry::MarkHeldHere()
{
    Access = PortAccess::Busy;
    HeldHere = true;
    Reason = QStringLiteral("používá ho tento program");
}

bool SamePort(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty()) {
        return false;
    }
    const QString portA = PortName(a);
    const QString portB = PortName(b);
    if (!portA.isEmpty() || !portB.isEmpty()) {
        return portA == portB;
    }
    return a == b || Resolved(a) == Resolved(b);
}

PortLister::PortLister(QString byIdFolder) : byIdFolder_(std::move(byIdFolder)) {}

PortLister::~PortLister() = default;

PortEntry PortLister::Inspect(const QString& path) const
{
    PortEntry entry;
    entry.Device = path;
    if (path.trimmed().isEmpty() || path.contains(QChar(0))) {
        entry.Access = PortAccess::Missing;
        entry.Reason = QStringLiteral("neplatný název zařízení");
        return entry;
    }
    return InspectNamed(std::move(entry));
}

void PortLister::SetHeldDevice(HeldDevice heldDevice)
{
    heldDevice_ = std::move(heldDevice);
}

bool PortLister::IsHeldHere(const QString& device) const
{
    return heldDevice_ && SamePort(device, heldDevice_());
}

}  // namespace voskar
