// The room client program under Xvfb against the scripted room: chat typed and picked as a user
// does reaches the room service, the service's notifications show as rows, lanes and lists, and
// the pickers and pop-ups open where they belong. Each grab is kept under the tests' output folder
// ("roomgui-shots/") and checked at pixels only that state paints.
#include "ClipboardOwner.h"
#include "ChatBytes.h"
#include "LiveStream.h"
#include "RoomGuiRig.h"

#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"
#include "kqprotocol/MessageIds.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using kqpeer::OutFrame;
namespace id = kqid;

// The chat panel in a room without a game: {668, 40, 1024, 738}.
constexpr int kChatL = 668, kChatT = 40, kChatR = 1024, kChatB = 738;
constexpr int kInputX = kChatL + 120, kInputY = kChatB - 26;
constexpr int kPublicTabX = kChatL + 3 + 21, kPrivateTabX = kChatL + 46 + 21, kToolRowY = kChatB - 77 + 11;
constexpr int kSmallFaceButtonX = kChatR - 76 + 12, kBigFaceButtonX = kChatR - 50 + 12;
// The lists: {L + 5, T + 5, R - 5, B - 80}.
constexpr int kListL = kChatL + 5, kListT = kChatT + 5, kListR = kChatR - 5, kListB = kChatB - 80;
// The small emoticons' picker at (R - 310, B - 355): cells of 30 from (6, 26), 36 apart, 8 a row.
constexpr int kSmallPickerL = kChatR - 310, kSmallPickerT = kChatB - 355;
// The big emoticons' picker at (R - 310, B - 408): tabs of 45 x 35; group 3's cells 63 x 40 from
// (8, 43), 71 apart, 4 a row.
constexpr int kBigPickerL = kChatR - 310, kBigPickerT = kChatB - 408;
// The video panel {184, 50, 664, 440}: its display from 32 below its top.
constexpr int kVideoL = 184, kVideoT = 50, kVideoR = 664, kVideoB = 440;
constexpr int kDisplayT = kVideoT + 32;

class ChatGui : public ::testing::Test {
protected:
    void SetUp() override {
        for (uint32_t request : {id::KQAVRoomPubChatReq, id::KQAVRoomPriChatReq})
            rig.Service().Answer(request, {OutFrame::ReplyTo(request, ResultOnly(id::ReplyIdOf(request), 0))});
    }
    void Push(uint32_t messageId, const google::protobuf::MessageLite& notice) {
        rig.Service().Push(OutFrame::Make(messageId, notice.SerializeAsString()));
    }
    // Pixels of a picture's own colour (its fill) in a rectangle of the window.
    int PictureCount(const Screenshot& screen, const wchar_t* name, int left, int top, int right, int bottom) {
        const uint32_t colour = pictures.Colour(name);
        EXPECT_NE(0u, colour) << "no picture";
        return screen.Count(colour, left, top, right, bottom);
    }
    bool Enter() { return rig.Start() && rig.AwaitEntered(); }
    // The room tells everyone at the table, the newcomer too, who joined it: the welcome row,
    // after which the public list follows its newest row. On the client's connection of that
    // index (the first, or the one a re-entry made).
    void Welcome(size_t connection = 0) {
        KQAVRProtocol::KQAVRoomJoinTableNtf joined;
        joined.set_username(rig.Account());
        joined.set_nickname("画面测试");
        joined.set_tableseq("T1");
        rig.Service().Push(OutFrame::Make(id::KQAVRoomJoinTableNtf, joined.SerializeAsString()), connection);
    }
    // The chat panel has shown: its send button in place.
    bool AwaitChat(const std::string& shot) {
        return rig.AwaitScreen(shot, [&](const Screenshot& screen) {
            return PictureCount(screen, L"Btn\\issue_normal.png", kChatR - 47, kChatB - 52, kChatR, kChatB) > 1000;
        });
    }

    ProductPictures pictures;
    RoomGuiRig rig;
};

struct Item {
    int type;
    std::string content;
    bool operator==(const Item& o) const { return type == o.type && content == o.content; }
};

