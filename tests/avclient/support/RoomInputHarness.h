#pragma once
// The room core's two ways in from the server, for feeding them bodies that did not come from a
// real one: notifications through their dispatch, and the replies to the requests that panel
// commands and the fetches after an entry send. Without a reply source the room connection stays
// unconnected, so a handler that would send a request fails at once instead of waiting.

#include "core/state/ClientState.h"
#include "core/worker/CommandDispatch.h"
#include "core/worker/NotificationDispatch.h"
#include "core/session/RoomSession.h"
#include "core/net/WndNetClient.h"
#include "core/games/MiniGames.h"

#include "Fakes.h"
#include "RecordingPanel.h"

#include <cstdint>
#include <string>
#include <vector>

class RoomInputHarness {
public:
    // Handlers reach `panel`, which records their calls.
    RoomInputHarness();
    // Handlers reach `root` (the real root panel) instead; `panel` stays empty.
    explicit RoomInputHarness(RootPanel& root);

    // Every id the dispatcher knows of: the room's notifications, the dropped refresh reply and
    // the mini-games' notifications.
    const std::vector<uint32_t>& Ids() const { return m_ids; }

    // Whether the room's table names the id (the others go to the mini-games).
    bool Names(uint32_t id) const { return m_dispatch.Names(id); }

    // Dispatches `body` as the notification that `selector` picks among Ids().
    void Feed(uint32_t selector, const std::string& body);

    // The requests a panel or the worker can make: every panel command the room core or a
    // mini-game carries out itself (not the pages it opens in the browser, nor the whack-a-mole
    // plug-in, which has its own harness), then the fetches after an entry, the entry and the
    // heart-beat.
    size_t RequestCount() const;

    // Makes the request that `selector` picks, with `body` as the panel's command body; every
    // exchange it starts is answered by `replies` (false: the exchange is lost).
    void Request(uint32_t selector, const std::string& body, WndNetClient::ReplySource replies);

    ClientState state;
    RecordingPanel panel;

private:
    RootPanel& m_root;
    FakeMedia m_media{state};
    FakePictures m_pictures;
    WndNetClient m_net;
    RoomSession m_session{state, m_root, m_net, nullptr, m_pictures, m_media};
    MiniGames m_games{state, m_root, m_net, m_pictures, m_session};
    NotificationDispatch m_dispatch;
    CommandDispatch m_commands;
    std::vector<uint32_t> m_ids;
};
