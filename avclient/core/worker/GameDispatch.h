#pragma once
// A room mini-game as the two dispatchers see it: every command code and message id that the
// room tables do not name is offered to each game in turn, and each acts only on its own.

#include <cstdint>
#include <string>

class GameDispatch {
public:
    virtual void DispatchCmd(uint32_t code, const std::string& body) = 0;
    virtual void DispatchNtf(uint32_t id, const std::string& body) = 0;
    virtual ~GameDispatch() = default;
};
