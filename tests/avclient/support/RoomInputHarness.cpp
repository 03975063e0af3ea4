/*
 * Turns any number and a body into one server notification or one client request, run through the
 * real session and mini-game handlers. The constructor registers those handlers with the two
 * dispatchers, seeds the client state and collects the notification ids that Feed picks from.
 * Request picks from a fixed command table and, past its end, from direct calls into the session.
 * Both wrap their selector, so every value is valid, and both work on the same ClientState, so
 * what one call changes there the next one meets.
 */
#include "RoomInputHarness.h"

#include "core/worker/PanelCommands.h"
#include "kqprotocol/MessageIds.h"

#include <algorithm>

// `panel` is not built yet when its reference is passed on. That holds because the reference is
// only bound here, and `panel` is declared before the session and games that receive it, so it
// exists by the time they are built.
RoomInputHarness::RoomInputHarness() : RoomInputHarness(panel) {}

RoomInputHarness::RoomInputHarness(RootPanel& root) : m_root(root) {
    // Caps each reply wait at 10 ms, so a lost exchange costs a run next to nothing.
    m_net.SetReplyTimeout(10);
    m_session.RegisterNotifications(m_dispatch);
    m_session.RegisterCommands(m_commands);
    m_games.Register(m_commands, m_dispatch);
    state.account = "alice";
    state.nickname = L"爱丽丝";  // so that the own user's branches are reached too
    const struct {
        const char* account;
        const char* table;
        int32_t type;
    } anchors[] = {{"anchor001", "T1", 1}, {"anchor002", "T2", 1}, {"recept01", "T9", 2}};
    // Seeded anchors let bodies naming a known account or table get past lookups that an empty map
    // would end early.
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
        m_ids.push_back(id);
    }
    // Pushed unconditionally, so m_ids is never empty and the modulo in Feed has a non-zero
    // divisor.
    m_ids.push_back(NotificationDispatch::kDroppedRefreshReply);
    for (const kqid::MessageIdInfo& info : kqid::kMessageIds) {
        // The search skips ids already in the list, such as those of the room range; a repeated id
        // would be picked more often than the others.
        if (kqid::IsNotification(info.id) && std::find(m_ids.begin(), m_ids.end(), info.id) == m_ids.end()) {
            m_ids.push_back(info.id);
        }
    }
}

void RoomInputHarness::Feed(uint32_t selector, const std::string& body) {
    // The pick depends on the order of m_ids, so a stored selector means another notification once
    // ids are added ahead of it.
    m_dispatch.Dispatch(m_ids[selector % m_ids.size()], body);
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

// 16 is the number of branches in Request's switch, cases 0 to 14 plus the default; a new case
// must raise it, or the last branch is no longer reached.
size_t RoomInputHarness::RequestCount() const { return kRequestCommandCount + 16; }

void RoomInputHarness::Request(uint32_t selector, const std::string& body, WndNetClient::ReplySource replies) {
    m_net.SetReplySource(std::move(replies));
    const size_t pick = selector % RequestCount();
    // With 45 commands there are 61 requests: selector 44 is the last command, 45 gives case 0, 60
    // the default, and 61 wraps round to the first command.
    if (pick < kRequestCommandCount) {
        m_commands.Dispatch(kRequestCommands[pick], body);
    } else {
        switch (pick - kRequestCommandCount) {
        case 0: m_session.Entry().Room_EnterReq(state.account, body); break;
        case 1: m_session.Entry().Room_TableEnterReq(body); break;
        case 2: m_session.Entry().Room_EnterRetry(); break;
        case 3: m_session.HeartBeat().Room_HeartBeat(); break;
        case 4: m_session.Gifts().Room_PropDictReq(); break;
        case 5: m_session.Gifts().Room_PropListReq(body); break;
        case 6: m_session.Anchors().Room_AnchorListReq(); break;
        case 7: m_session.Anchors().Room_CollectAnchorListReq(); break;
        case 8: m_session.FlyScreen().Room_FeipingStatReq(); break;
        case 9: m_session.FlyScreen().Room_FollowerStatReq(); break;
        case 10: m_session.TimedGift().Room_TimeGiftReq(); break;
        case 11: m_session.Cards().Room_CardConfigGet(); break;
        case 12: m_session.Cars().Room_GetMotoringConfig(); break;
        case 13: m_session.Cars().Room_GetMotoringList(); break;
        case 14: m_session.RedPackets().Room_RedPacketRule(); break;
        default: m_session.Seats().Room_PayTableStatReq(body); break;
        }
    }
    // Removes the source again, so that a later Feed whose handler sends a request meets an
    // unconnected client, not this call's replies.
    m_net.SetReplySource(nullptr);
}
