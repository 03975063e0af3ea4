// The car park and its car seats, filled through the root panel's operations and driven by real
// clicks on an offscreen device.
#include "GiftsTestSupport.h"

#include "gifts/GiftDialog.h"
#include "gifts/SeatPopups.h"
#include "gifts/TransportPark.h"
#include "gifts/TransportTaxi.h"
#include "gifts/TransportTaxiTable.h"
#include "gifts/TransportTaxiTableKick.h"

#include "PtInner.pb.h"
#include "core/worker/PanelCommands.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <string>
#include <vector>

namespace {

// Expected wherever a held seat has no avatar file recorded, including after another occupant's
// picture was shown in the same panel.
const std::wstring kNoAvatar = L"Pic\\avatar_default.png";

// Car and seat notifications are played by calling the root's operations, and results are read
// from three places: the visible widgets, the records in Cars() and the commands collected by the
// rig. Every parked car has a record, but the one set of eight seat panels shows only the selected
// car, so many tests check a record and a panel separately. A car has to be parked before its
// seats are filled, and open before its select button can be clicked.
class CarPark : public ::testing::Test {
protected:
    // The nickname set here is what makes a car parked under 我 the viewer's own. The commands are
    // cleared last, so nothing posted while the list is being opened counts in a test.
    void SetUp() override {
        g_RoomState.selfNickName = L"我";
        g_RoomState.anchorLive = 1;
        g_RoomState.selfCoins = 1000000;
        rig.root->ShowRoom(0, 0, 0, 0);
        rig.root->ClearTransportPark();
        Click(*screen::WithPicture(*rig.root, L"auto_list_spread_btn.png"));
        rig.commands.Clear();
    }
    TransportPark& park() { return *screen::Find<TransportPark>(*rig.root); }
    TransportTaxiTableKick& kick() { return *screen::Find<TransportTaxiTableKick>(*rig.root); }
    TransportTaxiTable& panel(int index) { return giftstest::SeatPanel(park(), index); }
    Kite2DListCtrl& Grid() { return *screen::Find<Kite2DListCtrl>(park()); }
    // What a seat shows in writing: its occupant's nickname, or nothing when free or closed.
    std::vector<std::wstring> SeatTexts(int index) { return screen::VisibleTexts(panel(index)); }
    // A free seat shows no text at all, so an empty nickname has to become an empty list and not a
    // list with one empty string.
    static std::vector<std::wstring> Names(const std::wstring& nickname) {
        return nickname.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{nickname};
    }
    Kite2DWindows& Empty() { return giftstest::Pictured(park(), L"auto_list_default_pic.png"); }
    Kite2DWindows& SeatCover(int index) { return giftstest::Pictured(panel(index), L"auto_seat_cover.png"); }
    static Kite2DWindows& CloseSeats(TransportTaxi& car) { return giftstest::Pictured(car, L"close_seat_btn.png"); }
    Kite2DWindows& NoSelection() { return giftstest::Pictured(park(), L"unselect_default_pic.png"); }
    Kite2DWindows& Closed(int index) { return giftstest::Pictured(panel(index), L"auto_seat_btn_forbid.png"); }
    // The avatar picture a seat shows, the default one when its occupant has none.
    std::wstring Avatar(int index) { return screen::PictureOf(giftstest::SeatAvatar(panel(index))); }
    bool RingTurns(int index) { return giftstest::RingTurns(*rig.root, panel(index)); }
    void Click(Kite2DWindows& w) { giftstest::Click(*rig.root, w); }
    // A car of type 301 owned by `owner` at level 12.
    void Park(int id, const std::wstring& owner, int seats, int opened) {
        rig.root->SetTransportTaxi(id, 1, 301, seats, "account", owner, 12, opened);
    }
    // The keys are the car ids as text in list order, so one comparison checks both which cars are
    // parked and their order.
    std::vector<std::string> GridKeys() {
        std::vector<std::string> keys;
        for (Kite2DListItem* cell : Grid().Items()) keys.push_back(cell->GetFindKey());
        return keys;
    }
    // Makes the viewer a car owner. The list entry repeats the pair 2 and 21 that the config
    // introduces.
    void OwnACar() {
        rig.root->SetMotoringConfig(2, 21, 4, 500);
        rig.root->SetMotoringList(2, 21, 88, false);
    }
    // Paints of the whole tree as the window's paint tick does them.
    void Paint(int times) {
        for (int i = 0; i < times; ++i) rig.root->Delivery_Paint();
    }

