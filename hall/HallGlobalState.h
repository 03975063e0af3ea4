#pragma once
// The hall's one record of configuration, logged-in user, balances, the lists of the hall service,
// the remembered accounts and the flags through which the hall's windows coordinate. Read and
// written on the UI thread; the connection flags and the status text are also written by the
// receive thread, always under the main window's queue lock (see KQHallMainDlg).

#include "common/HallRecords.h"

#include "platform/Win32Types.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One entry of "userinfo.xml".
struct RememberedAccount {
    std::string account;
    std::string digest;
    int32_t autoLogin = 0;
    int32_t remember = 0;
    int32_t bossKey = 0;
    int32_t noQuitDialog = 0;
    int32_t isNew = 0;
};

inline constexpr int kMaxRememberedAccounts = 5;
// The typed password that stands for the remembered digest.
inline constexpr char kRememberedPasswordPlaceholder[] = "______";

// The web addresses of "hallconfig.xml", in the order they are read.
enum WebAddress {
    kAccountUrl,
    kRechargeUrl,
    kDealwithUrl,
    kNoticeUrl,
    kSignUrl,
    kHelpUrl,
    kServiceUrl,
    kPersonInfoUrl,
    kChangeLogoUrl,
    kRankListUrl,
    kItemUrl,
    kIeUrl,
    kFeedbackUrl,
    kTransactionUrl,
    kRegeditUrl,
    kCompanyId,
    kWebAddressCount
};

struct HallGlobalState {
    int32_t connected = 0;
    std::string serverAddress;
    std::string serverPort;
    std::string pokerAddress;
    std::string pokerPort;
    std::string web[kWebAddressCount];
    std::wstring visitAnchor;
    int32_t loginStep = 0;
    int32_t autoLogin = 0;
    int32_t remember = 0;
    int32_t isNew = 0;
    int32_t noQuitDialog = 0;
    int32_t bossKey = 0;
    int32_t accountSwitch = 0;
    int32_t connectionFailed = 0;
    int32_t loginPending = 0;
    int32_t loggedIn = 0;
    int32_t loginSent = 0;
    int32_t closedByHall = 0;
    std::string account;
    std::string passwordDigest;  // strPasswordMD5
    std::string typedPassword;
    std::string certificate;
    std::wstring nickname;
    std::wstring roomClientCaption;
    std::string avatarUrl;
    int64_t platformCurrency = 0;
    int32_t sex = 0;
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t experience = 0;
    int32_t level = 0;
    int64_t gameCoins = 0;
    int64_t gameBeans = 0;
    int32_t roomRequestType = 0;
    int32_t roomRequestLevel = 0;
    int32_t novicePlayers = 0;
    int32_t advancedPlayers = 0;
    int32_t noviceBaseBet = 0;
    int64_t noviceMinimum = 0;
    int32_t advancedBaseBet = 0;
    int64_t advancedMinimum = 0;
    std::map<int32_t, HallFamilyInfo> families;  // by family id
    std::string roomServerAddress;
    int32_t roomServerPort = 0;
    int32_t outsideGameRoomType = -1;
    int32_t noticePopUp = 1;
    std::wstring noticeLinkTexts[2];
    int32_t noticeSeconds = 0;
    std::wstring noticeText;
    std::wstring statusText;
    std::vector<HWND> bossKeyWindows;
    RememberedAccount remembered[kMaxRememberedAccounts];
    int32_t rememberedCount = 0;
    int32_t userInfoRefused = 0;  // "userinfo.xml" was refused at its last reading
    int32_t userInfoInPlace = 0;  // and could not be set aside: no save writes over it
    std::string userInfoKept;     // where it was set aside; empty when it was not
    int32_t guest = 0;

    // Clears the login-related fields; configuration, account, digest and remembered accounts stay.
    void Reset();
    // "ViRlo_" + the account: the caption of the room client's window.
    void SetRoomClientCaption();
    // The room block's first family: the lowest family id, none when the list is empty.
    std::optional<HallFamilyInfo> FirstFamily() const;
};

extern HallGlobalState g_hallState;
