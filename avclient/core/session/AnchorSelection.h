#pragma once
// A viewer moving to another anchor's table: the plain choice, and the VIP room's check, status
// and entry with its tickets. Other areas that move the viewer (a car's owner moving on) go the
// same way.

#include "core/session/RoomContext.h"

#include <string>

class CommandDispatch;
class MediaClient;
class RoomEntry;
class RoomTableGame;

class AnchorSelection {
public:
    AnchorSelection(RoomContext context, RoomEntry& entry, RoomTableGame& tableGame, MediaClient& media)
        : m_c(context), m_entry(entry), m_tableGame(tableGame), m_media(media) {}

    int Room_AnchorSelect(const std::string& payload);
    int Room_AnchorVIPCheck(const std::string& payload);
    int Room_UserVIPStatusReq(const std::string& account, const std::string& anchorAccount,
                              const std::string& tableSeq);
    int Room_VIPAnchorEnter(const std::string& payload);

    // Leaves the table's stream and enters the anchor's table with its room view.
    void SwitchToTable(const std::string& anchorAccount);
    // What every move ends with, entered or not: no ban count, no video, no waiting notice.
    void EndSwitch();

    void RegisterCommands(CommandDispatch& dispatch);

private:
    RoomContext m_c;
    RoomEntry& m_entry;
    RoomTableGame& m_tableGame;
    MediaClient& m_media;
};