    RoomUiRig rig;
};

TEST_F(CarPark, CarsParkOnceInTheOrderOfArrivalAndLeave) {
    ASSERT_TRUE(park().IsShowWindow());
    EXPECT_TRUE(Empty().IsShowWindow());
    EXPECT_TRUE(NoSelection().IsShowWindow());
    Park(7, L"甲", 4, 1);
    Park(3, L"乙", 2, 0);
    Park(9, L"丙", 8, 1);
    // Filled before the repeated notification for car 3, so the checks below show that the seats
    // survive it along with the seat count of 2 and the owner 乙.
    rig.root->SetTransportTaxiSeat(3, 1, L"丁", L"", 300);
    rig.root->SetTransportTaxi(3, 1, 302, 6, "other", L"戊", 1, 1);  // parked already: kept as it was
    EXPECT_EQ((std::vector<std::string>{"7", "3", "9"}), GridKeys());
    EXPECT_FALSE(Empty().IsShowWindow());
    const CarSeats& three = park().Cars().at(3);
    EXPECT_EQ(2, three.seatCount);
    EXPECT_EQ(L"乙", three.ownerNickname);
    EXPECT_EQ(L"丁", three.seats[1].nickname);
    EXPECT_EQ(300, three.seats[1].price);
    TransportTaxi& cell = *park().Cell(3);
    EXPECT_TRUE(giftstest::ShowsLabel(cell, L"乙"));
    EXPECT_FALSE(giftstest::SelectButton(cell).IsShowWindow()) << "a closed car cannot be selected";
    EXPECT_FALSE(giftstest::CarCover(cell).IsShowWindow());
    const Kite2DRect& grid = Grid().GetWindowRect();
    EXPECT_EQ(grid.left, park().Cell(7)->GetWindowRect().left);
    // Car 9 is third, at index 2, so it starts two steps of 166 + 8 to the right of the grid's
    // edge: 348.
    EXPECT_EQ(grid.left + 2 * (166 + 8), park().Cell(9)->GetWindowRect().left);

    rig.root->TransportTaxiLeave(7);
    rig.root->TransportTaxiLeave(42);  // not parked: nothing changes
    EXPECT_EQ((std::vector<std::string>{"3", "9"}), GridKeys());
    rig.root->TransportTaxiLeave(3);
    rig.root->TransportTaxiLeave(9);
    EXPECT_TRUE(park().Cars().empty());
    EXPECT_TRUE(Empty().IsShowWindow());

    // Parks one more car so that clearing has something to remove; the list was emptied above by
    // single leaves.
    Park(5, L"甲", 4, 1);
    rig.root->ClearTransportPark();
    EXPECT_EQ(0, Grid().GetItemCount());
    EXPECT_TRUE(Empty().IsShowWindow());
    Click(giftstest::Pictured(park(), L"auto_list_packup_btn.png"));
    EXPECT_FALSE(park().IsShowWindow());
}

// Which button shows depends on owner and state together, while selecting depends on the state
// alone: the viewer's own closed car offers only open, the own open car offers close and select,
// and another's open car offers only select.
TEST_F(CarPark, OnlyTheOwnerOpensAndClosesAndOnlyTheServerChangesTheCell) {
    struct Case {
        const wchar_t* owner;
        int opened;
        bool open, close, select;
        uint32_t posted;  // by a click on the shown open or close button, 0 for none
        const char* icon;
    } cases[] = {
        {L"我", 0, true, false, false, PanelCommand::CarSeatsOpen, "unopen"},
        {L"我", 1, false, true, true, PanelCommand::CarSeatsClose, "open"},
        {L"甲", 0, false, false, false, 0, "unopen"},
        {L"甲", 1, false, false, true, 0, "open"},
    };
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opened << (c.owner == std::wstring(L"我") ? " own" : " other"));
        rig.commands.Clear();
        // A fresh id for each case, 101 to 104, ties the posted id to this car, even when a car of
        // an earlier case is still parked.
        Park(++id, c.owner, 4, c.opened);
        TransportTaxi& cell = *park().Cell(id);
        EXPECT_EQ(c.open, giftstest::OpenButton(cell).IsShowWindow());
        EXPECT_EQ(c.close, CloseSeats(cell).IsShowWindow());
        EXPECT_EQ(c.select, giftstest::SelectButton(cell).IsShowWindow());
        // No case shows both buttons, so at most one command is posted.
        if (c.open) Click(giftstest::OpenButton(cell));
        if (c.close) Click(CloseSeats(cell));
        const auto posted = giftstest::PostedAs<PtInner::TransportTaxiOpt>(rig.commands);
        if (!c.posted) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(1u, posted.size());
        EXPECT_EQ(c.posted, posted[0].first);
        EXPECT_EQ(id, posted[0].second.mounts_id());
        // The click only asks. The button changes when TransportTaxiOpen or TransportTaxiClose
        // arrives, so a request that gets no answer leaves the cell as it was.
        EXPECT_EQ(c.open, giftstest::OpenButton(cell).IsShowWindow()) << "unchanged until the notification";
        // Comes after the last use of the cell, which belongs to the car being removed.
        rig.root->ClearTransportPark();
    }
}

