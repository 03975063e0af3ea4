/*
 * Drives a room client against a peer that plays the room service, covering anchor notices, anchor
 * refreshes and edits of the favourites. Input arrives two ways: the peer pushes frames, and a
 * test posts panel commands on the queue. The worker handles both, and the tests read its effects
 * from the recorded panel calls, the shared state, the picture log and the frames the peer
 * received. That handling is asynchronous, so a test enters the room first and waits for a call or
 * a request before it checks anything.
 */
#include "core/worker/PanelCommands.h"
#include "core/worker/GameDispatch.h"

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

// Builds a notice about one anchor, always at table T7. The test below shows what the type does: 3
// updates a known anchor, 1 adds one, 2 removes one and 5 has no effect. The fixed 700 and 70 come
// back after the level in the panel calls, as in "9,700,70".
std::string AnchorNotice(int32_t type, const std::string& account, uint32_t level) {
    KQAVRProtocol::KQAVRoomAnchorUptNtf notice;
    notice.set_type(type);
    KQAVRProtocol::KQAVAnchorBaseInfo* info = notice.add_anchors();
    info->set_username(account);
    info->set_nickname("新主播");
    info->set_picture("http://127.0.0.1/" + account + ".png");
    info->set_tableseq("T7");
    info->set_bcurrent(true);
    info->set_startime("");
    info->set_endtime("");
    info->set_bonline(true);
    info->set_anchortype(1);
    info->set_wealth_level(level);
    info->set_next_level_wealth(700);
    info->set_next_level_need(70);
    return notice.SerializeAsString();
}

class AnchorUpdatesTest : public testing::Test {
protected:
    // The canned replies must be in place before the worker starts, because entering the room
    // sends requests at once. Waiting for the fifth heartbeat lets the entry go by, and clearing
    // the panel then keeps its calls out of the checks.
    void Enter() {
        ServeCannedRoom(m_peer, m_room);
        m_rig.StartUp(m_peer.Port(), "alice");
        m_rig.state.passwordDigest = L"0123456789ABCDEF0123456789ABCDEF";
        m_rig.Worker().Start();
        ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomHeartBeatReq, 5));
        m_rig.panel.Clear();
    }

    // Runs a panel command that sends nothing, then waits until it has surely been handled: a
    // notification queued after it has reached the panel.
    void Settle() {
        KQAVRProtocol::KQAVRoomTableCCUNtf marker;
        marker.set_tableseq("T9");
        // A fresh number for each marker keeps a later Settle from being satisfied by the call an
        // earlier one left in the panel.
        marker.set_usercount(++m_markers);
        m_peer.Push(OutFrame::Make(id::KQAVRoomTableCCUNtf, marker.SerializeAsString()));
        ASSERT_TRUE(m_rig.panel.WaitForCall("SetTableUserCount", std::to_string(m_markers)));
    }

    // Declared before the rig and so destroyed after it: the client goes away while its peer and
    // the room's data still exist.
    FramePeer m_peer;
    CannedRoom m_room;
    RoomClientRig m_rig;
    int m_markers = 0;
};

