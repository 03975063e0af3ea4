// Every text of the room reads at 4.5:1 against what lies behind it, in the states where it was
// found not to: each state reached in the real root panel as its user reaches it, each text found
// by what it says and measured from the pixels the paint left.
#include "ChatScreen.h"
#include "Legibility.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "chat/EnterVIPTableDlg.h"
#include "chat/PanelChatMsg.h"
#include "chat/SelectFavorites.h"
#include "games/ToolPresent.h"
#include "gifts/GiftDialog.h"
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

// One row of the tables below: a state of the room and the texts that must read in it. Each row
// runs as a test of its own.
struct TextCase {
    const char* name;
    // Brings the room to the state; returns the window the texts lie in.
    std::function<Kite2DWindows&(AVClientMainDlg&)> reach;
    // Looked for one after another below the window `reach` returned. A text that is missing,
    // hidden or not drawn ends the test, so those after it are not measured.
    std::vector<std::wstring> texts;
};

// GoogleTest finds this by argument-dependent lookup and prints the name; without it a failing
// case would be shown as the raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class ReadableText : public testing::TestWithParam<TextCase> {
protected:
    ReadableText() {
        // The rig, a member, is built before this body runs and replaces g_RoomState with a fresh
        // one, so the nickname can only be set from here on. The JackpotAward case names the same
        // nickname as the winner.
        g_RoomState.selfNickName = L"观众甲";
        rig.root->ShowRoom(0, 0, 0, 0);
    }
    // Built anew for each case, so no state reached by one is left over for the next.
    RoomUiRig rig;
};

// Takes two measures of each text: the share of what lies behind it that stays under the ratio,
// and the contrast of its glyphs as drawn. Both are needed, since a mean over the glyphs could
// hide a patch of bad background.
TEST_P(ReadableText, ReadsAgainstWhatLiesBehind) {
    Kite2DWindows& where = GetParam().reach(*rig.root);
    ASSERT_TRUE(where.IsVisible());
    for (const std::wstring& text : GetParam().texts) {
        std::string utf8;
        WideToUtf8(text, &utf8);
        // The checks in the loop fail at the same line whichever text is at fault; the trace adds
        // which one it was.
        SCOPED_TRACE(utf8);
        Kite2DWindows* label = screen::WithText(where, text);
        ASSERT_NE(nullptr, label);
        ASSERT_TRUE(label->IsVisible());
        // A fraction and not a percentage: 0.25 would be reported as 25% by the message below.
        const double under = legibility::ShareUnder(rig, *label);
        // A negative share means that the paint left no such text. It would pass the upper bound
        // that follows, so it has to be ruled out first.
        ASSERT_GE(under, 0) << "not drawn";
        // An expectation and not an assertion, so that the glyphs and the remaining texts are
        // still measured after a failure.
        EXPECT_LE(under, legibility::kUnreadableShare) << under * 100 << "% of what lies behind under 4.5:1";
        EXPECT_GE(legibility::GlyphContrast(rig, *label), legibility::kReadable) << "its glyphs read fainter";
    }
}

Kite2DWindows& CoinToolWithReceivers(AVClientMainDlg& root) {
    auto* tool = screen::Find<ToolPresent>(root);
    tool->ShowWindow(1);
    // Each receiver's name and amount come back in one expected line: the entry with 1000 has to
    // read as "观众乙    发    1000游戏币".
    root.StartToolPresent({{11, L"观众乙", 1000}, {12, L"观众丙", 2000}});
    return *tool;
}

Kite2DWindows& PublicCountOverPrivateTab(AVClientMainDlg& root) {
    PanelChatMsg& chat = *root.Chat();
    const chatscreen::ChatOnScreen ui(chat);
    // The private tab has to be in front before the notice comes, so that the notice arrives on a
    // tab the user is not looking at.
    root.OnLButtonClk(ui.PrivateTab().GetIDItem(), 0);
    root.AddChatNotice(L"新消息");
    // Delivers the unread timer's tick by hand instead of waiting for it. One notice has come in,
    // hence the expected text "1".
    root.Delivery_Timer(PanelChatMsg::kUnreadTimer);
    return chat;
}

