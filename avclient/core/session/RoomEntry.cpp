/*
 * Brings the user into the room and to a table, and keeps the table figures of the anchors
 * current. Room entry fills the session record first and the panel from it, then fetches the
 * configurations; table entry needs that record and the anchor map. A table may answer with
 * another server's address, in which case the connection is swapped and both entries run again
 * there, so table entry and redirect call each other up to a limit. Reconnecting repeats the same
 * path, and the first table status notification picks a table for a plain viewer.
 */
#include "core/session/RoomEntry.h"

#include "core/worker/AreaHandler.h"
#include "core/worker/NotificationDispatch.h"
#include "core/state/ClientState.h"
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
#include "core/state/TextValues.h"

#include "platform/Win32Format.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include <algorithm>
#include <ctime>
#include <vector>

using namespace KQAVRProtocol;

namespace {

// Put into the session record for guests, as no balance is read from their reply.
constexpr int32_t kGuestCoins = 888888888;
constexpr int kResultRoomFull = 57;

bool IsAnchorType(int32_t userType) { return userType == 1 || userType == 3; }
// Wider than IsAnchorType by type 2, which the log calls a receptionist. Other types take the
// viewer's path when the room is re-entered.
bool WorksAtOwnTable(int32_t userType) { return userType == 1 || userType == 2 || userType == 3; }

}  // namespace

// Returns 1 as soon as the service has accepted the user. The role and configuration step comes
// after that because it reads the user type the entry has just stored.
int RoomEntry::Room_EnterReq(const std::string& account, const std::string& certificate) {
    const int entered = m_c.state.guest ? EnterAsGuest(account) : EnterAsMember(account, certificate);
    if (!entered) {
        return 0;
    }
    LogRoleAndFetchConfigs();
    return 1;
}

// Has to run before the addresses are handed to the panel. The anchor page address ends in a
// question mark, ready for its parameters.
void RoomEntry::SetWebAddresses() {
    const std::wstring& webServer = m_parts.links.WebServer();
    m_c.state.paymentUrl = webServer + L"/paydraw/payment!alipay.action";
    m_c.state.exchangeUrl = webServer + L"/usercenter/change!detail.action";
    m_c.state.anchorPageUrl = webServer + L"/pc/clientvideo!anchor.action?";
}

// Uses the nickname already in the session record, since a guest has no player record to take one
// from.
int RoomEntry::EnterAsGuest(const std::string& account) {
    KQAVRoomGuestEnterReq request;
    request.set_username(account);
    request.set_nickname(Utf8FromWide(m_c.state.nickname));
    KQAVRoomGuestEnterAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_EnterReq", __LINE__,
                              FormatW(L"[请求]游客进入房间 UN:%S", account.c_str()), L"游客进入房间失败 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomGuestEnterReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    // Nothing of the guest reply is read: these fixed values overwrite what an earlier member
    // entry may have left, and type 0 makes the later steps treat the guest as a plain viewer.
    m_c.state.sex = 0;
    m_c.state.userType = 0;
    m_c.state.coins = kGuestCoins;
    SetWebAddresses();
    m_c.panel.SetSelfAccount(m_c.state.account, 1);
    m_c.panel.SetSelfLevel(0, 10, 100);
    m_c.panel.SetSelfNickName(m_c.state.nickname);
    m_c.panel.SetPaymentUrl(m_c.state.paymentUrl);
    m_c.panel.SetExchangeUrl(m_c.state.exchangeUrl);
    m_c.panel.SetSelfHasFamily(0);
    return 1;
}

