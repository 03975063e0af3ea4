// The paid seats in both tables, the bid dialog, the tooltip and the UFO, driven through the
// root panel's operations and real clicks on an offscreen device.
#include "GiftsTestSupport.h"

#include "gifts/GiftDialog.h"
#include "gifts/PanelPropPresent.h"
#include "gifts/PaySeats.h"
#include "gifts/SeatPopups.h"

#include "PtInner.pb.h"
#include "common/Utilities.h"
#include "core/worker/PanelCommands.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Feeds seat states, avatars and timer ticks into the root panel, then reads back which pictures
// and texts are visible, where the windows lie and which commands were posted. One SetPaySeat call
// drives the seat in both tables and, when a holder is replaced, the UFO as well. Clicks and mouse
// moves go through the root panel, so hit testing is covered too. The seats also depend on the
// global g_RoomState, so SetUp fills in the own nickname and the live flag, and tests write the
// other flags before acting.
class PaySeats : public ::testing::Test {
protected:
    // The state is written before ShowRoom, so the room comes up with it in place. Clearing the
    // commands comes last, so that nothing posted while entering the room is counted by a test.
    void SetUp() override {
        g_RoomState.selfNickName = L"我";
        g_RoomState.anchorLive = 1;
        rig.root->ShowRoom(0, 0, 0, 0);
        rig.commands.Clear();
    }
    PayTable& small() { return rig.root->Gifts()->SeatTable(); }
    PayTableBig& big() { return *screen::Find<PayTableBig>(*rig.root); }
    PayTableKick& kick() { return *screen::Find<PayTableKick>(*rig.root); }
    void Click(Kite2DWindows& w) { giftstest::Click(*rig.root, w); }
    // The holder's nickname as a seat writes it, nothing for none.
    static std::vector<std::wstring> Holder(const wchar_t* nickname) {
        // Null and an empty string differ here: null gives an empty list, while L"" gives a list
        // holding one empty text. A seat without a holder must therefore be passed as null.
        return nickname ? std::vector<std::wstring>{nickname} : std::vector<std::wstring>{};
    }
    static Kite2DWindows& Light(PayTableBigSeat& seat) {
        return giftstest::Pictured(seat, L"a_expensiveseat_light.png");
    }
    // Where the next paint draws the UFO, if anywhere.
    std::optional<Kite2DRect> UfoDrawn() {
        // Reads the painted picture and not the window's rectangle, because the UFO moves and
        // shrinks inside its window. The first matching picture wins.
        const screen::ScreenReader shown(*rig.root);
        for (const screen::ScreenReader::Drawn& d : shown.Pictures())
            if (screen::SamePicture(d.what, L"UFO_ico.png")) return d.at;
        return std::nullopt;
    }
    // The top left corner of the UFO as the next paint draws it.
    Kite2DPoint UfoDrawnAt() {
        const std::optional<Kite2DRect> at = UfoDrawn();
        // ADD_FAILURE records the failure without returning, which a function with a return value
        // needs; the caller then goes on with a zero point.
        if (!at) ADD_FAILURE() << "no UFO drawn";
        return at ? Kite2DPoint{at->left, at->top} : Kite2DPoint{};
    }

    RoomUiRig rig;
};

