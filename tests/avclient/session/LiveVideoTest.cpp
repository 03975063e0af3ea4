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

std::string LiveStartPayload() {
    PtInner::LiveStart choice;
    choice.set_cameraid(1);
    choice.set_ainputid(2);
    choice.set_level(3);
    choice.set_framerate(4);
    return choice.SerializeAsString();
}

std::string Stream(bool anchor) {
    KQAVRProtocol::KQAVRoomStartRtmpNtf notice;
    notice.set_rtmp_url("rtmp://127.0.0.1/live/T1");
    notice.set_is_anchor(anchor);
    return notice.SerializeAsString();
}

class LiveVideoTest : public testing::Test {
protected:
    void EnterAs(uint32_t userType, int32_t startResult) {
        m_room.account = userType ? "anchor001" : "alice";
        m_room.userType = userType;
        ServeCannedRoom(m_peer, m_room);
        m_peer.Answer(id::KQAVRoomStartAVReq,
                      {OutFrame::ReplyTo(id::KQAVRoomStartAVReq, ResultOnly(id::KQAVRoomStartAVAck, startResult))});
        m_peer.Answer(id::KQAVRoomStopAVReq,
                      {OutFrame::ReplyTo(id::KQAVRoomStopAVReq, ResultOnly(id::KQAVRoomStopAVAck, 0))});
        m_rig.StartUp(m_peer.Port(), m_room.account, 0, "anchor001");
        m_rig.Worker().Start();
        ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomHeartBeatReq, 5));
    }

    FramePeer m_peer;
    CannedRoom m_room;
    RoomClientRig m_rig;
};

TEST_F(LiveVideoTest, AnAnchorStartsAndPublishesOnlyWhenTheStreamNamesItTheAnchor) {
    EnterAs(1, 0);
    m_rig.queue.PostCommand(PanelCommand::LiveStart, LiveStartPayload());
    ASSERT_TRUE(m_rig.panel.WaitFor("ShowVideoLoading"));
    EXPECT_EQ(1, m_rig.state.cameraId);
    EXPECT_EQ(2, m_rig.state.audioInputId);
    EXPECT_EQ(3, m_rig.state.videoQuality);
    EXPECT_EQ(4, m_rig.state.frameRate);
    EXPECT_EQ(2u, m_rig.media.log.Entries().size());  // only the device lists so far

    const size_t beats = 5;
    m_peer.Push(OutFrame::Make(id::KQAVRoomStartRtmpNtf, Stream(true)));
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetAnchorLive", "1"));
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomHeartBeatReq, beats + 1));
    EXPECT_EQ("StartVideoShare", m_rig.media.log.Entries().back());
    EXPECT_EQ("rtmp://127.0.0.1/live/T1", m_rig.state.streamAddress);
    EXPECT_EQ(1, m_rig.state.videoLive);

    // A stop naming a viewer stops playing only, whatever the own role.
    m_peer.Push(OutFrame::Make(id::KQAVRoomStopRtmpNtf, Stream(false)));
    ASSERT_EQ("0", m_rig.panel.WaitFor("SetAnchorLive", 3));  // after the table entry's and the start's
    EXPECT_EQ("StopVideoRecv", m_rig.media.log.Entries().back());
    EXPECT_EQ(0, m_rig.state.videoLive);

    m_rig.queue.PostCommand(PanelCommand::LiveStop, "");
    ASSERT_TRUE(m_rig.panel.WaitForCall("ShowLiveStopButton", "0"));
    EXPECT_EQ("1", m_rig.panel.ArgsOf("ShowLiveStartDlg").back());
}

TEST_F(LiveVideoTest, AViewerPlaysTheStreamAndARefusedStartShowsNothing) {
    EnterAs(0, 5);
    m_peer.Push(OutFrame::Make(id::KQAVRoomStartRtmpNtf, Stream(false)));
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetAnchorLive", "1"));
    EXPECT_EQ((std::vector<std::string>{"StartVideoRecv"}), m_rig.media.log.Entries());

    m_rig.queue.PostCommand(PanelCommand::LiveStart, LiveStartPayload());
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomStartAVReq));
    m_rig.queue.PostCommand(PanelCommand::PlayAgain, "");
    ASSERT_TRUE(m_rig.media.log.WaitForCount(2));
    EXPECT_EQ(1, m_rig.state.cameraId);                      // kept although refused
    EXPECT_EQ(1u, m_rig.panel.CountOf("ShowVideoLoading"));  // from the stream, not from the refusal
}

// After a lost connection the anchor's re-entry stops publishing and shows the live-start
// dialog; a game opened afterwards must offer the start again, not the stop of a broadcast that
// no longer runs, whether or not one ran before the loss.
TEST(LiveVideoReconnectTest, AGameOpenedAfterAReconnectOffersTheStartOfABroadcast) {
    for (const bool liveBeforeTheLoss : {true, false}) {
        SCOPED_TRACE(liveBeforeTheLoss);
        FramePeer peer;
        CannedRoom room;
        room.account = "anchor001";
        room.userType = 1;
        ServeCannedRoom(peer, room);
        RoomClientRig rig;
        rig.StartUp(peer.Port(), room.account);
        rig.Worker().Start();
        ASSERT_TRUE(peer.WaitFor(id::KQAVRoomHeartBeatReq, 5));
        if (liveBeforeTheLoss) {
            ASSERT_TRUE(peer.Push(OutFrame::Make(id::KQAVRoomStartRtmpNtf, Stream(true))));
            ASSERT_TRUE(rig.panel.WaitForCall("SetAnchorLive", "1"));
        }
        rig.net.CloseSocket();
        ASSERT_TRUE(rig.panel.WaitFor("ShowRoom", 2));  // the re-entry's room view
        KQAVRProtocol::KQAVRoomCreateGameNtf opened;
        opened.set_gametype(3);
        ASSERT_TRUE(peer.Push(OutFrame::Make(id::KQAVRoomCreateGameNtf, opened.SerializeAsString()), 1));
        ASSERT_TRUE(rig.panel.WaitForCall("ShowGameDS", "1"));  // the game view is complete
        std::vector<std::string> offered;
        bool afterGame = false;
        for (const PanelCall& call : rig.panel.Calls()) {
            afterGame = afterGame || (call.name == "ShowRoom" && call.args == "1,0,1,3");
            if (afterGame && (call.name == "ShowLiveStartDlg" || call.name == "ShowLiveStopButton")) {
                offered.push_back(call.name + "(" + call.args + ")");
            }
        }
        EXPECT_EQ((std::vector<std::string>{"ShowLiveStartDlg(1)"}), offered);
        EXPECT_EQ("0", rig.panel.ArgsOf("SetAnchorLive").back());
    }
}

}  // namespace