std::vector<Item> ItemsOf(const PtInner::ChatMsgContent& content) {
    std::vector<Item> items;
    for (const auto& item : content.listmsg()) items.push_back({item.type(), item.content()});
    return items;
}

// The items of the first public line the room service received; none when it did not come.
std::vector<Item> PublicLine(RoomGuiRig& rig) {
    const auto sent = rig.Received<KQAVRProtocol::KQAVRoomPubChatReq>(id::KQAVRoomPubChatReq);
    PtInner::ChatMsgContent content;
    if (!sent || !content.ParseFromString(sent->content())) return {};
    return ItemsOf(content);
}

// The items of the first private line the room service received; none when it did not come, or
// did not go to the table's anchor.
std::vector<Item> PrivateLineToTheAnchor(RoomGuiRig& rig) {
    const auto sent = rig.Received<KQAVRProtocol::KQAVRoomPriChatReq>(id::KQAVRoomPriChatReq);
    PtInner::ChatMsgContent content;
    if (!sent || sent->touser() != "anchor001" || !content.ParseFromString(sent->content())) return {};
    return ItemsOf(content);
}

TEST_F(ChatGui, ALineWithAnEmoticonTypedAndPickedReachesThePeerAndComesBackAsARow) {
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(AwaitChat("chat-entered"));
    Welcome();
    ASSERT_TRUE(rig.Click(kInputX, kInputY));
    ASSERT_TRUE(rig.Type("hello "));
    ASSERT_TRUE(rig.Click(kSmallFaceButtonX, kToolRowY));
    // Face 9: the second row's second cell.
    const int faceL = kSmallPickerL + 6 + 36, faceT = kSmallPickerT + 26 + 36;
    ASSERT_TRUE(rig.AwaitScreen("chat-small-faces", [&](const Screenshot& screen) {
        return PictureCount(screen, L"FaceSmall\\9.png", faceL, faceT, faceL + 30, faceT + 30) > 300;
    }));
    ASSERT_TRUE(rig.Click(faceL + 15, faceT + 15));
    // The picker took the focus: back into the input, after the emoticon.
    ASSERT_TRUE(rig.Click(kChatR - 60, kInputY));
    ASSERT_TRUE(rig.Type("大家好"));
    ASSERT_TRUE(rig.Key("Return"));

    const auto sent = rig.Received<KQAVRProtocol::KQAVRoomPubChatReq>(id::KQAVRoomPubChatReq);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(0, sent->type());
    EXPECT_EQ(0, sent->faceid());
    PtInner::ChatMsgContent content;
    ASSERT_TRUE(content.ParseFromString(sent->content()));
    EXPECT_EQ((std::vector<Item>{{0, "hello "}, {1, "FaceSmall\\9.png"}, {0, "大家好"}}), ItemsOf(content));
    EXPECT_EQ("FFFFFFFF", content.fontcolor());
    EXPECT_EQ(20, content.fontsize());

    // The room service sends the line back to everyone, the sender included.
    KQAVRProtocol::KQAVRoomPubChatNtf echo;
    echo.set_from_username(rig.Account());
    echo.set_from_nickname("画面测试");
    echo.set_type(0);
    echo.set_faceid(0);
    echo.set_content(sent->content());
    echo.set_curtime(0);
    Push(id::KQAVRoomPubChatNtf, echo);
    EXPECT_TRUE(rig.AwaitScreen("chat-public", [&](const Screenshot& screen) {
        // The welcome line in its yellow, and the line's emoticon drawn inside the list.
        return screen.CountNear(0xFFE294, 30, kListL, kListT, kListR, kListB) > 30 &&
               PictureCount(screen, L"FaceSmall\\9.png", kListL, kListT, kListR, kListB) > 150;
    }));
}

// A client behind with its events reads the keys of a text only after all of it was typed; the
// characters the keyboard lacks must still come out as typed.
TEST_F(ChatGui, ALineTypedWhileTheClientIsHeldUpArrivesWhole) {
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(AwaitChat("chat-held-entered"));
    ASSERT_TRUE(rig.Click(kInputX, kInputY));
    rig.HoldClient();
    const bool typed = rig.Type("大家好");
    rig.ReleaseClient();
    ASSERT_TRUE(typed);
    ASSERT_TRUE(rig.Key("Return"));
    EXPECT_EQ((std::vector<Item>{{0, "大家好"}}), PublicLine(rig));
}

