/*
 * Plays the server side of a room's games: odd/even dice, nine points, finger guessing,
 * whack-a-mole and gift accumulation, with one of them open at a time in m_open. Client requests
 * enter through Handle and its handler table. Tick is the clock: while m_left is above 0, a call
 * takes one second off it, lets the scripted players move and ends the round at zero. Handlers and
 * the Locked methods take no lock and rely on m_mutex being held, while Play, Gifted and Tick take
 * it themselves. Replies and notices are collected in a RoomAnswer, and coins move through m_book.
 */
#include "RoomGames.h"
#include "RoomPlayParts.h"

#include "Lineup.h"
#include "Unserved.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "KQPGame_9Point.pb.h"
#include "KQPGame_DanShuang.pb.h"
#include "KQPGame_FingerGuess.pb.h"
#include "KQPGame_GiftAccu.pb.h"
#include "KQPRoom2Client_Dishu.pb.h"

#include <algorithm>

using kqpeer::OutFrame;
using roomplay::Framed;
using roomplay::Result;

namespace {

// ScriptedTurn asks them in this order to bet or to sign up. FreePlayer falls back to the second
// entry when the first is excluded, so a list given to it needs at least two different names.
constexpr const char* kScriptedPlayers[] = {"BOB", "CAROL", "DAVE"};
constexpr int32_t kFingerSeconds = 15;  // a hand's time: long enough to see the game and choose
constexpr int32_t kFingerPrize = 1000;  // the coins the panel promises a match's winner
// Wins that end a match. The announced length follows from it as 2 * 2 - 1 = 3 games, and
// FingerResult stops at game 3 + 2 = 5 when draws use up the others.
constexpr int32_t kFingerWins = 2;
constexpr int32_t kAccuShowSeconds = 10;  // a reached goal is shown this long before its round ends
// Taken at sign-up, given back by MoleCancel and quoted in the rule notice; all three read this
// constant and so agree.
constexpr uint32_t kMoleFee = 100;
constexpr int32_t kMolePrize = 3001;            // roses
constexpr uint32_t kMolePrizes[] = {10, 5, 2};  // for places 1 to 3

// A finger-guessing match's opponents, in the order they are asked.
constexpr const char* kScriptedOpponents[] = {"CAROL", "DAVE", "BOB"};

// ERIN counts as scripted but is in neither list, so FreePlayer does not pick her and ScriptedTurn
// places no bet for her. Her hand is still played when a finger match names her and no user holds
// the account.
bool Scripted(const std::string& account) {
    return std::find(std::begin(kScriptedPlayers), std::end(kScriptedPlayers), account) != std::end(kScriptedPlayers) ||
           account == "ERIN";
}

// Rock 1 beats scissors 2, scissors 2 beat paper 3, paper 3 beats rock 1: the winner's index, -1 a draw.
int Winner(int32_t first, int32_t second) {
    if (first == second) return -1;
    // (first % 3) + 1 is the hand that first beats: 1 gives 2, 2 gives 3, and 3 wraps round to 1.
    // Draws are gone by now, so any other second hand wins. Both hands must be 1 to 3.
    return (first % 3) + 1 == second ? 0 : 1;
}

// AccuStart finds a rule by its id; count becomes the round's target and action is the text sent
// with the start notice.
struct AccuRule {
    int32_t id;
    int64_t count;
    const char* action;
};
// The first entry is also the rule StartRoundLocked takes, where no rule is asked for, so its
// position matters.
constexpr AccuRule kAccuRules[] = {{1, 100, "唱一首歌"}, {2, 500, "跳一支舞"}, {3, 2000, "换一身衣服"}};

}  // namespace

// The same seed gives the same dice, cards and scripted choices, provided the calls that draw from
// m_random come in the same order.
RoomGames::RoomGames(AccountBook& book, uint32_t seed) : m_book(book), m_random(seed) {}

const RoomHandlers<RoomGames>& RoomGames::Handlers() {
    // Built once, on the first call. A new request needs only a row here, since both Handle and
    // Served read this table.
    static const RoomHandlers<RoomGames> handlers = {
        {kqid::KQAVRoomCreateGameReq, &RoomGames::Create},
        {kqid::KQAVRoomDestroyGameReq, &RoomGames::Destroy},
        {kqid::KQDSStartReq, &RoomGames::DiceStart},
        {kqid::KQDSBetReq, &RoomGames::DiceBet},
        {kqid::KQ9PointStartReq, &RoomGames::NineStart},
        {kqid::KQ9PointBetReq, &RoomGames::NineBet},
        {kqid::KQFingerGuessStartReq, &RoomGames::FingerStart},
        {kqid::KQFingerGuessActionReq, &RoomGames::FingerAction},
        {kqid::KQGiftAccuRuleListReq, &RoomGames::AccuRules},
        {kqid::KQGiftAccuStartReq, &RoomGames::AccuStart},
        {kqid::KQGiftAccuStopReq, &RoomGames::AccuStop},
        {kqid::KQDishuStartReq, &RoomGames::MoleStart},
        {kqid::KQDishuSignupReq, &RoomGames::MoleSignup},
        {kqid::KQDishuCancelSignupReq, &RoomGames::MoleCancel},
    };
    return handlers;
}

std::vector<uint32_t> RoomGames::Served() { return RequestIds(Handlers()); }

RoomAnswer RoomGames::Handle(const std::string& account, bool guest, uint32_t id, const std::string& body) {
    // The handlers do no locking of their own, so m_mutex is handed over with them, together with
    // a refusal already framed for this request id.
    return DispatchRequest(*this, m_mutex, Handlers(), account, guest, id, body, Result(id, RoomPlay::kRefused));
}

