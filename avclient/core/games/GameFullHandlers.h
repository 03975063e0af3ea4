#pragma once
// Gift accumulation on the worker: the rule list (the room session's own request, also asked for
// when the game opens), the anchor's start and stop, and the round's start and progress.

#include "core/worker/GameDispatch.h"
#include "core/games/GameContext.h"

#include <functional>

class GameFullHandlers : public GameDispatch {
public:
    GameFullHandlers(GameContext context, std::function<int(const std::string&)> ruleList)
        : m_c(context), m_ruleList(std::move(ruleList)) {}

    void DispatchCmd(uint32_t code, const std::string& body) override;
    void DispatchNtf(uint32_t id, const std::string& body) override;

    int GameFull_Start(const std::string& payload);
    int GameFull_Stop();
    int GameFull_StartNtf(const std::string& body);
    int GameFull_StatusNtf(const std::string& body);

private:
    GameContext m_c;
    std::function<int(const std::string&)> m_ruleList;
};
