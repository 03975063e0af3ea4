// The finger-guessing panel in the real root panel: choosing the two players, the start, a
// player's fingers, each game's result and the match winner's board.
#include "GamePanelRig.h"

#include "games/PanelGameCQ.h"
#include "panel/RoomState.h"

#include "PtInner.pb.h"

#include <gtest/gtest.h>

namespace {

// Holds a rig with the real root panel and finds the panel's windows afresh on each call, by their
// pictures. The tests play both ends: clicks stand for the user, and calls on the root stand for
// what arrives from outside.
class PanelGameCQTest : public testing::Test {
protected:
    PanelGameCQTest() {
        // Only the first element names its type; the bare braces after it are converted to the
        // same pair.
        for (const auto& [account, nickname] : {std::pair{"a1", L"甲"}, {"a2", L"乙"}, {"a3", L"丙"}}) {
            auto player = std::make_unique<PlayerEntry>();
            player->account = account;
            player->nickName = nickname;
            // The map takes ownership of the entry, and an entry already held under the account is
            // replaced.
            g_RoomState.players[account] = std::move(player);
        }
        // The own user is one of the three, so a match that includes 乙 is the user's own; the
        // anchor's test overwrites the name.
        g_RoomState.selfNickName = L"乙";
    }
    PanelGameCQ& Panel() { return *screen::Find<PanelGameCQ>(*rig.root); }
    KQPlayerVisit& Chooser() { return *screen::Find<KQPlayerVisit>(Panel()); }
    std::vector<std::wstring> ChooserNames() { return screen::VisibleTexts(Chooser()); }
    // A side's windows, found as the user finds them: side 0 is the left, 1 the right.
    Kite2DWindows* Frame(int side) {
        return screen::FindPictured<Kite2DStatic>(Panel(), side == 0 ? L"user_bg_left.png" : L"user_bg_right.png");
    }
    // Both sides use the same picture, so only the place counted from the left tells them apart.
    Kite2DWindows* Choose(int side) { return FromLeft(screen::AllWithPicture(Panel(), L"selectuser_btn.png"), side); }
    Kite2DWindows* Avatar(int side) {
        return FromLeft(screen::AllWithPicture(Panel(), L"game_avatar_default.png"), side);
    }
    Kite2DWindows* Finger(int side, const wchar_t* icon) {
        return FromLeft(screen::AllWithPicture(Panel(), icon), side);
    }
    Kite2DWindows* Win(int side) { return FromLeft(screen::AllWithPicture(Panel(), L"win_ico.png"), side); }
    // The name written on a side's frame: the first text drawn over it (the chooser pops up over it).
    std::wstring NameOn(int side) {
        // An empty name means that no text at all is drawn over the frame.
        const std::vector<std::wstring> texts = TextsOver(*Frame(side));
        return texts.empty() ? std::wstring() : texts.front();
    }
    // The win stars drawn on a side's frame, by number of stars.
    std::vector<int> StarsOn(int side) {
        // A list rather than one number, so that two star pictures drawn at once, or none, fail
        // the comparison.
        std::vector<int> stars;
        for (const std::wstring& drawn : screen::ScreenReader(*rig.root).PicturesIn(Frame(side)->GetWindowRect()))
            for (int i = 0; i < PanelGameCQ::kStars; ++i)
                if (screen::SamePicture(drawn, L"starteam_" + std::to_wstring(i) + L".png")) stars.push_back(i);
        return stars;
    }
    Kite2DButton* Start() { return screen::FindPictured<Kite2DButton>(Panel(), L"startgame_btn.png"); }
    Kite2DButton* FingerButton(const wchar_t* picture) { return screen::FindPictured<Kite2DButton>(Panel(), picture); }
    Kite2DStatic* FinalBoard() { return screen::FindPictured<Kite2DStatic>(Panel(), L"final_win_bg.png"); }
    // The qualifier is needed: this member hides the free function of the same name.
    bool Reads(std::wstring_view text) { return ::Reads(Panel(), text); }

