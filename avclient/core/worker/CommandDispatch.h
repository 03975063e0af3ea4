#pragma once
// Maps each panel command code to one room operation on the worker thread. Codes the table does
// not name go to the mini-games, in the order they were added.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class GameDispatch;

class CommandDispatch {
public:
    using Handler = std::function<void(const std::string& body)>;

    void Set(uint32_t code, Handler handler);
    void AddGame(GameDispatch* game);

    void Dispatch(uint32_t code, const std::string& body) const;

private:
    std::unordered_map<uint32_t, Handler> m_handlers;
    std::vector<GameDispatch*> m_games;
};
