#include "RoomRequestFixture.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include <gtest/gtest.h>

namespace {

using kqpeer::OutFrame;
namespace id = kqid;
using namespace KQAVRProtocol;

using User = KQAVRoomUserListNtf::UserInfo;

User MakeUser(const std::string& account, const std::string& nickname, std::vector<std::pair<int, int>> levels) {
    User user;
    user.set_username(account);
    user.set_nickname(nickname);
    for (const auto& [type, level] : levels) {
        auto* entry = user.add_levels();
        entry->set_type(type);
        entry->set_level(level);
    }
    return user;
}

std::string PlayerList(int32_t type, const std::vector<User>& users) {
    KQAVRoomUserListNtf notice;
    notice.set_type(type);
    for (const User& user : users) {
        *notice.add_users() = user;
    }
    return notice.SerializeAsString();
}

class RankingsTest : public RoomRequestFixture {
protected:
    void PushAndMark(const std::vector<OutFrame>& frames) {
        for (const OutFrame& frame : frames) {
            ASSERT_TRUE(m_peer.Push(frame));
        }
        // A last removal marks the end: notifications are handled in order.
        User end;
        end.set_username("end");
        end.set_nickname("");
        ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomUserListNtf, PlayerList(2, {end}))));
        ASSERT_TRUE(m_rig.panel.WaitForCall("RemovePlayer", "end"));
    }
};

TEST_F(RankingsTest, PlayerListAddsRemovesAndUpdatesWithLevelsFamiliesAndMarks) {
    Enter();
    m_rig.panel.Clear();
    User rich = MakeUser("u1", "爱丽丝", {{2, 9}, {1, 4}, {1, 6}});  // the last rich level counts
    rich.set_bnewbie(true);
    rich.set_bnew_rich(true);
    KQAVUserFamilyInfo* place = rich.mutable_finfo();
    place->set_title_id(3);
    place->set_level(2);
    place->set_contributions(5000000000LL);
    KQAVFamilyInfo* family = place->mutable_finfo();
    family->set_id(77);
    family->set_name("星光");
    family->set_medal_id(8);
    family->set_level(5);
    family->set_stat(1);
    const User plain = MakeUser("u2", "鲍勃", {{2, 9}});  // no rich level, no family, no marks
    User removed;
    removed.set_username("u3");
    removed.set_nickname("");
    PushAndMark({
        OutFrame::Make(id::KQAVRoomUserListNtf, PlayerList(1, {rich, plain})),
        OutFrame::Make(id::KQAVRoomUserListNtf, PlayerList(2, {removed})),
        OutFrame::Make(id::KQAVRoomUserListNtf, PlayerList(3, {MakeUser("u1", "卡罗", {{1, 7}})})),
        OutFrame::Make(id::KQAVRoomUserListNtf, PlayerList(9, {plain})),  // unknown kind: nothing
        OutFrame::Make(id::KQAVRoomUserListNtf, std::string("\x08", 1)),  // does not parse
    });
    EXPECT_EQ((std::vector<std::string>{
                  "AddPlayer(u1,爱丽丝,6)",
                  "SetPlayerNewbie(u1,1)",
                  "SetPlayerHasFamily(u1,1)",
                  "SetPlayerFamily(u1,77,星光,8,5,1)",
                  "SetPlayerFamilyRank(u1,3,2,5000000000)",
                  "SetPlayerNewRich(u1,1)",
                  "AddPlayer(u2,鲍勃,0)",
                  "SetPlayerNewbie(u2,0)",
                  "SetPlayerHasFamily(u2,0)",
                  "SetPlayerNewRich(u2,0)",
                  "RemovePlayer(u3)",
                  "UpdatePlayer(u1,卡罗,7)",
                  "RemovePlayer(end)",
              }),
              CallsOf({"AddPlayer", "RemovePlayer", "UpdatePlayer", "SetPlayerNewbie", "SetPlayerNewRich",
                       "SetPlayerHasFamily", "SetPlayerFamily", "SetPlayerFamilyRank"}));
    EXPECT_NE(std::string::npos, Log().find("KQAVClientDlg::Room_PlayerListNtf"));
}

TEST_F(RankingsTest, RankingsReplaceOnlyTheListsThatCameAndNumberGlobalPositions) {
    Enter();
    m_rig.panel.Clear();
    KQAVRoomUserContributionNtf both;
    for (const auto& [account, contribution] : {std::pair{"a", 9000000000ULL}, std::pair{"b", 10ULL}}) {
        auto* entry = both.add_current_ranking();
        entry->set_username(account);
        entry->set_nickname("甲");
        entry->set_level(3);
        entry->set_contributions(contribution);
        *both.add_global_ranking() = *entry;
    }
    KQAVRoomUserContributionNtf onlyGlobal;
    *onlyGlobal.add_global_ranking() = both.global_ranking(1);
    PushAndMark({
        OutFrame::Make(id::KQAVRoomUserContributionNtf, both.SerializeAsString()),
        OutFrame::Make(id::KQAVRoomUserContributionNtf, onlyGlobal.SerializeAsString()),
    });
    EXPECT_EQ((std::vector<std::string>{
                  "ClearCurrentRanking()",
                  "AddCurrentRanking(a,甲,3,9000000000)",
                  "AddCurrentRanking(b,甲,3,10)",
                  "RefreshTopPlayerList()",
                  "ClearGlobalRanking()",
                  "AddGlobalRanking(a,甲,1,3,9000000000)",
                  "AddGlobalRanking(b,甲,2,3,10)",
                  "EndRankingUpdate()",
                  "RefreshTopPlayerList()",  // the current ranking stays as it was
                  "ClearGlobalRanking()",
                  "AddGlobalRanking(b,甲,1,3,10)",
                  "EndRankingUpdate()",
              }),
              CallsOf({"ClearCurrentRanking", "AddCurrentRanking", "RefreshTopPlayerList", "ClearGlobalRanking",
                       "AddGlobalRanking", "EndRankingUpdate"}));
}

}  // namespace
