// Root operations: room entry, loading, video, own user, table, settings and notices.
#include "ui/AVClientMainDlg.h"

#include "chat/AnchorOverlays.h"
#include "chat/CurrentAnchorDlg.h"
#include "chat/PanelChatMsg.h"
#include "gifts/HandselPanels.h"
#include "gifts/MotoringDlg.h"
#include "gifts/PanelPropPresent.h"
#include "gifts/PlayerLists.h"
#include "ui/AniMotoring.h"
#include "ui/AniRendering.h"
#include "ui/NetConnectRetry.h"
#include "ui/NetDisconnect.h"
#include "ui/NoticePopDlg.h"
#include "ui/PanelVideo.h"
#include "ui/RegisterGuestHelp.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"
#include "ui/SysNoticeDlg.h"
#include "ui/VolumeSet.h"

#include "common/Utilities.h"

// Set before the panel is created too: the room window hands its queue over first.
void AVClientMainDlg::SetMessageDispatch(MessageDispatch* dispatch) {
    Kite2DRenderLock lock(this);
    m_dispatch = dispatch;
}

void AVClientMainDlg::ClearRoomState() {
    // This resets the own user's identity and coins, the current table and target, the anchors and
    // propDict. Players, favourites and rankings stay, because they have clearing operations of
    // their own. No control is touched, so the title bar keeps its texts until SetSelfNickName and
    // SetSelfCoins run again.
    Kept([] {
        RoomState& s = g_RoomState;
        s.selfAccount.clear();
        s.selfNickName.clear();
        s.currentTable.clear();
        s.targetAccount.clear();
        s.targetNickName.clear();
        s.anchors.clear();
        s.propDict.clear();
        s.selfCoins = 0;
    });
}

void AVClientMainDlg::SetLoadingText(const std::wstring& text) {
    Locked({m_loadingText}, [&] { m_loadingText->SetText(text.c_str()); });
}

void AVClientMainDlg::ShowRequestWaiting(int show) {
    // The skin and anchor-list buttons take the opposite of show, so neither can be used while a
    // request is pending. The garage panel is hidden only when the wait ends; starting a wait
    // leaves it as it is.
    Locked({m_waiting, m_garage, m_titleBar.skin, m_titleBar.anchorListUp}, [&] {
        m_waiting->ShowWindow(show);
        if (!show) m_garage->ShowWindow(0);
        m_titleBar.skin->SetEnable(!show);
        m_titleBar.anchorListUp->SetEnable(!show);
    });
}

void AVClientMainDlg::ShowNetDisconnect(int) {
    // Everything is hidden first and the frame buttons and the disconnect panel are shown after
    // that, since the reverse order would hide them again. With inRoom at 0, HelpComesBack also
    // stops bringing the anchor-list help back over this view.
    Locked({this}, [&] {
        g_RoomState.inRoom = 0;
        AllChildShow(0);
        m_titleBar.HideAll();
        m_titleBar.ShowFrameButtons();
        m_netDisconnect->ShowWindow(1);
    });
}

void AVClientMainDlg::SetDisconnectError(int error) {
    Kept([&] { g_RoomSettings.disconnectError = error; });
}

void AVClientMainDlg::SetRoomWindowShown(int shown) {
    Kept([&] { m_windowShown = shown != 0; });
}

void AVClientMainDlg::ShowNetConnectRetry(int) {
    Locked({m_netRetry}, [&] { m_netRetry->ShowWindow(1); });
}

void AVClientMainDlg::ShowRegisterGuestHelp(int show) {
    Locked({m_guestHelp}, [&] { m_guestHelp->ShowWindow(show); });
}

