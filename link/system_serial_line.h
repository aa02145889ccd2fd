#pragma once

// The serial line of the system the program is built for: QSerialPort's on Linux, the Win32
// communications API on Windows (Qt's serial port waits for comm events, which not every
// Windows driver gives). Both open by name, poll, and tell when data has arrived.

#ifdef _WIN32
#include "serial_line_windows.h"
#else
#include "qt_serial_line.h"
#endif

namespace voskar {

#ifdef _WIN32
using SystemSerialLine = WinSerialLine;
#else
using SystemSerialLine = QtSerialLine;
#endif

}  // namespace voskar
