#pragma once
// Nine points on the worker: the anchor's round start, the viewers' stakes per stack, and the
// round's start, status and result as the room service announces them.

#include "core/worker/GameDispatch.h"
#include "core/games/GameContext.h"

class GameYJDHandlers : public GameDispatch {
public:
    // The panel holds three stacks of three cards.
    static constexpr int kStacks = 3;
    static constexpr int kCardsPerStack = 3;

    explicit GameYJDHandlers(GameContext context) : m_c(context) {}

    void DispatchCmd(uint32_t code, const std::string& body) override;
    void DispatchNtf(uint32_t id, const std::string& body) override;

    int GameYJD_StartReq();
    int GameYJD_BetReq(const std::string& payload);
    int GameYJD_StartNtf(const std::string& body);
    int GameYJD_StatusNtf(const std::string& body);
    int GameYJD_ResultNtf(const std::string& body);

private:
    GameContext m_c;
};
