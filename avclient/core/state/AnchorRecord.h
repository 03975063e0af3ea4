#pragma once
// One anchor of the room, built from one entry of the anchor list or its update notification.

#include <cstdint>
#include <string>

struct AnchorRecord {
    std::string userName;  // the anchor's account, the key of the anchor map
    std::wstring nickname;
    std::wstring pictureUrl;
    std::string tableSeq;
    int32_t current = 0;
    int32_t viewerCount = 0;  // kept current by the table-state notification
    int32_t liveState = 0;    // 0: not live
    int32_t gameType = 0;
    int32_t anchorType = 0;
    int32_t wealthLevel = 0;
    int64_t nextLevelValue = 0;
    int64_t nextLevelNeed = 0;
};