int32_t RoomGames::Running() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

std::vector<std::string> RoomGames::Tables() const {
    std::lock_guard lock(m_mutex);
    // Returned as a copy, so the caller can read it after the lock is released.
    return m_tables;
}

bool RoomGames::IsGameNotice(uint32_t id) {
    // A game's own messages are recognised by their service. Opening and closing notices fall
    // outside these five services and are matched by id instead.
    switch (kqid::ServiceOf(id)) {
    case kqid::kServiceDanShuang:
    case kqid::kServiceNinePoint:
    case kqid::kServiceDishu:
    case kqid::kServiceGiftAccu:
    case kqid::kServiceFingerGuess: return true;
    default: return id == kqid::KQAVRoomCreateGameNtf || id == kqid::KQAVRoomDestroyGameNtf;
    }
}

bool RoomGames::RoundRuns() const {
    std::lock_guard lock(m_mutex);
    return RoundRunsLocked();
}

// Three things count as a running round: the countdown in m_left, a mole game that goes on after
// its sign-up has reached 0, and the seconds a reached gift goal is still shown. Callers must hold
// m_mutex; RoundRuns is the form that locks.
bool RoomGames::RoundRunsLocked() const { return m_left > 0 || m_mole.Running() || m_accuShown > 0; }

int32_t RoomGames::QuietSeconds() const {
    std::lock_guard lock(m_mutex);
    return m_quiet;
}

std::string RoomGames::Nickname(const std::string& account) const {
    const std::optional<CannedAccount> known = m_book.Lookup(account);
    // An account the book does not know is shown under its account name, so a notice still names
    // the player.
    return known ? known->nickname : account;
}

bool RoomGames::Works(const std::string& account) const {
    const std::optional<CannedAccount> known = m_book.Lookup(account);
    // Unknown accounts and those of userType 0 may not open, start or close games.
    return known && known->userType != 0;
}

// ---- opening and closing ----

void RoomGames::OpenLocked(int32_t type, RoomAnswer* answer) {
    // Opens the game without starting a round, so m_left is 0 until a start sets it. Old bets must
    // go because a side means something else in each game: 1 or 2 for dice, 0 to 2 for nine
    // points.
    m_open = type;
    m_left = 0;
    m_bets.clear();
    KQAVRProtocol::KQAVRoomCreateGameNtf opened;
    opened.set_gametype(type);
    answer->toAll.push_back(Framed(kqid::KQAVRoomCreateGameNtf, opened));
}

// Only opens the game. Dice, nine points and mole rounds then wait for their start request, which
// RoundRequest accepts only while m_open is that type.
RoomAnswer RoomGames::Create(const std::string& account, bool, const std::string& body) {
    KQAVRProtocol::KQAVRoomCreateGameReq request;
    // A body that does not parse gets the same answer as an account without the right.
    if (!Works(account) || !request.ParseFromString(body))
        return RoomAnswer{Result(kqid::KQAVRoomCreateGameReq, RoomPlay::kNoRight)};
    const int32_t type = request.gametype();
    if (type != kDice && type != kNinePoints && type != kFingerGuess && type != kMole && type != kGiftAccu) {
        return RoomAnswer{Result(kqid::KQAVRoomCreateGameReq, RoomPlay::kRefused)};
    }
    RoomAnswer answer{Result(kqid::KQAVRoomCreateGameReq, 0)};
    m_tables = {account};
    OpenLocked(type, &answer);
    return answer;
}

RoomAnswer RoomGames::Destroy(const std::string& account, bool, const std::string&) {
    if (!Works(account) || m_open == 0) return RoomAnswer{Result(kqid::KQAVRoomDestroyGameReq, RoomPlay::kRefused)};
    // TickLocked does no round work once m_open is 0. m_left is cleared as well because
    // RoundRunsLocked reads it without asking which game is open, and a leftover count would make
    // Play refuse.
    m_open = 0;
    m_left = 0;
    KQAVRProtocol::KQAVRoomDestroyGameNtf closed;
    closed.set_rev(0);
    return RoomAnswer{Result(kqid::KQAVRoomDestroyGameReq, 0), {Framed(kqid::KQAVRoomDestroyGameNtf, closed)}};
}

// Opens a game and starts its round in one step, without a request from an anchor. A player may be
// named for finger guessing only, and must be known to the book. On false nothing has changed and
// the answer is untouched, since every check comes before the first write.
bool RoomGames::Play(int32_t type, RoomAnswer* answer, int32_t seconds, const std::string& player, bool stillMoles) {
    if (type != kDice && type != kNinePoints && type != kFingerGuess && type != kMole && type != kGiftAccu)
        return false;
    const std::optional<CannedAccount> known = player.empty() ? std::nullopt : m_book.Lookup(player);
    if (!player.empty() && (type != kFingerGuess || !known)) return false;
    std::lock_guard lock(m_mutex);
    if (RoundRunsLocked()) return false;
    // No single anchor opened this game, so it is set at the tables of all current anchors.
    m_tables.clear();
    for (const CannedAnchor& anchor : PlatformAnchors()) {
        if (anchor.current) m_tables.push_back(anchor.account);
    }
    OpenLocked(type, answer);
    // The name from the book is passed on, not the caller's text, because FingerAction later
    // compares it with the account that sends a hand.
    StartRoundLocked(type, answer, seconds, known ? known->name : "", stillMoles);
    return true;
}

