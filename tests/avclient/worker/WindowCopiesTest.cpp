// The room window's copies of facts the worker owns: the coin balance a panel reads while the
// worker goes on with its queue, and the volume the volume control starts from.
#include "core/worker/PanelCommands.h"
#include "RoomClientRig.h"
#include "RoomService.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "KQPGame_DanShuang.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>

namespace {

using kqpeer::FramePeer;
namespace id = kqid;

// The arguments of the last call of `name` whose arguments start with `prefix`, among the calls
// before the first call of `before`.
std::string LastBefore(const std::vector<PanelCall>& calls, const std::string& name, const std::string& prefix,
                       const std::string& before) {
    std::string last;
    for (const PanelCall& call : calls) {
        if (call.name == before) break;
        if (call.name == name && call.args.compare(0, prefix.size(), prefix) == 0) last = call.args;
    }
    return last;
}

// A value of the worker's state, read on the worker's thread in its turn.
template <class T>
T FromWorker(RoomClientRig& rig, T ClientState::*field) {
    // The update owns the promise: the worker may still be inside set_value when the value arrives.
    auto value = std::make_shared<std::promise<T>>();
    std::future<T> arrived = value->get_future();
    rig.queue.PostUpdate([value, field](ClientState& state) { value->set_value(state.*field); });
    return arrived.get();
}

std::string RedPacketBack(int32_t coins, int64_t total) {
    KQAVRProtocol::KQAVRoomRedEnvelopsBackNtf notice;
    notice.set_coins(coins);
    notice.set_total_coins(total);
    return notice.SerializeAsString();
}

std::string CoinsAccumulated(int32_t increment, int64_t total) {
    KQAVRProtocol::KQAVRoomCoinsAccuNtf notice;
    notice.set_increcount(increment);
    notice.set_totalcount(total);
    return notice.SerializeAsString();
}

// A rose given to the table's anchor: a panel command the worker answers with an exchange.
std::string RoseToTheAnchor() {
    PtInner::PresentGift gift;
    gift.set_username_dst("anchor001");
    gift.set_nickname_dst("主播一");
    gift.set_propid(3001);
    gift.set_number(1);
    return gift.SerializeAsString();
}

struct BalanceCase {
    const char* name;
    uint32_t userType;  // 1: an anchor, whose prop panel also lists the balance as the game-coin prop
    uint32_t noticeId;  // 0: `notice` is a gift command's body
    std::string notice;
    std::string balance;
    std::string coinProp;  // the coin prop's last count the window holds; empty: not listed
};

class WindowBalanceTest : public testing::TestWithParam<BalanceCase> {};

// The odd/even panel pays a won round out from the window's balance and posts the sum as the new
// balance, so a balance the window holds from before the worker's last item (a notice, or the
// reply to a gift) loses that change.
TEST_P(WindowBalanceTest, APanelCalledForAnItemSeesTheBalanceTheItemBeforeLeft) {
    const BalanceCase& c = GetParam();
    FramePeer peer;
    CannedRoom room;
    room.userType = c.userType;
    if (c.userType != 0) room.account = "anchor001";
    ServeCannedRoom(peer, room);
    KQAVRProtocol::KQAVRoomGiftAck given;
    given.set_result(0);
    given.set_leftcoins(4990);
    peer.Answer(id::KQAVRoomGiftReq, {kqpeer::OutFrame::ReplyTo(id::KQAVRoomGiftReq, given.SerializeAsString())});
    RoomClientRig rig;
    rig.StartUp(peer.Port(), room.account, 0, c.userType == 0 ? "anchor001" : "");
    rig.Worker().Start();
    ASSERT_TRUE(rig.hall.log.WaitForCount(1));  // the entry is over and its balance handed out

    // Both server messages wait behind an update that holds the worker: one turn handles them.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    rig.queue.PostUpdate([released](ClientState&) { released.wait(); });
    if (c.noticeId == 0) {
        rig.queue.PostCommand(PanelCommand::PresentGift, c.notice);
    } else {
        rig.queue.PostServerMessage(c.noticeId, c.notice);
    }
    KQGame_ds::KQDSResultNtf result;
    result.add_dice_point(3);
    result.add_dice_point(4);
    rig.queue.PostServerMessage(id::KQDSResultNtf, result.SerializeAsString());
    release.set_value();
    ASSERT_TRUE(rig.panel.WaitFor("SetGameDSResult"));

    const std::vector<PanelCall> calls = rig.panel.Calls();
    EXPECT_EQ(c.balance, LastBefore(calls, "SetSelfCoins", "", "SetGameDSResult"));
    EXPECT_EQ(c.coinProp, LastBefore(calls, "SetPropCount", "1,", "SetGameDSResult"));
    EXPECT_EQ(std::stoll(c.balance), FromWorker(rig, &ClientState::coins));
}

INSTANTIATE_TEST_SUITE_P(Notices, WindowBalanceTest,
                         testing::Values(BalanceCase{"ViewerRedPacketBack", 0, id::KQAVRoomRedEnvelopsBackNtf,
                                                     RedPacketBack(300, 7300), "7300", ""},
                                         BalanceCase{"ViewerCoinsAccumulated", 0, id::KQAVRoomCoinsAccuNtf,
                                                     CoinsAccumulated(40, 5040), "5040", ""},
                                         BalanceCase{"ViewerGiftReply", 0, 0, RoseToTheAnchor(), "4990", ""},
                                         BalanceCase{"AnchorRedPacketBack", 1, id::KQAVRoomRedEnvelopsBackNtf,
                                                     RedPacketBack(300, 7300), "7300", "1,7300"},
                                         BalanceCase{"AnchorCoinsAccumulated", 1, id::KQAVRoomCoinsAccuNtf,
                                                     CoinsAccumulated(40, 5040), "5040", "1,5040"}),
                         [](const testing::TestParamInfo<BalanceCase>& info) { return std::string(info.param.name); });

struct SettingsCase {
    const char* name;
    std::optional<std::string> file;  // the account's settings file; none: missing
};

PtInner::ConfigInfo SavedSettings() {
    PtInner::ConfigInfo config;
    PtInner::ConfigInfo::Item* item = config.add_listcfg();
    item->set_key("SkinID");
    item->set_value("2");
    return config;
}

class WindowVolumeTest : public testing::TestWithParam<SettingsCase> {};

// The control shows the volume playback uses, whatever the settings file held, and a volume the
// user chose outlives a lost connection on both sides.
TEST_P(WindowVolumeTest, TheControlStartsFromThePlaybackVolumeAndTheUsersChoiceOutlivesAReconnect) {
    const SettingsCase& c = GetParam();
    FramePeer peer;
    ServeCannedRoom(peer, CannedRoom{});
    RoomClientRig rig;
    if (c.file) rig.folder.Write("alice/KQAVClient.db", *c.file);
    rig.StartUp(peer.Port(), "alice", 0, "anchor001");
    rig.Worker().Start();
    ASSERT_TRUE(rig.hall.log.WaitForCount(1));
    const int32_t playing = FromWorker(rig, &ClientState::volume);
    EXPECT_EQ((std::vector<std::string>{std::to_string(playing)}), rig.panel.ArgsOf("SetVolume"));
    EXPECT_EQ(80, playing);

    PtInner::VolumeSetValue chosen;
    chosen.set_val(30);
    rig.queue.PostCommand(PanelCommand::Volume, chosen.SerializeAsString());
    ASSERT_TRUE(rig.media.log.WaitForCount(1));
    rig.net.CloseSocket();
    ASSERT_TRUE(peer.WaitFor(id::KQAVRoomJoinTableExReq, 2));
    EXPECT_EQ(30, FromWorker(rig, &ClientState::volume));
    // The control keeps the user's level: nothing set it back after the re-entry.
    EXPECT_EQ((std::vector<std::string>{"80"}), rig.panel.ArgsOf("SetVolume"));
}

INSTANTIATE_TEST_SUITE_P(SettingsFiles, WindowVolumeTest,
                         testing::Values(SettingsCase{"Missing", std::nullopt},
                                         SettingsCase{"Saved", SavedSettings().SerializeAsString()},
                                         SettingsCase{"Broken", std::string("\xFF\xFF\xFF\xFF garbage")}),
                         [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

}  // namespace
