// What lies over what in the room, met through the root panel as its user meets it: the user's
// open dialog above every game sprite, animation, pushed window and tooltip; what the service
// pushes above every game's pieces, and kept off a game while it takes bets; a panel's parts inside
// the panel; tooltips only while the pointer rests on their control.
#include "GiftsTestSupport.h"

#include "games/AniSonDice.h"
#include "games/PanelGameCQ.h"
#include "games/PanelGameDS.h"
#include "games/PanelGameFull.h"
#include "games/PanelGameGopherbash.h"
#include "games/PanelGameYJD.h"
#include "gifts/HandselPanels.h"
#include "gifts/PaySeats.h"
#include "gifts/RedPackets.h"
#include "ui/AniRendering.h"
#include "ui/PanelVideo.h"

#include "core/worker/PanelCommands.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kDice = 3, kNinePoints = 4, kFingerGuess = 5, kWhackAMole = 6, kGiftAccumulation = 101;

class RoomLayers : public ::testing::Test {
protected:
    void SetUp() override {
        giftstest::ViewerAtTheAnchorsTable();
        rig.root->ShowRoom(0, 0, 0, 0);
    }
    AVClientMainDlg& r() { return *rig.root; }
    // A round of odd/even dice in the viewer's room, staked on odd; `finished` with its dice shown.
    void DiceRound(bool finished) {
        r().ShowRoom(0, 0, 1, kDice);
        r().ShowGameDS(0);
        r().SetGameDSStart(15, 100000, 1, 1000, 0);
        r().SetGameDSStatus(1, 3, 12000, 2, 6000, 3);  // three seconds left: the cup shakes
        if (finished) r().SetGameDSResult(3, 4, 0);
    }
    bool Within(const Kite2DWindows& w, const Kite2DWindows& of) {
        for (const Kite2DWindows* p = &w; p; p = p->GetParent())
            if (p == &of) return true;
        return false;
    }

    RoomUiRig rig;
};

