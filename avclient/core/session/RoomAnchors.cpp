/*
 * Keeps the anchors and the favourites in the shared state and mirrors them to the room window.
 * The anchor list is fetched page by page, and later notifications overwrite or add single
 * records; both build them the same way, so the map has one form. A favourites edit is compared
 * with the held map, the differences are sent one account at a time, and the list is then fetched
 * again so that the map follows the service rather than the edit.
 */
#include "core/session/RoomAnchors.h"

#include "core/worker/AreaHandler.h"
#include "core/worker/PanelCommands.h"
#include "core/worker/NotificationDispatch.h"
#include "core/state/ClientState.h"
#include "core/worker/CommandDispatch.h"
#include "core/session/NoticeParse.h"
#include "core/session/PictureQueue.h"
#include "core/view/RootPanel.h"
#include "core/state/TextValues.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include "platform/Win32Format.h"
#include "platform/Win32Kernel.h"

#include <map>

using namespace KQAVRProtocol;

namespace {

// Operations that Room_AnchorListNtf acts on. Another value is logged and answered with 1, with no
// change to the map or the window.
constexpr int32_t kAnchorsChanged = 1;
constexpr int32_t kAnchorsRemoved = 2;
constexpr int32_t kAnchorsLevelled = 3;
// Smallest gap between two refreshes: a call 2999 ms after the last one is dropped, one after 3000
// ms is sent.
constexpr uint32_t kRefreshSpacingMs = 3000;
// Values for the favourites request's act field; Room_CollectAnchorListReq sends 1 there to query
// the list.
constexpr int32_t kCollectAdd = 2;
constexpr int32_t kCollectChange = 4;

// Together with kMaxAnchorPages this bounds one listing at 200 requests, or 200 * 50 = 10000
// anchors asked for.
constexpr uint32_t kAnchorPageSize = 50;

// An anchor record as the list and its update notification build it.
AnchorRecord AnchorRecordOf(const KQAVAnchorBaseInfo& info) {
    // The account and the table id stay in the server's bytes because they serve as map key and
    // comparison value; the nickname and picture address are widened for display and download.
    AnchorRecord record;
    record.userName = info.username();
    record.nickname = WideFromUtf8(info.nickname());
    record.pictureUrl = WideFromUtf8(info.picture());
    record.tableSeq = info.tableseq();
    record.current = info.bcurrent() ? 1 : 0;
    record.anchorType = info.anchortype();
    record.wealthLevel = static_cast<int32_t>(info.wealth_level());
    record.nextLevelValue = info.next_level_wealth();
    record.nextLevelNeed = info.next_level_need();
    return record;
}

}  // namespace

int RoomAnchors::Room_AnchorListReq() {
    // Emptied first because RequestAnchorPage adds with emplace, which would leave an old record
    // in place. If a page fails, the map keeps the pages that did arrive.
    m_c.state.anchorMap.clear();
    uint32_t page = 1;
    // A server that keeps naming further pages must not keep the entry waiting for ever.
    for (uint32_t asked = 0; asked < kMaxAnchorPages; ++asked) {
        uint32_t nextPage = 0;
        if (!RequestAnchorPage(page, kAnchorPageSize, &nextPage)) {
            return 0;
        }
        if (nextPage == 0) {
            return 1;
        }
        // Paging is driven by the server's page numbers: one that does not advance would repeat.
        if (nextPage <= page) {
            // The log shows the page the reply claimed, one less than nextPage. Asked for page 3
            // and answered with page 2 of 5, nextPage is 3, which is no advance, so 2 is logged
            // and the list ends with what it has.
            WriteLogLineTagged(L"KQAVClientDlg::Room_AnchorListReq", __LINE__, L"主播列表页码未前进:%u", nextPage - 1);
            return 1;
        }
        page = nextPage;
    }
    WriteLogLineTagged(L"KQAVClientDlg::Room_AnchorListReq", __LINE__, L"主播列表页数过多:%u", kMaxAnchorPages);
    return 1;
}

