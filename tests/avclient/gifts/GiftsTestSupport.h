#pragma once
// What the gift, seat, car and player tests share: real pointer clicks on the root panel and the
// kept posts parsed back.

#include "ChatScreen.h"
#include "RoomScreen.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "chat/ChatRows.h"
#include "chat/PanelChatMsg.h"
#include "gifts/GiftDialog.h"
#include "gifts/PanelPropPresent.h"
#include "gifts/PropCells.h"
#include "gifts/SeatPopups.h"
#include "gifts/TransportTaxiTableKick.h"
#include "gifts/TransportPark.h"
#include "gifts/TransportTaxi.h"
#include "gifts/TransportTaxiTable.h"

#include "kite2d/Kite2DLineEdit.h"
#include "kite2d/Kite2DStatic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace giftstest {

using screen::CentreOf;
using screen::ClickAt;
using screen::Pictured;

// Moves the pointer to the window's middle and clicks there.
inline void Click(AVClientMainDlg& root, const Kite2DWindows& w) { ClickAt(root, CentreOf(w)); }

// The user as a viewer with ten million coins, at the table of the anchor whose room it is.
inline void ViewerAtTheAnchorsTable() {
    RoomState& s = g_RoomState;
    s.selfAccount = "viewer001";
    s.selfNickName = L"我";
    s.currentTable = "anchor001";
    s.targetAccount = "anchor001";
    s.selfCoins = 10000000;
}

// The control of kind T below `root` showing `text`, as the user finds it; the test stops with a
// failure when there is none.
template <class T = Kite2DWindows>
T& Showing(const Kite2DWindows& root, std::wstring_view text) {
    if (T* found = dynamic_cast<T*>(screen::WithText(root, text))) return *found;
    throw std::runtime_error("no control shows the text asked for");
}

// Whether a shown label below `root` (edits left out) reads exactly `text`; a failure lists the
// labels shown.
inline testing::AssertionResult ShowsLabel(const Kite2DWindows& root, std::wstring_view text) {
    testing::Message shown;
    for (Kite2DStatic* label : screen::All<Kite2DStatic>(root)) {
        if (!label->IsVisible()) continue;
        if (text == label->GetText()) return testing::AssertionSuccess();
        if (*label->GetText()) shown << testing::PrintToString(std::wstring(label->GetText())) << " ";
    }
    return testing::AssertionFailure() << "shown: " << shown;
}

// The gift panel's own grids in order: the gifts', then the car gifts' (the inventory has its own).
inline Kite2DListCtrl& GiftPanelGrid(PanelPropPresent& panel, size_t n) {
    std::vector<Kite2DListCtrl*> grids;
    for (Kite2DListCtrl* grid : screen::All<Kite2DListCtrl>(panel))
        if (grid->GetParent() == &panel) grids.push_back(grid);
    return *grids.at(n);
}
// The quantity picker's button for that many pieces.
inline Kite2DButton& PickerOption(const SelectPresentNum& picker, int number) {
    return Pictured<Kite2DButton>(picker, L"numb" + std::to_wstring(number) + L"_normal.png");
}

// The gift dialog's two buttons look alike: the one that sends sits right of the amount, the one
// that confirms a dear gift at the left, beside the cancel button.
inline Kite2DButton& GivingButton(const PopDialog_VirtualPropOpt& dialog, bool rightmost) {
    Kite2DButton* found = nullptr;
    for (Kite2DWindows* w : screen::AllWithPicture(dialog, L"giving_button.png")) {
        auto* button = dynamic_cast<Kite2DButton*>(w);
        if (!button) continue;
        const bool further = !found || (button->GetWindowRect().left > found->GetWindowRect().left) == rightmost;
        if (further) found = button;
    }
    if (!found) throw std::runtime_error("the gift dialog shows no giving button");
    return *found;
}
inline Kite2DButton& SendButton(const PopDialog_VirtualPropOpt& dialog) { return GivingButton(dialog, true); }
inline Kite2DButton& ConfirmButton(const PopDialog_VirtualPropOpt& dialog) { return GivingButton(dialog, false); }

