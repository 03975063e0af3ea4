/*
 * Pushes anchor and gift notices to a client that has entered the room, and checks the panel calls
 * they cause. Each notice names a table, from which the client finds the anchor to show, except
 * the gift, which carries nicknames. The notices are handled in the order sent, so the calls can
 * be compared as one list.
 */
#include "RoomRequestFixture.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include <gtest/gtest.h>

namespace {

using kqpeer::OutFrame;
namespace id = kqid;
using namespace KQAVRProtocol;

using AnchorNoticesTest = RoomRequestFixture;

TEST_F(AnchorNoticesTest, NoticesReachTheFirstAnchorAtTheTableInPanelOrder) {
    m_room.anchors.push_back({"aaa", "甲", "T2", 1});  // shares anchor002's table and sorts first
    Enter();
    // Drops the calls made while entering, so the list below holds only what the notices caused.
    m_rig.panel.Clear();
    KQAVRoomAnchorLevelInfoNtf level;
    level.set_tableseq("T2");
    level.set_level(4);
    level.set_next_level_value(~0ULL);  // beyond the panel's signed values: held to the largest
    level.set_next_level_need(50);
    // No anchor sits at T404. This notice is sent first and must leave no call in the expected
    // list.
    KQAVRoomAnchorLevelInfoNtf nobody = level;
    nobody.set_tableseq("T404");
    KQAVRoomAnchorRQInfoNtf popularity;
    popularity.set_tableseq("T1");
    popularity.set_this_week_rq(120);
    // The panel takes this week's place before last week's, the reverse of the order set here:
    // 120, then 3, then 7.
    popularity.set_last_week_rq_place(7);
    popularity.set_this_week_rq_place(3);
    KQAVRoomAnchorDiamondInfoNtf diamonds;
    diamonds.set_tableseq("T9");
    diamonds.set_this_week_rq(8);
    diamonds.set_last_week_rq_place(2);
    diamonds.set_this_week_rq_place(1);
    // One gift makes two calls: the notice shows the 25 of rq_count, the chat line the 5 of
    // increcount.
    KQAVRoomDiamondGiftNtf gift;
    gift.set_diamond_id(1);
    gift.set_increcount(5);
    gift.set_rq_count(25);
    gift.set_from_nickname("爱丽丝");
    gift.set_to_nickname("主播一");
    for (const OutFrame& frame : {OutFrame::Make(id::KQAVRoomAnchorLevelInfoNtf, nobody.SerializeAsString()),
                                  OutFrame::Make(id::KQAVRoomAnchorLevelInfoNtf, level.SerializeAsString()),
                                  OutFrame::Make(id::KQAVRoomAnchorRQInfoNtf, popularity.SerializeAsString()),
                                  OutFrame::Make(id::KQAVRoomAnchorDiamondInfoNtf, diamonds.SerializeAsString()),
                                  OutFrame::Make(id::KQAVRoomDiamondGiftNtf, gift.SerializeAsString())}) {
        ASSERT_TRUE(m_peer.Push(frame));
    }
    // This is the last call of the last notice, so once it is there the earlier ones are too.
    ASSERT_TRUE(m_rig.panel.WaitFor("AddChatRedDiamond"));
    EXPECT_EQ((std::vector<std::string>{
                  "SetAnchorLevel(aaa,4,9223372036854775807,50)",
                  "SetAnchorRQInfo(anchor001,120,3,7)",
                  "SetAnchorDiamondInfo(recept01,8,1,2)",
                  "ShowRedDiamondNotice(爱丽丝,主播一,25)",
                  "AddChatRedDiamond(主播一,5)",
              }),
              CallsOf({"SetAnchorLevel", "SetAnchorRQInfo", "SetAnchorDiamondInfo", "ShowRedDiamondNotice",
                       "AddChatRedDiamond"}));
    EXPECT_NE(std::string::npos, Log().find("from_nick:爱丽丝,to_nick:主播一"));
}

}  // namespace