TEST_F(PaySeats, BothTablesFollowOneSequenceAndTheUfoFliesOnlyForAReplacedHolder) {
    // The rows are one history of seat 2, each starting from what the row before left behind, so
    // they cannot be reordered. In the third row 甲 leaves while 乙 holds the seat: the big table
    // ignores this and keeps 乙, but the small table drops its holder. That is why the big seat has
    // its own name column.
    struct Step {
        int state;
        const wchar_t* nickname;
        bool bigOpen, bigClosed, bigHolder;  // the big seat's look afterwards
        const wchar_t* bigName;
        bool smallNormal, smallClosed, smallHolder;
        bool ufo;
    } steps[] = {
        {1, L"甲", true, false, true, L"甲", true, false, true, false},   // taken from an open seat
        {1, L"乙", true, false, true, L"乙", true, false, true, true},    // taken from 甲
        {0, L"甲", true, false, true, L"乙", true, false, false, false},  // 甲 left long ago
        {0, L"乙", true, false, false, nullptr, true, false, false, false},
        {2, L"", false, true, false, nullptr, false, true, false, false},
    };
    KickoffAni& ufo = *roomscreen::SeatPopups(*rig.root).ufo[2];
    for (const Step& st : steps) {
        SCOPED_TRACE(testing::Message() << "step " << (&st - steps));
        // No timer runs in this loop, so a UFO started by one step could still be up at the next.
        // Hiding it first makes the last check speak for this step alone.
        ufo.ShowWindow(0);
        rig.root->SetPaySeat(2, st.state, 60, 100, st.nickname);
        PayTableBigSeat& b = big().Seat(2);
        EXPECT_FALSE(Light(b).IsShowWindow());
        EXPECT_EQ(st.bigOpen, giftstest::Pictured(b, L"expensiveseat_pic.png").IsShowWindow());
        EXPECT_EQ(st.bigClosed, giftstest::Pictured(b, L"expensiveseat_pic_forbiden.png").IsShowWindow());
        EXPECT_EQ(st.bigHolder, giftstest::Pictured(b, L"avatar_default.png").IsShowWindow());
        // Compares the whole list of visible texts, so a name left over from an earlier holder
        // fails as well as a missing one.
        EXPECT_EQ(Holder(st.bigHolder ? st.bigName : nullptr), giftstest::TextsShownIn(b));
        PayTableSeat& s = small().Seat(2);
        EXPECT_EQ(st.smallNormal, giftstest::Pictured(s, L"expensiveseat_game_btn.png").IsShowWindow());
        EXPECT_EQ(st.smallClosed, giftstest::Pictured(s, L"expensiveseat_game_btn_forbid.png").IsShowWindow());
        EXPECT_EQ(Holder(st.smallHolder ? st.nickname : nullptr), giftstest::TextsShownIn(s));
        EXPECT_EQ(st.ufo, ufo.IsShowWindow());
    }
    // Downloaded avatars reach both; Lighten and Reset.
    rig.root->SetPaySeat(1, 1, 60, 100, L"丙");
    rig.root->SetPaySeatAvatar(1, L"Pic\\coin.png");
    // Lightening a held seat vacates it: the big seat shows the light and no name, and the small
    // seat goes from state 1 to 0.
    rig.root->LightenPaySeat(1);
    EXPECT_TRUE(Light(big().Seat(1)).IsShowWindow());
    EXPECT_TRUE(giftstest::TextsShownIn(big().Seat(1)).empty());
    EXPECT_EQ(0, small().Seat(1).State());
    rig.root->ClearPayTables();
    // Clearing leaves the seats closed, not open. Seat 1 uses the cheap pictures, unlike seat 2
    // above.
    EXPECT_TRUE(giftstest::Pictured(big().Seat(1), L"cheapseat_pic_forbiden.png").IsShowWindow());
    EXPECT_TRUE(giftstest::Pictured(small().Seat(1), L"cheapseat_game_btn_forbid.png").IsShowWindow());
    // Out of range changes nothing and does not crash.
    rig.root->SetPaySeat(5, 1, 0, 0, L"x");
    rig.root->SetPaySeat(-1, 1, 0, 0, L"x");
    rig.root->SetPaySeatAvatar(9, L"x");
    rig.root->LightenPaySeat(7);
}

