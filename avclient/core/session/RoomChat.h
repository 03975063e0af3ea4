#pragma once
// Public and private chat lines, the chat ban, and the notifications that bring lines back.

#include "core/session/RoomContext.h"

#include <string>

class CommandDispatch;
class NotificationDispatch;

class RoomChat {
public:
    explicit RoomChat(RoomContext context) : m_c(context) {}

    int Room_ChatPublicReq(const std::string& payload);
    int Room_ChatPrivateReq(const std::string& payload);
    int Room_ChatBannedReq(const std::string& payload);
    int Room_ChatPublicNtf(const std::string& body);
    int Room_ChatPrivateNtf(const std::string& body);
    int Room_ChatCtrlNtf(const std::string& body);

    // Tells a chat line that will not be sent as such, with its text (a guest gets the register
    // reminder his line would have got).
    void TellUnsent(const std::string& payload);

    void RegisterCommands(CommandDispatch& dispatch);
    void RegisterNotifications(NotificationDispatch& dispatch);

private:
    // `sentWhole`: the line's request had left whole when its exchange failed.
    void ReportUnsent(const std::string& payload, bool sentWhole);
    // After a chat request that did not succeed.
    void ReportFailed(const std::string& payload, ExchangeStatus status);

    RoomContext m_c;
};