// Text copied in another program pastes into the chat's input as into any edit of the desktop,
// without the control characters no key types.
TEST_F(ChatGui, ALinePastedFromAnotherProgramReachesThePeerWithoutItsControlCharacters) {
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(AwaitChat("chat-paste-entered"));
    ASSERT_TRUE(rig.Click(kInputX, kInputY));
    kqtest::ClipboardOwner clipboard(rig.Display());
    ASSERT_TRUE(clipboard.Hold("hello\t\x01\xc2\x85\x7f大家好"));
    ASSERT_TRUE(rig.Key("ctrl+v"));
    ASSERT_TRUE(rig.Key("Return"));
    EXPECT_EQ((std::vector<Item>{{0, "hello大家好"}}), PublicLine(rig));
}

TEST_F(ChatGui, PublicTabShowsTipNoticeGiftAndFollowerRowsAndCountsUnreadLinesWhilePaused) {
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(AwaitChat("chat-rows-entered"));
    Welcome();
    // The own user banned: the tip row.
    KQAVRProtocol::KQAVRoomChatCtrlNtf ban;
    ban.set_username(rig.Account());
    ban.set_nickname("画面测试");
    ban.set_seconds(30);
    Push(id::KQAVRoomChatCtrlNtf, ban);
    KQAVRProtocol::KQAVRoomCardObtainNtf card;
    card.set_nickname("鲍勃");
    auto* part = card.add_cards();
    part->set_category_id(1);
    part->set_card_id(5);
    Push(id::KQAVRoomCardObtainNtf, card);
    KQAVRProtocol::KQAVRoomGiftNtf gift;
    gift.set_from_username("bob");
    gift.set_from_nickname("鲍勃");
    gift.set_gift_id(3001);
    gift.set_gift_count(3);
    gift.set_to_username("anchor001");
    gift.set_to_nickname("主播一");
    gift.set_curtime(0);
    gift.set_upt_stores(false);
    Push(id::KQAVRoomGiftNtf, gift);
    // A follower of level 16 speaks three of the phrases under the boss's line.
    KQAVRProtocol::KQAVRoomFollowerChatNtf follower;
    follower.set_from_username("bob");
    follower.set_from_nickname("鲍勃");
    follower.set_from_level(16);
    PtInner::RichEditContent boss, errand;
    auto* said = boss.add_listmsg();
    said->set_type(0);
    said->set_content("跟班们，说话");
    for (const char* phrase : {"1", "2", "3"}) {
        auto* item = errand.add_listmsg();
        item->set_type(0);
        item->set_content(phrase);
    }
    follower.mutable_user_content()->set_type(0);
    follower.mutable_user_content()->set_content(boss.SerializeAsString());
    follower.mutable_follower_content()->set_type(0);
    follower.mutable_follower_content()->set_content(errand.SerializeAsString());
    follower.set_curtime(0);
    Push(id::KQAVRoomFollowerChatNtf, follower);
    ASSERT_TRUE(rig.AwaitScreen("chat-rows", [&](const Screenshot& screen) {
        return screen.CountNear(0xFFAA8C, 30, kListL, kListT, kListR, kListB) > 30 &&
               PictureCount(screen, L"Card\\5.png", kListL, kListT, kListR, kListB) > 300 &&
               PictureCount(screen, L"Gift\\3001.png", kListL, kListT, kListR, kListB) > 150 &&
               PictureCount(screen, L"BossErrand\\genban_chatarea_pic.png", kListL, kListT, kListR, kListB) > 1000;
    }));

    // The scroll lock at (R - 25, B - 76) pauses the list; a hundred lines later the tip says "99+".
    ASSERT_TRUE(rig.Click(kChatR - 25 + 10, kToolRowY));
    ASSERT_TRUE(rig.AwaitScreen("chat-rows-paused", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Btn\\chat_lock_normal.png", kChatR - 25, kChatB - 76, kChatR - 5, kChatB - 56) >
               100;
    }));
    for (int i = 0; i < 100; ++i) {
        KQAVRProtocol::KQAVRoomPubChatNtf line;
        line.set_from_username("carol");
        line.set_from_nickname("卡罗");
        line.set_type(0);
        line.set_faceid(0);
        PtInner::ChatMsgContent content;
        content.set_username_src("carol");
        content.set_username_dst("");
        content.set_fontcolor("FFFFFFFF");
        content.set_fontsize(20);
        auto* item = content.add_listmsg();
        item->set_type(0);
        item->set_content("第" + std::to_string(i) + "行");
        line.set_content(content.SerializeAsString());
        line.set_curtime(0);
        Push(id::KQAVRoomPubChatNtf, line);
    }
    // The tip at (R - 100, B - 113), 87 x 30, with its count ("99+"); the rows above stay where
    // they were.
    EXPECT_TRUE(rig.AwaitScreen("chat-public-99", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Pic\\massagetip_bg.png", kChatR - 100, kChatB - 113, kChatR - 13, kChatB - 83) >
                   500 &&
               PictureCount(screen, L"Card\\5.png", kListL, kListT, kListR, kListB) > 300;
    }));
}

