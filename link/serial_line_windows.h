#pragma once

// SerialPort over the Win32 communications API. It polls: the number of waiting bytes comes from
// ClearCommError at every call, so no comm events (which some drivers never give) are needed.
// Lives on the thread of the event loop that ticks the engine.

#include <QString>
#include <QTimer>

#include <functional>
#include <utility>

#include "serial_port.h"

namespace voskar {

class WinSerialLine final : public SerialPort {
public:
    WinSerialLine();
    ~WinSerialLine() override;

    WinSerialLine(const WinSerialLine&) = delete;
    WinSerialLine& operator=(const WinSerialLine&) = delete;

    // "COM3" opens \\.\COM3, so that COM10 and above open too; any other name is given to the
    // system as it is. Closes a port that is open first. A port another program holds fails.
    bool Open(const QString& device) override;
    void Close() override;
    bool IsOpen() const override;
    QString OpenError() const override;  // the system's message, in the system's language
    int QueuedCount() override;
    void DiscardInput() override;
    Bytes Read(int count) override;
    void Write(const Bytes& message) override;
    unsigned long Connection() const override { return connection_; }

    // Called whenever new bytes have arrived, for the transfer engine's reply pacing. None by
    // default. Replies follow requests, so the line looks for them only for a while after each write.
    void SetDataArrived(std::function<void()> handler) { dataArrived_ = std::move(handler); }

private:
    void Poll();

    void* handle_;  // a Win32 HANDLE; INVALID_HANDLE_VALUE when closed
    QString openError_;
    unsigned long connection_ = 0;  // counts opens and closes
    std::function<void()> dataArrived_;
    QTimer poll_;
    int pollsLeft_ = 0;
    int seen_ = 0;  // waiting bytes at the last poll
};

}  // namespace voskar
