#pragma once
// The anchors and the favourites: the anchor list fetched page by page at room entry and its
// update notification, the anchor-state refresh, and the favourite list with its edit.

#include "core/session/RoomContext.h"

#include <cstdint>
#include <string>

class CommandDispatch;
class NotificationDispatch;

class RoomAnchors {
public:
    // Bound on the pages of one anchor list.
    static constexpr uint32_t kMaxAnchorPages = 200;

    explicit RoomAnchors(RoomContext context) : m_c(context) {}

    int Room_AnchorListReq();
    int Room_CollectAnchorListReq();
    int Room_AnchorListNtf(const std::string& body);
    int Room_AnchorStatusRefresh();
    int Room_CollectAnchorListOpt(const std::string& payload);

    void RegisterCommands(CommandDispatch& dispatch);
    void RegisterNotifications(NotificationDispatch& dispatch);

private:
    int RequestAnchorPage(uint32_t pageNo, uint32_t pageSize, uint32_t* nextPage);
    // Hands the room window the favourite list as the worker holds it, replacing the window's.
    void ShowFavourites();

    RoomContext m_c;
    uint32_t m_lastRefreshTick = 0;  // of the last anchor-state refresh sent
};
