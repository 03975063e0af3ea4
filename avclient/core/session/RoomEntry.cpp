#include "core/session/RoomEntry.h"

#include "core/worker/AreaHandler.h"
#include "core/worker/NotificationDispatch.h"
#include "core/session/ClientState.h"
#include "core/media/MediaClient.h"
#include "core/session/RoomCards.h"
#include "core/session/RoomCars.h"
#include "core/session/RoomConnection.h"
#include "core/session/RoomTableGame.h"
#include "core/session/RoomRedPackets.h"
#include "core/session/RoomSeats.h"
#include "core/session/RoomTimedGift.h"
#include "core/session/WebLinks.h"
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

int RoomEntry::Room_EnterReq(const std::string& account, const std::string& certificate) {
    const int entered = c_.state.guest ? EnterAsGuest(account) : EnterAsMember(account, certificate);
    if (!entered) {
        return 0;
    }
    LogRoleAndFetchConfigs();
    return 1;
}

void RoomEntry::SetWebAddresses() {
    const std::wstring& webServer = parts_.links.WebServer();
    c_.state.paymentUrl = webServer + L"/paydraw/payment!alipay.action";
    c_.state.exchangeUrl = webServer + L"/usercenter/change!detail.action";
    c_.state.anchorPageUrl = webServer + L"/pc/clientvideo!anchor.action?";
}

