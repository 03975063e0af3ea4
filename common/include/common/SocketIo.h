#pragma once
// Waits until a socket is readable or writable. poll() in place of select(): a descriptor number
// above FD_SETSIZE must not overflow a descriptor set.

#include <cstdint>

enum class SocketWaitFor { Read, Write };

// >0 ready, 0 time-out, <0 error (WSAGetLastError() tells which).
int WaitSocket(int socket, SocketWaitFor what, uint32_t timeoutMs);