TEST_F(PaySeats, TheUfoFlightTakesFiftyTicksAndEndsHidden) {
    // It takes two different holders to start a flight, since the first one merely takes an open
    // seat.
    rig.root->SetPaySeat(0, 1, 60, 100, L"甲");
    rig.root->SetPaySeat(0, 1, 60, 100, L"乙");
    KickoffAni& ufo = *roomscreen::SeatPopups(*rig.root).ufo[0];
    ASSERT_TRUE(ufo.IsShowWindow());
    const Kite2DRect& seat = big().Seat(0).GetWindowRect();
    EXPECT_EQ(seat.left - 346, ufo.GetWindowRect().left);
    rig.Timer(30);
    ASSERT_TRUE(UfoDrawn());
    const int width = UfoDrawn()->Width();
    const Kite2DPoint start = UfoDrawnAt();
    // The window starts 346 left of and 518 above the seat, and the picture sits 300 right and 450
    // down inside it. The UFO thus starts 46 left of and 68 above the seat's corner.
    EXPECT_EQ(seat.left - 346 + 300, start.x);
    EXPECT_EQ(seat.top - 518 + 450, start.y);
    // The ticks add up to fifty: one at the start spot, 29 more without moving, then 1 + 19 in
    // flight. The tick after those hides the window.
    rig.Timer(30, 29);
    EXPECT_EQ(start.y, UfoDrawnAt().y) << "the beam shines 29 ticks";
    rig.Timer(30);
    EXPECT_EQ(start.y - 12, UfoDrawnAt().y);
    EXPECT_EQ(start.x + 10, UfoDrawnAt().x);
    rig.Timer(30, 19);
    EXPECT_TRUE(ufo.IsShowWindow());
    EXPECT_NEAR(0.2 * width, UfoDrawn()->Width(), 2) << "it shrinks to a fifth";
    rig.Timer(30);
    EXPECT_FALSE(ufo.IsShowWindow());
    // The flight is over: the next one starts again at the start spot, full size.
    rig.root->SetPaySeat(0, 1, 60, 100, L"丙");
    rig.Timer(30);
    EXPECT_EQ(start.x, UfoDrawnAt().x);
    EXPECT_EQ(start.y, UfoDrawnAt().y);
    EXPECT_EQ(width, UfoDrawn()->Width());
}

TEST_F(PaySeats, ClicksOpenTheBidDialogOnlyWhenTheRoomAllows) {
    // Being the anchor, an anchor off air and already having a seat each keep the dialog shut. A
    // closed seat (state 2) splits the tables: the big one ignores the click, the small one still
    // opens the dialog.
    struct Case {
        int anchor, live, seated, state;
        bool big;
        bool opens;
    } cases[] = {
        {0, 1, 0, 1, true, true},   {0, 1, 0, 0, false, true}, {1, 1, 0, 0, true, false}, {0, 0, 0, 0, true, false},
        {0, 1, 1, 1, false, false}, {0, 1, 0, 2, true, false}, {0, 1, 0, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anchor << c.live << c.seated << c.state << c.big);
        // An earlier case may have left the dialog open, which would pass for an opening by this
        // click.
        kick().ShowWindow(0);
        g_RoomState.selfIsAnchor = c.anchor;
        g_RoomState.anchorLive = c.live;
        g_RoomState.selfSeated = c.seated;
        // The seat is set before ShowRoom, so its price of 250 has to survive the change of view
        // to appear in the dialog.
        rig.root->SetPaySeat(3, c.state, 0, 250, L"甲");
        if (c.big) {
            rig.root->ShowRoom(c.anchor, 0, 0, 0);
            Click(big().Seat(3));
        } else {
            rig.root->ShowRoom(c.anchor, 0, 1, 5);
            // In this view the small table is reached through a tab of the gift panel, so the tab
            // is clicked before the seat.
            Click(giftstest::Pictured(*rig.root->Gifts(), L"gifttab_seat_btn.png"));
            Click(small().Seat(3));
        }
        EXPECT_EQ(c.opens, kick().IsShowWindow());
        if (c.opens) {
            EXPECT_EQ(std::wstring(L"250"), giftstest::BidEdit(kick()).GetText());
            EXPECT_TRUE(giftstest::ShowsLabel(kick(), L"250"));
            // The two seat types differ, so both branches are cast to their common base to give
            // the conditional one type. The dialog must stand on the top edge of whichever seat
            // was clicked.
            const Kite2DRect& seat =
                (c.big ? static_cast<Kite2DWindows&>(big().Seat(3)) : static_cast<Kite2DWindows&>(small().Seat(3)))
                    .GetWindowRect();
            EXPECT_EQ(seat.top, kick().GetWindowRect().bottom);
        }
    }
}

