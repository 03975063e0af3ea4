/*
 * Drives the room's scripted viewers, choosing at random who comes, goes, gives, talks or bids for
 * a seat. Each scripted account is in either the present or the away list, and accounts that the
 * book reports in use are left alone. Begin brings in those present at the start, and each Turn
 * then performs at most one action through RoomPlay and returns its answer for the caller to
 * deliver. The seed fixes the sequence of random numbers.
 */
#include "RoomScript.h"

#include "Lineup.h"

#include <algorithm>

namespace {

constexpr const char* kLines[] = {"主播好美", "这首歌好听", "刷个礼物支持一下", "晚上好各位", "666", "求翻牌"};
constexpr const char* kFlyLines[] = {"主播加油!", "今晚不醉不归", "欢迎新朋友"};
// 3001 stands three times among the five entries, so it is drawn three times in five.
constexpr int32_t kCheapGifts[] = {3001, 3001, 3001, 3002, 3003};

template <typename T, size_t N>
const T& Pick(std::mt19937& random, const T (&items)[N]) {
    return items[random() % N];
}

// The account must be in the from list, since erasing at end() is undefined. Pass a copy, as Turn
// does, not a reference into that list: the erase would change it before the push.
void Move(const std::string& account, std::vector<std::string>* from, std::vector<std::string>* to) {
    from->erase(std::find(from->begin(), from->end(), account));
    to->push_back(account);
}

}  // namespace

RoomScript::RoomScript(const AccountBook& book, uint32_t seed) : m_book(book), m_random(seed), m_present{"BOB"} {
    for (const CannedViewer& viewer : ScriptedViewers()) m_away.push_back(viewer.account);
}

RoomAnswer RoomScript::Begin(RoomPlay& play) {
    RoomAnswer answer;
    for (const std::string& account : m_present) {
        if (m_book.InUse(account)) continue;
        const RoomAnswer arrived = play.Arrive(account);
        answer.toAll.insert(answer.toAll.end(), arrived.toAll.begin(), arrived.toAll.end());
        answer.toAccount.insert(answer.toAccount.end(), arrived.toAccount.begin(), arrived.toAccount.end());
    }
    return answer;
}

// Picks at random among the accounts not in use, starting at index first. An empty string means
// there is none, and no random number is drawn then.
std::string RoomScript::Free(const std::vector<std::string>& accounts, size_t first) {
    std::vector<std::string> free;
    for (size_t i = first; i < accounts.size(); ++i) {
        if (!m_book.InUse(accounts[i])) free.push_back(accounts[i]);
    }
    return free.empty() ? std::string() : free[m_random() % free.size()];
}

RoomAnswer RoomScript::Turn(RoomPlay& play) {
    // A user who held one of the script's viewers took it out of the room when leaving: it comes
    // back before it acts again, so that no one acts from outside the viewer list.
    for (const std::string& account : m_present) {
        if (!m_book.InUse(account) && !play.Listed(account)) return play.Arrive(account);
    }
    // Of 20 rolls, 0 and 1 bring a viewer in, 2 sends one out and 3 to 7 give a gift. A branch
    // whose extra condition fails falls through to the next: a 9 makes red packets one time in
    // three, otherwise tries the seat, and ends as a chat line if that fails too.
    const uint32_t roll = m_random() % 20;
    if (roll < 2 && !m_away.empty()) {
        const std::string who = Free(m_away);
        if (who.empty()) return {};
        Move(who, &m_away, &m_present);
        return play.Arrive(who);
    }
    if (roll < 3 && m_present.size() > 1) {
        // Index 0 stays BOB because Move appends at the end and this branch removes only from
        // index 1 on.
        const std::string who = Free(m_present, 1);  // BOB stays
        if (who.empty()) return {};
        Move(who, &m_present, &m_away);
        return play.Left(who);
    }
    const std::string actor = Free(m_present);
    if (actor.empty()) return {};
    const std::vector<CannedAnchor> anchors = PlatformAnchors();
    if (roll < 8) {
        // Needs PlatformAnchors to return at least three entries.
        const CannedAnchor& anchor = anchors[m_random() % 3];
        return play.Gift(actor, anchor.account, Pick(m_random, kCheapGifts), 1 + static_cast<int32_t>(m_random() % 5));
    }
    if (roll < 9) return play.FlyScreen(actor, Pick(m_random, kFlyLines));
    if (roll < 10 && m_random() % 3 == 0) return play.RedPackets(actor, 500);
    if (roll < 11 && m_random() % 2 == 0) {
        // Bids run from 400 to 599, so a seat already held for 599 is out of the script's reach,
        // and a refused bid yields an answer without notices.
        return play.Seat(actor, static_cast<int32_t>(m_random() % RoomPlay::kSeats),
                         400 + static_cast<int32_t>(m_random() % 200));
    }
    return play.Line(actor, Pick(m_random, kLines));
}
