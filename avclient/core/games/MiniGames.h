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
    RoomExchange exchange_;
    GameContext context_;
    GameDSHandlers ds_;
    GameYJDHandlers yjd_;
    GameGopherbashHandlers gopherbash_;
    GameFullHandlers full_;
    GameCQHandlers cq_;
    GameGBHandlers gb_;
};