void AVClientMainDlg::ShowRoom(int ownTable, int secondFlag, int gameFlag, int gameType) {
    Locked({this}, [&] {
        // Laying the room out anew hides every panel, which drops the keyboard; the control that had
        // it (the chat input of a user typing when a game opens) gets it back once it shows again.
        Kite2DWindows* keyboard = GetActiveWindow();
        RoomState& s = g_RoomState;
        // The state is written before any panel is shown, so whatever reads g_RoomState while the
        // layout is built finds the values of the new view. HelpComesBack later decides from
        // inRoom and gameRunning as they are set here.
        s.gameRunning = gameFlag;
        s.gameKind = gameType;
        s.inRoom = 1;
        s.selfIsAnchor = ownTable;
        s.selfIsReceptionist = secondFlag;
        // The layout starts from nothing visible and turns on what this view needs, so no panel
        // from the former view is left over. A panel added to the room has to be shown explicitly
        // somewhere below.
        AllChildShow(0);
        m_titleBar.HideAll();
        m_titleBar.ShowFrameButtons();
        m_titleBar.ShowAnchorListButton();
        m_titleBar.ShowUserInfo();
        // The argument is true only for a user who has neither role flag set; either flag alone
        // makes it false.
        m_titleBar.PlaceLogo(!ownTable && !secondFlag);
        m_chat->AllChildShow(0);
        m_chat->ShowWindow(1);
        m_chat->ResetControls(ownTable);
        m_gifts->AllChildShow(0);
        m_gifts->ShowWindow(1);
        m_gifts->ResetControls(0);
        m_seatsBig->ShowWindow(0);
        // The big seat table gives way only to a running game whose type is below 100. With
        // gameFlag 1 and gameType 5 it stays hidden and the gift panel gets ResetControls(1); with
        // gameFlag 1 and gameType 100, or with no game at all, the big table shows.
        if (gameFlag && gameType < 100)
            m_gifts->ResetControls(1);
        else
            m_seatsBig->ShowWindow(1);
        m_video->HideControls();
        m_video->ShowWindow(1);
        m_video->ShowControls(ownTable);
        m_ranking->SetAutoHide(gameFlag ? 1 : 0);
        m_players->SetAutoHide(gameFlag ? 1 : 0);
        m_ranking->ShowWindow(gameFlag ? 0 : 1);
        m_players->ShowWindow(gameFlag ? 0 : 1);
        // A game takes the room of the help, so both helper windows are hidden. Without one the
        // help is shown here, and the bulletin step further down may hide it again. HelpComesBack
        // repeats this condition and has to change along with it.
        if (gameFlag) {
            m_helpAnchorPanel->ShowWindow(0);
            m_helpAnchorList->ShowWindow(0);
        } else {
            m_helpAnchorList->ShowHelp();
        }
        // A notice stored by SetTableNotice is shown once: the flag is cleared here, so laying the
        // room out again when a game starts or ends does not pop it up a second time.
        if (s.tableNoticePending) {
            m_notice->SetNotice(s.tableNoticeTitle, s.tableNoticeText);
            m_notice->ShowWindow(1);
            s.tableNoticePending = 0;
        }
        // Rows and panel are emptied together for both rankings. Contributors appear again only
        // after AddCurrentRanking has filled the rows and RefreshTopPlayerList has passed them on.
        s.globalRanking.clear();
        m_ranking->ClearRankList();
        s.currentRanking.clear();
        m_ranking->ClearContributors();
        m_motoring->ShowWindow(1);
        // A bulletin that was still running was hidden by AllChildShow and is shown again here.
        // This has to follow the ShowHelp call above, or the help would end up lying under the
        // bulletin.
        if (s.systemNoticeSeconds > 0) {
            m_bulletin->ShowWindow(1);
            HelpMakesWay();
        }
        m_carList->ShowWindow(1);
        m_jackpot.progress->ShowWindow(1);
        if (m_jackpot.gauge->Rate() > 0) m_jackpot.gauge->ShowWindow(1);
        LayoutChildren();
        m_aniRendering->StopAll();
        // Visibility is tested after the whole layout is done, so a control that the new view
        // leaves hidden does not get the keyboard.
        if (keyboard != nullptr && keyboard->IsVisible()) keyboard->ActiveWindow(1);
    });
}

void AVClientMainDlg::SetVIPRoomStatus(const std::string& anchorAccount, int ticketGoodsId, int ticketsHeld,
                                       int ticketsNeeded) {
    Locked({m_anchorList},
           [&] { m_anchorList->ShowEnterVIPTable(anchorAccount, ticketGoodsId, ticketsHeld, ticketsNeeded); });
}

void AVClientMainDlg::ShowLiveStartDlg(int show) {
    Locked({m_video}, [&] { m_video->ShowLiveStart(show); });
}

void AVClientMainDlg::ShowLiveStopButton(int show) {
    Locked({m_video}, [&] { m_video->ShowFinishButton(show); });
}

