/*
 * Runs the client's room entry against a scripted peer and checks the requests sent, what the
 * panel, hall, picture and media recorders were told, and the state left behind. Entries meant to
 * succeed run on the worker thread through EnterAndWait; those meant to end early call
 * ThreadWorkProc on the test thread, so that its -1 can be checked directly. Expected request
 * lists are put together from a part common to the roles, a table part and a tail that depends on
 * the role. The peer's replies are set up before the client starts to send.
 */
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
    // Four heart-beats stand between these steps and a complete entry adds one in its tail, which
    // makes the fifth that EnterAndWait waits for. KQAVRoomPropsListReq stands twice, once before
    // and once after KQAVRoomPropsCfgReq. The lists are compared whole, so a request added to the
    // entry must be added here at its exact place.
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

// Sent by a role that gets a table. A member viewer sends KQAVRoomRQGiftStatExReq once more after
// these while a guest and an anchor do not, so the repeat belongs in the test's own tail.
std::vector<uint32_t> TableEntryRequests() {
    return {id::KQAVRoomJoinTableExReq, id::KQAVRoomRedEnvelopsRuleReq, id::KQAVRoomSofaStatExReq,
            id::KQAVRoomRQGiftStatExReq};
}

// The first list is taken by value and extended, so calls can be nested and the caller's lists
// stay as they were.
std::vector<uint32_t> Joined(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class RoomEntryTest : public testing::Test {
protected:
    // Runs the worker until its last heart-beat of the entry (the fifth) has been answered.
    void EnterAndWait() {
        // The heart-beat reaching the peer does not show that the client has finished its own
        // side, so the hall's first entry, the coin balance, is awaited too. A failed ASSERT
        // leaves just this helper; the calling test goes on.
        m_rig.Worker().Start();
        ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomHeartBeatReq, 5));
        ASSERT_TRUE(m_rig.hall.log.WaitForCount(1));
    }

    // Members are destroyed in reverse order, so the client in m_rig goes before the peer it is
    // connected to.
    FramePeer m_peer;
    CannedRoom m_room;
    RoomClientRig m_rig;
};

TEST_F(RoomEntryTest, AMemberViewerEntersRoomAndTableInOrder) {
    ServeCannedRoom(m_peer, m_room);
    m_rig.StartUp(m_peer.Port(), "alice", 0, "anchor001");
    EnterAndWait();

    // The second KQAVRoomRQGiftStatExReq is the one a member asks for itself, next to the one of
    // the table part.
    const std::vector<uint32_t> expected = Joined(Joined(RoomEntryRequests(id::KQAVRoomEnterReq), TableEntryRequests()),
                                                  {id::KQAVRoomRQGiftStatExReq, id::KQAVRoomHeartBeatReq});
    EXPECT_EQ(expected, ReceivedIds(m_peer));

    KQAVRProtocol::KQAVRoomEnterReq enter;
    ASSERT_TRUE(enter.ParseFromString(m_peer.WaitFor(id::KQAVRoomEnterReq)->body));
    EXPECT_EQ("alice", enter.username());
    // The certificate holds a zero byte, so the length 6 is given; without it the string would end
    // after "CERT" and the check would miss a stream cut at the zero.
    EXPECT_EQ(std::string("CERT\0\x01", 6), enter.certstream());
    KQAVRProtocol::KQAVRoomJoinTableExReq table;
    ASSERT_TRUE(table.ParseFromString(m_peer.WaitFor(id::KQAVRoomJoinTableExReq)->body));
    EXPECT_EQ("T1", table.tableseq());

    EXPECT_EQ((std::vector<std::string>{"正在连接服务器...", "视频房间加入中..."}),
              m_rig.panel.ArgsOf("SetLoadingText"));
    EXPECT_EQ((std::vector<std::string>{"alice,0"}), m_rig.panel.ArgsOf("SetSelfAccount"));
    EXPECT_EQ((std::vector<std::string>{"3,300,50"}), m_rig.panel.ArgsOf("SetSelfLevel"));
    EXPECT_EQ((std::vector<std::string>{"0,0,0,0"}), m_rig.panel.ArgsOf("ShowRoom"));
    EXPECT_EQ((std::vector<std::string>{"anchor001"}), m_rig.panel.ArgsOf("SetCurrentTable"));
    EXPECT_EQ((std::vector<std::string>{"3001,7"}), m_rig.panel.ArgsOf("SetPropCount"));
    EXPECT_EQ((std::vector<std::string>{"anchor002,2"}), m_rig.panel.ArgsOf("SetFavoriteAnchors"));
    EXPECT_EQ((std::vector<std::string>{"5000"}), m_rig.panel.ArgsOf("SetSelfCoins"));
    // The picture download is queued under the prop's id, 3001, the same key that propMap uses
    // below.
    EXPECT_EQ((std::vector<std::string>{"Start TmpFile/", "1 3001 http://127.0.0.1/rose.png"}),
              m_rig.pictures.log.Entries());
    EXPECT_EQ("anchor001", m_rig.state.currentAnchor);
    EXPECT_EQ("T1", m_rig.state.currentTable);
    EXPECT_EQ(3u, m_rig.state.anchorMap.size());
    EXPECT_EQ(7, m_rig.state.propMap.at(3001).heldCount);
    EXPECT_EQ(80, m_rig.state.volume);
    // A viewer does not ask for cameras or microphones; the anchor's test expects both lists.
    EXPECT_TRUE(m_rig.media.log.Entries().empty());
    // The worker has a thread of its own, so a call recorded with the test's thread id would mean
    // the panel was reached from the wrong side.
    for (const PanelCall& call : m_rig.panel.Calls()) {
        EXPECT_NE(std::this_thread::get_id(), call.thread) << call.name;
    }
}