    // The order follows the finger numbers, index plus one: the first button posts 1, and in the
    // results 2 shows jiandao_ico.png and 3 shows bu_ico.png.
    static constexpr const wchar_t* kFingerButtons[3] = {L"shitou_btn.png", L"jiandao_btn.png", L"bu_btn.png"};
    static constexpr const wchar_t* kWaiting = L"等待主播开启游戏";

    // Members are built before the constructor's body runs, so the root panel already stands when
    // the players are entered.
    GamePanelRig rig{5};
};

TEST_F(PanelGameCQTest, TheAnchorChoosesTwoPlayersAndStartsOnlyWithBoth) {
    g_RoomState.selfNickName = L"主播";
    rig.root->ShowGameCQ(1);
    EXPECT_TRUE(Choose(0)->IsShowWindow());
    EXPECT_FALSE(Reads(kWaiting));
    rig.Click(Choose(0));
    ASSERT_TRUE(Chooser().IsShowWindow());
    EXPECT_EQ((std::vector<std::wstring>{L"甲", L"乙", L"丙"}), ChooserNames());
    rig.Click(screen::WithText(Chooser(), L"甲"));
    // Taking the commands also empties the queue, so each later check sees only what was posted
    // since.
    auto posted = rig.TakePosted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::FingerGuessPlayer, posted[0].first);
    const auto chosen = GamePanelRig::Parsed<PtInner::GameCQSelectPlayer>(posted[0].second);
    EXPECT_EQ("a1", chosen.username());
    EXPECT_EQ("甲", chosen.nickname());
    // The call carries no side: this one lands on the left, and the one after the click on
    // Choose(1) lands on the right.
    rig.root->SetGameCQPlayer("a1", "甲");
    EXPECT_EQ(L"甲", NameOn(0));
    EXPECT_FALSE(Start()->IsShowWindow());
    // With one player chosen the button is hidden, and a click on it must post nothing.
    rig.Click(Start());
    EXPECT_TRUE(rig.TakePosted().empty());

