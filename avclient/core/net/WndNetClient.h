#pragma once
// The room client's TCP client for request/reply servers whose other messages belong to a window
// (the room server, and the hall server during the developer sign-in). One receive thread per
// connection hands the awaited reply to the waiting caller and everything else to the target.

#include "common/FrameClient.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class NetEventTarget;

class WndNetClient : private FrameClientSink {
public:
    // Failure codes, each naming the site that fails.
    static constexpr int kErrSocketCreate = -241;
    static constexpr int kErrNonBlocking = -247;
    static constexpr int kErrConnectWait = -276;
    static constexpr int kErrConnectFailed = -271;
    static constexpr int kErrSendNotConnected = -322;
    static constexpr int kErrSendIncomplete = -337;
    static constexpr int kErrNotConnected = -350;
    static constexpr int kErrExchangeIncomplete = -375;
    static constexpr int kErrReplyTimeout = -392;
    static constexpr int kErrWaitFailed = -400;
    static constexpr int kErrSelect = -110;
    static constexpr int kErrClosedInHeader = -129;
    static constexpr int kErrBodyTooLong = -137;
    static constexpr int kErrClosedInBody = -175;

    // Whether a send-and-wait that failed with `error` had written its frame whole before it
    // failed: the server may have had the request, and may act on it.
    static constexpr bool SentWhole(int error) { return error != kErrNotConnected && error != kErrExchangeIncomplete; }

    static constexpr uint32_t kDefaultReplyTimeoutMs = 90000;
    static constexpr uint32_t kConnectTimeoutMs = FrameClient::kConnectTimeoutMs;

    WndNetClient();
    ~WndNetClient();
    WndNetClient(const WndNetClient&) = delete;
    WndNetClient& operator=(const WndNetClient&) = delete;

    // Connects to a dotted IPv4 address; 1, or 0 with the code in *error. The target (may be null:
    // unawaited frames are then dropped and errors unreported) is kept even when the connect fails.
    int NetConnect(NetEventTarget* target, const std::wstring& address, int port, int* error);

    // Sends one frame without waiting for an answer; 1, or 0 with the code in *error.
    int NetSendEvent(uint32_t id, const std::string& body, int* error);

    // Sends one frame and waits for the frame whose id is `awaitedId`: 1 with its body in *reply,
    // or 0 with the code in *error (written only on failure). A connection that ends during the
    // wait ends the wait with the receive thread's code. One call at a time.
    int NetSendAndRecvEvent(uint32_t id, const std::string& body, uint32_t awaitedId, std::string* reply, int* error);

    // Stops the receive thread without a report; it closes its socket as it leaves. Then tells the
    // target (OnNetClosed), which must outlive this client.
    void NetClose();

    // Breaks the connection as if it had failed: the receive thread leaves with kErrSelect and
    // reports it to the target. Nothing more is sent on it.
    void CloseSocket();
    // From CloseSocket (or a send that broke off half-way) until the next NetConnect.
    bool Broken() const { return m_client.Broken(); }
    // From a connect until the receive thread has ended the connection.
    bool Connected() const { return m_client.Connected(); }

    // Ends a send-and-wait under way, and every later one, at once with kErrWaitFailed: the owner
    // is stopping. Any thread.
    void AbandonWaits();

    // Signalled from the start of NetClose until the next NetConnect: a target that hands reports
    // to another thread stops handing them over then, as that thread may be the one closing.
    HANDLE ClosingEvent() const { return m_client.ClosingEvent(); }
    bool Closing() const { return m_client.Closing(); }

    // The first network adapter's address as "%02X-%02X-%02X-%02X-%02X-%02X"; 0 for a null text,
    // a size below 18, or no adapter.
    static int GetMacAddress(char* text, int size);

    void SetReplyTimeout(uint32_t milliseconds) { m_replyTimeoutMs = milliseconds; }
    void SetConnectTimeout(uint32_t milliseconds) { m_client.SetConnectTimeout(milliseconds); }

    // Answers every send-and-wait in place of the server, for feeding the room's reply handlers
    // bodies that did not come from one: true with the reply, or false for a lost exchange
    // (kErrWaitFailed). Such a client connects nowhere: NetConnect fails with kErrConnectFailed.
    // Set before the first exchange; an empty source (the default) uses the connection.
    using ReplySource = std::function<bool(uint32_t id, const std::string& body, std::string* reply)>;
    void SetReplySource(ReplySource source) { m_replySource = std::move(source); }

private:
    void OnFrame(uint32_t id, std::string& body) override;
    void OnEnd(int error) override;
    void OnBurstEnd() override;

    std::atomic<NetEventTarget*> m_target{nullptr};
    std::atomic<uint32_t> m_replyTimeoutMs{kDefaultReplyTimeoutMs};
    FrameClient m_client;
    ReplySource m_replySource;
};