void AVClientMainDlg::ClearVideo() {
    Locked({m_video}, [&] {
        // Waiting fly-screen entries go together with the picture, so those queued for the table
        // being left do not run over the next one.
        g_RoomState.flyScreenQueue.clear();
        m_video->ClearDisplay();
    });
}

void AVClientMainDlg::ShowVideoLoading() {
    Locked({m_video}, [&] { m_video->ShowLoading(); });
}

void AVClientMainDlg::UpdateVideoFrame(const char* rgb24, int width, int height, int status) {
    // The pixels are passed on as a pointer, with no copy made at this level, so the caller must
    // keep rgb24 valid until the call returns. The casts only change signedness; the bytes stay
    // the same.
    Kept([&] {
        m_video->UpdateFrame(reinterpret_cast<const unsigned char*>(rgb24), width, height,
                             static_cast<unsigned>(status));
    });
}

void AVClientMainDlg::SetSelfAccount(const std::string& account, int guest) {
    Kept([&] {
        // The guest flag decides how SetSelfCoins writes the balance. The coin text is not
        // rewritten here, so the account should be set before the coins.
        g_RoomState.selfAccount = account;
        g_RoomState.selfIsGuest = guest;
    });
}

void AVClientMainDlg::SetSelfNickName(const std::wstring& nickname) {
    Locked({m_titleBar.nickName}, [&] {
        g_RoomState.selfNickName = nickname;
        m_titleBar.nickName->SetText(nickname.c_str());
    });
}

void AVClientMainDlg::SetSelfAvatar(const std::wstring& file) {
    Locked({m_titleBar.avatar}, [&] {
        m_titleBar.avatar->SetBgPic(file.c_str());
        g_RoomState.selfAvatarFile = file;
    });
}

void AVClientMainDlg::SetSelfLevel(int level, int64_t levelValue, int64_t nextLevelNeed) {
    Kept([&] {
        g_RoomState.selfLevel = level;
        g_RoomState.selfLevelValue = levelValue;
        g_RoomState.selfNextLevelNeed = nextLevelNeed;
    });
}

void AVClientMainDlg::SetSelfCoins(int64_t coins) {
    Locked({m_titleBar.coinText}, [&] {
        g_RoomState.selfCoins = coins;
        // A guest sees 0 whatever the amount is, while g_RoomState.selfCoins still holds the real
        // number: 2500 coins for a guest are stored as 2500 and shown as 0.
        m_titleBar.coinText->SetText(g_RoomState.selfIsGuest ? L"0" : FormatMoney(coins));
    });
}

void AVClientMainDlg::StartCoinAnimation(int) {
    // Each call sets the time back to a full 1000 ms, so a call during a running animation extends
    // it instead of adding a second one.
    Kept([] { g_RoomState.coinAnimationMs = 1000; });
}

void AVClientMainDlg::SetSelfHasFamily(int has) {
    Kept([&] { g_RoomState.selfHasFamily = has; });
}

void AVClientMainDlg::SetSelfFamily(int, const std::wstring&, int medalId, int, int familyState) {
    // Only the medal and the state are kept from this message; the unnamed arguments are dropped.
    // Title and contribution come separately through SetSelfFamilyRank, so neither call overwrites
    // the other's fields.
    Kept([&] {
        g_RoomState.selfFamilyMedalId = medalId;
        g_RoomState.selfFamilyStat = familyState;
    });
}

void AVClientMainDlg::SetSelfFamilyRank(int titleId, int, int64_t contribution) {
    Kept([&] {
        g_RoomState.selfFamilyTitleId = titleId;
        g_RoomState.selfFamilyContributions = contribution;
    });
}

void AVClientMainDlg::SetCurrentTable(const std::string& anchorAccount) {
    Locked({m_video}, [&] {
        RoomState& s = g_RoomState;
        // The account is stored before the lookup, so a table whose anchor is not listed yet still
        // becomes the current one. In that case the labels on the video are left alone, and
        // SetAnchorLevel checks for the same situation.
        s.currentTable = anchorAccount;
        auto it = s.anchors.find(anchorAccount);
        if (it == s.anchors.end()) return;
        const AnchorEntry& a = it->second;
        s.currentAnchorName = a.nickName;
        m_video->SetAnchorName(a.nickName);
        m_video->SetAnchorLevel(a.wealthLevel);
        m_video->SetAnchorFamily(a.hasFamily, a.familyMedalId, a.familyTitleId, a.familyStat);
    });
}

