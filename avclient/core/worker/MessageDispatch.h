#pragma once
// The one way a panel reaches the servers: it posts a command code and a serialised payload,
// which the worker thread takes from the room window's queue and dispatches.

#include <cstdint>
#include <string>

class MessageDispatch {
public:
    // Any thread; never blocks on a request and never fails.
    virtual void PostCommand(uint32_t code, const std::string& body) = 0;
    virtual ~MessageDispatch() = default;
};
