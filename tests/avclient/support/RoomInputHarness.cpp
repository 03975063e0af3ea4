#include "RoomInputHarness.h"

#include "core/worker/PanelCommands.h"
#include "kqprotocol/MessageIds.h"

#include <algorithm>

RoomInputHarness::RoomInputHarness() : RoomInputHarness(panel) {}

RoomInputHarness::RoomInputHarness(RootPanel& root) : root_(root) {
    net_.SetReplyTimeout(10);
    session_.RegisterNotifications(dispatch_);
    session_.RegisterCommands(commands_);
    games_.Register(commands_, dispatch_);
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
    ids_.push_back(NotificationDispatch::kDroppedRefreshReply);
    for (const kqid::MessageIdInfo& info : kqid::kMessageIds) {
        if (kqid::IsNotification(info.id) && std::find(ids_.begin(), ids_.end(), info.id) == ids_.end()) {
            ids_.push_back(info.id);
        }
    }
}

void RoomInputHarness::Feed(uint32_t selector, const std::string& body) {
    dispatch_.Dispatch(ids_[selector % ids_.size()], body);
}

namespace {

// The commands whose requests the room core or a mini-game makes.
constexpr uint32_t kRequestCommands[] = {
    PanelCommand::PublicChat,      PanelCommand::PrivateChat,      PanelCommand::PresentGift,
    PanelCommand::AnchorSelect,    PanelCommand::VIPEnter,         PanelCommand::LiveStart,
    PanelCommand::LiveStop,        PanelCommand::ChatBan,          PanelCommand::VIPCheck,
    PanelCommand::PkStart,         PanelCommand::PkPause,          PanelCommand::PkContinue,
    PanelCommand::PkPrepareStop,   PanelCommand::GameCreate,       PanelCommand::GameDestroy,
    PanelCommand::GameChips,       PanelCommand::Favourites,       PanelCommand::RedPacketMake,
    PanelCommand::RedPacketGrab,   PanelCommand::GiftBoxGrab,      PanelCommand::PaySeatKick,
    PanelCommand::FlyScreen,       PanelCommand::FollowerChat,     PanelCommand::DefaultCar,
    PanelCommand::RefreshAnchors,  PanelCommand::Volume,           PanelCommand::CarSeatsOpen,
    PanelCommand::CarSeatsClose,   PanelCommand::CarSeatKick,      PanelCommand::LiveRestart,
    PanelCommand::GameDSStart,     PanelCommand::GameDSBet,        PanelCommand::GameYJDStart,
    PanelCommand::GameYJDBet,      PanelCommand::GameFullRules,    PanelCommand::GameFullStart,
    PanelCommand::GameFullStop,    PanelCommand::FingerGuessStart, PanelCommand::FingerGuessHook,
    PanelCommand::GiveCoinsList,   PanelCommand::GiveCoinsGive,    PanelCommand::GiveCoinsOver,
    PanelCommand::GiveCoinsPlayer, PanelCommand::TimedGiftPresent, PanelCommand::FingerGuessPlayer,
};
constexpr size_t kRequestCommandCount = sizeof(kRequestCommands) / sizeof(kRequestCommands[0]);

}  // namespace

size_t RoomInputHarness::RequestCount() const { return kRequestCommandCount + 16; }

void RoomInputHarness::Request(uint32_t selector, const std::string& body, WndNetClient::ReplySource replies) {
    net_.SetReplySource(std::move(replies));
    const size_t pick = selector % RequestCount();
    if (pick < kRequestCommandCount) {
        commands_.Dispatch(kRequestCommands[pick], body);
    } else {
        switch (pick - kRequestCommandCount) {
            case 0: session_.Entry().Room_EnterReq(state.account, body); break;
            case 1: session_.Entry().Room_TableEnterReq(body); break;
            case 2: session_.Entry().Room_EnterRetry(); break;
            case 3: session_.HeartBeat().Room_HeartBeat(); break;
            case 4: session_.Gifts().Room_PropDictReq(); break;
            case 5: session_.Gifts().Room_PropListReq(body); break;
            case 6: session_.Anchors().Room_AnchorListReq(); break;
            case 7: session_.Anchors().Room_CollectAnchorListReq(); break;
            case 8: session_.FlyScreen().Room_FeipingStatReq(); break;
            case 9: session_.FlyScreen().Room_FollowerStatReq(); break;
            case 10: session_.TimedGift().Room_TimeGiftReq(); break;
            case 11: session_.Cards().Room_CardConfigGet(); break;
            case 12: session_.Cars().Room_GetMotoringConfig(); break;
            case 13: session_.Cars().Room_GetMotoringList(); break;
            case 14: session_.RedPackets().Room_RedPacketRule(); break;
            default: session_.Seats().Room_PayTableStatReq(body); break;
        }
    }
    net_.SetReplySource(nullptr);
}
