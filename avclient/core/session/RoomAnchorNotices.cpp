/*
 * Passes the server's news about anchors on to the room window. Level, popularity and diamond
 * notices name a table, so their handlers first search anchorMap for the account sitting there,
 * and a notice for an unknown table changes nothing. The gift notice carries its own nicknames and
 * needs no search. The handlers read the shared state but do not write it, so they depend on the
 * anchor list having been loaded before.
 */
#include "core/session/RoomAnchorNotices.h"

#include "core/worker/AreaHandler.h"
#include "core/worker/NotificationDispatch.h"
#include "kqprotocol/MessageIds.h"
#include "core/state/AnchorRecord.h"
#include "core/state/ClientState.h"
#include "core/session/NoticeParse.h"
#include "core/view/RootPanel.h"
#include "core/session/ServerValues.h"
#include "core/state/TextValues.h"

#include "KQPAVRoom.pb.h"

using namespace KQAVRProtocol;

namespace {

// The account of the first anchor (in account order) at that table; nullptr when none is.
const std::string* AnchorAtTable(const ClientState& state, const std::string& tableSeq) {
    // The map is keyed by account, so finding a table means walking it. The result points at the
    // map's own key: use it before the entry can be erased, as the handlers here do.
    for (const auto& [account, record] : state.anchorMap) {
        if (record.tableSeq == tableSeq) {
            return &account;
        }
    }
    return nullptr;
}

}  // namespace

int RoomAnchorNotices::Room_AnchorLevelInfoNtf(const std::string& body) {
    return HandleParsed<KQAVRoomAnchorLevelInfoNtf>(
        body, L"KQAVClientDlg::Room_AnchorLevelInfoNtf", __LINE__, L"ParseFromString failed.", [&](const auto& notice) {
            // The handler's result is 1 even when no anchor sits at the table, because
            // HandleParsed reports whether the body parsed, not whether it was applied.
            if (const std::string* account = AnchorAtTable(m_c.state, notice.tableseq())) {
                m_c.panel.SetAnchorLevel(*account, HeldInt(notice.level()), Held64(notice.next_level_value()),
                                         Held64(notice.next_level_need()));
            }
        });
}

int RoomAnchorNotices::Room_AnchorRQInfoNtf(const std::string& body) {
    return HandleParsed<KQAVRoomAnchorRQInfoNtf>(
        body, L"KQAVClientDlg::Room_AnchorRQInfoNtf", __LINE__, L"ParseFromString failed.", [&](const auto& notice) {
            if (const std::string* account = AnchorAtTable(m_c.state, notice.tableseq())) {
                m_c.panel.SetAnchorRQInfo(*account, notice.this_week_rq(), notice.this_week_rq_place(),
                                          notice.last_week_rq_place());
            }
        });
}

// Reads the same field names as the popularity notice but feeds the diamond setter, so the message
// type is what tells the two apart.
int RoomAnchorNotices::Room_AnchorRedInfoNtf(const std::string& body) {
    return HandleParsed<KQAVRoomAnchorDiamondInfoNtf>(
        body, L"KQAVClientDlg::Room_AnchorRedInfoNtf", __LINE__, L"ParseFromString failed.", [&](const auto& notice) {
            if (const std::string* account = AnchorAtTable(m_c.state, notice.tableseq())) {
                m_c.panel.SetAnchorDiamondInfo(*account, notice.this_week_rq(), notice.this_week_rq_place(),
                                               notice.last_week_rq_place());
            }
        });
}

int RoomAnchorNotices::Room_AnchorRedIncreNtf(const std::string& body) {
    return HandleParsed<KQAVRoomDiamondGiftNtf>(
        body, L"KQAVClientDlg::Room_AnchorRedIncreNtf", __LINE__, L"ParseFromString failed.", [&](const auto& notice) {
            WriteLogLine(L"[通知]红钻增加通知");
            WriteLogLine(L"--diamond_id:%d,increcount:%d,rq_count:%d,from_nick:%s,to_nick:%s", notice.diamond_id(),
                         notice.increcount(), notice.rq_count(), WideFromUtf8(notice.from_nickname()).c_str(),
                         WideFromUtf8(notice.to_nickname()).c_str());
            // The two displays take different numbers: the notice gets rq_count, the chat line
            // gets increcount.
            m_c.panel.ShowRedDiamondNotice(notice.from_nickname(), notice.to_nickname(), notice.rq_count());
            m_c.panel.AddChatRedDiamond(notice.to_nickname(), notice.increcount());
        });
}

// The id on each line must belong to the message type its handler parses. Handlers are bound to
// this object, which must outlive their use by the dispatch.
void RoomAnchorNotices::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomAnchorLevelInfoNtf, Calls(this, &RoomAnchorNotices::Room_AnchorLevelInfoNtf));
    dispatch.Set(kqid::KQAVRoomAnchorRQInfoNtf, Calls(this, &RoomAnchorNotices::Room_AnchorRQInfoNtf));
    dispatch.Set(kqid::KQAVRoomAnchorDiamondInfoNtf, Calls(this, &RoomAnchorNotices::Room_AnchorRedInfoNtf));
    dispatch.Set(kqid::KQAVRoomDiamondGiftNtf, Calls(this, &RoomAnchorNotices::Room_AnchorRedIncreNtf));
}
