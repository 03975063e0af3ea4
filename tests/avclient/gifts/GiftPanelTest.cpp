// The gift panel, its cells, tooltip, quantity picker, gift dialog, payment prompts and inventory
// inside the real root panel on an offscreen device; posts are read back from the kept queue.
#include "GiftsTestSupport.h"

#include "chat/ChatRows.h"
#include "chat/PanelChatMsg.h"
#include "gifts/GiftDialog.h"
#include "gifts/GiftPages.h"
#include "gifts/PanelPropPresent.h"
#include "gifts/PropCells.h"
#include "gifts/PropStorePack.h"

#include "PtInner.pb.h"
#include "core/worker/PanelCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The gift dialog's clock in milliseconds, moved only by hand. It is not reset between tests, so a
// test that sends again first adds 1000 to get clear of the dialog's 200 ms repeat guard.
uint32_t g_tick = 1000;
uint32_t TestTick() { return g_tick; }

// One posted gift command. The code is kept beside the body because ordinary and timed gifts share
// the same message type and differ only in the code they are posted under.
struct Gift {
    uint32_t code = 0;
    PtInner::PresentGift body;
};

// Starts each test as a viewer at the anchor's table, with the anchor as the receiver. Tests that
// need the anchor's side change the global room state themselves.
class GiftPanel : public ::testing::Test {
protected:
    void SetUp() override {
        PopDialog_VirtualPropOpt::SetTickSource(TestTick);
        giftui::SetPageOpener([this](const std::wstring& address) { opened.push_back(address); });
        RoomState& s = g_RoomState;
        s.selfAccount = "viewer001";
        s.selfNickName = L"观众";
        s.currentTable = "anchor001";
        s.currentAnchorName = L"主播一";
        s.targetAccount = "anchor001";
        s.targetNickName = L"主播一";
        rig.root->ShowRoom(0, 0, 0, 0);
    }
    void TearDown() override {
        PopDialog_VirtualPropOpt::SetTickSource(nullptr);
        // The opener set in SetUp captures this fixture, so it has to go before the fixture does;
        // a later call would write into a destroyed vector.
        giftui::SetPageOpener(nullptr);
    }

    PanelPropPresent& panel() { return *rig.root->Gifts(); }
    PopDialog_VirtualPropOpt& dialog() { return *screen::Find<PopDialog_VirtualPropOpt>(*rig.root); }
    PropToolTip& Tooltip() { return *screen::Find<PropToolTip>(*rig.root); }
    Kite2DButton& Control(std::wstring_view picture) { return giftstest::Pictured<Kite2DButton>(panel(), picture); }
    // Grid 0 holds the general gifts and grid 1 the car gifts.
    Kite2DListCtrl& GiftGrid() { return giftstest::GiftPanelGrid(panel(), 0); }
    Kite2DListCtrl& CarGiftGrid() { return giftstest::GiftPanelGrid(panel(), 1); }
    PropStorePack& Inventory() { return *screen::Find<PropStorePack>(panel()); }
    SelectPresentNum& Picker() { return *screen::Find<SelectPresentNum>(*rig.root); }

