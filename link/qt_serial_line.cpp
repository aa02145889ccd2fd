#include "qt_serial_line.h"

#include <QFileInfo>

#include <climits>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace voskar {

namespace {

// A terminal whose other end is gone (a pseudo-terminal's master closed, an adapter unplugged)
// reads as end of file for ever after, which QSerialPort reports as a read error, again at every
// wake-up of its notifier.
bool HungUp([[maybe_unused]] const QSerialPort& port)
{
#ifdef Q_OS_UNIX
    pollfd fd{static_cast<int>(port.handle()), POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    return false;
#endif
}

}  // namespace

QtSerialLine::QtSerialLine()
{
    QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                     [this](QSerialPort::SerialPortError error) { OnError(error); });
    QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] {
        if (dataArrived_) {
            dataArrived_();
        }
    });
}

QtSerialLine::~QtSerialLine()
{
    Close();
}

bool QtSerialLine::Open(const QString& device)
{
    Close();
    ++opened_;
    ++connection_;
    openError_.clear();
    QString location = device;
#ifdef Q_OS_UNIX
    // QSerialPort guards a device with a lock file named after the path it is given, so the same
    // device reached through a symbolic link would get a second lock. The real path gets one.
    const QFileInfo info(location);
    if (!info.exists()) {
        openError_ = QStringLiteral("No such file or directory");
        return false;
    }
    location = info.canonicalFilePath();
#endif
    port_.setPortName(location);
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        openError_ = port_.errorString();
        port_.clearError();
        return false;
    }
    // DTR and RTS stay inactive. Pseudo-terminals and some adapters refuse to set them; the port
    // is open all the same.
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    // Whatever the device collected before we opened it belongs to nobody's request.
    port_.clear(QSerialPort::Input);
    port_.clearError();
    return true;
}

void QtSerialLine::Close()
{
    if (port_.isOpen()) {
        port_.close();
        ++connection_;
    }
    port_.clearError();
}

bool QtSerialLine::IsOpen() const
{
    return port_.isOpen();
}

int QtSerialLine::QueuedCount()
{
    if (!port_.isOpen()) {
        return 0;
    }
    if (port_.error() == QSerialPort::ResourceError) {
        Close();
        return 0;
    }
    // Line errors (framing, parity, overrun) are neither reported nor allowed to stop the line.
    port_.clearError();
    const qint64 waiting = port_.bytesAvailable();
    return waiting > INT_MAX ? INT_MAX : static_cast<int>(waiting);
}

void QtSerialLine::DiscardInput()
{
    if (port_.isOpen()) {
        port_.clear(QSerialPort::Input);
    }
}

Bytes QtSerialLine::Read(int count)
{
    if (!port_.isOpen() || count <= 0) {
        return {};
    }
    // Only what the notifier has already taken in: QSerialPort::read never waits for more.
    const QByteArray data = port_.read(count);
    return Bytes(data.begin(), data.end());
}

void QtSerialLine::Write(const Bytes& message)
{
    if (!port_.isOpen() || message.empty()) {
        return;
    }
    port_.write(reinterpret_cast<const char*>(message.data()), static_cast<qint64>(message.size()));
    // Out now, not when the event loop next looks at the port: the engine's timing counts from here.
    port_.flush();
}

QString QtSerialLine::OpenError() const
{
    return openError_;
}

void QtSerialLine::OnError(QSerialPort::SerialPortError error)
{
    // A device that vanished would keep waking the notifier. Closing it makes every later exchange
    // a missing reply. The close waits for the event loop, out of QSerialPort's own notification,
    // and is dropped if the port was reopened meanwhile.
    if (!port_.isOpen()) {
        return;
    }
    if (error == QSerialPort::ResourceError || (error == QSerialPort::ReadError && HungUp(port_))) {
        const unsigned opened = opened_;
        QMetaObject::invokeMethod(
            &port_,
            [this, opened] {
                if (opened == opened_) {
                    Close();
                }
            },
            Qt::QueuedConnection);
    }
}

}  // namespace voskar
