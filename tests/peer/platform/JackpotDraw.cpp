/*
 * Picks a jackpot winner among the room's givers, or takes a named one, then credits the coins and
 * tells the account. Draw and Pay hold the mutex around PayLocked, which guards the draw count and
 * the last wins.
 */
#include "JackpotDraw.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

std::optional<JackpotWin> JackpotDraw::Draw() {
    std::lock_guard lock(m_mutex);
    ++m_draws;
    std::optional<std::string> winner;
    size_t longest = 0;
    for (const auto& [account, given] : m_room.Play().Givers()) {
        const auto won = m_won.find(account);
        const bool before = won != m_won.end();
        // Only what was given since the last win counts.
        if (given - (before ? won->second.given : 0) < kGivenToWin) continue;
        // Someone who never won ranks above every earlier winner; on a tie the first one found
        // stays.
        const size_t since = before ? m_draws - won->second.draw : m_draws + kDrawsBetweenWins;
        if (since < kDrawsBetweenWins || since <= longest) continue;
        winner = account;
        longest = since;
    }
    return winner ? PayLocked(*winner) : std::nullopt;
}

std::optional<JackpotWin> JackpotDraw::Pay(const std::string& account) {
    std::lock_guard lock(m_mutex);
    return PayLocked(account);
}

std::optional<JackpotWin> JackpotDraw::PayLocked(const std::string& account) {
    const std::optional<CannedAccount> known = m_book.Lookup(account);
    if (!known) return std::nullopt;
    // The fifth draw, for example, pays 1050 coins.
    JackpotWin win{known->name, known->nickname, 1, static_cast<int64_t>(1000 + m_draws * 10)};
    KQAVRProtocol::KQAVRoomCoinsAccuNtf paid;
    paid.set_increcount(static_cast<int32_t>(win.coins));
    paid.set_totalcount(m_book.Credit(win.account, win.coins));
    int64_t given = 0;
    for (const auto& [giver, coins] : m_room.Play().Givers()) {
        if (giver == win.account) given = coins;
    }
    // Starts the next count from here.
    m_won[win.account] = Mark{m_draws, given};
    RoomAnswer told;
    told.toAccount.emplace_back(win.account,
                                kqpeer::OutFrame::Make(kqid::KQAVRoomCoinsAccuNtf, paid.SerializeAsString()));
    m_room.Send(told);
    return win;
}