TEST_F(CarPark, SelectionShowsTheSeatsOfTheSelectedCar) {
    // Three seats leave panels 3 to 7 to be shown as closed, and the twelve of the next car are
    // more than the eight panels can show.
    Park(1, L"甲", 3, 1);
    Park(2, L"乙", 12, 1);
    rig.root->SetTransportTaxiSeat(1, 0, L"丙", L"", 200);
    rig.root->SetTransportTaxiAvatar(1, 0, L"丙", L"/avatars/bing.png");
    rig.root->SetTransportTaxiSeat(1, 2, L"丁", L"", 300);
    rig.root->SetTransportTaxiSeat(1, 9, L"戊", L"", 900);  // no such seat
    rig.root->SetTransportTaxiSeat(1, -1, L"戊", L"", 900);
    // Filling seats alone shows nothing; the panels stay hidden until a car is selected.
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(panel(i).IsShowWindow());

    Click(giftstest::SelectButton(*park().Cell(1)));
    EXPECT_TRUE(giftstest::CarCover(*park().Cell(1)).IsShowWindow());
    EXPECT_FALSE(NoSelection().IsShowWindow());
    EXPECT_FALSE(RingTurns(0)) << "a seat already held never plays the take-over";
    // One row for each panel, in one of three states: held with an avatar, free with a seat
    // button, or closed. Seat 1 is free with price 0 because no price was sent for it.
    struct Seat {
        bool closed, seatButton, avatar;
        const wchar_t* nickname;
        int price;
    } seats[] = {
        {false, false, true, L"丙", 200}, {false, true, false, L"", 0}, {false, false, true, L"丁", 300},
        {true, false, false, L"", 0},     {true, false, false, L"", 0}, {true, false, false, L"", 0},
        {true, false, false, L"", 0},     {true, false, false, L"", 0},
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(panel(i).IsShowWindow());
        EXPECT_EQ(seats[i].closed, Closed(i).IsShowWindow());
        EXPECT_EQ(!seats[i].closed, SeatCover(i).IsShowWindow());
        EXPECT_EQ(seats[i].seatButton, giftstest::SeatButton(panel(i)).IsShowWindow());
        EXPECT_EQ(seats[i].avatar, giftstest::SeatAvatar(panel(i)).IsShowWindow());
        EXPECT_EQ(Names(seats[i].nickname), SeatTexts(i));
        EXPECT_EQ(seats[i].price, panel(i).Price());
    }
    EXPECT_EQ(L"/avatars/bing.png", Avatar(0));
    EXPECT_EQ(kNoAvatar, Avatar(2)) << "no picture kept from another seat";

    // A second car shows its own seats, at most eight of them; its seat 0 has no avatar yet.
    rig.root->SetTransportTaxiSeat(2, 0, L"己", L"", 50);
    Click(giftstest::SelectButton(*park().Cell(2)));
    EXPECT_FALSE(giftstest::CarCover(*park().Cell(1)).IsShowWindow());
    EXPECT_TRUE(giftstest::CarCover(*park().Cell(2)).IsShowWindow());
    EXPECT_EQ(kNoAvatar, Avatar(0)) << "not the avatar of car 1's occupant";
    // Panels 3 to 7 were closed for car 1 and must open again for car 2.
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(Closed(i).IsShowWindow()) << i;
    Click(giftstest::SelectButton(*park().Cell(2)));
    EXPECT_TRUE(giftstest::CarCover(*park().Cell(2)).IsShowWindow()) << "selecting it again keeps the highlight";
}

