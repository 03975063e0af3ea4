// Room entry, table entry with its redirect, the re-entry after a reconnect and the three
// notifications that keep the tables' state.
#include "core/session/RoomSession.h"

#include "core/session/ClientState.h"
#include "core/media/MediaClient.h"
#include "core/net/NetEventTarget.h"
#include "core/session/NoticeParse.h"
#include "core/session/PictureQueue.h"
#include "core/view/RootPanel.h"
#include "core/session/TextValues.h"

#include "platform/Win32Format.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include <algorithm>
#include <ctime>
#include <vector>

using namespace KQAVRProtocol;

namespace {

constexpr int32_t kGuestCoins = 888888888;
constexpr int kResultRoomFull = 57;

bool IsAnchorType(int32_t userType) { return userType == 1 || userType == 3; }
bool WorksAtOwnTable(int32_t userType) { return userType == 1 || userType == 2 || userType == 3; }

}  // namespace

RoomSession::RoomSession(ClientState& state, RootPanel& panel, WndNetClient& net, NetEventTarget* target,
                         PictureQueue& pictures, MediaClient& media)
    : state_(state), panel_(panel), exchange_(net), target_(target), pictures_(pictures), media_(media) {}

int RoomSession::Connect(const std::wstring& address, int port, int* error) {
    return exchange_.Net().NetConnect(target_, address, port, error);
}

void RoomSession::Close() { exchange_.Net().NetClose(); }

void RoomSession::AbandonWaits() { exchange_.Net().AbandonWaits(); }

int RoomSession::Room_EnterReq(const std::string& account, const std::string& certificate) {
    const int entered = state_.guest ? EnterAsGuest(account) : EnterAsMember(account, certificate);
    if (!entered) {
        return 0;
    }
    LogRoleAndFetchConfigs();
    return 1;
}

void RoomSession::SetWebAddresses() {
    const std::wstring& webServer = links_.WebServer();
    state_.paymentUrl = webServer + L"/paydraw/payment!alipay.action";
    state_.exchangeUrl = webServer + L"/usercenter/change!detail.action";
    state_.anchorPageUrl = webServer + L"/pc/clientvideo!anchor.action?";
}

