// Every text of the room reads at 4.5:1 against what lies behind it, in the states where it was
// found not to: each state reached in the real root panel as its user reaches it, each text found
// by what it says and measured from the pixels the paint left.
#include "ChatScreen.h"
#include "Legibility.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "chat/EnterVIPTableDlg.h"
#include "chat/PanelChatMsg.h"
#include "games/ToolPresent.h"
#include "gifts/HandselPanels.h"
#include "gifts/RedPackets.h"
#include "panel/RoomState.h"

#include "common/Utilities.h"
#include "kite2d/Kite2DButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct TextCase {
    const char* name;
    // Brings the room to the state; returns the window the texts lie in.
    std::function<Kite2DWindows&(AVClientMainDlg&)> reach;
    std::vector<std::wstring> texts;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class ReadableText : public testing::TestWithParam<TextCase> {
protected:
    ReadableText() {
        g_RoomState.selfNickName = L"观众甲";
        rig.root->ShowRoom(0, 0, 0, 0);
    }
    RoomUiRig rig;
};

TEST_P(ReadableText, ReadsAgainstWhatLiesBehind) {
    Kite2DWindows& where = GetParam().reach(*rig.root);
    ASSERT_TRUE(where.IsVisible());
    for (const std::wstring& text : GetParam().texts) {
        std::string utf8;
        WideToUtf8(text, &utf8);
        SCOPED_TRACE(utf8);
        Kite2DWindows* label = screen::WithText(where, text);
        ASSERT_NE(nullptr, label);
        ASSERT_TRUE(label->IsVisible());
        const double under = legibility::ShareUnder(rig, *label);
        ASSERT_GE(under, 0) << "not drawn";
        EXPECT_LE(under, legibility::kUnreadableShare) << under * 100 << "% of what lies behind under 4.5:1";
        EXPECT_GE(legibility::GlyphContrast(rig, *label), legibility::kReadable) << "its glyphs read fainter";
    }
}

Kite2DWindows& CoinToolWithReceivers(AVClientMainDlg& root) {
    auto* tool = screen::Find<ToolPresent>(root);
    tool->ShowWindow(1);
    root.StartToolPresent({{11, L"观众乙", 1000}, {12, L"观众丙", 2000}});
    return *tool;
}

Kite2DWindows& PublicCountOverPrivateTab(AVClientMainDlg& root) {
    PanelChatMsg& chat = *root.Chat();
    const chatscreen::ChatOnScreen ui(chat);
    root.OnLButtonClk(ui.PrivateTab().GetIDItem(), 0);
    root.AddChatNotice(L"新消息");
    root.Delivery_Timer(PanelChatMsg::kUnreadTimer);
    return chat;
}

Kite2DWindows& VipTicketCard(AVClientMainDlg& root) {
    root.OnLButtonClk(screen::WithPicture(root, L"header_anchor_normal.png")->GetIDItem(), 0);
    root.SetVIPRoomStatus("v1", 6001, 1, 3);
    return *screen::Find<EnterVIPTableDlg>(root);
}

INSTANTIATE_TEST_SUITE_P(Room, ReadableText,
                         testing::Values(TextCase{"JackpotAward",
                                                  [](AVClientMainDlg& root) -> Kite2DWindows& {
                                                      root.ShowHandselWinning(L"观众甲", 1, 1010, 0);
                                                      return *screen::Find<TAGHandselMyAward>(root);
                                                  },
                                                  {L"一等奖", L"游戏币", FormatMoney(1010)}},
                                         TextCase{"CoinToolReceivers",
                                                  CoinToolWithReceivers,
                                                  {L"观众乙    发    1000游戏币", L"观众丙    发    2000游戏币"}},
                                         TextCase{"PublicCountWhilePrivateTabShows", PublicCountOverPrivateTab, {L"1"}},
                                         TextCase{"VipTicketCard",
                                                  VipTicketCard,
                                                  {L"您当前拥有1张VIP门票", L"进入房间需要3张VIP门票",
                                                   L"门票获取方式：向主播索取"}}),
                         [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// The words and marks drawn in a quiet button's picture read on the card the button lies on.
TEST(ReadableWords, TheRedPacketMakeDialogsQuietButtonsRead) {
    RoomUiRig rig;
    rig.root->ShowRoom(0, 0, 0, 0);
    rig.root->ShowPopup(RoomPopup::RedPacketSetting);
    auto* dialog = screen::Find<RedPacketSetting>(*rig.root);
    ASSERT_TRUE(dialog->IsVisible());
    const struct {
        const char* name;
        const wchar_t* picture;
    } buttons[] = {{"取消", L"hongbao_setting_cancel_btn.png"}, {"关闭", L"hongbao_close_btn.png"}};
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.name);
        EXPECT_GE(legibility::WordsContrast(rig, screen::Pictured<Kite2DButton>(*dialog, button.picture)),
                  legibility::kReadable);
    }
}

}  // namespace
