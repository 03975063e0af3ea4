// The anchor list's update notification, the anchor-state refresh and the favourites edit.
#include "core/session/RoomSession.h"

#include "core/session/ClientState.h"
#include "core/worker/CommandDispatch.h"
#include "core/session/NoticeParse.h"
#include "core/session/PictureQueue.h"
#include "core/view/RootPanel.h"
#include "core/session/TextValues.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include "platform/Win32Format.h"
#include "platform/Win32Kernel.h"

#include <map>

using namespace KQAVRProtocol;

namespace {

// Operations of the anchor list notice. 1 and 3 take the same path of storing and showing each
// anchor, 3 with an extra level call; 2 takes anchors off the panel.
constexpr int32_t kAnchorsChanged = 1;
constexpr int32_t kAnchorsRemoved = 2;
constexpr int32_t kAnchorsLevelled = 3;
constexpr uint32_t kRefreshSpacingMs = 3000;
// Values for the request's act field: add is for an account favouriteMap lacks, change for one it
// holds, removal included.
constexpr int32_t kCollectAdd = 2;
constexpr int32_t kCollectChange = 4;

}  // namespace

int RoomSession::Room_AnchorListNtf(const std::string& body) {
    KQAVRoomAnchorUptNtf notice;
    if (!ParsedOrLogged(&notice, body, L"KQAVClientDlg::Room_AnchorListNtf", __LINE__)) {
        return 0;
    }
    WriteLogLine(L"[通知]主播列表操作:%d", notice.type());
    if (notice.type() == kAnchorsRemoved) {
        for (const KQAVAnchorBaseInfo& info : notice.anchors()) {
            panel_.RemoveAnchor(info.username());
        }
        return 1;
    }
    // An operation unknown here is accepted and ignored; only a body that does not parse gives 0.
    if (notice.type() != kAnchorsChanged && notice.type() != kAnchorsLevelled) {
        return 1;
    }
    for (const KQAVAnchorBaseInfo& info : notice.anchors()) {
        const AnchorRecord record = AnchorRecordOf(info);
        WriteLogLine(L"--Type:%d LV:%d(%I64d-%I64d) NN:%s TBSeq:%S AvatarUrl:%s", record.anchorType, record.wealthLevel,
                     record.nextLevelValue, record.nextLevelNeed, record.nickname.c_str(), record.tableSeq.c_str(),
                     record.pictureUrl.c_str());
        // Replaces a known anchor's record whole and adds a missing one, so a repeated notice
        // leaves the same state.
        state_.anchorMap[record.userName] = record;
        const std::wstring page = state_.anchorPageUrl + L"s1=" + WideFromAnsi(state_.account) + L"&s2=" +
                                  state_.passwordDigest + L"&s3=" + WideFromAnsi(record.userName);
        if (notice.type() == kAnchorsLevelled) {
            panel_.SetAnchorLevel(record.userName, record.wealthLevel, record.nextLevelValue, record.nextLevelNeed);
        }
        panel_.UpdateAnchor(record.userName, record.nickname, record.wealthLevel, record.nextLevelValue,
                            record.nextLevelNeed);
        panel_.SetAnchorCurrent(record.userName, record.current);
        panel_.SetAnchorKind(record.userName, record.anchorType);
        panel_.SetAnchorInfoText(record.userName, page);
        // Without a picture address no task is queued.
        if (!record.pictureUrl.empty()) {
            pictures_.AddTask(kPictureAnchor, WideFromAnsi(record.userName), record.pictureUrl);
        }
    }
    return 1;
}

// Sends without waiting for an answer, so 1 means the request went out or was skipped as too
// early, not that any state has arrived.
int RoomSession::Room_AnchorStatusRefresh() {
    const uint32_t now = GetTickCount();
    // The unsigned difference survives the tick counter's wrap: from 4294967000 to 1704 it is
    // 2000, below 3000, so the call is skipped.
    if (now - lastRefreshTick_ < kRefreshSpacingMs) {
        return 1;
    }
    // Set before the send, so a failed attempt also holds back the next one for the full spacing.
    lastRefreshTick_ = now;
    KQAVRoomRefreshAnchorStatReq request;
    std::string bytes;
    if (!request.SerializeToString(&bytes)) {
        WriteLogLineTagged(L"KQAVClientDlg::Room_AnchorStatusRefresh", __LINE__, L"SerializeToString failed.");
        return 0;
    }
    WriteLogLine(L"[请求]刷新主播状态");
    int error = 0;
    if (!exchange_.Net().NetSendEvent(kqid::KQAVRoomRefreshAnchorStatReq, bytes, &error)) {
        WriteLogLineTagged(L"KQAVClientDlg::Room_AnchorStatusRefresh", __LINE__, L"操作失败,错误码:%d", error);
        return 0;
    }
    return 1;
}

// Sends only the differences between the edited list and favouriteMap. With A:1, B:2, C:1 held and
// A:1, B:3, D:1 edited, A needs nothing, B is changed to 3, C is changed to 0 and D is added with
// 1.
int RoomSession::Room_CollectAnchorListOpt(const std::string& payload) {
    PtInner::FavoritesAnchor edited;
    if (!ParsedOrLogged(&edited, payload, L"KQAVClientDlg::Room_CollectAnchorListOpt", __LINE__)) {
        return 0;
    }
    std::map<std::string, int32_t> added;
    for (const PtInner::FavoritesAnchor::AnchorItem& item : edited.anchors()) {
        // emplace keeps the first entry when an account appears twice in the payload.
        added.emplace(item.anchorname(), item.flag());
    }
    std::map<std::string, int32_t> changes;
    for (const auto& [account, flag] : state_.favouriteMap) {
        const auto found = added.find(account);
        if (found == added.end()) {
            // An account gone from the edited list is sent as a change to flag 0; there is no
            // separate removal request.
            changes[account] = 0;
            continue;
        }
        if (found->second != flag) {
            changes[account] = found->second;
        }
        // Every account already held is erased, whether changed or not, so what is left in `added`
        // at the end is new.
        added.erase(found);
    }
    if (changes.empty() && added.empty()) {
        return 1;
    }
    // Runs one exchange and tells whether it succeeded. `line` must take the account and then the
    // flag, in that order, and `done` is logged through %s so that it is not read as a format
    // itself.
    const auto send = [this](int32_t act, const std::string& account, int32_t flag, const wchar_t* line,
                             const wchar_t* done) {
        KQAVRoomCollectAnchorReq request;
        request.set_act(act);
        request.set_anchor(account);
        request.set_flag(flag);
        KQAVRoomCollectAnchorAck reply;
        const ExchangeTexts texts{L"KQAVClientDlg::Room_CollectAnchorListOpt", __LINE__,
                                  FormatW(line, account.c_str(), flag), L"修改收藏主播失败 Ret:%d"};
        if (exchange_.Run(kqid::KQAVRoomCollectAnchorReq, request, &reply, texts) != ExchangeStatus::Ok) {
            return false;
        }
        WriteLogLine(L"%s", done);
        return true;
    };
    // The window shows the user's edit already. When the service refuses part of it, the window
    // gets the list the service holds, or the worker's when even that cannot be had.
    const auto refused = [this] {
        if (!Room_CollectAnchorListReq()) {
            ShowFavourites();
        }
        return 0;
    };
    // Requests go out one by one, changes before additions, and stop at the first failure. Those
    // accepted by then still stand, which is why refused() asks for the service's list instead of
    // undoing the edit.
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
    // Nothing above writes favouriteMap, so the list is requested again once all edits are
    // accepted. The edit counts as done whatever this call returns.
    Room_CollectAnchorListReq();
    return 1;
}
