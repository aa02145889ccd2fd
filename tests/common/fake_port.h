#pragma once

// A serial port to nowhere: it records opens, closes and writes, delivers only what a test puts
// in, and fails to open, or loses its device, when a test says so.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <vector>

#include "serial_port.h"

namespace voskar::test {

class FakeLine final : public SerialPort {
public:
    bool OpenSucceeds = true;
    QString OpenFailure;  // what the system would say when an open fails
    QStringList Log;      // "open DEVICE", "close"
    std::vector<Bytes> Written;
    std::deque<std::uint8_t> Incoming;

    bool Open(const QString& device) override
    {
        Log << QStringLiteral("open %1").arg(device);
        ++connection_;
        open_ = OpenSucceeds;
        return open_;
    }
    void Close() override
    {
        Log << QStringLiteral("close");
        connection_ += open_ ? 1 : 0;
        open_ = false;
    }
    bool IsOpen() const override { return open_; }
    QString OpenError() const override { return open_ ? QString() : OpenFailure; }
    int QueuedCount() override { return open_ ? static_cast<int>(Incoming.size()) : 0; }
    void DiscardInput() override { Incoming.clear(); }
    Bytes Read(int count) override
    {
        Bytes bytes;
        while (count-- > 0 && !Incoming.empty()) {
            bytes.push_back(Incoming.front());
            Incoming.pop_front();
        }
        return bytes;
    }
    void Write(const Bytes& message) override { Written.push_back(message); }
    unsigned long Connection() const override { return connection_; }

    // The device goes away under an open port, as an unplugged adapter does.
    void LoseDevice()
    {
        connection_ += open_ ? 1 : 0;
        open_ = false;
    }

private:
    bool open_ = false;
    unsigned long connection_ = 0;
};

}  // namespace voskar::test