TEST_F(RoomEntryTest, AGuestEntersWithItsNicknameAndAsksNoTimedGiftOfItsOwn) {
    ServeCannedRoom(m_peer, m_room);
    m_rig.StartUp(m_peer.Port(), "guest001", 1, "anchor001");
    EnterAndWait();

    // No second KQAVRoomRQGiftStatExReq here: the table part is followed directly by the last
    // heart-beat.
    const std::vector<uint32_t> expected =
        Joined(Joined(RoomEntryRequests(id::KQAVRoomGuestEnterReq), TableEntryRequests()), {id::KQAVRoomHeartBeatReq});
    EXPECT_EQ(expected, ReceivedIds(m_peer));
    KQAVRProtocol::KQAVRoomGuestEnterReq enter;
    ASSERT_TRUE(enter.ParseFromString(m_peer.WaitFor(id::KQAVRoomGuestEnterReq)->body));
    EXPECT_EQ("guest001", enter.username());
    EXPECT_EQ("游客甲", enter.nickname());
    // The same fixed balance must stand in the state and in the report to the hall.
    EXPECT_EQ(888888888, m_rig.state.coins);
    EXPECT_EQ((std::vector<std::string>{"guest001,1"}), m_rig.panel.ArgsOf("SetSelfAccount"));
    EXPECT_EQ((std::vector<std::string>{"0,10,100"}), m_rig.panel.ArgsOf("SetSelfLevel"));
    EXPECT_EQ((std::vector<std::string>{"0"}), m_rig.panel.ArgsOf("SetSelfHasFamily"));
    EXPECT_EQ((std::vector<std::string>{"888888888"}), m_rig.hall.log.Entries());
}

TEST_F(RoomEntryTest, AnAnchorListsItsDevicesAndOpensItsOwnTable) {
    // The room's account must be the one StartUp enters with, and its type that of an anchor,
    // before the replies are served. No anchor is named in StartUp: the table opened is the user's
    // own.
    m_room.account = "anchor001";
    m_room.userType = 1;
    ServeCannedRoom(m_peer, m_room);
    m_rig.StartUp(m_peer.Port(), "anchor001");
    EnterAndWait();

    const std::vector<uint32_t> expected =
        Joined(Joined(RoomEntryRequests(id::KQAVRoomEnterReq), TableEntryRequests()), {id::KQAVRoomHeartBeatReq});
    EXPECT_EQ(expected, ReceivedIds(m_peer));
    EXPECT_EQ((std::vector<std::string>{"GetCameraList", "GetAudioInputList"}), m_rig.media.log.Entries());
    EXPECT_EQ((std::vector<std::string>{"0,Camera A"}), m_rig.panel.ArgsOf("AddCamera"));
    // The automatic choice takes index 0, so the microphones move up by one: Mic A is 1 and Mic B
    // is 2. Cameras have no such entry and start at 0.
    EXPECT_EQ((std::vector<std::string>{"0,自动选择", "1,Mic A", "2,Mic B"}), m_rig.panel.ArgsOf("AddAudioInput"));
    EXPECT_EQ((std::vector<std::string>{"1,0,0,0"}), m_rig.panel.ArgsOf("ShowRoom"));
    EXPECT_EQ((std::vector<std::string>{"1"}), m_rig.panel.ArgsOf("ShowLiveStartDlg"));
    // An anchor's gift panel gets the coin entry of its own.
    EXPECT_EQ((std::vector<std::string>{"3001,1,1,10,玫瑰,朵", "1,2,65535,1,游戏币,个"}),
              m_rig.panel.ArgsOf("SetPropDict"));
}

TEST_F(RoomEntryTest, AViewerWhoseAnchorIsAwayGoesToTheFamilyReceptionist) {
    ServeCannedRoom(m_peer, m_room);
    // "nobody" is not in the served anchor list, so the entry falls back to another anchor and
    // table, and the third loading text tells the viewer why.
    m_rig.StartUp(m_peer.Port(), "alice", 0, "nobody");
    EnterAndWait();
    EXPECT_EQ((std::vector<std::string>{"正在连接服务器...", "视频房间加入中...", "主播去拯救地球了..."}),
              m_rig.panel.ArgsOf("SetLoadingText"));
    EXPECT_EQ("recept01", m_rig.state.currentAnchor);
    EXPECT_EQ("T9", m_rig.state.currentTable);
}

