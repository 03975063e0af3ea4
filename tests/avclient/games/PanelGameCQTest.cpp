// The finger-guessing panel in the real root panel: choosing the two players, the start, a
// player's fingers, each game's result and the match winner's board.
#include "GamePanelRig.h"

#include "games/PanelGameCQ.h"
#include "panel/RoomState.h"

#include "PtInner.pb.h"

#include <gtest/gtest.h>

namespace {

class PanelGameCQTest : public testing::Test {
protected:
    PanelGameCQTest() {
        for (const auto& [account, nickname] : {std::pair{"a1", L"甲"}, {"a2", L"乙"}, {"a3", L"丙"}}) {
            auto player = std::make_unique<PlayerEntry>();
            player->account = account;
            player->nickName = nickname;
            g_RoomState.players[account] = std::move(player);
        }
        g_RoomState.selfNickName = L"乙";
    }
    PanelGameCQ& Panel() { return *rig.root->GameCQ(); }
    std::vector<std::string> ChooserNames() {
        std::vector<std::string> names;
        for (Kite2DListItem* item : Panel().Chooser()->List().Items())
            names.push_back(Utf8Of(dynamic_cast<KQPlayerItem*>(item)->Nickname().c_str()));
        return names;
    }
    int ShownStar(const PanelGameCQ::Side& side) {
        for (int i = 0; i < PanelGameCQ::kStars; ++i)
            if (side.stars[i]->IsShowWindow()) return i;
        return -1;
    }

    GamePanelRig rig{5};
};

TEST_F(PanelGameCQTest, TheAnchorChoosesTwoPlayersAndStartsOnlyWithBoth) {
    g_RoomState.selfNickName = L"主播";
    rig.root->ShowGameCQ(1);
    PanelGameCQ& p = Panel();
    EXPECT_TRUE(p.LeftSide().choose->IsShowWindow());
    EXPECT_FALSE(p.StatusLine()->IsShowWindow());
    rig.Click(p.LeftSide().choose);
    ASSERT_TRUE(p.Chooser()->IsShowWindow());
    EXPECT_EQ((std::vector<std::string>{"甲", "乙", "丙"}), ChooserNames());
    rig.Click(p.Chooser()->List().Items()[0]);
    auto posted = rig.TakePosted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::FingerGuessPlayer, posted[0].first);
    const auto chosen = GamePanelRig::Parsed<PtInner::GameCQSelectPlayer>(posted[0].second);
    EXPECT_EQ("a1", chosen.username());
    EXPECT_EQ("甲", chosen.nickname());
    rig.root->SetGameCQPlayer("a1", "甲");
    EXPECT_EQ("甲", TextOf(p.LeftSide().name));
    EXPECT_FALSE(p.StartButton()->IsShowWindow());
    rig.Click(p.StartButton());
    EXPECT_TRUE(rig.TakePosted().empty());

    rig.Click(p.RightSide().choose);
    EXPECT_EQ((std::vector<std::string>{"乙", "丙"}), ChooserNames());  // the left side's player is taken
    rig.root->SetGameCQPlayer("a3", "丙");
    ASSERT_TRUE(p.StartButton()->IsShowWindow());
    rig.Click(p.StartButton());
    posted = rig.TakePosted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::FingerGuessStart, posted[0].first);
    const auto start = GamePanelRig::Parsed<PtInner::GameCQStartSelf>(posted[0].second);
    EXPECT_EQ("a1", start.player1().username());
    EXPECT_EQ("甲", start.player1().nickname());
    EXPECT_EQ("a3", start.player2().username());
    EXPECT_EQ("丙", start.player2().nickname());
}