TEST_F(AnchorUpdatesTest, ChangedAnchorsReplaceTheirRecordsAndRemovedOnesLeaveOnlyThePanel) {
    Enter();
    m_peer.Push(OutFrame::Make(id::KQAVRoomAnchorUptNtf, AnchorNotice(3, "anchor001", 9)));
    m_peer.Push(OutFrame::Make(id::KQAVRoomAnchorUptNtf, AnchorNotice(1, "anchor009", 4)));
    m_peer.Push(OutFrame::Make(id::KQAVRoomAnchorUptNtf, AnchorNotice(2, "anchor002", 1)));
    m_peer.Push(OutFrame::Make(id::KQAVRoomAnchorUptNtf, AnchorNotice(5, "anchor003", 1)));
    Settle();

    std::vector<std::string> order;
    for (const PanelCall& call : m_rig.panel.Calls()) {
        // The panel also records the marker and other updates, so only the three calls that show
        // an anchor's change are compared, in the order they were made.
        if (call.name == "SetAnchorLevel" || call.name == "UpdateAnchor" || call.name == "RemoveAnchor") {
            order.push_back(call.name + " " + call.args);
        }
    }
    // Type 3 yields two calls, the level and then the whole record; type 1 yields only the record.
    // Nothing follows the removal of anchor002, so type 5 left no trace.
    EXPECT_EQ((std::vector<std::string>{"SetAnchorLevel anchor001,9,700,70", "UpdateAnchor anchor001,新主播,9,700,70",
                                        "UpdateAnchor anchor009,新主播,4,700,70", "RemoveAnchor anchor002"}),
              order);
    EXPECT_EQ("T7", m_rig.state.anchorMap.at("anchor001").tableSeq);
    EXPECT_EQ(9, m_rig.state.anchorMap.at("anchor001").wealthLevel);
    // Removal takes the anchor off the panel but keeps its record in the map, so code that reads
    // anchorMap can still meet anchors that are no longer shown.
    EXPECT_EQ(1u, m_rig.state.anchorMap.count("anchor002"));
    EXPECT_EQ(0u, m_rig.state.anchorMap.count("anchor003"));
    // The address carries the own account, the password digest set in Enter and the anchor's
    // account. Being the last such call, it also shows that neither the removal nor type 5 set an
    // info text.
    EXPECT_EQ(
        "anchor009,http://127.0.0.1/pc/"
        "clientvideo!anchor.action?s1=alice&s2=0123456789ABCDEF0123456789ABCDEF&s3=anchor009",
        m_rig.panel.ArgsOf("SetAnchorInfoText").back());
    EXPECT_EQ("0 anchor009 http://127.0.0.1/anchor009.png", m_rig.pictures.log.Entries().back());
}

TEST_F(AnchorUpdatesTest, RefreshesAreSpacedAndTheirReplyIsDropped) {
    Enter();
    class NotingGame : public GameDispatch {
    public:
        void DispatchCmd(uint32_t, const std::string&) override {}
        void DispatchNtf(uint32_t id, const std::string&) override { seen.Add(std::to_string(id)); }
        CallLog seen;
    } game;
    // Registered before the reply is pushed, so a reply passed on to the games would be noted.
    m_rig.notifications.AddGame(&game);
    // Two commands back to back must lead to one request, as the second falls within the spacing.
    m_rig.queue.PostCommand(PanelCommand::RefreshAnchors, "");
    m_rig.queue.PostCommand(PanelCommand::RefreshAnchors, "");
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomRefreshAnchorStatReq));
    m_peer.Push(OutFrame::Make(id::KQAVRoomRefreshAnchorStatAck, ResultOnly(id::KQAVRoomRefreshAnchorStatAck, 0)));
    Settle();
    size_t refreshes = 0;
    for (const uint32_t received : ReceivedIds(m_peer)) {
        refreshes += received == id::KQAVRoomRefreshAnchorStatReq ? 1 : 0;
    }
    EXPECT_EQ(1u, refreshes);
    EXPECT_TRUE(game.seen.Entries().empty());
    // The notifications hold a pointer to game, a local of this test, so the worker has to stop
    // before it goes out of scope.
    m_rig.Worker().Stop();
}

