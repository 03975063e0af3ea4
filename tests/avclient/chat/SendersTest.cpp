// The fly-screen and follower senders of the chat panel inside the real root panel on an
// offscreen device: what they post and when they prompt instead.
#include "RoomScreen.h"
#include "ChatScreen.h"
#include "RoomUiRig.h"

#include "chat/FlyScreenSenders.h"
#include "chat/PanelChatMsg.h"
#include "chat/ChatRows.h"
#include "gifts/GiftDialog.h"

#include "PtInner.pb.h"
#include "common/Utilities.h"
#include "core/worker/PanelCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One entry of a message's item list. The defaulted comparison makes EXPECT_EQ on two vectors
// check type, content, count and order together. In the typed lines below, type 0 is text and type
// 1 a picture; in a follower list, type 0 carries the number of a stock sentence and type 1 the
// user's own sentence.
struct Item {
    int type;
    std::string content;
    bool operator==(const Item&) const = default;
};

std::vector<Item> ItemsOf(const PtInner::RichEditContent& content) {
    std::vector<Item> items;
    for (const auto& i : content.listmsg()) items.push_back({i.type(), i.content()});
    return items;
}

class Senders : public ::testing::Test {
protected:
    // The table is named before the room is shown. The commands are cleared last, so whatever
    // showing the room may post is not counted by a test.
    void SetUp() override {
        g_RoomState.currentTable = "anchor001";
        rig.root->ShowRoom(0, 0, 0, 0);
        rig.commands.Clear();
    }
    PanelChatMsg& chat() { return *rig.root->Chat(); }
    chatscreen::ChatOnScreen ui() { return chatscreen::ChatOnScreen(chat()); }
    PopDialog_FlyScreen& fly() { return ui().FlySender(); }
    PopDialog_Servant& servant() { return ui().FollowerSender(); }
    // These values live in the global g_RoomState and SetUp does not set them, so a test whose
    // outcome depends on level, coins or free uses calls this before it sends.
    void Terms(int level, int64_t coins, int flyFree, int followerFree) {
        g_RoomState.selfLevel = level;
        g_RoomState.selfCoins = coins;
        g_RoomState.flyScreenFreeTimes = flyFree;
        g_RoomState.followerFreeTimes = followerFree;
    }
    // The argument is the public list's row count taken before the action, so only rows appended
    // since then are looked at. Rows of other kinds among them are skipped, and the tips come back
    // in list order.
    std::vector<std::wstring> TipsSince(int rows) {
        std::vector<std::wstring> tips;
        std::vector<Kite2DListItem*> items = chat().PublicList().Items();
        for (size_t i = rows; i < items.size(); ++i)
            if (auto* tip = dynamic_cast<ChatMsgBanned*>(items[i])) tips.push_back(chatscreen::TipOf(*tip));
        return tips;
    }
    template <class Message>
    std::vector<Message> Sent(uint32_t code) {
        // Reads every command posted since the last Clear and does not remove them, so a test that
        // sends twice clears in between. A command with another code fails the check. The checks
        // are EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
        std::vector<Message> sent;
        for (const auto& [c, body] : rig.commands.Posted()) {
            EXPECT_EQ(code, c);
            sent.emplace_back();
            EXPECT_TRUE(sent.back().ParseFromString(body));
        }
        return sent;
    }

    RoomUiRig rig;
};

TEST_F(Senders, ChooserOpensBothSenders) {
    // The chooser is opened by a click given to the root, while the two senders are opened by
    // clicks given to the chooser itself.
    rig.root->OnLButtonClk(chatscreen::Pictured(chat(), L"Btn\\chat_btn.png").GetIDItem(), 0);
    PopDialog_FlyServant& chooser = *screen::Find<PopDialog_FlyServant>(chat());
    ASSERT_TRUE(chooser.IsShowWindow());
    chooser.OnLButtonClk(chatscreen::Pictured(chooser, L"Btn\\feiping_btn.png").GetIDItem(), 0);
    EXPECT_TRUE(fly().IsShowWindow());
    chooser.OnLButtonClk(chatscreen::Pictured(chooser, L"Btn\\genban_btn.png").GetIDItem(), 0);
    EXPECT_TRUE(servant().IsShowWindow());
}