int RoomSession::EnterAsGuest(const std::string& account) {
    KQAVRoomGuestEnterReq request;
    request.set_username(account);
    request.set_nickname(Utf8FromWide(state_.nickname));
    KQAVRoomGuestEnterAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_EnterReq", __LINE__,
                              FormatW(L"[请求]游客进入房间 UN:%S", account.c_str()), L"游客进入房间失败 Ret:%d"};
    if (exchange_.Run(kqid::KQAVRoomGuestEnterReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    state_.sex = 0;
    state_.userType = 0;
    state_.coins = kGuestCoins;
    SetWebAddresses();
    panel_.SetSelfAccount(state_.account, 1);
    panel_.SetSelfLevel(0, 10, 100);
    panel_.SetSelfNickName(state_.nickname);
    panel_.SetPaymentUrl(state_.paymentUrl);
    panel_.SetExchangeUrl(state_.exchangeUrl);
    panel_.SetSelfHasFamily(0);
    return 1;
}

int RoomSession::EnterAsMember(const std::string& account, const std::string& certificate) {
    KQAVRoomEnterReq request;
    request.set_username(account);
    request.set_certstream(certificate);
    KQAVRoomEnterAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_EnterReq", __LINE__, FormatW(L"[请求]进入房间 UN:%S", account.c_str()),
                              L"进入房间失败 Ret:%d"};
    if (exchange_.Run(kqid::KQAVRoomEnterReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    // A reply without the player record keeps who the user is rather than blanking it.
    if (reply.has_playerinfo()) {
        const KQAVPlayerBaseInfo& player = reply.playerinfo();
        state_.account = player.username();
        state_.nickname = WideFromUtf8(player.nickname());
        state_.avatarUrl = WideFromUtf8(player.avataurl());
        state_.sex = player.sex();
        state_.userType = static_cast<int32_t>(player.type());
        state_.coins = player.coins();
    }
    if (!state_.avatarUrl.empty()) {
        pictures_.AddTask(kPictureSelfAvatar, L"", state_.avatarUrl);
    }
    SetWebAddresses();
    panel_.SetSelfAccount(state_.account, 0);
    for (const KQAVPlayerBaseInfo::LevelInfo& level : reply.playerinfo().levelinfo()) {
        if (level.type() == 1) {
            panel_.SetSelfLevel(static_cast<int>(level.level()), level.next_level_value(), level.next_level_need());
        }
    }
    panel_.SetSelfNickName(state_.nickname);
    panel_.SetPaymentUrl(state_.paymentUrl);
    panel_.SetExchangeUrl(state_.exchangeUrl);
    if (!reply.has_finfo()) {
        WriteLogLine(L"--自己不属于任何家族");
        panel_.SetSelfHasFamily(0);
        return 1;
    }
    const KQAVUserFamilyInfo& member = reply.finfo();
    state_.familyId = member.finfo().id();
    state_.familyName = WideFromUtf8(member.finfo().name());
    state_.familyMedal = member.finfo().medal_id();
    state_.familyLevel = member.finfo().level();
    state_.familyState = member.finfo().stat();
    state_.familyTitle = member.title_id();
    state_.level = member.level();
    state_.contribution = member.contributions();
    panel_.SetSelfHasFamily(1);
    panel_.SetSelfFamily(state_.familyId, state_.familyName, state_.familyMedal, state_.familyLevel,
                         state_.familyState);
    panel_.SetSelfFamilyRank(state_.familyTitle, state_.level, state_.contribution);
    WriteLogLine(L"--自己所属家族(%d):%s MedalID:%d FamilyLV:%d Stat:%d TitleID:%d SelfLV:%d Val:%I64d",
                 state_.familyId, state_.familyName.c_str(), state_.familyMedal, state_.familyLevel,
                 state_.familyState, state_.familyTitle, state_.level, state_.contribution);
    return 1;
}

void RoomSession::LogRoleAndFetchConfigs() {
    if (IsAnchorType(state_.userType)) {
        WriteLogLine(L"[应答]以<主播>身份进入房间");
    } else if (state_.userType == 2) {
        WriteLogLine(L"[应答]以<接待>身份进入房间");
    } else {
        WriteLogLine(L"[应答]以<顾客>身份进入房间");
    }
    WriteLogLine(L"--Type:%d NN:%s Sex:%d Identity:%d Chip:%I64d", state_.userType, state_.nickname.c_str(),
                 state_.sex, state_.userType, state_.coins);
    Room_CardConfigGet();
    Room_GetMotoringConfig();
    Room_GetMotoringList();
}

int RoomSession::Room_TableEnterReq(const std::string& anchorAccount) {
    panel_.ClearMountsEnter();
    panel_.ClearTransportPark();
    const auto found = state_.anchorMap.find(anchorAccount);
    if (found == state_.anchorMap.end()) {
        WriteLogLine(L"找不到次主播:%S", anchorAccount.c_str());
        return 0;
    }
    const AnchorRecord anchor = found->second;
    KQAVRoomJoinTableExReq request;
    request.set_tableseq(anchor.tableSeq);
    KQAVRoomJoinTableExAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_TableEnterReq", __LINE__,
                              FormatW(L"[请求]进入桌子ID:%S", anchor.tableSeq.c_str()), L"进入桌子失败 Ret:%d"};
    const ExchangeStatus status = exchange_.Run(kqid::KQAVRoomJoinTableExReq, request, &reply, texts);
    if (status == ExchangeStatus::Failed) {
        return 0;
    }
    if (status == ExchangeStatus::Refused) {
        if (reply.result() == kResultRoomFull) {
            panel_.SetTableNotice(L"提示", L"主播<" + anchor.nickname + L">房间人数已满");
            return 0;
        }
        if (reply.has_roominfo()) {
            return Redirect(anchorAccount, reply.roominfo().ipaddr(), reply.roominfo().port());
        }
    }
    redirectDepth_ = 0;
    WriteLogLine(L"[应答]加入桌子");
    if (reply.is_anchor()) {
        WriteLogLine(state_.userType == 1 ? L"--本桌主播人员" : L"--本桌接待人员");
    } else {
        WriteLogLine(L"--本桌观众");
    }
    state_.currentAnchor = anchorAccount;
    panel_.SetCurrentTable(anchorAccount);
    panel_.SetTargetUser(anchorAccount);
    panel_.ClearPlayers();
    panel_.ClearCurrentRanking();
    state_.gameRunning = 0;
    const uint32_t tableStatus = static_cast<uint32_t>(reply.status());
    WriteLogLine(L"--Status:%X", tableStatus);
    if ((tableStatus >> 16) != 0) {
        state_.gameRunning = 1;
        state_.gameType = static_cast<int32_t>(tableStatus >> 16);
        WriteLogLine(L"--主播处于游戏模式 Type:%d", state_.gameType);
    }
    // A table just entered shows no stream until its stream-start notification.
    state_.videoLive = 0;
    panel_.SetAnchorLive(0);
    Room_RedPacketRule();
    Room_PayTableStatReq("");
    Room_TimeGiftReq();
    state_.currentTable = anchor.tableSeq;
    return 1;
}

int RoomSession::Redirect(const std::string& anchorAccount, const std::string& address, int port) {
    if (redirectDepth_ >= kMaxRedirects) {
        WriteLogLineTagged(L"KQAVClientDlg::Room_TableEnterReq", __LINE__, L"推荐的房间地址过多,停止转向");
        redirectDepth_ = 0;
        return 0;
    }
    ++redirectDepth_;
    const std::wstring wideAddress = WideFromUtf8(address);
    Close();
    if (purgeServerMessages_) {
        purgeServerMessages_();
    }
    WriteLogLine(L"推荐的房间地址IP:%s Port:%d", wideAddress.c_str(), port);
    int error = 0;
    if (!Connect(wideAddress, port, &error)) {
        WriteLogLine(L"连接房间失败:%d", error);
        redirectDepth_ = 0;
        // Take the path of a lost connection, so the worker goes back to its start-up server.
        if (target_ != nullptr) {
            target_->OnNetDisconnect(error);
        }
        return 0;
    }
    if (!Room_EnterReq(state_.account, state_.certificate)) {
        redirectDepth_ = 0;
        return 0;
    }
    Room_TableEnterReq(anchorAccount);
    panel_.ShowRoom(0, ReceptionistFlag(state_), state_.gameRunning, state_.gameType);
    if (state_.gameRunning) {
        ShowGamePanel(0);
    }
    if (!state_.guest && !Room_TimeGiftReq()) {
        WriteLogLine(L"断线重连,获取人气礼物规则error");
        return 0;
    }
    return 1;
}

int RoomSession::Room_EnterRetry() {
    exchange_.ForgetFaults();
    // The table entry below clears the stream state; the log tells what the loss interrupted.
    const int32_t wasLive = state_.videoLive;
    if (!Room_EnterReq(state_.account, state_.certificate)) {
        return 0;
    }
    if (WorksAtOwnTable(state_.userType)) {
        Room_TableEnterReq(state_.account);
        // The connection failed under the entry: the room is not shown on a dead connection.
        if (exchange_.LastLost() != 0) {
            return 0;
        }
        panel_.ShowRoom(1, ReceptionistFlag(state_), state_.gameRunning, state_.gameType);
        panel_.ShowLiveStartDlg(1);
        media_.StopVideoShare();
        panel_.ClearVideo();
        if (state_.gameRunning) {
            ShowGamePanel(1);
        }
        WriteLogLine(state_.userType == 2 ? L"接待断线恢复VideoStart:%d GameStart:%d"
                                         : L"主播断线恢复VideoStart:%d GameStart:%d",
                     wasLive, state_.gameRunning);
        return 1;
    }
    if (state_.anchorMap.find(state_.currentAnchor) == state_.anchorMap.end()) {
        return 1;
    }
    Room_TableEnterReq(state_.currentAnchor);
    if (exchange_.LastLost() != 0) {
        return 0;
    }
    panel_.ShowRoom(0, ReceptionistFlag(state_), state_.gameRunning, state_.gameType);
    if (state_.gameRunning) {
        ShowGamePanel(0);
    }
    if (!state_.guest && !Room_TimeGiftReq()) {
        WriteLogLine(L"断线重连,获取人气礼物规则error");
        return -1;
    }
    WriteLogLine(L"用户断线恢复VideoStart:%d GameStart:%d", wasLive, state_.gameRunning);
    return 1;
}

int RoomSession::ShowGamePanel(int anchorView) {
    switch (state_.gameType) {
        case 3:
            panel_.ShowGameDS(anchorView);
            break;
        case 4:
            panel_.ShowGameYJD(anchorView);
            break;
        case 5:
            panel_.ShowGameCQ(anchorView);
            break;
        case 6:
            panel_.ShowGameGopherbash(anchorView);
            break;
        case 101:
            GameFull_RuleList("");
            panel_.ShowGameFull(anchorView);
            break;
        default:
            break;
    }
    return 1;
}

void RoomSession::EnterChosenTable(const std::string& anchorAccount) {
    Room_TableEnterReq(anchorAccount);
    panel_.ShowRoom(0, ReceptionistFlag(state_), state_.gameRunning, state_.gameType);
    if (state_.gameRunning) {
        ShowGamePanel(0);
    }
    if (!state_.guest) {
        Room_TimeGiftReq();
    }
}

int RoomSession::Room_TableStatusNtf(const std::string& body) {
    KQAVRoomStatusNtf notice;
    if (!ParsedOrLogged(&notice, body, L"KQAVClientDlg::Room_TableStatusNtf", __LINE__)) {
        return 0;
    }
    std::vector<AnchorRecord> candidates;
    for (const KQAVRoomStatusNtf::TableStatus& table : notice.ccu()) {
        auto found = std::find_if(state_.anchorMap.begin(), state_.anchorMap.end(),
                                  [&](const auto& entry) { return entry.second.tableSeq == table.tableseq(); });
        if (found == state_.anchorMap.end()) {
            continue;
        }
        AnchorRecord& anchor = found->second;
        const uint32_t status = static_cast<uint32_t>(table.status());
        const int32_t liveState = static_cast<int32_t>(status & 0xFFFF);
        const bool wentLive = anchor.liveState == 0 && liveState == 1;
        anchor.viewerCount = table.usercount();
        anchor.liveState = liveState;
        anchor.gameType = static_cast<int32_t>(status >> 16);
        panel_.SetAnchorUserCount(anchor.userName, anchor.viewerCount);
        panel_.SetAnchorTableStatus(anchor.userName, anchor.liveState, anchor.gameType);
        const auto favourite = state_.favouriteMap.find(anchor.userName);
        if (wentLive && tableStateCount_ > 1 && favourite != state_.favouriteMap.end() && favourite->second == 2) {
            state_.wentLiveTips.Touch(anchor.userName, 10);
        }
        if (anchor.anchorType != 2) {
            candidates.push_back(anchor);
        }
    }
    if (tableStateCount_ == 0 && state_.userType == 0 && !candidates.empty()) {
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const AnchorRecord& a, const AnchorRecord& b) { return a.viewerCount > b.viewerCount; });
        const int32_t k = static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr))) % 4;
        const AnchorRecord* chosen = nullptr;
        int32_t passed = 0;
        for (const AnchorRecord& candidate : candidates) {
            if (candidate.liveState != 0 && passed++ == k) {
                chosen = &candidate;
                break;
            }
        }
        if (chosen != nullptr) {
            WriteLogLine(L"抽签选定:%s 进入他的桌子", chosen->nickname.c_str());
        } else {
            chosen = &candidates.front();
            WriteLogLine(L"强制选定:%s 进入他的桌子", chosen->nickname.c_str());
        }
        EnterChosenTable(chosen->userName);
    }
    ++tableStateCount_;
    return 1;
}

int RoomSession::Room_TableCCUNtf(const std::string& body) {
    KQAVRoomTableCCUNtf notice;
    if (!ParsedOrLogged(&notice, body, L"KQAVClientDlg::Room_TableCCUNtf", __LINE__)) {
        return 0;
    }
    const bool known = std::any_of(state_.anchorMap.begin(), state_.anchorMap.end(),
                                   [&](const auto& entry) { return entry.second.tableSeq == notice.tableseq(); });
    if (known) {
        panel_.SetTableUserCount(notice.usercount());
    }
    return 1;
}

int RoomSession::Room_TableEnterNtf(const std::string& body) {
    KQAVRoomJoinTableNtf notice;
    if (!ParsedOrLogged(&notice, body, L"KQAVClientDlg::Room_TableEnterNtf", __LINE__)) {
        return 0;
    }
    if (notice.username() == state_.account) {
        panel_.AddChatWelcome(state_.currentAnchor);
    } else if (state_.userType != 0) {
        panel_.AddChatNotice(WideFromUtf8(notice.nickname()) + L"进入房间");
    }
    return 1;
}
