#pragma once
// Socket connects, waits and whole-frame sends on non-blocking sockets, shared by the TCP clients.

#include <cstddef>
#include <cstdint>
#include <string>

enum class SocketWaitFor { Read, Write };

// Starts the socket library (version 2.0) the first time any client of the process asks.
void StartWinsockOnce();

// Waits until the socket is readable or writable: >0 ready, 0 time-out, <0 error
// (WSAGetLastError() tells which). poll() in place of select(): a descriptor number above
// FD_SETSIZE must not overflow a descriptor set.
int WaitSocket(int socket, SocketWaitFor what, uint32_t timeoutMs);

// No time-out for WaitSocketOrWake.
inline constexpr uint32_t kWaitForever = UINT32_MAX;
// Returned by WaitSocketOrWake when `wakeFd` became readable.
inline constexpr int kSocketWaitWoken = 2;

// As WaitSocket, and also ends as soon as `wakeFd` (an eventfd another thread writes to stop the
// waiter; -1 for none) becomes readable: kSocketWaitWoken then, whatever the socket's state.
int WaitSocketOrWake(int socket, SocketWaitFor what, int wakeFd, uint32_t timeoutMs);

// The codes a client gives each failure of a connect.
struct ConnectCodes {
    int socketCreate;   // no socket
    int nonBlocking;    // cannot be made non-blocking
    int connectWait;    // not writable within the time-out, or the wait failed
    int connectFailed;  // a bad address or port, or the connection failed
};

// Connects a new non-blocking, close-on-exec TCP socket with keep-alive probes (after 30 s of
// silence, every 10 s, 3 unanswered end it) to a dotted IPv4 address, waiting at most
// `timeoutMs` (and no longer than until `wakeFd` is readable, which fails the wait); returns it,
// or -1 with the failure's code in *error.
int ConnectSocket(const std::string& address, int port, uint32_t timeoutMs, const ConnectCodes& codes, int* error,
                  int wakeFd = -1);

// Sends every byte, waiting for the socket to take more within `timeoutMs` in all. False on an
// error or at the time-out; *sent (when given) then tells how much went out, and a caller must
// close a connection that carries part of a frame.
bool SendWhole(int socket, const std::string& bytes, uint32_t timeoutMs, size_t* sent = nullptr);
