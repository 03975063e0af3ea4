#pragma once
// Finger guessing on the worker: the anchor's match start, a player's finger, and the match's
// start, status and result as the room service announces them.

#include "core/worker/GameDispatch.h"
#include "core/games/GameContext.h"

class GameCQHandlers : public GameDispatch {
public:
    explicit GameCQHandlers(GameContext context) : m_c(context) {}

    void DispatchCmd(uint32_t code, const std::string& body) override;
    void DispatchNtf(uint32_t id, const std::string& body) override;

    int GameCQ_Start(const std::string& payload);
    int GameCQ_Handle(const std::string& payload);
    int GameCQ_StartNtf(const std::string& body);
    int GameCQ_StatusNtf(const std::string& body);
    int GameCQ_ResultNtf(const std::string& body);

private:
    template <typename Request, typename Reply>
    int Exchange(uint32_t id, const Request& request, Reply* reply, const wchar_t* operation, int line,
                 const wchar_t* requestLine);

    GameContext m_c;
};
