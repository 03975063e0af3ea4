#pragma once
// The plug-in's TCP client to the game server: the message frame over one connection, one receive
// thread that polls every 5 ms, one synchronous request/reply call, and every other message (and
// the end of the connection by itself) handed to the derived class on the receive thread.
//
// A derived class must call NetClose() in its own destructor: the receive thread calls its
// overrides, which must not run once the derived part is gone.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace gopherbash {

struct NuNetClient_Impl;

class NuNetClient {
public:
    // Failure codes, each naming the site that fails.
    static constexpr int kErrSocketCreate = -274;
    static constexpr int kErrNonBlocking = -281;
    static constexpr int kErrConnectFailed = -307;  // refused, unreachable, or not a dotted IPv4 address
    static constexpr int kErrConnectWait = -314;
    static constexpr int kErrSendNoSocket = -369;
    static constexpr int kErrSendFailed = -394;
    static constexpr int kErrNotConnected = -411;
    static constexpr int kErrReplyTimeout = -442;

    // The receive buffer, and so the longest body the server may send.
    static constexpr uint32_t kMaxBody = 65536;
    static constexpr uint32_t kReplyTimeoutMs = 90000;

    NuNetClient();
    virtual ~NuNetClient();
    NuNetClient(const NuNetClient&) = delete;
    NuNetClient& operator=(const NuNetClient&) = delete;

    // 1 connected (receive thread running), 0 failed. An empty or missing address returns 0 without
    // touching *error; otherwise an earlier connection is closed first and *error is 0 or the code.
    int NetConnect(const char* address, int port, int* error);
    // Sends one frame whole; 1, or 0 with the code in *error.
    int NetSendEvent(uint32_t id, const std::string& body, int* error);
    // Sends one frame and waits for the message `awaitedId`; 1 with its body in *reply, or 0. When
    // the connection ends during the wait, it returns 0 at once and leaves *error as it was. One
    // call at a time per object; never from OnRecv or OnClose.
    int NetSendAndRecvEvent(uint32_t id, const std::string& body, uint32_t awaitedId, std::string* reply, int* error);
    // Stops and joins the receive thread; no OnClose follows. Never from OnRecv or OnClose.
    void NetClose();

    void SetReplyTimeout(uint32_t milliseconds);

protected:
    // Every complete message that is not the awaited reply; on the receive thread.
    virtual void OnRecv(uint32_t id, const std::string& body) = 0;
    // The connection ended by itself (server closed, read error, bad header); on the receive thread.
    virtual void OnClose(int error) = 0;

private:
    void ThreadRecvProc();
    // Returns when the run flag is cleared or the connection ends.
    void ReceiveLoop(int socket);
    void Deliver(uint32_t id, const unsigned char* body, size_t size);
    void EndReceive(int socket);

    std::unique_ptr<NuNetClient_Impl> m_impl;
};

}  // namespace gopherbash
