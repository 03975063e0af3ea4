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
        room_.account = userType ? "anchor001" : "alice";
        room_.userType = userType;
        ServeCannedRoom(peer_, room_);
        peer_.Answer(id::KQAVRoomStartAVReq,
                     {OutFrame::ReplyTo(id::KQAVRoomStartAVReq, ResultOnly(id::KQAVRoomStartAVAck, startResult))});
        peer_.Answer(id::KQAVRoomStopAVReq, {OutFrame::ReplyTo(id::KQAVRoomStopAVReq, ResultOnly(id::KQAVRoomStopAVAck, 0))});
        rig_.StartUp(peer_.Port(), room_.account, 0, "anchor001");
        rig_.Worker().Start();
        ASSERT_TRUE(peer_.WaitFor(id::KQAVRoomHeartBeatReq, 5));
    }

    FramePeer peer_;
    CannedRoom room_;
    RoomClientRig rig_;
};

TEST_F(LiveVideoTest, AnAnchorStartsAndPublishesOnlyWhenTheStreamNamesItTheAnchor) {
    EnterAs(1, 0);
    rig_.queue.PostCommand(PanelCommand::LiveStart, LiveStartPayload());
    ASSERT_TRUE(rig_.panel.WaitFor("ShowVideoLoading"));
    EXPECT_EQ(1, rig_.state.cameraId);
    EXPECT_EQ(2, rig_.state.audioInputId);
    EXPECT_EQ(3, rig_.state.videoQuality);
    EXPECT_EQ(4, rig_.state.frameRate);
    EXPECT_EQ(2u, rig_.media.log.Entries().size());  // only the device lists so far

    const size_t beats = 5;
    peer_.Push(OutFrame::Make(id::KQAVRoomStartRtmpNtf, Stream(true)));
    ASSERT_TRUE(rig_.panel.WaitForCall("SetAnchorLive", "1"));
    ASSERT_TRUE(peer_.WaitFor(id::KQAVRoomHeartBeatReq, beats + 1));
    EXPECT_EQ("StartVideoShare", rig_.media.log.Entries().back());
    EXPECT_EQ("rtmp://127.0.0.1/live/T1", rig_.state.streamAddress);
    EXPECT_EQ(1, rig_.state.videoLive);

    // A stop naming a viewer stops playing only, whatever the own role.
    peer_.Push(OutFrame::Make(id::KQAVRoomStopRtmpNtf, Stream(false)));
    ASSERT_EQ("0", rig_.panel.WaitFor("SetAnchorLive", 3));  // after the table entry's and the start's
    EXPECT_EQ("StopVideoRecv", rig_.media.log.Entries().back());
    EXPECT_EQ(0, rig_.state.videoLive);

    rig_.queue.PostCommand(PanelCommand::LiveStop, "");
    ASSERT_TRUE(rig_.panel.WaitForCall("ShowLiveStopButton", "0"));
    EXPECT_EQ("1", rig_.panel.ArgsOf("ShowLiveStartDlg").back());
}

TEST_F(LiveVideoTest, AViewerPlaysTheStreamAndARefusedStartShowsNothing) {
    EnterAs(0, 5);
    peer_.Push(OutFrame::Make(id::KQAVRoomStartRtmpNtf, Stream(false)));
    ASSERT_TRUE(rig_.panel.WaitForCall("SetAnchorLive", "1"));
    EXPECT_EQ((std::vector<std::string>{"StartVideoRecv"}), rig_.media.log.Entries());

    rig_.queue.PostCommand(PanelCommand::LiveStart, LiveStartPayload());
    ASSERT_TRUE(peer_.WaitFor(id::KQAVRoomStartAVReq));
    rig_.queue.PostCommand(PanelCommand::PlayAgain, "");
    ASSERT_TRUE(rig_.media.log.WaitForCount(2));
    EXPECT_EQ(1, rig_.state.cameraId);  // kept although refused
    EXPECT_EQ(1u, rig_.panel.CountOf("ShowVideoLoading"));  // from the stream, not from the refusal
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
