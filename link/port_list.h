#pragma once

// The serial devices of this machine, for the port dialog: what each one is, the stable name it
// can be stored under, and whether the tool could open it now and why not.

#include <QList>
#include <QString>

#include <functional>

namespace voskar {

enum class PortAccess {
    Free,     // opens now
    Busy,     // another program (or this one) holds it
    Denied,   // no rights to open it
    Missing,  // not there: a link that points nowhere, no such device, not a serial device
};

struct PortEntry {
    QString Device;      // the device node (/dev/ttyUSB0); for a link that points nowhere, its target
    QString StablePath;  // the link it is reached by (in /dev/serial/by-id), empty if none
    QString Description;
    QString Manufacturer;
    QString SerialNumber;
    PortAccess Access = PortAccess::Free;
    QString Reason;                // why it is not Free, in the system's or the tool's words
    bool HeldHere = false;         // Busy because this program has it open
    QString MissingGroup;          // Denied because the user is not in this group (e.g. "dialout")
    bool GroupNeedsLogin = false;  // ...although the group lists the user: a new login will do

    // What the settings should name: the by-id link survives replugging and renumbering.
    const QString& PreferredPath() const { return StablePath.isEmpty() ? Device : StablePath; }
    // Whether the tool can be pointed at it now.
    bool Assignable() const { return Access == PortAccess::Free || HeldHere; }
    // Busy, because this program has it open.
    void MarkHeldHere();
};

// Whether two names lead to one port: port names alike in any case, also as \\.\COM3; other
// paths once their links are resolved.
bool SamePort(const QString& a, const QString& b);

class PortLister {
public:
    // byIdFolder holds the stable links to the devices, named after adapter, maker and serial number.
    explicit PortLister(QString byIdFolder = DefaultByIdFolder());
    virtual ~PortLister();

    PortLister(const PortLister&) = delete;
    PortLister& operator=(const PortLister&) = delete;

    static QString DefaultByIdFolder();  // /dev/serial/by-id

    // The device this program's own port session has open now, empty when none. Its entry is
    // held here whatever the system says: an exclusive open refuses the holder's own look too.
    using HeldDevice = std::function<QString()>;
    void SetHeldDevice(HeldDevice heldDevice);

    // The devices with a stable link first (a link that points nowhere among them), then the
    // other adapters, on-board ports only where hardware answers. Each is opened for a moment,
    // without waiting, to learn whether it is free.
    virtual QList<PortEntry> List() const;
    // One path as the settings may name it (a device, a link, or anything a user typed).
    virtual PortEntry Inspect(const QString& path) const;

private:
    // Inspect for a name that can name a device at all, as each system looks at it.
    PortEntry InspectNamed(PortEntry entry) const;
    bool IsHeldHere(const QString& device) const;

    QString byIdFolder_;
    HeldDevice heldDevice_;
};

}  // namespace voskar
