#pragma once

// The serial line as the transfer engine sees it: the four operations of every tick. The port
// that opens and closes it is SerialPort; tests put a scripted module behind it.

#include "protocol.h"

namespace voskar {

class SerialLine {
public:
    virtual ~SerialLine() = default;

    // None of them waits.
    virtual int QueuedCount() = 0;  // received bytes waiting; clears line errors; 0 when not known
    virtual void DiscardInput() = 0;
    virtual Bytes Read(int count) = 0;             // at most count bytes, only those already waiting
    virtual void Write(const Bytes& message) = 0;  // one whole message; the outcome is not reported

    // Changes whenever the line is opened or closed (a lost device closes it), so that a user of
    // the line can tell that what is on its other end may have changed since. A line that is
    // never reopened may keep 0.
    virtual unsigned long Connection() const { return 0; }
};

}  // namespace voskar
