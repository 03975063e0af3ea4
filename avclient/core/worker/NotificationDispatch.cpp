#include "core/worker/NotificationDispatch.h"

#include "core/worker/GameDispatch.h"

bool NotificationDispatch::Set(uint32_t id, Handler handler) {
    if (id < kFirstRoomNotification || id > kLastRoomNotification) {
        return false;
    }
    handlers_[id] = std::move(handler);
    return true;
}

void NotificationDispatch::AddGame(GameDispatch* game) { games_.push_back(game); }

void NotificationDispatch::Dispatch(uint32_t id, const std::string& body) const {
    if (id == kDroppedRefreshReply) {
        return;
    }
    const auto found = handlers_.find(id);
    if (found != handlers_.end()) {
        found->second(body);
        return;
    }
    for (GameDispatch* game : games_) {
        game->DispatchNtf(id, body);
    }
}
