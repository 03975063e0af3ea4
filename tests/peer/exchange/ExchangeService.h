#pragma once
// The exchange service for the scripted platform: answers the poker window's login-address
// request (id 8) with 0x08000008 from a script, records each request, and on cue withholds the
// reply, sends frames before it, sends a garbage body, announces an oversized body or closes.

#include "peer/FramePeer.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kqexchange {

constexpr uint32_t kLoginUrlReq = 8;
constexpr uint32_t kLoginUrlAck = 0x08000008;

struct LoginUrlScript {
    enum class Mode { Answer, Withhold, Close };
    Mode mode = Mode::Answer;
    int32_t result = 0;
    std::string url;
    std::optional<std::string> rawBody;    // sent in place of the reply's body
    std::optional<uint32_t> announced;     // a length announced in place of the body's own
    std::vector<kqpeer::OutFrame> before;  // queued ahead of the reply
};

// One request as received.
struct LoginUrlRequest {
    uint32_t sequence = 0;
    bool parsed = false;
    int32_t type = 0;
    std::string password;
    std::string username;
    std::optional<std::string> nickname;
};

class ExchangeService {
public:
    // Where the development platform serves it.
    static constexpr uint16_t kDevelopmentPort = 20901;

    explicit ExchangeService(uint16_t port = 0);

    uint16_t Port() const { return m_peer.Port(); }
    kqpeer::FramePeer& Peer() { return m_peer; }

    void SetLoginUrl(LoginUrlScript script);

    // The nth (from 1) request; nullopt on time-out.
    std::optional<LoginUrlRequest> WaitLoginUrl(size_t nth = 1);

private:
    void Answer(kqpeer::PeerConnection& connection);

    kqpeer::FramePeer m_peer;
    std::mutex m_lock;  // guards the script, read on the peer's reader threads
    LoginUrlScript m_script;
};

}  // namespace kqexchange
