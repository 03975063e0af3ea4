#pragma once
// The jackpot's draws in the platform's room. Gifts fill the jackpot, so a draw goes to a member
// in the room who gave at least kGivenToWin coins in gifts since its last win (a rose or two is not
// enough), and an account wins at most once in kDrawsBetweenWins draws (close to an hour at the
// platform's clock); the one longest without a win goes first. A win is paid into the account's
// balance before it is told, and the account's room clients hear the new balance as the room tells
// coins added.

#include "AccountBook.h"
#include "JackpotService.h"
#include "PlatformRoom.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class JackpotDraw {
public:
    static constexpr size_t kDrawsBetweenWins = 10;
    static constexpr int64_t kGivenToWin = 1000;  // a ring's worth

    JackpotDraw(AccountBook& book, PlatformRoom& room) : m_book(book), m_room(room) {}

    // The next draw's winner, paid; none when no one may win this time.
    std::optional<JackpotWin> Draw();
    // A win paid to `account` outside the draws (the console's); none for no such account.
    std::optional<JackpotWin> Pay(const std::string& account);

private:
    struct Mark {
        size_t draw = 0;    // the draw it last won
        int64_t given = 0;  // its gifts by then
    };

    // Under the lock.
    std::optional<JackpotWin> PayLocked(const std::string& account);

    AccountBook& m_book;
    PlatformRoom& m_room;
    std::mutex m_mutex;
    size_t m_draws = 0;
    std::map<std::string, Mark> m_won;  // by account
};
