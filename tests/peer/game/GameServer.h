#pragma once
// The whack-a-mole game server for the scripted platform: answers the plug-in's authentication and
// hits from a script, pushes status, game-over, mole lists and hit broadcasts on cue, and records
// what the plug-in sends. Faults (zero-length or oversized bodies, unknown ids, delays) go through
// the frame peer underneath.

#include "gopherbash/GameMessageIds.h"
#include "peer/FramePeer.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kqgame {

struct AuthScript {
    int32_t result = 0;
    int32_t playerType = 1;
    std::vector<int32_t> holemark;  // one entry per hole; 0, 18 or 20 entries in the tests
    // Sent in place of the reply when set (an unparsable reply, say).
    std::optional<std::string> rawBody;
};

struct HitScript {
    enum class Mode { Answer, Close, Withhold };
    Mode mode = Mode::Answer;
    int32_t result = 0;
    std::chrono::milliseconds delay{0};
    // Queued before the reply, so they reach the plug-in while it waits for the reply.
    std::vector<kqpeer::OutFrame> before;
};

struct AuthRequest {
    std::string username;
    std::string nickname;
    uint32_t sessionId = 0;
    std::string tableSeq;
};

struct Leader {
    std::string nickname;  // UTF-8
    int32_t clicks = 0;
    int32_t place = 0;
};

class GameServer {
public:
    GameServer();

    uint16_t Port() const { return m_peer.Port(); }
    kqpeer::FramePeer& Peer() { return m_peer; }

    void SetAuth(AuthScript script);
    void SetHit(HitScript script);

    // Notification bodies, for pushing or for HitScript::before.
    static kqpeer::OutFrame Status(int32_t status, int32_t leftTime, int32_t players, const std::vector<Leader>& list);
    static kqpeer::OutFrame Moles(const std::vector<int32_t>& holemark);
    static kqpeer::OutFrame Hit(const std::string& nickname, int32_t hole);
    static kqpeer::OutFrame GameOver();

    // To the connection with that index (accept order, from 0); false when there is none.
    bool Push(kqpeer::OutFrame frame, size_t connection = 0) { return m_peer.Push(std::move(frame), connection); }

    // The nth (from 1) authentication and hit the plug-in sent; nullopt on time-out.
    std::optional<AuthRequest> WaitAuth(size_t nth = 1);
    std::optional<int32_t> WaitHit(size_t nth = 1);

private:
    void Authenticate(kqpeer::PeerConnection& connection);
    void AnswerHit(kqpeer::PeerConnection& connection);

    kqpeer::FramePeer m_peer;
    std::mutex m_lock;  // guards the scripts, read on the peer's reader threads
    AuthScript m_auth;
    HitScript m_hit;
};

}  // namespace kqgame
