#include "Signal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace kqpeer {

Signal::Signal() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (fd_ < 0) std::abort();  // a peer that cannot be stopped would hang the test run
}

Signal::~Signal() { close(fd_); }

void Signal::Fire() {
  if (fired_.exchange(true)) return;
  const uint64_t one = 1;
  (void)!write(fd_, &one, sizeof one);
}

bool Signal::SleepFor(std::chrono::milliseconds duration) const {
  if (Fired()) return false;
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, static_cast<int>(duration.count())) == 0;
}

}  // namespace kqpeer
