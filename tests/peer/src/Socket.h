#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Signal.h"

namespace kqpeer {

// A loopback listening socket on *port, or on an ephemeral port (written to *port) when it is 0;
// -1 on failure.
int ListenLoopback(uint16_t* port);
// Waits until the listener has a client and accepts it (non-blocking, close-on-exec); -1 when
// the signal fired or accept failed.
int AcceptClient(int listener, const Signal& stop);
// Waits for the events on fd; false when the signal fired first or poll failed.
bool WaitIo(int fd, short events, const Signal& stop);
// Writes every byte, waiting for writability as needed; false on error or stop.
bool SendAll(int fd, std::string_view bytes, const Signal& stop);
// Receives what is there after waiting for readability: >0 bytes, 0 end of stream, -1 error/stop.
long RecvSome(int fd, char* buffer, size_t size, const Signal& stop);

}  // namespace kqpeer
