/*
 * Defines the hall's one state object, the return of its login fields to their starting values,
 * and the values derived from it: a window title and a family.
 */
#include "HallGlobalState.h"

#include "common/Utilities.h"

HallGlobalState g_hallState;

void HallGlobalState::Reset() {
    guest = 0;
    gameCoins = 0;
    gameBeans = 0;
    noticePopUp = 1;
    connected = 0;
    connectionFailed = 0;
    loginPending = 0;
    loginStep = 0;
    noticeLinkTexts[0].clear();
    noticeLinkTexts[1].clear();
    loggedIn = 0;
    loginSent = 0;
    closedByHall = 0;
    bossKeyWindows.clear();
    families.clear();
}

void HallGlobalState::SetRoomClientCaption() {
    std::wstring wide;
    AnsiToWide(account, &wide);
    // FindRoomClient searches for exactly this title, so rebuild it whenever account changes.
    roomClientCaption = L"ViRlo_" + wide;
}

std::optional<HallFamilyInfo> HallGlobalState::FirstFamily() const {
    if (families.empty()) {
        return std::nullopt;
    }
    return families.begin()->second;
}
