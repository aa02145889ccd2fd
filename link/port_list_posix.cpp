#include "port_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSerialPortInfo>

#include <algorithm>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace voskar {

namespace {

const auto NowhereReason = QStringLiteral("odkaz nikam nevede");
const auto NotSerialReason = QStringLiteral("není sériové zařízení");

// Natural order: ttyS2 before ttyS10.
bool NaturalLess(const QString& a, const QString& b)
{
    const auto split = [](const QString& name) {
        qsizetype digits = name.size();
        while (digits > 0 && name[digits - 1].isDigit()) {
            --digits;
        }
        return std::pair{name.left(digits), name.mid(digits).toULongLong()};
    };
    return split(a) < split(b);
}

// Who holds the device by QSerialPort's lock file ("LCK.." and the name under /dev, slashes made
// underscores, in one of these folders), as "program, PID n"; empty when nobody does.
QString LockHolder(const QString& device, bool& heldHere)
{
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const char* folder : {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp", "/var/tmp",
                               "/var/lock/lockdev", "/run/lock"}) {
        const QString path = QLatin1String(folder) + QStringLiteral("/LCK..") + name;
        if (!QFileInfo::exists(path)) {
            continue;
        }
        // Reads the holder only; a QLockFile that never locked removes nothing.
        const QLockFile lock(path);
        qint64 pid = 0;
        QString host;
        QString program;
        if (!lock.getLockInfo(&pid, &host, &program) || pid <= 0) {
            continue;
        }
        if (pid == ::getpid()) {
            heldHere = true;
            return program;
        }
        // A lock whose process is gone is stale: the next open takes it over.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) {
            return program.isEmpty() ? QStringLiteral("PID %1").arg(pid)
                                     : QStringLiteral("%1, PID %2").arg(program).arg(pid);
        }
    }
    return {};
}

// Denied a device that its group may read and write: which group the user lacks, and whether
// the group already lists the user (the process started before that, so a new login will do).
void NoteLackingGroup(PortEntry& entry, const struct stat& status)
{
    if ((status.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP) || status.st_gid == ::getegid()) {
        return;
    }
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
    if (count > 0 && ::getgroups(count, groups.data()) == count &&
        std::find(groups.begin(), groups.end(), status.st_gid) != groups.end()) {
        return;  // in the group already: denied for another reason
    }
    const group* found = ::getgrgid(status.st_gid);
    if (found == nullptr) {
        return;
    }
    entry.MissingGroup = QString::fromLocal8Bit(found->gr_name);
    const QByteArray userName = [] {
        const passwd* user = ::getpwuid(::getuid());
        return user != nullptr ? QByteArray(user->pw_name) : QByteArray();
    }();
    for (char** member = found->gr_mem; member != nullptr && *member != nullptr && !userName.isEmpty(); ++member) {
        if (userName == *member) {
            entry.GroupNeedsLogin = true;
        }
    }
}

// Whether the device is there and free: held by this program's port session, a look at the lock
// files, then an open that never waits and is closed at once.
PortEntry Probe(PortEntry entry, bool heldHere)
{
    const QByteArray path = QFile::encodeName(entry.Device);
    struct stat status {};
    if (::stat(path.constData(), &status) != 0) {
        entry.Access = PortAccess::Missing;
        entry.Reason = qt_error_string(errno);
        return entry;
    }
    if (!S_ISCHR(status.st_mode)) {
        entry.Access = PortAccess::Missing;
        entry.Reason = NotSerialReason;
        return entry;
    }
    // Besides the port session, a lock file with this program's PID tells the device is ours.
    QString holder;
    if (!heldHere) {
        holder = LockHolder(entry.Device, heldHere);
    }
    if (heldHere) {
        entry.MarkHeldHere();
        return entry;
    }
    if (!holder.isEmpty()) {
        entry.Access = PortAccess::Busy;
        entry.Reason = holder;
        return entry;
    }
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        // A character device that is no terminal (/dev/null, say) has no line to set.
        const bool terminal = ::isatty(fd) == 1;
        ::close(fd);
        entry.Access = terminal ? PortAccess::Free : PortAccess::Missing;
        entry.Reason = terminal ? QString() : NotSerialReason;
        return entry;
    }
    const int error = errno;
    entry.Reason = qt_error_string(error);
    if (error == EACCES || error == EPERM) {
        entry.Access = PortAccess::Denied;
        NoteLackingGroup(entry, status);
    } else if (error == EBUSY) {
        entry.Access = PortAccess::Busy;  // held for exclusive use
    } else {
        entry.Access = PortAccess::Missing;  // EIO, ENXIO, ENODEV: no hardware behind the node
    }
    return entry;
}

// An on-board port node exists whether or not a UART is behind it; the serial driver says which.
bool UartPresent(const QString& name)
{
    QFile type(QStringLiteral("/sys/class/tty/%1/type").arg(name));
    if (!type.open(QIODevice::ReadOnly)) {
        return true;  // not known here: the open decides
    }
    return type.readAll().trimmed() != "0";  // 0: no UART
}

}  // namespace

QString PortLister::DefaultByIdFolder()
{
    return QStringLiteral("/dev/serial/by-id");
}

PortEntry PortLister::InspectNamed(PortEntry entry) const
{
    const QString path = entry.Device;  // a copy: entry.Device may change below
    const QFileInfo info(path);
    if (info.isSymLink()) {
        entry.StablePath = info.absoluteFilePath();
        const QString target = info.canonicalFilePath();  // empty for a link to nothing, or a loop
        if (target.isEmpty()) {
            entry.Device = info.symLinkTarget();
            entry.Access = PortAccess::Missing;
            entry.Reason = NowhereReason;
            return entry;
        }
        entry.Device = target;
    }
    const bool heldHere = IsHeldHere(entry.Device);
    return Probe(std::move(entry), heldHere);
}

QList<PortEntry> PortLister::List() const
{
    QList<PortEntry> linked;
    const QFileInfoList links =
        QDir(byIdFolder_).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& link : links) {
        if (!link.isSymLink()) {
            continue;
        }
        PortEntry entry = Inspect(link.absoluteFilePath());
        // Several links may name one device (per interface, per path): the first one will do.
        const bool listed = std::any_of(linked.begin(), linked.end(),
                                        [&](const PortEntry& other) { return other.Device == entry.Device; });
        if (!listed) {
            linked.append(std::move(entry));
        }
    }

    QList<PortEntry> others;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString location = info.systemLocation();
        const QString canonical = QFileInfo(location).canonicalFilePath();
        const QString device = canonical.isEmpty() ? location : canonical;
        auto found = std::find_if(linked.begin(), linked.end(), [&](const PortEntry& e) { return e.Device == device; });
        PortEntry* entry = found != linked.end() ? &*found : nullptr;
        if (entry == nullptr) {
            const bool onBoard = info.portName().startsWith(QLatin1String("ttyS"));
            if (onBoard && !UartPresent(info.portName())) {
                continue;
            }
            PortEntry probed;
            probed.Device = device;
            probed = Probe(std::move(probed), IsHeldHere(device));
            if (onBoard && probed.Access == PortAccess::Missing) {
                continue;  // a node without a port
            }
            others.append(std::move(probed));
            entry = &others.last();
        }
        entry->Description = info.description();
        entry->Manufacturer = info.manufacturer();
        entry->SerialNumber = info.serialNumber();
    }
    std::sort(others.begin(), others.end(),
              [](const PortEntry& a, const PortEntry& b) { return NaturalLess(a.Device, b.Device); });
    return linked + others;
}

}  // namespace voskar