// Fetches one page and shows its anchors at once. The next page is worked out from the reply's own
// numbers, not from pageNo: page 2 of 5 gives 3, page 5 of 5 gives 0, which ends the listing. On
// failure nextPage is not written.
int RoomAnchors::RequestAnchorPage(uint32_t pageNo, uint32_t pageSize, uint32_t* nextPage) {
    KQAVRoomGetAnchorListReq request;
    request.set_pageno(pageNo);
    request.set_pagesize(pageSize);
    KQAVRoomGetAnchorListAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_AnchorListReq", __LINE__,
                              FormatW(L"[请求]主播列表 PageNum:%d PageSize:%d", pageNo, pageSize),
                              L"主播列表失败 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomGetAnchorListReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]主播列表");
    for (const KQAVAnchorBaseInfo& info : reply.anchors()) {
        const AnchorRecord record = AnchorRecordOf(info);
        // When a later page repeats an account, the map keeps the first record; Room_AnchorListNtf
        // overwrites instead.
        m_c.state.anchorMap.emplace(record.userName, record);
        // The parameter is appended without a separator, so anchorPageUrl must already end where a
        // parameter can follow.
        const std::wstring page = m_c.state.anchorPageUrl + L"s3=" + WideFromAnsi(record.userName);
        m_c.panel.UpdateAnchor(record.userName, record.nickname, record.wealthLevel, record.nextLevelValue,
                               record.nextLevelNeed);
        m_c.panel.SetAnchorCurrent(record.userName, record.current);
        m_c.panel.SetAnchorKind(record.userName, record.anchorType);
        m_c.panel.SetAnchorInfoText(record.userName, page);
        // Both cases are told to the window, so an anchor listed without a family loses one shown
        // earlier. Update notifications leave the family display alone.
        if (info.has_finfo()) {
            const KQAVUserFamilyInfo& member = info.finfo();
            m_c.panel.SetAnchorHasFamily(record.userName, 1);
            m_c.panel.SetAnchorFamily(record.userName, member.finfo().id(), WideFromUtf8(member.finfo().name()),
                                      member.finfo().medal_id(), member.finfo().level(), member.finfo().stat());
            m_c.panel.SetAnchorFamilyTitle(record.userName, member.title_id(), member.level(), member.contributions());
        } else {
            m_c.panel.SetAnchorHasFamily(record.userName, 0);
        }
        if (!record.pictureUrl.empty()) {
            // The account is the task's key, by which the finished picture can be matched to its
            // anchor.
            m_c.pictures.AddTask(kPictureAnchor, WideFromAnsi(record.userName), record.pictureUrl);
        }
    }
    *nextPage = reply.pageno() < reply.pagecount() ? reply.pageno() + 1 : 0;
    return 1;
}

int RoomAnchors::Room_CollectAnchorListReq() {
    KQAVRoomCollectAnchorReq request;
    request.set_act(1);
    KQAVRoomCollectAnchorAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_CollectAnchorListReq", __LINE__, L"[请求]查询收藏主播列表",
                              L"收藏主播列表失败 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomCollectAnchorReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]已收藏主播数量:%d", reply.info_size());
    // Cleared after the reply is in, so a refused query leaves the previous favourites intact.
    // Room_CollectAnchorListOpt relies on that to restore the window.
    m_c.state.favouriteMap.clear();
    for (const KQAVRoomCollectAnchorAck::AnchorInfo& info : reply.info()) {
        m_c.state.favouriteMap.emplace(info.anchor(), info.flag());
    }
    ShowFavourites();
    return 1;
}

void RoomAnchors::ShowFavourites() {
    m_c.panel.ClearFavoriteAnchors();
    for (const auto& [account, flag] : m_c.state.favouriteMap) {
        m_c.panel.SetFavoriteAnchors(account, flag);
    }
}

int RoomAnchors::Room_AnchorListNtf(const std::string& body) {
    KQAVRoomAnchorUptNtf notice;
    if (!ParsedOrLogged(&notice, body, L"KQAVClientDlg::Room_AnchorListNtf", __LINE__)) {
        return 0;
    }
    WriteLogLine(L"[通知]主播列表操作:%d", notice.type());
    if (notice.type() == kAnchorsRemoved) {
        for (const KQAVAnchorBaseInfo& info : notice.anchors()) {
            m_c.panel.RemoveAnchor(info.username());
        }
        return 1;
    }
    if (notice.type() != kAnchorsChanged && notice.type() != kAnchorsLevelled) {
        return 1;
    }
    for (const KQAVAnchorBaseInfo& info : notice.anchors()) {
        const AnchorRecord record = AnchorRecordOf(info);
        WriteLogLine(L"--Type:%d LV:%d(%I64d-%I64d) NN:%s TBSeq:%S AvatarUrl:%s", record.anchorType, record.wealthLevel,
                     record.nextLevelValue, record.nextLevelNeed, record.nickname.c_str(), record.tableSeq.c_str(),
                     record.pictureUrl.c_str());
        // Replaces the whole record, so a search by table finds an anchor at its new table after a
        // move.
        m_c.state.anchorMap[record.userName] = record;
        const std::wstring page = m_c.state.anchorPageUrl + L"s1=" + WideFromAnsi(m_c.state.account) + L"&s2=" +
                                  m_c.state.passwordDigest + L"&s3=" + WideFromAnsi(record.userName);
        // A level notice gets this extra call and then the same update as a plain change.
        if (notice.type() == kAnchorsLevelled) {
            m_c.panel.SetAnchorLevel(record.userName, record.wealthLevel, record.nextLevelValue, record.nextLevelNeed);
        }
        m_c.panel.UpdateAnchor(record.userName, record.nickname, record.wealthLevel, record.nextLevelValue,
                               record.nextLevelNeed);
        m_c.panel.SetAnchorCurrent(record.userName, record.current);
        m_c.panel.SetAnchorKind(record.userName, record.anchorType);
        m_c.panel.SetAnchorInfoText(record.userName, page);
        if (!record.pictureUrl.empty()) {
            m_c.pictures.AddTask(kPictureAnchor, WideFromAnsi(record.userName), record.pictureUrl);
        }
    }
    return 1;
}