void RoomGames::StartRoundLocked(int32_t type, RoomAnswer* answer, int32_t seconds, const std::string& player,
                                 bool stillMoles) {
    m_bets.clear();
    // TickLocked counts the seconds without a round here, so a new round starts the count again.
    m_quiet = 0;
    // Zero or a negative number means the default length, and longer wishes are cut to 600: 30
    // stays 30, 900 becomes 600.
    const int32_t round = seconds > 0 ? std::min(seconds, 600) : kRoundSeconds;
    switch (type) {
    case kDice: {
        m_left = round;
        KQGame_ds::KQDSStartNtf start;
        start.set_left_time(static_cast<uint32_t>(m_left));
        start.set_bet_max_coins(kBetLimit);
        start.set_selected(0);
        start.set_bet_coins(0);
        answer->toAll.push_back(Framed(kqid::KQDSStartNtf, start));
        break;
    }
    case kNinePoints: {
        m_left = round;
        KQGame_9point::KQ9PointStartNtf start;
        start.set_left_time(static_cast<uint32_t>(m_left));
        start.set_bet_max_coins(kBetLimit);
        answer->toAll.push_back(Framed(kqid::KQ9PointStartNtf, start));
        break;
    }
    case kFingerGuess: {
        // Scripted players no user holds, so a user's account is never played for; should users
        // hold them all, a user's hand is awaited instead.
        m_fingers[0] = player.empty() ? FreePlayer(kScriptedPlayers, "") : player;
        // The first player is excluded, so nobody plays against themselves: for BOB the first
        // choice is CAROL, for CAROL it is DAVE.
        m_fingers[1] = FreePlayer(kScriptedOpponents, m_fingers[0]);
        // The requested seconds are not used here: FingerRound gives each hand kFingerSeconds.
        FingerRound(answer);
        break;
    }
    case kGiftAccu: {
        // Ends when the gifts reach the target, or when its time is up.
        m_left = seconds > 0 ? round : kAccuSeconds;
        m_accuTarget = kAccuRules[0].count;
        m_accu.clear();
        m_accuShown = 0;
        KQGame_GiftAccu::KQGiftAccuStartNtf start;
        start.set_accu_count(m_accuTarget);
        start.set_action(kAccuRules[0].action);
        answer->toAll.push_back(Framed(kqid::KQGiftAccuStartNtf, start));
        AccuStatus(answer);
        break;
    }
    case kMole: {
        // This counts down the sign-up only. The mole game itself starts in EndRound when the
        // count reaches 0, and runs on m_mole's clock.
        m_left = seconds > 0 ? std::min(seconds, 600) : kSignupSeconds;
        m_signedUp.clear();
        m_stillMoles = stillMoles;
        KQRoom_Dishu::KQDishuRuleNtf rule;
        rule.set_signup_maxuser(8);
        rule.set_signup_coins(kMoleFee);
        for (uint32_t place = 1; place <= 3; ++place) {
            auto* prize = rule.add_rule();
            prize->set_place(place);
            prize->set_prize_id(kMolePrize);
            // Places count from 1 and the array from 0, so place 1 gets 10, place 2 gets 5 and
            // place 3 gets 2.
            prize->set_prize_count(kMolePrizes[place - 1]);
        }
        answer->toAll.push_back(Framed(kqid::KQDishuRuleNtf, rule));
        MoleStatus(answer);
        break;
    }
    default: break;
    }
}

// ---- odd/even dice and nine points ----

int32_t RoomGames::PlaceBetLocked(const std::string& account, int32_t side, uint32_t coins, int64_t* left) {
    // A spend of 0 coins serves to read the balance, so the reply can show it even when the bet is
    // refused below.
    m_book.Spend(account, 0, left);
    // For a first bet this creates an empty entry, which each refusal below has to erase again.
    // Left in place, it would be counted as a bettor in the status notices and would keep
    // ScriptedTurn from betting for that player.
    Bet& bet = m_bets[account];
    // Further coins may be added, but only on the side first chosen: after 300 on side 1, another
    // 100 there makes 400, while 100 on side 2 is refused. This is tested before the spend, so a
    // refusal costs nothing.
    if (m_left <= 0 || coins == 0 || bet.coins + coins > kBetLimit || (bet.coins != 0 && bet.side != side)) {
        if (bet.coins == 0) m_bets.erase(account);
        return RoomPlay::kRefused;
    }
    if (!m_book.Spend(account, coins, left)) {
        if (bet.coins == 0) m_bets.erase(account);
        return RoomPlay::kNotEnoughCoins;
    }
    bet.side = side;
    bet.coins += coins;
    return 0;
}

// An anchor's start of a round of the open game, when none runs.
RoomAnswer RoomGames::RoundRequest(const std::string& account, int32_t type, uint32_t requestId) {
    // The round must belong to the open game: a dice start while nine points is open is refused,
    // as is a second start while a round still runs.
    if (!Works(account) || m_open != type || RoundRunsLocked())
        return RoomAnswer{Result(requestId, RoomPlay::kRefused)};
    RoomAnswer answer{Result(requestId, 0)};
    StartRoundLocked(type, &answer);
    return answer;
}

RoomAnswer RoomGames::DiceStart(const std::string& account, bool, const std::string&) {
    return RoundRequest(account, kDice, kqid::KQDSStartReq);
}

