#pragma once

// A module that acknowledges every write and yet keeps another byte at one address, as a worn
// memory cell would: the fault that only reading the stored bytes back can find, since the
// protocol has no checksum. It answers with the virtual module's emulator on a pseudo-terminal of
// its own, served by a thread of the test while the test waits for voskar-cli.

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "module.h"
#include "pty.h"

namespace voskar::test {

class ForgetfulModule {
public:
    ForgetfulModule(int address, std::uint8_t kept) : address_(address), kept_(kept) {}
    ForgetfulModule(const ForgetfulModule&) = delete;
    ForgetfulModule& operator=(const ForgetfulModule&) = delete;
    ~ForgetfulModule() = default;  // the thread is asked to stop and joined first

    bool Start()
    {
        std::string error;
        auto opened = vm::PseudoTerminal::Open(error);
        if (!opened) {
            return false;
        }
        pty_.emplace(std::move(*opened));
        thread_ = std::jthread([this](std::stop_token stop) { Serve(stop); });
        return true;
    }

    std::string Device() const { return pty_ ? pty_->DevicePath() : std::string(); }

private:
    void Serve(const std::stop_token& stop)
    {
        const int fd = pty_->MasterFd();
        while (!stop.stop_requested()) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0 || (ready.revents & POLLIN) == 0) {
                continue;
            }
            std::uint8_t buffer[256];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                continue;
            }
            for (const vm::Exchange& exchange : module_.Feed(buffer, static_cast<std::size_t>(n))) {
                if (exchange.request[1] == 'W' && exchange.request[2] + 256 * exchange.request[3] == address_) {
                    module_.Memory().SetImageByte(address_, kept_);
                }
                std::size_t done = 0;
                while (done < exchange.reply.size()) {
                    const ssize_t written = ::write(fd, exchange.reply.data() + done, exchange.reply.size() - done);
                    if (written > 0) {
                        done += static_cast<std::size_t>(written);
                    } else if (written < 0 && errno != EINTR && errno != EAGAIN) {
                        break;
                    }
                }
            }
        }
    }

    int address_;
    std::uint8_t kept_;
    vm::ModuleEmulator module_{vm::ModuleSettings{}};
    std::optional<vm::PseudoTerminal> pty_;
    std::jthread thread_;  // last: stopped and joined before the rest goes
};

}  // namespace voskar::test
