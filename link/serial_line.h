#pragma once

// The serial line as the transfer engine sees it. The application's implementation drives a real
// port; tests put a scripted module behind it.

#include <cstdint>
#include <string>
#include <vector>

namespace voskar {

using Bytes = std::vector<std::uint8_t>;

class SerialLine {
public:
    virtual ~SerialLine() = default;

    // Opens the device at 9600 bit/s 8N1, no flow control, raw, for this program alone.
    // Success means only that the device opened.
    virtual bool Open(const std::string& device) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Why the last Open failed, in the system's words ("Permission denied"); empty when unknown.
    virtual std::string OpenError() const { return {}; }

    // The engine's four operations at every tick. None of them waits.
    virtual int QueuedCount() = 0;  // received bytes waiting; clears line errors; 0 when not known
    virtual void DiscardInput() = 0;
    virtual Bytes Read(int count) = 0;             // at most count bytes, only those already waiting
    virtual void Write(const Bytes& message) = 0;  // one whole message; the outcome is not reported
};

}  // namespace voskar
