#include "RoomClientRig.h"
#include "RoomService.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include <gtest/gtest.h>

namespace {

using kqpeer::FramePeer;
namespace id = kqid;

// The requests of the room entry up to the lists, which every role sends alike.
std::vector<uint32_t> RoomEntryRequests(uint32_t enterId) {
    return {enterId,
            id::KQAVRoomCardCfgReq,
            id::KQAVRoomPropsListReq,
            id::KQAVRoomMountsCategoryReq,
            id::KQAVRoomMountsListReq,
            id::KQAVRoomHeartBeatReq,
            id::KQAVRoomPropsCfgReq,
            id::KQAVRoomPropsListReq,
            id::KQAVRoomHeartBeatReq,
            id::KQAVRoomGetAnchorListReq,
            id::KQAVRoomHeartBeatReq,
            id::KQAVRoomCollectAnchorReq,
            id::KQAVRoomGetFeipingStatReq,
            id::KQAVRoomGetFollowerStatReq,
            id::KQAVRoomHeartBeatReq};
}

std::vector<uint32_t> TableEntryRequests() {
    return {id::KQAVRoomJoinTableExReq, id::KQAVRoomRedEnvelopsRuleReq, id::KQAVRoomSofaStatExReq,
            id::KQAVRoomRQGiftStatExReq};
}

std::vector<uint32_t> Joined(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class RoomEntryTest : public testing::Test {
protected:
    // Runs the worker until its last heart-beat of the entry (the fifth) has been answered.
    void EnterAndWait() {
        rig_.Worker().Start();
        ASSERT_TRUE(peer_.WaitFor(id::KQAVRoomHeartBeatReq, 5));
        ASSERT_TRUE(rig_.hall.log.WaitForCount(1));
    }

    FramePeer peer_;
    CannedRoom room_;
    RoomClientRig rig_;
};

TEST_F(RoomEntryTest, AMemberViewerEntersRoomAndTableInOrder) {
    ServeCannedRoom(peer_, room_);
    rig_.StartUp(peer_.Port(), "alice", 0, "anchor001");
    EnterAndWait();

    const std::vector<uint32_t> expected = Joined(
        Joined(RoomEntryRequests(id::KQAVRoomEnterReq), TableEntryRequests()),
        {id::KQAVRoomRQGiftStatExReq, id::KQAVRoomHeartBeatReq});
    EXPECT_EQ(expected, ReceivedIds(peer_));

    KQAVRProtocol::KQAVRoomEnterReq enter;
    ASSERT_TRUE(enter.ParseFromString(peer_.WaitFor(id::KQAVRoomEnterReq)->body));
    EXPECT_EQ("alice", enter.username());
    EXPECT_EQ(std::string("CERT\0\x01", 6), enter.certstream());
    KQAVRProtocol::KQAVRoomJoinTableExReq table;
    ASSERT_TRUE(table.ParseFromString(peer_.WaitFor(id::KQAVRoomJoinTableExReq)->body));
    EXPECT_EQ("T1", table.tableseq());

    EXPECT_EQ((std::vector<std::string>{"正在连接服务器...", "视频房间加入中..."}), rig_.panel.ArgsOf("SetLoadingText"));
    EXPECT_EQ((std::vector<std::string>{"alice,0"}), rig_.panel.ArgsOf("SetSelfAccount"));
    EXPECT_EQ((std::vector<std::string>{"3,300,50"}), rig_.panel.ArgsOf("SetSelfLevel"));
    EXPECT_EQ((std::vector<std::string>{"0,0,0,0"}), rig_.panel.ArgsOf("ShowRoom"));
    EXPECT_EQ((std::vector<std::string>{"anchor001"}), rig_.panel.ArgsOf("SetCurrentTable"));
    EXPECT_EQ((std::vector<std::string>{"3001,7"}), rig_.panel.ArgsOf("SetPropCount"));
    EXPECT_EQ((std::vector<std::string>{"anchor002,2"}), rig_.panel.ArgsOf("SetFavoriteAnchors"));
    EXPECT_EQ((std::vector<std::string>{"5000"}), rig_.panel.ArgsOf("SetSelfCoins"));
    EXPECT_EQ((std::vector<std::string>{"Start TmpFile/", "1 3001 http://127.0.0.1/rose.png"}),
              rig_.pictures.log.Entries());
    EXPECT_EQ("anchor001", rig_.state.currentAnchor);
    EXPECT_EQ("T1", rig_.state.currentTable);
    EXPECT_EQ(3u, rig_.state.anchorMap.size());
    EXPECT_EQ(7, rig_.state.propMap.at(3001).heldCount);
    EXPECT_EQ(80, rig_.state.volume);
    EXPECT_TRUE(rig_.media.log.Entries().empty());
    for (const PanelCall& call : rig_.panel.Calls()) {
        EXPECT_NE(std::this_thread::get_id(), call.thread) << call.name;
    }
}

TEST_F(RoomEntryTest, AGuestEntersWithItsNicknameAndAsksNoTimedGiftOfItsOwn) {
    ServeCannedRoom(peer_, room_);
    rig_.StartUp(peer_.Port(), "guest001", 1, "anchor001");
    EnterAndWait();

    const std::vector<uint32_t> expected = Joined(
        Joined(RoomEntryRequests(id::KQAVRoomGuestEnterReq), TableEntryRequests()), {id::KQAVRoomHeartBeatReq});
    EXPECT_EQ(expected, ReceivedIds(peer_));
    KQAVRProtocol::KQAVRoomGuestEnterReq enter;
    ASSERT_TRUE(enter.ParseFromString(peer_.WaitFor(id::KQAVRoomGuestEnterReq)->body));
    EXPECT_EQ("guest001", enter.username());
    EXPECT_EQ("游客甲", enter.nickname());
    EXPECT_EQ(888888888, rig_.state.coins);
    EXPECT_EQ((std::vector<std::string>{"guest001,1"}), rig_.panel.ArgsOf("SetSelfAccount"));
    EXPECT_EQ((std::vector<std::string>{"0,10,100"}), rig_.panel.ArgsOf("SetSelfLevel"));
    EXPECT_EQ((std::vector<std::string>{"0"}), rig_.panel.ArgsOf("SetSelfHasFamily"));
    EXPECT_EQ((std::vector<std::string>{"888888888"}), rig_.hall.log.Entries());
}

TEST_F(RoomEntryTest, AnAnchorListsItsDevicesAndOpensItsOwnTable) {
    room_.account = "anchor001";
    room_.userType = 1;
    ServeCannedRoom(peer_, room_);
    rig_.StartUp(peer_.Port(), "anchor001");
    EnterAndWait();

    const std::vector<uint32_t> expected = Joined(
        Joined(RoomEntryRequests(id::KQAVRoomEnterReq), TableEntryRequests()), {id::KQAVRoomHeartBeatReq});
    EXPECT_EQ(expected, ReceivedIds(peer_));
    EXPECT_EQ((std::vector<std::string>{"GetCameraList", "GetAudioInputList"}), rig_.media.log.Entries());
    EXPECT_EQ((std::vector<std::string>{"0,Camera A"}), rig_.panel.ArgsOf("AddCamera"));
    EXPECT_EQ((std::vector<std::string>{"0,自动选择", "1,Mic A", "2,Mic B"}), rig_.panel.ArgsOf("AddAudioInput"));
    EXPECT_EQ((std::vector<std::string>{"1,0,0,0"}), rig_.panel.ArgsOf("ShowRoom"));
    EXPECT_EQ((std::vector<std::string>{"1"}), rig_.panel.ArgsOf("ShowLiveStartDlg"));
    // An anchor's gift panel gets the coin entry of its own.
    EXPECT_EQ((std::vector<std::string>{"3001,1,1,10,玫瑰,朵", "1,2,65535,1,游戏币,个"}),
              rig_.panel.ArgsOf("SetPropDict"));
}

TEST_F(RoomEntryTest, AViewerWhoseAnchorIsAwayGoesToTheFamilyReceptionist) {
    ServeCannedRoom(peer_, room_);
    rig_.StartUp(peer_.Port(), "alice", 0, "nobody");
    EnterAndWait();
    EXPECT_EQ((std::vector<std::string>{"正在连接服务器...", "视频房间加入中...", "主播去拯救地球了..."}),
              rig_.panel.ArgsOf("SetLoadingText"));
    EXPECT_EQ("recept01", rig_.state.currentAnchor);
    EXPECT_EQ("T9", rig_.state.currentTable);
}

TEST_F(RoomEntryTest, AViewerWithoutAnAnchorEntersNoTable) {
    ServeCannedRoom(peer_, room_);
    rig_.StartUp(peer_.Port(), "alice");
    EnterAndWait();
    EXPECT_EQ(Joined(RoomEntryRequests(id::KQAVRoomEnterReq), {id::KQAVRoomHeartBeatReq}), ReceivedIds(peer_));
    EXPECT_EQ(0u, rig_.panel.CountOf("ShowRoom"));
}

TEST_F(RoomEntryTest, AnAnchorMissingFromTheListEndsTheEntry) {
    room_.account = "anchor999";
    room_.userType = 1;
    ServeCannedRoom(peer_, room_);
    rig_.StartUp(peer_.Port(), "anchor999");
    EXPECT_EQ(-1, rig_.Worker().ThreadWorkProc());
    EXPECT_EQ(RoomEntryRequests(id::KQAVRoomEnterReq), ReceivedIds(peer_));
    EXPECT_EQ("视频房间加入中...", rig_.panel.ArgsOf("SetLoadingText").back());
}

struct Failure {
    uint32_t refused;
    const char* text;
};

class RoomEntryFailures : public RoomEntryTest, public testing::WithParamInterface<Failure> {};

TEST_P(RoomEntryFailures, EachStepShowsItsTextAndEndsTheEntry) {
    const Failure& failure = GetParam();
    room_.refusals[failure.refused] = 1;
    ServeCannedRoom(peer_, room_);
    rig_.StartUp(peer_.Port(), "alice", 0, "anchor001");
    EXPECT_EQ(-1, rig_.Worker().ThreadWorkProc());
    EXPECT_EQ(failure.text, rig_.panel.ArgsOf("SetLoadingText").back());
    EXPECT_EQ(failure.refused, ReceivedIds(peer_).back());
}

INSTANTIATE_TEST_SUITE_P(Steps, RoomEntryFailures,
                         testing::Values(Failure{id::KQAVRoomEnterReq, "加入视频房间失败!"},
                                         Failure{id::KQAVRoomPropsCfgReq, "查询道具字典信息失败!"},
                                         Failure{id::KQAVRoomPropsListReq, "查询我拥有的物品数据失败!"},
                                         Failure{id::KQAVRoomGetAnchorListReq, "查询主播列表失败!"},
                                         Failure{id::KQAVRoomCollectAnchorReq, "查询收藏主播列表失败"},
                                         Failure{id::KQAVRoomGetFeipingStatReq, "查询飞屏失败"},
                                         Failure{id::KQAVRoomGetFollowerStatReq, "查询跟班说话失败"},
                                         Failure{id::KQAVRoomRQGiftStatExReq, "查询计时礼物失败!"}));

TEST_F(RoomEntryTest, AServerThatCannotBeReachedShowsAddressAndCode) {
    uint16_t port = 0;
    {
        FramePeer gone;
        port = gone.Port();
    }
    rig_.StartUp(port, "alice");
    EXPECT_EQ(-1, rig_.Worker().ThreadWorkProc());
    EXPECT_EQ("连接服务器127.0.0.1:" + std::to_string(port) + "失败! 错误码:-271",
              rig_.panel.ArgsOf("SetLoadingText").back());
}

TEST_F(RoomEntryTest, AReplyWithoutPlayerInfoKeepsWhoTheUserIs) {
    ServeCannedRoom(peer_, room_);
    KQAVRProtocol::KQAVRoomEnterAck bare;
    bare.set_result(0);
    peer_.Answer(id::KQAVRoomEnterReq, {kqpeer::OutFrame::ReplyTo(id::KQAVRoomEnterReq, bare.SerializeAsString())});
    rig_.StartUp(peer_.Port(), "alice");
    rig_.state.nickname = L"爱丽丝";
    rig_.state.coins = 1234;
    int error = 0;
    ASSERT_EQ(1, rig_.session.Connection().Connect(L"127.0.0.1", peer_.Port(), &error));
    EXPECT_EQ(1, rig_.session.Entry().Room_EnterReq("alice", rig_.state.certificate));
    EXPECT_EQ("alice", rig_.state.account);
    EXPECT_EQ(L"爱丽丝", rig_.state.nickname);
    EXPECT_EQ(1234, rig_.state.coins);
}

}  // namespace