TEST_F(ChatGui, PrivateTabShowsTheOwnLineAtOnceAndAReceivedOne) {
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(AwaitChat("chat-private-entered"));
    ASSERT_TRUE(rig.Click(kPrivateTabX, kToolRowY));
    ASSERT_TRUE(rig.Click(kInputX, kInputY));
    ASSERT_TRUE(rig.Type("主播好"));
    ASSERT_TRUE(rig.Key("Return"));
    EXPECT_EQ((std::vector<Item>{{0, "主播好"}}), PrivateLineToTheAnchor(rig));

    // The own line is the private list's first row: 46 pixels from its top.
    const auto rowShows = [&](const Screenshot& screen, int row) {
        const int top = kListT + 46 * row;
        return screen.CountNear(0xFFFFFF, 40, kListL, top, kListR, top + 46) > 30;
    };
    ASSERT_TRUE(rig.AwaitScreen("chat-private-own", [&](const Screenshot& screen) { return rowShows(screen, 0); }));
    KQAVRProtocol::KQAVRoomPriChatNtf received;
    received.set_from_username("anchor001");
    received.set_from_nickname("主播一");
    received.set_type(0);
    received.set_faceid(0);
    received.set_content(ChatLine("anchor001", rig.Account(), "你好，欢迎来到直播间"));
    received.set_curtime(0);
    Push(id::KQAVRoomPriChatNtf, received);
    EXPECT_TRUE(rig.AwaitScreen("chat-private",
                                [&](const Screenshot& screen) { return rowShows(screen, 0) && rowShows(screen, 1); }));
}

// A line the connection loses on its way is told in the chat; the connection's loss brings the room
// back at once, and the room's welcome clears the chat as it comes: the notice still shows right
// under the welcome, where the line of the room's from before stood.
TEST_F(ChatGui, ALineLostWithTheConnectionIsToldUnderTheWelcomeOfTheRoomComingBack) {
    rig.Service().On(id::KQAVRoomPubChatReq, [](kqpeer::PeerConnection&, const kqpeer::Frame&) {});
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(AwaitChat("chat-unsent-entered"));
    Welcome();
    KQAVRProtocol::KQAVRoomPubChatNtf before;
    before.set_from_username("fan");
    before.set_from_nickname("粉丝");
    before.set_type(0);
    before.set_faceid(0);
    before.set_content(ChatLine("fan", "", "之前的一句"));
    before.set_curtime(0);
    Push(id::KQAVRoomPubChatNtf, before);
    ASSERT_TRUE(rig.Click(kInputX, kInputY));
    ASSERT_TRUE(rig.Type("你好"));
    ASSERT_TRUE(rig.Key("Return"));
    ASSERT_TRUE(rig.Service().WaitFor(id::KQAVRoomPubChatReq, 1, RoomGuiRig::kStateWithin));
    rig.Service().WaitForConnection(0)->Close();
    ASSERT_TRUE(rig.Service().WaitFor(id::KQAVRoomJoinTableExReq, 2, RoomGuiRig::kStateWithin));
    Welcome(1);
    // The tip's words (0xFFAA8C) in the row under the welcome (24 high, then a 3-pixel gap).
    const int slotT = kListT + 24 + 3;
    EXPECT_TRUE(rig.AwaitScreen("chat-unsent-after-reentry", [&](const Screenshot& screen) {
        return screen.CountNear(0xFFAA8C, 24, kListL, slotT, kListR, slotT + 40) > 100;
    }));
}