    // Adds the gift, or gives an existing one a new price and count. In the display mask the bit
    // 0x100 makes the gift visible to viewers: the default 0x10f has it, while 0x00f leaves the
    // gift to the anchor. New entries reach the grids with the next RefreshPropPanel.
    void AddProp(int goodsId, int price, int64_t count = 0, int display = 0x10f) {
        rig.root->SetPropDict(goodsId, 0, display, price, L"礼物" + std::to_wstring(goodsId), L"个");
        rig.root->SetPropCount(goodsId, count);
    }
    void ClickAt(Kite2DPoint p) { giftstest::ClickAt(*rig.root, p); }
    void Click(Kite2DWindows& w) { giftstest::Click(*rig.root, w); }
    void Hover(Kite2DWindows& w) { rig.root->Delivery_MouseMove(giftstest::CentreOf(w)); }
    // Finds the gift's cell, or null when the grid does not list it. The unchecked cast fits the
    // two gift grids only; the inventory's grid holds PropStorePackItem cells.
    PropVirtualItem* Cell(Kite2DListCtrl& grid, int goodsId) {
        for (Kite2DListItem* item : grid.Items()) {
            auto* cell = static_cast<PropVirtualItem*>(item);
            if (cell->PropId() == goodsId) return cell;
        }
        return nullptr;
    }
    std::vector<int> Listed(Kite2DListCtrl& grid) {
        std::vector<int> ids;
        for (Kite2DListItem* item : grid.Items()) ids.push_back(static_cast<PropVirtualItem*>(item)->PropId());
        return ids;
    }
    // Opens the dialog by a click on the gift's cell.
    void Open(int goodsId) {
        // Hidden first, so that the check at the end proves this click opened the dialog and not
        // an earlier one.
        dialog().ShowWindow(0);
        rig.root->RefreshPropPanel();
        PropVirtualItem* cell = Cell(GiftGrid(), goodsId);
        if (!cell) cell = Cell(CarGiftGrid(), goodsId);
        // A failed assertion here leaves only this helper, and the calling test runs on with the
        // dialog closed.
        ASSERT_NE(nullptr, cell) << goodsId;
        // Car gifts are on the second page, so the panel is turned to it before the click, which
        // goes by screen position.
        if (giftui::IsCarGift(goodsId)) Click(Control(L"auto_right_btn.png"));
        Click(*cell);
        ASSERT_TRUE(dialog().IsShowWindow()) << goodsId;
    }
    // Decodes the queue without emptying it: a second call returns the earlier gifts as well, so
    // tests clear the queue before they count afresh.
    std::vector<Gift> Posted() {
        std::vector<Gift> gifts;
        for (const auto& [code, body] : giftstest::PostedAs<PtInner::PresentGift>(rig.commands))
            gifts.push_back(Gift{code, body});
        return gifts;
    }
    std::wstring LastChatTip() { return giftstest::LastChatTip(*rig.root); }

    RoomUiRig rig;
    // Addresses that the panel asked to open, in order; no browser is started.
    std::vector<std::wstring> opened;
};