RoomAnswer RoomGames::DiceBet(const std::string& account, bool guest, const std::string& body) {
    KQGame_ds::KQDSBetReq request;
    KQGame_ds::KQDSBetAck reply;
    int64_t left = 0;
    // The type becomes the bet's side, which DiceStatus uses as an array index, so values other
    // than 1 and 2 must stop here.
    const bool parsed = request.ParseFromString(body) && (request.bet_type() == 1 || request.bet_type() == 2);
    reply.set_result(guest || !parsed || m_open != kDice
                         ? RoomPlay::kRefused
                         : PlaceBetLocked(account, static_cast<int32_t>(request.bet_type()), request.coins(), &left));
    // Looked up after the bet is placed, so the total includes the new coins. A refused first bet
    // has left no entry and shows 0.
    const auto bet = m_bets.find(account);
    const uint32_t total = bet != m_bets.end() ? bet->second.coins : 0;
    reply.set_bet_total(total);
    reply.set_bet_left(kBetLimit - total);
    // The balance is 64 bits wide and this field is narrower, so it is held to 0 and INT32_MAX
    // instead of wrapping.
    reply.set_coins_left(static_cast<uint32_t>(std::clamp<int64_t>(left, 0, INT32_MAX)));
    RoomAnswer answer{reply.SerializeAsString()};
    if (reply.result() == 0) DiceStatus(&answer);
    return answer;
}

void RoomGames::DiceStatus(RoomAnswer* answer) const {
    KQGame_ds::KQDSStatusNtf status;
    // Indexed by side, 1 or 2; slot 0 stays empty.
    uint32_t coins[3] = {0, 0, 0}, users[3] = {0, 0, 0};
    for (const auto& [account, bet] : m_bets) {
        coins[bet.side] += bet.coins;
        ++users[bet.side];
    }
    status.set_status(m_left > 0 ? 1 : 0);
    status.set_dan_coins(coins[1]);
    status.set_shuang_coins(coins[2]);
    status.set_dan_users(users[1]);
    status.set_shuang_users(users[2]);
    status.set_left_time(static_cast<uint32_t>(std::max(m_left, 0)));
    answer->toAll.push_back(Framed(kqid::KQDSStatusNtf, status));
}

RoomAnswer RoomGames::NineStart(const std::string& account, bool, const std::string&) {
    return RoundRequest(account, kNinePoints, kqid::KQ9PointStartReq);
}

RoomAnswer RoomGames::NineBet(const std::string& account, bool guest, const std::string& body) {
    KQGame_9point::KQ9PointBetReq request;
    KQGame_9point::KQ9PointBetAck reply;
    int64_t left = 0;
    // Keeps the side within 0 to 2, which EndRound relies on when it indexes staked and points
    // with it.
    const bool parsed = request.ParseFromString(body) && request.poker_index() < 3;
    reply.set_result(
        guest || !parsed || m_open != kNinePoints
            ? RoomPlay::kRefused
            : PlaceBetLocked(account, static_cast<int32_t>(request.poker_index()), request.coins(), &left));
    const auto bet = m_bets.find(account);
    const uint32_t total = bet != m_bets.end() ? bet->second.coins : 0;
    reply.set_poker_index(request.poker_index());
    reply.set_bet_total(total);
    reply.set_bet_left(kBetLimit - total);
    reply.set_coins_left(left);
    RoomAnswer answer{reply.SerializeAsString()};
    if (reply.result() == 0) NineStatus(&answer);
    return answer;
}

void RoomGames::NineStatus(RoomAnswer* answer) const {
    KQGame_9point::KQ9PointStatusNtf status;
    status.set_status(m_left > 0 ? 1 : 0);
    // All three stacks are sent, so a stack without bets is told as 0 coins and 0 users.
    for (uint32_t stack = 0; stack < 3; ++stack) {
        auto* current = status.add_curr_bet();
        current->set_poker_index(stack);
        uint32_t total = 0, users = 0;
        for (const auto& [account, bet] : m_bets) {
            if (bet.side == static_cast<int32_t>(stack)) {
                total += bet.coins;
                ++users;
            }
        }
        current->set_bet_total(total);
        current->set_bet_users(users);
    }
    status.set_left_time(static_cast<uint32_t>(std::max(m_left, 0)));
    answer->toAll.push_back(Framed(kqid::KQ9PointStatusNtf, status));
}

// ---- finger guessing ----

RoomAnswer RoomGames::FingerStart(const std::string& account, bool, const std::string& body) {
    KQPGame_FingerGuess::KQFingerGuessStartReq request;
    // The two names must differ because FingerAction finds a hand's owner by comparing names: with
    // equal names the first would match each time, and the second hand could not be shown.
    if (!Works(account) || m_open != kFingerGuess || !request.ParseFromString(body) ||
        request.player1().username() == request.player2().username()) {
        return RoomAnswer{Result(kqid::KQFingerGuessStartReq, RoomPlay::kRefused)};
    }
    m_fingers[0] = request.player1().username();
    m_fingers[1] = request.player2().username();
    RoomAnswer answer{Result(kqid::KQFingerGuessStartReq, 0)};
    FingerRound(&answer);
    return answer;
}

// A new match: the start, then its first game.
void RoomGames::FingerRound(RoomAnswer* answer) {
    m_wins[0] = m_wins[1] = 0;
    m_fingerGame = 0;
    KQPGame_FingerGuess::KQFingerGuessStartNtf start;
    for (int i = 0; i < 2; ++i) {
        auto* player = i == 0 ? start.mutable_player1() : start.mutable_player2();
        player->set_avatar("");
        player->set_nickname(Nickname(m_fingers[i]));
        player->set_win_count(0);
    }
    start.set_innings(2 * kFingerWins - 1);
    start.set_coins_enough(true);
    answer->toAll.push_back(Framed(kqid::KQFingerGuessStartNtf, start));
    // The start notice is already queued, so clients learn of the match before the status of game
    // 1. A hand of 0 means not shown yet.
    m_hands[0] = m_hands[1] = 0;
    m_left = kFingerSeconds;
    ++m_fingerGame;
    FingerStatus(answer);
}

