#pragma once
// What the gift, seat, car and player tests share: real pointer clicks on the root panel and the
// kept posts parsed back.

#include "RoomUiRig.h"

#include "chat/ChatRows.h"
#include "chat/PanelChatMsg.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// The text of the chat's last row when it is a tip, else "<none>".
inline std::wstring LastChatTip(AVClientMainDlg& root) {
    std::vector<Kite2DListItem*> rows = root.Chat()->PublicList().Items();
    auto* row = rows.empty() ? nullptr : dynamic_cast<ChatMsgBanned*>(rows.back());
    return row ? row->Body().GetText() : L"<none>";
}

}  // namespace giftstest