int RoomEntry::EnterAsGuest(const std::string& account) {
    KQAVRoomGuestEnterReq request;
    request.set_username(account);
    request.set_nickname(Utf8FromWide(c_.state.nickname));
    KQAVRoomGuestEnterAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_EnterReq", __LINE__,
                              FormatW(L"[请求]游客进入房间 UN:%S", account.c_str()), L"游客进入房间失败 Ret:%d"};
    if (c_.exchange.Run(kqid::KQAVRoomGuestEnterReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    c_.state.sex = 0;
    c_.state.userType = 0;
    c_.state.coins = kGuestCoins;
    SetWebAddresses();
    c_.panel.SetSelfAccount(c_.state.account, 1);
    c_.panel.SetSelfLevel(0, 10, 100);
    c_.panel.SetSelfNickName(c_.state.nickname);
    c_.panel.SetPaymentUrl(c_.state.paymentUrl);
    c_.panel.SetExchangeUrl(c_.state.exchangeUrl);
    c_.panel.SetSelfHasFamily(0);
    return 1;
}

int RoomEntry::EnterAsMember(const std::string& account, const std::string& certificate) {
    KQAVRoomEnterReq request;
    request.set_username(account);
    request.set_certstream(certificate);
    KQAVRoomEnterAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_EnterReq", __LINE__, FormatW(L"[请求]进入房间 UN:%S", account.c_str()),
                              L"进入房间失败 Ret:%d"};
    if (c_.exchange.Run(kqid::KQAVRoomEnterReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    // A reply without the player record keeps who the user is rather than blanking it.
    if (reply.has_playerinfo()) {
        const KQAVPlayerBaseInfo& player = reply.playerinfo();
        c_.state.account = player.username();
        c_.state.nickname = WideFromUtf8(player.nickname());
        c_.state.avatarUrl = WideFromUtf8(player.avataurl());
        c_.state.sex = player.sex();
        c_.state.userType = static_cast<int32_t>(player.type());
        c_.state.coins = player.coins();
    }
    if (!c_.state.avatarUrl.empty()) {
        c_.pictures.AddTask(kPictureSelfAvatar, L"", c_.state.avatarUrl);
    }
    SetWebAddresses();
    c_.panel.SetSelfAccount(c_.state.account, 0);
    for (const KQAVPlayerBaseInfo::LevelInfo& level : reply.playerinfo().levelinfo()) {
        if (level.type() == 1) {
            c_.panel.SetSelfLevel(static_cast<int>(level.level()), level.next_level_value(), level.next_level_need());
        }
    }
    c_.panel.SetSelfNickName(c_.state.nickname);
    c_.panel.SetPaymentUrl(c_.state.paymentUrl);
    c_.panel.SetExchangeUrl(c_.state.exchangeUrl);
    if (!reply.has_finfo()) {
        WriteLogLine(L"--自己不属于任何家族");
        c_.panel.SetSelfHasFamily(0);
        return 1;
    }
    const KQAVUserFamilyInfo& member = reply.finfo();
    c_.state.familyId = member.finfo().id();
    c_.state.familyName = WideFromUtf8(member.finfo().name());
    c_.state.familyMedal = member.finfo().medal_id();
    c_.state.familyLevel = member.finfo().level();
    c_.state.familyState = member.finfo().stat();
    c_.state.familyTitle = member.title_id();
    c_.state.level = member.level();
    c_.state.contribution = member.contributions();
    c_.panel.SetSelfHasFamily(1);
    c_.panel.SetSelfFamily(c_.state.familyId, c_.state.familyName, c_.state.familyMedal, c_.state.familyLevel,
                         c_.state.familyState);
    c_.panel.SetSelfFamilyRank(c_.state.familyTitle, c_.state.level, c_.state.contribution);
    WriteLogLine(L"--自己所属家族(%d):%s MedalID:%d FamilyLV:%d Stat:%d TitleID:%d SelfLV:%d Val:%I64d",
                 c_.state.familyId, c_.state.familyName.c_str(), c_.state.familyMedal, c_.state.familyLevel,
                 c_.state.familyState, c_.state.familyTitle, c_.state.level, c_.state.contribution);
    return 1;
}

void RoomEntry::LogRoleAndFetchConfigs() {
    if (IsAnchorType(c_.state.userType)) {
        WriteLogLine(L"[应答]以<主播>身份进入房间");
    } else if (c_.state.userType == 2) {
        WriteLogLine(L"[应答]以<接待>身份进入房间");
    } else {
        WriteLogLine(L"[应答]以<顾客>身份进入房间");
    }
    WriteLogLine(L"--Type:%d NN:%s Sex:%d Identity:%d Chip:%I64d", c_.state.userType, c_.state.nickname.c_str(),
                 c_.state.sex, c_.state.userType, c_.state.coins);
    parts_.cards.Room_CardConfigGet();
    parts_.cars.Room_GetMotoringConfig();
    parts_.cars.Room_GetMotoringList();
}

int RoomEntry::Room_TableEnterReq(const std::string& anchorAccount) {
    c_.panel.ClearMountsEnter();
    c_.panel.ClearTransportPark();
    const auto found = c_.state.anchorMap.find(anchorAccount);
    if (found == c_.state.anchorMap.end()) {
        WriteLogLine(L"找不到次主播:%S", anchorAccount.c_str());
        return 0;
    }
    const AnchorRecord anchor = found->second;
    KQAVRoomJoinTableExReq request;
    request.set_tableseq(anchor.tableSeq);
    KQAVRoomJoinTableExAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_TableEnterReq", __LINE__,
                              FormatW(L"[请求]进入桌子ID:%S", anchor.tableSeq.c_str()), L"进入桌子失败 Ret:%d"};
    const ExchangeStatus status = c_.exchange.Run(kqid::KQAVRoomJoinTableExReq, request, &reply, texts);
    if (status == ExchangeStatus::Failed) {
        return 0;
    }
    if (status == ExchangeStatus::Refused) {
        if (reply.result() == kResultRoomFull) {
            c_.panel.SetTableNotice(L"提示", L"主播<" + anchor.nickname + L">房间人数已满");
            return 0;
        }
        if (reply.has_roominfo()) {
            return Redirect(anchorAccount, reply.roominfo().ipaddr(), reply.roominfo().port());
        }
    }
    redirectDepth_ = 0;
    WriteLogLine(L"[应答]加入桌子");
    if (reply.is_anchor()) {
        WriteLogLine(c_.state.userType == 1 ? L"--本桌主播人员" : L"--本桌接待人员");
    } else {
        WriteLogLine(L"--本桌观众");
    }
    c_.state.currentAnchor = anchorAccount;
    c_.panel.SetCurrentTable(anchorAccount);
    c_.panel.SetTargetUser(anchorAccount);
    c_.panel.ClearPlayers();
    c_.panel.ClearCurrentRanking();
    c_.state.gameRunning = 0;
    const uint32_t tableStatus = static_cast<uint32_t>(reply.status());
    WriteLogLine(L"--Status:%X", tableStatus);
    if ((tableStatus >> 16) != 0) {
        c_.state.gameRunning = 1;
        c_.state.gameType = static_cast<int32_t>(tableStatus >> 16);
        WriteLogLine(L"--主播处于游戏模式 Type:%d", c_.state.gameType);
    }
    // A table just entered shows no stream until its stream-start notification.
    c_.state.videoLive = 0;
    c_.panel.SetAnchorLive(0);
    parts_.redPackets.Room_RedPacketRule();
    parts_.seats.Room_PayTableStatReq("");
    parts_.timedGift.Room_TimeGiftReq();
    c_.state.currentTable = anchor.tableSeq;
    return 1;
}

int RoomEntry::Redirect(const std::string& anchorAccount, const std::string& address, int port) {
    if (redirectDepth_ >= kMaxRedirects) {
        WriteLogLineTagged(L"KQAVClientDlg::Room_TableEnterReq", __LINE__, L"推荐的房间地址过多,停止转向");
        redirectDepth_ = 0;
        return 0;
    }
    ++redirectDepth_;
    const std::wstring wideAddress = WideFromUtf8(address);
    parts_.connection.Leave();
    WriteLogLine(L"推荐的房间地址IP:%s Port:%d", wideAddress.c_str(), port);
    int error = 0;
    if (!parts_.connection.Connect(wideAddress, port, &error)) {
        WriteLogLine(L"连接房间失败:%d", error);
        redirectDepth_ = 0;
        parts_.connection.ReportLost(error);
        return 0;
    }
    if (!Room_EnterReq(c_.state.account, c_.state.certificate)) {
        redirectDepth_ = 0;
        return 0;
    }
    Room_TableEnterReq(anchorAccount);
    c_.panel.ShowRoom(0, ReceptionistFlag(c_.state), c_.state.gameRunning, c_.state.gameType);
    if (c_.state.gameRunning) {
        parts_.tableGame.ShowGamePanel(0);
    }
    if (!c_.state.guest && !parts_.timedGift.Room_TimeGiftReq()) {
        WriteLogLine(L"断线重连,获取人气礼物规则error");
        return 0;
    }
    return 1;
}

int RoomEntry::Room_EnterRetry() {
    c_.exchange.ForgetFaults();
    // The table entry below clears the stream state; the log tells what the loss interrupted.
    const int32_t wasLive = c_.state.videoLive;
    if (!Room_EnterReq(c_.state.account, c_.state.certificate)) {
        return 0;
    }
    if (WorksAtOwnTable(c_.state.userType)) {
        Room_TableEnterReq(c_.state.account);
        // The connection failed under the entry: the room is not shown on a dead connection.
        if (c_.exchange.LastLost() != 0) {
            return 0;
        }
        c_.panel.ShowRoom(1, ReceptionistFlag(c_.state), c_.state.gameRunning, c_.state.gameType);
        c_.panel.ShowLiveStartDlg(1);
        parts_.media.StopVideoShare();
        c_.panel.ClearVideo();
        if (c_.state.gameRunning) {
            parts_.tableGame.ShowGamePanel(1);
        }
        WriteLogLine(c_.state.userType == 2 ? L"接待断线恢复VideoStart:%d GameStart:%d"
                                         : L"主播断线恢复VideoStart:%d GameStart:%d",
                     wasLive, c_.state.gameRunning);
        return 1;
    }
    if (c_.state.anchorMap.find(c_.state.currentAnchor) == c_.state.anchorMap.end()) {
        return 1;
    }
    Room_TableEnterReq(c_.state.currentAnchor);
    if (c_.exchange.LastLost() != 0) {
        return 0;
    }
    c_.panel.ShowRoom(0, ReceptionistFlag(c_.state), c_.state.gameRunning, c_.state.gameType);
    if (c_.state.gameRunning) {
        parts_.tableGame.ShowGamePanel(0);
    }
    if (!c_.state.guest && !parts_.timedGift.Room_TimeGiftReq()) {
        WriteLogLine(L"断线重连,获取人气礼物规则error");
        return -1;
    }
    WriteLogLine(L"用户断线恢复VideoStart:%d GameStart:%d", wasLive, c_.state.gameRunning);
    return 1;
}

void RoomEntry::EnterChosenTable(const std::string& anchorAccount) {
    Room_TableEnterReq(anchorAccount);
    c_.panel.ShowRoom(0, ReceptionistFlag(c_.state), c_.state.gameRunning, c_.state.gameType);
    if (c_.state.gameRunning) {
        parts_.tableGame.ShowGamePanel(0);
    }
    if (!c_.state.guest) {
        parts_.timedGift.Room_TimeGiftReq();
    }
}

int RoomEntry::Room_TableStatusNtf(const std::string& body) {
    KQAVRoomStatusNtf notice;
    if (!ParsedOrLogged(&notice, body, L"KQAVClientDlg::Room_TableStatusNtf", __LINE__)) {
        return 0;
    }
    std::vector<AnchorRecord> candidates;
    for (const KQAVRoomStatusNtf::TableStatus& table : notice.ccu()) {
        auto found = std::find_if(c_.state.anchorMap.begin(), c_.state.anchorMap.end(),
                                  [&](const auto& entry) { return entry.second.tableSeq == table.tableseq(); });
        if (found == c_.state.anchorMap.end()) {
            continue;
        }
        AnchorRecord& anchor = found->second;
        const uint32_t status = static_cast<uint32_t>(table.status());
        const int32_t liveState = static_cast<int32_t>(status & 0xFFFF);
        const bool wentLive = anchor.liveState == 0 && liveState == 1;
        anchor.viewerCount = table.usercount();
        anchor.liveState = liveState;
        anchor.gameType = static_cast<int32_t>(status >> 16);
        c_.panel.SetAnchorUserCount(anchor.userName, anchor.viewerCount);
        c_.panel.SetAnchorTableStatus(anchor.userName, anchor.liveState, anchor.gameType);
        const auto favourite = c_.state.favouriteMap.find(anchor.userName);
        if (wentLive && tableStateCount_ > 1 && favourite != c_.state.favouriteMap.end() && favourite->second == 2) {
            c_.state.wentLiveTips.Touch(anchor.userName, 10);
        }
        if (anchor.anchorType != 2) {
            candidates.push_back(anchor);
        }
    }
    if (tableStateCount_ == 0 && c_.state.userType == 0 && !candidates.empty()) {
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

int RoomEntry::Room_TableCCUNtf(const std::string& body) {
    KQAVRoomTableCCUNtf notice;
    if (!ParsedOrLogged(&notice, body, L"KQAVClientDlg::Room_TableCCUNtf", __LINE__)) {
        return 0;
    }
    const bool known = std::any_of(c_.state.anchorMap.begin(), c_.state.anchorMap.end(),
                                   [&](const auto& entry) { return entry.second.tableSeq == notice.tableseq(); });
    if (known) {
        c_.panel.SetTableUserCount(notice.usercount());
    }
    return 1;
}

int RoomEntry::Room_TableEnterNtf(const std::string& body) {
    KQAVRoomJoinTableNtf notice;
    if (!ParsedOrLogged(&notice, body, L"KQAVClientDlg::Room_TableEnterNtf", __LINE__)) {
        return 0;
    }
    if (notice.username() == c_.state.account) {
        c_.panel.AddChatWelcome(c_.state.currentAnchor);
    } else if (c_.state.userType != 0) {
        c_.panel.AddChatNotice(WideFromUtf8(notice.nickname()) + L"进入房间");
    }
    return 1;
}

void RoomEntry::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomStatusNtf, Calls(this, &RoomEntry::Room_TableStatusNtf));
    dispatch.Set(kqid::KQAVRoomTableCCUNtf, Calls(this, &RoomEntry::Room_TableCCUNtf));
    dispatch.Set(kqid::KQAVRoomJoinTableNtf, Calls(this, &RoomEntry::Room_TableEnterNtf));
}
