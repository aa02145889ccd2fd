// The port session: port number to device, open, failure text, lost device and reopen.

#include "port_session.h"

#include "app_settings.h"
#include "serial_port.h"

namespace voskar {

namespace {

constexpr const char* OpenFailurePrefix = "Chyba otevření  ";

// "COM" followed by one to nine digits, so that the number fits an int.
std::optional<int> PortNumberOf(const QString& name)
{
    // The length limit allows one to nine digits: "COM999999999" is 999,999,999, below INT_MAX, so
    // toInt cannot overflow. The match is case-sensitive, so "com3" is opened as a device name.
    if (name.size() <= 3 || name.size() > 12 || !name.startsWith(QLatin1String("COM"))) {
        return std::nullopt;
    }
    for (qsizetype i = 3; i < name.size(); ++i) {
        // Accepts ASCII digits only. Leading zeros pass, so "COM03" becomes port 3.
        if (name[i] < QLatin1Char('0') || name[i] > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    return name.mid(3).toInt();
}

}  // namespace

PortSession::PortSession(const AppSettings& settings, SerialPort& port) : settings_(settings), port_(port) {}

bool PortSession::OpenNumber(int portNumber)
{
    number_ = portNumber;
    if (port_.IsOpen()) {
        port_.Close();
    }
    return OpenChosen();
}

bool PortSession::OpenDevice(const QString& device)
{
    // Without a number, OpenChosen opens device_ as given instead of looking it up in the
    // settings.
    number_.reset();
    device_ = device;
    if (port_.IsOpen()) {
        port_.Close();
    }
    return OpenChosen();
}

bool PortSession::OpenNamed(const QString& name)
{
    if (const auto number = PortNumberOf(name)) {
        return OpenNumber(*number);
    }
    return OpenDevice(name);
}

bool PortSession::EnsureOpen()
{
    return port_.IsOpen() || OpenChosen();
}

bool PortSession::OpenChosen()
{
    if (number_) {
        // The mapping is looked up on every open, so device_ follows changes to the settings.
        device_ = settings_.PortDevice(*number_);
    }
    const bool opened = port_.Open(device_);
    // wasOpen_ lets CheckLost tell a device that vanished from one that never opened. Clearing
    // lost_ drops a loss that an earlier attempt reported.
    wasOpen_ = opened;
    problem_ = opened ? QString() : port_.OpenError();
    lost_ = false;
    return opened;
}

void PortSession::Close()
{
    port_.Close();
    // A deliberate close must not later be reported by CheckLost as a lost device.
    wasOpen_ = false;
}

bool PortSession::IsOpen() const
{
    return port_.IsOpen();
}

QString PortSession::HeldDevice() const
{
    return port_.IsOpen() ? device_ : QString();
}

bool PortSession::CheckLost()
{
    if (!wasOpen_ || port_.IsOpen()) {
        return false;
    }
    // Clearing wasOpen_ here is what makes each loss report only once.
    wasOpen_ = false;
    lost_ = true;
    return true;
}

QString PortSession::Name() const
{
    return number_ ? QStringLiteral("COM%1").arg(*number_) : device_;
}

QString PortSession::FailureText() const
{
    // The written warning names the port; the device and the reason follow in brackets. A device
    // named outright is its own name, so only the reason follows.
    QString text = QString::fromUtf8(OpenFailurePrefix) + Name() + QStringLiteral("  ");
    if (!number_) {
        // Example: "Chyba otevření  /dev/ttyUSB0  (Permission denied)".
        return problem_.isEmpty() ? text : text + QStringLiteral("(%1)").arg(problem_);
    }
    return text + (problem_.isEmpty() ? QStringLiteral("(%1)").arg(device_)
                                      : QStringLiteral("(%1: %2)").arg(device_, problem_));
}

QString PortSession::ConnectionText() const
{
    if (port_.IsOpen()) {
        return number_ ? QStringLiteral("%1: %2").arg(Name(), device_) : device_;
    }
    // lost_ outranks problem_ and stays set until the next OpenChosen.
    if (lost_) {
        return QStringLiteral("Spojení ztraceno: %1").arg(device_);
    }
    QString text = number_ ? QStringLiteral("%1: %2 nepřipojeno").arg(Name(), device_)
                           : QStringLiteral("%1 nepřipojeno").arg(device_);
    if (!problem_.isEmpty()) {
        text += QStringLiteral(" (%1)").arg(problem_);
    }
    return text;
}

}  // namespace voskar