TEST_F(CarPark, SeatChangesFollowTheRecordsWhetherOrNotTheCarIsSelected) {
    Park(1, L"甲", 4, 1);
    Park(2, L"乙", 4, 1);
    Click(giftstest::SelectButton(*park().Cell(1)));
    rig.root->SetTransportTaxiSeat(1, 1, L"丙", L"", 100);
    rig.root->SetTransportTaxiSeat(2, 1, L"丁", L"", 150);  // not selected: records only
    EXPECT_EQ(Names(L"丙"), SeatTexts(1));

    // A picture for an occupant who left meanwhile is dropped.
    rig.root->SetTransportTaxiAvatar(1, 1, L"丁", L"/avatars/ding.png");
    EXPECT_EQ(L"", park().Cars().at(1).seats[1].avatarFile);
    EXPECT_EQ(kNoAvatar, Avatar(1));
    rig.root->SetTransportTaxiAvatar(1, 1, L"丙", L"/avatars/bing.png");
    EXPECT_EQ(L"/avatars/bing.png", Avatar(1));
    // The same seat index on the car that is not selected: only its record changes, and the panel
    // keeps the picture of car 1's occupant.
    rig.root->SetTransportTaxiAvatar(2, 1, L"丁", L"/avatars/ding.png");
    EXPECT_EQ(L"/avatars/ding.png", park().Cars().at(2).seats[1].avatarFile);
    EXPECT_EQ(L"/avatars/bing.png", Avatar(1));

    // Standing up clears the nickname and the avatar and takes over the price sent with it, so the
    // seat shows 120 and not the 100 it was held at.
    rig.root->TransportTaxiStandUp(1, 1, 120);
    EXPECT_EQ(Names(L""), SeatTexts(1));
    EXPECT_EQ(120, panel(1).Price());
    EXPECT_TRUE(giftstest::SeatButton(panel(1)).IsShowWindow());
    EXPECT_FALSE(giftstest::SeatAvatar(panel(1)).IsShowWindow());
    EXPECT_TRUE(park().Cars().at(1).seats[1].avatarFile.empty());

    // Opening removes the highlight and leaves the seats; closing the selected car deselects it.
    std::wstring owner = L"untouched";
    // The owner's nickname comes back through the pointer. The starting text shows whether it was
    // written: it is replaced for a parked car and kept for car 42.
    rig.root->TransportTaxiOpen(1, &owner);
    EXPECT_EQ(L"甲", owner);
    EXPECT_FALSE(giftstest::CarCover(*park().Cell(1)).IsShowWindow());
    EXPECT_TRUE(panel(0).IsShowWindow());
    owner = L"untouched";
    rig.root->TransportTaxiClose(2, &owner);
    EXPECT_EQ(L"乙", owner);
    EXPECT_TRUE(panel(0).IsShowWindow()) << "car 1 stays selected";
    EXPECT_FALSE(NoSelection().IsShowWindow());
    // Closing the selected car ends the selection, so the panels hide, whereas closing car 2 above
    // left them alone.
    rig.root->TransportTaxiClose(1, &owner);
    EXPECT_FALSE(panel(0).IsShowWindow());
    EXPECT_TRUE(NoSelection().IsShowWindow());
    owner = L"untouched";
    rig.root->TransportTaxiOpen(42, &owner);
    rig.root->TransportTaxiOpen(42, nullptr);
    EXPECT_EQ(L"untouched", owner);

    // Removing the selected car hides the seats.
    rig.root->TransportTaxiOpen(2, &owner);
    Click(giftstest::SelectButton(*park().Cell(2)));
    // These were recorded while car 1 was selected, and selecting car 2 now brings them into the
    // panel.
    EXPECT_EQ(Names(L"丁"), SeatTexts(1));
    EXPECT_EQ(L"/avatars/ding.png", Avatar(1));
    rig.root->TransportTaxiLeave(2);
    EXPECT_TRUE(NoSelection().IsShowWindow());
    EXPECT_FALSE(panel(1).IsShowWindow());
}

