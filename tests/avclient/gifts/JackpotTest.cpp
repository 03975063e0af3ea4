// The jackpot's bar, gauge, banner, award, help and result through the jackpot thread's three
// root operations.
#include "RoomScreen.h"
#include "RoomUiRig.h"
#include "GiftsTestSupport.h"

#include "chat/ChatRows.h"
#include "chat/PanelChatMsg.h"
#include "chat/SelectFavorites.h"
#include "gifts/HandselPanels.h"
#include "gifts/PaySeats.h"
#include "gifts/SeatPopups.h"

#include "PtInner.pb.h"

#include "common/Utilities.h"

#include <gtest/gtest.h>

namespace {

class Jackpot : public ::testing::Test {
protected:
    void SetUp() override {
        g_RoomState.selfNickName = L"我";
        rig.root->ShowRoom(0, 0, 0, 0);
    }
    roomscreen::JackpotPanels j() { return roomscreen::Jackpot(*rig.root); }
    RoomUiRig rig;
};

TEST_F(Jackpot, ProgressSetsTheBarTheTextsAndTheGauge) {
    struct Case {
        int percent, rate;
        int filled;
        bool gauge;
        const wchar_t* text;
    } cases[] = {{35, 0, 163, false, L"35%"},    {35, 1, 163, true, L"35%"},     {0, 20, 0, true, L"0%"},
                 {100, 100, 468, true, L"100%"}, {250, 400, 468, true, L"250%"},  // the drawing keeps within the bar
                 {-4, -1, 0, false, L"-4%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        rig.root->SetHandselProgress(c.percent, c.rate);
        EXPECT_EQ(c.filled, j().progress->FilledWidth());
        EXPECT_EQ(c.gauge, j().gauge->IsShowWindow());
        EXPECT_EQ(std::wstring(c.text), roomscreen::JackpotPercent(*rig.root).GetText());
        EXPECT_NE(nullptr, screen::WithText(*j().help, L"当前贡献值累积量：" + std::wstring(c.text)));
        EXPECT_LE(j().gauge->PointerAngle(), 3.14f + 1e-4f);
        EXPECT_GE(j().gauge->PointerAngle(), 0.0f);
    }
    // The pointer over the bar shows the details for twelve ticks.
    rig.root->SetHandselProgress(35, 20);
    const Kite2DRect& bar = j().progress->GetWindowRect();
    EXPECT_EQ(480, bar.Width());
    rig.root->Delivery_MouseMove({bar.left + 10, bar.top + 4});
    rig.Timer(100);
    EXPECT_TRUE(roomscreen::JackpotDetail(*rig.root).IsShowWindow());
    EXPECT_TRUE(roomscreen::JackpotPercent(*rig.root).IsShowWindow());
    rig.Timer(100, 12);
    EXPECT_FALSE(roomscreen::JackpotDetail(*rig.root).IsShowWindow());
    // The gauge is kept through a new room view.
    rig.root->ShowRoom(0, 0, 0, 0);
    EXPECT_TRUE(j().progress->IsShowWindow());
    EXPECT_TRUE(j().gauge->IsShowWindow());
}

TEST_F(Jackpot, WinsQueueInTheBannerThreeSecondsEachAndTheOwnWinOpensTheAward) {
    rig.root->ShowHandselWinning(L"甲", 1, 10000, 0);
    rig.root->ShowHandselWinning(L"乙", 2, 50000, 0);
    rig.root->ShowHandselWinning(L"丙", 5, -1, 0);  // 4,294,967,295 on the wire
    TAGHandselNotice& banner = *j().banner;
    ASSERT_TRUE(banner.IsShowWindow());
    EXPECT_FALSE(j().award->IsShowWindow());
    const std::wstring texts[] = {
        std::wstring(L"恭喜甲获得一等奖彩金") + FormatMoney(10000) + L"游戏币",
        std::wstring(L"恭喜乙获得二等奖彩金") + FormatMoney(50000) + L"游戏币",
        std::wstring(L"恭喜丙获得彩金") + FormatMoney(4294967295LL) + L"游戏币",
    };
    for (const std::wstring& text : texts) {
        rig.Timer(100);
        EXPECT_EQ(text, banner.Text());
        rig.Timer(100, 29);
        EXPECT_EQ(text, banner.Text());
    }
    EXPECT_TRUE(banner.IsShowWindow());
    rig.Timer(100);
    EXPECT_FALSE(banner.IsShowWindow());

    rig.root->ShowHandselWinning(L"我", 3, -2, 0);
    ASSERT_TRUE(j().award->IsShowWindow());
    EXPECT_FALSE(banner.IsShowWindow());
    EXPECT_TRUE(giftstest::ShowsLabel(*j().award, L"三等奖"));
    EXPECT_TRUE(giftstest::ShowsLabel(*j().award, FormatMoney(4294967294LL)));
    rig.Timer(1000, 3);
    EXPECT_TRUE(j().award->IsShowWindow()) << "no timer closes the award";
    giftstest::Click(*rig.root, giftstest::Pictured(*j().award, L"close_caijintip_btn.png"));
    EXPECT_FALSE(j().award->IsShowWindow());
}

TEST_F(Jackpot, TheFirstTopThreeAfterLogInOnlyFillsTheTexts) {
    rig.root->ShowHandselResult(L"一", 1, 100, 1);
    rig.root->ShowHandselResult(L"二", 2, 50, 1);
    rig.root->ShowHandselResult(L"三", 3, 10, 1);
    EXPECT_FALSE(j().result->IsShowWindow());
    EXPECT_EQ((std::vector<std::wstring>{L"二", L"一", L"三"}), giftstest::Podium(*j().help));
    // The notice's lines, top to bottom: the first, second and third place.
    EXPECT_EQ((std::vector<std::wstring>{L"一", L"二", L"三"}), giftstest::TextsShownIn(*j().result));
    rig.root->ShowHandselResult(L"新", 9, 10, 0);
    EXPECT_TRUE(j().result->IsShowWindow()) << "a later one opens it, whatever the place";
    EXPECT_EQ((std::vector<std::wstring>{L"一", L"二", L"三"}), giftstest::TextsShownIn(*j().result));
    rig.Timer(10);
    rig.Timer(20);
    EXPECT_TRUE(j().result->IsShowWindow()) << "no timer closes it";

    // The help opens from the detail button and stays until closed.
    rig.root->OnLButtonClk(roomscreen::JackpotDetail(*rig.root).GetIDItem(), 0);
    ASSERT_TRUE(j().help->IsShowWindow());
    rig.Timer(10);
    EXPECT_TRUE(j().help->IsShowWindow());
    giftstest::Click(*rig.root, giftstest::Pictured(*j().help, L"caijin_info_close_btn.png"));
    EXPECT_FALSE(j().help->IsShowWindow());
}

// The top three come about once a minute, whatever the user is doing: they show without closing
// the pop-up the user is in or losing what was typed there, over it only once it closed, and go at
// the next press elsewhere.
TEST_F(Jackpot, TheTopThreeLeaveTheUsersOpenPopupAndTypedBidAlone) {
    AVClientMainDlg& root = *rig.root;
    auto topThree = [&] {
        root.ShowHandselResult(L"新", 1, 10, 0);
        ASSERT_TRUE(j().result->IsShowWindow());
        for (unsigned id : {10u, 100u, 1000u}) rig.Timer(id);
    };

    // The favourites pop-up, opened from the video toolbar.
    giftstest::Click(root, giftstest::Pictured(root, L"favorites_btn.png"));
    SelectFavorites& favourites = *screen::Find<SelectFavorites>(root);
    ASSERT_TRUE(favourites.IsShowWindow());
    topThree();
    EXPECT_TRUE(favourites.IsShowWindow());
    EXPECT_TRUE(j().result->IsShowWindow());
    // A press on the room's bare title band closes the favourites; the top three, which waited
    // where they would lie over them, then show, and go at the next press.
    screen::ClickAt(root, {20, 20});
    rig.Timer(10);
    EXPECT_FALSE(favourites.IsShowWindow());
    EXPECT_TRUE(j().result->IsVisible());
    screen::ClickAt(root, {20, 20});
    EXPECT_FALSE(j().result->IsShowWindow());

    // A bid being typed for the middle seat.
    root.SetAnchorLive(1);
    root.SetSelfCoins(1000);
    rig.Timer(1000);  // the seats take clicks while the anchor is live
    root.SetPaySeat(2, 1, 0, 100, L"甲");
    PayTableKick& kick = *screen::Find<PayTableKick>(root);
    giftstest::Click(root, screen::Find<PayTableBig>(root)->Seat(2));
    ASSERT_TRUE(kick.IsShowWindow());
    Kite2DLineEdit& bid = giftstest::BidEdit(kick);
    giftstest::Click(root, bid);
    root.Delivery_IMEChar(1);  // Ctrl+A: the minimum written there is replaced
    for (wchar_t digit : std::wstring(L"150")) root.Delivery_IMEChar(digit);
    ASSERT_EQ(std::wstring(L"150"), bid.GetText());
    topThree();
    EXPECT_TRUE(kick.IsShowWindow());
    EXPECT_EQ(std::wstring(L"150"), bid.GetText());
    rig.commands.Clear();
    giftstest::Click(root, giftstest::TakeButton(kick));
    const auto bids = giftstest::PostedAs<PtInner::PaySeatKick>(rig.commands);
    ASSERT_EQ(1u, bids.size());
    EXPECT_EQ(150, bids[0].second.value());
}

}  // namespace
