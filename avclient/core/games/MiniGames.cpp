/*
 * Builds the six game handlers over one shared context and exchange, then offers each of them to
 * both dispatchers.
 */
#include "core/games/MiniGames.h"

#include "core/session/RoomSession.h"
#include "core/worker/CommandDispatch.h"
#include "core/worker/NotificationDispatch.h"

// Members are initialised in declaration order, so m_exchange and m_context must stay declared
// ahead of the handlers. The lambda holds the session by reference, so the session must outlive
// m_full's use of it.
MiniGames::MiniGames(ClientState& state, RootPanel& panel, WndNetClient& net, PictureQueue& pictures,
                     RoomSession& session)
    : m_exchange(net),
      m_context{state, panel, m_exchange, pictures},
      m_ds(m_context),
      m_yjd(m_context),
      m_gopherbash(m_context),
      m_full(m_context, [&session](const std::string& body) { return session.TableGame().GameFull_RuleList(body); }),
      m_cq(m_context),
      m_gb(m_context) {}

void MiniGames::Register(CommandDispatch& commands, NotificationDispatch& notifications) {
    for (GameDispatch* game :
         std::initializer_list<GameDispatch*>{&m_ds, &m_yjd, &m_gopherbash, &m_full, &m_cq, &m_gb}) {
        commands.AddGame(game);
        notifications.AddGame(game);
    }
}
