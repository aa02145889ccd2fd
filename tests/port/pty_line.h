#pragma once

// The virtual module's device from the test's side: raw bytes both ways, no line settings.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

namespace voskar::test {

class PtyLine {
public:
    explicit PtyLine(const QString& device) : fd_(::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY)) {}
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;
    ~PtyLine()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    bool IsOpen() const { return fd_ >= 0; }

    bool Send(const QByteArray& message)
    {
        return ::write(fd_, message.constData(), static_cast<std::size_t>(message.size())) == message.size();
    }

    // Collects what comes back until size bytes or the time is up.
    QByteArray Receive(int size, int ms = 3000)
    {
        QByteArray reply;
        const QDeadlineTimer deadline(ms);
        while (reply.size() < size && !deadline.hasExpired()) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(deadline.remainingTime())) <= 0) {
                break;
            }
            char chunk[64];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n > 0) {
                reply.append(chunk, static_cast<int>(n));
            }
        }
        return reply;
    }

    // Sends request and collects what comes back until size bytes or the time is up.
    QByteArray Ask(const QByteArray& request, int size, int ms = 3000)
    {
        return Send(request) ? Receive(size, ms) : QByteArray();
    }

private:
    int fd_;
};

}  // namespace voskar::test
