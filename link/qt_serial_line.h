#pragma once

// SerialLine over QSerialPort. Lives on the thread of the event loop that ticks the engine; the
// port's notifier fills the receive queue between ticks.

#include <QSerialPort>
#include <QString>

#include "serial_line.h"

namespace voskar {

class QtSerialLine final : public SerialLine {
public:
    QtSerialLine();
    ~QtSerialLine() override;

    bool Open(const std::string& device) override;
    void Close() override;
    bool IsOpen() const override;
    int QueuedCount() override;
    void DiscardInput() override;
    Bytes Read(int count) override;
    void Write(const Bytes& message) override;

    QString ErrorString() const;  // why the last Open failed

private:
    QSerialPort port_;
};

}  // namespace voskar
