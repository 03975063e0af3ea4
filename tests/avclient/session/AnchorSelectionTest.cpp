/*
 * Posts the panel's commands for choosing an anchor or entering a VIP room to a running room
 * worker, and checks the resulting table moves and ticket counts. The worker takes a command from
 * the queue, asks the scripted peer where needed, then updates the shared state and calls the
 * panel. Since that happens on another thread, each test waits for a request at the peer or a
 * panel call before it reads the state.
 */
#include "core/worker/PanelCommands.h"
#include "RoomClientRig.h"
#include "RoomService.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

namespace {

using kqpeer::FramePeer;
using kqpeer::OutFrame;
namespace id = kqid;

// The body for both AnchorSelect and VIPCheck, which name just an anchor.
std::string Select(const std::string& anchor) {
    PtInner::AnchorSelect choice;
    choice.set_anchorname(anchor);
    return choice.SerializeAsString();
}

std::string VIPEnter(const std::string& anchor, int ticket, int count) {
    PtInner::VIPAnchorEnter enter;
    enter.set_anchorname(anchor);
    enter.set_ticketcostid(ticket);
    enter.set_ticketcostnum(count);
    return enter.SerializeAsString();
}

class AnchorSelectionTest : public testing::Test {
protected:
    // Type 0 enters as the viewer alice, any other type as anchor002. The canned answers must be
    // in place before the worker starts, and the fifth heartbeat is awaited before the test posts
    // commands.
    void Enter(uint32_t userType = 0) {
        m_room.userType = userType;
        m_room.account = userType ? "anchor002" : "alice";
        ServeCannedRoom(m_peer, m_room);
        m_rig.StartUp(m_peer.Port(), m_room.account, 0, "anchor001");
        m_rig.Worker().Start();
        ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomHeartBeatReq, 5));
    }

    // The entry itself sends one of these requests, so 1 means no move since and 2 means one move.
    size_t TableEntries() {
        size_t count = 0;
        for (const uint32_t received : ReceivedIds(m_peer)) {
            count += received == id::KQAVRoomJoinTableExReq ? 1 : 0;
        }
        return count;
    }

    // Status 1 stands for a room entered before, 0 for a first visit. Call this before posting
    // VIPCheck, as the reply must be ready when the worker asks.
    void AnswerVIP(int32_t status, int32_t holding = 7) {
        KQAVRProtocol::KQAVRoomVIPRoomStatusAck reply;
        reply.set_result(0);
        auto* info = reply.mutable_info();
        info->set_status(status);
        info->set_ticket_id(3001);
        info->set_ticket_demands(3);
        info->set_ticket_holding(holding);
        m_peer.Answer(id::KQAVRoomVIPRoomStatusReq,
                      {OutFrame::ReplyTo(id::KQAVRoomVIPRoomStatusReq, reply.SerializeAsString())});
    }

    // The rig is declared last and so destroyed first, while the peer it is connected to still
    // exists.
    FramePeer m_peer;
    CannedRoom m_room;
    RoomClientRig m_rig;
};

TEST_F(AnchorSelectionTest, AViewerMovesToAnotherTableButNotToItsOwnOrAnUnknownOne) {
    Enter();
    m_rig.queue.PostCommand(PanelCommand::AnchorSelect, Select("anchor001"));  // the table the viewer sits at
    m_rig.queue.PostCommand(PanelCommand::AnchorSelect, Select("nobody"));
    m_rig.queue.PostCommand(PanelCommand::AnchorSelect, Select("anchor002"));
    // The first such request came from the entry, so the second is the move to T2.
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomJoinTableExReq, 2));
    ASSERT_TRUE(m_rig.panel.WaitFor("ShowRequestWaiting", 4));
    // A viewer's table request shows the waiting sign and then takes it away. The two pairs are
    // the entry's and the one real move's; the two commands without effect show nothing.
    EXPECT_EQ((std::vector<std::string>{"1", "0", "1", "0"}), m_rig.panel.ArgsOf("ShowRequestWaiting"));
    EXPECT_EQ("anchor002", m_rig.state.currentAnchor);
    EXPECT_EQ("T2", m_rig.state.currentTable);
    EXPECT_EQ((std::vector<std::string>{"StopVideoRecv"}), m_rig.media.log.Entries());
    EXPECT_EQ(2u, TableEntries());
}