// The game running and its seconds left, told each second so that everyone's countdown moves.
void RoomGames::FingerStatus(RoomAnswer* answer) const {
    KQPGame_FingerGuess::KQFingerGuessStatusNtf status;
    status.set_status(1);
    status.set_left_time(m_left);
    status.set_game_no(m_fingerGame);
    answer->toAll.push_back(Framed(kqid::KQFingerGuessStatusNtf, status));
}

RoomAnswer RoomGames::FingerAction(const std::string& account, bool, const std::string& body) {
    KQPGame_FingerGuess::KQFingerGuessActionReq request;
    const int player = account == m_fingers[0] ? 0 : account == m_fingers[1] ? 1 : -1;
    // One hand of 1 to 3 per player and game: a second one is refused while the first stands, so
    // nobody can change a choice.
    if (m_open != kFingerGuess || m_left <= 0 || player < 0 || !request.ParseFromString(body) || request.action() < 1 ||
        request.action() > 3 || m_hands[player] != 0) {
        return RoomAnswer{Result(kqid::KQFingerGuessActionReq, RoomPlay::kRefused)};
    }
    m_hands[player] = request.action();
    RoomAnswer answer{Result(kqid::KQFingerGuessActionReq, 0)};
    // With both hands shown the game is decided at once, without waiting for the clock.
    if (m_hands[0] != 0 && m_hands[1] != 0) FingerResult(&answer);
    return answer;
}

void RoomGames::FingerResult(RoomAnswer* answer) {
    for (int32_t& hand : m_hands) {
        // Must come before Winner, which needs hands of 1 to 3. Nothing is drawn when both players
        // have shown.
        if (hand == 0) hand = 1 + static_cast<int32_t>(m_random() % 3);  // who did not show is shown for
    }
    const int winner = Winner(m_hands[0], m_hands[1]);
    if (winner >= 0) ++m_wins[winner];
    // Draws add no win but do use up a game. Wins of 2 to 0 end the match after game 2; three
    // draws and one win each way reach game 5, which ends it at 2 * 2 - 1 + 2 = 5.
    const bool over = m_wins[0] >= kFingerWins || m_wins[1] >= kFingerWins || m_fingerGame >= 2 * kFingerWins - 1 + 2;
    KQPGame_FingerGuess::KQFingerGuessResultNtf result;
    result.set_winner(winner >= 0 ? Nickname(m_fingers[winner]) : "");
    for (int i = 0; i < 2; ++i) {
        auto* player = i == 0 ? result.mutable_player1() : result.mutable_player2();
        player->set_nickname(Nickname(m_fingers[i]));
        player->set_win_count(m_wins[i]);
        player->set_action(m_hands[i]);
    }
    result.set_is_over(over);
    result.set_max_accu_coins(kFingerPrize);
    // The match's winner is paid at once, as the receptionist's coin-giving tool pays: the room is
    // told, and the winner's balance grows by what the result says was won.
    const bool paid = over && winner >= 0;
    if (paid) m_book.Credit(m_fingers[winner], kFingerPrize);
    result.set_winner_accu_coins(paid ? kFingerPrize : 0);
    if (paid) {
        KQAVRProtocol::KQAVRoomDoDispatchNtf given;
        given.set_nickname(Nickname(m_fingers[winner]));
        given.set_coins(kFingerPrize);
        given.set_gametype(kFingerGuess);
        answer->toAll.push_back(Framed(kqid::KQAVRoomDoDispatchNtf, given));
    }
    answer->toAll.push_back(Framed(kqid::KQFingerGuessResultNtf, result));

    // Cleared only after the result has copied them. If they stayed, FingerAction would refuse
    // both players in the next game.
    m_hands[0] = m_hands[1] = 0;
    if (over) {
        // The result ends the match: a status notice would show a game 0 and clear the winner's icons.
        m_left = 0;
        return;
    }
    m_left = kFingerSeconds;
    ++m_fingerGame;
    FingerStatus(answer);
}

// ---- gift accumulation ----

RoomAnswer RoomGames::AccuRules(const std::string&, bool, const std::string&) {
    KQGame_GiftAccu::KQGiftAccuRuleListAck reply;
    reply.set_result(0);
    for (const AccuRule& rule : kAccuRules) {
        auto* entry = reply.add_rules();
        entry->set_ruleid(rule.id);
        entry->set_accu_count(rule.count);
        entry->set_action(rule.action);
    }
    return RoomAnswer{reply.SerializeAsString()};
}

RoomAnswer RoomGames::AccuStart(const std::string& account, bool, const std::string& body) {
    KQGame_GiftAccu::KQGiftAccuStartReq request;
    const AccuRule* rule = nullptr;
    if (request.ParseFromString(body)) {
        for (const AccuRule& candidate : kAccuRules) {
            // No match, like a body that does not parse, leaves rule null and is refused below.
            if (candidate.id == static_cast<int32_t>(request.ruleid())) rule = &candidate;
        }
    }
    if (!Works(account) || m_open != kGiftAccu || rule == nullptr)
        return RoomAnswer{Result(kqid::KQGiftAccuStartReq, RoomPlay::kRefused)};
    // The count begins again from nothing, and a goal still being shown is dropped so that its
    // countdown cannot end the new round.
    m_accuTarget = rule->count;
    m_accu.clear();
    m_accuShown = 0;
    KQGame_GiftAccu::KQGiftAccuStartNtf start;
    start.set_accu_count(rule->count);
    start.set_action(rule->action);
    RoomAnswer answer{Result(kqid::KQGiftAccuStartReq, 0), {Framed(kqid::KQGiftAccuStartNtf, start)}};
    AccuStatus(&answer);
    return answer;
}

