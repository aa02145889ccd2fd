// Reading a file on POSIX systems: opened without blocking, so that a pipe without a writer
// opens at once, and each read waited for only as long as a stall may last.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ios>
#include <streambuf>
#include <vector>

#include "input_file.h"

namespace voskar {

// A stream buffer over the descriptor. A failure or a stall throws from underflow, which the
// stream takes as a read error (badbit), never as the end of the file.
class InputFile::Source final : public std::streambuf {
public:
    explicit Source(int fd) : fd_(fd) {}
    ~Source() override { ::close(fd_); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    bool Stalled() const { return stalled_; }
    bool NothingArrived() const { return !arrived_; }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        for (;;) {
            // A regular file is always ready; a pipe without a writer is not ready until one
            // comes, and then has data or has ended (POLLHUP).
            pollfd ready{fd_, POLLIN, 0};
            const int polled = ::poll(&ready, 1, StallLimitMs);
            if (polled < 0 && errno == EINTR) {
                continue;
            }
            if (polled == 0) {
                stalled_ = true;
                throw std::ios_base::failure("nothing arrived");
            }
            if (polled < 0) {
                throw std::ios_base::failure("poll failed");
            }
            const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
            if (n > 0) {
                arrived_ = true;
                setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
                return traits_type::to_int_type(*gptr());
            }
            if (n == 0) {
                return traits_type::eof();
            }
            if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
                throw std::ios_base::failure("read failed");
            }
        }
    }

private:
    int fd_;
    std::vector<char> buffer_ = std::vector<char>(64 * 1024);
    bool stalled_ = false;
    bool arrived_ = false;
};

InputFile::InputFile(const std::filesystem::path& path)
{
    // O_NONBLOCK: a pipe opens without waiting for a writer, a terminal without waiting for its
    // line; it does nothing to a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        openError_ = std::error_code(errno, std::generic_category());
        return;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || S_ISDIR(opened.st_mode)) {
        openError_ = S_ISDIR(opened.st_mode) ? std::make_error_code(std::errc::is_a_directory)
                                             : std::error_code(errno, std::generic_category());
        ::close(fd);
        return;
    }
    pipe_ = S_ISFIFO(opened.st_mode);
    source_ = std::make_unique<Source>(fd);
    stream_ = std::make_unique<std::istream>(source_.get());
    state_ = State::Open;
}

InputFile::~InputFile() = default;

bool InputFile::Stalled() const
{
    return source_ && source_->Stalled();
}

bool InputFile::NothingArrived() const
{
    return source_ && source_->NothingArrived();
}

}  // namespace voskar
