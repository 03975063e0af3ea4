#pragma once
// The room client's one record of its own session: how to reach the room server, who the user is,
// what the user has and may do, the current table and stream, and device choices. Plain data
// read and written directly; only the went-live tip list, which the worker and the window thread
// share, has a lock of its own.

#include "core/state/AnchorRecord.h"
#include "core/state/PlaybackVolume.h"
#include "core/state/PropDictEntry.h"

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// An anchor that went live, shown in the lower-right tip window while its counter runs.
struct WentLiveTip {
    std::string account;
    int32_t counter = 0;
};

class WentLiveTipList {
public:
    // Sets the tip of `account` back to `counter`, or appends one.
    void Touch(const std::string& account, int32_t counter);
    void Clear();
    bool Empty() const;
    // Runs `visit` on the list with the lock held (the tip window counts down through this).
    template <typename Fn>
    void Visit(Fn&& visit) {
        std::lock_guard<std::mutex> guard(m_lock);
        visit(m_tips);
    }

private:
    mutable std::mutex m_lock;
    std::list<WentLiveTip> m_tips;
};

// One receiver of the coin-giving tool, in reply order.
struct DispatchReceiver {
    uint32_t id = 0;
    std::string userName;
    std::string nickname;  // UTF-8 as received
    int32_t coins = 0;
};

struct ClientState {
    // Connection and identity.
    std::wstring roomServerAddress;
    int32_t roomServerPort = 0;
    std::string account;
    std::wstring nickname;
    std::string certificate;  // bytes
    std::wstring passwordDigest;
    std::wstring avatarUrl;
    std::wstring selfAvatarFile;
    int32_t sex = 0;
    int32_t userType = 0;  // 0 viewer, 1 anchor, 2 receptionist, 3 anchor
    int64_t coins = 0;

    // Family, from the room-enter reply.
    int32_t familyId = 0;
    std::wstring familyName;
    int32_t familyMedal = 0;
    int32_t familyLevel = 0;
    int32_t familyState = 0;
    int32_t familyTitle = 0;
    int32_t level = 0;
    int64_t contribution = 0;

    // Start-up and windows.
    std::string visitAnchor;
    std::wstring hallTitle;
    std::wstring caption;
    int32_t guest = 0;
    int32_t developer = 0;
    int32_t disconnectError = 0;

    // Room, table and stream.
    std::string currentAnchor;
    std::string currentTable;
    std::wstring paymentUrl;
    std::wstring exchangeUrl;
    std::wstring anchorPageUrl;
    int32_t videoLive = 0;
    int32_t gameRunning = 0;
    int32_t gameType = 0;  // 3 odd/even, 4 nine points, 5 finger guess, 6 whack-a-mole, 101 gift accumulation
    int32_t pkRunning = 0;
    std::string streamAddress;

    // Devices and media.
    int32_t volume = kDefaultVolume;  // 0 to kMaxVolume
    std::map<int32_t, std::wstring> cameras;
    std::map<int32_t, std::wstring> microphones;  // 0: automatic choice
    int32_t cameraId = 0;
    int32_t audioInputId = 0;
    int32_t videoQuality = 0;
    int32_t frameRate = 0;
    int32_t startNumber = 0;

    // Collections.
    WentLiveTipList wentLiveTips;
    std::map<std::string, int32_t> favouriteMap;
    std::map<int32_t, PropDictEntry> propMap;
    std::map<std::string, AnchorRecord> anchorMap;
    std::vector<DispatchReceiver> dispatchList;
};

// A viewer; anchors and receptionists also see their coin balance listed as the game-coin prop.
inline bool IsViewer(const ClientState& state) { return state.userType == 0; }

// The room view's coin-giving flag: a receptionist pays the games' winners out.
inline int ReceptionistFlag(const ClientState& state) { return state.userType == 2 ? 1 : 0; }

// The process's one record, built before main and never destroyed while the program runs.
extern ClientState g_clientState;
