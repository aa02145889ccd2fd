#include "serial_line_windows.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>

#include "windows_error.h"

namespace voskar {

namespace {

// While a reply may still come: polled every few milliseconds for a second after each write.
constexpr int PollIntervalMs = 4;
constexpr int PollsAfterWrite = 250;

HANDLE Handle(void* handle)
{
    return static_cast<HANDLE>(handle);
}

// "COM" and digits names a port; the device namespace reaches those beyond COM9 as well.
std::wstring DevicePath(const QString& device)
{
    const bool portName = device.size() > 3 && device.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) &&
                          std::all_of(device.begin() + 3, device.end(), [](QChar c) { return c.isDigit(); });
    return (portName ? QStringLiteral("\\\\.\\") + device : device).toStdWString();
}

void ApplyLineSettings(HANDLE handle)
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(handle, &dcb);
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    // Whether the driver took them is not asked: the port counts as open all the same.
    SetCommState(handle, &dcb);

    // A read returns at once with what is waiting. A write may take as long as its bytes need at
    // 9600 bit/s and a little more, never longer: a device that stopped sending cannot hang the window.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = 2;
    timeouts.WriteTotalTimeoutConstant = 200;
    SetCommTimeouts(handle, &timeouts);
}

}  // namespace

WinSerialLine::WinSerialLine() : handle_(INVALID_HANDLE_VALUE)
{
    poll_.setInterval(PollIntervalMs);
    QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] { Poll(); });
}

WinSerialLine::~WinSerialLine()
{
    Close();
}

bool WinSerialLine::Open(const QString& device)
{
    Close();
    ++connection_;
    openError_.clear();
    // Synchronous, not shared, an existing device only.
    const HANDLE handle = CreateFileW(DevicePath(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        openError_ = WindowsErrorText(GetLastError());
        return false;
    }
    handle_ = handle;
    ApplyLineSettings(handle);
    // Whatever the device collected before we opened it belongs to nobody's request.
    PurgeComm(handle, PURGE_RXCLEAR | PURGE_RXABORT);
    DWORD errors = 0;
    ClearCommError(handle, &errors, nullptr);
    return true;
}

void WinSerialLine::Close()
{
    poll_.stop();
    pollsLeft_ = 0;
    if (handle_ != INVALID_HANDLE_VALUE) {
        CloseHandle(Handle(handle_));
        handle_ = INVALID_HANDLE_VALUE;
        ++connection_;
    }
}

bool WinSerialLine::IsOpen() const
{
    return handle_ != INVALID_HANDLE_VALUE;
}

QString WinSerialLine::OpenError() const
{
    return openError_;
}

int WinSerialLine::QueuedCount()
{
    if (!IsOpen()) {
        return 0;
    }
    // Also clears framing, parity and overrun errors, which are not reported. A port whose
    // device has gone (an adapter pulled out) fails here: it is closed, and every later exchange
    // is a missing reply.
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(Handle(handle_), &errors, &status)) {
        Close();
        return 0;
    }
    return status.cbInQue > INT_MAX ? INT_MAX : static_cast<int>(status.cbInQue);
}

void WinSerialLine::DiscardInput()
{
    if (IsOpen()) {
        PurgeComm(Handle(handle_), PURGE_RXCLEAR);
        seen_ = 0;
    }
}

Bytes WinSerialLine::Read(int count)
{
    if (!IsOpen() || count <= 0) {
        return {};
    }
    Bytes data(static_cast<std::size_t>(count));
    DWORD read = 0;
    if (!ReadFile(Handle(handle_), data.data(), static_cast<DWORD>(count), &read, nullptr)) {
        read = 0;
    }
    data.resize(read);
    seen_ = std::max(0, seen_ - static_cast<int>(read));
    return data;
}

void WinSerialLine::Write(const Bytes& message)
{
    if (!IsOpen() || message.empty()) {
        return;
    }
    std::size_t sent = 0;
    while (sent < message.size()) {
        DWORD written = 0;
        if (!WriteFile(Handle(handle_), message.data() + sent, static_cast<DWORD>(message.size() - sent), &written,
                       nullptr) ||
            written == 0) {
            break;  // not reported: the engine sees a missing reply
        }
        sent += written;
    }
    if (dataArrived_) {
        pollsLeft_ = PollsAfterWrite;
        if (!poll_.isActive()) {
            poll_.start();
        }
    }
}

void WinSerialLine::Poll()
{
    if (!IsOpen() || --pollsLeft_ <= 0) {
        poll_.stop();
        return;
    }
    const int waiting = QueuedCount();
    const bool arrived = waiting > seen_;
    seen_ = waiting;
    if (arrived && dataArrived_) {
        dataArrived_();
    }
}

}  // namespace voskar