RoomAnswer RoomGames::AccuStop(const std::string& account, bool, const std::string&) {
    if (!Works(account) || m_open != kGiftAccu) return RoomAnswer{Result(kqid::KQGiftAccuStopReq, RoomPlay::kRefused)};
    // Stops the countdown too; otherwise it would reach 0 later and EndRound would send a second
    // end notice.
    m_left = 0;
    RoomAnswer answer{Result(kqid::KQGiftAccuStopReq, 0)};
    AccuEnd(&answer);
    return answer;
}

// The round ends, reached or not: status 2 returns every panel to its idle picture, and gifts no
// longer count.
void RoomGames::AccuEnd(RoomAnswer* answer) {
    // Sent before the target is cleared, because the notice carries it. A target of 0 is what
    // makes Gifted ignore later gifts.
    AccuStatus(answer, true);
    m_accuTarget = 0;
    m_accuShown = 0;
}

// A running round's progress is status 1, also once it reaches the target: that is the notice that
// shows the success picture. Status 2 ends the round.
void RoomGames::AccuStatus(RoomAnswer* answer, bool ended) const {
    int64_t total = 0;
    std::vector<std::pair<int64_t, std::string>> top;
    for (const auto& [giver, count] : m_accu) {
        total += count;
        top.emplace_back(count, giver);
    }
    // Sorting through reverse iterators puts the largest count first. Equal counts fall back to
    // the account name, also in descending order, so CAROL comes before BOB at 50 each.
    std::sort(top.rbegin(), top.rend());
    KQGame_GiftAccu::KQGiftAccuStatusNtf status;
    status.set_status(ended ? 2 : 1);
    status.set_curr_accu_count(total);
    status.set_accu_count(m_accuTarget);
    for (size_t i = 0; i < top.size() && i < 3; ++i) {
        auto* entry = status.add_topn();
        entry->set_nickname(Nickname(top[i].second));
        entry->set_count(top[i].first);
    }
    answer->toAll.push_back(Framed(kqid::KQGiftAccuStatusNtf, status));
}

// Called from outside the request table, so it takes the lock itself, and its notice goes into the
// caller's answer.
void RoomGames::Gifted(const std::string& from, int32_t count, RoomAnswer* answer) {
    std::lock_guard lock(m_mutex);
    if (m_open != kGiftAccu || m_accuTarget == 0) return;
    // The sum is taken before this gift is added, because the test below needs the state on both
    // sides of it.
    int64_t total = 0;
    for (const auto& [giver, given] : m_accu) total += given;
    m_accu[from] += count;
    AccuStatus(answer);
    // The goal is reached now: shown for a while, then the round ends unless the anchor ends it first.
    if (total < m_accuTarget && total + count >= m_accuTarget) {
        m_accuShown = kAccuShowSeconds;
        // From here m_accuShown does the counting. A countdown left running could end the round
        // while the success picture is still due.
        m_left = 0;
    }
}

// ---- whack-a-mole: the sign-up in the room ----

RoomAnswer RoomGames::MoleStart(const std::string& account, bool, const std::string&) {
    return RoundRequest(account, kMole, kqid::KQDishuStartReq);
}

RoomAnswer RoomGames::MoleSignup(const std::string& account, bool guest, const std::string&) {
    KQRoom_Dishu::KQDishuSignupAck reply;
    int64_t left = 0;
    // Reads the balance for the reply, as a refusal below spends nothing.
    m_book.Spend(account, 0, &left);
    // An account already signed up is refused before the spend, so signing up twice does not cost
    // the fee twice.
    if (guest || m_open != kMole || m_left <= 0 || m_signedUp.count(account) != 0) {
        reply.set_result(RoomPlay::kRefused);
    } else if (!m_book.Spend(account, kMoleFee, &left)) {
        reply.set_result(RoomPlay::kNotEnoughCoins);
    } else {
        reply.set_result(0);
        m_signedUp[account] = Nickname(account);
    }
    reply.set_leftcoins(left);
    RoomAnswer answer{reply.SerializeAsString()};
    if (reply.result() == 0) MoleStatus(&answer);
    return answer;
}

RoomAnswer RoomGames::MoleCancel(const std::string& account, bool, const std::string&) {
    KQRoom_Dishu::KQDishuSignupAck reply;
    int64_t left = 0;
    m_book.Spend(account, 0, &left);
    // The time is tested first, so once the sign-up has closed nobody is erased from the list the
    // mole game was started with.
    if (m_left <= 0 || m_signedUp.erase(account) == 0) {
        reply.set_result(RoomPlay::kRefused);
    } else {
        reply.set_result(0);
        left = m_book.Credit(account, kMoleFee);
    }
    reply.set_leftcoins(left);
    RoomAnswer answer{reply.SerializeAsString()};
    if (reply.result() == 0) MoleStatus(&answer);
    return answer;
}

void RoomGames::MoleStatus(RoomAnswer* answer) const {
    KQRoom_Dishu::KQDishuStatusNtf status;
    // 1 while the sign-up is open, 2 while the moles run, 0 otherwise. EndRound starts the game
    // before it asks for this notice, so that it says 2.
    status.set_status(m_left > 0 ? 1 : m_mole.Running() ? 2 : 0);
    for (const auto& [account, nickname] : m_signedUp) status.add_players()->set_nickname(nickname);
    answer->toAll.push_back(Framed(kqid::KQDishuStatusNtf, status));
}

// ---- the clock ----

bool RoomGames::Plays(const std::string& account) const { return Scripted(account) && !m_book.InUse(account); }

// Returns the first name in the list that is not besides and that no user holds.
template <size_t N>
std::string RoomGames::FreePlayer(const char* const (&players)[N], const std::string& besides) const {
    for (const char* player : players) {
        if (player != besides && Plays(player)) return player;
    }
    // With none free, a name is still returned, one that differs from besides. A user holds that
    // account, so Plays is false for it and its hand is left to the user.
    return players[0] != besides ? players[0] : players[1];
}

