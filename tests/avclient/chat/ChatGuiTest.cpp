// The room client program under Xvfb against the scripted room: chat typed and picked as a user
// does reaches the room service, the service's notifications show as rows, lanes and lists, and
// the pickers and pop-ups open where they belong. Each grab is kept under the tests' output folder
// ("roomgui-shots/") and checked at pixels only that state paints.
#include "LiveStream.h"
#include "RoomGuiRig.h"

#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"
#include "kqprotocol/MessageIds.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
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
    // Pixels of a picture's own colour (taken at its corner) in a rectangle of the window.
    int PictureCount(const Screenshot& screen, const wchar_t* name, int left, int top, int right, int bottom) {
        const uint32_t colour = pictures.Pixel(name, 1, 1);
        EXPECT_NE(0u, colour) << "no picture";
        return screen.Count(colour, left, top, right, bottom);
    }
    bool Enter() { return rig.Start() && rig.AwaitEntered(); }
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

TEST_F(ChatGui, ALineWithAnEmoticonTypedAndPickedReachesThePeerAndComesBackAsARow) {
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(AwaitChat("chat-entered"));
    // The room tells everyone at the table, the newcomer too, who joined it: the welcome row.
    KQAVRProtocol::KQAVRoomJoinTableNtf joined;
    joined.set_username(rig.Account());
    joined.set_nickname("画面测试");
    joined.set_tableseq("T1");
    Push(id::KQAVRoomJoinTableNtf, joined);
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

TEST_F(ChatGui, PrivateTabShowsTheOwnLineAtOnceAndAReceivedOne) {
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(AwaitChat("chat-private-entered"));
    ASSERT_TRUE(rig.Click(kPrivateTabX, kToolRowY));
    ASSERT_TRUE(rig.Click(kInputX, kInputY));
    ASSERT_TRUE(rig.Type("主播好"));
    ASSERT_TRUE(rig.Key("Return"));
    const auto sent = rig.Received<KQAVRProtocol::KQAVRoomPriChatReq>(id::KQAVRoomPriChatReq);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ("anchor001", sent->touser());
    PtInner::ChatMsgContent content;
    ASSERT_TRUE(content.ParseFromString(sent->content()));
    EXPECT_EQ((std::vector<Item>{{0, "主播好"}}), ItemsOf(content));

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
    PtInner::ChatMsgContent reply;
    reply.set_username_src("anchor001");
    reply.set_username_dst(rig.Account());
    reply.set_fontcolor("FFFFFFFF");
    reply.set_fontsize(20);
    auto* item = reply.add_listmsg();
    item->set_type(0);
    item->set_content("你好，欢迎来到直播间");
    received.set_content(reply.SerializeAsString());
    received.set_curtime(0);
    Push(id::KQAVRoomPriChatNtf, received);
    EXPECT_TRUE(rig.AwaitScreen("chat-private", [&](const Screenshot& screen) {
        return rowShows(screen, 0) && rowShows(screen, 1);
    }));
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
    Push(id::KQAVRoomDoFeipingNtf, fly);
    // The message's avatar flies over the playing display.
    EXPECT_TRUE(rig.AwaitScreen("chat-fly", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Pic\\avatar_default.png", kVideoL, kDisplayT, kVideoR, kVideoB) > 300;
    }));
}

}  // namespace
