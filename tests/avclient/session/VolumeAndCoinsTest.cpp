/*
 * Checks two commands of the running worker after a full room entry: setting the volume and taking
 * over a new coin balance. Each goes from the queue to the state and on to a recorder, media for
 * the volume, panel and hall for the coins.
 */
#include "core/worker/PanelCommands.h"
#include "RoomClientRig.h"
#include "RoomService.h"

#include "kqprotocol/MessageIds.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

namespace {

using kqpeer::FramePeer;

std::string Volume(int value) {
    PtInner::VolumeSetValue volume;
    volume.set_val(value);
    return volume.SerializeAsString();
}

TEST(VolumeAndCoinsTest, TheVolumeIsHeldToItsRangeAndANewBalanceIsShownAndReportedOnce) {
    FramePeer peer;
    ServeCannedRoom(peer, CannedRoom{});
    RoomClientRig rig;
    rig.StartUp(peer.Port(), "alice");
    rig.Worker().Start();
    ASSERT_TRUE(peer.WaitFor(kqid::KQAVRoomHeartBeatReq, 5));
    ASSERT_TRUE(rig.hall.log.WaitForCount(1));

    // 150 is cut to 100 and -3 is raised to 0. The lone byte between them does not parse and must
    // leave no playback call, so the media log holds two entries.
    rig.queue.PostCommand(PanelCommand::Volume, Volume(150));
    rig.queue.PostCommand(PanelCommand::Volume, "\xFF");
    rig.queue.PostCommand(PanelCommand::Volume, Volume(-3));
    PtInner::GameChipUpdate chips;
    // Too large for 32 bits, so a narrowed balance would show.
    chips.set_chips(123456789012LL);
    rig.queue.PostCommand(PanelCommand::GameChips, chips.SerializeAsString());
    rig.queue.PostCommand(PanelCommand::GameChips, "\xFF");
    ASSERT_TRUE(rig.hall.log.WaitForCount(2));
    ASSERT_TRUE(rig.panel.WaitForCall("SetSelfCoins", "123456789012"));
    EXPECT_EQ((std::vector<std::string>{"SetPlaybackVolume 100", "SetPlaybackVolume 0"}), rig.media.log.Entries());
    EXPECT_EQ(0, rig.state.volume);
    EXPECT_EQ(123456789012LL, rig.state.coins);
    EXPECT_EQ((std::vector<std::string>{"5000", "123456789012"}), rig.hall.log.Entries());
}

}  // namespace
