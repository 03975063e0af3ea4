#pragma once
// Starting and ending a broadcast, the stream notifications that decide whether this client
// publishes (the table's anchor) or plays, and the playback volume chosen on the volume panel.

#include "core/session/RoomContext.h"

#include <string>

class CommandDispatch;
class MediaClient;
class NotificationDispatch;
class RoomHeartBeat;

class RoomLiveVideo {
public:
    RoomLiveVideo(RoomContext context, MediaClient& media, RoomHeartBeat& heartBeat)
        : m_c(context), m_media(media), m_heartBeat(heartBeat) {}

    int Room_VideoLiveStart(const std::string& payload);
    int Room_VideoLiveStop();
    int Room_RTMPLiveStartNtf(const std::string& body);
    int Room_RTMPLiveStopNtf(const std::string& body);
    int Room_VolumeSet(const std::string& payload);

    void RegisterCommands(CommandDispatch& dispatch);
    void RegisterNotifications(NotificationDispatch& dispatch);

private:
    RoomContext m_c;
    MediaClient& m_media;
    RoomHeartBeat& m_heartBeat;
};
