#pragma once
// Hands each unsolicited room-service message to its handler, by message id. Ids that the room
// table does not name go to the mini-games, in the order they were added.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class GameDispatch;

class NotificationDispatch {
public:
    using Handler = std::function<void(const std::string& body)>;

    // The room's notifications, the only ids the room table may name.
    static constexpr uint32_t kFirstRoomNotification = 0x010E0104;
    static constexpr uint32_t kLastRoomNotification = 0x010E014F;
    // The reply to the anchor-state refresh, which is sent without waiting: dropped on arrival.
    static constexpr uint32_t kDroppedRefreshReply = 0x080E0051;

    // Names an id of the room range; returns false for an id outside it.
    bool Set(uint32_t id, Handler handler);
    void AddGame(GameDispatch* game);

    void Dispatch(uint32_t id, const std::string& body) const;

    bool Names(uint32_t id) const { return m_handlers.count(id) != 0; }

private:
    std::unordered_map<uint32_t, Handler> m_handlers;
    std::vector<GameDispatch*> m_games;
};
