#pragma once
// TCP client of the message frame: connects to a dotted IPv4 address, runs one receive thread per
// connection, offers one synchronous request/reply call and hands every other frame, and the end
// of the connection by an error, to the derived class on the receive thread.
//
// A derived class must call NetClose() in its own destructor: the receive thread calls its
// overrides, which must not run once the derived part is gone.

#include "common/MessageFrame.h"

#include <cstdint>
#include <string>

struct NuNetClient_Impl;

class NuNetClient {
public:
    // Failure codes, each naming the site that fails.
    static constexpr int kErrSocketCreate = -238;
    static constexpr int kErrNonBlocking = -244;
    static constexpr int kErrConnectWait = -273;
    static constexpr int kErrConnectFailed = -268;
    static constexpr int kErrNotConnected = -363;
    static constexpr int kErrSendIncomplete = -388;
    static constexpr int kErrReplyTimeout = -405;
    static constexpr int kErrWaitFailed = -413;
    static constexpr int kErrSelect = -119;
    static constexpr int kErrClosedInHeader = -138;
    static constexpr int kErrBodyTooLong = -146;
    static constexpr int kErrClosedInBody = -184;

    static constexpr uint32_t kDefaultReplyTimeoutMs = 90000;
    static constexpr uint32_t kDefaultSendTimeoutMs = 20000;

    // What differs between the programs that carry this client: the code of each failure and the
    // longest body the receive thread takes. The room client's values by default.
    struct Settings {
        int socketCreate = kErrSocketCreate;
        int nonBlocking = kErrNonBlocking;
        int connectWait = kErrConnectWait;
        int connectFailed = kErrConnectFailed;
        int notConnected = kErrNotConnected;
        int sendIncomplete = kErrSendIncomplete;
        int replyTimeout = kErrReplyTimeout;
        int waitFailed = kErrWaitFailed;
        int select = kErrSelect;
        int closedInHeader = kErrClosedInHeader;
        int bodyTooLong = kErrBodyTooLong;
        int closedInBody = kErrClosedInBody;
        uint32_t maxBody = kMaxFrameBody;
    };

    NuNetClient();
    explicit NuNetClient(const Settings& settings);
    virtual ~NuNetClient();
    NuNetClient(const NuNetClient&) = delete;
    NuNetClient& operator=(const NuNetClient&) = delete;

    // 1 connected (receive thread running), 0 failed with the code in *error. Ends an earlier
    // connection of this object first, without an error report.
    int NetConnect(const std::string& address, int port, int* error);

    // Sends one frame and waits for the frame whose id is `awaitedId`; 1 with its body in *reply,
    // or 0 with the code in *error (written only on failure). A frame that cannot be sent whole
    // closes the connection, so the stream never carries half a frame. When the connection ends
    // during the wait, the wait ends with the receive thread's code. At most one call per object
    // at a time. Neither this nor NetConnect may be called from OnRecv or OnError.
    int NetSendAndRecvEvent(uint32_t id, const std::string& body, uint32_t awaitedId, std::string* reply, int* error);

    // Stops the receive thread (waiting at most 10 s) and closes the socket. Never reports an error.
    void NetClose();

    // Bounds of the send-and-wait: the reply wait, and the wait for the socket to take the frame.
    void SetReplyTimeout(uint32_t milliseconds);
    void SetSendTimeout(uint32_t milliseconds);

    // Never called by the client itself.
    virtual int Reserved() = 0;
    // Every complete frame that is not the awaited reply; `body` is valid during the call only.
    virtual int OnRecv(uint32_t id, const std::string& body) = 0;
    // Once, when the receive thread ends because of an error (a negative code of this class, or
    // a positive socket error code).
    virtual int OnError(int error) = 0;

private:
    NuNetClient_Impl* m_impl;
};
