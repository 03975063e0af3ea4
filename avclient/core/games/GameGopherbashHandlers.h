#pragma once
// Whack-a-mole on the worker: the anchor opens the sign-up, viewers sign up or cancel; the room
// service's rules, sign-up status, start (which hands the game to the plug-in on the root panel),
// result and prize.

#include "core/worker/GameDispatch.h"
#include "core/games/GameContext.h"

class GameGopherbashHandlers : public GameDispatch {
public:
    explicit GameGopherbashHandlers(GameContext context) : m_c(context) {}

    void DispatchCmd(uint32_t code, const std::string& body) override;
    void DispatchNtf(uint32_t id, const std::string& body) override;

    int GameGopherbash_Start();
    int GameGopherbash_SignUp();
    int GameGopherbash_SignUpCancel();
    int GameGopherbash_RuleNtf(const std::string& body);
    int GameGopherbash_StatusNtf(const std::string& body);
    int GameGopherbash_StartNtf(const std::string& body);
    int GameGopherbash_ResultNtf(const std::string& body);
    int GameGopherbash_PrizeNtf(const std::string& body);

private:
    int SignUpExchange(uint32_t requestId, const wchar_t* operation, int line, const wchar_t* requestLine,
                       const wchar_t* refusal, const wchar_t* success);

    GameContext m_c;
};
