#pragma once
// The coin-giving tool on the worker: the list of receivers due coins, a payout to one of them,
// the end of the payout, and the room's notice of each payout.

#include "core/worker/GameDispatch.h"
#include "core/games/GameContext.h"

class GameGBHandlers : public GameDispatch {
public:
    explicit GameGBHandlers(GameContext context) : m_c(context) {}

    void DispatchCmd(uint32_t code, const std::string& body) override;
    void DispatchNtf(uint32_t id, const std::string& body) override;

    int GameGB_Start(const std::string& payload);
    int GameGB_SendCoin(const std::string& payload);
    int GameGB_Over(const std::string& payload);
    int GameGB_SendNtf(const std::string& body);

private:
    template <typename Request, typename Reply>
    bool Exchange(uint32_t id, const Request& request, Reply* reply, const wchar_t* operation, int line,
                  const wchar_t* requestLine);

    GameContext m_c;
};
