#include "core/games/MiniGames.h"

#include "core/session/RoomSession.h"
#include "core/worker/CommandDispatch.h"
#include "core/worker/NotificationDispatch.h"

MiniGames::MiniGames(ClientState& state, RootPanel& panel, WndNetClient& net, PictureQueue& pictures,
                     RoomSession& session)
    : exchange_(net),
      context_{state, panel, exchange_, pictures},
      ds_(context_),
      yjd_(context_),
      gopherbash_(context_),
      full_(context_,
            [&session](const std::string& body) { return session.TableGame().GameFull_RuleList(body); }),
      cq_(context_),
      gb_(context_) {}

void MiniGames::Register(CommandDispatch& commands, NotificationDispatch& notifications) {
    for (GameDispatch* game : std::initializer_list<GameDispatch*>{&ds_, &yjd_, &gopherbash_, &full_, &cq_, &gb_}) {
        commands.AddGame(game);
        notifications.AddGame(game);
    }
}
