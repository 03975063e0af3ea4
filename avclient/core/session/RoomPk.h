#pragma once
// The anchor's PK contest: start, pause, continue and the countdown to its end, and the state
// notification that shows the contest and its contestants' scores.

#include "core/session/RoomContext.h"

#include <cstdint>
#include <string>

class CommandDispatch;
class NotificationDispatch;

class RoomPk {
public:
    explicit RoomPk(RoomContext context) : m_c(context) {}

    int Room_PKAnchorStart(const std::string& payload);
    int Room_PKAnchorPause();
    int Room_PKAnchorContinue();
    int Room_PKAnchorPrepareStop();
    int Room_PKAnchorStatusNtf(const std::string& body);

    void RegisterCommands(CommandDispatch& dispatch);
    void RegisterNotifications(NotificationDispatch& dispatch);

private:
    void ShowPkState(int32_t status, int32_t leftSeconds);

    RoomContext m_c;
};