// The fourth argument of SetTransportTaxiSeat is the nickname of the occupant pushed out. It is
// empty for a plain join, and the ring turns only when it is given and the car is the selected
// one.
TEST_F(CarPark, TheTakeOverRingTurnsOnlyForAKickOnTheSelectedCar) {
    Park(1, L"甲", 4, 1);
    Park(2, L"乙", 4, 1);
    Click(giftstest::SelectButton(*park().Cell(1)));
    rig.root->SetTransportTaxiSeat(1, 0, L"丙", L"", 100);
    rig.root->SetTransportTaxiSeat(2, 0, L"丁", L"丙", 200);
    EXPECT_FALSE(RingTurns(0)) << "a join or a kick elsewhere";
    const Kite2DRect& seat = panel(0).GetWindowRect();
    const int cx = seat.left + 58, cy = seat.top + 58;
    // Sampled before the kick, as the colour that the turning ring has to change at this point.
    const uint32_t still = rig.PaintAndSample(cx, cy);
    rig.root->SetTransportTaxiSeat(1, 0, L"戊", L"丙", 200);
    ASSERT_TRUE(RingTurns(0));
    Paint(38);
    EXPECT_NE(still, rig.PaintAndSample(cx, cy)) << "the ring and the spinning avatar show where they turn";
    std::filesystem::create_directories("roomui-shots");
    // The picture is there to be looked at; no check reads it, and its path is relative to the
    // working directory.
    cairo_surface_write_to_png(rig.device.System_GetBackBuffer(), "roomui-shots/carpark-takeover.png");
    EXPECT_FLOAT_EQ(2.0f, panel(0).TakeOverAngle());
    EXPECT_FLOAT_EQ(0.6f, panel(0).TakeOverScale());
    EXPECT_TRUE(RingTurns(0));
    // A second kick during the turn must not restart it. If it did, the 38 paints below would
    // leave the ring halfway, as the first 38 did, instead of ending it.
    rig.root->SetTransportTaxiSeat(1, 0, L"己", L"戊", 300);  // goes on from where it is
    Paint(37);
    EXPECT_TRUE(RingTurns(0));
    // The loops add up to 38 + 37 + 1 = 76 of the 80 paints, so the others come from the calls
    // between them. Adding or removing a call there can move the step on which the ring ends.
    Paint(1);
    EXPECT_FALSE(RingTurns(0)) << "80 paints of the top layer";
    EXPECT_FLOAT_EQ(0.0f, panel(0).TakeOverAngle());
    Paint(1);
    // A ring that kept invalidating the device after its end would have the window repaint
    // forever.
    EXPECT_FALSE(rig.device.Render_IsInvalid()) << "a finished ring asks for no more paints";
}

