#pragma once
// What the room window shows and decides from: own user, entered table, targets, chat limits,
// web addresses, the anchor, prop, player and ranking tables and the queues of pending
// animations. One process-wide record; every access happens under the root panel's render lock
// (root operations take it, panel code runs inside the library's deliveries, which hold it).
//
// Where a field holds a fact the worker owns in its ClientState (own user, coins, table, anchors,
// props, devices, volume), it is the window's copy: the worker fills it through the root
// operations, each fact through its one operation. Panels change such a copy only where the
// window learns the fact first (a won dice round, the slider, the favourites, the device
// choice), and then post the new value to the worker in the same step.

#include "core/state/PlaybackVolume.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct PropEntry {
    int32_t changed = 0;
    int32_t goodsId = 0;
    int32_t goodsType = 0;
    int64_t count = 0;
    int32_t unitPrice = 0;
    int32_t display = 0;
    int32_t sortKey = 0;
    std::wstring name;
    std::wstring unit;
    std::wstring pictureFile;
    int32_t timedProcess = 0;
    int32_t timedSpeedup = 0;
    int32_t timedContinue = 0;
};

struct AnchorEntry {
    int32_t changed = 0;
    int32_t current = 0;
    int32_t anchorType = 0;
    int32_t tableStatus = 0;
    int32_t tableGameKind = 0;
    int32_t userCount = 0;
    int32_t wealthLevel = 0;
    int64_t nextLevelWealth = 0;
    int64_t nextLevelNeed = 0;
    std::string account;
    std::wstring nickName;
    std::wstring pictureFile;
    std::wstring infoText;
    int32_t rqValues[3] = {0, 0, 0};
    int32_t diamondValues[3] = {0, 0, 0};
    int32_t hasFamily = 0;
    int32_t familyStat = 0;
    int32_t familyTitleId = 0;
    int32_t familyMedalId = 0;
};

struct PKCandidate {
    int32_t changed = 0;
    int32_t goodsId = 0;
    std::string userName;
    std::wstring nickName;
};

struct PlayerEntry {
    std::string account;
    std::wstring nickName;
    int32_t level = 0;
};

struct RankingRow {
    std::string userName;
    std::wstring nickName;
    int32_t level = 0;
    int64_t contributions = 0;
};

struct FlyScreenEntry {
    std::wstring senderNickName;
    std::string content;
};

struct MountsEnterEntry {
    std::wstring nickName;
    int32_t categoryId = 0;
    int32_t mountsTypeId = 0;
};

struct OwnedCar {
    int32_t mountsId = 0;
    int32_t used = 0;
};

struct MotoringType {
    int32_t loads = 0;
    int32_t costCoins = 0;
    std::vector<OwnedCar> ownedCars;
};

struct RoomState {
    std::string selfAccount;
    std::wstring selfNickName;
    int64_t selfCoins = 0;
    int32_t selfLevel = 0;
    int64_t selfLevelValue = 0;
    int64_t selfNextLevelNeed = 0;
    std::wstring selfAvatarFile;
    std::string currentTable;
    std::wstring currentAnchorName;
    std::string targetAccount;
    std::wstring targetNickName;
    std::string privateTargetAccount;
    std::wstring privateTargetNickName;
    int32_t selfIsGuest = 0;
    int32_t selfIsAnchor = 0;
    int32_t selfIsReceptionist = 0;
    int32_t chatBanSeconds = 0;
    int32_t chatBanRemaining = 0;
    int32_t chatIntervalSeconds = 0;
    int32_t chatIntervalRemaining = 0;
    int32_t selfHasFamily = 0;
    int32_t selfFamilyStat = 0;
    int32_t selfFamilyTitleId = 0;
    int32_t selfFamilyMedalId = 0;
    int64_t selfFamilyContributions = 0;
    std::wstring paymentUrl;
    std::wstring exchangeUrl;
    int32_t tableNoticePending = 0;
    std::wstring tableNoticeTitle;
    std::wstring tableNoticeText;
    int32_t anchorLive = 0;
    int32_t gameRunning = 0;
    int32_t gameKind = 0;
    std::map<int32_t, PropEntry> propDict;
    std::map<int32_t, PKCandidate> pkCandidates;
    std::map<std::string, AnchorEntry> anchors;
    std::map<std::string, std::unique_ptr<PlayerEntry>> players;
    std::map<std::string, int32_t> favoriteAnchors;
    std::map<int32_t, std::wstring> cameras;
    std::map<int32_t, std::wstring> audioInputs;
    std::vector<RankingRow> currentRanking;
    std::vector<RankingRow> globalRanking;
    std::wstring systemNoticeText;
    int32_t systemNoticeSeconds = 0;
    int32_t volume = kDefaultVolume;  // the slider's level; the worker's volume after the settings load
    int32_t tableUserCount = 0;
    std::map<std::wstring, std::wstring> flyScreenAvatars;
    std::list<int32_t> newCards;
    std::map<int32_t, std::map<int32_t, int32_t>> cardConfig;
    std::map<int32_t, std::map<int32_t, MotoringType>> motoringConfig;
    int32_t flyScreenFreeTimes = 0;
    int32_t flyScreenPrice = 0;
    int32_t flyScreenLevelLimit = 0;
    std::list<FlyScreenEntry> flyScreenQueue;
    std::list<MountsEnterEntry> mountsEnterQueue;
    int32_t followerFreeTimes = 0;
    int32_t followerPrice = 0;
    int32_t followerLevelLimit = 0;
    int32_t coinAnimationMs = 0;
    int32_t selfSeated = 0;
    int32_t selfSeatIndex = 0;
    int32_t redPacketLiveMs = 0;
    int32_t redPacketMaxGrabTimes = 0;
    int32_t redPacketGrabTimesLeft = 0;
    int32_t inRoom = 0;
    int32_t handselDetailTicks = 0;
};

// The per-user settings and the room-window values kept beside the record.
struct RoomSettings {
    int32_t CameraID = 0;
    int32_t AudioInputID = 0;
    int32_t NewPlayerHelp = 0;
    int32_t SkinID = 0;
    int32_t ChatTextHeight = 0;
    uint32_t ChatTextColor = 47;  // white, as the input and the colour picker start
    int32_t disconnectError = 0;
    int32_t developerMode = 0;
};

extern RoomState g_RoomState;
extern RoomSettings g_RoomSettings;
