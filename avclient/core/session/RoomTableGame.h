#pragma once
// The table's mini-game: the anchor opens and closes it, every client at the table switches its
// room view in and out of game mode and shows the game's panel, and game panels hand chosen
// players and their coin balance back. The games' own rounds are the mini-games' handlers.

#include "core/session/RoomContext.h"

#include <string>

class CommandDispatch;
class NotificationDispatch;

class RoomTableGame {
public:
    explicit RoomTableGame(RoomContext context) : m_c(context) {}

    int Room_CreateGame(const std::string& payload);
    int Room_DestroyGame();
    int Room_CreateGameNtf(const std::string& body);
    int Room_DestroyGameNtf(const std::string& body);
    int GameCQ_SelectPlayer(const std::string& payload);
    int GameGB_SelPlayer(const std::string& payload);
    int Room_GameChipUpdate(const std::string& payload);
    // The running game's panel, for the anchor's own table or a viewer's.
    int ShowGamePanel(int anchorView);
    int GameFull_RuleList(const std::string& unused);

    void RegisterCommands(CommandDispatch& dispatch);
    void RegisterNotifications(NotificationDispatch& dispatch);

private:
    // The room view with or without the game, for the anchor's own table or a viewer's.
    void ShowGameRoomView(int gameFlag);

    RoomContext m_c;
};
