#pragma once

// The pseudo-terminal the stand-in module answers on.

#include <optional>
#include <string>

namespace voskar::vm {

class PseudoTerminal {
public:
    // Opens a new pseudo-terminal with its device in raw mode. On failure returns nothing and says
    // why in error.
    static std::optional<PseudoTerminal> Open(std::string& error);

    PseudoTerminal(PseudoTerminal&& other) noexcept;
    PseudoTerminal& operator=(PseudoTerminal&&) = delete;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal();

    int MasterFd() const { return master_; }
    const std::string& DevicePath() const { return device_; }

private:
    PseudoTerminal(int master, int slave, std::string device);

    int master_ = -1;
    // Held open, never read: with it, the master side never sees a hang-up when a client closes
    // the device, and the line settings stay between clients.
    int slave_ = -1;
    std::string device_;
};

// A symbolic link to the device, removed again when this goes away (if it still points there).
class DeviceLink {
public:
    DeviceLink(std::string linkPath, std::string target) : link_(std::move(linkPath)), target_(std::move(target)) {}
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;
    ~DeviceLink();

    // Replaces an existing symbolic link at the path; refuses anything else there.
    bool Create(std::string& error);

private:
    std::string link_;
    std::string target_;
    bool created_ = false;
};

}  // namespace voskar::vm
