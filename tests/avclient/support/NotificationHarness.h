#pragma once
// The notification dispatch of the room core with everything it reaches, for feeding it bodies
// that did not come from a real server. The room connection stays unconnected, so a handler that
// would send a request fails at once instead of waiting.

#include "core/session/ClientState.h"
#include "core/worker/NotificationDispatch.h"
#include "core/session/RoomSession.h"
#include "core/net/WndNetClient.h"
#include "games/MiniGames.h"

#include "Fakes.h"
#include "RecordingPanel.h"

#include <cstdint>
#include <string>
#include <vector>

class NotificationHarness {
public:
    NotificationHarness();

    // Every id the dispatcher knows of: the room's notifications, the dropped refresh reply and
    // the mini-games' notifications.
    const std::vector<uint32_t>& Ids() const { return ids_; }

    // Whether the room's table names the id (the others go to the mini-games).
    bool Names(uint32_t id) const { return dispatch_.Names(id); }

    // Dispatches `body` as the notification that `selector` picks among Ids().
    void Feed(uint32_t selector, const std::string& body);

    ClientState state;
    RecordingPanel panel;

private:
    FakeMedia media_{state};
    FakePictures pictures_;
    WndNetClient net_;
    RoomSession session_{state, panel, net_, nullptr, pictures_, media_};
    MiniGames games_{state, panel, net_, pictures_, session_};
    NotificationDispatch dispatch_;
    std::vector<uint32_t> ids_;
};
