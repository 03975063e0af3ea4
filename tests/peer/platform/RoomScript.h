#pragma once
// The room's scripted viewers: on each turn of the platform's clock one of them comes or goes,
// chats, sends a gift, writes a fly-screen line, takes a paid seat or now and then drops a red
// packet. A fixed seed makes every run play the same script. An account a user holds (a hall
// logged in as it, or a room client) is left alone: it neither comes, goes nor acts for the script,
// and once the user has gone it comes back into the room before it acts again.

#include "RoomPlay.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

class RoomScript {
public:
    explicit RoomScript(const AccountBook& book, uint32_t seed = 1215);
    // The viewers in the room from the start (BOB) come in, before the first turn.
    RoomAnswer Begin(RoomPlay& play);
    // The turn's act, played on `play`; what it gives for the room's clients.
    RoomAnswer Turn(RoomPlay& play);

private:
    // One of `accounts` from `first` on that no user holds, at random; empty when there is none.
    std::string Free(const std::vector<std::string>& accounts, size_t first = 0);

    const AccountBook& m_book;
    std::mt19937 m_random;
    std::vector<std::string> m_present;
    std::vector<std::string> m_away;
};
