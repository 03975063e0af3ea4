#pragma once

#include <cstddef>

#include "peer/Frame.h"
#include "peer/OutFrame.h"

namespace kqpeer {

// Sees a frame peer's traffic as it happens: a connection accepted, each frame received (before
// its handler runs) and each frame queued for sending, and the client ending its side. Called on
// the connections' threads.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void Opened(size_t connection) = 0;
    virtual void Received(size_t connection, const Frame& frame) = 0;
    virtual void Sent(size_t connection, const OutFrame& frame) = 0;
    virtual void Gone(size_t connection) = 0;
};

}  // namespace kqpeer