// A game opening lays the room out anew with the chat panel narrower, 400 wide at the right: the
// private tab the user chose stays chosen, and the next line still goes to the anchor alone.
TEST_F(ChatGui, PrivateTabStaysChosenWhenAGameOpens) {
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(AwaitChat("chat-private-game-entered"));
    ASSERT_TRUE(rig.Click(kPrivateTabX, kToolRowY));
    ASSERT_TRUE(rig.Click(kInputX, kInputY));
    ASSERT_TRUE(rig.Type("悄悄话"));
    KQAVRProtocol::KQAVRoomCreateGameNtf created;
    created.set_gametype(3);
    Push(id::KQAVRoomCreateGameNtf, created);
    // The tabs in the game's layout: {R - 400 + 3, B - 77} and {R - 400 + 46, B - 77}, 43 x 22.
    const int gameL = kChatR - 400, tabT = kChatB - 77;
    const auto tabShows = [&](const Screenshot& screen, const wchar_t* name, int left) {
        return PictureCount(screen, name, left, tabT, left + 43, tabT + 22) > 300;
    };
    ASSERT_TRUE(rig.AwaitScreen("chat-private-game", [&](const Screenshot& screen) {
        return tabShows(screen, L"Btn\\allchat_normal.png", gameL + 3) ||
               tabShows(screen, L"Btn\\allchat_down.png", gameL + 3);
    }));
    EXPECT_TRUE(rig.AwaitScreen("chat-private-game-tab", [&](const Screenshot& screen) {
        return tabShows(screen, L"Btn\\privatechat_down.png", gameL + 46) &&
               tabShows(screen, L"Btn\\allchat_normal.png", gameL + 3);
    }));

    // The keyboard stayed with the line being typed: Enter sends it without a click first.
    ASSERT_TRUE(rig.Key("Return"));
    EXPECT_EQ((std::vector<Item>{{0, "悄悄话"}}), PrivateLineToTheAnchor(rig));
    for (const auto& frame : rig.Service().Frames()) EXPECT_NE(id::KQAVRoomPubChatReq, frame.frame.id);
}

TEST_F(ChatGui, BigEmoticonPickerShowsGroupThreeInWideCells) {
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(AwaitChat("chat-big-entered"));
    ASSERT_TRUE(rig.Click(kBigFaceButtonX, kToolRowY));
    ASSERT_TRUE(rig.AwaitScreen("chat-big-faces", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Btn\\wenzi_btn.png", kBigPickerL + 90, kBigPickerT, kBigPickerL + 135,
                            kBigPickerT + 35) > 300;
    }));
    ASSERT_TRUE(rig.Click(kBigPickerL + 90 + 22, kBigPickerT + 17));
    // Group 3's first and sixth faces: 3000 at (8, 43), 3005 in the second row's second cell.
    EXPECT_TRUE(rig.AwaitScreen("chat-big-faces-group3", [&](const Screenshot& screen) {
        const int l = kBigPickerL + 8, t = kBigPickerT + 43;
        return PictureCount(screen, L"FaceSmall\\3000.png", l, t, l + 63, t + 40) > 1000 &&
               PictureCount(screen, L"FaceSmall\\3005.png", l + 71, t + 48, l + 71 + 63, t + 48 + 40) > 1000;
    }));
}

