#include "core/worker/CommandDispatch.h"

#include "core/worker/GameDispatch.h"

void CommandDispatch::Set(uint32_t code, Handler handler) { handlers_[code] = std::move(handler); }

void CommandDispatch::AddGame(GameDispatch* game) { games_.push_back(game); }

void CommandDispatch::Dispatch(uint32_t code, const std::string& body) const {
    const auto found = handlers_.find(code);
    if (found != handlers_.end()) {
        found->second(body);
        return;
    }
    for (GameDispatch* game : games_) {
        game->DispatchCmd(code, body);
    }
}
