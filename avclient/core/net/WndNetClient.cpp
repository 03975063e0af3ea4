/*
 * Wraps one FrameClient, translating its outcomes into this class's error codes and its callbacks
 * into calls on the current target. NetConnect closes the earlier connection before it replaces
 * the target, so the old target hears of that close. Sends and exchanges fill the error only on
 * failure, and a frame cut off half-way breaks the connection. With a reply source set, exchanges
 * are answered locally and connecting fails.
 */
#include "core/net/WndNetClient.h"

#include "core/net/NetEventTarget.h"

#include "common/Utilities.h"

#include <cstdio>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>

namespace {

// Each kind of send has a process-wide running number; receivers read it and ignore it.
std::atomic<uint32_t> g_plainSendSequence{0};
std::atomic<uint32_t> g_exchangeSequence{0};

// Values are matched to FrameClientCodes by position, so a reordering would compile and report the
// wrong failure.
constexpr FrameClientCodes kCodes{{WndNetClient::kErrSocketCreate, WndNetClient::kErrNonBlocking,
                                   WndNetClient::kErrConnectWait, WndNetClient::kErrConnectFailed},
                                  WndNetClient::kErrSelect,
                                  WndNetClient::kErrClosedInHeader,
                                  WndNetClient::kErrBodyTooLong,
                                  WndNetClient::kErrClosedInBody};

}  // namespace

WndNetClient::WndNetClient() : m_client(kCodes, *this) {}

WndNetClient::~WndNetClient() { NetClose(); }

int WndNetClient::NetConnect(NetEventTarget* target, const std::wstring& address, int port, int* error) {
    NetClose();  // the earlier connection's reports go with it
    m_target = target;
    if (m_replySource) {
        *error = kErrConnectFailed;  // a client fed by a reply source reaches no server
        return 0;
    }
    std::string narrow;
    WideToAnsi(address, &narrow);
    *error = m_client.Connect(narrow, port);
    // Success also writes *error, with 0, unlike the send methods, which leave it alone.
    return *error == 0 ? 1 : 0;
}

int WndNetClient::NetSendEvent(uint32_t id, const std::string& body, int* error) {
    switch (m_client.Send(id, body, g_plainSendSequence)) {
    case FrameClient::Sent::Whole: return 1;
    case FrameClient::Sent::NotConnected: *error = kErrSendNotConnected; return 0;
    case FrameClient::Sent::Part:
        // Half a frame on the wire would garble every later one: the connection ends instead.
        CloseSocket();
        break;
    // With no byte written the stream is still in step, so the connection stays up.
    case FrameClient::Sent::Nothing: break;
    }
    *error = kErrSendIncomplete;
    return 0;
}

int WndNetClient::NetSendAndRecvEvent(uint32_t id, const std::string& body, uint32_t awaitedId, std::string* reply,
                                      int* error) {
    // The awaited id and the timeout play no part here: the source's reply is taken as it comes.
    if (m_replySource) {
        if (m_replySource(id, body, reply)) {
            return 1;
        }
        *error = kErrWaitFailed;
        return 0;
    }
    int lost = 0;
    switch (m_client.SendAndWait(id, body, g_exchangeSequence, awaitedId, m_replyTimeoutMs, reply, &lost)) {
    case FrameClient::Waited::Replied: return 1;
    case FrameClient::Waited::NotConnected: *error = kErrNotConnected; return 0;
    case FrameClient::Waited::SentPart:
        CloseSocket();
        *error = kErrExchangeIncomplete;
        return 0;
    // Shares its code with SentPart, since SentWhole reads that code as a request not written
    // whole; a timeout counts as one the server may have had.
    case FrameClient::Waited::NotSent: *error = kErrExchangeIncomplete; return 0;
    case FrameClient::Waited::TimedOut: *error = kErrReplyTimeout; return 0;
    // A code from the connection's end, such as -129, is passed on; 0 becomes -400.
    case FrameClient::Waited::Lost: *error = lost != 0 ? lost : kErrWaitFailed; return 0;
    }
    *error = kErrWaitFailed;
    return 0;
}

// The target stays set, so it is told on every close, the destructor's included, and must accept
// repeated calls.
void WndNetClient::NetClose() {
    m_client.Close();
    if (NetEventTarget* target = m_target) {
        target->OnNetClosed();
    }
}

void WndNetClient::CloseSocket() { m_client.Break(); }

void WndNetClient::AbandonWaits() { m_client.Abandon(); }

// m_target is read once, so the null check and the call use the same pointer even if another
// thread stores a new one.
void WndNetClient::OnFrame(uint32_t id, std::string& body) {
    if (NetEventTarget* target = m_target) {
        target->OnNetMessage(id, body.empty() ? nullptr : &body);
    }
}

void WndNetClient::OnEnd(int error) {
    if (NetEventTarget* target = m_target) {
        target->OnNetDisconnect(error);
    }
}

void WndNetClient::OnBurstEnd() {
    if (NetEventTarget* target = m_target) {
        target->OnNetBurstEnd();
    }
}

int WndNetClient::GetMacAddress(char* text, int size) {
    // Six pairs of hex digits, five dashes and the terminator: 12 + 5 + 1 = 18.
    if (text == nullptr || size < 18) {
        return 0;
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return 0;
    }
    int found = 0;
    for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        // An entry may have no address at all, so null is ruled out before the family is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET ||
            (entry->ifa_flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen != 6) {
            continue;
        }
        const unsigned char* a = link->sll_addr;
        std::snprintf(text, static_cast<size_t>(size), "%02X-%02X-%02X-%02X-%02X-%02X", a[0], a[1], a[2], a[3], a[4],
                      a[5]);
        // Ends the loop through its condition rather than by returning, so the list is still
        // freed.
        found = 1;
    }
    freeifaddrs(list);
    return found;
}
