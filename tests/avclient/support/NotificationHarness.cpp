/*
 * Builds a room session and its mini-games around one notification dispatcher, with a small fixed
 * room state, and lists the ids that Feed can pick from. Both register their handlers in the
 * constructor, so a harness is ready for Feed as soon as it exists.
 */
#include "NotificationHarness.h"

#include "core/worker/CommandDispatch.h"
#include "kqprotocol/MessageIds.h"

#include <algorithm>

NotificationHarness::NotificationHarness() {
    net_.SetReplyTimeout(10);
    session_.RegisterNotifications(dispatch_);
    CommandDispatch commands;  // the games join both dispatchers; only notifications are fed here
    games_.Register(commands, dispatch_);
    state.account = "alice";
    state.nickname = L"爱丽丝";  // so that the own user's branches are reached too
    const struct {
        const char* account;
        const char* table;
        int32_t type;
    } anchors[] = {{"anchor001", "T1", 1}, {"anchor002", "T2", 1}, {"recept01", "T9", 2}};
    for (const auto& entry : anchors) {
        AnchorRecord anchor;
        anchor.userName = entry.account;
        anchor.tableSeq = entry.table;
        anchor.anchorType = entry.type;
        state.anchorMap[entry.account] = anchor;
    }
    state.favouriteMap["anchor002"] = 2;
    for (uint32_t id = NotificationDispatch::kFirstRoomNotification; id <= NotificationDispatch::kLastRoomNotification;
         ++id) {
        ids_.push_back(id);
    }
    // The order of ids_ decides what a selector means: the room's range first, then this reply,
    // then the notifications not yet listed, so that none of those is added twice.
    ids_.push_back(NotificationDispatch::kDroppedRefreshReply);
    for (const kqid::MessageIdInfo& info : kqid::kMessageIds) {
        if (kqid::IsNotification(info.id) && std::find(ids_.begin(), ids_.end(), info.id) == ids_.end()) {
            ids_.push_back(info.id);
        }
    }
}

void NotificationHarness::Feed(uint32_t selector, const std::string& body) {
    // The remainder makes any selector valid: with 40 ids, selector 83 picks index 3.
    dispatch_.Dispatch(ids_[selector % ids_.size()], body);
}
