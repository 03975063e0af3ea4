#include "Signal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace kqpeer {

Signal::Signal() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_fd < 0) std::abort();  // a peer that cannot be stopped would hang the test run
}

Signal::~Signal() { close(m_fd); }

void Signal::Fire() {
    if (m_fired.exchange(true)) return;
    const uint64_t one = 1;
    (void)!write(m_fd, &one, sizeof one);
}

bool Signal::SleepFor(std::chrono::milliseconds duration) const {
    if (Fired()) return false;
    pollfd p{m_fd, POLLIN, 0};
    return poll(&p, 1, static_cast<int>(duration.count())) == 0;
}

}  // namespace kqpeer
