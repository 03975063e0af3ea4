#include "shared/TestHold.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace setup {

void HoldForTest(const std::string& point) {
    const char* at = std::getenv("KQ_SETUP_HOLD_AT");
    const char* gate = std::getenv("KQ_SETUP_HOLD_GATE");
    if (!at || !gate || point != at) return;
    // Opening a FIFO for reading blocks until the test opens it for writing; its close ends the hold.
    const int fd = open(gate, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char buffer[64];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno != EINTR)) break;
    }
    close(fd);
}

}  // namespace setup
