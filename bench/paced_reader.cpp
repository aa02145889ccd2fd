// Reads a module's 817 bytes as fast as its replies allow: each read request goes out as soon as
// the reply to the one before has fully arrived. bench/virtual_module.sh times the virtual module
// with it, against the limit of the line.
//
//   voskar-paced-reader DEVICE [BYTES]    prints the seconds taken; exit 1 when a reply is missing

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "protocol.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: voskar-paced-reader DEVICE [BYTES]\n");
        return 2;
    }
    const int bytes = argc == 3 ? std::atoi(argv[2]) : 817;
    const int fd = ::open(argv[1], O_RDWR | O_NOCTTY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int address = 0; address < bytes; ++address) {
        const auto request = voskar::ReadRequest(address);
        if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
            std::perror("write");
            return 1;
        }
        std::uint8_t reply[2];
        std::size_t got = 0;
        while (got < sizeof reply) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) {
                std::fprintf(stderr, "no reply at address %d\n", address);
                return 1;
            }
            const ssize_t n = ::read(fd, reply + got, sizeof reply - got);
            if (n > 0) {
                got += static_cast<std::size_t>(n);
            }
        }
    }
    std::printf("%.3f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    ::close(fd);
    return 0;
}