TEST_F(ChatGui, FlyScreenSenderOpensFromTheChooser) {
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(AwaitChat("chat-fly-sender-entered"));
    // The fly-screen button at (R - 103, B - 76) opens the chooser at (R - 134, B - 107), whose
    // first button, 44 x 30, opens the sender at (R - 285, B - 519), 283 x 442.
    ASSERT_TRUE(rig.Click(kChatR - 103 + 12, kToolRowY));
    const int chooserL = kChatR - 134, chooserT = kChatB - 107;
    ASSERT_TRUE(rig.AwaitScreen("chat-fly-chooser", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Btn\\feiping_btn.png", chooserL, chooserT, chooserL + 44, chooserT + 30) > 300;
    }));
    ASSERT_TRUE(rig.Click(chooserL + 22, chooserT + 15));
    const int senderL = kChatR - 285, senderB = kChatB - 77;
    EXPECT_TRUE(rig.AwaitScreen("chat-fly-sender", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Pic\\feiping_chat_bg.png", senderL, senderB - 162, senderL + 283, senderB) >
                   5000 &&
               PictureCount(screen, L"Btn\\kedou_btn_active.png", senderL, senderB - 442, senderL + 45, senderB - 407) >
                   300;
    }));
}

TEST_F(ChatGui, FlyScreenMessageCrossesTheLiveVideo) {
    LiveStream stream;
    ASSERT_TRUE(stream.Start("chatgui" + std::to_string(getpid())));
    ASSERT_TRUE(Enter());
    rig.Service().Push(LiveStartNotice(stream.Url()));
    // The test pattern's middle row shows on the display first.
    const int row = kDisplayT + (kVideoB - kDisplayT) / 2;
    ASSERT_TRUE(rig.AwaitScreen("chat-fly-video", [&](const Screenshot& screen) {
        return Near(screen.Pixel(kVideoL + (kVideoR - kVideoL) * 3 / 16, row), 0x00FFFF, 48);
    }));
    PtInner::RichEditContent text;
    auto* item = text.add_listmsg();
    item->set_type(0);
    item->set_content("飞屏来啦 fly screen");
    KQAVRProtocol::KQAVRoomDoFeipingNtf fly;
    fly.set_from_username("bob");
    fly.set_from_nickname("鲍勃");
    fly.set_type(0);
    fly.set_faceid(0);
    fly.set_content(text.SerializeAsString());
    fly.set_curtime(0);
    fly.set_from_avatar("");
    // The message's avatar flies over the playing display, and passes: it is caught at the paints
    // that draw it, each read while the client waits.
    EXPECT_TRUE(rig.AwaitPaintedScreen(
        "chat-fly", [&] { Push(id::KQAVRoomDoFeipingNtf, fly); },
        [&](const Screenshot& screen) {
            return PictureCount(screen, L"Pic\\avatar_default.png", kVideoL, kDisplayT, kVideoR, kVideoB) > 300;
        }));
}

// The anchor list fills the room below the title bar: {1, 40, 1023, 737}; its search edit at
// (L + 32, T + 10), 180 x 30, its total line right-aligned in (R - 360, T + 10) to (R - 60, T + 36).
constexpr int kAnchorListButtonX = 365 + 65, kAnchorListButtonY = 20;
constexpr int kGridL = 1, kGridT = 40 + 50, kGridR = 1021, kGridB = 735;
constexpr int kSearchX = 1 + 32 + 90, kSearchY = 40 + 10 + 15;

