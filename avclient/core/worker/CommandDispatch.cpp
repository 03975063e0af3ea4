/*
 * Keeps one handler per code, so a later Set replaces an earlier one; games return nothing from
 * DispatchCmd, so each game is offered an unmatched code.
 */
#include "core/worker/CommandDispatch.h"

#include "core/worker/GameDispatch.h"

void CommandDispatch::Set(uint32_t code, Handler handler) { m_handlers[code] = std::move(handler); }

void CommandDispatch::AddGame(GameDispatch* game) { m_games.push_back(game); }

void CommandDispatch::Dispatch(uint32_t code, const std::string& body) const {
    const auto found = m_handlers.find(code);
    if (found != m_handlers.end()) {
        found->second(body);
        return;
    }
    for (GameDispatch* game : m_games) {
        game->DispatchCmd(code, body);
    }
}