TEST_F(AnchorUpdatesTest, AnEditedFavouriteListSendsItsChangesThenItsAdditionsThenAsksAgain) {
    Enter();
    // Posts the whole edited list as one command; the worker works out the difference from the
    // list it holds.
    const auto post = [&](std::vector<std::pair<std::string, int>> favourites) {
        PtInner::FavoritesAnchor list;
        for (const auto& [account, flag] : favourites) {
            PtInner::FavoritesAnchor::AnchorItem* item = list.add_anchors();
            item->set_anchorname(account);
            item->set_flag(flag);
        }
        m_rig.queue.PostCommand(PanelCommand::Favourites, list.SerializeAsString());
    };
    const size_t before = ReceivedIds(m_peer).size();
    // This equals the list already held, so there is no difference and the number of received
    // frames stays the same.
    post({{"anchor002", 2}});
    Settle();
    EXPECT_EQ(before, ReceivedIds(m_peer).size());

    // Leaves out anchor002 and names anchor001 twice. The omission becomes act 4, the first entry
    // becomes act 2 with flag 1, and the second entry sends nothing.
    post({{"anchor001", 1}, {"anchor001", 2}});
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomCollectAnchorReq, 4));
    std::vector<std::string> sent;
    // Starts at 2 because the first request of this kind was sent before the edit.
    for (size_t nth = 2; nth <= 4; ++nth) {
        KQAVRProtocol::KQAVRoomCollectAnchorReq request;
        ASSERT_TRUE(request.ParseFromString(m_peer.WaitFor(id::KQAVRoomCollectAnchorReq, nth)->body));
        sent.push_back(std::to_string(request.act()) + " " + request.anchor() + " " + std::to_string(request.flag()));
    }
    EXPECT_EQ((std::vector<std::string>{"4 anchor002 0", "2 anchor001 1", "1  0"}), sent);
}

// The favourites pop-up shows the user's edit at once; a refused edit must not stay in it.
TEST_F(AnchorUpdatesTest, ARefusedFavouriteEditLeavesTheWindowTheListTheServiceHolds) {
    struct Case {
        const char* name;
        bool listAnswered;  // the list query after the refusal is answered
    };
    // Each case needs its own peer and client, since the refusing handler replaces the canned one
    // and the client has to enter afresh.
    for (const Case& c : {Case{"asked again", true}, Case{"the worker's", false}}) {
        SCOPED_TRACE(c.name);
        FramePeer peer;
        ServeCannedRoom(peer, m_room);
        RoomClientRig rig;
        rig.StartUp(peer.Port(), "alice");
        rig.Worker().Start();
        ASSERT_TRUE(peer.WaitFor(id::KQAVRoomHeartBeatReq, 5));
        // From now on every favourite edit is refused, and so is the list query when it is not answered.
        peer.On(id::KQAVRoomCollectAnchorReq, [&](kqpeer::PeerConnection& connection, const kqpeer::Frame& frame) {
            KQAVRProtocol::KQAVRoomCollectAnchorReq request;
            KQAVRProtocol::KQAVRoomCollectAnchorAck reply;
            const bool list = request.ParseFromString(frame.body) && request.act() == 1;
            // Result 5 refuses. Only the list query, act 1, can succeed, and only in the first
            // case.
            reply.set_result(list && c.listAnswered ? 0 : 5);
            if (list && c.listAnswered) {
                KQAVRProtocol::KQAVRoomCollectAnchorAck::AnchorInfo* info = reply.add_info();
                info->set_anchor("anchor002");
                info->set_flag(2);
            }
            connection.Send(OutFrame::ReplyTo(frame.id, reply.SerializeAsString()));
        });
        rig.panel.Clear();
        PtInner::FavoritesAnchor edited;  // the window added anchor001 to the list it was given
        for (const auto& [account, flag] : {std::pair{"anchor002", 2}, std::pair{"anchor001", 2}}) {
            PtInner::FavoritesAnchor::AnchorItem* item = edited.add_anchors();
            item->set_anchorname(account);
            item->set_flag(flag);
        }
        rig.queue.PostCommand(PanelCommand::Favourites, edited.SerializeAsString());
        ASSERT_TRUE(rig.panel.WaitFor("ClearFavoriteAnchors"));
        ASSERT_TRUE(rig.panel.WaitFor("SetFavoriteAnchors"));
        // Both cases end with anchor002 alone: from the service's answer in the first, from the
        // worker's own copy in the second. The refused anchor001 is in neither.
        EXPECT_EQ((std::vector<std::string>{"anchor002,2"}), rig.panel.ArgsOf("SetFavoriteAnchors"));
    }
}

}  // namespace
