#pragma once

// A serial line that opens by device name. The port session owns the opening; the engine sees
// only the line.

#include <QString>

#include "serial_line.h"

namespace voskar {

class SerialPort : public SerialLine {
public:
    // Opens the device at 9600 bit/s 8N1, no flow control, raw, for this program alone, closing
    // a port that is open first. Success means only that the device opened.
    virtual bool Open(const QString& device) = 0;
    virtual void Close() = 0;
    // False also once an open device has gone (unplugged, its other end closed).
    virtual bool IsOpen() const = 0;
    // Why the last Open failed, in the system's words ("Permission denied"); empty when unknown.
    virtual QString OpenError() const = 0;
};

}  // namespace voskar
