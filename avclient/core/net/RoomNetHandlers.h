#pragma once
// What the room window does with the room connection's reports (on its own thread in the
// program): queue an unsolicited message for the worker; on a lost connection show the retry
// notice and wake both the worker's reconnect and the jackpot thread's.

#include "core/net/NetEventTarget.h"

#include <functional>

class RoomQueue;
class RoomTableView;

class RoomNetHandlers : public NetEventTarget {
public:
    RoomNetHandlers(RoomQueue& queue, RoomTableView& panel, std::function<void()> jackpotError)
        : m_queue(queue), m_panel(panel), m_jackpotError(std::move(jackpotError)) {}

    void OnNetMessage(uint32_t id, std::string* body) override;
    void OnNetDisconnect(int error) override;

private:
    RoomQueue& m_queue;
    RoomTableView& m_panel;
    std::function<void()> m_jackpotError;
};
