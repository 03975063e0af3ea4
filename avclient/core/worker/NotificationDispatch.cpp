/*
 * Routes a message by id through one dropped id, then the room table, then every game.
 */
#include "core/worker/NotificationDispatch.h"

#include "core/worker/GameDispatch.h"

bool NotificationDispatch::Set(uint32_t id, Handler handler) {
    if (id < kFirstRoomNotification || id > kLastRoomNotification) {
        return false;
    }
    m_handlers[id] = std::move(handler);
    return true;
}

void NotificationDispatch::AddGame(GameDispatch* game) { m_games.push_back(game); }

void NotificationDispatch::Dispatch(uint32_t id, const std::string& body) const {
    // This id lies outside the range Set accepts, so without the test the reply would be offered
    // to the games.
    if (id == kDroppedRefreshReply) {
        return;
    }
    const auto found = m_handlers.find(id);
    if (found != m_handlers.end()) {
        found->second(body);
        return;
    }
    for (GameDispatch* game : m_games) {
        game->DispatchNtf(id, body);
    }
}
