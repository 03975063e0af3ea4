/*
 * Gives derived classes a message connection with callbacks and a blocking request-and-reply call.
 * The work is done by a FrameClient held in NuNetClient_Impl, which passes incoming frames to
 * OnRecv and the end of the connection to OnError. Results of that client are translated here into
 * 1 or 0 plus an error code taken from Settings, so each user can have its own set of codes.
 */
#include "common/NuNetClient.h"

#include "common/FrameClient.h"
#include "common/SocketIo.h"

#include "platform/Win32.h"

#include <atomic>
#include <mutex>

namespace {

// One counter for the send-and-wait of every client of the process; the first frame carries 0.
std::atomic<uint32_t> g_sendAndWaitSequence{0};

FrameClientCodes FrameCodesOf(const NuNetClient::Settings& s) {
    return {{s.socketCreate, s.nonBlocking, s.connectWait, s.connectFailed},
            s.select,
            s.closedInHeader,
            s.bodyTooLong,
            s.closedInBody};
}

}  // namespace

// Hands the frame client's reports to the derived class's overrides.
struct NuNetClient_Impl final : FrameClientSink {
    NuNetClient_Impl(NuNetClient& owner, const NuNetClient::Settings& settings)
        : owner(owner), settings(settings), client(FrameCodesOf(settings), *this, settings.maxBody) {}

    void OnFrame(uint32_t id, std::string& body) override { owner.OnRecv(id, body); }
    void OnEnd(int error) override { owner.OnError(error); }

    NuNetClient& owner;
    const NuNetClient::Settings settings;
    FrameClient client;
    // Atomic, so the time-out can be changed on one thread while another is starting a request.
    std::atomic<uint32_t> replyTimeoutMs{NuNetClient::kDefaultReplyTimeoutMs};
};

NuNetClient::NuNetClient() : NuNetClient(Settings{}) {}

NuNetClient::NuNetClient(const Settings& settings) : m_impl(new NuNetClient_Impl(*this, settings)) {
    StartWinsockOnce();
}

NuNetClient::~NuNetClient() {
    // Closing comes before the delete because the frame client being closed lives inside m_impl.
    NetClose();
    delete m_impl;
}

void NuNetClient::SetReplyTimeout(uint32_t milliseconds) { m_impl->replyTimeoutMs = milliseconds; }

void NuNetClient::SetSendTimeout(uint32_t milliseconds) { m_impl->client.SetSendTimeout(milliseconds); }

int NuNetClient::NetConnect(const std::string& address, int port, int* error) {
    int local = 0;
    // Callers may pass null for error; the code then goes into a local and is dropped.
    int* code = error != nullptr ? error : &local;
    *code = m_impl->client.Connect(address, port);
    return *code == 0 ? 1 : 0;
}

void NuNetClient::NetClose() { m_impl->client.Close(); }

int NuNetClient::NetSendAndRecvEvent(uint32_t id, const std::string& body, uint32_t awaitedId, std::string* reply,
                                     int* error) {
    int local = 0;
    int* code = error != nullptr ? error : &local;
    const Settings& codes = m_impl->settings;
    int lost = 0;
    switch (
        m_impl->client.SendAndWait(id, body, g_sendAndWaitSequence, awaitedId, m_impl->replyTimeoutMs, reply, &lost)) {
    // Success leaves *error as it was, unlike NetConnect, which stores 0, so the return value has
    // to be looked at first.
    case FrameClient::Waited::Replied: return 1;
    case FrameClient::Waited::NotConnected: *code = codes.notConnected; return 0;
    case FrameClient::Waited::NotSent:
    case FrameClient::Waited::SentPart:
        // The stream may carry part of a frame: the connection ends, quietly.
        NetClose();
        *code = codes.sendIncomplete;
        return 0;
    // A late reply leaves the stream intact, so the connection is not closed here.
    case FrameClient::Waited::TimedOut: *code = codes.replyTimeout; return 0;
    // The cause of the loss is passed on when there is one; a lost of 0 becomes notConnected.
    case FrameClient::Waited::Lost: *code = lost != 0 ? lost : codes.notConnected; return 0;
    }
    *code = codes.waitFailed;
    return 0;
}