TEST_F(ChatGui, AnchorListShowsVipLiveAndGameCellsAndFiltersByTheTypedSearch) {
    rig.ServeRoom([](CannedRoom& room) {
        room.anchors = {{"anchor001", "主播一", "T1", 1, true},
                        {"anchor002", "主播二", "T2", 1, true},
                        {"vip001", "贵宾", "T3", 3, true},
                        {"recept01", "招待", "T9", 2, false}};
    });
    ASSERT_TRUE(Enter());
    // The room's first table report places a viewer: only the visited table is in it.
    for (const auto& tables : std::vector<std::vector<std::tuple<const char*, int, int>>>{
             {{"T1", 0, 0}}, {{"T1", 0, 0}, {"T2", 5, 1}, {"T3", 10, (3 << 16) | 1}}}) {
        KQAVRProtocol::KQAVRoomStatusNtf status;
        status.set_total(static_cast<int32_t>(tables.size()));
        for (const auto& [seq, viewers, state] : tables) {
            auto* table = status.add_ccu();
            table->set_tableseq(seq);
            table->set_usercount(viewers);
            table->set_status(state);
            table->set_anchor_level(1);
        }
        Push(id::KQAVRoomStatusNtf, status);
    }
    ASSERT_TRUE(rig.AwaitScreen("chat-anchor-list-closed", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Btn\\header_anchor_normal.png", 365, 0, 495, 40) > 1000;
    }));
    ASSERT_TRUE(rig.Click(kAnchorListButtonX, kAnchorListButtonY));
    const auto count = [&](const Screenshot& screen, const wchar_t* picture) {
        return PictureCount(screen, picture, kGridL, kGridT, kGridR, kGridB);
    };
    // The VIP mark, the live, the in-game and the waiting pictures, and the total line's text.
    ASSERT_TRUE(rig.AwaitScreen("chat-anchor-list", [&](const Screenshot& screen) {
        return count(screen, L"Pic\\anchor_vip.png") > 500 && count(screen, L"Pic\\curr_anchor_strat.png") > 1500 &&
               count(screen, L"Pic\\gamestatus_3.png") > 1500 &&
               count(screen, L"Pic\\curr_anchor_waitting.png") > 1500 &&
               screen.CountNear(0xFFFFFF, 60, 1023 - 360, 50, 1023 - 60, 76) +
                       screen.CountNear(0xFFE294, 60, 1023 - 360, 50, 1023 - 60, 76) >
                   30;
    }));
    ASSERT_TRUE(rig.Click(kSearchX, kSearchY));
    ASSERT_TRUE(rig.Type("主播二"));
    // Only the live anchor002 is left.
    EXPECT_TRUE(rig.AwaitScreen("chat-anchor-list-search", [&](const Screenshot& screen) {
        return count(screen, L"Pic\\curr_anchor_strat.png") > 1500 && count(screen, L"Pic\\anchor_vip.png") == 0 &&
               count(screen, L"Pic\\gamestatus_3.png") == 0 && count(screen, L"Pic\\curr_anchor_waitting.png") == 0;
    }));
}

// The video panel's toolbar from its right end: the game box, sharing, favourites, 40 wide.
constexpr int kFavouritesButtonX = kVideoR - 120 + 20, kToolbarY = kVideoT + 16;

TEST_F(ChatGui, FavouritesPopUpAndTheAnchorCard) {
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(rig.DismissAnchorListHelp());
    ASSERT_TRUE(rig.AwaitScreen("chat-favourites-toolbar", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Btn\\avapp_button.png", kVideoR - 40, kVideoT, kVideoR, kVideoT + 32) > 300;
    }));
    ASSERT_TRUE(rig.Click(kFavouritesButtonX, kToolbarY));
    // At (R - 330, T + 32), 330 x 200: its head and anchor002's row with its enter button.
    const int favL = kVideoR - 330, favT = kDisplayT;
    ASSERT_TRUE(rig.AwaitScreen("chat-favourites", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Pic\\collect_top_bg.png", favL, favT, favL + 330, favT + 200) > 1000 &&
               PictureCount(screen, L"Btn\\enter_room_btn.png", favL, favT, favL + 330, favT + 200) > 200;
    }));
    // The anchor's avatar at the panel's corner opens the card at (L, T + 32), 340 x 251.
    ASSERT_TRUE(rig.Click(kVideoL + 20, kToolbarY));
    EXPECT_TRUE(rig.AwaitScreen("chat-anchor-card", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Pic\\shownumb_bg.png", kVideoL, kDisplayT, kVideoL + 340, kDisplayT + 251) >
                   300 &&
               PictureCount(screen, L"Btn\\anchorfile_btn.png", kVideoL, kDisplayT, kVideoL + 340, kDisplayT + 251) >
                   100;
    }));
}

