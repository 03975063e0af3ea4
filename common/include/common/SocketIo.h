#pragma once
// Socket waits and whole-frame sends on non-blocking sockets, shared by the TCP clients.

#include <cstdint>
#include <string>

enum class SocketWaitFor { Read, Write };

// Waits until the socket is readable or writable: >0 ready, 0 time-out, <0 error
// (WSAGetLastError() tells which). poll() in place of select(): a descriptor number above
// FD_SETSIZE must not overflow a descriptor set.
int WaitSocket(int socket, SocketWaitFor what, uint32_t timeoutMs);

// Sends every byte, waiting for the socket to take more within `timeoutMs` in all. False on an
// error or at the time-out; the caller must then close the connection, since part of the bytes
// may be on the wire.
bool SendWhole(int socket, const std::string& bytes, uint32_t timeoutMs);
