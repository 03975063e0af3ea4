#pragma once
// The room's mini-games, one at a time for the whole room: opened and closed by an anchor (or the
// console, or the scripted anchor), each round run to its result by the platform's clock with
// scripted players besides the room's clients: odd/even dice, nine points, finger guessing,
// gift accumulation, whack-a-mole (sign-up in the room, the game on MoleGame's server) and the
// coin-giving tool (RoomPlay's dispatch requests; game type 5's winners are its receivers).

#include "AccountBook.h"
#include "MoleGame.h"
#include "RoomPlay.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

class RoomGames {
public:
    static constexpr int32_t kDice = 3;
    static constexpr int32_t kNinePoints = 4;
    static constexpr int32_t kFingerGuess = 5;
    static constexpr int32_t kMole = 6;
    static constexpr int32_t kGiftAccu = 101;
    static constexpr int32_t kRoundSeconds = 20;
    static constexpr int32_t kSignupSeconds = 8;
    static constexpr int32_t kAccuSeconds = 120;
    static constexpr uint32_t kBetLimit = 10000;

    explicit RoomGames(AccountBook& book, uint32_t seed = 3);

    static std::vector<uint32_t> Served();
    RoomAnswer Handle(const std::string& account, bool guest, uint32_t id, const std::string& body);
    // Opens the game of `type` and starts a round of `seconds` (the sign-up's, for whack-a-mole; a
    // gift accumulation's time to fill), as the scripted anchor does; false for no such game, and
    // while a round runs (RoundRuns): one game at a time, each round to its end. A finger-guessing
    // match is played by `player` (a room client's account, say) against a scripted player, or by
    // two scripted ones. A still whack-a-mole round keeps its moles up until a room client's player
    // hits them; the scripted players sign up but leave the moles alone.
    bool Play(int32_t type, RoomAnswer* answer, int32_t seconds = 0, const std::string& player = "",
              bool stillMoles = false);
    // A round runs: bets are taken, a match is played, the moles are up, or the gifts accumulate.
    bool RoundRuns() const;
    // Whole seconds of the room's clock since the last round ended (or since the start).
    int32_t QuietSeconds() const;
    // Gifts count towards a running gift accumulation.
    void Gifted(const std::string& from, int32_t count, RoomAnswer* answer);
    // Adds a prize to the account's goods; its count after it. Set before the clock runs.
    using PrizeGiver = std::function<int32_t(const std::string& account, int32_t goodsId, int32_t count)>;
    void OnPrize(PrizeGiver giver) { m_givePrize = std::move(giver); }
    // Once a second: rounds count down and end with their results; a mole game's podium wins its
    // prizes (given out of the lock, as the giver has a lock of its own).
    RoomAnswer Tick();
    uint16_t MolePort() const { return m_mole.Port(); }
    void ObserveMoles(kqpeer::FrameObserver* observer, PlatformLog* log) { m_mole.Observe(observer, log); }
    int32_t Running() const;
    // The tables (by their anchors' accounts) the open game is at, whose clients alone hear its
    // notices: an anchor's game at the anchor's own table; the scripted anchor's and the console's
    // at every table of an anchor on duty, so never at the reception's.
    std::vector<std::string> Tables() const;
    // Whether a room notice belongs to the games: heard only at the open game's tables.
    static bool IsGameNotice(uint32_t id);

private:
    struct Bet {
        int32_t side = 0;
        uint32_t coins = 0;
    };
    struct Prize {
        std::string account;
        int32_t count = 0;
    };
    static const RoomHandlers<RoomGames>& Handlers();

    RoomAnswer Create(const std::string& account, bool guest, const std::string& body);
    RoomAnswer Destroy(const std::string& account, bool guest, const std::string& body);
    RoomAnswer DiceStart(const std::string& account, bool guest, const std::string& body);
    RoomAnswer DiceBet(const std::string& account, bool guest, const std::string& body);
    RoomAnswer NineStart(const std::string& account, bool guest, const std::string& body);
    RoomAnswer NineBet(const std::string& account, bool guest, const std::string& body);
    RoomAnswer FingerStart(const std::string& account, bool guest, const std::string& body);
    RoomAnswer FingerAction(const std::string& account, bool guest, const std::string& body);
    RoomAnswer AccuRules(const std::string& account, bool guest, const std::string& body);
    RoomAnswer AccuStart(const std::string& account, bool guest, const std::string& body);
    RoomAnswer AccuStop(const std::string& account, bool guest, const std::string& body);
    RoomAnswer MoleStart(const std::string& account, bool guest, const std::string& body);
    RoomAnswer MoleSignup(const std::string& account, bool guest, const std::string& body);
    RoomAnswer MoleCancel(const std::string& account, bool guest, const std::string& body);

    // Under the lock.
    std::string Nickname(const std::string& account) const;
    bool Works(const std::string& account) const;
    void OpenLocked(int32_t type, RoomAnswer* answer);
    RoomAnswer RoundRequest(const std::string& account, int32_t type, uint32_t requestId);
    void StartRoundLocked(int32_t type, RoomAnswer* answer, int32_t seconds = 0, const std::string& player = "",
                          bool stillMoles = false);
    int32_t PlaceBetLocked(const std::string& account, int32_t side, uint32_t coins, int64_t* left);
    void DiceStatus(RoomAnswer* answer) const;
    void NineStatus(RoomAnswer* answer) const;
    void FingerStatus(RoomAnswer* answer) const;
    void FingerRound(RoomAnswer* answer);
    void FingerResult(RoomAnswer* answer);
    void AccuStatus(RoomAnswer* answer, bool ended = false) const;
    void AccuEnd(RoomAnswer* answer);
    void MoleStatus(RoomAnswer* answer) const;
    void EndRound(RoomAnswer* answer);
    bool RoundRunsLocked() const;
    RoomAnswer TickLocked(std::vector<Prize>* prizes);
    void ScriptedTurn(RoomAnswer* answer);
    // The script plays the account: one of its players, and no user holds it.
    bool Plays(const std::string& account) const;
    // The first of `players` the script plays other than `besides`; without one, the first other.
    template <size_t N>
    std::string FreePlayer(const char* const (&players)[N], const std::string& besides) const;

    AccountBook& m_book;
    mutable std::mutex m_mutex;
    std::mt19937 m_random;
    int32_t m_open = 0;                 // the open game's type, 0 none
    std::vector<std::string> m_tables;  // where it is open (or was last)
    int32_t m_left = 0;                 // seconds left of the round, 0 none running
    int32_t m_quiet = 0;                // seconds since the last round ended
    std::map<std::string, Bet> m_bets;  // dice and nine points: by account
    // Finger guessing: the two players, their hands this game and their wins.
    std::string m_fingers[2];
    int32_t m_hands[2] = {0, 0};
    int32_t m_wins[2] = {0, 0};
    int32_t m_fingerGame = 0;
    // Gift accumulation: target and progress, by giver.
    int64_t m_accuTarget = 0;
    std::map<std::string, int64_t> m_accu;
    int32_t m_accuShown = 0;  // seconds a reached goal is still shown before its round ends, 0 none
    // Whack-a-mole: who signed up, and the sessions handed out.
    std::map<std::string, std::string> m_signedUp;
    uint32_t m_session = 0;
    bool m_stillMoles = false;
    MoleGame m_mole;
    PrizeGiver m_givePrize;
};