TEST_F(PanelGameCQTest, APlayersMatchFingersResultsAndTheWinnersBoardForSixSeconds) {
    rig.root->ShowGameCQ(0);
    PanelGameCQ& p = Panel();
    EXPECT_TRUE(p.StatusLine()->IsShowWindow());
    rig.root->SetGameCQStart({{"甲", "", 0}, {"乙", "", 7}}, 0);
    EXPECT_EQ("甲", TextOf(p.LeftSide().name));
    EXPECT_EQ(3, ShownStar(p.RightSide()));          // counts beyond the pictures show the last one
    ASSERT_TRUE(p.FingerButton(0)->IsShowWindow());  // the own user plays
    rig.root->SetGameCQStatus(1, 10, 1);
    EXPECT_EQ("第1局", TextOf(p.GameNumber()));
    EXPECT_EQ("10", TextOf(p.Countdown()));
    EXPECT_EQ(0, ShownStar(p.RightSide()));
    rig.Click(p.FingerButton(0));
    const auto posted = rig.TakePosted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::FingerGuessHook, posted[0].first);
    EXPECT_EQ(1u, GamePanelRig::Parsed<PtInner::GameCQHook>(posted[0].second).hooktype());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(p.FingerButton(i)->IsEnableWindow());
    EXPECT_TRUE(p.FingerHighlight(0)->IsShowWindow());

    // A draw: the winner is neither player; the fingers come back.
    rig.root->SetGameCQResult({"", {"甲", 2, 0}, {"乙", 2, 0}, 0, 0, 0}, 0);
    EXPECT_TRUE(p.DrawIcon()->IsShowWindow());
    EXPECT_TRUE(p.LeftSide().fingers[1]->IsShowWindow());
    EXPECT_TRUE(p.FingerButton(0)->IsEnableWindow());
    rig.root->SetGameCQStatus(1, 10, 2);
    EXPECT_FALSE(p.DrawIcon()->IsShowWindow());
    EXPECT_EQ("第2局", TextOf(p.GameNumber()));

    rig.root->SetGameCQResult({"乙", {"甲", 1, 0}, {"乙", 3, 2}, 1, 5000, 1000}, 0);
    EXPECT_TRUE(p.RightSide().win->IsShowWindow());
    EXPECT_TRUE(p.RightSide().fingers[2]->IsShowWindow());
    EXPECT_EQ(2, ShownStar(p.RightSide()));
    EXPECT_EQ("游戏最多累积5000游戏币,您已累积1000游戏币", TextOf(p.TopText()));
    ASSERT_TRUE(p.FinalBoard()->IsShowWindow());
    EXPECT_EQ("乙", TextOf(p.FinalWinner()));
    EXPECT_EQ("本场获胜,赢1000游戏币(招待领取)", TextOf(p.FinalPrize()));
    EXPECT_TRUE(p.StatusLine()->IsShowWindow());
    rig.Timer(1000, 5);
    EXPECT_TRUE(p.FinalBoard()->IsShowWindow());
    rig.Timer(1000);
    EXPECT_FALSE(p.FinalBoard()->IsShowWindow());
    EXPECT_FALSE(p.FinalPrize()->IsShowWindow());
}

TEST_F(PanelGameCQTest, AvatarsGoToTheSideOfTheirNameOnly) {
    rig.root->ShowGameCQ(0);
    rig.root->SetGameCQStart({{"甲", "", 0}, {"乙", "", 0}}, 0);
    const std::string picture = "avatars/甲.png";
    rig.WriteProgramFile(picture, MakePng(100, 100, 0xFF00FF00));
    const std::wstring file = rig.folder.Wide() + L"avatars/甲.png";
    rig.root->SetGameCQAvatar(L"丁", file);
    rig.root->SetGameCQAvatar(L"甲", file);
    const Kite2DRect& r = Panel().LeftSide().avatar->GetWindowRect();
    EXPECT_EQ(0xFF00FF00u, rig.PaintAndSample(r.left + 50, r.top + 50));
    const Kite2DRect& other = Panel().RightSide().avatar->GetWindowRect();
    EXPECT_NE(0xFF00FF00u, rig.PaintAndSample(other.left + 50, other.top + 50));
}

}  // namespace
