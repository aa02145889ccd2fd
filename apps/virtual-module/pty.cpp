/*
 * Creates the pseudo-terminal and an optional symbolic link to its device, and releases both on
 * destruction. Open runs the POSIX steps in order, opening the master, granting, unlocking,
 * reading the name and opening the device side, and closes the master on any failure. It then sets
 * the device raw and the master non-blocking. DeviceLink removes its link only if it created it
 * and the link still points at its target.
 */
#include "pty.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace voskar::vm {

namespace {

std::string SystemError(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

std::optional<PseudoTerminal> PseudoTerminal::Open(std::string& error)
{
    // O_NOCTTY keeps the terminal from becoming this process's controlling terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        error = SystemError("posix_openpt");
        return std::nullopt;
    }
    auto fail = [&](const char* what) {
        error = SystemError(what);
        ::close(master);
        return std::nullopt;
    };
    if (::grantpt(master) != 0) {
        return fail("grantpt");
    }
    if (::unlockpt(master) != 0) {
        return fail("unlockpt");
    }
    const char* name = ::ptsname(master);
    if (name == nullptr) {
        return fail("ptsname");
    }
    std::string device = name;
    const int slave = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) {
        return fail("open slave");
    }
    // If the settings cannot be read, this is not an error; the device keeps its default mode.
    termios tio{};
    if (::tcgetattr(slave, &tio) == 0) {
        // Every byte passes unchanged: no echo, no line editing, no CR/LF translation.
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B9600);
        ::cfsetospeed(&tio, B9600);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    // Reads and writes on the master return at once instead of waiting.
    const int flags = ::fcntl(master, F_GETFL);
    ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    return PseudoTerminal(master, slave, std::move(device));
}

PseudoTerminal::PseudoTerminal(int master, int slave, std::string device)
    : master_(master), slave_(slave), device_(std::move(device))
{}

// The moved-from object gets -1, so its destructor closes nothing.
PseudoTerminal::PseudoTerminal(PseudoTerminal&& other) noexcept
    : master_(other.master_), slave_(other.slave_), device_(std::move(other.device_))
{
    other.master_ = -1;
    other.slave_ = -1;
}

PseudoTerminal::~PseudoTerminal()
{
    if (slave_ >= 0) {
        ::close(slave_);
    }
    if (master_ >= 0) {
        ::close(master_);
    }
}

bool DeviceLink::Create(std::string& error)
{
    struct stat st {};
    // A missing path is fine; an existing symbolic link is replaced and anything else is refused.
    if (::lstat(link_.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = link_ + " exists and is not a symbolic link";
            return false;
        }
        ::unlink(link_.c_str());
    }
    if (::symlink(target_.c_str(), link_.c_str()) != 0) {
        error = SystemError(("symlink " + link_).c_str());
        return false;
    }
    created_ = true;
    return true;
}

DeviceLink::~DeviceLink()
{
    if (!created_) {
        return;
    }
    // Another instance may have taken the path over meanwhile; leave its link alone.
    std::vector<char> buffer(target_.size() + 2);
    // The buffer is two bytes longer than the target, so a longer link target cannot be cut short
    // into a false match.
    const ssize_t length = ::readlink(link_.c_str(), buffer.data(), buffer.size());
    if (length >= 0 && std::string(buffer.data(), static_cast<std::size_t>(length)) == target_) {
        ::unlink(link_.c_str());
    }
}

}  // namespace voskar::vm