TEST_F(AnchorSelectionTest, AVIPRoomEnteredBeforeIsWalkedIntoWithoutSpendingTickets) {
    Enter();
    AnswerVIP(1);
    m_rig.queue.PostCommand(PanelCommand::VIPCheck, Select("anchor002"));
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomJoinTableExReq, 2));
    KQAVRProtocol::KQAVRoomVIPRoomStatusReq asked;
    ASSERT_TRUE(asked.ParseFromString(m_peer.WaitFor(id::KQAVRoomVIPRoomStatusReq)->body));
    EXPECT_EQ("alice", asked.username());
    EXPECT_EQ("T2", asked.tableseq());
    ASSERT_TRUE(m_rig.panel.WaitForCall("ShowRequestWaiting", "0"));
    // The count is still the 7 that the status reply stated, so the move cost no tickets.
    EXPECT_EQ(7, m_rig.state.propMap.at(3001).heldCount);
    // The panel is not asked to confirm, since nothing has to be paid.
    EXPECT_EQ(0u, m_rig.panel.CountOf("SetVIPRoomStatus"));
}

TEST_F(AnchorSelectionTest, AFirstVIPVisitAsksForTicketsAndSpendsThemOnlyWhenHeld) {
    Enter();
    AnswerVIP(0);
    m_rig.queue.PostCommand(PanelCommand::VIPCheck, Select("anchor002"));
    // The arguments are the anchor, the ticket id, the tickets held (7) and the tickets demanded
    // (3).
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetVIPRoomStatus", "anchor002,3001,7,3"));
    // Spending 3 of 7 leaves 4. The next command wants 5 and the last names an unknown ticket, so
    // neither changes the count.
    m_rig.queue.PostCommand(PanelCommand::VIPEnter, VIPEnter("anchor002", 3001, 3));
    m_rig.queue.PostCommand(PanelCommand::VIPEnter, VIPEnter("anchor002", 3001, 5));  // 4 held: nothing spent
    m_rig.queue.PostCommand(PanelCommand::VIPEnter, VIPEnter("anchor002", 4444, 1));  // not in the dictionary
    // One request from the entry and one from each VIPEnter: the table is asked for even when no
    // ticket is spent. The eight waiting calls below are the same four requests, on and off.
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomJoinTableExReq, 4));
    ASSERT_TRUE(m_rig.panel.WaitFor("ShowRequestWaiting", 8));
    EXPECT_EQ(4, m_rig.state.propMap.at(3001).heldCount);
    EXPECT_EQ("3001,4", m_rig.panel.ArgsOf("SetPropCount").back());
}

// The status reply states fewer tickets than the entry's list held (some were spent elsewhere):
// the window shows the stated count, and the entry spends from that count, not from the list's.
TEST_F(AnchorSelectionTest, TicketsAreSpentFromTheCountTheStatusReplyStated) {
    Enter();
    AnswerVIP(0, 2);
    m_rig.queue.PostCommand(PanelCommand::VIPCheck, Select("anchor002"));
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetVIPRoomStatus", "anchor002,3001,2,3"));
    // Asks for 3 with 2 stated as held, so nothing is spent and both the window and the state stay
    // at 2.
    m_rig.queue.PostCommand(PanelCommand::VIPEnter, VIPEnter("anchor002", 3001, 3));
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomJoinTableExReq, 2));
    ASSERT_TRUE(m_rig.panel.WaitFor("ShowRequestWaiting", 4));
    EXPECT_EQ("3001,2", m_rig.panel.ArgsOf("SetPropCount").back());
    EXPECT_EQ(2, m_rig.state.propMap.at(3001).heldCount);
}

// The client is anchor002 here and each command names anchor001, so a viewer's client would have
// reacted to them.
TEST_F(AnchorSelectionTest, AnAnchorStaysAtItsOwnTable) {
    Enter(1);
    m_rig.queue.PostCommand(PanelCommand::AnchorSelect, Select("anchor001"));
    m_rig.queue.PostCommand(PanelCommand::VIPEnter, VIPEnter("anchor001", 3001, 1));
    m_rig.queue.PostCommand(PanelCommand::VIPCheck, Select("anchor001"));
    // A notification queued behind them shows they were handled.
    KQAVRProtocol::KQAVRoomTableCCUNtf marker;
    marker.set_tableseq("T9");
    marker.set_usercount(77);
    // Waiting for the panel to show this count of 77 gives the checks for absent calls a fixed
    // point; without it they could pass before the commands were handled.
    m_peer.Push(OutFrame::Make(id::KQAVRoomTableCCUNtf, marker.SerializeAsString()));
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetTableUserCount", "77"));
    EXPECT_EQ(0u, m_rig.panel.CountOf("ShowRequestWaiting"));
    // Only the entry's own request is there.
    EXPECT_EQ(1u, TableEntries());
}

}  // namespace
