#pragma once

#include <chrono>

namespace kqpeer {

// Waits in tests are generous: they end early when the awaited event happens. A sanitized build
// runs several times slower (its tests' time limits are five times as long): a program under test
// that starts up before it connects can take more than ten seconds on a machine with no core to
// spare, so its waits are three times as long.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kPeerWaitFactor = 3;
#else
constexpr int kPeerWaitFactor = 1;
#endif
constexpr std::chrono::milliseconds kPeerWait{10000 * kPeerWaitFactor};

}  // namespace kqpeer
