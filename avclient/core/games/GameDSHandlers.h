#pragma once
// Odd/even dice on the worker: the anchor's round start, the viewers' stakes, and the round's
// start, status and result as the room service announces them.

#include "core/worker/GameDispatch.h"
#include "core/games/GameContext.h"

class GameDSHandlers : public GameDispatch {
public:
    explicit GameDSHandlers(GameContext context) : m_c(context) {}

    void DispatchCmd(uint32_t code, const std::string& body) override;
    void DispatchNtf(uint32_t id, const std::string& body) override;

    int GameDS_StartReq();
    int GameDS_BetReq(const std::string& payload);
    int GameDS_StartNtf(const std::string& body);
    int GameDS_StatusNtf(const std::string& body);
    int GameDS_ResultNtf(const std::string& body);

private:
    GameContext m_c;
};