    rig.Click(Choose(1));
    EXPECT_EQ((std::vector<std::wstring>{L"乙", L"丙"}), ChooserNames());  // the left side's player is taken
    // a2 is passed over, so the start message below must carry the chosen players and not simply
    // the first two of the list.
    rig.root->SetGameCQPlayer("a3", "丙");
    EXPECT_EQ(L"丙", NameOn(1));
    ASSERT_TRUE(Start()->IsShowWindow());
    rig.Click(Start());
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
    EXPECT_TRUE(Reads(kWaiting));
    rig.root->SetGameCQStart({{"甲", "", 0}, {"乙", "", 7}}, 0);
    EXPECT_EQ(L"甲", NameOn(0));
    EXPECT_EQ((std::vector<int>{3}), StarsOn(1));                  // counts beyond the pictures show the last one
    ASSERT_TRUE(FingerButton(kFingerButtons[0])->IsShowWindow());  // the own user plays
    rig.root->SetGameCQStatus(1, 10, 1);
    EXPECT_TRUE(Reads(L"第1局"));
    EXPECT_TRUE(Reads(L"10"));
    // The first game's status takes 乙 from the last star picture back to picture 0.
    EXPECT_EQ((std::vector<int>{0}), StarsOn(1));
    rig.Click(FingerButton(kFingerButtons[0]));
    const auto posted = rig.TakePosted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::FingerGuessHook, posted[0].first);
    EXPECT_EQ(1u, GamePanelRig::Parsed<PtInner::GameCQHook>(posted[0].second).hooktype());
    // One choice locks all three buttons, so no second one can follow before the result.
    for (const wchar_t* button : kFingerButtons) EXPECT_FALSE(FingerButton(button)->IsEnableWindow());
    EXPECT_TRUE(screen::FindPictured<Kite2DStatic>(Panel(), L"shitou_btn_active.png")->IsShowWindow());

    // A draw: the winner is neither player; the fingers come back.
    rig.root->SetGameCQResult({"", {"甲", 2, 0}, {"乙", 2, 0}, 0, 0, 0}, 0);
    // Looked up once and kept, to see the same window go when the next game's status arrives.
    Kite2DStatic* draw = screen::FindPictured<Kite2DStatic>(Panel(), L"pingju_ico.png");
    EXPECT_TRUE(draw->IsShowWindow());
    EXPECT_TRUE(Finger(0, L"jiandao_ico.png")->IsShowWindow());
    EXPECT_TRUE(FingerButton(kFingerButtons[0])->IsEnableWindow());
    rig.root->SetGameCQStatus(1, 10, 2);
    EXPECT_FALSE(draw->IsShowWindow());
    EXPECT_TRUE(Reads(L"第2局"));

    // 乙 wins with 3 against 1 and now has 2 wins, hence star picture 2. The 1 after the players, 0
    // in the draw above, comes with the winner's board; 5000 and 1000 are the sums in the texts.
    rig.root->SetGameCQResult({"乙", {"甲", 1, 0}, {"乙", 3, 2}, 1, 5000, 1000}, 0);
    EXPECT_TRUE(Win(1)->IsShowWindow());
    EXPECT_FALSE(Win(0)->IsShowWindow());
    EXPECT_TRUE(Finger(1, L"bu_ico.png")->IsShowWindow());
    EXPECT_EQ((std::vector<int>{2}), StarsOn(1));
    EXPECT_TRUE(Reads(L"游戏最多累积5000游戏币,您已累积1000游戏币"));
    ASSERT_TRUE(FinalBoard()->IsShowWindow());
    // The board is drawn over the sides: its own texts come last over it.
    const std::vector<std::wstring> overBoard = TextsOver(*FinalBoard());
    // Must stop the test here, since stepping back two from the end of a shorter list would be
    // undefined.
    ASSERT_GE(overBoard.size(), 2u);
    EXPECT_EQ((std::vector<std::wstring>{L"乙", L"本场获胜,赢1000游戏币(招待领取)"}),
              std::vector<std::wstring>(overBoard.end() - 2, overBoard.end()));
    EXPECT_TRUE(Reads(kWaiting));
    // Five ticks of a second leave the board up; the sixth takes it away.
    rig.Timer(1000, 5);
    EXPECT_TRUE(FinalBoard()->IsShowWindow());
    rig.Timer(1000);
    EXPECT_FALSE(FinalBoard()->IsShowWindow());
    EXPECT_FALSE(Reads(L"本场获胜,赢1000游戏币(招待领取)"));
}

TEST_F(PanelGameCQTest, AvatarsGoToTheSideOfTheirNameOnly) {
    rig.root->ShowGameCQ(0);
    rig.root->SetGameCQStart({{"甲", "", 0}, {"乙", "", 0}}, 0);
    // Both places are taken first, because Avatar() searches for the default picture and would no
    // longer find a side that shows its own.
    const Kite2DRect r = Avatar(0)->GetWindowRect();
    const Kite2DRect other = Avatar(1)->GetWindowRect();
    const std::string picture = "avatars/甲.png";
    rig.WriteProgramFile(picture, MakePng(100, 100, 0xFF00FF00));
    const std::wstring file = rig.folder.Wide() + L"avatars/甲.png";
    // 丁 is on neither side; if the picture went to the right side anyway, the last check would
    // find its green there.
    rig.root->SetGameCQAvatar(L"丁", file);
    rig.root->SetGameCQAvatar(L"甲", file);
    EXPECT_EQ(0xFF00FF00u, rig.PaintAndSample(r.left + 50, r.top + 50));
    EXPECT_NE(0xFF00FF00u, rig.PaintAndSample(other.left + 50, other.top + 50));
}

}  // namespace
