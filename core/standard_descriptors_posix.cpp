/*
 * Fills each closed descriptor 0, 1 and 2 with /dev/null, read-only for input and write-only for
 * output, and returns false at the first failure.
 */
#include "standard_descriptors.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace voskar {

bool HoldStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        const int held = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (held < 0) {
            return false;
        }
        // open takes the lowest free number, which is fd once lower places are filled; dup2 covers
        // anything else.
        if (held != fd) {
            const bool moved = ::dup2(held, fd) == fd;
            ::close(held);
            if (!moved) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace voskar
