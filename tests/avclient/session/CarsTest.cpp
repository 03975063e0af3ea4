/*
 * Checks the client's handling of cars: loading their configuration and the user's own cars on
 * entry, choosing a default car, and showing rides into the room. Replies prepared for the peer
 * answer the client's requests, while rides arrive as pushed notices. The outcome is read from
 * panel calls, request bodies, the coin balance and the log.
 */
#include "core/worker/PanelCommands.h"
#include "RoomRequestFixture.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

namespace {

using kqpeer::OutFrame;
namespace id = kqid;
using namespace KQAVRProtocol;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The used value is free to choose here so that a test can show it has no influence on what is
// sent.
std::string DefaultCar(int32_t carId, int32_t used) {
    PtInner::MonotingSetDefault choice;
    choice.set_id(carId);
    choice.set_used(used);
    return choice.SerializeAsString();
}

// Numbers the cars from 10 and their types from 100, so two categories give 10/100 and 11/101. The
// cost belongs to the whole ride, not to each car.
std::string Ride(const std::string& nickname, int categories, int32_t cost) {
    KQAVRoomRideMountsNtf notice;
    notice.set_nickname(nickname);
    notice.set_cost_all_coins(cost);
    for (int i = 0; i < categories; ++i) {
        KQAVRoomRideMountsNtf::MountsInfo* car = notice.add_info();
        car->set_category_id(10 + i);
        car->set_mounts_type_id(100 + i);
        car->add_nicknames("not used");
    }
    return notice.SerializeAsString();
}

class CarsTest : public RoomRequestFixture {};

TEST_F(CarsTest, TheEntryFetchesTheConfigurationThenTheOwnCarsIntoIt) {
    // Both requests are part of the entry, so their replies are handed to Enter to be ready before
    // the client asks.
    Enter(0, [this] {
        KQAVRoomMountsCategoryAck config;
        config.set_result(0);
        KQAVRoomMountsCategoryAck::MountsType* type = config.add_types();
        type->set_category_id(1);
        type->set_loads(4);
        type->set_cost_coins(200);
        // Each type id becomes a configuration entry of its own, and both share the 4 loads and
        // the cost of 200.
        type->add_mounts_type_ids(11);
        type->add_mounts_type_ids(12);
        KQAVRoomMountsListAck own;
        own.set_result(0);
        KQAVRoomMountsListAck::MountsInfo* car = own.add_infos();
        car->set_category_id(1);
        car->set_mounts_type_id(12);
        car->set_mounts_id(777);
        car->set_used(true);
        Replies(id::KQAVRoomMountsCategoryReq, {config.SerializeAsString()});
        Replies(id::KQAVRoomMountsListReq, {own.SerializeAsString()});
    });
    // The order matters: the old configuration is cleared, the new one filled in, and only then is
    // car 777 added under category 1, type 12.
    EXPECT_EQ((std::vector<std::string>{"ClearMotoringConfig()", "SetMotoringConfig(1,11,4,200)",
                                        "SetMotoringConfig(1,12,4,200)", "SetMotoringList(1,12,777,1)"}),
              CallsOf({"ClearMotoringConfig", "SetMotoringConfig", "SetMotoringList"}));
    KQAVRoomMountsListReq asked;
    ASSERT_TRUE(asked.ParseFromString(Bodies(id::KQAVRoomMountsListReq).at(0)));
    EXPECT_EQ(m_room.account, asked.username());
    EXPECT_TRUE(Contains(Log(), "[应答]获取座驾配置:1"));
    EXPECT_TRUE(Contains(Log(), "[应答]获取座驾列表:1"));
}

TEST_F(CarsTest, TheDefaultCarIsAlwaysSentAsUsedAndItsOutcomeLogged) {
    // The first request succeeds and the second is refused with 9; the invalid command between
    // them must not use up a reply.
    Replies(id::KQAVRoomSetDefaultMountsReq, {ResultOnly(0x080E0050, 0), ResultOnly(0x080E0050, 9)});
    Enter();
    m_rig.queue.PostCommand(PanelCommand::DefaultCar, DefaultCar(5, 0));
    m_rig.queue.PostCommand(PanelCommand::DefaultCar, "\xFF");
    m_rig.queue.PostCommand(PanelCommand::DefaultCar, DefaultCar(6, 1));
    // This shows only that the peer received the second request; the client may not have read the
    // reply yet.
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomSetDefaultMountsReq, 2));
    // A notification after the last request shows the worker is past its reply.
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomRideMountsNtf, Ride("路人", 1, 0))));
    ASSERT_TRUE(m_rig.panel.WaitFor("AddMountsEnter"));

    std::vector<std::string> sent;
    for (const std::string& body : Bodies(id::KQAVRoomSetDefaultMountsReq)) {
        KQAVRoomSetDefaultMountsReq request;
        ASSERT_TRUE(request.ParseFromString(body));
        sent.push_back(request.username() + ":" + std::to_string(request.mounts_id()) + ":" +
                       std::to_string(request.used()));
    }
    // Car 5 was posted with 0 and still goes out with 1. The account is the client's own, as the
    // command does not carry one.
    EXPECT_EQ((std::vector<std::string>{"alice:5:1", "alice:6:1"}), sent);
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "[请求]设置默认座驾Id:5 Used:1"));
    EXPECT_TRUE(Contains(log, "[应答]设置默认座驾"));
    EXPECT_TRUE(Contains(log, "KQAVClientDlg::Room_SetMotoringDefault"));
    EXPECT_TRUE(Contains(log, "设置默认座驾 Ret:9"));
}

TEST_F(CarsTest, ARideQueuesAnAnimationPerCarAndOnlyTheOwnRideCostsCoinsOnce) {
    Enter();
    const std::string bodies[] = {
        Ride("鲍勃", 2, 300),           // another user: the balance stays
        Ride(m_room.nickname, 2, 300),  // the own ride: 5000 - 300, once
        Ride(m_room.nickname, 1, -50),  // a negative cost grants nothing
        "\x0A\x05",                     // truncated
        Ride("卡罗", 1, 0),
    };
    for (const std::string& body : bodies) {
        ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomRideMountsNtf, body)));
    }
    // Rows are counted per car: 2 + 2 + 1 + 1. The truncated notice adds none, so the sixth row
    // belongs to the last ride.
    ASSERT_TRUE(m_rig.panel.WaitFor("AddMountsEnter", 6));
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetSelfCoins", "4700"));
    EXPECT_EQ((std::vector<std::string>{"AddMountsEnter(10,100,鲍勃)", "AddMountsEnter(11,101,鲍勃)",
                                        "AddMountsEnter(10,100,爱丽丝)", "AddMountsEnter(11,101,爱丽丝)",
                                        "AddMountsEnter(10,100,爱丽丝)", "AddMountsEnter(10,100,卡罗)"}),
              CallsOf({"AddMountsEnter"}));
    // 5000 - 300 = 4700, although that ride had two cars. The cost of -50 would have raised the
    // balance to 4750; it is refused and logged, but the ride's animation is still queued.
    EXPECT_EQ(4700, m_rig.state.coins);
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "[通知]座驾开进直播间 鲍勃"));
    EXPECT_TRUE(Contains(log, "--Type:11 SubType:101"));
    EXPECT_TRUE(Contains(log, "ride cost out of range:-50"));
    EXPECT_TRUE(Contains(log, "KQAVClientDlg::Room_MountsEnterNtf"));
}

}  // namespace