// The scripted players' moves for one second. They go through the same accounts and coins as
// users, and a player whose account a user holds is passed over.
void RoomGames::ScriptedTurn(RoomAnswer* answer) {
    switch (m_open) {
    case kDice:
    case kNinePoints:
        for (const char* player : kScriptedPlayers) {
            // One bet per round, with a chance of one in three each second, so the bets arrive
            // spread out. The draw comes last and is made only for players who could bet; moving
            // it would change what a given seed produces.
            if (!Plays(player) || m_bets.count(player) != 0 || m_random() % 3 != 0) continue;
            int64_t left = 0;
            const int32_t side =
                m_open == kDice ? 1 + static_cast<int32_t>(m_random() % 2) : static_cast<int32_t>(m_random() % 3);
            // Stakes run from 100 to 500 in steps of 100.
            if (PlaceBetLocked(player, side, 100 * (1 + m_random() % 5), &left) == 0) {
                m_open == kDice ? DiceStatus(answer) : NineStatus(answer);
            }
        }
        break;
    case kFingerGuess:
        for (int i = 0; i < 2; ++i) {
            if (Plays(m_fingers[i]) && m_hands[i] == 0) m_hands[i] = 1 + static_cast<int32_t>(m_random() % 3);
        }
        // Two scripted players finish a game within one tick; against a user the scripted hand
        // waits for the user's, or for the clock.
        if (m_hands[0] != 0 && m_hands[1] != 0) FingerResult(answer);
        break;
    case kMole:
        for (const char* player : kScriptedPlayers) {
            int64_t left = 0;
            // The fee is spent last in the test, so it is taken only from a player who is free and
            // not yet on the list.
            if (Plays(player) && m_signedUp.count(player) == 0 && m_book.Spend(player, kMoleFee, &left)) {
                m_signedUp[player] = Nickname(player);
                MoleStatus(answer);
            }
        }
        break;
    default: break;
    }
}

// Runs when TickLocked has brought m_left to 0, so the dice and nine-point status notices sent
// from here already report the round as closed.
void RoomGames::EndRound(RoomAnswer* answer) {
    if (m_open == kDice) {
        // Two dice: the room client shows the first two and names the winning side by their sum.
        KQGame_ds::KQDSResultNtf result;
        uint32_t sum = 0;
        for (int i = 0; i < 2; ++i) {
            const uint32_t point = 1 + m_random() % 6;
            result.add_dice_point(point);
            sum += point;
        }
        // The sides are those DiceBet accepts: 3 and 4 make 7, odd, so side 1 wins; 2 and 4 make
        // 6, so side 2 does.
        const int32_t won = sum % 2 == 1 ? 1 : 2;
        for (const auto& [account, bet] : m_bets) {
            // The stake was taken when the bet was placed, so a winner of 200 is credited 400: the
            // stake and as much again. Losers need no entry here.
            if (bet.side == won) m_book.Credit(account, 2 * static_cast<int64_t>(bet.coins));
        }
        DiceStatus(answer);
        answer->toAll.push_back(Framed(kqid::KQDSResultNtf, result));
    } else if (m_open == kNinePoints) {
        KQGame_9point::KQ9PointResultNtf common;
        const uint32_t banker = m_random() % 3;
        uint32_t points[3];
        for (uint32_t stack = 0; stack < 3; ++stack) {
            auto* entry = common.add_points();
            entry->set_poker_index(stack);
            uint32_t sum = 0;
            for (int card = 0; card < 3; ++card) {
                const int32_t value = 1 + static_cast<int32_t>(m_random() % 52);
                entry->add_cards(value);
                // Cards 1 to 52 run in four suits of 13, and ranks above 9 count nothing: card 14
                // is rank 1 and adds 1, card 23 is rank 10 and adds 0.
                sum += static_cast<uint32_t>((value - 1) % 13 + 1 > 9 ? 0 : (value - 1) % 13 + 1);
            }
            // Only the last digit counts: 8, 7 and 4 make 19, which is 9 points.
            points[stack] = sum % 10;
            entry->set_points(points[stack]);
            entry->set_is_banker(stack == banker);
        }
        // A stack above the banker's points wins its stake again; the banker's and a draw give it back.
        auto change = [&](uint32_t stack) {
            // With the banker at 5, a stack of 8 gives 1, one of 5 gives 0 and one of 3 gives -1.
            return stack == banker || points[stack] == points[banker] ? 0 : points[stack] > points[banker] ? 1 : -1;
        };
        // Each stack's change is what its stakes won or lost: the room's for those who did not bet,
        // a bettor's own (on the one stack of the bet) in the bettor's notice, so that the
        // summary's lost and won add up to its total.
        int64_t staked[3] = {0, 0, 0};
        for (const auto& [account, bet] : m_bets) staked[bet.side] += bet.coins;
        for (int i = 0; i < 3; ++i) {
            const int32_t sign = change(static_cast<uint32_t>(i));
            common.mutable_points(i)->set_change_coins(static_cast<int32_t>(sign * staked[i]));
        }
        common.set_return_coins(0);
        common.set_change_coins(0);
        common.set_left_coins(0);
        for (const auto& [account, bet] : m_bets) {
            const int32_t sign = change(static_cast<uint32_t>(bet.side));
            // The stake is already paid, so 100 coins bring back 200 on a win, 100 on a draw and 0
            // on a loss.
            const int64_t back = sign < 0 ? 0 : static_cast<int64_t>(bet.coins) * (sign + 1);
            // A copy of the room's result, so that everyone sees the same cards and points and
            // only the coin fields differ.
            KQGame_9point::KQ9PointResultNtf own = common;
            for (int i = 0; i < 3; ++i) {
                own.mutable_points(i)->set_change_coins(i == bet.side ? sign * static_cast<int32_t>(bet.coins) : 0);
            }
            own.set_return_coins(static_cast<uint32_t>(back));
            own.set_change_coins(sign * static_cast<int32_t>(bet.coins));
            // Called even when nothing comes back, because its return value is what the notice
            // shows as the coins left.
            own.set_left_coins(m_book.Credit(account, back));
            answer->toAccount.emplace_back(account, Framed(kqid::KQ9PointResultNtf, own));
        }
        NineStatus(answer);
        answer->toRest.push_back(Framed(kqid::KQ9PointResultNtf, common));
    } else if (m_open == kFingerGuess) {
        FingerResult(answer);
        // Leaves early because the time was up for one game only: FingerResult may have set m_left
        // again for the next.
        return;
    } else if (m_open == kGiftAccu) {
        AccuEnd(answer);  // time is up: the accumulation stops where it stands
    } else if (m_open == kMole) {
        // The sign-up ends: the game starts on the game server for those who signed up.
        ++m_session;
        m_mole.Start(m_session, m_signedUp, m_stillMoles);
        for (const auto& [account, nickname] : m_signedUp) {
            KQRoom_Dishu::KQDishuStartNtf start;
            start.set_ipaddr("127.0.0.1");
            start.set_port(m_mole.Port());
            start.set_sessid(m_session);
            start.set_guid("mole-" + std::to_string(m_session));
            answer->toAccount.emplace_back(account, Framed(kqid::KQDishuStartNtf, start));
        }
        MoleStatus(answer);
    }
    // Settled bets must not be paid again at the end of the next round.
    m_bets.clear();
}