TEST_F(Senders, LevelCoinsAndFreeUsesDecideTipsPromptAndPost) {
    const std::wstring level = L"您当前等级不够", coins = L"您当前金币不够";
    // One met term is enough to post, but each unmet one still gives its tip. Level 9 with 50000
    // coins gives the level tip and posts; level 9 with 5000 coins gives both tips and posts
    // nothing. One free use passes with no tip although both terms are unmet, and a count of -1
    // stops the message silently.
    struct Case {
        int level;
        int64_t coins;
        int free;
        std::vector<std::wstring> tips;
        bool posted;
    } cases[] = {{9, 50000, 0, {level}, true}, {9, 5000, 0, {level, coins}, false},
                 {9, 5000, 1, {}, true},       {10, 5000, 0, {coins}, true},
                 {12, 20000, 0, {}, true},     {9, 5000, -1, {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.coins << " " << c.free);
        for (bool follower : {false, true}) {
            rig.commands.Clear();
            // The prompt may still be up from the case before, so it is hidden here; its state
            // after the send then belongs to this case alone.
            roomscreen::SendersPayment(*rig.root).ShowWindow(0);
            // The free uses go to the sender under test and the other one gets 0. A sender that
            // read the other's count would give tips in the case with one free use.
            Terms(c.level, c.coins, follower ? 0 : c.free, follower ? c.free : 0);
            // The list keeps the tips of earlier cases, so the count is taken right before the
            // send.
            const int rows = chat().PublicList().GetItemCount();
            Kite2DPopDialog& sender = follower ? static_cast<Kite2DPopDialog&>(servant()) : fly();
            Kite2DRichEdit& editor = follower ? chatscreen::MessageEditor(servant()) : chatscreen::MessageEditor(fly());
            sender.ShowWindow(1);
            editor.AddText(L"ab");
            if (follower)
                servant().SendErrand();
            else
                fly().SendText();
            EXPECT_EQ(c.tips, TipsSince(rows)) << follower;
            EXPECT_EQ(!c.tips.empty(), roomscreen::SendersPayment(*rig.root).IsShowWindow()) << follower;
            EXPECT_EQ(c.posted ? 1u : 0u, rig.commands.Posted().size()) << follower;
            // The sender closes exactly when its message was posted; a refused one stays open.
            EXPECT_EQ(!c.posted, sender.IsShowWindow()) << follower;
            // Text of a refused message can still be in the editor and would join the next case's
            // text.
            editor.SetEmpty();
        }
    }
    // The prompt is 236 wide and 113 high, stands on the sender's bottom edge and ends 2 short of
    // its right edge. For a sender with right 1000 and bottom 600 that is 762, 487, 998, 600.
    const Kite2DRect& r = fly().GetWindowRect();
    EXPECT_EQ(Kite2DRect(r.right - 238, r.bottom - 113, r.right - 2, r.bottom),
              roomscreen::SendersPayment(*rig.root).GetWindowRect());
}

TEST_F(Senders, FlyScreenTextEndsWithADotAndFacesInsertOrSend) {
    // Level 20 and 50000 coins meet both terms, so neither a tip nor the prompt plays a part here.
    Terms(20, 50000, 0, 0);
    fly().ShowWindow(1);
    fly().OnLButtonClk(chatscreen::SendButton(fly()).GetIDItem(), 0);
    EXPECT_TRUE(rig.commands.Posted().empty()) << "an empty editor sends nothing";
    chatscreen::MessageEditor(fly()).AddText(L"ab");
    // With text in the editor, this face joins the line and the sender stays open; nothing is
    // posted until the send button is clicked.
    fly().OnLButtonClk(chatscreen::Face(fly(), 49).GetIDItem(), 0);
    EXPECT_TRUE(rig.commands.Posted().empty());
    EXPECT_TRUE(fly().IsShowWindow());
    fly().OnLButtonClk(chatscreen::SendButton(fly()).GetIDItem(), 0);
    std::vector<PtInner::ChatMsg4FlyScreenPub> sent = Sent<PtInner::ChatMsg4FlyScreenPub>(PanelCommand::FlyScreen);
    ASSERT_EQ(1u, sent.size());
    // The items keep the order of typing, and the dot comes as an item of its own after the
    // picture.
    EXPECT_EQ((std::vector<Item>{{0, "ab"}, {1, "FaceSmall\\49.png"}, {0, "."}}), ItemsOf(sent[0].content()));
    EXPECT_FALSE(fly().IsShowWindow());

    rig.commands.Clear();
    fly().ShowWindow(1);
    fly().OnLButtonClk(chatscreen::FaceTab(fly(), 1).GetIDItem(), 0);
    EXPECT_TRUE(chatscreen::Face(fly(), 1000).IsShowWindow());
    EXPECT_FALSE(chatscreen::Face(fly(), 0).IsShowWindow());
    // The tab in force is shown disabled, so a disabled tab here means a chosen one.
    EXPECT_FALSE(chatscreen::FaceTab(fly(), 1).IsEnableWindow());
    // The editor is empty now, and the click alone posts the picture and closes the sender. No dot
    // follows it, unlike the typed line above.
    fly().OnLButtonClk(chatscreen::Face(fly(), 1000).GetIDItem(), 0);
    sent = Sent<PtInner::ChatMsg4FlyScreenPub>(PanelCommand::FlyScreen);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ((std::vector<Item>{{1, "FaceSmall\\1000.png"}}), ItemsOf(sent[0].content()));
    EXPECT_FALSE(fly().IsShowWindow());

    // Free uses and price are read at every show.
    g_RoomState.flyScreenFreeTimes = 3;
    // Both values change while the sender is hidden, so the texts below can only be right if the
    // show reads them again.
    g_RoomState.flyScreenPrice = 500;
    fly().ShowWindow(1);
    EXPECT_TRUE(chatscreen::ShowsText(fly(), L"免费使用次数：3"));
    EXPECT_TRUE(chatscreen::ShowsText(fly(), L"发布飞屏价格：500 游戏币/次"));
    // The wide text faces of group 4.
    EXPECT_EQ(63, chatscreen::Face(fly(), 3000).GetWindowRect().Width());
    // Groups are counted from 0 here, so the 3 stands for group 4.
    EXPECT_EQ(3000, PopDialog_FlyScreen::FaceCode(3, 0));
}

TEST_F(Senders, FollowerLinesFollowTheLevel) {
    // Levels 10 and 15 give one and two lines. From 18 on the listed counts equal the level less
    // 15, up to 17: level 19 gives 4, level 31 gives 16, level 32 gives 17, and level 40 stays at
    // 17.
    struct Case {
        int level, lines;
    } cases[] = {{9, 0}, {10, 1}, {15, 2}, {18, 3}, {19, 4}, {31, 16}, {32, 17}, {40, 17}};
    for (const Case& c : cases) {
        rig.commands.Clear();
        Terms(c.level, 50000, 0, 0);
        servant().ShowWindow(1);
        chatscreen::MessageEditor(servant()).AddText(L"go");
        const unsigned seed = 7 + c.level;
        // Seeded right before the click, because any other draw in between would shift the
        // sentence numbers. The seed differs by level, 16 for level 9 and 17 for level 10.
        rig.device.Random_Seed(seed);
        servant().OnLButtonClk(chatscreen::SendButton(servant()).GetIDItem(), 0);
        std::vector<PtInner::ChatMsg4BossErrandPub> sent =
            Sent<PtInner::ChatMsg4BossErrandPub>(PanelCommand::FollowerChat);
        ASSERT_EQ(1u, sent.size()) << c.level;
        EXPECT_EQ((std::vector<Item>{{0, "go"}, {0, "."}}), ItemsOf(sent[0].boss()));
        // A second device with the same seed repeats the draws, so the expected numbers need no
        // fixed list. This holds only while the sender makes one Random_Int(0, 31) draw per line,
        // in line order.
        Kite2DDevice same;
        same.Random_Seed(seed);
        std::vector<Item> expected;
        for (int i = 0; i < c.lines; ++i) expected.push_back({0, std::to_string(same.Random_Int(0, 31))});
        EXPECT_EQ(expected, ItemsOf(sent[0].errand())) << c.level;
        // Null content means that the send emptied the editor, so the next level starts from a
        // blank line.
        EXPECT_EQ(nullptr, chatscreen::MessageEditor(servant()).GetContent(0, nullptr));
    }
}

TEST_F(Senders, OwnFollowerSentenceNeedsTheCustomEditor) {
    Terms(12, 50000, 0, 0);
    servant().ShowWindow(1);
    // A ticked box is disabled and the other one enabled, so the checks below read the choice from
    // IsEnableWindow.
    Kite2DWindows& stockBox = chatscreen::FollowerBox(servant(), false);
    Kite2DWindows& ownBox = chatscreen::FollowerBox(servant(), true);
    EXPECT_FALSE(stockBox.IsEnableWindow()) << "stock sentences are ticked at first";
    servant().OnLButtonClk(ownBox.GetIDItem(), 0);
    EXPECT_FALSE(ownBox.IsEnableWindow());
    EXPECT_TRUE(stockBox.IsEnableWindow());
    // Only the upper line is filled in. With the own sentence chosen and its editor empty, the
    // send is refused and the line is kept.
    chatscreen::MessageEditor(servant()).AddText(L"boss");
    servant().OnLButtonClk(chatscreen::SendButton(servant()).GetIDItem(), 0);
    EXPECT_TRUE(rig.commands.Posted().empty());
    EXPECT_NE(nullptr, chatscreen::MessageEditor(servant()).GetContent(0, nullptr)) << "the line stays";

    chatscreen::FollowerOwnEditor(servant()).AddText(L"mine");
    // The kept line goes with this second click, so it is not typed again.
    servant().OnLButtonClk(chatscreen::SendButton(servant()).GetIDItem(), 0);
    std::vector<PtInner::ChatMsg4BossErrandPub> sent = Sent<PtInner::ChatMsg4BossErrandPub>(PanelCommand::FollowerChat);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ((std::vector<Item>{{1, "mine"}}), ItemsOf(sent[0].errand()));

    // The ticked box decides at every show: the own sentence is needed again.
    rig.commands.Clear();
    servant().ShowWindow(1);
    // The choice outlives both the send and the new show; only the sentence has to be typed anew.
    EXPECT_FALSE(ownBox.IsEnableWindow());
    chatscreen::MessageEditor(servant()).AddText(L"boss");
    servant().SendErrand();
    EXPECT_TRUE(rig.commands.Posted().empty());
    chatscreen::MessageEditor(servant()).SetEmpty();

    // Below level 10 the custom editor is not read: the line goes with no followers.
    rig.commands.Clear();
    // Level 9 is under the level term, but 50000 coins are enough to post, as in the first case of
    // the payment table.
    Terms(9, 50000, 0, 0);
    servant().ShowWindow(1);
    chatscreen::MessageEditor(servant()).AddText(L"boss");
    servant().SendErrand();
    sent = Sent<PtInner::ChatMsg4BossErrandPub>(PanelCommand::FollowerChat);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0, sent[0].errand().listmsg_size());
}

}  // namespace