int RoomEntry::EnterAsMember(const std::string& account, const std::string& certificate) {
    KQAVRoomEnterReq request;
    request.set_username(account);
    request.set_certstream(certificate);
    KQAVRoomEnterAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_EnterReq", __LINE__,
                              FormatW(L"[请求]进入房间 UN:%S", account.c_str()), L"进入房间失败 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomEnterReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    // A reply without the player record keeps who the user is rather than blanking it.
    if (reply.has_playerinfo()) {
        const KQAVPlayerBaseInfo& player = reply.playerinfo();
        // A re-entry passes this very field as the account argument, so the argument changes with
        // the assignment. The request and the log text have taken their copies by now; do not read
        // the argument below as the name that was sent.
        m_c.state.account = player.username();
        m_c.state.nickname = WideFromUtf8(player.nickname());
        m_c.state.avatarUrl = WideFromUtf8(player.avataurl());
        m_c.state.sex = player.sex();
        m_c.state.userType = static_cast<int32_t>(player.type());
        m_c.state.coins = player.coins();
    }
    // Outside the block above, so a reply without a player record still queues the picture of the
    // address kept from before.
    if (!m_c.state.avatarUrl.empty()) {
        m_c.pictures.AddTask(kPictureSelfAvatar, L"", m_c.state.avatarUrl);
    }
    SetWebAddresses();
    m_c.panel.SetSelfAccount(m_c.state.account, 0);
    // Without a player record protobuf returns its default instance, whose list is empty, so the
    // loop does nothing and the panel keeps its level.
    for (const KQAVPlayerBaseInfo::LevelInfo& level : reply.playerinfo().levelinfo()) {
        if (level.type() == 1) {
            m_c.panel.SetSelfLevel(static_cast<int>(level.level()), level.next_level_value(), level.next_level_need());
        }
    }
    m_c.panel.SetSelfNickName(m_c.state.nickname);
    m_c.panel.SetPaymentUrl(m_c.state.paymentUrl);
    m_c.panel.SetExchangeUrl(m_c.state.exchangeUrl);
    // Having no family is a normal outcome: the entry has succeeded and returns 1.
    if (!reply.has_finfo()) {
        WriteLogLine(L"--自己不属于任何家族");
        m_c.panel.SetSelfHasFamily(0);
        return 1;
    }
    const KQAVUserFamilyInfo& member = reply.finfo();
    m_c.state.familyId = member.finfo().id();
    m_c.state.familyName = WideFromUtf8(member.finfo().name());
    m_c.state.familyMedal = member.finfo().medal_id();
    m_c.state.familyLevel = member.finfo().level();
    m_c.state.familyState = member.finfo().stat();
    m_c.state.familyTitle = member.title_id();
    m_c.state.level = member.level();
    m_c.state.contribution = member.contributions();
    m_c.panel.SetSelfHasFamily(1);
    m_c.panel.SetSelfFamily(m_c.state.familyId, m_c.state.familyName, m_c.state.familyMedal, m_c.state.familyLevel,
                            m_c.state.familyState);
    m_c.panel.SetSelfFamilyRank(m_c.state.familyTitle, m_c.state.level, m_c.state.contribution);
    WriteLogLine(L"--自己所属家族(%d):%s MedalID:%d FamilyLV:%d Stat:%d TitleID:%d SelfLV:%d Val:%I64d",
                 m_c.state.familyId, m_c.state.familyName.c_str(), m_c.state.familyMedal, m_c.state.familyLevel,
                 m_c.state.familyState, m_c.state.familyTitle, m_c.state.level, m_c.state.contribution);
    return 1;
}

void RoomEntry::LogRoleAndFetchConfigs() {
    if (IsAnchorType(m_c.state.userType)) {
        WriteLogLine(L"[应答]以<主播>身份进入房间");
    } else if (m_c.state.userType == 2) {
        WriteLogLine(L"[应答]以<接待>身份进入房间");
    } else {
        WriteLogLine(L"[应答]以<顾客>身份进入房间");
    }
    WriteLogLine(L"--Type:%d NN:%s Sex:%d Identity:%d Chip:%I64d", m_c.state.userType, m_c.state.nickname.c_str(),
                 m_c.state.sex, m_c.state.userType, m_c.state.coins);
    // The results of the three fetches are dropped on purpose of the flow: a missing configuration
    // does not undo an entry the service has accepted.
    m_parts.cards.Room_CardConfigGet();
    m_parts.cars.Room_GetMotoringConfig();
    m_parts.cars.Room_GetMotoringList();
}