// One second of the room. The state moves on under the lock, while mole prizes are only collected
// there and handed out afterwards.
RoomAnswer RoomGames::Tick() {
    std::vector<Prize> prizes;
    RoomAnswer answer;
    {
        std::lock_guard lock(m_mutex);
        answer = TickLocked(&prizes);
    }
    // The lock is released by now, so m_givePrize can take its time or ask this object for its
    // state without holding up or blocking on m_mutex.
    for (const Prize& won : prizes) {
        KQRoom_Dishu::KQDishuPrizeNtf prize;
        prize.set_prize_id(kMolePrize);
        prize.set_prize_count(won.count);
        // Without a callback to keep a total, the prize just won is given as the total.
        prize.set_totalcount(m_givePrize ? m_givePrize(won.account, kMolePrize, won.count) : won.count);
        answer.toAccount.emplace_back(won.account, Framed(kqid::KQDishuPrizeNtf, prize));
    }
    return answer;
}

RoomAnswer RoomGames::TickLocked(std::vector<Prize>* prizes) {
    RoomAnswer answer;
    // Judged before this second's work, so the second in which a round ends is not yet counted as
    // quiet. It counts with no game open as well.
    if (!RoundRunsLocked()) ++m_quiet;
    if (m_open == 0) return answer;
    // Counts the showing time of a reached goal. Gifted set m_left to 0 for that time, so the
    // countdown below does not end the same round again.
    if (m_open == kGiftAccu && m_accuShown > 0 && --m_accuShown == 0) AccuEnd(&answer);
    // A mole round that the sign-up's end starts now counts down from the next second on.
    const bool moleRunning = m_mole.Running();
    if (m_left > 0) {
        // Moves come before the second is taken off, so a bet or a sign-up in the last second
        // still belongs to the round.
        ScriptedTurn(&answer);
        // When the scripted hands have just ended a finger match, m_left is already 0 and drops to
        // -1 here. That is not 0, so EndRound does not run a second time, and tests elsewhere
        // treat anything up to 0 as stopped.
        if (--m_left == 0) {
            EndRound(&answer);
        } else if (m_open == kDice) {
            DiceStatus(&answer);
        } else if (m_open == kNinePoints) {
            NineStatus(&answer);
        } else if (m_open == kFingerGuess && m_left > 0) {  // not once the scripted hands ended the match
            FingerStatus(&answer);
        }
    }
    if (m_open == kMole && moleRunning) {
        for (const auto& [account, nickname] : m_signedUp) {
            // Each free scripted player tries a hit in about half of the seconds, unless the round
            // was started with still moles.
            if (Plays(account) && !m_stillMoles && m_random() % 2 == 0) m_mole.ScriptedHit(account);
        }
        const std::vector<MoleGame::Score> ended = m_mole.Tick();
        // Scores come back only when the game has ended; until then the list is empty and there is
        // nothing to tell.
        if (!ended.empty()) {
            KQRoom_Dishu::KQDishuResultNtf result;
            for (const MoleGame::Score& score : ended) {
                auto* player = result.add_players();
                player->set_dishu_count(static_cast<uint32_t>(score.hits));
                player->set_nickname(score.nickname);
                player->set_place(static_cast<uint32_t>(score.place));
                // Three prizes exist, so lower places are listed in the result but win nothing.
                // The prize is only noted here, because Tick gives it out after unlocking.
                if (score.place <= 3)
                    prizes->push_back(Prize{score.account, static_cast<int32_t>(kMolePrizes[score.place - 1])});
            }
            answer.toAll.push_back(Framed(kqid::KQDishuResultNtf, result));
            // Cleared before the status, which then lists no players, and so that the next sign-up
            // can take the same accounts.
            m_signedUp.clear();
            MoleStatus(&answer);
        }
    }
    return answer;
}