TEST_F(ChatGui, PkStripRunsWithThreeAnchors) {
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(rig.DismissAnchorListHelp());
    KQAVRProtocol::KQAVRoomPKStatusNtf pk;
    pk.set_status(1);
    pk.set_left_seconds(0);
    // The canned room's one gift, the rose, counts the contest.
    for (auto [user, nick, score] :
         {std::tuple{"anchor001", "主播一", 12u}, {"anchor002", "主播二", 3u}, {"vip001", "贵宾", 7u}}) {
        auto* stat = pk.add_users();
        stat->set_username(user);
        stat->set_nickname(nick);
        stat->set_goodsid(3001);
        stat->set_goodsval(score);
    }
    Push(id::KQAVRoomPKStatusNtf, pk);
    // The strip over the display's top, {L, T + 32, R, T + 72}: the running mark at its right end,
    // and a row of name and score, 150 wide, from L + 10 for each anchor.
    EXPECT_TRUE(rig.AwaitScreen("chat-pk-strip", [&](const Screenshot& screen) {
        for (int row = 0; row < 3; ++row) {
            const int x = kVideoL + 10 + 150 * row;
            if (screen.CountNear(0x84564D, 40, x, kDisplayT, x + 150, kDisplayT + 40) < 30) return false;
        }
        return PictureCount(screen, L"Pic\\pkanchor_running.png", kVideoR - 88, kDisplayT, kVideoR, kDisplayT + 40) >
               1000;
    }));
}

TEST_F(ChatGui, PkChooserOfAnAnchorFillsTwoSlotsFromItsCandidates) {
    rig.ServeRoom([&](CannedRoom& room) {
        room.userType = 1;
        room.anchors.push_back({rig.Account(), "画面测试", "T7", 1});
        for (CannedAnchor& anchor : room.anchors) anchor.current = true;
    });
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(rig.DismissAnchorListHelp());
    // The game box below the toolbar's first button, its contest entry at (10, 10), 40 x 60.
    ASSERT_TRUE(rig.Click(kVideoR - 20, kToolbarY));
    const int boxL = kVideoR - 260, boxT = kDisplayT;
    ASSERT_TRUE(rig.AwaitScreen("chat-pk-box", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Btn\\pk_app_button.png", boxL + 10, boxT + 10, boxL + 50, boxT + 70) > 500;
    }));
    ASSERT_TRUE(rig.Click(boxL + 30, boxT + 40));
    // The chooser over the video panel below its toolbar, {L, T + 32, R, T + 420}: candidate
    // cells of 80 from (21, 51), 105 apart, their pictures 22 below their name; three slots of
    // 100 x 80 from (20, B - 100), 120 apart.
    const int cellT = kDisplayT + 36 + 15, chooserB = kVideoT + 420;
    ASSERT_TRUE(rig.AwaitScreen("chat-pk-chooser", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Pic\\pk_setting_bg.png", kVideoL, kDisplayT, kVideoR, chooserB) > 1000 &&
               PictureCount(screen, L"Pic\\pkanchor_empty.png", kVideoL, chooserB - 100, kVideoR, chooserB - 20) > 3000;
    }));
    for (int cell : {0, 1}) ASSERT_TRUE(rig.Click(kVideoL + 21 + 105 * cell + 40, cellT + 22 + 30));
    const auto slotShows = [&](const Screenshot& screen, int slot, const wchar_t* picture) {
        const int x = kVideoL + 20 + 120 * slot;
        return PictureCount(screen, picture, x, chooserB - 100, x + 100, chooserB - 20) > 1000;
    };
    EXPECT_TRUE(rig.AwaitScreen("chat-pk-chooser-two", [&](const Screenshot& screen) {
        return slotShows(screen, 0, L"Pic\\anchor_avatar_default.png") &&
               slotShows(screen, 1, L"Pic\\anchor_avatar_default.png") &&
               slotShows(screen, 2, L"Pic\\pkanchor_empty.png");
    }));
}

}  // namespace