// Joins the table of the given anchor and resets what the panel and the session record hold of the
// previous one. The account must be a key of the anchor map. Returns 0 when the anchor is unknown,
// the exchange fails or the room is full, and the redirect's own result when the service names
// another server.
int RoomEntry::Room_TableEnterReq(const std::string& anchorAccount) {
    // Both are cleared before the lookup, so they are gone even when the entry ends at once.
    m_c.panel.ClearMountsEnter();
    m_c.panel.ClearTransportPark();
    const auto found = m_c.state.anchorMap.find(anchorAccount);
    if (found == m_c.state.anchorMap.end()) {
        WriteLogLine(L"找不到次主播:%S", anchorAccount.c_str());
        return 0;
    }
    // A copy, so the table id stays valid over the exchanges below whatever happens to the map
    // entry.
    const AnchorRecord anchor = found->second;
    KQAVRoomJoinTableExReq request;
    request.set_tableseq(anchor.tableSeq);
    KQAVRoomJoinTableExAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_TableEnterReq", __LINE__,
                              FormatW(L"[请求]进入桌子ID:%S", anchor.tableSeq.c_str()), L"进入桌子失败 Ret:%d"};
    const ExchangeStatus status = m_c.exchange.Run(kqid::KQAVRoomJoinTableExReq, request, &reply, texts);
    if (status == ExchangeStatus::Failed) {
        return 0;
    }
    if (status == ExchangeStatus::Refused) {
        // Tested before the address, so a full room is reported to the user even if the reply also
        // names a server.
        if (reply.result() == kResultRoomFull) {
            m_c.panel.SetTableNotice(L"提示", L"主播<" + anchor.nickname + L">房间人数已满");
            return 0;
        }
        if (reply.has_roominfo()) {
            return Redirect(anchorAccount, reply.roominfo().ipaddr(), reply.roominfo().port());
        }
    }
    // The chain of redirects ends here, and the next entry starts with the full allowance.
    m_redirectDepth = 0;
    WriteLogLine(L"[应答]加入桌子");
    if (reply.is_anchor()) {
        WriteLogLine(m_c.state.userType == 1 ? L"--本桌主播人员" : L"--本桌接待人员");
    } else {
        WriteLogLine(L"--本桌观众");
    }
    m_c.state.currentAnchor = anchorAccount;
    m_c.panel.SetCurrentTable(anchorAccount);
    m_c.panel.SetTargetUser(anchorAccount);
    m_c.panel.ClearPlayers();
    m_c.panel.ClearCurrentRanking();
    // Reset first, because the status below only ever sets it to 1.
    m_c.state.gameRunning = 0;
    // Unsigned, so that the right shift fills with zeros and a set top bit cannot yield a negative
    // game type.
    const uint32_t tableStatus = static_cast<uint32_t>(reply.status());
    WriteLogLine(L"--Status:%X", tableStatus);
    // The upper 16 bits carry the game type. A status of 0x00030001 gives 3, so a game is running
    // with type 3; 0x00000001 gives 0, so no game runs and the old game type stays in the record.
    if ((tableStatus >> 16) != 0) {
        m_c.state.gameRunning = 1;
        m_c.state.gameType = static_cast<int32_t>(tableStatus >> 16);
        WriteLogLine(L"--主播处于游戏模式 Type:%d", m_c.state.gameType);
    }
    // A table just entered shows no stream until its stream-start notification.
    m_c.state.videoLive = 0;
    m_c.panel.SetAnchorLive(0);
    m_parts.redPackets.Room_RedPacketRule();
    m_parts.seats.Room_PayTableStatReq("");
    m_parts.timedGift.Room_TimeGiftReq();
    m_c.state.currentTable = anchor.tableSeq;
    return 1;
}

// Moves the session to another server: leave, connect, enter the room, enter the table, show the
// room. The order is fixed, since the new server has to accept the user before it is asked for a
// table. A table there may redirect again, which nests another call; m_redirectDepth counts these
// so that servers pointing at each other cannot keep the client going round.
int RoomEntry::Redirect(const std::string& anchorAccount, const std::string& address, int port) {
    if (m_redirectDepth >= kMaxRedirects) {
        WriteLogLineTagged(L"KQAVClientDlg::Room_TableEnterReq", __LINE__, L"推荐的房间地址过多,停止转向");
        // Each way of giving up resets the depth; otherwise a later, unrelated entry would start
        // with part of its allowance used.
        m_redirectDepth = 0;
        return 0;
    }
    ++m_redirectDepth;
    const std::wstring wideAddress = WideFromUtf8(address);
    // Comes before the connect, so that messages still queued from the old server are not taken
    // for the new one's.
    m_parts.connection.Leave();
    WriteLogLine(L"推荐的房间地址IP:%s Port:%d", wideAddress.c_str(), port);
    int error = 0;
    if (!m_parts.connection.Connect(wideAddress, port, &error)) {
        WriteLogLine(L"连接房间失败:%d", error);
        m_redirectDepth = 0;
        // The old connection is already closed, so there is nothing to fall back on and the
        // failure is passed on as a lost connection.
        m_parts.connection.ReportLost(error);
        return 0;
    }
    if (!Room_EnterReq(m_c.state.account, m_c.state.certificate)) {
        m_redirectDepth = 0;
        return 0;
    }
    Room_TableEnterReq(anchorAccount);
    m_c.panel.ShowRoom(0, ReceptionistFlag(m_c.state), m_c.state.gameRunning, m_c.state.gameType);
    if (m_c.state.gameRunning) {
        m_parts.tableGame.ShowGamePanel(0);
    }
    // Guests skip this request. For a member its failure makes the result 0, although the room is
    // already on show.
    if (!m_c.state.guest && !m_parts.timedGift.Room_TimeGiftReq()) {
        WriteLogLine(L"断线重连,获取人气礼物规则error");
        return 0;
    }
    return 1;
}

