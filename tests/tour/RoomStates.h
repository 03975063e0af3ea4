#pragma once
// Every panel, dialog and pop-up state of the room, as the tour reaches it through the root panel:
// the room's own operations (what the service pushes) and clicks where its user clicks, in the
// viewer's, the anchor's and the receptionist's room, each mini-game at its betting and its result
// for a player and an onlooker. Each state says which window shows once it is reached.
#include "RoomUiRig.h"

#include <functional>
#include <string>
#include <vector>

namespace roomstates {

struct RoomState {
    std::string name;  // "viewer/jackpot-award"
    std::function<void()> show;
    // The window the state is about shows.
    std::function<bool()> reached;
};

// The states in the order the tour reaches them; each lays the room out anew before it shows.
std::vector<RoomState> All(RoomUiRig& rig);

}  // namespace roomstates
