#pragma once
// The whack-a-mole game server of the platform's room: speaks the plug-in's protocol on loopback.
// A round admits the players the room signed up (by session and account), counts down, then
// raises moles every second; a hit on a raised mole scores and is shown to every player; at the
// end the board shows the podium and the game is over. A still round keeps its moles up until they
// are hit, and raises new ones only once none is left.

#include "PlatformLog.h"

#include "peer/FramePeer.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

class MoleGame {
public:
    static constexpr int32_t kHoles = 18;
    static constexpr int32_t kCountdown = 3;
    static constexpr int32_t kPlaySeconds = 30;
    static constexpr int32_t kMiss = 1;

    struct Score {
        std::string account;
        std::string nickname;
        int32_t hits = 0;
        int32_t place = 0;
    };

    explicit MoleGame(uint32_t seed = 6);
    uint16_t Port() const { return m_peer.Port(); }
    // Before the first player connects: the observer and the log outlive the game, which logs
    // every hit that scores.
    void Observe(kqpeer::FrameObserver* observer, PlatformLog* log) {
        m_peer.Observe(observer);
        m_log = log;
    }

    // A new round for these players (account → nickname) under `session`.
    void Start(uint32_t session, const std::map<std::string, std::string>& players, bool still = false);
    bool Running() const;
    // Once a second. The scores, by place, when the round ended with this tick.
    std::vector<Score> Tick();
    // A hit by a player the platform plays.
    void ScriptedHit(const std::string& account);

private:
    void Authenticate(kqpeer::PeerConnection& connection, const kqpeer::Frame& frame);
    void Hit(kqpeer::PeerConnection& connection, const kqpeer::Frame& frame);
    // Under the lock: a hit on `hole` (1 to 18) by the player; the frames it makes for the board.
    bool HitLocked(const std::string& account, int32_t hole, std::vector<kqpeer::OutFrame>* out);
    kqpeer::OutFrame StatusLocked() const;
    std::vector<Score> RankedLocked() const;
    void ToBoards(const std::vector<kqpeer::OutFrame>& frames);

    mutable std::mutex m_mutex;
    std::mt19937 m_random;
    uint32_t m_session = 0;
    int32_t m_status = 0;  // 1 counting down, 2 playing, 0 none
    int32_t m_left = 0;
    bool m_still = false;
    std::vector<int32_t> m_moles = std::vector<int32_t>(kHoles, 0);
    std::map<std::string, Score> m_scores;   // by account
    std::map<size_t, std::string> m_boards;  // connection → account
    PlatformLog* m_log = nullptr;
    kqpeer::FramePeer m_peer;  // last: its connections end before what they call into
};