// Returns 1 also when the call falls within the spacing and nothing is sent. The request goes out
// as an event, with no reply read here.
int RoomAnchors::Room_AnchorStatusRefresh() {
    const uint32_t now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps after about 49.7 days: from
    // 0xFFFFFF00 to 0x00000100 it gives 512 ms, not a huge gap.
    if (now - m_lastRefreshTick < kRefreshSpacingMs) {
        return 1;
    }
    // Noted before sending, so a failed attempt also starts a new three-second wait.
    m_lastRefreshTick = now;
    KQAVRoomRefreshAnchorStatReq request;
    std::string bytes;
    if (!request.SerializeToString(&bytes)) {
        WriteLogLineTagged(L"KQAVClientDlg::Room_AnchorStatusRefresh", __LINE__, L"SerializeToString failed.");
        return 0;
    }
    WriteLogLine(L"[请求]刷新主播状态");
    int error = 0;
    if (!m_c.exchange.Net().NetSendEvent(kqid::KQAVRoomRefreshAnchorStatReq, bytes, &error)) {
        WriteLogLineTagged(L"KQAVClientDlg::Room_AnchorStatusRefresh", __LINE__, L"操作失败,错误码:%d", error);
        return 0;
    }
    return 1;
}

// Turns the edited list into the fewest requests. With a:1, b:2, c:1 held and a:1, b:3, d:1
// edited, changes becomes b:3, c:0 and added becomes d:1, while a needs no request.
int RoomAnchors::Room_CollectAnchorListOpt(const std::string& payload) {
    PtInner::FavoritesAnchor edited;
    if (!ParsedOrLogged(&edited, payload, L"KQAVClientDlg::Room_CollectAnchorListOpt", __LINE__)) {
        return 0;
    }
    // Starts as the whole edited list; the loop below strikes out the accounts already held, so
    // what remains is new. If the edit names an account twice, its first flag counts.
    std::map<std::string, int32_t> added;
    for (const PtInner::FavoritesAnchor::AnchorItem& item : edited.anchors()) {
        added.emplace(item.anchorname(), item.flag());
    }
    std::map<std::string, int32_t> changes;
    for (const auto& [account, flag] : m_c.state.favouriteMap) {
        const auto found = added.find(account);
        if (found == added.end()) {
            // A held account missing from the edit is a removal, which is sent as a change to flag
            // 0.
            changes[account] = 0;
            continue;
        }
        if (found->second != flag) {
            changes[account] = found->second;
        }
        added.erase(found);
    }
    if (changes.empty() && added.empty()) {
        return 1;
    }
    // One blocking exchange for one account. The line format must take the narrow account and then
    // the flag, as %S and %d.
    const auto send = [this](int32_t act, const std::string& account, int32_t flag, const wchar_t* line,
                             const wchar_t* done) {
        KQAVRoomCollectAnchorReq request;
        request.set_act(act);
        request.set_anchor(account);
        request.set_flag(flag);
        KQAVRoomCollectAnchorAck reply;
        const ExchangeTexts texts{L"KQAVClientDlg::Room_CollectAnchorListOpt", __LINE__,
                                  FormatW(line, account.c_str(), flag), L"修改收藏主播失败 Ret:%d"};
        if (m_c.exchange.Run(kqid::KQAVRoomCollectAnchorReq, request, &reply, texts) != ExchangeStatus::Ok) {
            return false;
        }
        WriteLogLine(L"%s", done);
        return true;
    };
    // The window shows the user's edit already. When the service refuses part of it, the window
    // gets the list the service holds, or the worker's when even that cannot be had.
    const auto refused = [this] {
        // A successful fetch already redraws the window, so ShowFavourites is needed just for the
        // failure.
        if (!Room_CollectAnchorListReq()) {
            ShowFavourites();
        }
        return 0;
    };
    // The first refusal ends the edit. Requests accepted before it are not undone, so the service
    // may then hold part of the edit.
    for (const auto& [account, flag] : changes) {
        if (!send(kCollectChange, account, flag, L"[请求]修改收藏主播:%S Flag:%d", L"[请求]修改收藏主播成功")) {
            return refused();
        }
    }
    for (const auto& [account, flag] : added) {
        if (!send(kCollectAdd, account, flag, L"[请求]新增收藏主播:%S Flag:%d", L"[请求]新增收藏主播成功")) {
            return refused();
        }
    }
    // The result is not examined: the service has accepted the edit, so the command succeeds even
    // if this fetch fails and the map still holds the old flags.
    Room_CollectAnchorListReq();
    return 1;
}

void RoomAnchors::RegisterCommands(CommandDispatch& dispatch) {
    dispatch.Set(PanelCommand::Favourites, Calls(this, &RoomAnchors::Room_CollectAnchorListOpt));
    dispatch.Set(PanelCommand::RefreshAnchors, Calls(this, &RoomAnchors::Room_AnchorStatusRefresh));
}

void RoomAnchors::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomAnchorUptNtf, Calls(this, &RoomAnchors::Room_AnchorListNtf));
}