TEST_F(GiftPanel, SendsCheckCoinsOwnedPiecesAndTheAnchorsConfirmation) {
    // Owned pieces are used before coins. With 5 owned and 8 sent at 10 coins, 3 pieces remain to
    // be paid, which is 30 coins: 20 held leaves a shortage of 10, while 30 is just enough. The
    // confirmation is for the anchor alone and starts above 100000, so exactly 100000 goes
    // straight through.
    struct Case {
        const char* name;
        int anchor;  // the user is the table's anchor, sending to a viewer
        int64_t owned;
        int number, price;
        int64_t coins;
        bool posted;
        const wchar_t* message;  // shown instead of the normal layout, or null
    } cases[] = {
        {"owned pieces are paid first", 0, 5, 8, 10, 20, false, L"游戏币不足，还差10游戏币"},
        {"owned pieces cover it", 0, 5, 3, 10, 0, true, nullptr},
        {"the rest is paid", 0, 5, 8, 10, 30, true, nullptr},
        {"a viewer is never asked", 0, 0, 1, 200000, 300000, true, nullptr},
        {"anchor at the limit", 1, 0, 1, 100000, 200000, true, nullptr},
        {"anchor above the limit", 1, 0, 1, 100001, 200000, false, L"礼物价值超过10万游戏币，确认赠送？"},
        {"nothing chosen", 0, 0, 0, 10, 100, false, nullptr},
        {"largest total", 0, 0, 9999999, 100000, 999999900000, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.commands.Clear();
        // The case before may have sent a gift; without this step the repeat guard would swallow
        // the present one.
        g_tick += 1000;
        RoomState& s = g_RoomState;
        // Account, receiver and role change together, so that the sender is never also the
        // receiver.
        s.selfIsAnchor = c.anchor;
        s.selfAccount = c.anchor ? "anchor001" : "viewer001";
        s.targetAccount = c.anchor ? "viewer002" : "anchor001";
        s.targetNickName = c.anchor ? L"观众二" : L"主播一";
        s.selfCoins = c.coins;
        AddProp(3001, c.price, c.owned);
        Open(3001);
        dialog().SetNumber(c.number);
        // The label shows the full value, owned pieces included. The product is taken in 64 bits
        // because the largest case gives 9999999 * 100000 = 999999900000, far beyond an int.
        EXPECT_TRUE(giftstest::ShowsLabel(dialog(), std::to_wstring(static_cast<int64_t>(c.price) * c.number)));
        Click(giftstest::SendButton(dialog()));
        std::vector<Gift> gifts = Posted();
        // This has to be fatal, as the checks below read the first element.
        ASSERT_EQ(c.posted ? 1u : 0u, gifts.size());
        if (c.posted) {
            EXPECT_EQ(PanelCommand::PresentGift, gifts[0].code);
            EXPECT_EQ(s.targetAccount, gifts[0].body.username_dst());
            EXPECT_EQ(3001, gifts[0].body.propid());
            EXPECT_EQ(c.number, gifts[0].body.number());
            // Only the table's anchor sees the dialog close after a send.
            EXPECT_EQ(!c.anchor, dialog().IsShowWindow());
        }
        // A message takes the place of the normal layout, so the send button must be gone while
        // the dialog itself stays open.
        if (c.message) {
            EXPECT_TRUE(giftstest::ShowsLabel(dialog(), c.message));
            EXPECT_TRUE(dialog().IsShowWindow());
            EXPECT_FALSE(giftstest::SendButton(dialog()).IsShowWindow());
        }
        dialog().ShowWindow(0);
    }
}

TEST_F(GiftPanel, ConfirmPostsAndTheShortageOffersThePages) {
    RoomState& s = g_RoomState;
    s.selfIsAnchor = 1;
    s.selfAccount = "anchor001";
    s.targetAccount = "viewer002";
    s.selfCoins = 1000000;
    // One coin above the limit, with plenty of coins held, so that the confirmation is the only
    // thing that can hold the gift back.
    AddProp(3001, 100001);
    Open(3001);
    // The first click only swaps in the confirmation; the post comes from the confirm button, and
    // as the sender is the anchor the dialog then closes.
    Click(giftstest::SendButton(dialog()));
    ASSERT_TRUE(giftstest::ConfirmButton(dialog()).IsShowWindow());
    EXPECT_TRUE(Posted().empty());
    Click(giftstest::ConfirmButton(dialog()));
    ASSERT_EQ(1u, Posted().size());
    EXPECT_FALSE(dialog().IsShowWindow());

    // Short of coins: the payment and exchange pages, when they are web addresses.
    rig.commands.Clear();
    g_tick += 1000;
    s.selfCoins = 5;
    // The new price is well under the confirmation limit, so 5 coins against 10 lead to the
    // shortage prompt although the sender is still the anchor.
    AddProp(3001, 10);
    s.paymentUrl = L"https://pay.example.com/charge";
    // A local path and not a web address: the click on the exchange button must leave the opened
    // list as it was.
    s.exchangeUrl = L"/usr/bin/xterm";
    Open(3001);
    Click(giftstest::SendButton(dialog()));
    Kite2DWindows& payment = giftstest::Pictured(dialog(), L"giving_payment_button.png");
    ASSERT_TRUE(payment.IsShowWindow());
    Click(payment);
    Click(giftstest::Pictured(dialog(), L"giving_exchange_button.png"));
    EXPECT_EQ((std::vector<std::wstring>{L"https://pay.example.com/charge"}), opened);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(GiftPanel, TheRepeatGuardTheTimedGiftAndCarGifts) {
    g_RoomState.selfCoins = 1000;
    AddProp(3001, 1);
    Open(3001);
    // The second click comes 150 ms after the first and is dropped. The third comes 400 ms after
    // the first and 250 ms after the dropped one, so it is outside the window whichever of them is
    // counted from.
    g_tick = 5000;
    Click(giftstest::SendButton(dialog()));
    g_tick = 5150;
    Click(giftstest::SendButton(dialog()));
    EXPECT_EQ(1u, Posted().size()) << "a second send within 200 ms is taken as done";
    g_tick = 5400;
    Click(giftstest::SendButton(dialog()));
    EXPECT_EQ(2u, Posted().size());

    rig.commands.Clear();
    g_tick += 1000;
    AddProp(3333, 1, 2);
    Open(3333);
    Click(giftstest::SendButton(dialog()));
    std::vector<Gift> gifts = Posted();
    ASSERT_EQ(1u, gifts.size());
    EXPECT_EQ(PanelCommand::TimedGiftPresent, gifts[0].code);
    EXPECT_EQ("anchor001", gifts[0].body.username_dst());
    // The room state keeps the name as a wide string; the message carries it as UTF-8.
    EXPECT_EQ("主播一", gifts[0].body.nickname_dst());

    // A car gift needs a car of one's own.
    rig.commands.Clear();
    g_tick += 1000;
    AddProp(5000, 1);
    Open(5000);
    Click(giftstest::SendButton(dialog()));
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(L"拥有座驾后，才能赠送座驾专属礼物哦！", LastChatTip());
    EXPECT_TRUE(dialog().IsShowWindow());
    rig.root->SetMotoringConfig(1, 11, 4, 500);
    rig.root->SetMotoringList(1, 11, 77, false);
    // The clock has not moved since the refused click, so this also shows that a refusal does not
    // start the repeat window. The dialog needs no reopening once a car is there.
    Click(giftstest::SendButton(dialog()));
    EXPECT_EQ(1u, Posted().size());
}

TEST_F(GiftPanel, GridsOrderTheGiftsAndFollowTheDisplayMask) {
    // Added out of order, so that the expected lists cannot come from insertion order. 6667 is
    // added like the rest, yet neither grid lists it.
    for (int id : {3008, 3001, 1, 3333, 7000, 6667, 5002, 5001}) AddProp(id, 10);
    AddProp(3002, 10, 0, 0x00f);  // for the table's anchor only
    rig.root->RefreshPropPanel();
    EXPECT_EQ((std::vector<int>{1, 3333, 3001, 3008, 7000}), Listed(GiftGrid()));
    EXPECT_EQ((std::vector<int>{5001, 5002}), Listed(CarGiftGrid()));
    EXPECT_EQ(8, GiftGrid().GetColumn());

    g_RoomState.selfIsAnchor = 1;
    g_RoomState.selfAccount = "anchor001";
    rig.root->RefreshPropPanel();
    // 3002 now appears, but behind 3008: the order is not a plain sort by id.
    EXPECT_EQ((std::vector<int>{1, 3333, 3001, 3008, 3002, 7000}), Listed(GiftGrid()));
    // The receiver is still the anchor, who is now the sender too, so another account is chosen
    // before the dialog opens.
    g_RoomState.targetAccount = "viewer002";
    Open(3002);

    // A free gift the user does not own ignores the click.
    dialog().ShowWindow(0);
    AddProp(3010, 0);
    rig.root->RefreshPropPanel();
    Click(*Cell(GiftGrid(), 3010));
    EXPECT_FALSE(dialog().IsShowWindow());
}

TEST_F(GiftPanel, TheTimedGiftShowsItsCountProgressAndSpeedInTheTooltip) {
    AddProp(3333, 1, 7);
    rig.root->RefreshPropPanel();
    PropVirtualItem* cell = Cell(GiftGrid(), 3333);
    ASSERT_NE(nullptr, cell);
    // The bar is 38 high when full and its height is rounded down: 50 gives 19, and 10 gives 3
    // from 3.8. Progress is held between 0 and 100, so 250 still gives 38 and -5 gives 0. The tip
    // adds the speed-up to a base of 100, hence 120% for 20.
    struct Case {
        int progress, speedup, more;
        int bar;
        const wchar_t* tip;
    } cases[] = {{50, 0, 1, 19, L"当前未加速"},
                 {10, 20, 1, 3, L"当前加速120%"},
                 {250, 0, 1, 38, L"当前未加速"},
                 {-5, 0, 0, 0, L"今日人气礼物已全部获得"}};
    for (const Case& c : cases) {
        rig.root->SetTimeGiftProcess(c.progress, c.speedup, c.more);
        rig.Timer(300);
        EXPECT_TRUE(giftstest::ShowsLabel(*cell, L"7"));
        EXPECT_EQ(c.bar, cell->BarHeight()) << c.progress;
        // Leaving the cell first hides the tooltip, so the hover opens it anew with this case's
        // values.
        rig.root->Delivery_MouseMove({0, 0});
        Hover(*cell);
        PropToolTip* tip = &Tooltip();
        ASSERT_TRUE(tip->IsShowWindow());
        EXPECT_TRUE(giftstest::ShowsLabel(*tip, c.tip));
        EXPECT_EQ(c.more ? (c.speedup ? 95 : 95) : 170, tip->GetWindowRect().Width());
        // The tooltip stands directly on the cell's top edge.
        EXPECT_EQ(cell->GetWindowRect().top, tip->GetWindowRect().bottom);
    }
    // The bar is painted in the cell.
    const Kite2DRect& r = cell->GetWindowRect();
    // The last case left the bar empty; it is filled again so that the sampled point near its
    // lower end is covered.
    rig.root->SetTimeGiftProcess(100, 0, 1);
    rig.Timer(300);
    EXPECT_EQ(0xffd1c033u, rig.PaintAndSample(r.right - 5, r.bottom - 6));

    // Any other gift: name, price and held count.
    AddProp(3001, 88, 4);
    rig.root->RefreshPropPanel();
    rig.Timer(300);
    Hover(*Cell(GiftGrid(), 3001));
    EXPECT_TRUE(giftstest::ShowsLabel(Tooltip(), L"名称：礼物3001"));
    EXPECT_TRUE(giftstest::ShowsLabel(Tooltip(), L"单价：88游戏币"));
    EXPECT_TRUE(giftstest::ShowsLabel(Tooltip(), L"持有：4"));
    rig.root->Delivery_MouseMove({0, 0});
    EXPECT_FALSE(Tooltip().IsShowWindow());
}

TEST_F(GiftPanel, TheQuantityPickerFillsTheDialogAndKeepsItOpen) {
    g_RoomState.selfCoins = 10;
    for (int id : {3001, 3333}) {
        SCOPED_TRACE(id);
        AddProp(id, 1);
        Open(id);
        Click(giftstest::Pictured(dialog(), L"arrowdown_normal.png"));
        SelectPresentNum& picker = Picker();
        ASSERT_TRUE(picker.IsShowWindow());
        // The timed gift's picker is 20 higher, which makes room for its extra option.
        EXPECT_EQ(id == 3333 ? 210 : 190, picker.GetWindowRect().Height());
        EXPECT_EQ(id == 3333, giftstest::PickerOption(picker, 25).IsShowWindow()) << "25 only for the timed gift";
        rig.Timer(20);
        EXPECT_TRUE(dialog().IsShowWindow()) << "the picker holds the activation";
        Click(giftstest::PickerOption(picker, 9999));
        EXPECT_FALSE(picker.IsShowWindow());
        EXPECT_EQ(std::wstring(L"9999"), screen::Find<Kite2DLineEdit>(dialog())->GetText());
        // Closing the picker must hand the activation back to the dialog, or this tick would hide
        // it.
        rig.Timer(20);
        EXPECT_TRUE(dialog().IsShowWindow());
        // 9999 pieces are beyond 10 coins.
        Click(giftstest::SendButton(dialog()));
        // At one coin a piece and none owned, 9999 - 10 = 9989 are missing for both gifts.
        EXPECT_TRUE(giftstest::ShowsLabel(dialog(), L"游戏币不足，还差9989游戏币"));
        EXPECT_TRUE(rig.commands.Posted().empty());
        // A click elsewhere takes the activation and the dialog goes.
        ClickAt({900, 300});
        rig.Timer(20);
        EXPECT_FALSE(dialog().IsShowWindow());
        panel().ResetControls(0);
    }
}

TEST_F(GiftPanel, ClosingGivesTheGiftsBackToTheAnchor) {
    // Someone other than the anchor is the receiver, so that the reset on closing can be seen in
    // both account and name.
    g_RoomState.targetAccount = "viewer009";
    g_RoomState.targetNickName = L"别人";
    AddProp(3001, 1);
    Open(3001);
    EXPECT_TRUE(giftstest::ShowsLabel(dialog(), L"赠送给：别人"));
    Click(giftstest::Pictured(dialog(), L"header_close.png"));
    EXPECT_FALSE(dialog().IsShowWindow());
    EXPECT_EQ("anchor001", g_RoomState.targetAccount);
    EXPECT_EQ(L"主播一", g_RoomState.targetNickName);

    // The prompt the other senders open does the same.
    g_RoomState.targetAccount = "viewer009";
    PaymentExchange& prompt = roomscreen::SendersPayment(*rig.root);
    // The prompt is shown by hand here, so it also needs a place and size for the clicks to land
    // on.
    prompt.MoveWindow(300, 300, 236, 113);
    prompt.ShowWindow(1);
    g_RoomState.paymentUrl = L"";
    Click(giftstest::Pictured(prompt, L"giving_payment_button.png"));
    EXPECT_TRUE(opened.empty()) << "an empty address opens nothing";
    Click(giftstest::Pictured(prompt, L"header_close.png"));
    EXPECT_EQ("anchor001", g_RoomState.targetAccount);
}

// An inventory cell's count stands on the cell's bottom band from its left edge: the band carries
// no frame line there, so the count's first digit is not drawn over one.
TEST_F(GiftPanel, InventoryCountsStandClearOfTheCellFrame) {
    AddProp(3001, 10, 27);
    Click(Control(L"inventory_button.png"));
    rig.Timer(300);
    rig.Timer(1000);
    Kite2DListCtrl& grid = *screen::Find<Kite2DListCtrl>(Inventory());
    ASSERT_LE(1, grid.GetItemCount());
    // The last entry is the gift, as the coin entry comes first.
    const Kite2DRect cell = grid.Items()[grid.GetItemCount() - 1]->GetWindowRect();
    // A strip three pixels wide at the left edge, ending three pixels above the bottom so that the
    // frame's own lower line stays out of it.
    const auto band = rig.PaintAndRead(Kite2DRect(cell.left, cell.bottom - 17, cell.left + 3, cell.bottom - 3));
    const uint32_t frame = 0x7C5CFF;  // the cells' violet frame line
    // Counts pixels near the frame's colour by the sum of the three channel differences, ignoring
    // alpha. The margin of 90 also catches slightly blended line pixels, while a white pixel, at
    // 131 + 163 + 0 = 294, is not counted.
    EXPECT_EQ(0, std::count_if(band.begin(), band.end(), [&](uint32_t argb) {
                  int off = 0;
                  for (int shift : {16, 8, 0})
                      off += std::abs(int((argb >> shift) & 0xFF) - int((frame >> shift) & 0xFF));
                  return off < 90;
              }));
}

TEST_F(GiftPanel, TabsPagesAndTheInventory) {
    g_RoomState.paymentUrl = L"http://pay.example.com/";
    g_RoomState.exchangeUrl = L"file:///etc/passwd";
    Click(Control(L"header_charge.png"));
    Click(Control(L"header_exchange.png"));
    EXPECT_EQ((std::vector<std::wstring>{L"http://pay.example.com/"}), opened);

    AddProp(1, 1, 500);
    // Known but not held, so the inventory must leave it out until its count rises.
    AddProp(3001, 10, 0);
    Kite2DButton& inventoryTab = Control(L"inventory_button.png");
    Click(inventoryTab);
    EXPECT_FALSE(inventoryTab.IsEnableWindow());
    EXPECT_TRUE(Inventory().IsShowWindow());
    EXPECT_FALSE(GiftGrid().IsShowWindow());
    Kite2DListCtrl& grid = *screen::Find<Kite2DListCtrl>(Inventory());
    ASSERT_EQ(1, grid.GetItemCount()) << "the coin entry only";
    rig.root->SetPropCount(3001, 3);
    rig.Timer(300);  // the gift cells clear the changed flag on their own
    // The inventory refreshes on this tick, after the changed flag has been cleared, so it has to
    // notice the new count without that flag.
    rig.Timer(1000);
    ASSERT_EQ(2, grid.GetItemCount());
    auto* cell = static_cast<PropStorePackItem*>(grid.Items()[1]);
    EXPECT_EQ(3001, cell->PropId());
    EXPECT_TRUE(giftstest::ShowsLabel(*cell, L"3"));
    rig.root->SetPropCount(3001, 9);
    rig.Timer(300);
    rig.Timer(1000);
    // The cell is read from the grid again, so the check does not depend on the earlier cell
    // object outliving the refresh.
    EXPECT_TRUE(giftstest::ShowsLabel(*grid.Items()[1], L"9"));
    EXPECT_EQ(7, grid.GetColumn());

    // ShowRoom goes back to the gift page; the seat tab only in a game below kind 100.
    for (int kind : {0, 5, 100}) {
        rig.root->ShowRoom(0, 0, kind != 0, kind);
        EXPECT_TRUE(GiftGrid().IsShowWindow());
        EXPECT_FALSE(Inventory().IsShowWindow());
        EXPECT_EQ(kind == 5, Control(L"gifttab_seat_btn.png").IsShowWindow()) << kind;
        EXPECT_EQ(kind != 5, screen::Find<PayTableBig>(*rig.root)->IsShowWindow()) << kind;
    }
}

}  // namespace