Kite2DWindows& VipTicketCard(AVClientMainDlg& root) {
    root.OnLButtonClk(screen::WithPicture(root, L"header_anchor_normal.png")->GetIDItem(), 0);
    // The last two numbers come back in the card's texts: 1 ticket held and 3 needed to enter.
    root.SetVIPRoomStatus("v1", 6001, 1, 3);
    return *screen::Find<EnterVIPTableDlg>(root);
}

INSTANTIATE_TEST_SUITE_P(Room, ReadableText,
                         testing::Values(TextCase{"JackpotAward",
                                                  [](AVClientMainDlg& root) -> Kite2DWindows& {
                                                      // The amount 1010 is expected through FormatMoney,
                                                      // so the case follows the product's own way of
                                                      // writing sums.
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

// The words and marks drawn in a quiet button's picture read on the white card the button lies on:
// the red-packet make dialog's, the gift dialog's and the favourites'.
struct WordsCase {
    const char* name;
    // Opens the card; returns it.
    std::function<Kite2DWindows&(AVClientMainDlg&)> open;
    // The picture's file name, by which the test finds the button on the card.
    const wchar_t* picture;
};

void PrintTo(const WordsCase& c, std::ostream* out) { *out << c.name; }

// Holds no rig: the test body builds one, because the anchor's data must be set between building
// it and showing the room.
class ReadableWords : public testing::TestWithParam<WordsCase> {};

TEST_P(ReadableWords, ReadOnTheCard) {
    RoomUiRig rig;
    // Comes after the rig, whose constructor clears g_RoomState, and before ShowRoom. The key is
    // the same one that currentTable gets below.
    g_RoomState.anchors["anchor001"].account = "anchor001";
    g_RoomState.anchors["anchor001"].nickName = L"主播1";
    g_RoomState.currentTable = "anchor001";
    rig.root->ShowRoom(0, 0, 0, 0);
    Kite2DWindows& card = GetParam().open(*rig.root);
    ASSERT_TRUE(card.IsVisible());
    Kite2DButton& button = screen::Pictured<Kite2DButton>(card, GetParam().picture);
    ASSERT_TRUE(button.IsVisible());
    EXPECT_GE(legibility::WordsContrast(rig, button), legibility::kReadable);
}

INSTANTIATE_TEST_SUITE_P(Room, ReadableWords,
                         testing::Values(WordsCase{"RedPacketCancel",
                                                   [](AVClientMainDlg& root) -> Kite2DWindows& {
                                                       root.ShowPopup(RoomPopup::RedPacketSetting);
                                                       return *screen::Find<RedPacketSetting>(root);
                                                   },
                                                   L"hongbao_setting_cancel_btn.png"},
                                         WordsCase{"GiftDialogCancel",
                                                   [](AVClientMainDlg& root) -> Kite2DWindows& {
                                                       auto& dialog = *screen::Find<PopDialog_VirtualPropOpt>(root);
                                                       // Left, top, width and height: the dialog reaches
                                                       // from 243 to 479 across and from 358 to 470 down.
                                                       dialog.MoveWindow(243, 358, 236, 112);
                                                       dialog.ShowWindow(1);
                                                       dialog.ShowConfirmState();
                                                       return dialog;
                                                   },
                                                   L"giving_cancel_button.png"},
                                         WordsCase{"FavouritesCancel",
                                                   [](AVClientMainDlg& root) -> Kite2DWindows& {
                                                       // Entered before the window is shown, under the key
                                                       // of the anchor the test has set up.
                                                       g_RoomState.favoriteAnchors["anchor001"] = 2;
                                                       auto& favourites = *screen::Find<SelectFavorites>(root);
                                                       favourites.ShowWindow(1);
                                                       return favourites;
                                                   },
                                                   L"cancel_collection_btn.png"}),
                         [](const testing::TestParamInfo<WordsCase>& info) { return info.param.name; });

}  // namespace