// A bid needs a viewer who is not the anchor and not seated, in a live room. Those refusals are
// silent; only a car owner clicking another's car is told why, and on the own car the dialog
// opens.
TEST_F(CarPark, SeatClicksOpenTheBidDialogOnlyWhenAllowed) {
    struct Case {
        const char* name;
        int anchor, live, seated;
        bool ownsCar;
        const wchar_t* carOwner;
        bool opens, tip;
    } cases[] = {
        {"viewer", 0, 1, 0, false, L"甲", true, false},           {"anchor", 1, 1, 0, false, L"甲", false, false},
        {"not live", 0, 0, 0, false, L"甲", false, false},        {"seated", 0, 1, 1, false, L"甲", false, false},
        {"own car elsewhere", 0, 1, 0, true, L"甲", false, true}, {"in the own car", 0, 1, 0, true, L"我", true, false},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.root->ClearMotoringConfig();
        if (c.ownsCar) OwnACar();
        // The room state is global, so each case writes all three fields instead of relying on the
        // case before.
        g_RoomState.selfIsAnchor = c.anchor;
        g_RoomState.anchorLive = c.live;
        g_RoomState.selfSeated = c.seated;
        // A case that opens the dialog leaves it open at its end, which would pass for an opening
        // in the next case.
        kick().ShowWindow(0);
        rig.root->ClearTransportPark();
        Park(++id, c.carOwner, 4, 1);
        rig.root->SetTransportTaxiSeat(id, 3, L"乙", L"", 700);
        Click(giftstest::SelectButton(*park().Cell(id)));
        // Kept so that the silent cases can show that the click added no line to the chat.
        const std::wstring tipBefore = giftstest::LastChatTip(*rig.root);
        Click(giftstest::SeatButton(panel(1)));
        EXPECT_EQ(c.opens, kick().IsShowWindow());
        if (c.tip) {
            const wchar_t* refusal = L"自己有座驾，不能坐到别人的座驾上了哦";
            EXPECT_EQ(refusal, giftstest::LastChatTip(*rig.root));
            // The chat lies under the park: the refusal is said over the seat clicked as well,
            // until the next click.
            const Kite2DRect& area = park().GetWindowRect();
            // The same words are also written to the chat, so only a drawing at or below the
            // park's top edge counts. The rectangle is returned as a copy because the reader ends
            // with the call.
            auto refusalDrawn = [&] {
                const screen::ScreenReader shown(*rig.root);
                for (const screen::ScreenReader::Drawn& text : shown.Texts())
                    if (text.what == refusal && text.at.top >= area.top) return std::optional<Kite2DRect>(text.at);
                return std::optional<Kite2DRect>();
            };
            const std::optional<Kite2DRect> said = refusalDrawn();
            ASSERT_TRUE(said) << "the refusal shows only in the covered chat";
            const Kite2DRect& seat = panel(1).GetWindowRect();
            // The refusal has to lie in the 24 pixels directly above the clicked seat, and not
            // start left of the park.
            EXPECT_LE(said->bottom, seat.top);
            EXPECT_GE(said->top, seat.top - 24);
            EXPECT_GE(said->left, area.left);
            // A spot near the park's bottom edge, used only to make the next click.
            screen::ClickAt(*rig.root, {area.left + 300, area.bottom - 20});
            EXPECT_FALSE(refusalDrawn()) << "the next click closes it";
        } else {
            EXPECT_EQ(tipBefore, giftstest::LastChatTip(*rig.root));
        }
        if (!c.opens) continue;
        // A free seat starts the bid at 0, and the held seat below starts it at its price of 700.
        EXPECT_EQ(std::wstring(L"0"), giftstest::BidEdit(kick()).GetText());
        kick().ShowWindow(0);
        Click(SeatCover(3));  // a held seat: its cover takes the click
        ASSERT_TRUE(kick().IsShowWindow());
        EXPECT_EQ(std::wstring(L"700"), giftstest::BidEdit(kick()).GetText());
        EXPECT_TRUE(giftstest::ShowsLabel(kick(), L"700"));
        const Kite2DRect& seat = panel(3).GetWindowRect();
        // The dialog's lower right corner sits on the seat's upper right corner, and it reaches
        // 195 to the left and 112 up from there.
        EXPECT_EQ(Kite2DRect(seat.right - 195, seat.top - 112, seat.right, seat.top), kick().GetWindowRect());
    }
}