// The family medal on a player row or the user card: its picture follows the family's medal (and
// dims while the family is left), so it is found by what the medal pictures share.
inline Kite2DButton& FamilyMedal(const Kite2DWindows& panel) {
    for (Kite2DButton* button : screen::All<Kite2DButton>(panel))
        if (screen::PictureOf(*button).find(L"family_ico_") != std::wstring::npos) return *button;
    throw std::runtime_error("no family medal");
}

// The bid dialogs of the paid seats and of the car seats: the edit the bid is typed into and the
// button that takes the seat.
inline Kite2DLineEdit& BidEdit(const Kite2DWindows& dialog) { return *screen::Find<Kite2DLineEdit>(dialog); }
inline Kite2DButton& TakeButton(const PayTableKick& dialog) {
    return Pictured<Kite2DButton>(dialog, L"qiang_button.png");
}
inline Kite2DButton& TakeButton(const TransportTaxiTableKick& dialog) {
    return Pictured<Kite2DButton>(dialog, L"occupy_btn.png");
}

// The car park's seat panels in order, found by kind.
inline TransportTaxiTable& SeatPanel(const TransportPark& park, int index) {
    return *screen::All<TransportTaxiTable>(park).at(index);
}
inline Kite2DButton& SelectButton(const TransportTaxi& car) {
    return Pictured<Kite2DButton>(car, L"occupy_seat_btn.png");
}
inline Kite2DButton& OpenButton(const TransportTaxi& car) { return Pictured<Kite2DButton>(car, L"open_seat_btn.png"); }
// The highlight of the selected car.
inline Kite2DWindows& CarCover(const TransportTaxi& car) { return Pictured(car, L"auto_active_cover.png"); }
inline Kite2DButton& SeatButton(const TransportTaxiTable& seat) {
    return Pictured<Kite2DButton>(seat, L"auto_seat_btn.png");
}
// The occupant's avatar on a car seat: the 40 by 40 picture in the seat's middle.
inline Kite2DStatic& SeatAvatar(const TransportTaxiTable& seat) {
    const Kite2DRect& r = seat.GetWindowRect();
    for (Kite2DStatic* picture : screen::All<Kite2DStatic>(seat)) {
        const Kite2DRect& p = picture->GetWindowRect();
        if (p.left == r.left + 37 && p.top == r.top + 37 && p.Width() == 40 && p.Height() == 40) return *picture;
    }
    throw std::runtime_error("the seat has no avatar");
}
// Whether a paint of `root` draws the take-over ring over the seat's middle; the paint is one of
// the ring's steps.
inline bool RingTurns(Kite2DWindows& root, const TransportTaxiTable& seat) {
    const Kite2DRect& r = seat.GetWindowRect();
    const screen::ScreenReader shown(root);
    for (const std::wstring& name : shown.PicturesIn(Kite2DRect(r.left + 57, r.top + 57, r.left + 59, r.top + 59)))
        if (screen::SamePicture(name, L"a_autoseat.png")) return true;
    return false;
}

// The jackpot help's podium as the user reads it, left to right: the second, the first and the
// third place (the labels of its lowest row).
inline std::vector<std::wstring> Podium(const Kite2DWindows& help) {
    std::vector<Kite2DStatic*> labels = screen::All<Kite2DStatic>(help);
    int row = 0;
    for (const Kite2DStatic* label : labels) row = std::max(row, label->GetWindowRect().top);
    labels.erase(std::remove_if(labels.begin(), labels.end(),
                                [row](const Kite2DStatic* label) { return label->GetWindowRect().top != row; }),
                 labels.end());
    std::sort(labels.begin(), labels.end(), [](const Kite2DStatic* a, const Kite2DStatic* b) {
        return a->GetWindowRect().left < b->GetWindowRect().left;
    });
    std::vector<std::wstring> names;
    for (const Kite2DStatic* label : labels) names.emplace_back(label->GetText());
    return names;
}

