#pragma once
// The room's six mini-games behind the room tables: every command code and message id the tables
// do not name passes them in a fixed order (odd/even dice, nine points, whack-a-mole, gift
// accumulation, finger guessing, coin giving), and only its owner acts.

#include "core/games/GameCQHandlers.h"
#include "core/games/GameDSHandlers.h"
#include "core/games/GameFullHandlers.h"
#include "core/games/GameGBHandlers.h"
#include "core/games/GameGopherbashHandlers.h"
#include "core/games/GameYJDHandlers.h"

class CommandDispatch;
class NotificationDispatch;
class RoomSession;
class WndNetClient;

class MiniGames {
public:
    MiniGames(ClientState& state, RootPanel& panel, WndNetClient& net, PictureQueue& pictures, RoomSession& session);
    MiniGames(const MiniGames&) = delete;
    MiniGames& operator=(const MiniGames&) = delete;

    // Adds the six games to both dispatchers, in their order.
    void Register(CommandDispatch& commands, NotificationDispatch& notifications);

private:
    RoomExchange m_exchange;
    GameContext m_context;
    GameDSHandlers m_ds;
    GameYJDHandlers m_yjd;
    GameGopherbashHandlers m_gopherbash;
    GameFullHandlers m_full;
    GameCQHandlers m_cq;
    GameGBHandlers m_gb;
};