TEST_F(CarPark, TheBidDialogPromptsResetsOrPosts) {
    Park(6, L"甲", 4, 1);
    rig.root->SetTransportTaxiSeat(6, 2, L"乙", L"", 100);
    Click(giftstest::SelectButton(*park().Cell(6)));
    // The seat costs 100. A bid of 500 with 499 coins prompts and keeps the text, while 99 or an
    // empty bid is set back to 100 without a prompt; neither posts. A bid equal to the price or to
    // the coins is enough, so 100 with 100 coins is posted. The largest bid tried is 9999999.
    giftstest::CheckBids(
        *rig.root, rig.commands, kick(), [&] { Click(SeatCover(2)); },
        {
            {L"500", 499, true, L"500", -1},
            {L"9999999", 9999998, true, L"9999999", -1},
            {L"99", 1000, false, L"100", -1},
            {L"", 1000, false, L"100", -1},
            {L"100", 100, false, nullptr, 100},
            {L"9999999", 9999999, false, nullptr, 9999999},
        },
        [&] {
            std::vector<int> bids;
            // Here kick is the parsed message and hides the fixture's method of the same name.
            // Each post must name car 6 and seat 2, the seat whose cover was clicked.
            for (const auto& [code, kick] : giftstest::PostedAs<PtInner::TransportTaxiTableKick>(rig.commands)) {
                EXPECT_EQ(PanelCommand::CarSeatKick, code);
                EXPECT_EQ(6, kick.mounts_id());
                EXPECT_EQ(2, kick.index());
                bids.push_back(kick.cost_coins());
            }
            return bids;
        });
    EXPECT_EQ(Names(L"乙"), SeatTexts(2)) << "the seat changes only by the notification";
}

// Notifications may reach the dialog object while it has no child windows, so each operation has
// to cope with a park that is not there.
TEST(CarParkRoot, OperationsBeforeTheRootIsCreatedChangeNothing) {
    AVClientMainDlg bare;
    std::wstring owner = L"untouched";
    bare.SetTransportTaxi(1, 1, 301, 4, "a", L"甲", 1, 1);
    bare.TransportTaxiOpen(1, &owner);
    bare.SetTransportTaxiSeat(1, 0, L"乙", L"丙", 10);
    bare.SetTransportTaxiAvatar(1, 0, L"乙", L"f.png");
    bare.TransportTaxiStandUp(1, 0, 10);
    // The owner's text stays untouched here too, because the car sent above was not kept anywhere
    // for a later lookup.
    bare.TransportTaxiClose(1, &owner);
    bare.TransportTaxiLeave(1);
    bare.ClearTransportPark();
    EXPECT_EQ(L"untouched", owner);
    // Confirms the premise: the calls above had no park to work on, and none of them created one.
    EXPECT_EQ(nullptr, screen::Find<TransportPark>(bare));
}

}  // namespace
