// The chat panel, the viewer list and the fly-screen sender alone with a recording host: rows
// naming a user report to their panel, and what the panels ask of the room goes to the host.

#include "ChatScreen.h"
#include "HostedPanelRig.h"

#include "chat/ChatContent.h"
#include "chat/ChatRows.h"
#include "chat/FlyScreenSenders.h"
#include "chat/PanelChatMsg.h"
#include "gifts/PlayerLists.h"

#include "PtInner.pb.h"
#include "core/worker/PanelCommands.h"
#include "panel/RoomState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A row of a user, added by its panel, and its ban and private-chat buttons.
struct UserRow {
    // Not owned here: the row sits in its panel's list, so the pointer is good only while that
    // list keeps the row.
    Kite2DListBoxItem* row;
    // Control ids, passed to the row's OnLButtonClk as a click on that button would be, so no
    // mouse position or paint is needed.
    unsigned ban, privateChat;
};

// One kind of user row: the name becomes the test's suffix, so it must be unique and hold only
// letters, digits or underscores.
struct RowCase {
    const char* name;
    // Must add a user with account fan01 and nickname 粉丝, since the shared test body expects
    // exactly these at the host.
    std::function<UserRow(HostedPanelRig&)> add;
};

class UserRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(UserRows, ReportBanAndPrivateChatThroughTheirPanelsHost) {
    HostedPanelRig hosted;
    // Set before the row is added, so that panel and row find an anchor whose account differs from
    // the row's user.
    g_RoomState.selfIsAnchor = 1;
    g_RoomState.selfAccount = "anchor001";
    const UserRow user = GetParam().add(hosted);
    user.row->OnLButtonClk(user.ban, 0);
    user.row->OnLButtonClk(user.privateChat, 0);
    // Two clicks but one post: the ban goes out as a serialized command, while the private chat
    // reaches the host as a direct call, checked last.
    ASSERT_EQ(1u, hosted.host.posts.size());
    EXPECT_EQ(PanelCommand::ChatBan, hosted.host.posts[0].first);
    PtInner::PlayerChatBanned ban;
    ASSERT_TRUE(ban.ParseFromString(hosted.host.posts[0].second));
    EXPECT_EQ("fan01", ban.username());
    EXPECT_EQ((std::vector<std::string>{"OpenPrivateChat(fan01,粉丝)"}), hosted.host.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, UserRows,
    ::testing::Values(RowCase{"ChatRow",
                              [](HostedPanelRig& hosted) {
                                  PanelChatMsg& chat = hosted.Add<PanelChatMsg>(hosted.host);
                                  chat.AddPublicMsg("fan01", L"粉丝", 0, chat::BuildPicture("fan01", "", L"x"));
                                  auto* row = dynamic_cast<ChatMsgPublic*>(chat.PublicList().Items().back());
                                  // ASSERT_NE returns without a value, which does not compile in a
                                  // lambda returning UserRow.
                                  EXPECT_NE(nullptr, row);
                                  return UserRow{row, chatscreen::Pictured(*row, chatscreen::kBanButton).GetIDItem(),
                                                 chatscreen::Pictured(*row, chatscreen::kPrivateButton).GetIDItem()};
                              }},
                      RowCase{"ViewerRow",
                              [](HostedPanelRig& hosted) {
                                  PlayerListDlg& players = hosted.Add<PlayerListDlg>(hosted.host);
                                  players.AddPlayer("fan01", L"粉丝", 3);
                                  auto* row = dynamic_cast<PlayerListItem*>(players.List().Items().back());
                                  EXPECT_NE(nullptr, row);
                                  const unsigned forbid =
                                      screen::WithPicture(*row, L"forbidpost_normal.png")->GetIDItem();
                                  const unsigned chat = screen::WithPicture(*row, L"chat_private.png")->GetIDItem();
                                  return UserRow{row, forbid, chat};
                              }}),
    [](const testing::TestParamInfo<RowCase>& info) { return info.param.name; });

TEST(HostedFlyScreen, AShortfallTipsAndOpensTheRoomsPaymentAtTheSendersCorner) {
    HostedPanelRig hosted;
    // Level and coins are both set too low, so a single SendText has to report the two shortfalls
    // one after the other.
    g_RoomState.selfLevel = 9;
    g_RoomState.selfCoins = 5000;
    PopDialog_FlyScreen& sender = hosted.Add<PopDialog_FlyScreen>(hosted.host);
    sender.MoveWindow(100, 100, 400, 300);
    chatscreen::MessageEditor(sender).AddText(L"ab");
    sender.SendText();
    const Kite2DRect& r = sender.GetWindowRect();
    // The payment's place is counted from the sender's bottom right corner: right 400 and bottom
    // 300 give (162, 187, 398, 300).
    const std::string payment =
        "ShowPayment(" + RecordingHost::Rect(Kite2DRect(r.right - 238, r.bottom - 113, r.right - 2, r.bottom)) + ")";
    // The whole list is compared, so the order counts, level before coins, and an extra call fails
    // too.
    EXPECT_EQ((std::vector<std::string>{"ShowTip(您当前等级不够)", payment, "ShowTip(您当前金币不够)", payment}),
              hosted.host.calls);
    EXPECT_TRUE(hosted.host.posts.empty());
}

}  // namespace
