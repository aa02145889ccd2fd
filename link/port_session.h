#pragma once

// The serial port's one owner: from a port number COMn (through the settings' "Ports" mapping) or
// a device named outright, to the open device; the failure text with the device and the system's
// reason; a device lost while open; and the reopen before a command that talks to the module.

#include <QString>

#include <optional>

namespace voskar {

class AppSettings;
class SerialPort;

class PortSession {
public:
    PortSession(const AppSettings& settings, SerialPort& port);

    PortSession(const PortSession&) = delete;
    PortSession& operator=(const PortSession&) = delete;

    // Closes the port if it is open, then opens the device that COMn maps to. The number counts
    // from now on, also when the open fails.
    bool OpenNumber(int portNumber);
    // A device named outright, with no port number.
    bool OpenDevice(const QString& device);
    // "COMn" is port number n, through the mapping; any other name is a device.
    bool OpenNamed(const QString& name);
    // Opens the chosen port again unless it is open: after a failed open, or once its device was
    // lost. The mapping is read afresh, so a device assigned meanwhile counts.
    bool EnsureOpen();
    void Close();

    bool IsOpen() const;
    // True once for each loss: the device that was open has gone since the last call.
    bool CheckLost();

    int PortNumber() const { return number_.value_or(0); }  // 0 for a device named outright
    const QString& Device() const { return device_; }       // what the last open tried
    QString HeldDevice() const;                             // the device open now, empty when none
    const QString& Problem() const { return problem_; }     // why the last open failed, if known

    // "Chyba otevření  COM3  (/dev/ttyS2: Permission denied)": the warning of a failed open, with
    // the device and, where the system says it, why.
    QString FailureText() const;
    // "COM3: /dev/ttyS2", "COM3: /dev/ttyS2 nepřipojeno (Permission denied)" or
    // "Spojení ztraceno: /dev/ttyS2", for the status line.
    QString ConnectionText() const;

private:
    bool OpenChosen();
    QString Name() const;  // "COM3", or the device named outright

    const AppSettings& settings_;
    SerialPort& port_;
    std::optional<int> number_;
    QString device_;
    QString problem_;
    bool wasOpen_ = false;
    bool lost_ = false;
};

}  // namespace voskar