// The red-packet make dialog open during a finished dice round: whatever else is up, the dialog
// shows whole, as it shows with nothing else up, and its confirm button takes the click.
TEST_F(RoomLayers, TheUsersDialogLiesAboveGameSpritesAnimationsPushedWindowsAndTooltips) {
    struct Row {
        const char* what;
        std::function<void(const Kite2DRect& dialog)> up;  // brought up with the dialog open
        std::function<void()> down;
    } rows[] = {
        {"the dice cup and dice", [](const Kite2DRect&) {}, [&] { screen::Find<AniSonDice>(r())->ShowWindow(0); }},
        {"a gift animation", [&](const Kite2DRect&) { r().AddGiftMessage(L"观众乙", 3020, 1, 0); },
         [&] { screen::Find<AniRendering>(r())->ShowWindow(0); }},
        {"the jackpot award", [&](const Kite2DRect&) { r().ShowHandselWinning(L"我", 1, 1010, 0); },
         [&] { roomscreen::Jackpot(r()).award->ShowWindow(0); }},
        {"a seat tooltip",
         [&](const Kite2DRect& dialog) {
             giftui::ShowSeatTip(
                 roomscreen::SeatPopups(r()),
                 Kite2DRect(dialog.left + 40, dialog.bottom - 70, dialog.left + 230, dialog.bottom - 50), 1000);
         },
         [&] { giftui::HideSeatTip(roomscreen::SeatPopups(r())); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DiceRound(true);
        ASSERT_TRUE(screen::Find<AniSonDice>(r())->IsShowWindow());
        r().ShowPopup(RoomPopup::RedPacketSetting);
        Kite2DWindows& dialog = *r().Popup(RoomPopup::RedPacketSetting);
        ASSERT_TRUE(dialog.IsVisible());
        const Kite2DRect area = dialog.GetWindowRect();
        row.up(area);
        rig.Timer(30);
        rig.Timer(200);
        const std::vector<uint32_t> withIt = rig.PaintAndRead(area);
        // The confirm button takes the pointer wherever it shows.
        Kite2DWindows& confirm = giftstest::Pictured(dialog, L"hongbao_setting_confirm_btn.png");
        const Kite2DRect& button = confirm.GetWindowRect();
        for (int y = button.top; y < button.bottom; y += 5)
            for (int x = button.left; x < button.right; x += 5)
                ASSERT_EQ(&confirm, r().HitTest({x, y})) << x << "," << y;
        row.down();
        EXPECT_TRUE(withIt == rig.PaintAndRead(area)) << "something drawn over the dialog";
        rig.commands.Clear();
        giftstest::Click(r(), confirm);
        ASSERT_EQ(1u, rig.commands.Posted().size());
        EXPECT_EQ(PanelCommand::RedPacketMake, rig.commands.Posted()[0].first);
    }
}

// The jackpot's award and top three come up with a game open, its pieces moving: each is drawn over
// the game's panel, sprites and animations, as it is drawn with them put away, and takes the
// pointer where it lies.
TEST_F(RoomLayers, TheAwardAndTheTopThreeLieAboveEveryGamesPieces) {
    struct Game {
        const char* what;
        std::function<void()> up;  // the game open, its pieces up
        std::vector<Kite2DWindows*> pieces;
    } games[] = {
        {"odd/even, its dice shown",
         [&] { DiceRound(true); },
         {screen::Find<PanelGameDS>(r()), screen::Find<AniSonDice>(r())}},
        {"nine points, the anchor's cards dealt",
         [&] {
             r().ShowRoom(0, 0, 1, kNinePoints);
             r().ShowGameYJD(1);
             r().SetGameYJDStart(30, 100000, {}, 1);
             rig.Timer(50, 4);
         },
         {screen::Find<PanelGameYJD>(r())}},
        {"whack-a-mole, its results sliding in",
         [&] {
             r().ShowRoom(0, 0, 1, kWhackAMole);
             r().ShowGameGopherbash(0);
             r().ExitGopherbashGame({{1, 30, L"甲"}, {2, 20, L"乙"}, {3, 10, L"丙"}});
             rig.Timer(10, 5);
         },
         {screen::Find<PanelGameGopherbash>(r())}},
        {"finger guessing",
         [&] {
             r().ShowRoom(0, 0, 1, kFingerGuess);
             r().ShowGameCQ(0);
         },
         {screen::Find<PanelGameCQ>(r())}},
        {"gift accumulation, its battery charging",
         [&] {
             r().ShowRoom(0, 0, 1, kGiftAccumulation);
             r().ShowGameFull(0);
             r().SetGameFullStart(0, 1000, L"唱首歌");
             r().SetGameFullStatus(0, 1, 600, 1000);
         },
         {screen::Find<PanelGameFull>(r())}},
        {"a gift animation", [&] { r().AddGiftMessage(L"观众乙", 3020, 1, 0); }, {screen::Find<AniRendering>(r())}},
    };
    struct Pushed {
        const char* what;
        std::function<void()> comes;
        std::function<Kite2DWindows&()> window;
    } pushed[] = {
        {"the award", [&] { r().ShowHandselWinning(L"我", 1, 1010, 0); },
         [&]() -> Kite2DWindows& { return *roomscreen::Jackpot(r()).award; }},
        {"the top three", [&] { r().ShowHandselResult(L"观众乙", 1, 10, 0); },
         [&]() -> Kite2DWindows& { return *roomscreen::Jackpot(r()).result; }},
    };
    const std::pair<std::string, const char*> kShots[] = {
        {"odd/even, its dice shown, the award", "award-over-dice.png"},
        {"gift accumulation, its battery charging, the top three", "top-three-beside-giftaccu.png"},
    };
    for (const Game& game : games) {
        for (const Pushed& p : pushed) {
            SCOPED_TRACE(std::string(game.what) + ", " + p.what);
            r().ShowRoom(0, 0, 0, 0);
            game.up();
            p.comes();
            Kite2DWindows& window = p.window();
            ASSERT_TRUE(window.IsVisible());
            // Inside its rounded corners.
            constexpr int kCorner = 16;
            const Kite2DRect at = window.GetWindowRect();
            const Kite2DRect inner(at.left + kCorner, at.top + kCorner, at.right - kCorner, at.bottom - kCorner);
            bool meets = false;
            for (Kite2DWindows* piece : game.pieces)
                meets = meets || (piece->IsVisible() && !piece->GetWindowRect().Intersect(inner).IsEmpty());
            ASSERT_TRUE(meets) << "the game lies beside it";
            const std::vector<uint32_t> withGame = rig.PaintAndRead(inner);
            // Kept to look at when asked for (a folder in KQ_LAYER_SHOTS).
            const std::string shot = std::string(game.what) + ", " + p.what;
            const char* shots = std::getenv("KQ_LAYER_SHOTS");
            for (const auto& [name, file] : kShots)
                if (shots && shot == name)
                    cairo_surface_write_to_png(rig.device.System_GetBackBuffer(),
                                               (std::string(shots) + "/" + file).c_str());
            EXPECT_TRUE(Within(*r().HitTest(screen::CentreOf(window)), window));
            for (Kite2DWindows* piece : game.pieces) piece->ShowWindow(0);
            EXPECT_TRUE(withGame == rig.PaintAndRead(inner)) << "the game's pieces drawn over it";
            window.ShowWindow(0);
        }
    }
}

// The own award, which would lie over the dice board, waits while the board takes bets and comes
// once the round is decided.
TEST_F(RoomLayers, TheAwardWaitsWhileTheDiceBoardTakesBets) {
    DiceRound(false);
    Kite2DWindows& board = *screen::Find<PanelGameDS>(r());
    r().ShowHandselWinning(L"我", 1, 1010, 0);
    Kite2DWindows& award = *roomscreen::Jackpot(r()).award;
    ASSERT_FALSE(award.GetWindowRect().Intersect(board.GetWindowRect()).IsEmpty());
    EXPECT_TRUE(award.IsShowWindow());
    EXPECT_TRUE(award.IsHeld());
    const Kite2DPoint middle = screen::CentreOf(award);
    EXPECT_TRUE(Within(*r().HitTest(middle), board));
    r().SetGameDSResult(3, 4, 0);
    EXPECT_FALSE(award.IsHeld());
    EXPECT_TRUE(Within(*r().HitTest(middle), award));
}

// The whack-a-mole results slide down into their panel from its top edge: what lies above the
// panel (the room's title bar) never shows them, nor do they take the pointer there.
TEST_F(RoomLayers, TheWhackAMoleResultsSlideInsideTheirPanel) {
    r().ShowRoom(0, 0, 1, kWhackAMole);
    r().ShowGameGopherbash(0);
    auto& panel = *screen::Find<PanelGameGopherbash>(r());
    const Kite2DRect& p = panel.GetWindowRect();
    const Kite2DRect above(p.left, 0, p.right, p.top);
    ASSERT_FALSE(above.IsEmpty());
    const std::vector<uint32_t> without = rig.PaintAndRead(above);
    r().ExitGopherbashGame({{1, 30, L"甲"}, {2, 20, L"乙"}, {3, 10, L"丙"}});
    auto& results = *screen::Find<PanelGameGopherbashGameOver>(panel);
    ASSERT_TRUE(results.IsVisible());
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(without == rig.PaintAndRead(above)) << "the results show above their panel";
        for (int y = above.top; y < above.bottom; y += 7)
            for (int x = above.left; x < above.right; x += 7)
                ASSERT_FALSE(Within(*r().HitTest({x, y}), results)) << x << "," << y;
        rig.Timer(10, 5);
    }
}

// A gift's or a seat's tooltip goes once the pointer is off its control, however it left, and
// when a pop-up comes up.
TEST_F(RoomLayers, TooltipsGoWhenThePointerLeavesTheirControl) {
    r().SetPropDict(3001, 0, 0x10f, 10, L"礼物3001", L"个");
    r().RefreshPropPanel();
    r().SetAnchorLive(1);
    r().SetPaySeat(2, 0, 0, 100, L"");
    rig.Timer(300);
    rig.Timer(1000);
    const auto cell = [&]() -> Kite2DWindows& {
        for (Kite2DListItem* item : giftstest::GiftPanelGrid(*r().Gifts(), 0).Items())
            if (static_cast<PropVirtualItem*>(item)->PropId() == 3001) return *item;
        throw std::logic_error("no gift cell");
    };
    const auto seat = [&]() -> Kite2DWindows& { return screen::Find<PayTableBig>(r())->Seat(2); };
    const Kite2DPoint video = screen::CentreOf(*r().Video());
    struct Control {
        const char* what;
        std::function<Kite2DWindows&()> control;
        std::function<Kite2DWindows&()> tip;
    } controls[] = {
        {"gift", cell, [&]() -> Kite2DWindows& { return *screen::Find<PropToolTip>(r()); }},
        {"seat", seat, [&]() -> Kite2DWindows& { return *screen::Find<RichTip>(r()); }},
    };
    struct Leave {
        const char* how;
        std::function<void(Kite2DWindows& control)> leave;
        bool giftsOnly = false;  // the seats stay under the pointer
    } leaves[] = {
        {"dragged off and let go over the video",
         [&](Kite2DWindows& control) {
             const Kite2DPoint at = screen::CentreOf(control);
             r().Delivery_LButtonDown(at);
             r().Delivery_MouseMove({(at.x + video.x) / 2, (at.y + video.y) / 2});
             r().Delivery_MouseMove(video);
             r().Delivery_LButtonUp(video);
             r().Delivery_MouseMove({video.x + 1, video.y});
         }},
        {"the award came up", [&](Kite2DWindows&) { r().ShowHandselWinning(L"我", 1, 1010, 0); }},
        {"the top three came up", [&](Kite2DWindows&) { r().ShowHandselResult(L"观众乙", 1, 10, 0); }},
        {"a pop-up opened", [&](Kite2DWindows&) { r().ShowPopup(RoomPopup::RedPacketHelp); }},
        {"the gifts were laid out anew", [&](Kite2DWindows&) { r().RefreshPropPanel(); }, true},
    };
    for (const Control& c : controls) {
        for (const Leave& l : leaves) {
            if (l.giftsOnly && std::string(c.what) != "gift") continue;
            SCOPED_TRACE(std::string(c.what) + ", " + l.how);
            r().Delivery_MouseMove({1, 1});
            Kite2DWindows& control = c.control();
            r().Delivery_MouseMove(screen::CentreOf(control));
            ASSERT_TRUE(c.tip().IsShowWindow());
            l.leave(control);
            EXPECT_FALSE(c.tip().IsShowWindow());
            for (Kite2DWindows* w :
                 std::initializer_list<Kite2DWindows*>{roomscreen::Jackpot(r()).award, roomscreen::Jackpot(r()).result,
                                                       r().Popup(RoomPopup::RedPacketHelp)})
                w->ShowWindow(0);
        }
    }
}

}  // namespace