// Restores the session after a lost connection. Returns 1 when that is done, 0 when the room entry
// failed or the connection was lost again, and -1 when the room is back but the timed gift request
// failed.
int RoomEntry::Room_EnterRetry() {
    // Must come first: the LastLost checks below would otherwise react to the loss that led to
    // this call.
    m_c.exchange.ForgetFaults();
    // The table entry below clears the stream state; the log tells what the loss interrupted.
    const int32_t wasLive = m_c.state.videoLive;
    if (!Room_EnterReq(m_c.state.account, m_c.state.certificate)) {
        return 0;
    }
    // Staff return to the table kept under their own account, viewers to the one they last
    // watched.
    if (WorksAtOwnTable(m_c.state.userType)) {
        Room_TableEnterReq(m_c.state.account);
        // The connection failed under the entry: the room is not shown on a dead connection.
        if (m_c.exchange.LastLost() != 0) {
            return 0;
        }
        m_c.panel.ShowRoom(1, ReceptionistFlag(m_c.state), m_c.state.gameRunning, m_c.state.gameType);
        m_c.panel.ShowLiveStartDlg(1);
        // The interrupted stream is not resumed: sharing is stopped and the picture cleared, with
        // the start dialog already on show.
        m_parts.media.StopVideoShare();
        m_c.panel.ClearVideo();
        if (m_c.state.gameRunning) {
            m_parts.tableGame.ShowGamePanel(1);
        }
        WriteLogLine(m_c.state.userType == 2 ? L"接待断线恢复VideoStart:%d GameStart:%d"
                                             : L"主播断线恢复VideoStart:%d GameStart:%d",
                     wasLive, m_c.state.gameRunning);
        return 1;
    }
    // The last anchor is no longer in the map, so there is no table to return to; being in the
    // room is enough for success.
    if (m_c.state.anchorMap.find(m_c.state.currentAnchor) == m_c.state.anchorMap.end()) {
        return 1;
    }
    Room_TableEnterReq(m_c.state.currentAnchor);
    // Only a lost connection stops here. A table refused as full goes on, and the room is shown
    // all the same.
    if (m_c.exchange.LastLost() != 0) {
        return 0;
    }
    m_c.panel.ShowRoom(0, ReceptionistFlag(m_c.state), m_c.state.gameRunning, m_c.state.gameType);
    if (m_c.state.gameRunning) {
        m_parts.tableGame.ShowGamePanel(0);
    }
    if (!m_c.state.guest && !m_parts.timedGift.Room_TimeGiftReq()) {
        WriteLogLine(L"断线重连,获取人气礼物规则error");
        return -1;
    }
    WriteLogLine(L"用户断线恢复VideoStart:%d GameStart:%d", wasLive, m_c.state.gameRunning);
    return 1;
}

// Shows the room whatever the table entry returned, using the game state the record then holds.
void RoomEntry::EnterChosenTable(const std::string& anchorAccount) {
    Room_TableEnterReq(anchorAccount);
    m_c.panel.ShowRoom(0, ReceptionistFlag(m_c.state), m_c.state.gameRunning, m_c.state.gameType);
    if (m_c.state.gameRunning) {
        m_parts.tableGame.ShowGamePanel(0);
    }
    if (!m_c.state.guest) {
        m_parts.timedGift.Room_TimeGiftReq();
    }
}