TEST_F(PaySeats, TheBidDialogPromptsResetsOrPosts) {
    rig.root->SetPaySeat(2, 1, 0, 100, L"甲");
    // The seat's price of 100 is the lowest bid. Typing 500 with 499 coins prompts and keeps the
    // text, 99 is put back to 100 without posting, and 100 itself is posted.
    giftstest::CheckBids(
        *rig.root, rig.commands, kick(), [&] { Click(big().Seat(2)); },
        {
            {L"500", 499, true, L"500", -1},
            {L"99", 1000, false, L"100", -1},
            {L"100", 100, false, nullptr, 100},
            {L"9999999", 9999999, false, nullptr, 9999999},
        },
        [&] {
            std::vector<int> bids;
            // Inside this loop kick is the decoded message and hides the fixture's method of that
            // name. Each message must carry index 2, the seat that was clicked.
            for (const auto& [code, kick] : giftstest::PostedAs<PtInner::PaySeatKick>(rig.commands)) {
                EXPECT_EQ(PanelCommand::PaySeatKick, code);
                EXPECT_EQ(2, kick.index());
                bids.push_back(kick.value());
            }
            return bids;
        });
}

TEST_F(PaySeats, TooltipHelpAndTheOwnSeatIndex) {
    rig.root->SetPaySeat(4, 2, 0, 25000, L"");
    const Kite2DRect& r = big().Seat(4).GetWindowRect();
    rig.root->Delivery_MouseMove({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    RichTip& tip = *screen::Find<RichTip>(*rig.root);
    ASSERT_TRUE(tip.IsShowWindow()) << "a closed seat shows it too";
    EXPECT_EQ(std::wstring(L"抢此沙发最少需要游戏币") + FormatMoney(25000), tip.Text());
    rig.root->Delivery_MouseMove({1, 1});
    EXPECT_FALSE(tip.IsShowWindow());

    Click(giftstest::Pictured(big(), L"seat_help_btn.png"));
    EXPECT_TRUE(roomscreen::SeatPopups(*rig.root).remind->IsShowWindow());
    EXPECT_EQ(big().GetWindowRect().top, roomscreen::SeatPopups(*rig.root).remind->GetWindowRect().bottom);

    // Only a seat the own user took is the own seat.
    g_RoomState.selfSeatIndex = -1;
    rig.root->SetPaySeat(1, 1, 0, 10, L"别人");
    EXPECT_EQ(-1, g_RoomState.selfSeatIndex);
    // The nickname matches the own user's but state 0 means the seat is not taken, so the name
    // alone must not set the index.
    rig.root->SetPaySeat(1, 0, 0, 10, L"我");
    EXPECT_EQ(-1, g_RoomState.selfSeatIndex);
    rig.root->SetPaySeat(1, 1, 0, 10, L"我");
    EXPECT_EQ(1, g_RoomState.selfSeatIndex);

    // The anchor going off air disables the big seats on their next second.
    g_RoomState.anchorLive = 0;
    rig.Timer(1000);
    EXPECT_FALSE(big().Seat(0).IsEnableWindow());
}

// A holder whose picture cannot be shown (none, or the error page a picture server sent instead)
// keeps the default avatar: the open seat's picture beneath (the free seats' "免") never shows
// through a held seat, on either table.
TEST_F(PaySeats, AHolderWhosePictureDoesNotLoadShowsTheDefaultAvatar) {
    TempFolder folder;
    folder.Write("BOB.png", "<!DOCTYPE html><html><body><h1>no picture</h1></body></html>");
    const std::wstring errorPage = (folder.Path() / "BOB.png").wstring();
    // Looks through all matching windows, as a seat may hold the default avatar more than once;
    // one visible match is enough.
    auto showsDefault = [](const Kite2DWindows& seat) {
        for (Kite2DWindows* avatar : screen::AllWithPicture(seat, L"avatar_default.png"))
            if (avatar->IsShowWindow()) return true;
        return false;
    };
    // The empty path stands for no picture at all. The second path names an existing .png file
    // whose content is HTML, so it fails at decoding and not at opening.
    for (const std::wstring& file : {std::wstring(), errorPage}) {
        SCOPED_TRACE(file.empty() ? "no file" : "an error page");
        for (int index : {0, 2}) {
            rig.root->SetPaySeat(index, 1, 60, 100, L"鲍勃");
            rig.root->SetPaySeatAvatar(index, file);
            EXPECT_TRUE(showsDefault(small().Seat(index))) << "small seat " << index;
            EXPECT_TRUE(showsDefault(big().Seat(index))) << "big seat " << index;
        }
    }
}

}  // namespace