TEST_F(RoomEntryTest, AViewerWithoutAnAnchorEntersNoTable) {
    ServeCannedRoom(m_peer, m_room);
    m_rig.StartUp(m_peer.Port(), "alice");
    EnterAndWait();
    // Without a table part the fifth heart-beat follows the fourth directly, so EnterAndWait still
    // ends.
    EXPECT_EQ(Joined(RoomEntryRequests(id::KQAVRoomEnterReq), {id::KQAVRoomHeartBeatReq}), ReceivedIds(m_peer));
    EXPECT_EQ(0u, m_rig.panel.CountOf("ShowRoom"));
}

TEST_F(RoomEntryTest, AnAnchorMissingFromTheListEndsTheEntry) {
    m_room.account = "anchor999";
    m_room.userType = 1;
    ServeCannedRoom(m_peer, m_room);
    m_rig.StartUp(m_peer.Port(), "anchor999");
    // EnterAndWait cannot serve here, as the entry stops after the fourth heart-beat and a fifth
    // is not sent. The loading text stays at the joining one: this end has no failure text.
    EXPECT_EQ(-1, m_rig.Worker().ThreadWorkProc());
    EXPECT_EQ(RoomEntryRequests(id::KQAVRoomEnterReq), ReceivedIds(m_peer));
    EXPECT_EQ("视频房间加入中...", m_rig.panel.ArgsOf("SetLoadingText").back());
}

struct Failure {
    uint32_t refused;
    const char* text;
};

// A class of its own carries the parameter, so the plain TEST_F cases of RoomEntryTest run once
// and without one.
class RoomEntryFailures : public RoomEntryTest, public testing::WithParamInterface<Failure> {};

TEST_P(RoomEntryFailures, EachStepShowsItsTextAndEndsTheEntry) {
    const Failure& failure = GetParam();
    // A result other than 0 for this one request makes its step fail, while the steps before it
    // are answered as usual.
    m_room.refusals[failure.refused] = 1;
    ServeCannedRoom(m_peer, m_room);
    m_rig.StartUp(m_peer.Port(), "alice", 0, "anchor001");
    EXPECT_EQ(-1, m_rig.Worker().ThreadWorkProc());
    EXPECT_EQ(failure.text, m_rig.panel.ArgsOf("SetLoadingText").back());
    // The refused request must be the last one received, which proves that nothing was sent after
    // the failure. For an id that the entry sends twice this holds whichever of the two was
    // refused.
    EXPECT_EQ(failure.refused, ReceivedIds(m_peer).back());
}

// The steps stand in the order in which the entry reaches them. The texts are compared whole, and
// some end with "!" while others do not.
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
        // The peer lives just long enough to be given a port. Once the block ends nothing listens
        // there, and the connect is refused on a number that is known for the expected text.
        FramePeer gone;
        port = gone.Port();
    }
    m_rig.StartUp(port, "alice");
    EXPECT_EQ(-1, m_rig.Worker().ThreadWorkProc());
    EXPECT_EQ("连接服务器127.0.0.1:" + std::to_string(port) + "失败! 错误码:-271",
              m_rig.panel.ArgsOf("SetLoadingText").back());
}

TEST_F(RoomEntryTest, AReplyWithoutPlayerInfoKeepsWhoTheUserIs) {
    ServeCannedRoom(m_peer, m_room);
    KQAVRProtocol::KQAVRoomEnterAck bare;
    bare.set_result(0);
    // Takes the place of the canned enter reply: the result is success, but no player fields are
    // set.
    m_peer.Answer(id::KQAVRoomEnterReq, {kqpeer::OutFrame::ReplyTo(id::KQAVRoomEnterReq, bare.SerializeAsString())});
    m_rig.StartUp(m_peer.Port(), "alice");
    // Values that differ from protobuf's defaults, so a reply copied without a look at what it
    // holds would show as an empty nickname or 0 coins. The request is made directly, without the
    // worker, so no later step of the entry can touch them.
    m_rig.state.nickname = L"爱丽丝";
    m_rig.state.coins = 1234;
    int error = 0;
    ASSERT_EQ(1, m_rig.session.Connection().Connect(L"127.0.0.1", m_peer.Port(), &error));
    EXPECT_EQ(1, m_rig.session.Entry().Room_EnterReq("alice", m_rig.state.certificate));
    EXPECT_EQ("alice", m_rig.state.account);
    EXPECT_EQ(L"爱丽丝", m_rig.state.nickname);
    EXPECT_EQ(1234, m_rig.state.coins);
}

}  // namespace