void AVClientMainDlg::SetTargetUser(const std::string& account) {
    Kept([&] {
        RoomState& s = g_RoomState;
        s.targetAccount = account;
        auto it = s.anchors.find(account);
        if (it != s.anchors.end()) s.targetNickName = it->second.nickName;
    });
}

void AVClientMainDlg::SetTableNotice(const std::wstring& title, const std::wstring& text) {
    Kept([&] {
        // Nothing is shown at this point: the notice waits for the next ShowRoom. A second notice
        // that arrives before then replaces the first.
        g_RoomState.tableNoticePending = 1;
        g_RoomState.tableNoticeTitle = title;
        g_RoomState.tableNoticeText = text;
    });
}

void AVClientMainDlg::ShowSystemNotice(int seconds, const std::wstring& text) {
    Locked({m_bulletin}, [&] {
        // Both values are stored before the bulletin is toggled, because it is their text that
        // gets measured. The seconds also serve ShowRoom, which brings the bulletin back only
        // while they are above 0.
        g_RoomState.systemNoticeSeconds = seconds;
        g_RoomState.systemNoticeText = text;
        // Shown again so the new text is measured.
        m_bulletin->ShowWindow(0);
        m_bulletin->ShowWindow(1);
        HelpMakesWay();
    });
}

void AVClientMainDlg::SetPaymentUrl(const std::wstring& address) {
    Kept([&] { g_RoomState.paymentUrl = address; });
}

void AVClientMainDlg::SetExchangeUrl(const std::wstring& address) {
    Kept([&] { g_RoomState.exchangeUrl = address; });
}

void AVClientMainDlg::SetFlyScreenAvatar(const std::wstring& key, const std::wstring& file) {
    Kept([&] { g_RoomState.flyScreenAvatars.emplace(key, file); });
}

void AVClientMainDlg::SetSkinID(int id) {
    Locked({this}, [&] {
        // ApplySkin takes no argument, so the new id has to be in the settings before it is
        // called.
        g_RoomSettings.SkinID = id;
        ApplySkin();
    });
}

void AVClientMainDlg::GetSkinID(int* id) {
    // The result goes through the caller's pointer, which must not be null; the same holds for the
    // other getters here.
    Kept([&] { *id = g_RoomSettings.SkinID; });
}

void AVClientMainDlg::SetNewPlayerHelp(int flag) {
    Kept([&] { g_RoomSettings.NewPlayerHelp = flag; });
}

void AVClientMainDlg::GetNewPlayerHelp(int* flag) {
    Kept([&] { *flag = g_RoomSettings.NewPlayerHelp; });
}

void AVClientMainDlg::SetChatTextHeight(int height) {
    Locked({m_chat}, [&] {
        g_RoomSettings.ChatTextHeight = height;
        m_chat->SetChatTextHeight(height);
    });
}

void AVClientMainDlg::GetChatTextHeight(int* height) {
    Kept([&] { *height = g_RoomSettings.ChatTextHeight; });
}

void AVClientMainDlg::SetChatTextColor(uint32_t color) {
    Locked({m_chat}, [&] { m_chat->SetChatTextColor(static_cast<int>(color)); });
}

void AVClientMainDlg::GetChatTextColor(uint32_t* color) {
    Kept([&] { *color = g_RoomSettings.ChatTextColor; });
}

void AVClientMainDlg::SetCameraID(int id) {
    Kept([&] { g_RoomSettings.CameraID = id; });
}

void AVClientMainDlg::SetAudioInputID(int id) {
    Kept([&] { g_RoomSettings.AudioInputID = id; });
}

void AVClientMainDlg::SetVolume(int volume) {
    Kept([&] { m_video->Volume()->ShowVolume(volume); });
}

void AVClientMainDlg::AddCamera(int index, const std::wstring& name) {
    Kept([&] { g_RoomState.cameras.emplace(index, name); });
}

void AVClientMainDlg::AddAudioInput(int index, const std::wstring& name) {
    Kept([&] { g_RoomState.audioInputs.emplace(index, name); });
}

void AVClientMainDlg::SetDeveloperMode(int developer) {
    Kept([&] { g_RoomSettings.developerMode = developer; });
}

void AVClientMainDlg::SetTableUserCount(int count) {
    Kept([&] { g_RoomState.tableUserCount = count; });
}
