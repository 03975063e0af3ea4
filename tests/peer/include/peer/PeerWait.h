#pragma once

#include <chrono>

namespace kqpeer {

// Waits in tests are generous: they end early when the awaited event happens.
constexpr std::chrono::milliseconds kPeerWait{10000};

}  // namespace kqpeer