// The texts shown inside `root`, whether or not `root` itself is on view (a seat of a table behind
// another tab), in tree order, empty ones left out.
inline std::vector<std::wstring> TextsShownIn(const Kite2DWindows& root) {
    std::vector<std::wstring> texts;
    for (Kite2DWindows* w : screen::Tree(root)) {
        bool shown = true;
        for (const Kite2DWindows* p = w; p && p != &root && shown; p = p->GetParent()) shown = p->IsShowWindow();
        std::wstring text = screen::TextOf(*w);
        if (shown && w != &root && !text.empty()) texts.push_back(std::move(text));
    }
    return texts;
}

// Every post as (code, payload parsed as M).
template <class M>
std::vector<std::pair<uint32_t, M>> PostedAs(const KeptCommands& commands) {
    std::vector<std::pair<uint32_t, M>> posted;
    for (const auto& [code, body] : commands.Posted()) {
        M message;
        EXPECT_TRUE(message.ParseFromString(body)) << code;
        posted.emplace_back(code, message);
    }
    return posted;
}

// The payment prompt opened over `dialog`: the dialog stays open beneath it, also over a tick, and
// is active again, still open, once the prompt's close button is clicked, so that the user can
// lower the amount.
inline void CheckPromptOver(AVClientMainDlg& root, PaymentExchange& prompt, Kite2DWindows& dialog) {
    ASSERT_TRUE(prompt.IsShowWindow());
    EXPECT_TRUE(dialog.IsShowWindow());
    root.Delivery_Timer(1000);
    EXPECT_TRUE(dialog.IsShowWindow());
    Click(root, Pictured(prompt, L"header_close.png"));
    root.Delivery_Timer(1000);
    EXPECT_FALSE(prompt.IsShowWindow());
    EXPECT_TRUE(dialog.IsShowWindow());
    EXPECT_TRUE(dialog.IsActiveChild());
}

// A bid typed into a seat's bid dialog with that many coins held, and what follows.
struct BidCase {
    const wchar_t* bid;
    int64_t coins;
    bool prompt;               // the payment prompt opens over the dialog
    const wchar_t* editAfter;  // the edit's text afterwards, when checked
    int posted;                // the bid posted, or -1 for nothing
};

// For each case: opens the dialog (`open`), types the bid and takes it, then checks the prompt,
// the edit and the posts, whose bids `postedBids` reads back (checking their other fields).
template <class Dialog>
void CheckBids(AVClientMainDlg& root, KeptCommands& commands, Dialog& dialog, const std::function<void()>& open,
               const std::vector<BidCase>& cases, const std::function<std::vector<int>()>& postedBids) {
    for (const BidCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "bid " << std::string(c.bid, c.bid + std::wcslen(c.bid)) << " with "
                                        << c.coins);
        commands.Clear();
        g_RoomState.selfCoins = c.coins;
        roomscreen::SendersPayment(root).ShowWindow(0);
        open();
        ASSERT_TRUE(dialog.IsShowWindow());
        BidEdit(dialog).SetText(c.bid);
        Click(root, TakeButton(dialog));
        EXPECT_EQ(c.prompt, roomscreen::SendersPayment(root).IsShowWindow());
        if (c.prompt) {
            EXPECT_EQ(dialog.GetWindowRect(), roomscreen::SendersPayment(root).GetWindowRect());
            CheckPromptOver(root, roomscreen::SendersPayment(root), dialog);
        }
        if (c.editAfter) {
            EXPECT_EQ(std::wstring(c.editAfter), BidEdit(dialog).GetText());
        }
        const std::vector<int> bids = postedBids();
        if (c.posted < 0) {
            EXPECT_TRUE(bids.empty());
            continue;
        }
        EXPECT_EQ(std::vector<int>{c.posted}, bids);
        EXPECT_FALSE(dialog.IsShowWindow());
    }
}

// The text of the chat's last row when it is a tip, else "<none>".
inline std::wstring LastChatTip(AVClientMainDlg& root) {
    std::vector<Kite2DListItem*> rows = root.Chat()->PublicList().Items();
    auto* row = rows.empty() ? nullptr : dynamic_cast<ChatMsgBanned*>(rows.back());
    return row ? chatscreen::TipOf(*row) : L"<none>";
}

}  // namespace giftstest
