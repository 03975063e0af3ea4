#pragma once
// What the gift, seat, car and player tests share: real pointer clicks on the root panel and the
// kept posts parsed back.

#include "ChatScreen.h"
#include "RoomScreen.h"
#include "RoomUiRig.h"

#include "chat/ChatRows.h"
#include "chat/PanelChatMsg.h"
#include "gifts/GiftDialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace giftstest {

inline void ClickAt(AVClientMainDlg& root, Kite2DPoint p) {
    root.Delivery_MouseMove(p);
    root.Delivery_LButtonDown(p);
    root.Delivery_LButtonUp(p);
}

inline Kite2DPoint CentreOf(const Kite2DWindows& w) {
    const Kite2DRect& r = w.GetWindowRect();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Moves the pointer to the window's middle and clicks there.
inline void Click(AVClientMainDlg& root, const Kite2DWindows& w) { ClickAt(root, CentreOf(w)); }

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
    Click(root, prompt.CloseButton());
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
        dialog.BidEdit().SetText(c.bid);
        Click(root, dialog.TakeButton());
        EXPECT_EQ(c.prompt, roomscreen::SendersPayment(root).IsShowWindow());
        if (c.prompt) {
            EXPECT_EQ(dialog.GetWindowRect(), roomscreen::SendersPayment(root).GetWindowRect());
            CheckPromptOver(root, roomscreen::SendersPayment(root), dialog);
        }
        if (c.editAfter) {
            EXPECT_EQ(std::wstring(c.editAfter), dialog.BidEdit().GetText());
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
