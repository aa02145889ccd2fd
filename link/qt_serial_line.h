#pragma once

// SerialPort over QSerialPort. Lives on the thread of the event loop that ticks the engine; the
// port's notifier fills the receive queue between ticks.

#include <QSerialPort>
#include <QString>

#include <functional>
#include <utility>

#include "serial_port.h"

namespace voskar {

class QtSerialLine final : public SerialPort {
public:
    QtSerialLine();
    ~QtSerialLine() override;

    QtSerialLine(const QtSerialLine&) = delete;
    QtSerialLine& operator=(const QtSerialLine&) = delete;

    // Closes a port that is open first. A device that another program (or another QtSerialLine)
    // holds open fails, also when it is reached through a different path or symbolic link.
    bool Open(const QString& device) override;
    void Close() override;
    bool IsOpen() const override;
    QString OpenError() const override;  // the reason only, not the device
    int QueuedCount() override;
    void DiscardInput() override;
    Bytes Read(int count) override;
    void Write(const Bytes& message) override;
    unsigned long Connection() const override { return connection_; }

    // Called whenever new bytes have arrived (the port's ready-read signal), for the transfer
    // engine's reply pacing. None by default.
    void SetDataArrived(std::function<void()> handler) { dataArrived_ = std::move(handler); }

private:
    void OnError(QSerialPort::SerialPortError error);

    QSerialPort port_;
    QString openError_;
    unsigned opened_ = 0;           // counts opens, so that a close meant for a vanished device spares a new one
    unsigned long connection_ = 0;  // counts opens and closes
    std::function<void()> dataArrived_;
};

}  // namespace voskar