// Updates viewer count, live state and game type of each listed table's anchor, in the map and on
// the panel, and notes favourites that have just gone live. On the first notification that parses,
// a plain viewer is also sent to a table chosen from the list.
int RoomEntry::Room_TableStatusNtf(const std::string& body) {
    KQAVRoomStatusNtf notice;
    if (!ParsedOrLogged(&notice, body, L"KQAVClientDlg::Room_TableStatusNtf", __LINE__)) {
        return 0;
    }
    std::vector<AnchorRecord> candidates;
    for (const KQAVRoomStatusNtf::TableStatus& table : notice.ccu()) {
        // The map is keyed by account while the notification names tables, hence the linear
        // search. A table without a known anchor is skipped.
        auto found = std::find_if(m_c.state.anchorMap.begin(), m_c.state.anchorMap.end(),
                                  [&](const auto& entry) { return entry.second.tableSeq == table.tableseq(); });
        if (found == m_c.state.anchorMap.end()) {
            continue;
        }
        AnchorRecord& anchor = found->second;
        const uint32_t status = static_cast<uint32_t>(table.status());
        // Same packing as in the table entry reply: the lower half is the live state, the upper
        // half the game type.
        const int32_t liveState = static_cast<int32_t>(status & 0xFFFF);
        // Has to be worked out before the record is overwritten below. Only a change from 0 to 1
        // counts.
        const bool wentLive = anchor.liveState == 0 && liveState == 1;
        anchor.viewerCount = table.usercount();
        anchor.liveState = liveState;
        anchor.gameType = static_cast<int32_t>(status >> 16);
        m_c.panel.SetAnchorUserCount(anchor.userName, anchor.viewerCount);
        m_c.panel.SetAnchorTableStatus(anchor.userName, anchor.liveState, anchor.gameType);
        const auto favourite = m_c.state.favouriteMap.find(anchor.userName);
        // The counter still holds the number of earlier notifications, so the first two raise no
        // tips and the third is the earliest that can.
        if (wentLive && m_tableStateCount > 1 && favourite != m_c.state.favouriteMap.end() && favourite->second == 2) {
            m_c.state.wentLiveTips.Touch(anchor.userName, 10);
        }
        if (anchor.anchorType != 2) {
            // Copied after the update, so the choice below sorts by the new viewer counts.
            candidates.push_back(anchor);
        }
    }
    // Tied to the first parsed notification: if it offers no candidate, later ones do not make up
    // for it.
    if (m_tableStateCount == 0 && m_c.state.userType == 0 && !candidates.empty()) {
        // Most viewers first; equal counts keep the map's order because the sort is stable.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const AnchorRecord& a, const AnchorRecord& b) { return a.viewerCount > b.viewerCount; });
        // The clock serves as the draw. Seconds ending in 02 give k = 2, so of live candidates
        // with 90, 50 and 30 viewers the one with 30 is chosen.
        const int32_t k = static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr))) % 4;
        const AnchorRecord* chosen = nullptr;
        int32_t passed = 0;
        for (const AnchorRecord& candidate : candidates) {
            // The short circuit keeps candidates that are not live from advancing the count.
            if (candidate.liveState != 0 && passed++ == k) {
                chosen = &candidate;
                break;
            }
        }
        if (chosen != nullptr) {
            WriteLogLine(L"抽签选定:%s 进入他的桌子", chosen->nickname.c_str());
        } else {
            // Reached when the draw matches no live candidate, for instance k = 2 with two of
            // them. The most watched candidate is taken, live or not.
            chosen = &candidates.front();
            WriteLogLine(L"强制选定:%s 进入他的桌子", chosen->nickname.c_str());
        }
        EnterChosenTable(chosen->userName);
    }
    // Counted after the tests above have read it, and not for a body that failed to parse.
    ++m_tableStateCount;
    return 1;
}

int RoomEntry::Room_TableCCUNtf(const std::string& body) {
    KQAVRoomTableCCUNtf notice;
    if (!ParsedOrLogged(&notice, body, L"KQAVClientDlg::Room_TableCCUNtf", __LINE__)) {
        return 0;
    }
    const bool known = std::any_of(m_c.state.anchorMap.begin(), m_c.state.anchorMap.end(),
                                   [&](const auto& entry) { return entry.second.tableSeq == notice.tableseq(); });
    // A count for a table that no known anchor has is dropped, which still returns 1.
    if (known) {
        m_c.panel.SetTableUserCount(notice.usercount());
    }
    return 1;
}

int RoomEntry::Room_TableEnterNtf(const std::string& body) {
    KQAVRoomJoinTableNtf notice;
    if (!ParsedOrLogged(&notice, body, L"KQAVClientDlg::Room_TableEnterNtf", __LINE__)) {
        return 0;
    }
    // The own entry brings the welcome line. Other users' entries are announced to room staff
    // only; a plain viewer sees nothing of them.
    if (notice.username() == m_c.state.account) {
        m_c.panel.AddChatWelcome(m_c.state.currentAnchor);
    } else if (m_c.state.userType != 0) {
        m_c.panel.AddChatNotice(WideFromUtf8(notice.nickname()) + L"进入房间");
    }
    return 1;
}

void RoomEntry::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomStatusNtf, Calls(this, &RoomEntry::Room_TableStatusNtf));
    dispatch.Set(kqid::KQAVRoomTableCCUNtf, Calls(this, &RoomEntry::Room_TableCCUNtf));
    dispatch.Set(kqid::KQAVRoomJoinTableNtf, Calls(this, &RoomEntry::Room_TableEnterNtf));
}
