#include "common/NuNetClient.h"

#include "common/FrameClient.h"
#include "common/SocketIo.h"

#include "platform/Win32.h"

#include <atomic>
#include <mutex>

namespace {

// One counter for the send-and-wait of every client of the process; the first frame carries 0.
std::atomic<uint32_t> g_sendAndWaitSequence{0};

constexpr FrameClientCodes kCodes{
    {NuNetClient::kErrSocketCreate, NuNetClient::kErrNonBlocking, NuNetClient::kErrConnectWait,
     NuNetClient::kErrConnectFailed},
    NuNetClient::kErrSelect,
    NuNetClient::kErrClosedInHeader,
    NuNetClient::kErrBodyTooLong,
    NuNetClient::kErrClosedInBody};

}  // namespace

// Hands the frame client's reports to the derived class's overrides.
struct NuNetClient_Impl final : FrameClientSink {
    explicit NuNetClient_Impl(NuNetClient& owner) : owner(owner), client(kCodes, *this) {}

    void OnFrame(uint32_t id, std::string& body) override { owner.OnRecv(id, body); }
    void OnEnd(int error) override { owner.OnError(error); }

    NuNetClient& owner;
    FrameClient client;
    std::atomic<uint32_t> replyTimeoutMs{NuNetClient::kDefaultReplyTimeoutMs};
};

NuNetClient::NuNetClient() : impl_(new NuNetClient_Impl(*this)) { StartWinsockOnce(); }

NuNetClient::~NuNetClient() {
    NetClose();
    delete impl_;
}

void NuNetClient::SetReplyTimeout(uint32_t milliseconds) { impl_->replyTimeoutMs = milliseconds; }

void NuNetClient::SetSendTimeout(uint32_t milliseconds) { impl_->client.SetSendTimeout(milliseconds); }

int NuNetClient::NetConnect(const std::string& address, int port, int* error) {
    int local = 0;
    int* code = error != nullptr ? error : &local;
    *code = impl_->client.Connect(address, port);
    return *code == 0 ? 1 : 0;
}

void NuNetClient::NetClose() { impl_->client.Close(); }

int NuNetClient::NetSendAndRecvEvent(uint32_t id, const std::string& body, uint32_t awaitedId, std::string* reply,
                                     int* error) {
    int local = 0;
    int* code = error != nullptr ? error : &local;
    int lost = 0;
    switch (impl_->client.SendAndWait(id, body, g_sendAndWaitSequence, awaitedId, impl_->replyTimeoutMs, reply,
                                      &lost)) {
        case FrameClient::Waited::Replied:
            return 1;
        case FrameClient::Waited::NotConnected:
            *code = kErrNotConnected;
            return 0;
        case FrameClient::Waited::NotSent:
        case FrameClient::Waited::SentPart:
            // The stream may carry part of a frame: the connection ends, quietly.
            NetClose();
            *code = kErrSendIncomplete;
            return 0;
        case FrameClient::Waited::TimedOut:
            *code = kErrReplyTimeout;
            return 0;
        case FrameClient::Waited::Lost:
            *code = lost != 0 ? lost : kErrNotConnected;
            return 0;
    }
    *code = kErrWaitFailed;
    return 0;
}
